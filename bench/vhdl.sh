#!/usr/bin/env bash
# The VHDL writer against the Verilog writer on generated designs of growing
# size (bench/gen_design): per size the time of `velkpp | velkc` writing
# Verilog and writing VHDL (-vhdl), the VHDL run's time over the Verilog
# run's, each run's time over that of the size before, and the VHDL run's
# peak memory. Both runs use -p: the generated states include VHDL words.
#   bench/vhdl.sh [SIZE...]          (default: 1000 10000 100000 1000000)
# REPEAT=N runs each command N times and keeps the fastest (default 3).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000 1000000)
repeat="${REPEAT:-3}"

"$here/scripts/install-deps.sh" cmake ninja-build g++ bison flex time >&2
. "$here/bench/common.sh"
build_bench velkc velkpp gen_design
velkpp="$build/velkpp/velkpp"
velkc="$build/velkc/velkc"
work="$build/designs"
mkdir -p "$work"

# best COMMAND: the fastest wall time of REPEAT runs (seconds) in best_s, and
# that run's peak resident set (KB) in peak_kb.
best() {
  local cmd="$1" best_ns="" start end i
  for ((i = 0; i < repeat; i++)); do
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/vhdl_bench.mem" bash -c "$cmd" 2>"$work/vhdl_bench.err" ||
      { echo "failed: $cmd" >&2; tail -n 5 "$work/vhdl_bench.err" >&2; exit 1; }
    end=$(date +%s%N)
    if [ -z "$best_ns" ] || [ $((end - start)) -lt "$best_ns" ]; then
      best_ns=$((end - start))
      peak_kb=$(tail -n 1 "$work/vhdl_bench.mem")
    fi
  done
  best_s=$(awk -v ns="$best_ns" 'BEGIN { printf "%.3f", ns / 1e9 }')
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

printf '%-9s %9s %8s %7s %9s %7s %8s\n' lines "verilog s" "vhdl s" "vhdl/v" "v x prev" "x prev" "peak MB"
prev="" prev_verilog=""
for size in "${sizes[@]}"; do
  src="$work/design_$size.velk"
  "$build/bench/gen_design" "$size" >"$src"
  lines=$(wc -l <"$src")
  best "'$velkpp' '$src' | '$velkc' -p -o '$work/design_$size.v'"
  verilog=$best_s
  best "'$velkpp' '$src' | '$velkc' -p -vhdl -o '$work/design_$size.vhdl'"
  vhdl=$best_s
  growth="-" verilog_growth="-"
  [ -n "$prev" ] && growth=$(ratio "$vhdl" "$prev") && verilog_growth=$(ratio "$verilog" "$prev_verilog")
  prev=$vhdl prev_verilog=$verilog
  printf '%-9s %9s %8s %7s %9s %7s %8.1f\n' "$lines" "$verilog" "$vhdl" "$(ratio "$vhdl" "$verilog")" \
    "$verilog_growth" "$growth" "$(awk -v k="$peak_kb" 'BEGIN { print k / 1024 }')"
done
echo "vhdl/v: the VHDL run's time over the Verilog run's; v x prev, x prev: the Verilog and the VHDL run's"
echo "time over that of the size before"
