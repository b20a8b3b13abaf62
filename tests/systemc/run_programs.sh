#!/usr/bin/env bash
# Runs the programs build_programs.sh made:
#   - the harness: every design's vectors, checked cycle by cycle (the
#     outputs seen go to OUT/logs for the cross-check); the nets and
#     registers driven twice at once report CD008 on the error stream;
#   - the memory-file loader in a -scsim2 program with -sc_trace: the words
#     it prints once loaded, its messages, its stop by _finish and its VCD
#     file;
#   - the -scsim2 benches of the submodule design (-split) and of the
#     counter (-sc_bool, -sc_ext_cpp), each with a stop time;
#   - the -scsim2 bench of a design whose terminals are named like C library
#     functions and the bench's own names, without and with -p: the values
#     it prints at each clock edge.
# Usage: run_programs.sh OUT
set -u
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"
bin="$out/bin"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

rm -rf "$out/logs"; mkdir -p "$out/logs"
"$bin/harness" "$here/vectors" "$out/logs" > "$out/harness.out" 2> "$out/harness.err"
status=$?
grep -v '^ok ' "$out/harness.out" | grep -E 'FAIL|PASS'
[ $status -eq 0 ] || fail "harness exited with status $status"
for net in "guarded:w" "choose:any_q" "regcoll:r"; do
  grep -q "CD008:Multiple source signal ($net)" "$out/harness.err" || fail "no CD008 for $net"
done

# The loader reads its files from the working directory.
run="$out/run/loader"
rm -rf "$run"; mkdir -p "$run"
cp "$here"/fixtures/loader/* "$run/"
(cd "$run" && "$bin/loader" 1000 > stdout.txt 2> stderr.txt)
status=$?
[ $status -eq 0 ] || fail "loader exited with status $status"
grep -E '^(good|nonl|comm|under|bad|xs|past|gone|bin|big|fmt|loaded) ' "$run/stdout.txt" | sort > "$run/printed.txt"
sort "$here/fixtures/loader.expected" | diff -u - "$run/printed.txt" || fail "loaded words differ"
grep -q "Simulation stopped by user" "$run/stdout.txt" "$run/stderr.txt" || fail "_finish did not stop the run"
grep -q "^Could not open file missing.hex$" "$run/stderr.txt" || fail "no message for the missing file"
grep -q "^bad.hex:3:bad character 'g' in memory file$" "$run/stderr.txt" || fail "no message for the bad character"
[ -s "$run/loader.vcd" ] || fail "no VCD file under -sc_trace"
grep -q 'good' "$run/loader.vcd" && fail "a memory was traced"
grep -q ' c ' "$run/loader.vcd" || fail "the register c is not traced"

# Runs a bench program in a directory of its own, OUT/run/PROGRAM, with a
# stop time in ns; sets run to that directory.
run_bench() {
  run="$out/run/$1"
  rm -rf "$run"; mkdir -p "$run"
  (cd "$run" && "$bin/$1" "$2" > stdout.txt 2> stderr.txt)
  status=$?
  [ $status -eq 0 ] || fail "$1 exited with status $status"
}

for program in inst_bench counter_bench; do
  run_bench $program 200
  grep -q "Info: /OSCI/SystemC: Simulation stopped by user" "$run/stdout.txt" "$run/stderr.txt" &&
    fail "$program stopped by itself"
done
# The values printed at the clock edges 0 to 4 (the print of start-up is
# left out): r keeps its reset value 5 over the first edge only, then counts
# to 8, where _finish stops the run; %d of a 32-bit value with its top bit
# set prints it unsigned.
for program in names_bench prefix_bench; do
  run_bench $program 1000
  grep '^t=[0-9] ' "$run/stdout.txt" > "$run/printed.txt"
  printf 't=%d r=%d big=4294967280\n' 0 5 1 5 2 6 3 7 4 8 | diff -u - "$run/printed.txt" ||
    fail "$program printed other values"
  grep -q "Simulation stopped by user" "$run/stdout.txt" "$run/stderr.txt" || fail "_finish did not stop $program"
done
[ $failed -eq 0 ] && echo "PASS"
exit $failed
