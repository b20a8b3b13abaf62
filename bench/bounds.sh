#!/usr/bin/env bash
# Small inputs that ask for much work, and what a run makes of each: the
# time (wall and CPU), the peak memory, the size of the text written, and
# the message (none: the design compiled). Each must end within a few
# seconds, compiled or refused at its line, with little memory; a row that
# takes long or much memory shows a cost the work bound of the run does not
# hold. The rows *-x4 hold four copies of a module that asks for the most
# one module may do: the run's bound ends them.
#   bench/bounds.sh [VELKC]   (builds velkc when not given)
#   bench/bounds.sh --list | --source ROW | --options ROW   (the rows, the
#     source of one, its output options)
# REPEAT=N runs each input N times and keeps the fastest (default 1);
# TIMEOUT=S stops a run after S seconds (default 300), shown as "> S".
# Rows named *-vhdl write VHDL, *-systemc SystemC (options_of), the others Verilog.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
repeat="${REPEAT:-1}"
limit="${TIMEOUT:-300}"

. "$here/bench/common.sh"
case "${1:-}" in
  --list | --source | --options) query="$1"; row="${2:-}"; work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT ;;
  *) query=""; velkc_or_build "${1:-}" ;;
esac

# repeat_text TEXT N: TEXT N times.
repeat_text() { awk -v t="$1" -v n="$2" 'BEGIN { for (i = 0; i < n; i++) printf "%s", t }'; }
# module DECLARATIONS BODY [NAME]: module NAME, m by default (the body's \n
# are line ends).
module() { printf 'declare %s { %s }\nmodule %s {\n%b}\n' "${3:-m}" "$1" "${3:-m}" "$2"; }
# replication_module NAME: a replication of eight million parts.
replication_module() { module 'input a; output y[8000000];' '  y = {8000000{a}};\n' "$1"; }
# nest_module NAME: two nested generate loops of 512 rounds (the largest row
# of bench/ordinary.sh).
nest_module() {
  module 'input a[512], b[512]; output y[262144];' \
    '  integer i, j;\n  variable v[262144];\n  generate (i = 0; i < 512; i++) generate (j = 0; j < 512; j++) v[i * 512 + j] = a[i] ^ b[j];\n  y = v;\n' "$1"
}

# write_case NAME: the input of one row, in $work/NAME.velk.
write_case() {
  local f="$work/$1.velk"
  case "$1" in
    division-30-deep)
      { printf 'param_int X = '; repeat_text '1/(' 30; printf '1'; repeat_text ')' 30; printf ';\n'
        module 'input a; output y;' '  y = a;\n'; } > "$f" ;;
    80000-ifs)  # one wire under one guard each time: refused once the whole is read
      module 'input a, c; output y;' "$(repeat_text '  if (c) { y = a; }\n' 80000)" > "$f" ;;
    ascending-20000)
      module 'input a[20000]; output y[20000];' '  y = a[0:19999];\n' > "$f" ;;
    ascending-1000000)
      module 'input a[1000000]; output y[1000000];' '  y = a[0:999999];\n' > "$f" ;;
    decimal-30000-digits | decimal-100000-digits)
      local n="${1#decimal-}"; n="${n%-digits}"
      module 'input a; output y;' "  y = a | (1'(0d$(awk -v n="$n" 'BEGIN { srand(7); printf "1"; for (i = 1; i < n; i++) printf "%d", int(rand() * 10) }')));\n" > "$f" ;;
    instance-array-1048576)
      { printf 'declare s { input a[4], b[4]; output q[4]; }\nmodule s { q = a + b; }\n'
        module 'input x[4]; output y[4];' '  s u[1048576];\n  u[0].a = x;\n  u[0].b = x;\n  y = u[0].q;\n'; } > "$f" ;;
    generate-never-ends)
      module 'input a[8]; output y[8];' '  integer i;\n  variable v[8];\n  generate (i = 0; i >= 0; i++) v = a;\n  y = v;\n' > "$f" ;;
    generate-1000-cubed)
      module 'input a[8]; output y[8];' \
        '  integer i, j, k, n;\n  generate (i = 0; i < 1000; i++) generate (j = 0; j < 1000; j++) generate (k = 0; k < 1000; k++) n = k;\n  y = a;\n' > "$f" ;;
    nested-replications)
      module 'input a; output y[16777216];' '  y = 4096{(4096{a})};\n' > "$f" ;;
    sign-extension-to-the-limit)
      module 'input a; output y[16777216];' '  y = 16777216#a;\n' > "$f" ;;
    sign-extension-vhdl)  # the VHDL text: one aggregate of the sign bit
      module 'input a; output y[16777216];' '  y = 16777216#a;\n' > "$f" ;;
    wide-reduction-vhdl)  # the VHDL text: one reduction operator
      module 'input a[16777216]; output y;' '  y = |a;\n' > "$f" ;;
    wide-difference-vhdl)  # the VHDL text: zeros in front as aggregates
      module 'input a[4]; output y[16777216];' '  y = a - 1;\n' > "$f" ;;
    25-sums-10000-deep)
      module 'input a[8]; output y[8];' \
        "$(for i in $(seq 25); do printf '  wire s%d[8];\n' "$i"; done)$(for i in $(seq 25); do printf '  s%d = a' "$i"; repeat_text ' + a' 9990; printf ';\n'; done)  y = a;\n" > "$f" ;;
    25-lv-ors-10000-deep-systemc)  # logic vectors through -sc_output_lv: each chain walked once
      module "input a[8]; $(for i in $(seq 25); do printf 'output s%d[8]; ' "$i"; done)" \
        "$(for i in $(seq 25); do printf "  s%d = 8'bz" "$i"; repeat_text ' | a' 9990; printf ';\n'; done)" > "$f" ;;
    register-init-past-the-limit)  # refused by its width before its value is made
      module 'input a; output y;' '  reg ph[4294967295] = 0;\n  ph := ph + 1;\n  y = a;\n' > "$f" ;;
    memory-image-16m | memory-image-16m-vhdl | memory-image-16m-systemc)  # three listed words of 16777216
      module 'input a[24]; output y[8];' '  mem r[16777216][8] = {1, 2, 3};\n  y = r[a];\n' > "$f" ;;
    16-memory-images-16m)
      module 'input a[24]; output y[8];' \
        "$(for i in $(seq 16); do printf '  mem r%d[16777216][8] = {1, 2, 3};\n' "$i"; done)  y = r1[a]$(for i in $(seq 2 16); do printf ' ^ r%d[a]' "$i"; done);\n" > "$f" ;;
    replication-8000000) replication_module m > "$f" ;;
    replication-8000000-x4) for m in m0 m1 m2 m3; do replication_module "$m"; done > "$f" ;;
    nest-512x512) nest_module m > "$f" ;;
    nest-512x512-x4) for m in m0 m1 m2 m3; do nest_module "$m"; done > "$f" ;;
    wide-constants-1mb)
      module 'input a; output y;' \
        "$(for i in $(seq 26000); do printf '  wire w%d[16777216];\n' "$i"; done)$(for i in $(seq 26000); do printf '  w%d = 0;\n' "$i"; done)  y = a;\n" > "$f" ;;
  esac
}

cases=(division-30-deep 80000-ifs ascending-20000 ascending-1000000 decimal-30000-digits decimal-100000-digits
       instance-array-1048576 generate-never-ends generate-1000-cubed nested-replications sign-extension-to-the-limit
       sign-extension-vhdl wide-reduction-vhdl wide-difference-vhdl 25-sums-10000-deep 25-lv-ors-10000-deep-systemc
       wide-constants-1mb register-init-past-the-limit memory-image-16m memory-image-16m-vhdl memory-image-16m-systemc
       16-memory-images-16m replication-8000000 replication-8000000-x4 nest-512x512 nest-512x512-x4)

# options_of NAME: the output options of a row (none: Verilog).
options_of() {
  case "$1" in
    *-systemc) echo "-systemc -sc_output_lv" ;;
    *-vhdl) echo "-vhdl" ;;
  esac
}

case "$query" in
  --list) printf '%s\n' "${cases[@]}"; exit ;;
  --source) write_case "$row"; cat "$work/$row.velk"; exit ;;
  --options) options_of "$row"; exit ;;
esac

printf '%-28s %9s %9s %9s %9s %11s  %s\n' input bytes "time s" "cpu s" "peak MB" "text bytes" message
for name in "${cases[@]}"; do
  write_case "$name"
  src="$work/$name.velk"
  # shellcheck disable=SC2046
  measure_run "$src" "$work/out.v" $(options_of "$name")
  printf '%-28s %9s %9s %9s %9s %11s  %s\n' "$name" "$(wc -c < "$src")" "$best" "$cpu" "$peak" "$text" "$message"
done
