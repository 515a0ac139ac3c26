#!/usr/bin/env bash
# Measures the idle cost of "vantor --saver" under Xvfb at 1920x1080: CPU time (utime + stime from /proc)
# and resident memory over 60 s, for each picture of "saver choice". Usage: scripts/saver-idle.sh [VANTOR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
vantor="${1:-$root/build/vantor}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
display=97
tick=$(getconf CLK_TCK)
for choice in sun clock stars; do
    export HOME="$work/$choice" XDG_DATA_HOME="$work/$choice/data" XDG_CONFIG_HOME="$work/$choice/config"
    mkdir -p "$HOME"
    QT_QPA_PLATFORM=offscreen "$vantor" settings set "saver choice" "$choice" >/dev/null
    Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 2
    DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$vantor" --saver 2>/dev/null &
    saver=$!
    sleep 5 # past the first drawing
    read -r u0 s0 < <(awk '{print $14, $15}' "/proc/$saver/stat")
    sleep 60
    read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$saver/stat")
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$saver/status")
    kill "$saver" "$xvfb"
    wait "$saver" "$xvfb" 2>/dev/null || true
    awk -v c="$choice" -v t=$((u1 - u0 + s1 - s0)) -v hz="$tick" -v rss="$rss" \
        'BEGIN { printf "%-6s %.2f %% of a core over 60 s, %d MB resident\n", c, t * 100 / hz / 60, rss / 1024 }'
    display=$((display + 1))
done
