#!/usr/bin/env bash
# Installs what the tests need, builds a sanitized debug build and a release
# build, and runs every test of both with ctest.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh" cmake ninja-build g++ bison flex libgtest-dev \
  iverilog verilator ghdl yosys libsystemc-dev

jobs="$(nproc)"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

status=0
for config in debug release; do
  build="$here/build/$config"
  if [ "$config" = debug ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELK_SANITIZE=ON -DVELK_TESTS=ON >/dev/null
  else
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELK_SANITIZE=OFF -DVELK_TESTS=ON >/dev/null
  fi
  ninja -C "$build" -j "$jobs"
  echo "== tests ($config) =="
  if ! ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"; then
    status=1
  fi
done
exit $status
