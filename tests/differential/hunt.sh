#!/usr/bin/env bash
# A differential run of any length against any velkc binary: COUNT random
# designs from SEED with the given knobs, each compiled to every output,
# simulated and compared with its Verilog text; with --minimise, the first
# design of each kind of failure is shrunk and printed.
#
# Usage: hunt.sh [--count N] [--seed S] [--knobs LIST] [--ci] [--outputs LIST]
#                [--jobs N] [--cycles N] [--work DIR] [--minimise] [--verbose]
#   --count N       designs (default 200)
#   --seed S        the run's seed (default 1)
#   --knobs LIST    construct families, as `difftest knobs` lists them:
#                   "all", "none", "+NAME", "-NAME", comma-separated (default all)
#   --ci            also leave out the families of ci-exclusions.txt
#   --outputs LIST  outputs compared (default vhdl,ieee,vasy,systemc; "" for the Verilog text alone)
#   --velkc-only    run velkc alone (no simulator): refusals, crashes, sanitizer reports
#   --work DIR      where everything goes (default a new directory under TMPDIR)
#   --minimise      shrink one design of each failure kind and print it
#   --verbose       print the failing designs' texts
# VELKC and DIFFTEST default to the release build of this checkout.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
count=200; seed=1; knobs=all; ci=0; outputs="vhdl,ieee,vasy,systemc"; jobs="$(nproc)"; cycles=24
work=""; minimise=0; verbose=0; velkc_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --knobs) knobs="$2"; shift 2 ;;
    --ci) ci=1; shift ;;
    --outputs) outputs="$2"; shift 2 ;;
    --velkc-only) velkc_only=1; shift ;;
    --jobs) jobs="$2"; shift 2 ;;
    --cycles) cycles="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --minimise) minimise=1; shift ;;
    --verbose) verbose=1; shift ;;
    *) sed -n '2,22p' "$0" >&2; exit 2 ;;
  esac
done
export VELKC="${VELKC:-$root/build/release/velkc/velkc}"
export DIFFTEST="${DIFFTEST:-$root/build/release/tests/differential/difftest}"
for program in "$VELKC" "$DIFFTEST"; do
  [ -x "$program" ] || { echo "hunt.sh: no program $program (build the release build, or set VELKC and DIFFTEST)" >&2; exit 2; }
done
if [ $ci -eq 1 ]; then
  # The first word of each line that is not a comment.
  excluded="$(sed -e 's/#.*//' "$here/ci-exclusions.txt" | awk 'NF { printf ",%s", $1 }')"
  knobs="$knobs$excluded"
fi
if [ -z "$work" ]; then
  work="$(mktemp -d "${TMPDIR:-/tmp}/velk-difftest-XXXXXX")"
fi
mkdir -p "$work"
# One precompiled systemc.h for the run and every minimiser check.
export PCH_DIR="$work/pch"

"$DIFFTEST" gen --seed "$seed" --count "$count" --knobs "$knobs" --out "$work/designs" || exit 2
run_options=(--jobs "$jobs" --cycles "$cycles" --outputs "$outputs")
[ $verbose -eq 1 ] || run_options+=(--quiet)
[ $velkc_only -eq 1 ] && run_options+=(--velkc-only)
echo "hunt: $count designs, seed $seed, knobs $knobs, outputs ${outputs:-none}; work in $work"
"$here/run.sh" "${run_options[@]}" "$work/run" "$work"/designs/*.velk
status=$?

if [ $minimise -eq 1 ] && [ $status -ne 0 ]; then
  # One design per kind: the first that shows it.
  mkdir -p "$work/minimise"
  sort -u -t' ' -k2 "$work/run/kinds" | while read -r name kind; do
    lang="${kind%%:*}"
    index="${name#d}"
    case "$lang" in verilog) only="" ;; *) only="$lang" ;; esac
    echo "=== minimising $name ($kind)"
    "$DIFFTEST" minimise --seed "$seed" --index "$index" --knobs "$knobs" --kind "$kind" \
      --work "$work/minimise/$name.$lang" \
      --check "'$here/run.sh' --kinds --jobs 1 --cycles $cycles --outputs '$only' '$work/minimise/$name.$lang/run'" \
      2> "$work/minimise/$name.$lang.log" || true
  done
fi
exit $status
