#!/usr/bin/env bash
# Measures the wall time of the commands that draw nothing (whole processes, from start to exit) beside a
# peer program's own quickest start, `xplanet -version` (a C++ program of about as many libraries), in one
# run: each round runs every command once and the peer once, so a busy machine slows both alike. Prints each
# command's median, the peer's median and their ratio (goal: at most 1.0).
#
#   scripts/measure-commands.sh [ROUNDS] [PROGRAM]      (21 rounds and build/vantor by default)
#
# The program runs with its own temporary folders after one first start (which copies the shipped data).
# Installs xplanet with apt-get when it is missing. Status 1 when a command's ratio is above the goal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-21}"
program="${2:-$root/build/vantor}"
goal=1.0

# shellcheck source=scripts/timing-common.sh
source "$root/scripts/timing-common.sh"
install_packages xplanet
[ -x "$program" ] || { echo "measure-commands: no program at $program" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fresh_folders "$work" "$program"
QT_QPA_PLATFORM=offscreen "$program" book make --year 2026 -o "$work/book.tav" >/dev/null 2>&1

commands=(
    "time --zone CET --json"
    "zones --json"
    "info --lat 51.5 --lon -0.12 --json"
    "places --json"
    "settings list --json"
    "find-place London --json"
    "about --json"
    "book info $work/book.tav --json"
)

for ((round = 0; round < rounds; ++round)); do
    run_us xplanet -version >>"$work/peer.us"
    for i in "${!commands[@]}"; do
        # shellcheck disable=SC2086 # the command's words
        run_us "$program" ${commands[$i]} >>"$work/command$i.us"
    done
done

peer="$(median <"$work/peer.us")"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds, medians of wall time"
printf "%-40s %8s ms\n" "xplanet -version (peer)" "$peer"
status=0
for i in "${!commands[@]}"; do
    ours="$(median <"$work/command$i.us")"
    r="$(ratio "$ours" "$peer")"
    printf "%-40s %8s ms   ratio %s (goal <= %s)\n" "vantor ${commands[$i]/$work\//}" "$ours" "$r" "$goal"
    above "$r" "$goal" && status=1
done
exit "$status"
