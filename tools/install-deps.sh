#!/usr/bin/env bash
# Installs what building and testing use on Debian 12, and nothing else. Run as root (or with
# sudo available); does nothing when everything is already there.
set -euo pipefail

# The compiler and build tools; readelf and objdump for the module's linkage check; clang and
# its sanitizer runtimes for the fuzzing build; GoogleTest and Google Benchmark; libsndfile for
# kravnik-render's audio files and libpng for its snapshots; X11 for the editor and XTest for
# its real-window tests, which run under xvfb-run (which needs xauth) and load the display's
# density with xrdb (x11-xserver-utils); lilv and swh-lv2's decimator for the benchmark that
# times the effect against that peer. For the LV2 bundle: the LV2 headers and lv2_validate
# (lv2-dev, sordi for its validator), lilv for the tests' host, lv2file and jalv as real hosts,
# JACK (server, tools, headers) for jalv's server and the tests' player, x11-utils, xdotool and
# ImageMagick to find, drive and photograph jalv's window. For the Windows DLLs: the mingw-w64
# cross compilers with the posix thread model and their binutils (windres, objdump),
# GoogleTest's sources to build it with them, Wine with its 32-bit half to run the tests (one
# 64-bit prefix runs both), and zip for the packages (unzip to check them). Ardour 7 as the real
# host that renders one session through every format (its Lua interpreter, exporter and VST 2
# scanner, headless on its dummy backend; the video timeline it recommends is not needed).
packages=(
  build-essential cmake ninja-build pkg-config binutils
  clang-14 libclang-rt-14-dev
  libgtest-dev googletest libbenchmark-dev
  libsndfile1-dev libpng-dev
  libx11-dev libxtst-dev
  xvfb xauth x11-xserver-utils
  liblilv-dev swh-lv2
  lv2-dev sordi lilv-utils lv2file jalv
  jackd2 libjack-jackd2-dev
  x11-utils xdotool imagemagick
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64
  wine wine64 wine32:i386
  zip unzip
  ardour
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# wine32 comes from the i386 architecture; installing it also brings many amd64 packages to
# the matching versions.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
