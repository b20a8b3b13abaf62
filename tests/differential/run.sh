#!/usr/bin/env bash
# Runs designs through velkc to every output and through the simulators,
# and compares every output of every design after every clock edge with the
# values of its Verilog text (-vasy with the Verilog text under -sync_res).
#
# Usage: run.sh [options] WORK DESIGN.velk...
#   --outputs LIST   outputs compared with the Verilog text (default vhdl,ieee,vasy,systemc)
#   --jobs N         parallel jobs (default: the cores)
#   --batch N        designs per simulator run (default: the designs shared among the jobs, at most 40)
#   --cycles N       clock cycles per design (default 24)
#   --kinds          print only "KIND OUTPUT:CLASS" per failure found (the minimiser's check)
#   --quiet          leave the design texts out of the failure report
#   --velkc-only     velkc alone: its refusals and crashes, no simulator
# Tools from the environment: VELKC, DIFFTEST (the helper program), and
# IVERILOG, VVP, GHDL, CXX, SYSTEMC_CFLAGS, SYSTEMC_LIBS (defaults: found on PATH).
# Each design's top module is named like its file. Exit status 1 when any
# design fails, 0 otherwise.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
outputs="vhdl,ieee,vasy,systemc"
jobs="$(nproc)"
batch=0
cycles=24
kinds_only=0
quiet=0
velkc_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --outputs) outputs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --batch) batch="$2"; shift 2 ;;
    --cycles) cycles="$2"; shift 2 ;;
    --kinds) kinds_only=1; shift ;;
    --quiet) quiet=1; shift ;;
    --velkc-only) velkc_only=1; shift ;;
    --) shift; break ;;
    -*) echo "run.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { sed -n '2,18p' "$0" >&2; exit 2; }
work="$1"; shift
: "${VELKC:?VELKC must name the velkc binary}" "${DIFFTEST:?DIFFTEST must name the difftest helper}"
export VELKC DIFFTEST
export IVERILOG="${IVERILOG:-iverilog}" VVP="${VVP:-vvp}" GHDL="${GHDL:-ghdl}" CXX="${CXX:-g++}"
export SYSTEMC_CFLAGS="${SYSTEMC_CFLAGS:-}" SYSTEMC_LIBS="${SYSTEMC_LIBS:--lsystemc}"
export CYCLES="$cycles"

rm -rf "$work"
mkdir -p "$work/src" "$work/batches"
for design in "$@"; do cp "$design" "$work/src/"; done
names=()
for design in "$@"; do names+=("$(basename "$design" .velk)"); done

# The velkc runs: the Verilog text (the reference), the Verilog text under
# -sync_res (the reference of -vasy) and each output compared.
# Each reference has two alternatives (x and z digits read as 0, as 1).
languages=(verilog)
[ $velkc_only -eq 1 ] || languages+=(verilog_x0 verilog_x1)
IFS=, read -r -a compared <<< "$outputs"
for lang in "${compared[@]}"; do
  case "$lang" in
    vhdl|ieee|systemc) languages+=("$lang") ;;
    vasy) languages+=(vasy verilog_sync); [ $velkc_only -eq 1 ] || languages+=(verilog_sync_x0 verilog_sync_x1) ;;
    *) echo "run.sh: unknown output $lang" >&2; exit 2 ;;
  esac
done
for lang in "${languages[@]}"; do mkdir -p "$work/out/$lang"; done
for name in "${names[@]}"; do
  for lang in "${languages[@]}"; do echo "$lang $name"; done
done | xargs -P "$jobs" -L 1 "$here/compile.sh" "$work"

# systemc.h precompiled once: it costs each SystemC unit more than the
# design does. Without it the units compile all the same. PCH_DIR (the
# minimiser's runs share one) keeps it from run to run.
export PCH_DIR="${PCH_DIR:-$work/pch}"
if [ $velkc_only -eq 0 ] && [[ ",$outputs," == *,systemc,* ]] && [ ! -f "$PCH_DIR/systemc.h.gch" ]; then
  # shellcheck disable=SC2086 # flags are words
  header="$(echo '#include <systemc.h>' | "$CXX" -std=c++17 $SYSTEMC_CFLAGS -x c++ -M - 2>/dev/null |
            tr ' ' '\n' | grep '/systemc\.h$' | head -1)"
  if [ -n "$header" ]; then
    mkdir -p "$PCH_DIR"
    # The header beside its precompiled form: a second #include of it (velkc's
    # text includes it again) reads the header, which its guard makes empty.
    cp "$header" "$PCH_DIR/"
    # shellcheck disable=SC2086
    "$CXX" -std=c++17 -Wall -O0 $SYSTEMC_CFLAGS -x c++-header "$header" -o "$PCH_DIR/systemc.h.gch.new" 2> /dev/null &&
      mv "$PCH_DIR/systemc.h.gch.new" "$PCH_DIR/systemc.h.gch"
  fi
fi

# Designs whose Verilog text stands, in batches for the simulators.
ready=()
for name in "${names[@]}"; do
  verdict="$(cat "$work/out/verilog/$name.verdict")"
  if [ "$verdict" = ok ]; then ready+=("$name"); fi
done
if [ "$batch" -le 0 ]; then
  batch=$(( (${#ready[@]} + jobs - 1) / jobs ))
  [ $batch -le 40 ] || batch=40
  [ $batch -ge 1 ] || batch=1
fi
for ((i = 0; i < ${#ready[@]}; i += batch)); do
  echo "$((i / batch)) ${ready[*]:i:batch}"
done > "$work/batches/list"
if [ $velkc_only -eq 0 ]; then
  xargs -P "$jobs" -L 1 "$here/batch.sh" "$work" "$outputs" < "$work/batches/list"
fi

# The verdicts: one per design and output.
: > "$work/verdicts"
for name in "${names[@]}"; do
  for lang in verilog "${compared[@]}"; do
    verdict="$(cat "$work/out/$lang/$name.verdict")"
    if [ "$lang" = vasy ] && [ "$verdict" = ok ]; then
      sync="$(cat "$work/out/verilog_sync/$name.verdict")"
      case "$sync" in
        ok) ;;
        accepted:*) verdict="$sync" ;;
        *) verdict="verilog_sync:$sync" ;;
      esac
    fi
    if [ "$verdict" = ok ] && [ "$lang" != verilog ]; then
      [ "$(cat "$work/out/verilog/$name.verdict")" = ok ] || verdict="skipped"
    fi
    if [ "$verdict" = ok ] && [ -f "$work/sim/$lang/$name.verdict" ]; then
      verdict="$(cat "$work/sim/$lang/$name.verdict")"
    elif [ "$verdict" = ok ] && [ "$lang" != verilog ] && [ $velkc_only -eq 0 ]; then
      verdict="not-run"
    fi
    echo "$name $lang $verdict" >> "$work/verdicts"
  done
done

failures=0
: > "$work/kinds"
while read -r name lang verdict rest; do
  case "$verdict" in
    ok|accepted:*|skipped|xsem:*) continue ;;
  esac
  failures=$((failures + 1))
  # The kind: the output and the class, and what tells the failure from
  # others of its class (the first error message, its numbers masked).
  sig="$(cat "$work/out/$lang/$name.sig" "$work/sim/$lang/$name.sig" 2> /dev/null | head -1)"
  echo "$name $lang:$verdict${sig:+:$sig}" >> "$work/kinds"
  if [ $kinds_only -eq 1 ]; then
    echo "KIND $lang:$verdict"
    [ -z "$sig" ] || echo "KIND $lang:$verdict:$sig"
    continue
  fi
  echo "=== FAILED $name $lang: $verdict $rest${sig:+ ($sig)}"
  for detail in "$work/out/$lang/$name.detail" "$work/sim/$lang/$name.detail"; do
    [ -s "$detail" ] && cat "$detail"
  done
  [ $quiet -eq 1 ] || { echo "--- $name.velk"; cat "$work/src/$name.velk"; }
done < "$work/verdicts"
[ $kinds_only -eq 1 ] && { [ $failures -eq 0 ]; exit $?; }

total=${#names[@]}
echo "=== summary: $total designs"
awk '{ n[$2 " " $3]++ } END { for (k in n) printf "  %-40s %d\n", k, n[k] }' "$work/verdicts" | sort
if [ $failures -gt 0 ]; then
  echo "FAILED: $failures failures (design and output)"
  exit 1
fi
echo "all outputs agree"
