# Shared by the measuring scripts: the peer program installed when missing, a fresh set of user folders with
# one first start done, the wall time of one run and the median of a list of times.

# install_packages PACKAGE...: installs those of the Debian packages that are missing.
install_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o Dpkg::Use-Pty=0 --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# fresh_folders WORK PROGRAM: the program's user folders under WORK (exported), after one first start.
fresh_folders() {
    export HOME="$1/home" XDG_DATA_HOME="$1/data" XDG_CONFIG_HOME="$1/config" XDG_CACHE_HOME="$1/cache"
    export XDG_RUNTIME_DIR="$1/runtime"
    mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    "$2" about >/dev/null 2>&1
}

# run_us WORDS...: microseconds of wall time of one run of the words (its output dropped).
run_us() {
    local start end
    start="$(date +%s%N)"
    "$@" >/dev/null 2>&1 || true
    end="$(date +%s%N)"
    echo $(((end - start) / 1000))
}

# median < FILE of microseconds: the median in milliseconds.
median() {
    sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1000 }'
}

# ratio A B: A / B to two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# above RATIO GOAL: status 0 when the ratio is above the goal.
above() { awk -v r="$1" -v g="$2" 'BEGIN { exit !(r > g) }'; }
