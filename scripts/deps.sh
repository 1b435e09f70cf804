#!/usr/bin/env bash
# Installs the Debian packages of the named groups that are missing.
# Groups: build (the tool), test (the tests), fuzz (the fuzz targets).
set -euo pipefail

packages_for() {
  case "$1" in
    build) echo cmake ninja-build g++ pkg-config libgif-dev libpng-dev libjpeg62-turbo-dev libgtk-3-dev libasound2-dev ;;
    test) echo cmake ninja-build g++ pkg-config libgif-dev libpng-dev libjpeg62-turbo-dev \
               libgtk-3-dev libasound2-dev libgtest-dev libgmock-dev googletest libbenchmark-dev libpalm-perl \
               xvfb xauth xdotool ;;
    fuzz) echo clang libclang-rt-14-dev ;;
    *) echo "unknown package group $1" >&2; exit 2 ;;
  esac
}

wanted=()
for group in "$@"; do
  # shellcheck disable=SC2207
  wanted+=($(packages_for "$group"))
done

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
