#!/bin/sh
# Builds the browser edition: sh tools/web/build.sh [BUILD_DIR]
# BUILD_DIR defaults to build/web; the page lands in BUILD_DIR/page.
# The libraries are built once from Debian's sources and cached
# (tools/web/build_deps.py); later runs rebuild only what changed.
set -eu
cd "$(dirname "$0")/../.."
out=${1:-build/web}
jobs=$(nproc 2>/dev/null || echo 2)
# Debian's emcc finds its JavaScript parser (acorn) here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
prefix=$(python3 tools/web/build_deps.py --jobs "$jobs" | tail -n 1)
emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DTOYPHONE_WEB_PREFIX="$prefix" >/dev/null
cmake --build "$out" -j"$jobs"
echo "the page is in $out/page"
