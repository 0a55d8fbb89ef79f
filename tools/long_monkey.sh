#!/bin/sh
# A long monkey on the sanitizer build, in one command:
#   sh tools/long_monkey.sh [EVENTS] [SEED]     (default: a million events, seed 2)
# Builds build-asan/ when needed; the tour played goes to build-asan/monkey-SEED.tour,
# for a replay with toyphone --headless --clock 10:10 --seed SEED --script.
set -eu
cd "$(dirname "$0")/.."
events=${1:-1000000}
seed=${2:-2}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Sanitize >/dev/null
cmake --build build-asan -j"$jobs" --target toyphone_monkey toyphone
# One llvmpipe thread: the snapshots draw on the processor.
LP_NUM_THREADS=1 exec ./build-asan/toyphone_monkey --events "$events" --seed "$seed" \
    --record "build-asan/monkey-$seed.tour"
