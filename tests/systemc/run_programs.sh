#!/usr/bin/env bash
# Runs the programs build_programs.sh made:
#   - the harness: every design's vectors, checked cycle by cycle (the
#     outputs seen go to OUT/logs for the cross-check); the nets and
#     registers driven twice at once report CD008 on the error stream;
#   - the memory-file loader in a -scsim2 program with -sc_trace: the words
#     it prints once loaded, its messages, its stop by _finish and its VCD
#     file;
#   - the -scsim2 benches of the submodule design (-split) and of the
#     counter (-sc_bool, -sc_ext_cpp), each with a stop time.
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

for program in inst_bench counter_bench; do
  run="$out/run/$program"
  rm -rf "$run"; mkdir -p "$run"
  (cd "$run" && "$bin/$program" 200 > stdout.txt 2> stderr.txt)
  status=$?
  [ $status -eq 0 ] || fail "$program exited with status $status"
  grep -q "Info: /OSCI/SystemC: Simulation stopped by user" "$run/stdout.txt" "$run/stderr.txt" &&
    fail "$program stopped by itself"
done
[ $failed -eq 0 ] && echo "PASS"
exit $failed
