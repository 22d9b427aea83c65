#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Sonavel needs; with --build,
# only those the Release build and its Debian package need (scripts/package.sh).
# Does nothing when all of them are present; runs apt-get update once when something is missing.
#
#   scripts/setup.sh [--build]
set -euo pipefail

# What the Release build and the package need.
build_packages=(
  # toolchain and build
  g++ cmake ninja-build ccache pkg-config
  # Qt 6 (Core, Gui, Widgets, Network, PrintSupport, Xml, Test), its SVG renderer (the pictures) and
  # the OpenGL headers its CMake files need
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  # Qt Charts (the statistics' pie charts); its CMake files need Qt's OpenGL ones, which Debian
  # keeps apart
  qt6-charts-dev libqt6opengl6-dev
  # Qt WebEngine (the song card's web search window)
  qt6-webengine-dev
  # database engine, and the reader of Jet files
  libsqlite3-dev mdbtools-dev
  # the database server store's client library
  libpq-dev
  # the reader of Excel 97-2003 workbooks
  libfreexl-dev
  # audio: MPEG decoding, Layer II and III encoding, the other WAV encodings' decoding, rate
  # conversion, sound devices
  libmpg123-dev libtwolame-dev libmp3lame-dev libsndfile1-dev libsoxr-dev portaudio19-dev
  # the sound libraries PortAudio brings, whose messages the program takes into its trace
  libasound2-dev libjack-jackd2-dev
  # zip archives; password hashing of the directory
  libzip-dev libsodium-dev
  # the package's dependencies (dpkg-shlibdeps), and the reader of file types CPack finds its
  # binaries with
  dpkg-dev file
)

# What the tests, the checkers and the demonstration need besides.
check_packages=(
  git
  # the font the tests lay the windows out in, the only one they see (tests/support/fonts.conf)
  fonts-dejavu-core
  # the database server and its client for the server tests; the writer of the tests' workbooks
  postgresql-15 postgresql-client-15 python3-xlwt
  # clang 14, its formatter and its static checker, libFuzzer's runtime for the fuzz targets, and
  # clazy (Qt's checks, a clang 14 tool)
  clang-14 clang-format-14 clang-tidy-14 libclang-rt-14-dev clazy
  # the function-length check's reader of definitions
  universal-ctags
  # tests and benchmarks, and the outside readers tests run on what we write
  libgtest-dev libgmock-dev libbenchmark-dev
  unzip unrtf poppler-utils python3 sqlite3 mdbtools
  # the audio tests' fixture makers and readers of what we write
  sndfile-programs sox ffmpeg
  # the sound tests' private sound server with its virtual devices, its recorder and player
  # (parec, pacat, pactl), and ALSA's plugin that gives PortAudio the server's devices
  pulseaudio pulseaudio-utils libasound2-plugins
  # the playout adapters' catalogue fixtures (dbfcreate, dbfadd, dbfdump) and the XML checker
  shapelib
  libxml2-utils
  # the window tests' private X server (Xvfb at 1024x768, its key and the check that it answers)
  # and the window managers they run under: openbox (focus to the window clicked), twm (focus to
  # the window under the pointer); the X server's input and properties from the tests (XTest)
  xvfb xauth x11-utils openbox twm libxcb-xtest0-dev
  # the installed tree's checks: the desktop entry's and the metainfo's validators, the manual
  # pages' reader (man, with groff)
  desktop-file-utils appstream man-db
  # the animated GIF tests' fixture makers and readers of what we write
  gifsicle imagemagick python3-pil giflib-tools
)

case "${1:-}" in
  --build) packages=("${build_packages[@]}") ;;
  "") packages=("${build_packages[@]}" "${check_packages[@]}") ;;
  *)
    echo "usage: setup.sh [--build]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
