#!/usr/bin/env bash
# Builds the compiler and compiles one design to Verilog (or, with -vhdl,
# -ieee or -vasy, VHDL) on standard output.
#   ./run.sh [FILE.velk] [velkc options]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh" cmake ninja-build g++ bison flex >&2

build="$here/build/run"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELK_TESTS=OFF >/dev/null
ninja -C "$build" velkc velkpp >&2

design="$here/examples/counter.velk"
if [ $# -gt 0 ] && [[ "$1" != -* ]]; then
  design="$1"
  shift
fi
"$build/velkpp/velkpp" "$design" | "$build/velkc/velkc" "$@"
