#!/usr/bin/env bash
# Compiles one Velk fixture (NAME.velk, or NAME.sfl when there is no Velk
# source: give -sfl among the velkc options) with velkc and hands the Verilog
# to its readers:
#   1. velkc must exit 0;
#   2. Icarus Verilog (-g2005 -Wall, with `default_nettype none in force) must
#      compile the design, and its test bench when there is one, without a
#      single warning;
#   3. the bench, run with vvp, must print PASS and never FAIL;
#   4. Verilator --lint-only -Wall must accept the design;
#   5. Yosys must read it as synthesis does, where no net is read that
#      nothing drives and none has two drivers (check -assert after proc:
#      the simulation-only regions are left out, so a net declared only
#      there is read undeclared and undriven), and synthesize it (unless
#      the fixture is simulation-only).
#
# Usage: run_fixture.sh FIXTURE_DIR NAME TOP [options] [-- velkc options]
#   --bench FILE      test bench (module tb) in FIXTURE_DIR
#   --define NAME     `define for the bench (repeatable)
#   --no-synth        skip Yosys (simulation-only designs)
#   --golden FILE     compare the generated text with FILE, header masked
#   --expect REGEX    a line the simulation must print (repeatable)
#   --mixed-widths    the design mixes operand widths on purpose: Verilator's
#                     WIDTH class is left out
#   --split           compile with -split into a directory: one file per
#                     module, each beginning with the time-scale preamble,
#                     and nothing of the modules on standard output
#   --extra FILE      Verilog in FIXTURE_DIR that every reader takes beside
#                     the design: the text of submodules velkc does not write
# Tools come from the environment: VELKC, IVERILOG, VVP, VERILATOR, YOSYS.
set -u

fixtures="$1"; name="$2"; top="$3"; shift 3
bench=""; defines=(); synth=1; golden=""; expects=(); split=0; lint_waivers=(); extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --bench) bench="$2"; shift 2 ;;
    --define) defines+=("-D$2"); shift 2 ;;
    --no-synth) synth=0; shift ;;
    --golden) golden="$2"; shift 2 ;;
    --expect) expects+=("$2"); shift 2 ;;
    --split) split=1; shift ;;
    --mixed-widths) lint_waivers+=(-Wno-WIDTH); shift ;;
    --extra) extra+=("$fixtures/$2"); shift 2 ;;
    --) shift; break ;;
    *) echo "run_fixture: unknown argument $1"; exit 2 ;;
  esac
done

source="$fixtures/$name.velk"
[ -e "$source" ] || source="$fixtures/$name.sfl"
work="$(mktemp -d "${TMPDIR:-/tmp}/velk-fixture-XXXXXX")"
trap 'rm -rf "$work"' EXIT
design="$work/design.v"

fail() { echo "FAILED ($name): $*"; exit 1; }

if [ $split -eq 1 ]; then
  "$VELKC" -f "$source" -split -o "$work/out" "$@" > "$work/velkc.out" 2> "$work/velkc.err"
  status=$?
  cat "$work/velkc.err"
  [ $status -eq 0 ] || fail "velkc exited with status $status"
  [ -s "$work/velkc.out" ] && fail "module text on standard output under -split"
  designs=("$work"/out/*.v)
  [ -e "${designs[0]}" ] || fail "no module files"
  preamble="$(printf '\n`timescale\t1ns / 1ns\n`default_nettype none\n\n\n/*')"
  for file in "${designs[@]}"; do
    [ "$(head -c ${#preamble} "$file")" = "$preamble" ] || fail "$(basename "$file") does not begin with the preamble"
    module="$(basename "$file" .v)"
    grep -q "^module $module (" "$file" || fail "$(basename "$file") does not hold module $module"
  done
  cat "${designs[@]}" > "$design"
else
  "$VELKC" -f "$source" -o "$design" "$@" 2> "$work/velkc.err"
  status=$?
  cat "$work/velkc.err"
  [ $status -eq 0 ] || fail "velkc exited with status $status"
fi

if [ -n "$golden" ]; then
  # The header comment carries the date of the run.
  sed -e 's/^  Date: .*$/  Date: <date>/' "$design" > "$work/masked.v"
  diff -u "$fixtures/$golden" "$work/masked.v" || fail "generated text differs from $golden"
fi

# Every net must be declared: compile the design under `default_nettype none.
printf '`default_nettype none\n' > "$work/nettype.v"
sources=("$work/nettype.v" "$design" "${extra[@]}")
if [ -n "$bench" ] && [ $split -eq 1 ]; then
  # Split files set the time scale; the bench states the same one itself.
  { printf '`timescale 1ns / 1ns\n'; cat "$fixtures/$bench"; } > "$work/bench.v"
  sources+=("$work/bench.v")
elif [ -n "$bench" ]; then
  sources+=("$fixtures/$bench")
fi
root="$top"
[ -n "$bench" ] && root=tb
"$IVERILOG" -g2005 -Wall -I "$fixtures" "${defines[@]}" -s "$root" -o "$work/sim.vvp" "${sources[@]}" \
  > "$work/iverilog.out" 2>&1
status=$?
cat "$work/iverilog.out"
[ $status -eq 0 ] || fail "iverilog exited with status $status"
[ -s "$work/iverilog.out" ] && fail "iverilog warned"

if [ -n "$bench" ]; then
  # Data files that the design loads are read from the working directory.
  for data in "$fixtures/$name".hex; do
    [ -e "$data" ] && cp "$data" "$work/"
  done
  (cd "$work" && "$VVP" -n sim.vvp) > "$work/vvp.out" 2>&1
  status=$?
  cat "$work/vvp.out"
  [ $status -eq 0 ] || fail "vvp exited with status $status"
  grep -q FAIL "$work/vvp.out" && fail "the test bench reported a failure"
  grep -q PASS "$work/vvp.out" || fail "the test bench did not finish"
  for pattern in "${expects[@]}"; do
    grep -Eq "$pattern" "$work/vvp.out" || fail "the simulation did not print /$pattern/"
  done
fi

# Warning classes left out, because they judge the design, not the text:
#  DECLFILENAME: all modules of a run share one output file, whatever their
#    names;
#  UNUSED (UNUSEDSIGNAL, UNUSEDPARAM): every module has the implicit clock and
#    reset inputs and declares every top-level parameter whether it reads
#    them or not, and a design may leave generated nets unread;
#  DEFPARAM: instance parameters are overridden with defparam, which
#    Verilog-2005 has; the class only notes that SystemVerilog deprecates it;
#  WIDTH, under --mixed-widths only: operands of different widths are what
#    such a design tests (velkc warns of them itself).
# Every other class stays on. --timing: the simulation-only checks and
# -psddly delay statements by #1, which Verilator reads only in timing mode.
"$VERILATOR" --lint-only -Wall --timing --default-language 1364-2005 -Wno-DECLFILENAME -Wno-UNUSED -Wno-DEFPARAM "${lint_waivers[@]}" --top-module "$top" "$design" "${extra[@]}" \
  > "$work/verilator.out" 2>&1
status=$?
cat "$work/verilator.out"
[ $status -eq 0 ] || fail "verilator lint failed"

if [ $synth -eq 1 ]; then
  "$YOSYS" -q -p "read_verilog $design ${extra[*]}; hierarchy -check -top $top; proc; check -assert; synth -top $top" \
    > "$work/yosys.out" 2>&1
  status=$?
  cat "$work/yosys.out"
  [ $status -eq 0 ] || fail "yosys could not synthesize the design"
fi
echo "ok ($name)"
