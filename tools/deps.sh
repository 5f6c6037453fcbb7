#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing (as root); otherwise says
# what to install. Usage: tools/deps.sh [run|test]   ("run" adds what the desktop program needs,
# "test" what the test command needs beside the build: a virtual X server for the window's smoke run).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# The sample data set is drawn with Cairo, set in DejaVu through FreeType and spoken by espeak-ng.
# libxres-dev: the desktop host asks the X server which process made a window (it builds without;
# the window run's notice beside another program's window of the same title needs it).
packages=(cmake g++ make pkg-config zlib1g-dev libpng-dev libxmp-dev libsdl2-dev libxres-dev libgtest-dev libbenchmark-dev
          libcairo2-dev libfreetype-dev fonts-dejavu-core libespeak-ng-dev espeak-ng-data)
# run and test: the X core fonts SDL's message boxes are drawn with (without them a notice only
# reaches the error output).
if [ "${1:-}" = run ] || [ "${1:-}" = test ]; then packages+=(xfonts-base); fi
# test: a virtual X server for the window's smoke run, with keys sent to the window (xdotool),
# its notices found (xwininfo) and its pictures taken and compared (ImageMagick); clang for the
# fuzz replay.
if [ "${1:-}" = test ]; then packages+=(xvfb xauth xdotool x11-utils imagemagick python3 clang-14 libclang-rt-14-dev); fi

# A stamp of the last check that found everything: valid while neither the package database nor
# this script has changed since, so a second start skips the check.
stamp=$here/../build/.deps-${1:-build}.stamp
status_db=/var/lib/dpkg/status
if [ -f "$stamp" ] && [ "$stamp" -nt "$status_db" ] && [ "$stamp" -nt "$0" ]; then exit 0; fi

missing=()
# One query for all: a package dpkg does not know is missing as well.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | awk '/install ok installed/ {print $1}' | sed 's/:.*//') || true
for p in "${packages[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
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
fi
mkdir -p "$(dirname "$stamp")" && touch "$stamp"
