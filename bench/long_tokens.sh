#!/usr/bin/env bash
# Times velkpp and velkc (each on the source file itself) on one long lexeme:
# an identifier, a string literal, a line comment and a block comment on one
# line, each of 1, 4 and 16 MiB, and prints every time with its ratio to the
# time of the size before. Scanning is linear when 4 times the size takes
# at most about 4.5 times as long.
#   bench/long_tokens.sh [VELKPP VELKC]   (builds both when not given)
# REPEAT=N runs each command N times and keeps the fastest (default 3).
# A run may fail with status 1 (an identifier alone is a syntax error to
# velkc); a crash or a scanner failure (status 2) stops the script.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
repeat="${REPEAT:-3}"

if [ $# -ge 2 ]; then
  velkpp="$1" velkc="$2"
else
  "$here/scripts/install-deps.sh" cmake ninja-build g++ bison flex >&2
  . "$here/bench/common.sh"
  build_bench velkc velkpp
  velkpp="$build/velkpp/velkpp" velkc="$build/velkc/velkc"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# write_source KIND MIB FILE: one lexeme of KIND, MIB mebibytes long.
write_source() {
  local kind="$1" bytes=$(($2 * 1024 * 1024)) file="$3"
  fill() { head -c "$bytes" /dev/zero | tr '\0' "$1"; }
  case "$kind" in
    identifier) { fill x; printf '\n'; } >"$file" ;;
    string) { printf 'param_str S = "'; fill s; printf '";\n'; } >"$file" ;;
    line-comment) { printf '// '; fill c; printf '\n'; } >"$file" ;;
    block-comment) { printf '/* '; fill c; printf ' */\n'; } >"$file" ;;
  esac
}

# best_time COMMAND...: the fastest of REPEAT runs in seconds.
best_time() {
  local best="" start end status i
  for ((i = 0; i < repeat; i++)); do
    start=$(date +%s%N)
    status=0
    "$@" >/dev/null 2>&1 || status=$?
    end=$(date +%s%N)
    if [ "$status" -ge 2 ]; then
      echo "failed with status $status: $*" >&2
      exit 1
    fi
    if [ -z "$best" ] || [ $((end - start)) -lt "$best" ]; then best=$((end - start)); fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

printf '%-14s %5s | %9s %7s | %9s %7s\n' lexeme MiB "velkpp s" "x prev" "velkc s" "x prev"
for kind in identifier string line-comment block-comment; do
  prev_pp="" prev_c=""
  for mib in 1 4 16; do
    src="$work/$kind-$mib.velk"
    write_source "$kind" "$mib" "$src"
    t_pp=$(best_time "$velkpp" "$src")
    t_c=$(best_time "$velkc" -f "$src" -o "$work/out.v")
    g_pp="-" g_c="-"
    [ -n "$prev_pp" ] && g_pp=$(ratio "$t_pp" "$prev_pp") && g_c=$(ratio "$t_c" "$prev_c")
    printf '%-14s %5s | %9s %7s | %9s %7s\n' "$kind" "$mib" "$t_pp" "$g_pp" "$t_c" "$g_c"
    prev_pp=$t_pp prev_c=$t_c
    rm -f "$src"
  done
done
echo "x prev: time over the time of the size before (4 times smaller); linear is at most about 4.5"
