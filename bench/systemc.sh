#!/usr/bin/env bash
# The SystemC writer against the Verilog writer on generated designs: per
# size, the time of velkc writing Verilog and writing SystemC from the same
# preprocessed source, the ratio of the two, and the SystemC time over that
# of the size before (linear growth keeps it near the size ratio, 10).
#   bench/systemc.sh [SIZE...]      (default: 10000 100000 1000000)
# REPEAT=N runs each command N times and keeps the fastest (default 3).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
repeat="${REPEAT:-3}"

. "$here/bench/common.sh"
build_bench velkc velkpp gen_design
work="$build/designs"
mkdir -p "$work"

printf "%10s %12s %12s %10s %10s\n" lines verilog_s systemc_s "sc/v" "x prev"
prev=""
for size in "${sizes[@]}"; do
  "$build/bench/gen_design" "$size" > "$work/sc_$size.velk"
  "$build/velkpp/velkpp" "$work/sc_$size.velk" > "$work/sc_$size.pp"
  v=$(best_of "$build/velkc/velkc" -f "$work/sc_$size.pp" -o "$work/sc_$size.v")
  s=$(best_of "$build/velkc/velkc" -systemc -f "$work/sc_$size.pp" -o "$work/sc_$size.sc")
  ratio=$(awk -v a="$s" -v b="$v" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  growth="-"
  [ -n "$prev" ] && growth=$(awk -v a="$s" -v b="$prev" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')
  printf "%10s %12s %12s %10s %10s\n" "$size" "$v" "$s" "$ratio" "$growth"
  prev="$s"
done
