# Sourced by the benchmark scripts: the release build they time and the
# fastest-of-N timing. Needs `here` (the project root) and `repeat` set.

# build_bench TARGET...: configures build/bench (Release, no sanitizers),
# builds the targets and sets `build` to its directory.
build_bench() {
  build="$here/build/bench"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELK_SANITIZE=OFF \
    -DVELK_TESTS=OFF -DVELK_BENCH=ON >/dev/null
  ninja -C "$build" "$@" >&2
}

# best_of COMMAND...: the fastest wall time of REPEAT runs, in seconds.
best_of() {
  local best="" start end t
  for _ in $(seq "$repeat"); do
    start=$(date +%s%N)
    "$@" 2>/dev/null
    end=$(date +%s%N)
    t=$((end - start))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}
