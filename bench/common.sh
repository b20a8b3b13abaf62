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

# measure_run SRC OUT [OPTIONS...]: compiles SRC with $velkc into OUT, REPEAT
# times, each stopped after $limit seconds, and sets `best` (the fastest
# wall time in seconds, or "> limit"), `cpu` (the CPU seconds, user and
# system, of that run), `peak` (its peak memory in MB), `text` (the bytes
# written, or -) and `message` (the first message that is no warning or
# information, without its position). Needs `velkc`, `limit` and `work`.
# On a shared machine the CPU seconds say more than the wall time.
measure_run() {
  local src="$1" out="$2" i start end t status
  shift 2
  best="" cpu="-" peak="" text="-" message=""
  for ((i = 0; i < repeat; i++)); do
    rm -f "$out"
    start=$(date +%s%N)
    status=0
    /usr/bin/time -f '%M %U %S' -o "$work/mem" timeout "$limit" "$velkc" -f "$src" "$@" -o "$out" 2> "$work/err" > /dev/null ||
      status=$?
    end=$(date +%s%N)
    if [ "$status" -eq 124 ]; then best="> $limit"; cpu="-"; peak="-"; message="stopped"; break; fi
    t=$((end - start))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then
      best=$t
      read -r peak cpu < <(tail -n 1 "$work/mem" | awk '{ printf "%.0f %.2f\n", $1 / 1024, $2 + $3 }')
    fi
  done
  case "$best" in
    ">"*) ;;
    *) best=$(awk -v ns="$best" 'BEGIN { printf "%.2f", ns / 1e9 }') ;;
  esac
  [ -e "$out" ] && text=$(wc -c < "$out")
  [ -n "$message" ] || message=$(grep -Eo ':[A-Z][A-Z0-9]{4}:.* near|memory exhausted.*' "$work/err" |
                                 grep -Ev '^:[A-Z]W[0-9]|^:AI|^:YI' | head -n 1 || true)
  message="${message#:}"
  message="${message% near}"
}

# velkc_or_build [VELKC]: sets `velkc` to the given program, or builds the
# release velkc and sets it to that one; and `work` to a fresh directory,
# removed at exit.
velkc_or_build() {
  if [ -n "${1:-}" ]; then
    velkc="$1"
  else
    "$here/scripts/install-deps.sh" cmake ninja-build g++ bison flex time >&2
    build_bench velkc
    velkc="$build/velkc/velkc"
  fi
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
}
