#!/usr/bin/env bash
# Compiles one Velk fixture with the test bench that velkc writes for its top
# module (-verisim2 -target TOP) and runs it:
#   1. velkc must exit 0 and report nothing but the fixture's own warnings;
#   2. Icarus Verilog (-g2005 -Wall, `default_nettype none in force) must
#      compile the design, the bench and bench_stop.v, which ends the run
#      after a few clock cycles, without a single warning;
#   3. vvp must run to the end and the bench must have written TOP.vcd with
#      the instance's scope in it.
#
# Usage: run_bench.sh FIXTURE_DIR NAME TOP [--split] [-- velkc options]
#   --split   compile with -split into a directory: the bench must be the file
#             TOP_sim.v beside one file per module, and nothing of either on
#             standard output
# Tools come from the environment: VELKC, IVERILOG, VVP.
set -u

fixtures="$1"; name="$2"; top="$3"; shift 3
split=0
while [ $# -gt 0 ]; do
  case "$1" in
    --split) split=1; shift ;;
    --) shift; break ;;
    *) echo "run_bench: unknown argument $1"; exit 2 ;;
  esac
done

here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/velk-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED ($name bench): $*"; exit 1; }

printf '`default_nettype none\n' > "$work/nettype.v"
sources=("$work/nettype.v")
if [ $split -eq 1 ]; then
  "$VELKC" -f "$fixtures/$name.velk" -verisim2 -target "$top" -split -o "$work/out" "$@" \
    > "$work/velkc.out" 2> "$work/velkc.err"
  status=$?
  cat "$work/velkc.err"
  [ $status -eq 0 ] || fail "velkc exited with status $status"
  [ -s "$work/velkc.out" ] && fail "text on standard output under -split"
  [ -f "$work/out/${top}_sim.v" ] || fail "no ${top}_sim.v"
  grep -q '^module tb;$' "$work/out/${top}_sim.v" || fail "${top}_sim.v holds no bench"
  sources+=("$work"/out/*.v)
else
  "$VELKC" -f "$fixtures/$name.velk" -verisim2 -target "$top" -o "$work/design.v" "$@" 2> "$work/velkc.err"
  status=$?
  cat "$work/velkc.err"
  [ $status -eq 0 ] || fail "velkc exited with status $status"
  sources+=("$work/design.v")
fi
sources+=("$here/bench_stop.v")

"$IVERILOG" -g2005 -Wall -s tb -s bench_stop -o "$work/sim.vvp" "${sources[@]}" > "$work/iverilog.out" 2>&1
status=$?
cat "$work/iverilog.out"
[ $status -eq 0 ] || fail "iverilog exited with status $status"
[ -s "$work/iverilog.out" ] && fail "iverilog warned"

# Data files that the design loads are read from the working directory.
for data in "$fixtures/$name".hex; do
  [ -e "$data" ] && cp "$data" "$work/"
done
(cd "$work" && "$VVP" -n sim.vvp) > "$work/vvp.out" 2>&1
status=$?
[ $status -eq 0 ] || { cat "$work/vvp.out"; fail "vvp exited with status $status"; }
# A design may end the run itself (_finish); otherwise bench_stop does.
grep -Eq '^(STOP|PASS)' "$work/vvp.out" || { cat "$work/vvp.out"; fail "the simulation did not run to its end"; }
[ -s "$work/$top.vcd" ] || fail "no $top.vcd"
grep -q "^\$scope module ${top}_instance \$end" "$work/$top.vcd" || fail "$top.vcd holds no scope ${top}_instance"
echo "ok ($name bench)"
