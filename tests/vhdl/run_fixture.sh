#!/usr/bin/env bash
# Compiles one Velk (or SFL) fixture with velkc to VHDL and hands the text to GHDL:
#   1. velkc must exit 0;
#   2. GHDL (--std=08, with -fsynopsys unless -ieee: the default and -vasy
#      texts use std_logic_unsigned and std_logic_arith) must analyse every
#      module and elaborate the top one;
#   3. with a test bench (entity tb), the simulation must print PASS; an
#      assertion of severity error or above stops it and fails the test;
#   4. with a Verilog trace bench, velkc's Verilog of the same design is run
#      by Icarus Verilog beside it, and the lines "T ..." of both runs must
#      be the same: the same design gives the same values in both languages.
#
# Usage: run_fixture.sh FIXTURE_DIR NAME TOP [options] [-- velkc options]
# (FIXTURE_DIR/NAME.velk, or NAME.sfl, which is read with -sfl)
#   --bench FILE            VHDL test bench (entity tb)
#   --trace FILE            Verilog trace bench (module tb)
#   --verilog-options "..." velkc options of the Verilog run (default none)
#   --auto-trace CYCLES     make both benches from the top entity's ports:
#                           the same random inputs (seeded by NAME) for
#                           CYCLES clock cycles, the reset held for the
#                           first, every output traced after every edge;
#                           an x or z bit of the Verilog run matches any
#                           value (the default clock and reset levels)
#   --exact-x               with --auto-trace: an x or z bit of the Verilog
#                           run must be X or Z in the VHDL run too (for
#                           designs whose x values only pass to outputs,
#                           where both languages keep them)
#   --golden FILE           compare the text with FILE, the date masked
# (a relative FILE is one of tests/vhdl/fixtures)
#   --expect REGEX          a line the text must hold (repeatable)
#   --generic NAME=VALUE    a generic of the bench (repeatable)
#   --compile-only          stop after velkc and the checks of its text
#   --split                 compile with -split into a directory: one file
#                           per module, each holding its entity, analysed
#                           in the order of the modules in the source, and
#                           nothing of the modules on standard output
# The bench's generics NEG_CLK, NEG_RES and SYNC_RES follow the velkc
# options (-vasy implies a synchronous reset).
# Tools come from the environment: VELKC, GHDL, IVERILOG, VVP.
set -u

fixtures="$(cd "$1" && pwd)"; name="$2"; top="$3"; shift 3
here="$(cd "$(dirname "$0")" && pwd)"
bench=""; trace=""; verilog_options=""; golden=""; split=0; expects=(); extra_generics=(); compile_only=0
auto_cycles=0; exact_x=0
while [ $# -gt 0 ]; do
  case "$1" in
    --bench) bench="$2"; shift 2 ;;
    --trace) trace="$2"; shift 2 ;;
    --auto-trace) auto_cycles="$2"; shift 2 ;;
    --exact-x) exact_x=1; shift ;;
    --verilog-options) verilog_options="$2"; shift 2 ;;
    --golden) golden="$2"; shift 2 ;;
    --expect) expects+=("$2"); shift 2 ;;
    --generic) extra_generics+=("-g$2"); shift 2 ;;
    --split) split=1; shift ;;
    --compile-only) compile_only=1; shift ;;
    --) shift; break ;;
    *) echo "run_fixture: unknown argument $1"; exit 2 ;;
  esac
done

# Bench, trace and golden files live beside this script's fixtures.
in_fixtures() { case "$1" in /*) echo "$1" ;; *) echo "$here/fixtures/$1" ;; esac; }
[ -n "$bench" ] && bench="$(in_fixtures "$bench")"
[ -n "$trace" ] && trace="$(in_fixtures "$trace")"
[ -n "$golden" ] && golden="$(in_fixtures "$golden")"

work="$(mktemp -d "${TMPDIR:-/tmp}/velk-vhdl-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED ($name $*)"; exit 1; }

dialect=(--std=08 -fsynopsys)
vector=std_logic_vector
generics=("${extra_generics[@]}")
for option in "$@"; do
  case "$option" in
    -ieee) dialect=(--std=08); vector=unsigned ;;
    -neg_clk) generics+=(-gNEG_CLK=true) ;;
    -neg_res) generics+=(-gNEG_RES=true) ;;
    -sync_res|-vasy) generics+=(-gSYNC_RES=true) ;;
  esac
done

# The design: NAME.velk, or NAME.sfl read with -sfl.
source_file="$fixtures/$name.velk"
input_option=()
if [ ! -f "$source_file" ] && [ -f "$fixtures/$name.sfl" ]; then
  source_file="$fixtures/$name.sfl"
  input_option=(-sfl)
fi

designs=()
if [ $split -eq 1 ]; then
  "$VELKC" "${input_option[@]}" -f "$source_file" -split -o "$work/out" "$@" > "$work/velkc.out" 2> "$work/velkc.err"
  status=$?
  cat "$work/velkc.err"
  [ $status -eq 0 ] || fail "velkc exited with status $status"
  [ -s "$work/velkc.out" ] && fail "module text on standard output under -split"
  # One file per module, in the order the modules stand in the source.
  for module in $(sed -n 's/^module \([A-Za-z0-9_]*\).*/\1/p' "$source_file"); do
    file="$work/out/$module.vhdl"
    [ -f "$file" ] || fail "no file $module.vhdl"
    grep -qi "^entity .*$module.* is" "$file" || fail "$module.vhdl does not hold entity $module"
    designs+=("$file")
  done
  [ "$(ls "$work/out" | wc -l)" -eq ${#designs[@]} ] || fail "files beside the modules' own: $(ls "$work/out")"
else
  "$VELKC" "${input_option[@]}" -f "$source_file" -o "$work/design.vhdl" "$@" 2> "$work/velkc.err"
  status=$?
  cat "$work/velkc.err"
  [ $status -eq 0 ] || fail "velkc exited with status $status"
  designs=("$work/design.vhdl")
fi

if [ -n "$golden" ]; then
  # The header comment carries the date of the run.
  sed -e 's/^--  Date: .*$/--  Date: <date>/' "${designs[@]}" > "$work/masked.vhdl"
  diff -u "$golden" "$work/masked.vhdl" || fail "generated text differs from $(basename "$golden")"
fi

for pattern in "${expects[@]}"; do
  grep -Eq -- "$pattern" "${designs[@]}" || fail "the text holds no line /$pattern/"
done

if [ $compile_only -eq 1 ]; then
  echo "ok ($name, compiled only)"
  exit 0
fi

ghdl_run() {
  local command="$1"
  shift
  (cd "$work" && "$GHDL" "$command" "${dialect[@]}" "$@") > "$work/ghdl.out" 2>&1
  local status=$?
  cat "$work/ghdl.out"
  return $status
}
# The benches of --auto-trace, made from the port clause of the top entity:
# one line "name mode msb lsb" per port (msb empty for a std_logic).
top_ports() {
  awk -v top="$top" '
    tolower($0) ~ "^entity " tolower(top) " is" { inside = 1 }
    inside { text = text " " $0 }
    inside && tolower($0) ~ "^end " tolower(top) ";" { inside = 0 }
    END {
      sub(/^.*port\(/, "", text); sub(/\);[^;]*$/, "", text)
      n = split(text, ports, ";")
      for (i = 1; i <= n; i++) {
        p = ports[i]; gsub(/[ \t]+/, " ", p)
        if (!match(p, /[A-Za-z_0-9]+ *: *(in|out|inout) /)) continue
        split(substr(p, RSTART, RLENGTH), head, /[ :]+/)
        msb = ""; lsb = ""
        if (match(p, /\([0-9]+ downto [0-9]+\)/)) { split(substr(p, RSTART + 1, RLENGTH - 2), r, " downto "); msb = r[1]; lsb = r[2] }
        print head[1], head[2], (msb == "" ? "-" : msb), (lsb == "" ? "-" : lsb)
      }
    }' "$@"
}

# Random input values, one line per cycle and input, as binary digits:
# the same for both benches.
input_values() {
  awk -v cycles="$auto_cycles" -v seed="$(printf '%s' "$name" | cksum | cut -d' ' -f1)" '
    { names[++n] = $1; widths[n] = ($3 == "-") ? 1 : $3 - $4 + 1 }
    END {
      srand(seed % 1000003)
      for (c = 0; c < cycles; c++)
        for (i = 3; i <= n; i++) {
          kind = rand(); digits = ""
          for (b = 0; b < widths[i]; b++) digits = digits (kind < 0.1 ? "0" : kind < 0.2 ? "1" : (rand() < 0.5 ? "0" : "1"))
          print c, names[i], digits
        }
    }' "$1"
}

make_auto_benches() {
  local ports="$work/ports.txt" values="$work/values.txt"
  top_ports "${designs[@]}" | awk '$2 != "inout"' > "$ports"
  [ "$(wc -l < "$ports")" -ge 3 ] || fail "no ports found for --auto-trace"
  input_values "$ports" > "$values"
  local reset clock
  reset="$(sed -n 1p "$ports" | cut -d' ' -f1)"; clock="$(sed -n 2p "$ports" | cut -d' ' -f1)"
  awk -v top="$top" -v reset="$reset" -v clock="$clock" -v vector="$vector" '
    FNR == NR { name[++n] = $1; mode[n] = $2; msb[n] = $3; lsb[n] = $4; next }
    { value[$1, $2] = $3; if ($1 + 1 > cycles) cycles = $1 + 1 }
    function vtype(i) { return msb[i] == "-" ? "std_logic" : vector "(" msb[i] " downto " lsb[i] ")" }
    function literal(v) { return (length(v) == 1 ? "'\''" v "'\''" : "\"" v "\"") }
    END {
      print "library ieee; use ieee.std_logic_1164.all; use ieee.numeric_std.all; use std.textio.all;"
      print "entity tb is"
      print "  generic (NEG_CLK, NEG_RES, SYNC_RES : boolean := false);  -- the levels are the default ones"
      print "end entity;"
      print "architecture auto of tb is"
      for (i = 1; i <= n; i++) print "  signal " name[i] ": " vtype(i) (i <= 2 ? " := '\''0'\''" : "") ";"
      print "begin"
      line = "  dut: entity work." top " port map ("
      for (i = 1; i <= n; i++) line = line (i > 1 ? ", " : "") name[i] " => " name[i]
      print line ");"
      print "  process"
      print "    variable l: line;"
      print "  begin"
      print "    " reset " <= '\''1'\'';"
      for (c = 0; c < cycles; c++) {
        for (i = 3; i <= n; i++) if (mode[i] == "in") print "    " name[i] " <= " literal(value[c, name[i]]) ";"
        print "    wait for 5 ns; " clock " <= '\''1'\''; wait for 4 ns;"
        line = "    write(l, string'\''(\"T " c "\")"
        for (i = 3; i <= n; i++) if (mode[i] == "out") line = line " & \" \" & to_string(" (msb[i] == "-" ? name[i] : "std_logic_vector(" name[i] ")") ")"
        print line "); writeline(output, l);"
        print "    wait for 1 ns; " clock " <= '\''0'\''; " reset " <= '\''0'\'';"
      }
      print "    write(l, string'\''(\"PASS\")); writeline(output, l);"
      print "    wait;"
      print "  end process;"
      print "end architecture;"
    }' "$ports" "$values" > "$work/auto_tb.vhdl"
  awk -v top="$top" -v reset="$reset" -v clock="$clock" '
    FNR == NR { name[++n] = $1; mode[n] = $2; msb[n] = $3; lsb[n] = $4; next }
    { value[$1, $2] = $3; if ($1 + 1 > cycles) cycles = $1 + 1 }
    function range(i) { return msb[i] == "-" ? "" : "[" msb[i] ":" lsb[i] "] " }
    END {
      print "module tb;"
      for (i = 1; i <= n; i++) print "  " (mode[i] == "out" ? "wire " : "reg ") range(i) name[i] ";"
      line = "  " top " dut ("
      for (i = 1; i <= n; i++) line = line (i > 1 ? ", " : "") "." name[i] "(" name[i] ")"
      print line ");"
      print "  initial begin"
      print "    " clock " = 0; " reset " = 1;"
      for (c = 0; c < cycles; c++) {
        for (i = 3; i <= n; i++) if (mode[i] == "in") { v = value[c, name[i]]; print "    " name[i] " = " length(v) "'\''b" v ";" }
        format = "T " c; args = ""
        for (i = 3; i <= n; i++) if (mode[i] == "out") { format = format " %b"; args = args ", " name[i] }
        print "    #5 " clock " = 1; #4 $display(\"" format "\"" args ");"
        print "    #1 " clock " = 0; " reset " = 0;"
      }
      print "    $finish;"
      print "  end"
      print "endmodule"
    }' "$ports" "$values" > "$work/auto_trace.v"
  bench="$work/auto_tb.vhdl"
  trace="$work/auto_trace.v"
}

# One analysis of every file, then the bench's run (which elaborates the
# design with it) or, without a bench, the elaboration of the top entity:
# each GHDL start costs more than the work on these small designs.
[ "$auto_cycles" -gt 0 ] && make_auto_benches
sources=("${designs[@]}")
if [ -n "$bench" ]; then
  sed -e "s/subtype dut_vector is std_logic_vector;/subtype dut_vector is $vector;/" "$here/tb_support.vhdl" \
    > "$work/tb_support.vhdl"
  sources+=("$work/tb_support.vhdl" "$bench")
fi
ghdl_run -a "${sources[@]}" || fail "GHDL could not analyse the text"

if [ -z "$bench" ]; then
  ghdl_run -e "$top" || fail "GHDL could not elaborate $top"
else
  # Metavalues before the reset are no error; an assertion of severity
  # error or failure is.
  (cd "$work" && "$GHDL" --elab-run "${dialect[@]}" tb "${generics[@]}" --assert-level=error \
    --ieee-asserts=disable-at-0) > "$work/sim.out" 2>&1
  status=$?
  cat "$work/sim.out"
  [ $status -eq 0 ] || fail "the simulation ended with status $status"
  grep -q '^PASS$' "$work/sim.out" || fail "the test bench did not finish"
fi

if [ -n "$trace" ]; then
  # shellcheck disable=SC2086 # the options are words
  "$VELKC" "${input_option[@]}" -f "$source_file" -o "$work/design.v" $verilog_options 2> "$work/velkc_v.err" \
    || { cat "$work/velkc_v.err"; fail "velkc (Verilog) failed"; }
  "$IVERILOG" -g2005 -I "$here/../verilog/fixtures" -s tb -o "$work/trace.vvp" "$work/design.v" "$trace" > "$work/iverilog.out" 2>&1 \
    || { cat "$work/iverilog.out"; fail "iverilog failed"; }
  (cd "$work" && "$VVP" -n trace.vvp) > "$work/vvp.out" 2>&1 || { cat "$work/vvp.out"; fail "vvp failed"; }
  # Verilog prints x and z in lower case; VHDL has U where nothing was set.
  grep '^T ' "$work/vvp.out" | tr 'xz' 'XZ' > "$work/trace.v.txt"
  grep '^T ' "$work/sim.out" | tr 'U' 'X' > "$work/trace.vhdl.txt"
  [ -s "$work/trace.v.txt" ] || fail "the Verilog run traced nothing"
  if [ "$auto_cycles" -gt 0 ] && [ $exact_x -eq 0 ]; then
    # Random inputs may give x in Verilog (a read past the last word, a
    # collision): such a bit says nothing of the VHDL value.
    awk 'FNR == NR { v[FNR] = $0; lines = FNR; next }
         { if (length(v[FNR]) != length($0)) { print "line " FNR ": " v[FNR] " | " $0; bad = 1; next }
           for (i = 1; i <= length($0); i++) {
             a = substr(v[FNR], i, 1)
             if (a != "X" && a != "Z" && a != substr($0, i, 1)) { print "Verilog: " v[FNR]; print "VHDL:    " $0; bad = 1; break }
           } }
         END { if (FNR != lines) { print "the runs traced " lines " and " FNR " lines"; bad = 1 } exit bad }' \
      "$work/trace.v.txt" "$work/trace.vhdl.txt" || fail "VHDL and Verilog give different values"
  else
    diff -u "$work/trace.v.txt" "$work/trace.vhdl.txt" || fail "VHDL and Verilog give different values"
  fi
fi
echo "ok ($name)"
