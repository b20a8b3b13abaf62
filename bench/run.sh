#!/usr/bin/env bash
# Compiles generated designs of 1k, 10k, 100k and 1M source lines and prints,
# per size, the time of `velkpp | velkc`, its speed and peak memory, the
# ratio to the next smaller size, and the time of three other programs on the
# same design as a ratio to velkc's: cat of the source (the floor), and
# Icarus Verilog and Yosys reading the Verilog that velkc wrote.
#   bench/run.sh [SIZE...]          (default: 1000 10000 100000 1000000)
# REPEAT=N runs each command N times and keeps the fastest (default 3); the
# peers run once on the largest sizes (a million lines and more), and one
# that takes longer than PEER_TIMEOUT seconds (default 600) is stopped and
# shown as "> ratio" (at least that many times velkc's time).
# PEERS=0 leaves the other programs out. Then bench/long_tokens.sh times both
# programs on single lexemes of 1, 4 and 16 MiB (LONG_TOKENS=0 leaves it out).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000 1000000)
repeat="${REPEAT:-3}"
peers="${PEERS:-1}"
peer_timeout="${PEER_TIMEOUT:-600}"

deps=(cmake ninja-build g++ bison flex time)
[ "$peers" = 1 ] && deps+=(iverilog yosys)
"$here/scripts/install-deps.sh" "${deps[@]}" >&2

. "$here/bench/common.sh"
build_bench velkc velkpp gen_design
velkpp="$build/velkpp/velkpp"
velkc="$build/velkc/velkc"
work="$build/designs"
mkdir -p "$work"

# run_timed NAME COMMAND [LIMIT]: runs COMMAND (a shell text) REPEAT times
# and sets best_s (fastest wall time, seconds) and peak_kb (peak resident set
# of that run, the largest process of the command). With LIMIT seconds a run
# that takes longer is stopped: timed_out is set and best_s is LIMIT.
run_timed() {
  local name="$1" cmd="$2" limit="${3:-0}" best_ns="" peak="" start end i status
  timed_out=0
  for ((i = 0; i < repeat; i++)); do
    start=$(date +%s%N)
    status=0
    if [ "$limit" -gt 0 ]; then
      /usr/bin/time -f %M -o "$work/$name.mem" timeout "$limit" bash -c "$cmd" 2>"$work/$name.err" || status=$?
    else
      /usr/bin/time -f %M -o "$work/$name.mem" bash -c "$cmd" 2>"$work/$name.err" || status=$?
    fi
    if [ "$status" -eq 124 ] && [ "$limit" -gt 0 ]; then
      timed_out=1
      best_s=$limit
      peak_kb=0
      return
    fi
    if [ "$status" -ne 0 ]; then
      echo "$name failed: $cmd" >&2
      tail -n 5 "$work/$name.err" >&2
      exit 1
    fi
    end=$(date +%s%N)
    if [ -z "$best_ns" ] || [ $((end - start)) -lt "$best_ns" ]; then
      best_ns=$((end - start))
      peak=$(tail -n 1 "$work/$name.mem")
    fi
  done
  best_s=$(awk -v ns="$best_ns" 'BEGIN { printf "%.3f", ns / 1e9 }')
  peak_kb=$peak
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
peer_ratio() { if [ "$timed_out" = 1 ]; then echo "> $(ratio "$best_s" "$t")"; else ratio "$best_s" "$t"; fi; }

printf '%-9s %11s %9s %11s %9s %8s %7s | %6s %9s %7s\n' \
  lines bytes "time s" "lines/s" "peak MB" "B/byte" "x prev" cat iverilog yosys
prev=""
for size in "${sizes[@]}"; do
  src="$work/design_$size.velk"
  out="$work/design_$size.v"
  "$build/bench/gen_design" "$size" >"$src"
  lines=$(wc -l <"$src")
  bytes=$(wc -c <"$src")

  run_timed velkc "'$velkpp' '$src' | '$velkc' -o '$out'"
  t=$best_s mem=$peak_kb
  lps=$(awk -v l="$lines" -v t="$t" 'BEGIN { printf "%.0f", l / t }')
  per_byte=$(awk -v k="$mem" -v b="$bytes" 'BEGIN { printf "%.1f", k * 1024 / b }')
  growth="-"
  [ -n "$prev" ] && growth=$(ratio "$t" "$prev")
  prev=$t

  run_timed cat "cat '$src' >/dev/null"
  c=$(ratio "$best_s" "$t")
  # velkc's figures first: the peers may take long on the largest design.
  printf '%-9s %11s %9s %11s %9.1f %8s %7s | %6s ' \
    "$lines" "$bytes" "$t" "$lps" "$(awk -v k="$mem" 'BEGIN { print k / 1024 }')" \
    "$per_byte" "$growth" "$c"
  iv="-" ys="-"
  if [ "$peers" = 1 ]; then
    saved_repeat=$repeat
    [ "$size" -ge 1000000 ] && repeat=1
    run_timed iverilog "iverilog -o /dev/null '$out'" "$peer_timeout"
    iv=$(peer_ratio)
    printf '%9s ' "$iv"
    run_timed yosys "yosys -q -p 'read_verilog $out; write_verilog $work/yosys_out.v' >/dev/null" "$peer_timeout"
    ys=$(peer_ratio)
    printf '%7s\n' "$ys"
    repeat=$saved_repeat
  else
    printf '%9s %7s\n' "$iv" "$ys"
  fi
done
echo "x prev: time over the time of the size before; cat, iverilog, yosys: their time over velkc's"

if [ "${LONG_TOKENS:-1}" = 1 ]; then
  echo
  REPEAT="$repeat" "$here/bench/long_tokens.sh" "$velkpp" "$velkc"
fi
