#!/bin/sh
# Builds the browser edition: sh tools/web/build.sh [BUILD_DIR]
# BUILD_DIR defaults to build/web; the page lands in BUILD_DIR/page.
# The libraries are built once from Debian's sources and cached
# (tools/web/build_deps.py); later runs rebuild only what changed.
# A compiler warning stops the build (TOYPHONE_WERROR=OFF lets it pass, for
# a compiler other than the one the page is made with).
set -eu
cd "$(dirname "$0")/../.."
out=${1:-build/web}
jobs=$(nproc 2>/dev/null || echo 2)
# Debian's emcc finds its JavaScript parser (acorn) here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
fail() {
  echo "tools/web/build.sh: $*" >&2
  exit 1
}
# Only the prefix goes to standard output; the progress and any error go to standard error.
prefix=$(python3 tools/web/build_deps.py --jobs "$jobs") || fail "the web libraries could not be built (see above)"
[ -n "$prefix" ] && [ -d "$prefix" ] || fail "tools/web/build_deps.py named no prefix"
# The page is linked while no other build changes the libraries (build_deps.py holds this lock alone).
lock="$(dirname "$prefix")/lock"
flock -s "$lock" emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DTOYPHONE_WEB_PREFIX="$prefix" \
  -DTOYPHONE_WERROR="${TOYPHONE_WERROR:-ON}" >/dev/null ||
  fail "configuring the page in $out failed (see above)"
flock -s "$lock" cmake --build "$out" -j"$jobs" || fail "building the page in $out failed (see above)"
echo "the page is in $out/page"
