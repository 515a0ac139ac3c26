#!/usr/bin/env python3
"""Starts the real window on a virtual X display and checks what it shows.

Checks: the window comes up and paints (its start time is printed with --timing); the screenshot shows the
hour strip, a coloured world map and the bottom panel; a second start hands over to the running window and
ends; --new-window starts a window of its own. Skipped (status 77) when no X server can be had.

usage: window_xvfb.py PATH/TO/vantor
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77


def start_display():
    """An X display to use: $DISPLAY when set, else a private Xvfb; (display, process or None)."""
    if os.environ.get("DISPLAY"):
        return os.environ["DISPLAY"], None
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        return None, None
    read, write = os.pipe()
    process = subprocess.Popen([xvfb, "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten",
                                "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as pipe:
        while not number.endswith(b"\n"):
            byte = pipe.read(1)
            if not byte:
                break
            number += byte
    if not number.strip():
        process.kill()
        return None, None
    return ":" + number.decode().strip(), process


def environment(home, display):
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
               XDG_CACHE_HOME=home + "/cache", XDG_RUNTIME_DIR=home + "/run", DISPLAY=display,
               QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    os.makedirs(home + "/run", mode=0o700, exist_ok=True)
    return env


def window_geometry(env, name="Vantor"):
    """(x, y, width, height) of the named top-level window, or None."""
    result = subprocess.run(["xwininfo", "-name", name], env=env, capture_output=True, text=True)
    if result.returncode != 0:
        return None
    values = {}
    for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"), ("w", "Width"),
                       ("h", "Height")):
        match = re.search(label + r":\s+(-?\d+)", result.stdout)
        if not match:
            return None
        values[key] = int(match.group(1))
    return values["x"], values["y"], values["w"], values["h"]


def screenshot(env):
    """The root window as (width, height, pixel(x, y) -> (r, g, b)), read from xwd's format."""
    data = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True, check=True).stdout
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, colours = header[7], header[11], header[12], header[19]
    if bits_per_pixel not in (24, 32):
        raise SystemExit(f"unexpected screenshot depth {bits_per_pixel}")
    start = header_size + 12 * colours
    size = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def pixel(x, y):
        offset = start + y * bytes_per_line + size * x
        value = int.from_bytes(data[offset:offset + size], order)
        return (value >> 16) & 255, (value >> 8) & 255, value & 255

    return width, height, pixel


def distinct_colours(pixel, x0, y0, x1, y1, step=4):
    return len({pixel(x, y) for y in range(y0, y1, step) for x in range(x0, x1, step)})


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    return None


def main():
    program = os.path.abspath(sys.argv[1])
    for tool in ("xwininfo", "xwd"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed")
            return SKIP
    display, server = start_display()
    if not display:
        print("skipped: no X display and no Xvfb")
        return SKIP
    home = tempfile.mkdtemp(prefix="vantor-window-")
    env = environment(home, display)
    failures = []
    first = None
    try:
        log = open(home + "/first.log", "w+")
        first = subprocess.Popen([program, "--timing"], env=env, stdout=log, stderr=subprocess.STDOUT)
        painted = wait_for(lambda: "first frame painted" in open(home + "/first.log").read(), 60)
        geometry = wait_for(lambda: window_geometry(env), 30)
        if not painted or not geometry:
            failures.append("the window did not come up and paint: " + open(home + "/first.log").read())
            return report(failures)
        print(open(home + "/first.log").read().strip())
        time.sleep(2)  # the bottom panel settles after the first tick
        x, y, w, h = geometry
        _, _, pixel = screenshot(env)
        # The client area: the menu bar on top and the status bar below take some rows; the map band is the
        # upper part, the bottom panel the lower part.
        top_band = (x + 10, y + h // 8, x + w - 10, y + h // 2)
        bottom_band = (x + 10, y + h * 3 // 4, x + w - 10, y + h - 40)
        map_colours = distinct_colours(pixel, *top_band)
        panel_colours = distinct_colours(pixel, *bottom_band)
        print(f"window at {geometry}: {map_colours} colours in the map band, {panel_colours} in the panel band")
        if map_colours < 12:
            failures.append(f"the map shows only {map_colours} colours")
        if panel_colours < 6:
            failures.append(f"the bottom panel shows only {panel_colours} colours")
        # The hour strip: a row of hour colours across the top of the picture, just below the menu bar.
        strip = [distinct_colours(pixel, x + 10, row, x + w - 10, row + 1, 2) for row in range(y + 25, y + 90, 3)]
        if max(strip) < 8:
            failures.append(f"no row below the menu bar looks like the hour strip ({max(strip)} colours)")

        # A second start hands over to the running window and ends.
        started = time.monotonic()
        second = subprocess.run([program], env=env, capture_output=True, text=True, timeout=30)
        if second.returncode != 0 or time.monotonic() - started > 20:
            failures.append(f"a second start did not hand over (status {second.returncode}): {second.stderr}")
        if first.poll() is not None:
            failures.append("the first window ended when the second start came")

        # --new-window: a window of its own.
        other = subprocess.Popen([program, "--new-window"], env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        time.sleep(4)
        if other.poll() is not None:
            failures.append(f"--new-window ended at once with status {other.returncode}")
        other.terminate()
        other.wait(10)
    finally:
        if first:
            first.terminate()
            try:
                first.wait(10)
            except subprocess.TimeoutExpired:
                first.kill()
        if server:
            server.terminate()
            server.wait(10)
        shutil.rmtree(home, ignore_errors=True)
    return report(failures)


def report(failures):
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print("the window came up, painted its map, strip and panel, and kept to one window per user")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
