#!/bin/sh
# Installs the Debian packages toyphone needs (when run as root and something
# is missing), then configures and builds into build/, and the browser
# edition into build/web (its libraries are built from Debian's sources once
# and cached in ~/.cache/toyphone-web).
set -eu
cd "$(dirname "$0")/.."

PACKAGES="cmake g++ make pkg-config python3 \
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
  libpng-dev zlib1g-dev libpugixml-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 \
  libgtest-dev libgmock-dev libbenchmark-dev \
  librsvg2-bin sox libsox-fmt-mp3 lame imagemagick fonts-quicksand \
  festival festvox-us-slt-hts libebur128-dev \
  openjdk-17-jdk-headless xdg-utils \
  emscripten node-acorn dpkg-dev chromium optipng brotli \
  xvfb xdotool x11-utils openbox \
  clang libclang-rt-14-dev"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "toyphone needs these Debian packages; run this as root to install them:$missing" >&2
    exit 1
  fi
  echo "installing:$missing"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
sh tools/web/build.sh build/web
