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


def run(program, home, args, memory=None, env=None, signal_after=None):
    def limits():
        if memory:
            resource.setrlimit(resource.RLIMIT_AS, (memory, memory))
    variables = environment(home)
    for key, value in (env or {}).items():
        variables[key] = value.replace("HOME", home)
    started = time.monotonic()
    process = subprocess.Popen([program] + args, env=variables, cwd=home, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, preexec_fn=limits)
    try:
        if signal_after:
            kind, seconds = signal_after
            try:
                process.wait(timeout=seconds)
            except subprocess.TimeoutExpired:
                process.send_signal(kind)
        stdout, stderr = process.communicate(timeout=LIMIT)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        return None, time.monotonic() - started
    done = subprocess.CompletedProcess(process.args, process.returncode, stdout, stderr)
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




# ---- print books, temporaries and the time-lapse


def tav(pages, settings=b"[tavrin settings]\r\ntitle=Hostile\r\n[Contents]\r\nFirst=1\r\n"):
    """A print book of the given page data (bytes each), with the settings block."""
    data = struct.pack("<IIII", 16 + len(settings), len(pages), 0, len(settings)) + settings
    for page in pages:
        data += struct.pack("<III", 32 + len(page), len(page), 0) + b"\0" * 20 + page
    return data


def zip_of(members, declared=None):
    """A zip archive of (name, bytes) members, deflated; `declared` sets every member's stated size."""
    import io
    import zipfile
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in members:
            archive.writestr(name, data)
    data = bytearray(buffer.getvalue())
    if declared is not None:
        at = 0
        while (at := data.find(b"PK\x03\x04", at)) >= 0:
            struct.pack_into("<I", data, at + 22, declared)
            at += 4
        at = 0
        while (at := data.find(b"PK\x01\x02", at)) >= 0:
            struct.pack_into("<I", data, at + 24, declared)
            at += 4
    return bytes(data)


def zeros_member(size):
    """A deflated member of `size` zero bytes named temppage.bin, made without holding it in memory."""
    import zlib
    squeeze = zlib.compressobj(9, zlib.DEFLATED, -15)
    chunk, body, crc = bytes(1 << 20), [], 0
    for _ in range(size >> 20):
        body.append(squeeze.compress(chunk))
        crc = zlib.crc32(chunk, crc)
    body.append(squeeze.flush())
    body = b"".join(body)
    name = b"temppage.bin"
    local = struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, 0, 8, 0, 0x2821, crc, len(body), size, len(name), 0)
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 20, 20, 0, 8, 0, 0x2821, crc, len(body), size,
                          len(name), 0, 0, 0, 0, 0, 0)
    end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 1, 1, len(central) + len(name),
                      len(local) + len(name) + len(body), 0)
    return local + name + body + central + name + end


def tavrin(home):
    return home + "/data/Qor/Tavrin/"


def folder_stamp(path):
    """The working folder's name for a book (the program's "d mmm yyyy hh-mm" in the C locale)."""
    t = time.localtime(os.stat(path).st_mtime)
    return "%d %s %d %02d-%02d" % (t.tm_mday, time.strftime("%b", t), t.tm_year, t.tm_hour, t.tm_min)


def victim(home):
    """A folder of someone else's files the program must never write or delete."""
    write(home + "/victim/keep.txt", b"precious")
    return home + "/victim/"


def victim_kept(home):
    faults = []
    folder = home + "/victim/"
    if sorted(os.listdir(folder)) != ["keep.txt"]:
        faults.append("the victim folder changed: %s" % sorted(os.listdir(folder))[:5])
    elif open(folder + "keep.txt", "rb").read() != b"precious":
        faults.append("the victim file changed")
    return faults


def no_working_files(home):
    left = []
    if os.path.isdir(tavrin(home)):
        for root, folders, files in os.walk(tavrin(home)):
            left += files
    return ["working files left: %s" % left[:5]] if left else []


def hidden_files(folder):
    return [f for f in os.listdir(folder) if f.startswith(".")] if os.path.isdir(folder) else []


def plant_side_link(h, d):
    write(h + "/a.tav", tav([emf([])]))
    write(victim(h) + "keep.txt", b"precious")
    os.symlink(h + "/victim/keep.txt", h + "/a.tre")


def plant_folder_link(h, d):
    write(h + "/a.tav", tav([emf([])]))
    victim(h)
    os.makedirs(tavrin(h), exist_ok=True)
    stamp = folder_stamp(h + "/a.tav")
    for tail in [""] + [" (%d)" % k for k in range(2, 10)]:
        os.symlink(h + "/victim", tavrin(h) + stamp + tail)


def plant_print_links(h, d):
    write(h + "/a.tav", tav([emf([]), emf([])]))
    victim(h)
    # The names a guessable temporary would have had, for the process numbers likely to come next.
    with open("/proc/sys/kernel/ns_last_pid") as f:
        last = int(f.read())
    for pid in range(last + 1, last + 400):
        os.symlink(h + "/victim/keep.txt", h + "/.book-print-%d.pdf" % pid)
    os.symlink(h + "/victim/keep.txt", h + "/out.pdf")


def pdf_is_file(home):
    path = home + "/out.pdf"
    if os.path.islink(path) or not os.path.isfile(path) or not picture_opens(path):
        return ["out.pdf is not a PDF file of its own"]
    return []


def fake_ffmpeg(h):
    """An ffmpeg stand-in that writes "webm" into its output (the last argument)."""
    write(h + "/bin/ffmpeg", b'#!/bin/sh\nfor a; do last="$a"; done\nprintf webm > "$last"\n')
    os.chmod(h + "/bin/ffmpeg", 0o755)
    os.makedirs(h + "/tmp", exist_ok=True)


def plant_partial_link(h, d):
    fake_ffmpeg(h)
    victim(h)
    os.symlink(h + "/victim/keep.txt", h + "/.d.webm.partial")


def webm_is_file(home):
    path = home + "/d.webm"
    faults = victim_kept(home)
    if os.path.islink(path) or not os.path.isfile(path) or open(path, "rb").read() != b"webm":
        faults.append("d.webm is not the video")
    return faults


def plant_bomb(h, d):
    page = zeros_member(1000 << 20)  # about 1 MB that unpacks to 1000 MiB
    write(h + "/a.tav", tav([page, page]))


def plant_lying_sizes(h, d):
    write(h + "/a.tav", tav([zip_of([("temppage.bin", bytes(64 << 20))], declared=1000)]))


def plant_orphans(h, d):
    child = subprocess.Popen(["true"])
    child.wait()  # a process number that has ended
    write(h + "/a.tav", tav([emf([])]))
    write(tavrin(h) + "1 Jan 2020 00-00 abcdef/tavPrint.pid", b"%d 0\n" % child.pid)
    write(tavrin(h) + "1 Jan 2020 00-00 abcdef/deep/page0.emf", bytes(1 << 20))
    write(tavrin(h) + "2 Jan 2020 00-00/page0.emf", bytes(1 << 20))  # an older version's, no record
    os.utime(tavrin(h) + "2 Jan 2020 00-00", (1e9, 1e9))
    victim(h)
    os.symlink(h + "/victim", tavrin(h) + "3 Jan 2020 00-00 link")


def plant_deep_members(h, d):
    # Each member in a folder chain of its own: 120,000 folders (a page of about 750 KB).
    members = [("n%d/" % n + "a/" * 39 + "m", b"x") for n in range(3000)]
    write(h + "/a.tav", tav([zip_of(members + [("temppage.bin", emf([]))])]))


def plant_long_heading(h, d):
    settings = b"[tavrin settings]\r\ntitle=Long\r\n[" + b"H" * 300000 + b"]\r\nentry=1\r\n"
    write(h + "/a.tav", tav([emf([])], settings))


def plant_big_tree(h, d):
    write(h + "/a.tav", tav([emf([])]))
    write(h + "/a.tre", b"x\n" * 50_000_000)  # 100 MB, fifty million lines
    os.utime(h + "/a.tre", (2e9, 2e9))


def framed(left, top, right, bottom):
    data = bytearray(emf([]))
    struct.pack_into("<4i", data, 24, left, top, right, bottom)
    return bytes(data)


PROGRAM = None  # the program under test, for cases that start it more than once
WINDOWS = []  # a window started by a case's preparation, ended by its check


HAND_OVER_ENV = {"XDG_RUNTIME_DIR": "HOME/run", "QT_QPA_PLATFORM": "xcb"}  # DISPLAY added when known


def window_with_book(h, d):
    """A running window showing a book, to which 39 later starts hand the same book over."""
    from window_xvfb import start_display
    write(h + "/a.tav", tav([emf([])] * 3))
    os.makedirs(h + "/run", mode=0o700, exist_ok=True)
    display, xvfb = start_display()
    HAND_OVER_ENV["DISPLAY"] = display or ""
    if not display:  # no X display to be had: the case has nothing to look at
        WINDOWS.append((None, None))
        return
    env = dict(environment(h), XDG_RUNTIME_DIR=h + "/run", QT_QPA_PLATFORM="xcb", DISPLAY=display or "")
    WINDOWS.append((subprocess.Popen([PROGRAM, "a.tav"], env=env, cwd=h, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL), xvfb))
    for _ in range(200):
        if os.path.exists(h + "/run/vantor-window"):
            break
        time.sleep(0.1)
    time.sleep(2)
    for _ in range(39):
        subprocess.run([PROGRAM, "a.tav"], env=env, cwd=h, capture_output=True, timeout=LIMIT)


def one_book_open(h):
    time.sleep(1)
    window, xvfb = WINDOWS.pop()
    if window is None:
        print("  (skipped: no X display and no Xvfb)")
        return []
    faults = []
    folders = [f for f in os.listdir(tavrin(h)) if not os.path.islink(tavrin(h) + f)] \
        if os.path.isdir(tavrin(h)) else []
    if len(folders) != 1:
        faults.append("%d working folders for the one book" % len(folders))
    if window.poll() is not None:
        faults.append("the window ended (status %s)" % window.returncode)
    window.terminate()
    try:
        window.wait(timeout=30)
    except subprocess.TimeoutExpired:
        window.kill()
        window.wait()
    if xvfb:
        xvfb.kill()
        xvfb.wait()
    return faults


def book_cases():
    book25 = lambda h, d: write(h + "/a.tav", tav([emf([])] * 25))
    webm = ["render", "map", "--from", "2026-01-01T00:00Z", "--to", "2026-01-03T00:00Z", "--step", "1m",
            "--size", "120"]
    fake = {"PATH": "HOME/bin:" + os.environ.get("PATH", "/usr/bin:/bin"), "TMPDIR": "HOME/tmp"}

    def nothing_left_after_signal(home):
        faults = []
        left = [f for f in os.listdir(home + "/tmp") if not f.startswith("runtime-")]  # the toolkit's own
        if left:
            faults.append("temporary frames left: %s" % left[:3])
        if hidden_files(home):
            faults.append("hidden temporaries left: %s" % hidden_files(home)[:3])
        return faults

    def frames_whole(home):
        left = hidden_files(home + "/frames")
        return ["a hidden temporary frame left: %s" % left[:3]] if left else []

    return [
        # Writes through planted links.
        ("book: side file a link", plant_side_link, ["book", "info", "a.tav"], "ok", None, None,
         {"after": lambda h: victim_kept(h) + ([] if os.path.isfile(h + "/a.tre") and not os.path.islink(h + "/a.tre")
                                                else ["a.tre is still a link"])}),
        ("book: working folder a link", plant_folder_link, ["book", "info", "a.tav"], "ok", None, None,
         {"after": victim_kept}),
        ("book: print temporaries links", plant_print_links, ["book", "print", "a.tav", "-o", "out.pdf"], "ok",
         None, None, {"after": lambda h: victim_kept(h) + pdf_is_file(h)}),
        ("time-lapse: partial video a link", plant_partial_link, webm[:5] + ["2026-01-01T00:20Z", "--step", "10m",
                                                                            "--size", "120", "-o", "d.webm"],
         "ok", None, None, {"env": fake, "after": webm_is_file}),
        # Books that would exhaust the machine.
        ("book: 2 MB book unpacking to 2 GiB", plant_bomb, ["book", "page", "a.tav", "1"], "fail", "256 MiB",
         None, {"after": no_working_files}),
        ("book: member larger than its header", plant_lying_sizes, ["book", "page", "a.tav", "1"], "fail",
         "more than its header", None, {"after": no_working_files}),
        ("book: folders of ended readers", plant_orphans, ["book", "info", "a.tav"], "ok", None, None,
         {"after": lambda h: victim_kept(h) + no_working_files(h)}),
        ("book: 3000 members 40 folders deep", plant_deep_members, ["book", "page", "a.tav", "1"], "ok", None,
         None, {"after": no_working_files}),
        ("book: heading of 300,000 bytes", plant_long_heading, ["book", "print", "a.tav", "--index", "-o",
                                                                 "out.pdf"], "ok", None,
         lambda out: "cut" in out),
        ("book: 100 MB side file", plant_big_tree, ["book", "info", "a.tav"], "ok", None, None,
         {"after": lambda h: [] if os.path.getsize(h + "/a.tre") < 1000 else ["a.tre was trusted"]}),
        # Two processes: forty starts hand the same book to the running window.
        ("book: forty hand-overs of one book", window_with_book, ["a.tav"], "ok", None, None,
         {"env": HAND_OVER_ENV, "after": one_book_open}),
        # Success that did nothing.
        ("book: pages 5-2", book25, ["book", "print", "a.tav", "--pages", "5-2", "-o", "p.pdf"], "fail",
         "comes before", None, {"status": 2}),
        ("book: pages 99999", book25, ["book", "print", "a.tav", "--pages", "99999", "-o", "p.pdf"], "fail",
         "pages 1 to 25", None, {"status": 2}),
        ("book: pages -5", book25, ["book", "print", "a.tav", "--pages", "-5", "-o", "p.pdf"], "fail",
         "--pages", None, {"status": 2}),
        ("book: pages 0", book25, ["book", "print", "a.tav", "--pages", "0", "-o", "p.pdf"], "fail",
         "counted from 1", None, {"status": 2}),
        ("book: pages 30-40", book25, ["book", "print", "a.tav", "--pages", "30-40", "-o", "p.pdf"], "fail",
         "pages 1 to 25", None, {"status": 2}),
        ("book: copies 0", book25, ["book", "print", "a.tav", "--copies", "0", "-o", "p.pdf"], "fail",
         "from 1 to 999", None, {"status": 2}),
        ("book: negative frame", lambda h, d: write(h + "/a.tav", tav([framed(0, 0, -21000, -29700)])),
         ["book", "print", "a.tav", "-o", "p.pdf"], "fail", "is not a page size", None,
         {"after": lambda h: ["p.pdf written"] if os.path.exists(h + "/p.pdf") else []}),
        ("book: frame INT_MIN..INT_MAX", lambda h, d: write(h + "/a.tav", tav([framed(-2**31, -2**31, 2**31 - 1,
                                                                                      2**31 - 1)])),
         ["book", "print", "a.tav", "-o", "p.pdf"], "fail", "the page is refused", None, None),
        # The time-lapse.
        ("time-lapse: 1,000,001 frames", None, webm[:5] + ["2026-01-12T13:46:40Z", "--step", "1s", "-o", "f/"],
         "fail", "1000001 frames; at most 1000000", None, {"status": 2}),
        ("time-lapse: output a folder", lambda h, d: (fake_ffmpeg(h), os.makedirs(h + "/d.webm")),
         webm + ["-o", "d.webm"], "fail", "it is a folder", None,
         {"env": fake, "after": lambda h: ["frames drawn"] if [f for f in os.listdir(h + "/tmp")
                                                                if not f.startswith("runtime-")] else []}),
        # 600 frames: as many threads as frames were asked for, more than 4 GiB can hold the stacks of.
        ("time-lapse: 1024 threads in 4 GiB", None, webm[:5] + ["2026-01-01T09:59Z", "--step", "1m", "--size",
                                                               "60", "--threads", "1024", "-o", "frames/"],
         "ok", None, None, {"memory": 4 << 30}),
        ("time-lapse: SIGTERM while frames are written", None, webm + ["-o", "frames/"], None, "stopped after",
         None, {"signal": (signal.SIGTERM, 3), "status": 143, "after": frames_whole}),
        ("time-lapse: SIGHUP while frames are written", None, webm + ["-o", "frames/"], None, "stopped after",
         None, {"signal": (signal.SIGHUP, 3), "status": 129, "after": frames_whole}),
        ("time-lapse: SIGTERM while frames for a video are drawn", lambda h, d: fake_ffmpeg(h),
         webm + ["-o", "d.webm"], None, "no video was made", None,
         {"env": fake, "signal": (signal.SIGTERM, 3), "status": 143, "after": nothing_left_after_signal}),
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
    return [os.path.join(home, args[i + 1]) for i, a in enumerate(args[:-1]) if a == "-o" and
            not args[i + 1].endswith("/")]


def check(program, name, prepare, args, expect, says, extra, first_start, more=None):
    more = more or {}
    home = tempfile.mkdtemp(prefix="vantor-hostile-")
    try:
        shutil.copytree(first_start, home, dirs_exist_ok=True, symlinks=True)
        # The copied registry names the first start's data folder: this home's own takes its place.
        with open(registry(home), "rb") as f:
            recorded = f.read()
        write(registry(home), recorded.replace(first_start.encode(), home.encode()))
        if prepare:
            prepare(home, data_folder(home))
        memory = MEMORY.get(name, more.get("memory"))
        done, took = run(program, home, args, memory, more.get("env"), more.get("signal"))
        faults = []
        if done is None:
            return ["over the limit of %d s" % LIMIT]
        if "status" in more and done.returncode != more["status"]:
            faults.append("status %d, %d expected: %s" % (done.returncode, more["status"],
                                                         done.stderr.decode("utf-8", "replace")[:300]))
        if "after" in more:
            faults.extend(more["after"](home))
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
    global PROGRAM
    program = PROGRAM = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2] if len(sys.argv) > 2 else ""
    first_start = tempfile.mkdtemp(prefix="vantor-first-start-")
    failures = 0
    try:
        done, _ = run(program, first_start, ["zones", "--json"])
        if done is None or done.returncode != 0 or not os.path.isfile(data_folder(first_start) + "vantor.ini"):
            print("the first start failed")
            return 1
        for name, prepare, args, expect, says, extra, *more in cases() + book_cases():
            if wanted not in name:
                continue
            faults = check(program, name, prepare, args, expect, says, extra, first_start, *more)
            for fault in faults:
                print("  FAULT %s: %s" % (name, fault))
            failures += len(faults) > 0
    finally:
        shutil.rmtree(first_start, ignore_errors=True)
    print("%d case(s) failed" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
