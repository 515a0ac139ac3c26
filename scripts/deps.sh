#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when any is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config git
          qt6-base-dev qt6-svg-dev qt6-qpa-plugins qt6-wayland libgl-dev qt6-translations-l10n
          libgtest-dev libgmock-dev libbenchmark-dev libzip-dev zlib1g-dev
          fonts-liberation2 fontconfig tzdata xdg-utils
          xvfb x11-utils x11-apps
          appstream desktop-file-utils shared-mime-info lintian file bash-completion)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq -o Dpkg::Use-Pty=0 --no-install-recommends "${missing[@]}"
fi
