#!/usr/bin/env bash
# Measures the window's warm start: the time from the program's start to its first painted frame, as
# `vantor --timing` reports it, on a virtual 1920x1080 screen after one first start (which copies the shipped
# data), over several rounds; prints the median, the spread and the goal (at most 150 ms). More than one
# program (an older build, say) are started in the same rounds, one after the other, and their medians
# compared.
#
#   scripts/measure-start.sh [ROUNDS] [PROGRAM...]      (11 rounds and build/vantor by default)
#
# Needs Xvfb (installed with apt-get when missing). Status 1 when the first program's median misses the goal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-11}"
shift || true
programs=("$@")
[ ${#programs[@]} -eq 0 ] && programs=("$root/build/vantor")
display="${MEASURE_DISPLAY:-:79}"
goal=150

# shellcheck source=scripts/timing-common.sh
source "$root/scripts/timing-common.sh"
install_packages xvfb
for program in "${programs[@]}"; do
    [ -x "$program" ] || { echo "measure-start: no program at $program" >&2; exit 2; }
done

work="$(mktemp -d)"
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
socket="/tmp/.X11-unix/X${display#:}"
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || { echo "measure-start: Xvfb did not start on $display" >&2; exit 2; }
fresh_folders "$work" "${programs[0]}"
export DISPLAY="$display" QT_QPA_PLATFORM=xcb

# One start: the milliseconds the program reports for its first frame, and of processor time when it tells
# them; the window is closed then.
start_ms() {
    "$1" --timing --new-window >/dev/null 2>"$work/start.err" &
    local pid=$! waited
    for waited in $(seq 300); do
        grep -q "first frame painted" "$work/start.err" && break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    sed -n 's/.*first frame painted after \([0-9.]*\) ms\( (\([0-9.]*\) ms of processor time)\)*.*/\1 \3/p' \
        "$work/start.err"
}

for program in "${programs[@]}"; do start_ms "$program" >/dev/null; done # the first starts
for ((round = 0; round < rounds; ++round)); do
    for i in "${!programs[@]}"; do
        read -r ms cpu <<<"$(start_ms "${programs[$i]}")" || true
        [ -n "${ms:-}" ] && awk -v m="$ms" 'BEGIN { printf "%d\n", m * 1000 }' >>"$work/program$i.us"
        [ -n "${cpu:-}" ] && awk -v m="$cpu" 'BEGIN { printf "%d\n", m * 1000 }' >>"$work/cpu$i.us"
    done
done

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $rounds warm starts each, 1920x1080 screen"
status=0
for i in "${!programs[@]}"; do
    [ -s "$work/program$i.us" ] || { echo "${programs[$i]}: no first frame reported" >&2; status=1; continue; }
    ours="$(median <"$work/program$i.us")"
    spread="$(sort -n "$work/program$i.us" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.1f-%.1f", lo / 1000, hi / 1000 }')"
    printf "%-50s median %7s ms (range %s ms, goal <= %s ms)" "${programs[$i]} --timing" "$ours" "$spread" "$goal"
    [ "$i" -gt 0 ] && printf ", ratio to the first %s" "$(ratio "$ours" "$(median <"$work/program0.us")")"
    echo
    [ -s "$work/cpu$i.us" ] && printf "%-50s median %7s ms of processor time\n" "" "$(median <"$work/cpu$i.us")"
    [ "$i" -eq 0 ] && above "$ours" "$goal" && status=1
done
exit "$status"
