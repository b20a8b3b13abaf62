#!/usr/bin/env bash
# Designs that hardware engineers write and that are large only because the
# hardware is (lookup tables, ROM images, long if chains, big state machines,
# arrays of processing elements, many generated modules), and what a run
# makes of each: the time (wall and CPU), the peak memory and the size of
# the text written.
# Each must compile, in time and memory in proportion to that text; a
# message in the last column is a refusal of an ordinary design.
#   bench/ordinary.sh [VELKC] [ROW...]   (builds velkc when not given)
#   bench/ordinary.sh --source DESIGN   (prints the source of one design)
# REPEAT=N runs each input N times and keeps the fastest (default 1);
# TIMEOUT=S stops a run after S seconds (default 600), shown as "> S".
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
repeat="${REPEAT:-1}"
limit="${TIMEOUT:-600}"

. "$here/bench/common.sh"
print_only=""
if [ "${1:-}" = --source ]; then
  print_only="$2"
elif [ $# -ge 1 ] && [ -x "$1" ]; then
  velkc_or_build "$1"
  shift
else
  velkc_or_build
fi

# Random 32-bit words, the same every run.
words() { awk -v n="$1" -v seed="${2:-7}" 'BEGIN { srand(seed); for (i = 0; i < n; i++) printf "%d\n", int(rand() * 4294967296) }'; }

# lookup_table N: `alt` of N entries of a 12-bit select, and an else.
lookup_table() {
  printf 'declare rom { input sel[12]; output y[32]; }\nmodule rom {\n  alt {\n'
  words "$1" | awk '{ printf "    sel == 12'"'"'d%d: y = 32'"'"'d%s;\n", NR - 1, $1 }'
  printf '    else: y = 0;\n  }\n}\n'
}

# if_chain N: `if (sel == 0) ... else if (sel == 1) ...` of N items.
if_chain() {
  printf 'declare rom { input sel[12]; output y[32]; }\nmodule rom {\n'
  words "$1" | awk '{ printf "  %sif (sel == 12'"'"'d%d) y = 32'"'"'d%s;\n", NR == 1 ? "" : "else ", NR - 1, $1 }'
  printf '  else y = 0;\n}\n'
}

# state_machine N: N states, each going to the next on an input.
state_machine() {
  awk -v n="$1" 'BEGIN {
    printf "declare fsm { input go; output code[16]; }\nmodule fsm {\n  state_name S0"
    for (i = 1; i < n; i++) printf ", S%d", i
    printf ";\n  first_state S0;\n"
    for (i = 0; i < n; i++) printf "  state S%d { code = %d; if (go) goto S%d; }\n", i, i, (i + 1) % n
    printf "}\n" }'
}

# nested_alt N: an `alt` whose else holds the next one, N deep.
nested_alt() {
  awk -v n="$1" 'BEGIN {
    printf "declare deep { input c[%d]; output y[16]; }\nmodule deep {\n", n
    for (i = 0; i < n; i++) printf "alt { c[%d]: y = %d;\nelse:\n", i, i
    printf "y = 0;\n"
    for (i = 0; i < n; i++) printf "}\n"
    printf "}\n" }'
}

# generate_modules N: N modules of two generate loops of 1024 rounds each,
# and a top that instantiates every one.
generate_modules() {
  awk -v n="$1" 'BEGIN {
    for (m = 0; m < n; m++) {
      printf "declare g%d { input a[1024]; output r[1024], s[1024]; }\n", m
      printf "module g%d {\n  integer i;\n  variable v[1024], w[1024];\n", m
      printf "  generate (i = 0; i < 1024; i++) v[i] = a[1023 - i];\n"
      printf "  generate (i = 0; i < 1024; i++) w[i] = a[i] ^ a[1023 - i];\n"
      printf "  r = v;\n  s = w;\n}\n"
    }
    printf "declare top { input a[1024]; output y[1024]; }\nmodule top {\n"
    for (m = 0; m < n; m++) printf "  g%d u%d;\n", m, m
    for (m = 0; m < n; m++) printf "  u%d.a = a;\n", m
    printf "  y = u0.r"
    for (m = 1; m < n; m++) printf " ^ u%d.s", m
    printf ";\n}\n" }'
}

# instance_arrays N: N modules, each with an array of 256 instances of a
# processing element of 9 terminals.
instance_arrays() {
  awk -v n="$1" 'BEGIN {
    printf "declare pe { input a[8], b[8], c[8], d[8], e, f, g; output q[8], r[8]; }\n"
    printf "module pe {\n  if (e) q = a + b; else q = c;\n  alt { f: r = c ^ d; g: r = a; else: r = b; }\n}\n"
    for (m = 0; m < n; m++) {
      printf "declare row%d { input x[8]; output y[8]; }\nmodule row%d {\n  pe u[256];\n", m, m
      printf "  u[0].a = x; u[0].b = x; u[0].c = x; u[0].d = x; u[0].e = x[0]; u[0].f = x[1]; u[0].g = x[2];\n"
      printf "  y = u[0].q ^ u[0].r;\n}\n"
    }
  }'
}

# rom_image N: a memory of N bytes, each with its initial value, read at a
# variable address.
rom_image() {
  local bits
  bits=$(awk -v n="$1" 'BEGIN { b = 0; while ((2 ^ b) < n) b++; print b }')
  printf 'declare img { input addr[%d]; output q[8]; }\nmodule img {\n  mem m[%d][8] = {' "$bits" "$1"
  awk -v n="$1" 'BEGIN { srand(3); for (i = 0; i < n; i++) printf "%s8'"'"'h%02x", i ? ", " : "", int(rand() * 256) }'
  printf '};\n  q = m[addr];\n}\n'
}

# generate_square N: two nested generate loops of N rounds writing one bit each.
generate_square() {
  awk -v n="$1" 'BEGIN {
    printf "declare sq { input a[%d], b[%d]; output y[%d]; }\nmodule sq {\n", n, n, n * n
    printf "  integer i, j;\n  variable v[%d];\n", n * n
    printf "  generate (i = 0; i < %d; i++) generate (j = 0; j < %d; j++) v[i * %d + j] = a[i] ^ b[j];\n", n, n, n
    printf "  y = v;\n}\n" }'
}

# and_or_mux W N: a W-bit AND-OR multiplexer of N terms.
and_or_mux() {
  awk -v w="$1" -v n="$2" 'BEGIN {
    printf "declare mux { input s[%d];", n
    for (k = 0; k < n; k++) printf " input d%d[%d];", k, w
    printf " output y[%d]; }\nmodule mux {\n  y = (%d{s[0]} & d0)", w, w
    for (k = 1; k < n; k++) printf "\n    | (%d{s[%d]} & d%d)", w, k, k
    printf ";\n}\n" }'
}

# reversals N: N outputs, each the 1024-bit input reversed.
reversals() {
  awk -v n="$1" 'BEGIN {
    printf "declare rev { input a[1024];"
    for (k = 0; k < n; k++) printf " output y%d[1024];", k
    printf " }\nmodule rev {\n"
    for (k = 0; k < n; k++) printf "  y%d = a[0:1023];\n", k
    printf "}\n" }'
}

# The source of a design; the number at the end of its name is its size.
design_source() {
  local n="${1##*-}"
  case "$1" in
    alt-table-*) lookup_table "$n" ;;
    if-chain-*) if_chain "$n" ;;
    fsm-*) state_machine "$n" ;;
    alt-nested-*) nested_alt "$n" ;;
    many-generate-modules-*) generate_modules "$n" ;;
    many-instance-arrays-*) instance_arrays "$n" ;;
    rom-*) rom_image "$n" ;;
    generate-*x*) generate_square "${n%x*}" ;;
    mux-*x*) and_or_mux "${n%x*}" "${n#*x}" ;;
    reversals-*) reversals "$n" ;;
    *) echo "unknown design $1" >&2; return 1 ;;
  esac
}
if [ -n "$print_only" ]; then
  design_source "$print_only"
  exit
fi

# A row is DESIGN:OUTPUT; the output is verilog (default options), O0,
# vhdl or systemc.
rows=(alt-table-1024:verilog alt-table-1024:O0 alt-table-1024:vhdl alt-table-1024:systemc
      alt-table-4096:verilog alt-table-4096:O0 alt-table-4096:vhdl alt-table-4096:systemc
      if-chain-4096:verilog fsm-1024:verilog alt-nested-500:verilog
      many-generate-modules-128:verilog many-instance-arrays-256:verilog
      rom-65536:verilog rom-65536:vhdl rom-65536:systemc rom-1048576:verilog
      generate-512x512:verilog mux-4096x600:verilog reversals-3000:verilog)
[ $# -gt 0 ] && rows=("$@")

options_of() {
  case "$1" in
    O0) echo "-O0" ;;
    vhdl) echo "-vhdl" ;;
    systemc) echo "-systemc" ;;
  esac
}

printf '%-36s %10s %9s %9s %9s %12s  %s\n' row "src bytes" "time s" "cpu s" "peak MB" "text bytes" message
for row in "${rows[@]}"; do
  design="${row%%:*}"
  output="${row#*:}"
  src="$work/$design.velk"
  [ -e "$src" ] || design_source "$design" > "$src"
  # shellcheck disable=SC2046
  measure_run "$src" "$work/out" $(options_of "$output")
  printf '%-36s %10s %9s %9s %9s %12s  %s\n' "$row" "$(wc -c < "$src")" "$best" "$cpu" "$peak" "$text" "$message"
done
