#!/usr/bin/env bash
# Measures `vantor render map --size 1920 -o map.png` (a whole process: start, drawing, PNG) beside a peer
# drawing the same kind of picture, `xplanet -projection rectangular -geometry 1920x960` (with its earth
# image), in one run: each round runs every program once, so a busy machine slows all alike. Prints the
# medians of wall time and each program's ratio to the peer (goal: at most 0.12), and checks the PNG with
# pngcheck.
#
#   scripts/measure-render.sh [ROUNDS] [PROGRAM...]     (9 rounds and build/vantor by default)
#
# More than one program (an older build, say) are measured in the same rounds. Installs xplanet, its images
# and pngcheck with apt-get when they are missing. Status 1 when the first program's ratio is above the goal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-9}"
shift || true
programs=("$@")
[ ${#programs[@]} -eq 0 ] && programs=("$root/build/vantor")
goal=0.12

# shellcheck source=scripts/timing-common.sh
source "$root/scripts/timing-common.sh"
install_packages xplanet xplanet-images pngcheck
for program in "${programs[@]}"; do
    [ -x "$program" ] || { echo "measure-render: no program at $program" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fresh_folders "$work" "${programs[0]}"
for program in "${programs[@]}"; do "$program" about >/dev/null 2>&1; done

for ((round = 0; round < rounds; ++round)); do
    run_us xplanet -projection rectangular -geometry 1920x960 -num_times 1 -output "$work/peer.png" \
        >>"$work/peer.us"
    for i in "${!programs[@]}"; do
        run_us "${programs[$i]}" render map --size 1920 -o "$work/map$i.png" >>"$work/program$i.us"
    done
done

peer="$(median <"$work/peer.us")"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds, medians of wall time"
printf "%-60s %8s ms\n" "xplanet -projection rectangular -geometry 1920x960 (peer)" "$peer"
status=0
for i in "${!programs[@]}"; do
    ours="$(median <"$work/program$i.us")"
    r="$(ratio "$ours" "$peer")"
    printf "%-60s %8s ms   ratio %s (goal <= %s)\n" "${programs[$i]} render map --size 1920" "$ours" "$r" "$goal"
    [ "$i" -eq 0 ] && above "$r" "$goal" && status=1
    pngcheck -q "$work/map$i.png" >/dev/null || { echo "  $work/map$i.png is not a valid PNG:"; pngcheck "$work/map$i.png"; status=1; }
done
exit "$status"
