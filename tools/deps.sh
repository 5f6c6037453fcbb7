#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing (as root); otherwise says
# what to install. Usage: tools/deps.sh [run|test]   ("run" adds what the desktop program needs,
# "test" what the test command needs beside the build: a virtual X server for the window's smoke run).
set -euo pipefail
# The sample data set is drawn with Cairo, set in DejaVu through FreeType and spoken by espeak-ng.
packages=(cmake g++ make pkg-config zlib1g-dev libpng-dev libxmp-dev libsdl2-dev libgtest-dev libbenchmark-dev
          libcairo2-dev libfreetype-dev fonts-dejavu-core libespeak-ng-dev espeak-ng-data)
# test: a virtual X server for the window's smoke run, with keys sent to the window (xdotool) and
# its pictures taken and compared (ImageMagick); clang for the fuzz replay.
if [ "${1:-}" = test ]; then packages+=(xvfb xauth xdotool imagemagick python3 clang-14 libclang-rt-14-dev); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
