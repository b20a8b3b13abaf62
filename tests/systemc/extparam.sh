#!/usr/bin/env bash
# Submodules whose classes come from elsewhere: velkc's SystemC text of
# fixtures/extparam.velk, compiled by g++ -Wall (no warning) with the classes
# and the run of fixtures/extparam_main.cpp, must run and print PASS.
# Usage: extparam.sh WORKDIR   (VELKC, CXX, SYSTEMC_CFLAGS, SYSTEMC_LIBS from the environment)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
work="$1/extparam"
rm -rf "$work"; mkdir -p "$work"
fail() { echo "FAILED (extparam): $*"; exit 1; }
"$VELKC" -f "$here/fixtures/extparam.velk" -systemc -o "$work/design.sc" 2> "$work/velkc.err"
status=$?
cat "$work/velkc.err"
[ $status -eq 0 ] || fail "velkc exited with status $status"
# shellcheck disable=SC2086 # the flags are words
"$CXX" -std=c++17 -Wall -O0 ${SYSTEMC_CFLAGS:-} -I "$work" -o "$work/extparam" "$here/fixtures/extparam_main.cpp" \
  ${SYSTEMC_LIBS:-} > "$work/cxx.out" 2>&1
status=$?
cat "$work/cxx.out"
[ $status -eq 0 ] || fail "g++ exited with status $status"
[ -s "$work/cxx.out" ] && fail "g++ warned"
"$work/extparam" > "$work/run.out" 2>&1
status=$?
cat "$work/run.out"
[ $status -eq 0 ] || fail "the run ended with status $status"
grep -q '^PASS$' "$work/run.out" || fail "the run did not pass"
echo "ok (extparam)"
