#!/usr/bin/env bash
# Writes one Velk fixture (or an SFL one, NAME.sfl, read with -sfl) as SFL
# and reads the SFL back:
#   1. velkc -velk2sfl must exit 0 (warnings allowed: SFL marks what it
#      cannot synthesize);
#   2. velkc -sfl must read that text and exit 0;
#   3. Icarus Verilog (-g2005 -Wall, `default_nettype none in force) must
#      compile the Verilog of the SFL with the Velk fixture's own bench, without
#      a warning, and the bench must print PASS and never FAIL.
# The benches that look into the design name its generated signals: those
# come back from SFL with "velk" in front (_reg_0 is velk_reg_0).
#
# With --twice the SFL text is written once more from itself (-sfl
# -velk2sfl) before it is read back: the names the writer makes must not
# meet the names the first text gave them.
#
# Usage: run_round_trip.sh FIXTURE_DIR NAME [--define NAME]... [--twice]
# Tools come from the environment: VELKC, IVERILOG, VVP.
set -u

fixtures="$1"; name="$2"; shift 2
defines=(); twice=0
while [ $# -gt 0 ]; do
  case "$1" in
    --define) defines+=("-D$2"); shift 2 ;;
    --twice) twice=1; shift ;;
    *) echo "run_round_trip: unknown argument $1"; exit 2 ;;
  esac
done

work="$(mktemp -d "${TMPDIR:-/tmp}/velk-round-trip-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED ($name round trip): $*"; exit 1; }
. "$(dirname "$0")/simulate.sh"

source="$fixtures/$name.velk"
input=()
[ -e "$source" ] || { source="$fixtures/$name.sfl"; input=(-sfl); }
"$VELKC" "${input[@]}" -velk2sfl -f "$source" -o "$work/design.sfl" 2> "$work/velk2sfl.err"
status=$?
cat "$work/velk2sfl.err"
[ $status -eq 0 ] || fail "velkc -velk2sfl exited with status $status"

if [ $twice -eq 1 ]; then
  mv "$work/design.sfl" "$work/first.sfl"
  "$VELKC" -sfl -velk2sfl -f "$work/first.sfl" -o "$work/design.sfl" 2> "$work/velk2sfl.err"
  status=$?
  cat "$work/velk2sfl.err"
  [ $status -eq 0 ] || { cat "$work/first.sfl"; fail "velkc -sfl -velk2sfl of the SFL text exited with status $status"; }
fi

"$VELKC" -sfl -f "$work/design.sfl" -o "$work/design.v" 2> "$work/sfl.err"
status=$?
cat "$work/sfl.err"
[ $status -eq 0 ] || { cat "$work/design.sfl"; fail "velkc -sfl exited with status $status"; }

sed -e 's/dut\._/dut.velk_/g' "$fixtures/${name}_tb.v" > "$work/bench.v"
simulate "$fixtures" "${defines[@]}" -- "$work/design.v" "$work/bench.v"
echo "ok ($name round trip)"
