#!/usr/bin/env bash
# SFL input against Velk input, and the SFL and Velk declaration writers
# against design size.
#   bench/sfl.sh [SIZE...]          (default: 10000 100000 1000000)
# 1. For each size, the same design in Velk and in SFL (bench/gen_sfl_design):
#    velkc's time and lines per second on each, and Velk's speed over SFL's
#    (SFL should stay within about 1.5).
# 2. The writers on the designs of 1, 4 and 16 times BASE lines (default
#    25000): velkc -velk2sfl on the Velk design and -sfl2velk on the SFL one,
#    each beside -dump on the same input (reading and lowering without
#    writing), and the writer's share (the difference) over that of the 1x
#    design (linear growth keeps it near 4 and 16). The declaration writer
#    writes a few lines per module: its share is below the run-to-run noise
#    (even below zero), so the whole run over that of the 1x design
#    ("run x 1x") is shown beside each share; it bounds the writer's growth.
# REPEAT=N runs each command N times and keeps the fastest (default 3).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
repeat="${REPEAT:-3}"
base="${BASE:-25000}"

"$here/scripts/install-deps.sh" cmake ninja-build g++ bison flex >&2
. "$here/bench/common.sh"
build_bench velkc gen_sfl_design
velkc="$build/velkc/velkc"
generate="$build/bench/gen_sfl_design"
work="$build/designs"
mkdir -p "$work"

per_second() { awk -v l="$1" -v t="$2" 'BEGIN { printf "%.0f", (t > 0 ? l / t : 0) }'; }
over() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }

echo "Input: the same design in Velk and in SFL"
printf "%10s %10s %12s %10s %12s %10s\n" lines velk_s velk_lines/s sfl_s sfl_lines/s velk/sfl
for size in "${sizes[@]}"; do
  "$generate" velk "$size" > "$work/in_$size.velk"
  "$generate" sfl "$size" > "$work/in_$size.sfl"
  v=$(best_of "$velkc" -f "$work/in_$size.velk" -o "$work/in_$size.v")
  s=$(best_of "$velkc" -sfl -f "$work/in_$size.sfl" -o "$work/in_$size.sfl.v")
  vl=$(per_second "$(wc -l < "$work/in_$size.velk")" "$v")
  sl=$(per_second "$(wc -l < "$work/in_$size.sfl")" "$s")
  printf "%10s %10s %12s %10s %12s %10s\n" "$size" "$v" "$vl" "$s" "$sl" "$(over "$vl" "$sl")"
done

echo
echo "Writers: -velk2sfl (Velk design) and -sfl2velk (SFL design), beside -dump"
printf "%10s %9s %10s %9s %7s %8s | %9s %10s %9s %7s %8s\n" lines dump_s velk2sfl_s writer_s "x 1x" "run x 1x" \
  dump_s sfl2velk_s writer_s "x 1x" "run x 1x"
first_sfl="" first_velk="" first_t1="" first_t2=""
for times in 1 4 16; do
  size=$((base * times))
  "$generate" velk "$size" > "$work/w_$size.velk"
  "$generate" sfl "$size" > "$work/w_$size.sfl"
  d1=$(best_of "$velkc" -dump -f "$work/w_$size.velk")
  t1=$(best_of "$velkc" -velk2sfl -f "$work/w_$size.velk" -o "$work/w_$size.out.sfl")
  w1=$(minus "$t1" "$d1")
  d2=$(best_of "$velkc" -sfl -dump -f "$work/w_$size.sfl")
  t2=$(best_of "$velkc" -sfl2velk -f "$work/w_$size.sfl" -o "$work/w_$size.out.velk")
  w2=$(minus "$t2" "$d2")
  [ -n "$first_sfl" ] || { first_sfl=$w1; first_velk=$w2; first_t1=$t1; first_t2=$t2; }
  printf "%10s %9s %10s %9s %7s %8s | %9s %10s %9s %7s %8s\n" "$size" "$d1" "$t1" "$w1" "$(over "$w1" "$first_sfl")" \
    "$(over "$t1" "$first_t1")" "$d2" "$t2" "$w2" "$(over "$w2" "$first_velk")" "$(over "$t2" "$first_t2")"
done
