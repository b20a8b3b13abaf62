#!/usr/bin/env bash
# An SFL module used by a Velk design through the declare block that
# velkc -sfl2velk writes for it:
#   1. velkc -sfl2velk writes NAME_declare.velk from NAME.sfl, and velkc -sfl
#      the module's Verilog;
#   2. the declare blocks alone, each module given an empty body, compile as
#      Velk, and each module's ports (names, directions, widths) are those
#      of the SFL module's Verilog;
#   3. the Velk design NAME_top.velk includes the declare block (velkpp) and
#      velkc compiles it;
#   4. Icarus Verilog compiles both texts with the bench (NAME_tb.v unless
#      another is named) without a warning, and the bench prints PASS and
#      never FAIL.
#
# Usage: run_sfl2velk.sh FIXTURE_DIR NAME [BENCH]
# Tools come from the environment: VELKC, VELKPP, IVERILOG, VVP.
set -u

fixtures="$1"; name="$2"; bench="${3:-${name}_tb.v}"
work="$(mktemp -d "${TMPDIR:-/tmp}/velk-sfl2velk-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED ($name through -sfl2velk): $*"; exit 1; }
. "$(dirname "$0")/simulate.sh"

run() {
  "$@" 2> "$work/step.err"
  local status=$?
  cat "$work/step.err"
  [ $status -eq 0 ] || fail "$1 exited with status $status"
}

run "$VELKC" -sfl2velk -f "$fixtures/$name.sfl" -o "$work/${name}_declare.velk"
run "$VELKC" -sfl -f "$fixtures/$name.sfl" -o "$work/$name.v"
# The port declarations of module $1 in Verilog text $2, sorted.
ports() {
  sed -n "/^module $1 (/,/^endmodule/p" "$2" | grep -E '^ *(input|output|inout) ' | sort
}
modules="$(sed -n 's/^declare \([A-Za-z0-9_]*\) .*/\1/p' "$work/${name}_declare.velk")"
[ -n "$modules" ] || fail "no declare block written"
{ cat "$work/${name}_declare.velk"; for m in $modules; do echo "module $m { }"; done; } > "$work/stubs.velk"
run "$VELKC" -f "$work/stubs.velk" -o "$work/stubs.v"
for m in $modules; do
  [ -n "$(ports "$m" "$work/$name.v")" ] || fail "module $m has no ports in the SFL run's Verilog"
  diff <(ports "$m" "$work/$name.v") <(ports "$m" "$work/stubs.v") || fail "the ports of $m differ"
done

cp "$fixtures/${name}_top.velk" "$work/"
(cd "$work" && "$VELKPP" "${name}_top.velk" > top.pp) || fail "velkpp failed"
run "$VELKC" -f "$work/top.pp" -o "$work/top.v"

simulate "$fixtures" -- "$work/$name.v" "$work/top.v" "$fixtures/$bench"
echo "ok ($name through -sfl2velk)"
