#!/usr/bin/env bash
# Compiles the generated SystemC text with g++ -std=c++17 -Wall against the
# SystemC library, once per test run: the harness (its translation units in
# parallel, linked into one program) and the -scsim2 bench programs. Every
# file must compile without a warning. -O0: the programs run for
# milliseconds, and compiling is what costs.
# Usage: build_programs.sh OUT   (CXX, SYSTEMC_CFLAGS, SYSTEMC_LIBS, JOBS from the environment)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"
bin="$out/bin"
rm -rf "$bin"; mkdir -p "$bin"
flags="-std=c++17 -Wall -O0 ${SYSTEMC_CFLAGS:-}"
# One job per line: output object or program, then the source.
{
  for tu in core_a core_b layouts main; do echo "$bin/$tu.o -c $here/harness/$tu.cpp"; done
  echo "$bin/loader -x c++ $out/gen/loader/design.sc"
  echo "$bin/inst_bench -x c++ $out/gen/inst_direct/out/top_sim.sc"
  echo "$bin/counter_bench -x c++ $out/gen/counter_bench/out/counter_sim.cpp"
  echo "$bin/names_bench -x c++ $out/gen/bench_names/design.sc"
  echo "$bin/prefix_bench -x c++ $out/gen/bench_prefix/design.sc"
} > "$bin/jobs.txt"
export bin flags here out
compile() {
  target="$1"; shift
  log="$target.log"
  if [[ "$target" == *.o ]]; then
    "$CXX" $flags -I "$out/gen" -I "$here/harness" -o "$target" "$@" > "$log" 2>&1
  else
    "$CXX" $flags -o "$target" "$@" -x none ${SYSTEMC_LIBS:-} > "$log" 2>&1
  fi
  status=$?
  if [ $status -ne 0 ] || [ -s "$log" ]; then
    cat "$log"
    echo "FAILED: $(basename "$target") (status $status, or warnings)"
    return 1
  fi
}
export -f compile
export CXX SYSTEMC_LIBS
xargs -P "${JOBS:-2}" -L 1 bash -c 'compile "$@"' _ < "$bin/jobs.txt" || exit 1
"$CXX" -o "$bin/harness" "$bin"/core_a.o "$bin"/core_b.o "$bin"/layouts.o "$bin"/main.o ${SYSTEMC_LIBS:-} || {
  echo "FAILED: harness link"; exit 1; }
echo "built"
