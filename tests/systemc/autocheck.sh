#!/usr/bin/env bash
# Cross-check of one design without hand-written benches: the design is
# compiled to Verilog and to SystemC, both benches are made from the top
# module's port list in the SystemC text, both run the same random vectors
# (reset on the first two clock edges, then random inputs that favour 0, all
# ones, 1 and the top bit), and every output after every clock edge must
# print the same value in both, wherever the Verilog value holds no x or z.
# The SystemC program must compile with g++ -Wall without a warning and run
# without a SystemC warning.
# Usage: autocheck.sh OUT NAME SOURCE_FILE TOP [velkc options for both texts]
#   (VELKC, CXX, SYSTEMC_CFLAGS, SYSTEMC_LIBS, IVERILOG, VVP from the
#   environment; CYCLES and SEED to change the vectors)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"; name="$2"; source_file="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"; top="$4"; shift 4
work="$out/auto/$name"
rm -rf "$work"; mkdir -p "$work"
fail() { echo "FAILED ($name): $*"; exit 1; }
cycles="${CYCLES:-200}"
seed="${SEED:-$(printf '%s' "$name" | cksum | cut -d' ' -f1)}"

"$VELKC" -f "$source_file" "$@" -o "$work/design.v" 2> "$work/velkc_v.err" ||
  { cat "$work/velkc_v.err"; fail "velkc (Verilog) failed"; }
(cd "$work" && "$VELKC" -f "$source_file" -systemc "$@" -o design.sc 2> velkc_sc.err) ||
  { cat "$work/velkc_sc.err"; fail "velkc (SystemC) failed"; }

# The ports of the top class: "DIRECTION TYPE WIDTH NAME" per line, TYPE as
# written between the port's angle brackets.
awk -v top="$top" '
  $0 ~ "^SC_MODULE\\( " top " \\) \\{" { inside = 1; next }
  inside && /^};/ { exit }
  inside && /^sc_(in|out|inout) ?</ {
    line = $0; sub(/;$/, "", line)
    direction = line; sub(/ ?<.*/, "", direction)
    port = line; sub(/.*[ >]/, "", port)
    type = line; sub(/^sc_[a-z]+ ?</, "", type); sub(/> *[A-Za-z_0-9]+$/, "", type); sub(/ +$/, "", type)
    width = 1
    if (match(type, /<[0-9]+>/)) width = substr(type, RSTART + 1, RLENGTH - 2)
    print direction, type, width, port
  }' "$work/design.sc" > "$work/ports.txt"
[ -s "$work/ports.txt" ] || fail "no ports of $top in the SystemC text"
clock=m_clock; reset=p_reset
grep -q " $clock\$" "$work/ports.txt" && grep -q " $reset\$" "$work/ports.txt" || fail "$top has no $clock and $reset"

# Data ports: inputs (up to 15, the Verilog engine's columns), then outputs.
awk -v clock="$clock" -v reset="$reset" '$4 != clock && $4 != reset && $1 == "sc_in"' "$work/ports.txt" > "$work/inputs.txt"
awk '$1 != "sc_in"' "$work/ports.txt" > "$work/outputs.txt"
[ "$(wc -l < "$work/inputs.txt")" -le 15 ] || fail "more than 15 inputs"

# Vectors: "reset inputs... : - per output" (hexadecimal).
awk -v seed="$seed" -v cycles="$cycles" -v outputs="$(wc -l < "$work/outputs.txt")" '
  function digits(width,   n, top, text, i, d, kind) {
    n = int((width + 3) / 4); top = width - 4 * (n - 1)
    kind = rand()
    text = ""
    for (i = 1; i <= n; i++) {
      if (kind < 0.12) d = 0
      else if (kind < 0.24) d = 15
      else if (kind < 0.32) d = (i == n) ? 1 : 0
      else if (kind < 0.40) d = (i == 1) ? 8 : 0
      else d = int(rand() * 16)
      if (i == 1) d = (kind >= 0.32 && kind < 0.40) ? 2 ^ (top - 1) : d % (2 ^ top)
      text = text sprintf("%x", d)
    }
    return text
  }
  FNR == NR { width[++count] = $3; next }
  END {
    srand(seed)
    for (line = 1; line <= cycles; line++) {
      text = (line <= 2 || rand() < 0.02) ? "1" : "0"
      for (i = 1; i <= count; i++) text = text " " digits(width[i])
      text = text " :"
      for (i = 1; i <= outputs; i++) text = text " -"
      print text
    }
  }' "$work/inputs.txt" /dev/null > "$work/vectors.vec"

# The SystemC program: the harness engine, one signal per port (named
# s_PORT, so that no port name meets a name of the program).
{
  echo '#include "engine.h"'
  echo 'namespace dut_ns {'
  echo '#include "design.sc"'
  echo '}'
  echo 'int sc_main(int argc, char* argv[]) {'
  while read -r direction type width port; do
    echo "  sc_signal<$type > s_$port;"
  done < "$work/ports.txt"
  echo "  dut_ns::$top bench_dut(\"dut\");"
  while read -r direction type width port; do echo "  bench_dut.$port(s_$port);"; done < "$work/ports.txt"
  echo '  harness::design bench;'
  echo "  bench.name = \"$name\";"
  echo "  bench.clock = &s_$clock;"
  echo "  bench.reset = &s_$reset;"
  echo "  bench.inputs = {$(awk '{ printf "%sharness::col(\"%s\", s_%s)", (NR > 1 ? ", " : ""), $4, $4 }' "$work/inputs.txt")};"
  echo "  bench.outputs = {$(awk '{ printf "%sharness::col(\"%s\", s_%s)", (NR > 1 ? ", " : ""), $4, $4 }' "$work/outputs.txt")};"
  echo '  harness::prepare(bench);'
  echo '  harness::run(bench, argv[1], argv[2]);'
  echo '  return 0;'
  echo '}'
} > "$work/main.cpp"
# shellcheck disable=SC2086
"$CXX" -std=c++17 -Wall -O0 ${SYSTEMC_CFLAGS:-} -I "$work" -I "$here/harness" -o "$work/program" "$work/main.cpp" \
  ${SYSTEMC_LIBS:-} > "$work/g++.log" 2>&1
status=$?
if [ $status -ne 0 ] || [ -s "$work/g++.log" ]; then
  head -40 "$work/g++.log"
  fail "g++ refused the SystemC text or warned (status $status)"
fi
"$work/program" "$work/vectors.vec" "$work/systemc.log" > "$work/program.out" 2>&1 || fail "the SystemC program failed"
if grep -n "Warning\|Error" "$work/program.out" | head -5 | grep .; then fail "the SystemC run reported a warning or an error"; fi

# The Verilog bench: the same vectors through the engine of the cross-check.
{
  echo 'module tb;'
  echo '  reg m_clock, p_reset;'
  while read -r direction type width port; do
    [ "$direction" = sc_in ] && kind=reg || kind=wire
    echo "  $kind [$((width - 1)):0] $port;"
  done < <(cat "$work/inputs.txt" "$work/outputs.txt")
  echo "  $top dut ($(awk '{ printf "%s.%s(%s)", (NR > 1 ? ", " : ""), $4, $4 }' "$work/ports.txt"));"
  printf '`define APPLY p_reset = v0;'
  awk '{ printf " %s = v%d;", $4, NR }' "$work/inputs.txt"
  echo
  # Each line of outputs behind "=", apart from the lines the Verilog
  # text's own checks print (collisions of guarded values).
  echo "\`define SHOW \$display(\"=$(awk '{ printf "%s%%h", (NR > 1 ? " " : "") }' "$work/outputs.txt")\", $(awk '{ printf "%s%s", (NR > 1 ? ", " : ""), $4 }' "$work/outputs.txt"));"
  echo '`include "engine.vh"'
  echo 'endmodule'
} > "$work/tb.v"
awk '{ sub(/#.*/, ""); split($0, halves, ":"); line = halves[1]; if (line ~ /^[ \t]*$/) next;
       n = split(line, v, " "); printf "1"; for (i = 1; i <= 16; i++) printf " %s", (i <= n ? v[i] : "0"); printf "\n" }' \
  "$work/vectors.vec" > "$work/stimulus.txt"
"$IVERILOG" -g2005 -I "$here/xcheck" -DSTIMULUS="\"$work/stimulus.txt\"" -s tb -o "$work/sim.vvp" \
  "$work/design.v" "$work/tb.v" > "$work/iverilog.out" 2>&1 || { cat "$work/iverilog.out"; fail "iverilog failed"; }
"$VVP" -n "$work/sim.vvp" > "$work/vvp.out" || fail "vvp failed"
sed -n 's/^=//p' "$work/vvp.out" > "$work/verilog.log"

awk -v name="$name" '
  FNR == 1 { file++ }
  file == 1 { names[FNR] = $4; next }
  file == 2 { sc[FNR] = $0; next }
  file == 3 { verilog[FNR] = $0; lines = FNR }
  END {
    if (lines != length(sc) || lines == 0) { printf "FAILED (%s): %d SystemC lines, %d Verilog lines\n", name, length(sc), lines; exit 1 }
    bad = 0; compared = 0
    for (i = 1; i <= lines; i++) {
      n = split(verilog[i], v, " "); split(sc[i], s, " ")
      for (j = 1; j <= n; j++) {
        if (v[j] ~ /[xXzZ]/) continue
        compared++
        if (v[j] != s[j]) {
          if (bad < 10) printf "FAILED (%s): cycle %d output %s: SystemC %s, Verilog %s\n", name, i, names[j], s[j], v[j]
          bad++
        }
      }
    }
    if (!bad && compared == 0) { printf "FAILED (%s): no value compared\n", name; exit 1 }
    if (!bad) printf "ok (%s): %d values agree\n", name, compared
    exit bad ? 1 : 0
  }' "$work/outputs.txt" "$work/systemc.log" "$work/verilog.log"
