#!/usr/bin/env bash
# Measures the window's idle cost: the share of one core (user + system time) and the resident memory of
# the program showing the map and the bottom panel, maximized on a virtual 1920x1080 screen, over a span of
# seconds after it settled. The user's own settings are not touched: the program runs with its own
# temporary XDG folders (a first start, so the shipped data is copied there).
#
#   scripts/measure-idle.sh [SECONDS] [PROGRAM]      (60 s and build/vantor by default)
#
# With BESIDE set to a command line (say BESIDE="sunclock -map -mapgeom 1920x960+0+0"), that program runs on
# the same screen over the same span and its figures are printed too, for comparison (no goal for it).
#
# Needs Xvfb and xdotool (apt-get install -y xvfb xauth xdotool): a virtual screen has no window manager to
# maximize the window, so xdotool gives it the whole screen. Prints the figures and the goals; status 1 when a
# goal is missed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
program="${2:-$root/build/vantor}"
settle="${SETTLE_SECONDS:-10}"
display="${MEASURE_DISPLAY:-:77}"
goal_cpu=0.5  # per cent of one core
goal_rss=80   # MB resident

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null ||
        { echo "measure-idle: $tool is missing (apt-get install -y xvfb xauth xdotool)" >&2; exit 2; }
done
[ -x "$program" ] || { echo "measure-idle: no program at $program" >&2; exit 2; }

work="$(mktemp -d)"
xvfb=""
app=""
other=""
cleanup() {
    [ -n "$other" ] && kill "$other" 2>/dev/null && wait "$other" 2>/dev/null || true
    [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
socket="/tmp/.X11-unix/X${display#:}"
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || { echo "measure-idle: Xvfb did not start on $display" >&2; exit 2; }

# The settings of the run: the shipped ones, maximized, in the run's own data folder.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -p "$XDG_DATA_HOME/Qor/vantor" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
sed 's/^maximized=.*$/maximized=yes/' "$root/data/vantor.ini" >"$XDG_DATA_HOME/Qor/vantor/vantor.ini"
grep -q '^maximized=yes' "$XDG_DATA_HOME/Qor/vantor/vantor.ini" ||
    sed -i '0,/^\[default\]/s//[default]\nmaximized=yes/' "$XDG_DATA_HOME/Qor/vantor/vantor.ini"

DISPLAY="$display" QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app=$!
if [ -n "${BESIDE:-}" ]; then
    # shellcheck disable=SC2086 # the command line is split into its words on purpose
    DISPLAY="$display" $BESIDE >"$work/beside.log" 2>&1 &
    other=$!
fi
window=""
for _ in $(seq 100); do
    window="$(DISPLAY="$display" xdotool search --pid "$app" --name '^Vantor$' 2>/dev/null | head -n 1)" || true
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "measure-idle: no window appeared:" >&2; cat "$work/app.log" >&2; exit 2; }
DISPLAY="$display" xdotool windowmove "$window" 0 0 windowsize "$window" 1920 1080
sleep "$settle"
kill -0 "$app" 2>/dev/null || { echo "measure-idle: the program ended:" >&2; cat "$work/app.log" >&2; exit 2; }
size="$(DISPLAY="$display" xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')"

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz="$(getconf CLK_TCK)"
start_ticks="$(ticks "$app")"
[ -n "$other" ] && other_start="$(ticks "$other")"
start_ns="$(date +%s%N)"
sleep "$seconds"
end_ticks="$(ticks "$app")"
[ -n "$other" ] && other_end="$(ticks "$other")"
end_ns="$(date +%s%N)"
rss_kb="$(awk '/^VmRSS:/ { print $2 }' "/proc/$app/status")"
peak_kb="$(awk '/^VmHWM:/ { print $2 }' "/proc/$app/status")"

echo "window $size on a 1920x1080 screen, program $program"
awk -v t0="$start_ticks" -v t1="$end_ticks" -v hz="$hz" -v n0="$start_ns" -v n1="$end_ns" \
    -v rss="$rss_kb" -v peak="$peak_kb" -v gc="$goal_cpu" -v gr="$goal_rss" 'BEGIN {
    wall = (n1 - n0) / 1e9
    cpu = (t1 - t0) / hz
    share = 100 * cpu / wall
    printf "over %.1f s: %.2f s of CPU = %.3f %% of one core (goal <= %.1f %%)\n", wall, cpu, share, gc
    printf "resident: %.1f MB, peak %.1f MB (goal < %d MB)\n", rss / 1024, peak / 1024, gr
    exit (share <= gc && rss / 1024 < gr) ? 0 : 1
}' && status=0 || status=$?
if [ -n "$other" ]; then
    kill -0 "$other" 2>/dev/null || { echo "measure-idle: $BESIDE ended:" >&2; cat "$work/beside.log" >&2; exit 2; }
    other_rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$other/status")"
    awk -v t0="$other_start" -v t1="$other_end" -v hz="$hz" -v n0="$start_ns" -v n1="$end_ns" \
        -v rss="$other_rss" -v name="$BESIDE" 'BEGIN {
        share = 100 * (t1 - t0) / hz / ((n1 - n0) / 1e9)
        printf "beside it, %s: %.3f %% of one core, %.1f MB resident\n", name, share, rss / 1024
    }'
fi
exit "$status"
