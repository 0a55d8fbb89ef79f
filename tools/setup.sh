#!/bin/sh
# Installs the Debian packages a set-up needs (when run as root and something
# is missing), then configures and builds into build/.
#
#   sh tools/setup.sh --play   the game and its data, nothing else
#   sh tools/setup.sh --deb    the game, then its Debian package (build/toyphone_*.deb)
#   sh tools/setup.sh          everything: tests, tools, the browser edition
#                              (its libraries are built from Debian's sources
#                              once and cached in ~/.cache/toyphone-web)
set -eu
cd "$(dirname "$0")/.."

mode=all
case "${1:-}" in
  --play) mode=play ;;
  --deb) mode=deb ;;
  "") ;;
  *) echo "usage: sh tools/setup.sh [--play | --deb]" >&2; exit 2 ;;
esac

# The game, its data (pictures through rsvg-convert and convert, sounds with
# sox, festival and lame, mastered with libebur128, the grown-ups' words with
# gettext and polib) and its share opener.
PLAY="cmake g++ make pkg-config python3 gettext python3-polib \
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
  libpng-dev zlib1g-dev libpugixml-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 \
  librsvg2-bin sox libsox-fmt-mp3 lame imagemagick fonts-quicksand \
  festival festvox-us-slt-hts libebur128-1 xdg-utils"
# The package: dpkg-shlibdeps and dpkg-deb.
DEB="dpkg-dev"
# Tests, benchmarks, the JNI host, the browser edition (with the SHA-256 its
# page loads where the browser has none, and the browsers it is tested in:
# Chromium, Firefox, WebKitGTK), the fuzzers, the package
# checks (a minimal Debian made by debootstrap), the Python check and the
# virtual display of the window tools.
TEST="libebur128-dev libgtest-dev libgmock-dev libbenchmark-dev libsfml-dev \
  openjdk-17-jdk-headless \
  emscripten node-acorn libjs-jshash chromium firefox-esr webkit2gtk-driver python3-websockets webp vorbis-tools brotli \
  clang libclang-rt-14-dev \
  lintian desktop-file-utils appstream man-db debootstrap pyflakes3 \
  xvfb xauth xdotool x11-utils openbox"

case "$mode" in
  play) wanted="$PLAY" ;;
  deb) wanted="$PLAY $DEB" ;;
  all) wanted="$PLAY $DEB $TEST" ;;
esac

missing=""
for p in $wanted; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "toyphone needs these Debian packages; run this as root to install them:$missing" >&2
    exit 1
  fi
  echo "installing:$missing"
  # A player's set-up takes only what the game needs, without suggestions.
  extra=""
  [ "$mode" = all ] || extra="--no-install-recommends"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $extra $missing
fi

jobs=$(nproc 2>/dev/null || echo 2)
if [ "$mode" = all ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOYPHONE_TESTS=ON
  cmake --build build -j"$jobs"
  # The desktop game is built by now, whatever happens to the page.
  if ! sh tools/web/build.sh build/web; then
    echo "toyphone: the desktop game is built in build/, but the browser edition failed (above)" >&2
    exit 1
  fi
else
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOYPHONE_TESTS=OFF
  cmake --build build -j"$jobs" --target toyphone
  if [ "$mode" = deb ]; then
    sh tools/deb/make_deb.sh build build
  fi
fi
