#!/usr/bin/env bash
# Checks the installed program: "tree" installs the build into a temporary prefix (cmake --install), "deb"
# builds the Debian package (cpack -G DEB), reads it and unpacks it into a temporary root. Either way the
# installed vantor must find its data under its own prefix, and the desktop files must pass their checkers.
# Exits 77 (a skip for ctest) when a needed tool is missing.
# usage: install-check.sh tree|deb BUILD_DIR
set -uo pipefail
mode=${1:?mode}
build=$(cd "${2:?build dir}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { echo "skipped: $1 is not installed"; exit 77; }; }
id=org.vantor.Vantor

# The tree under PREFIX (…/usr or the prefix itself): every installed file in its place.
check_tree() {
    local prefix=$1
    local files=(bin/vantor share/vantor/timezone.ini share/vantor/vantor.ini share/vantor/zonemap.emf share/vantor/terrain256.bmp
                 "share/vantor/languages/UK English.ini"
                 share/applications/$id.desktop share/metainfo/$id.metainfo.xml
                 share/mime/packages/vantor.xml share/icons/hicolor/scalable/apps/vantor.svg
                 share/man/man1/vantor.1.gz share/bash-completion/completions/vantor
                 share/doc/vantor/copyright share/doc/vantor/changelog.gz)
    for size in 16 22 24 32 48 64 128 256 512; do
        files+=(share/icons/hicolor/${size}x${size}/apps/vantor.png)
    done
    for f in "${files[@]}"; do [ -f "$prefix/$f" ] || fail "not installed: $f"; done
    for size in 16 48 512; do
        local png=$prefix/share/icons/hicolor/${size}x${size}/apps/vantor.png
        if command -v file >/dev/null && ! file "$png" | grep -q "PNG image data, $size x $size"; then
            fail "$png is not a ${size}x${size} PNG"
        fi
    done

    # The checkers of each format, where installed.
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$prefix/share/applications/$id.desktop" | grep -v "hint:" | grep . &&
            fail "desktop-file-validate"
    fi
    grep -q '^MimeType=.*application/x-vantor-book;' "$prefix/share/applications/$id.desktop" ||
        fail "the desktop entry lacks the print-book type"
    grep -q '^Categories=Education;Science;Astronomy;$' "$prefix/share/applications/$id.desktop" ||
        fail "the desktop entry's categories"
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
    fi
    if command -v update-mime-database >/dev/null; then
        cp -r "$prefix/share/mime" "$work/mime"
        update-mime-database "$work/mime" >/dev/null 2>&1 &&
            grep -q 'application/x-vantor-book:\*\.tav' "$work/mime/globs2" || fail "the *.tav type is not known"
    fi
    bash -n "$prefix/share/bash-completion/completions/vantor" || fail "the completion script"
    if [ -f /usr/share/bash-completion/bash_completion ]; then
        local words
        words=$(bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"
                         COMP_LINE="vantor bo"; COMP_POINT=${#COMP_LINE}
                         COMP_WORDS=(vantor bo); COMP_CWORD=1; _vantor; echo "${COMPREPLY[*]}"
                         COMP_LINE="vantor book "; COMP_POINT=${#COMP_LINE}
                         COMP_WORDS=(vantor book ""); COMP_CWORD=2; _vantor; echo "${COMPREPLY[*]}"' \
                    _ "$prefix/share/bash-completion/completions/vantor")
        grep -q "^book" <<<"$words" && grep -q "make info page print" <<<"$words" ||
            fail "completion gave: $words"
    fi
    if command -v man >/dev/null; then
        local page
        page=$(MANWIDTH=100 man -l "$prefix/share/man/man1/vantor.1.gz" 2>&1)
        grep -q "book print" <<<"$page" && grep -q "find-place" <<<"$page" || fail "the manual page"
    fi
    # Every command the program knows is in the manual page and in the completion.
    local commands
    commands=$("$build/vantor" --help | sed -n 's/^ *\(usage: \)\{0,1\}vantor \([a-z][a-z-]*\).*/\2/p' | sort -u)
    for c in $commands; do
        zgrep -q "^\.B $c\b" "$prefix/share/man/man1/vantor.1.gz" || fail "vantor $c is not in the manual page"
        grep -qw "$c" "$prefix/share/bash-completion/completions/vantor" || fail "vantor $c is not completed"
    done

    # The installed program finds the data of its own prefix: a marker placed there reaches the user's
    # first-start copy, and the command answers.
    echo marker >"$prefix/share/vantor/install-marker.txt"
    local home=$work/home
    mkdir -p "$home"
    local out
    out=$(env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
          "$prefix/bin/vantor" info --place London --at 2026-06-21T12:00Z 2>&1) || fail "vantor info: $out"
    grep -q "London" <<<"$out" || fail "vantor info does not name London: $out"
    [ -f "$home/.local/share/Qor/vantor/install-marker.txt" ] ||
        fail "the installed program did not take its data from $prefix/share/vantor/"
    rm -f "$prefix/share/vantor/install-marker.txt"
    rm -rf "$home"

    # The window starts from the installed tree on a first start and keeps running until it is stopped
    # (timeout's status 124); the offscreen platform stands in for a display. Its own runtime folder keeps
    # it from handing over to another window of the same user (another test's, or the user's own).
    mkdir -p "$home/run" && chmod 700 "$home/run"
    env -i HOME="$home" XDG_RUNTIME_DIR="$home/run" PATH=/usr/bin:/bin DISPLAY=:none QT_QPA_PLATFORM=offscreen \
        timeout 6 "$prefix/bin/vantor" >"$work/window.log" 2>&1
    local status=$?
    [ "$status" -eq 124 ] || { cat "$work/window.log"; fail "the window ended with status $status"; }
    rm -rf "$home"
}

case $mode in
tree)
    need cmake
    cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
    check_tree "$work/prefix"
    ;;
deb)
    need cpack
    need dpkg-deb
    need dpkg-shlibdeps
    need objdump
    (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; exit 1; }
    deb=$(ls "$work"/out/vantor_*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no package"; exit 1; }
    echo "package: $(basename "$deb")"
    dpkg-deb --info "$deb"
    depends=$(dpkg-deb -f "$deb" Depends)
    # Every library the program loads comes from a package the package depends on.
    dpkg-deb -x "$deb" "$work/root"
    for soname in $(objdump -p "$work/root/usr/bin/vantor" | awk '/NEEDED/ {print $2}'); do
        owner=$(dpkg -S "*/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/$soname" 2>/dev/null | head -1 | cut -d: -f1)
        [ -n "$owner" ] || { fail "no package holds $soname"; continue; }
        grep -q "\b$owner\b" <<<"$depends" || fail "Depends lacks $owner (for $soname): $depends"
    done
    grep -q "\bfonts-liberation2\b" <<<"$depends" || fail "Depends lacks the fonts: $depends"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "the architecture"
    contents=$(dpkg-deb --contents "$deb")
    for f in ./usr/bin/vantor ./usr/share/vantor/timezone.ini ./usr/share/applications/$id.desktop \
             ./usr/share/man/man1/vantor.1.gz ./usr/share/mime/packages/vantor.xml; do
        grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
    done
    grep -q " ./usr/local/" <<<"$contents" && fail "the package installs under /usr/local"
    # Each dependency is a package the archive knows: a simulated installation resolves them all.
    if command -v apt-get >/dev/null; then
        apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
            { cat "$work/apt.log"; fail "apt-get cannot resolve the dependencies"; }
    fi
    if command -v lintian >/dev/null; then
        echo "lintian findings:"
        lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v "root privileges" | tee "$work/lintian.log"
        grep -q "^E: " "$work/lintian.log" && fail "lintian reports errors"
    else
        echo "lintian is not installed: not run"
    fi
    check_tree "$work/root/usr"
    ;;
*)
    echo "usage: install-check.sh tree|deb BUILD_DIR"
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] && echo "install check ($mode): all good"
exit $((failures > 0))
