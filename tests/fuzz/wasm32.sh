#!/bin/sh
# The option parser as the browser's build compiles it (Debian's emscripten:
# wasm32, with 32-bit long and size_t), run under node: the table of answers
# and the option harness over its corpus.
#   sh tests/fuzz/wasm32.sh SOURCE_DIR WORK_DIR TABLE WORDS_TABLE CORPUS...
# (WORDS_TABLE: the build's engine/WordsTable.cpp, the languages --lang knows.)
set -eu
src=$1 work=$2 table=$3 words=$4
shift 4
# Debian's emcc finds its JavaScript parser (acorn) here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
mkdir -p "$work"
flags="-std=c++17 -O1 -I$src -I$src/tests/fuzz -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1"
parser="$src/engine/platform/RunOptions.cpp $src/engine/base/Log.cpp $src/engine/base/Words.cpp $words"
# shellcheck disable=SC2086
em++ $flags "$src/tests/fuzz/OptionsTable.cpp" $parser -o "$work/options_table.js"
# shellcheck disable=SC2086
em++ $flags "$src/tests/fuzz/OptionsFuzz.cpp" "$src/tests/fuzz/replay_main.cpp" $parser -o "$work/options_replay.js"
node "$work/options_table.js" "$table"
node "$work/options_replay.js" "$@" >"$work/replay.log" || { cat "$work/replay.log"; exit 1; }
tail -n 1 "$work/replay.log"
