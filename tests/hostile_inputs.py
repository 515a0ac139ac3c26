#!/usr/bin/env python3
"""Plays damaged user files and hostile command lines against the built program.

Each case runs in a fresh home after one first start (which makes the data folder D), with a time limit.
Every case must end without a signal and within its limit, and a status of 0 is allowed only when the output
is complete and valid: standard output is UTF-8, JSON parses, a picture opens. Some cases also state the
status they expect or a text the program must say.

usage: hostile_inputs.py PATH/TO/vantor [CASE-NAME-PART]
"""
import json
import os
import random
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import xml.dom.minidom

LIMIT = 60  # seconds per case: far above what any case needs on a loaded machine


def environment(home):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
               XDG_CACHE_HOME=home + "/cache", QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")
    return env


def data_folder(home):
    return home + "/data/Qor/vantor/"


def run(program, home, args, memory=None):
    def limits():
        if memory:
            resource.setrlimit(resource.RLIMIT_AS, (memory, memory))
    started = time.monotonic()
    try:
        done = subprocess.run([program] + args, env=environment(home), cwd=home, capture_output=True,
                              timeout=LIMIT, preexec_fn=limits)
    except subprocess.TimeoutExpired:
        return None, time.monotonic() - started
    return done, time.monotonic() - started


# ---- picture checks: a picture "opens" when its format's structure is whole


def png_opens(data):
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return False
    at, seen_end = 8, False
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        at += 12 + length
        if kind == b"IEND":
            seen_end = at == len(data)
            break
    return seen_end


def svg_opens(data):
    try:
        return xml.dom.minidom.parseString(data).documentElement.tagName == "svg"
    except Exception:
        return False


def pdf_opens(data):
    return data.startswith(b"%PDF-") and b"%%EOF" in data[-64:]


def picture_opens(path):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return False
    return {".png": png_opens, ".svg": svg_opens, ".pdf": pdf_opens}.get(os.path.splitext(path)[1],
                                                                     lambda d: len(d) > 0)(data)


# ---- damaged files


def write(path, data, mode="wb"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(data)


def replace_line(path, old, new):
    with open(path, "rb") as f:
        text = f.read()
    assert old in text, (path, old)
    write(path, text.replace(old, new, 1))


def fifo(path):
    if os.path.exists(path):
        os.remove(path)
    os.mkfifo(path)


def emf(records):
    """A whole EMF document of the given records (type, payload) between a header and an end record."""
    header = struct.pack("<II4i4i4sIIIHHIII2i2iIII2i", 1, 108, 0, 0, 100, 100, 0, 0, 2540, 2540, b" EMF",
                         0x10000, 0, 0, 1, 0, 0, 0, 0, 1000, 1000, 100, 100, 0, 0, 0, 100000, 100000)
    body = b"".join(struct.pack("<II", kind, 8 + len(payload)) + payload for kind, payload in records)
    end = struct.pack("<IIIII", 14, 20, 0, 16, 20)
    data = bytearray(header + body + end)
    struct.pack_into("<II", data, 48, len(data), len(records) + 2)
    return bytes(data)


def registry(home):
    return home + "/config/Qor/registry.ini"


def random_bytes(count, seed):
    generator = random.Random(seed)
    return bytes(generator.getrandbits(8) for _ in range(count))


def sparse(path, head, size):
    write(path, head)
    os.truncate(path, size)


# Each case: name, preparation (home, D), arguments, and what else holds: expected status ("ok", "fail" or
# None for either), a text that standard error must hold, a check of its own on the home afterwards.
def cases():
    london = ["info", "--place", "London", "--json"]
    at = ["--at", "2026-06-01T12:00Z"]
    long_value = b"V" * 70003
    foreign = (b"orphan=before any section\n; a comment\n[Software\\Other]\nbig=" + long_value +
               b"\nno equals sign here\n")

    def offset_is_one(out):
        return json.loads(out)["place"]["offset_hours"] == 1

    def many_zones(out):
        return len(json.loads(out)) > 40

    # Five million EMR_SAVEDC records (40 MB) between the header and the end record.
    empty = emf([])
    big_saves = bytearray(empty[:108] + struct.pack("<II", 33, 8) * 5_000_000 + empty[108:])
    struct.pack_into("<II", big_saves, 48, len(big_saves), 5_000_002)
    ellipse_in_path = emf([(59, b""), (42, struct.pack("<4i", 0, -2**31, 200, 100)), (60, b""),
                           (62, struct.pack("<4i", 0, 0, 0, 0))])  # begin, ellipse, end, fill path

    return [
        # Angles and hours from the files: never a hang, never a value used off its range.
        ("longitude 1e20", lambda h, d: replace_line(d + "vantor.ini", b"long=-0.1257", b"long=1e20"),
         london, "fail", "London", None),
        ("longitude 1e11", lambda h, d: replace_line(d + "vantor.ini", b"long=-0.1257", b"long=1e11"),
         london, "fail", "London", None),
        ("latitude 91", lambda h, d: replace_line(d + "vantor.ini", b"lat=51.5085", b"lat=91"),
         ["info", "--place", "2", "--json"], "ok", "London", None),
        ("zone offset 1e20", lambda h, d: replace_line(d + "timezone.ini", b"[UK]\nname=UK, Ireland, Portugal\ntime=0.00",
                                                        b"[UK]\nname=UK, Ireland, Portugal\ntime=1e20"),
         london + at, "ok", "[UK]", None),
        ("zone offset 1e20, time", lambda h, d: replace_line(d + "timezone.ini", b"[UK]\nname=UK, Ireland, Portugal\ntime=0.00",
                                                              b"[UK]\nname=UK, Ireland, Portugal\ntime=1e20"),
         ["time", "--zone", "UK", "--json"], "fail", "[UK]", None),
        ("daylight bias 1e9", lambda h, d: replace_line(d + "timezone.ini", b"daylight bias=1.00", b"daylight bias=1e9"),
         ["zones", "--json"], "ok", "outside", None),
        # The place list and the place finder's table.
        ("place count 9999", lambda h, d: replace_line(d + "vantor.ini", b"locations=84", b"locations=9999"),
         ["places", "--json"], "ok", "9999", lambda out: len(json.loads(out)["places"]) == 84),
        ("current place 5000", lambda h, d: replace_line(d + "vantor.ini", b"current=1", b"current=5000"),
         ["places", "--json"], "ok", "5000", lambda out: json.loads(out)["current"] == 84),
        ("cities table of random bytes", lambda h, d: write(d + "cities.tsv.gz", random_bytes(50000, 7)),
         ["find-place", "Paris", "--json"], "fail", "cities.tsv.gz", None),
        ("cities table a pipe", lambda h, d: fifo(d + "cities.tsv.gz"), ["find-place", "Paris"], "fail",
         "cities.tsv.gz", None),
        ("cities table cut short", lambda h, d: write(d + "cities.tsv.gz",
                                                     open(d + "cities.tsv.gz", "rb").read()[:300000]),
         ["find-place", "Paris", "--json"], "fail", "cities.tsv.gz", None),
        # Rule files and caches that hold nothing usable.
        ("empty rule file", lambda h, d: write(d + "timezone.ini", b""), london + at, "ok", "timezone.ini",
         offset_is_one),
        ("empty cache newer than the rules", lambda h, d: (write(d + "timezone.dat", b""),
                                                           os.utime(d + "timezone.dat", (2e9, 2e9))),
         ["zones", "--json"], "ok", None, many_zones),
        ("4 KB random cache", lambda h, d: write(d + "timezone.dat", random_bytes(4096, 4)), ["zones", "--json"],
         "ok", None, many_zones),
        ("10 MB random cache", lambda h, d: write(d + "timezone.dat", random_bytes(10 << 20, 10)),
         ["zones", "--json"], "ok", None, many_zones),
        # Files that are no files: never waited on.
        ("pipe as settings", lambda h, d: fifo(d + "vantor.ini"), london, "fail", "regular file", None),
        ("pipe as rules", lambda h, d: fifo(d + "timezone.ini"), ["zones", "--json"], None, None, None),
        ("pipe as rules, info", lambda h, d: fifo(d + "timezone.ini"), london + at, None, None, None),
        ("pipe as language", lambda h, d: fifo(d + "languages/UK English.ini"), london, None, None, None),
        ("pipe as zone map", lambda h, d: fifo(d + "zonemap.emf"), ["zone", "--lat", "51.5", "--lon", "0"], None,
         None, None),
        ("pipe as registry", lambda h, d: fifo(registry(h)), london, None, None, None),
        ("pipe as --language", lambda h, d: fifo(h + "/fifo.ini"),
         ["info", "--place", "London", "--language", "./fifo.ini"], "fail", None, None),
        # Text in Windows-1252 reaches JSON as UTF-8.
        ("Windows-1252 label and key", lambda h, d: (
            replace_line(d + "vantor.ini", b"label=London", b"label=L\xf6ndon \x80"),
            replace_line(d + "timezone.ini", b"[UK]", b"[U\xc4]"),
            replace_line(d + "vantor.ini", b"zone=UK", b"zone=U\xc4")),
         ["info", "--place", "1", "--json"], "ok", None, None),
        ("Windows-1252 key, zones", lambda h, d: replace_line(d + "timezone.ini", b"[UK]", b"[U\xc4]"),
         ["zones", "--json"], "ok", None, None),
        # The registry stand-in.
        ("recorded data folder gone", lambda h, d: replace_line(registry(h), b"directory=", b"directory=/nonexistent/x"),
         london, "ok", "/nonexistent/", None),
        ("other programs' registry data", lambda h, d: write(registry(h), foreign + open(registry(h), "rb").read()),
         ["zones", "--json"], "ok", None, None),
        # Sizes.
        ("17 MB settings file", lambda h, d: sparse(d + "vantor.ini", open(d + "vantor.ini", "rb").read(), 17 << 20),
         london, "fail", "16 MB", None),
        ("rule file of 100,000 zones", lambda h, d: write(d + "timezone.ini", b"".join(
            b"[Z%d]\nname=Zone %d\ntime=%d\n\n" % (n, n, n % 25 - 12) for n in range(100000))),
         ["zones", "--json"], "ok", None, lambda out: len(json.loads(out)) == 100000),
        ("3 GB file holding a small EMF", lambda h, d: sparse(h + "/big.emf", emf([]), 3 << 30),
         ["emf", "dump", "big.emf"], "fail", "far more than", None),
        ("five million saves", lambda h, d: write(h + "/saves.emf", bytes(big_saves)),
         ["emf", "play", "saves.emf", "-o", "saves.png", "--size", "100x100"], None, None, None),
        ("ellipse at INT_MIN in a path", lambda h, d: write(h + "/ellipse.emf", ellipse_in_path),
         ["emf", "play", "ellipse.emf", "-o", "ellipse.png", "--size", "100x100"], "ok", None, None),
        ("output name of 250 bytes", None, ["render", "map", "--size", "60", "-o", "n" * 246 + ".png"], "ok",
         None, None),
        # Hostile command lines.
        ("latitude nan", None, ["info", "--lat", "nan", "--lon", "0", "--json"], "fail", None, None),
        ("latitude 1e999", None, ["info", "--lat", "1e999", "--lon", "0"], "fail", None, None),
        ("zone hours huge", None, ["info", "--lat", "0", "--lon", "0", "--zone-hours", "1e300"], "fail", None, None),
        ("impossible instant", None, ["info", "--lat", "0", "--lon", "0", "--at", "9999-99-99T99:99Z"], "fail",
         None, None),
        ("width beyond int", None, ["render", "map", "--size", "99999999999", "-o", "x.png"], "fail", None, None),
        ("place of bytes", None, ["info", "--place", "\udcff\udcfe", "--json"], "fail", None, None),
        ("empty zone key", None, ["time", "--zone", "", "--json"], "fail", None, None),
        ("emf without a file", None, ["emf", "play"], "fail", None, None),
        ("unknown command", None, ["\udcff"], "fail", None, None),
        ("output into a missing folder", None, ["render", "map", "--size", "60", "-o", "no/such/x.png"], "fail",
         None, None),
        ("json twice", None, ["zones", "--json", "--json"], None, None, None),
        # Pictures larger than the memory the process may have: an error, never a crash or an empty file.
        ("picture beyond memory, png at 300 MB", None, ["render", "map", "--size", "10000", "-o", "big.png"], "fail",
         "not enough memory for a 10000", None),
        ("picture beyond memory, png at 250 MB", None, ["render", "map", "--size", "10000", "-o", "big.png"], "fail",
         "not enough memory for a 10000", None),
        ("picture beyond memory, svg at 350 MB", None, ["render", "map", "--size", "10000", "-o", "big.svg"], "fail",
         "not enough memory for a 10000", None),
        ("picture beyond memory, pdf at 350 MB", None, ["render", "map", "--size", "10000", "-o", "big.pdf"], "fail",
         "not enough memory for a 10000", None),
    ]


# Address-space limits of the cases that need one (bytes).
MEMORY = {
    "five million saves": 2 << 30,
    "picture beyond memory, png at 300 MB": 300_000 << 10,
    "picture beyond memory, png at 250 MB": 250_000 << 10,
    "picture beyond memory, svg at 350 MB": 350_000 << 10,
    "picture beyond memory, pdf at 350 MB": 350_000 << 10,
}


def output_files(args, home):
    return [os.path.join(home, args[i + 1]) for i, a in enumerate(args[:-1]) if a == "-o"]


def check(program, name, prepare, args, expect, says, extra, first_start):
    home = tempfile.mkdtemp(prefix="vantor-hostile-")
    try:
        shutil.copytree(first_start, home, dirs_exist_ok=True, symlinks=True)
        # The copied registry names the first start's data folder: this home's own takes its place.
        with open(registry(home), "rb") as f:
            recorded = f.read()
        write(registry(home), recorded.replace(first_start.encode(), home.encode()))
        if prepare:
            prepare(home, data_folder(home))
        memory = MEMORY.get(name)
        done, took = run(program, home, args, memory)
        faults = []
        if done is None:
            return ["over the limit of %d s" % LIMIT]
        if done.returncode < 0:
            faults.append("ended by signal %s" % signal.Signals(-done.returncode).name)
        stderr = done.stderr.decode("utf-8", "replace")
        if done.returncode == 0:
            try:
                text = done.stdout.decode("utf-8")
            except UnicodeDecodeError as error:
                faults.append("status 0, output not UTF-8: %s" % error)
                text = None
            if text is not None and "--json" in args:
                try:
                    json.loads(text)
                except ValueError as error:
                    faults.append("status 0, output not JSON: %s" % error)
                    text = None
            for path in output_files(args, home):
                if not picture_opens(path):
                    faults.append("status 0, picture %s does not open" % os.path.basename(path)[:40])
            if extra and text is not None:
                try:
                    if not extra(text):
                        faults.append("output check failed: %s" % text[:300])
                except Exception as error:  # a missing field is a failed check
                    faults.append("output check failed (%s): %s" % (error, text[:300]))
        if expect == "ok" and done.returncode != 0:
            faults.append("status %d, 0 expected: %s" % (done.returncode, stderr[:300]))
        if expect == "fail" and done.returncode <= 0:
            faults.append("status %d, a failure expected" % done.returncode)
        if says and says not in stderr:
            faults.append("standard error lacks %r: %s" % (says, stderr[:300]))
        if name == "other programs' registry data":
            with open(registry(home), "rb") as f:
                kept = f.read()
            if b"V" * 70003 not in kept or b"no equals sign here\n" not in kept or b"orphan=" not in kept:
                faults.append("the registry lost other programs' data")
        print("%-40s status %3s  %5.1f s" % (name, done.returncode, took))
        return faults
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    program = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2] if len(sys.argv) > 2 else ""
    first_start = tempfile.mkdtemp(prefix="vantor-first-start-")
    failures = 0
    try:
        done, _ = run(program, first_start, ["zones", "--json"])
        if done is None or done.returncode != 0 or not os.path.isfile(data_folder(first_start) + "vantor.ini"):
            print("the first start failed")
            return 1
        for name, prepare, args, expect, says, extra in cases():
            if wanted not in name:
                continue
            faults = check(program, name, prepare, args, expect, says, extra, first_start)
            for fault in faults:
                print("  FAULT %s: %s" % (name, fault))
            failures += len(faults) > 0
    finally:
        shutil.rmtree(first_start, ignore_errors=True)
    print("%d case(s) failed" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
