#!/usr/bin/env bash
# Fuzzes both programs with AFL++ at the same time, each for MINUTES minutes:
# velkpp on Velk source files, velkc on preprocessed (line-marked) text, and
# velkc -sfl on SFL source files.
#   bench/fuzz.sh MINUTES [WORKDIR]      (FUZZ_JOBS=N: N fuzzers per program)
# The binaries are built instrumented and with AddressSanitizer and
# UndefinedBehaviorSanitizer. A crash, a sanitizer report, a hang or exit
# status 2 (neither program has a reason to give it for a small readable
# file) is a finding: the findings land in WORKDIR/out/<program>/default/
# {crashes,hangs} and the script ends with status 1 when there is any.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
minutes="${1:?usage: bench/fuzz.sh MINUTES [WORKDIR]}"
work="${2:-$here/build/fuzz-run}"
# Per execution: the sanitized programs take a few milliseconds on a seed.
timeout_ms=2000
# Seeds bigger than this only slow the fuzzer down.
max_seed_bytes=16384

"$here/scripts/install-deps.sh" cmake ninja-build bison flex afl++ >&2

build="$here/build/fuzz"
export AFL_QUIET=1
CC=afl-clang-fast CXX=afl-clang-fast++ cmake -S "$here" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_SANITIZE=ON -DVELK_TESTS=OFF \
  -DVELK_BENCH=OFF >/dev/null
ninja -C "$build" velkc velkpp >&2
unset AFL_QUIET
velkpp="$build/velkpp/velkpp"
velkc="$build/velkc/velkc"

rm -rf "$work"
mkdir -p "$work/seeds/velkpp" "$work/seeds/velkc" "$work/seeds/velkc-sfl" "$work/out" "$work/sandbox"

# Seeds: every small Velk source of the tests and examples for velkpp, and
# what velkpp makes of each for velkc.
n=0
while IFS= read -r -d '' src; do
  n=$((n + 1))
  cp "$src" "$work/seeds/velkpp/$n.velk"
  (cd "$(dirname "$src")" && ASAN_OPTIONS=detect_leaks=0 "$velkpp" "$(basename "$src")" \
     >"$work/seeds/velkc/$n.pp" 2>/dev/null) || rm -f "$work/seeds/velkc/$n.pp"
  [ -s "$work/seeds/velkc/$n.pp" ] || rm -f "$work/seeds/velkc/$n.pp"
done < <(find "$here/tests" "$here/examples" -type f -name '*.velk' -size -"${max_seed_bytes}"c -print0 | sort -z)
n=0
while IFS= read -r -d '' src; do
  n=$((n + 1))
  cp "$src" "$work/seeds/velkc-sfl/$n.sfl"
done < <(find "$here/tests" "$here/examples" -type f -name '*.sfl' -size -"${max_seed_bytes}"c -print0 | sort -z)
echo "seeds: $(ls "$work/seeds/velkpp" | wc -l) sources, $(ls "$work/seeds/velkc" | wc -l) preprocessed, $(ls "$work/seeds/velkc-sfl" | wc -l) SFL" >&2

export AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_NO_AFFINITY=1
export AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_CRASH_EXITCODE=2
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:symbolize=0"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:symbolize=0"
unset VELK_INCLUDE
seconds=$((minutes * 60))
dict_dir="$here/bench/fuzz"

# The sandbox is the working directory, so that the files an #include names
# are looked for there and nothing else is touched. FUZZ_JOBS fuzzers per
# program share one findings directory (the first leads, the others follow).
jobs="${FUZZ_JOBS:-1}"
cd "$work/sandbox"
pids=()
start_fuzzers() {  # PROGRAM SEEDS DICTIONARY COMMAND...
  local prog="$1" seeds="$2" dict="$dict_dir/$3"
  shift 3
  for ((j = 1; j <= jobs; j++)); do
    local role=(-M f1)
    [ "$j" -gt 1 ] && role=(-S "f$j")
    afl-fuzz "${role[@]}" -i "$seeds" -o "$work/out/$prog" -x "$dict" -t "$timeout_ms" \
      -V "$seconds" -- "$@" >"$work/$prog.f$j.log" 2>&1 &
    pids+=($!)
  done
}
start_fuzzers velkpp "$work/seeds/velkpp" velk.dict "$velkpp" @@
start_fuzzers velkc "$work/seeds/velkc" velk.dict "$velkc" -f @@
start_fuzzers velkc-sfl "$work/seeds/velkc-sfl" sfl.dict "$velkc" -sfl -f @@
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

found=$status
for prog in velkpp velkc velkc-sfl; do
  runs=0 execs=0 paths=0 crashes=0 hangs=0
  for dir in "$work/out/$prog"/f*; do
    stats="$dir/fuzzer_stats"
    [ -f "$stats" ] || continue
    field() { sed -n "s/^$1 *: *//p" "$stats"; }
    runs=$((runs + 1))
    execs=$((execs + $(field execs_done)))
    paths=$(( $(field corpus_count) > paths ? $(field corpus_count) : paths ))
    crashes=$((crashes + $(find "$dir/crashes" -type f -name 'id:*' | wc -l)))
    hangs=$((hangs + $(find "$dir/hangs" -type f -name 'id:*' | wc -l)))
    seconds_run=$(field run_time)
  done
  if [ "$runs" -eq 0 ]; then
    echo "$prog: no fuzzer started; see $work/$prog.f1.log" >&2
    found=1
    continue
  fi
  printf '%-9s %d fuzzer(s), %ss each, %d executions, %d paths, %d crashes, %d hangs\n' \
    "$prog" "$runs" "$seconds_run" "$execs" "$paths" "$crashes" "$hangs"
  [ "$crashes" -eq 0 ] && [ "$hangs" -eq 0 ] || found=1
done
exit $found
