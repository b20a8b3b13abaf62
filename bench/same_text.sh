#!/usr/bin/env bash
# Compares the text two builds write for the same inputs: every fixture of
# tests/ under each option set the tests use, the rows of bench/ordinary.sh
# and bench/bounds.sh, designs of bench/gen_design and of the differential
# generator. Standard output, every file written, the messages and the exit
# status must be the same; only the date lines of the headers may differ.
#   bench/same_text.sh OLD NEW [--quick]
# OLD and NEW are each a directory holding velkc and velkpp, or a build
# directory (velkc/velkc, velkpp/velkpp). The designs of bench/gen_design
# and of the differential generator come from NEW's build directory (a
# release build with -DVELK_TESTS=ON), and are left out when it has none.
# --quick leaves out the rows of the two benchmarks.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
quick="${3:-}"

# programs DIR: a directory of links to DIR's velkc and velkpp.
programs() {
  local dir
  dir="$(cd "$1" && pwd)"
  local links
  links="$(mktemp -d)"
  for p in velkc velkpp; do
    if [ -x "$dir/$p" ] && [ ! -d "$dir/$p" ]; then ln -s "$dir/$p" "$links/$p"; else ln -s "$dir/$p/$p" "$links/$p"; fi
  done
  echo "$links"
}
old="$(programs "$1")"
new="$(programs "$2")"
build_root="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work" "$old" "$new"' EXIT
differ=0
compared=0

option_sets=("" "-O0" "-O2" "-vhdl" "-ieee" "-vasy" "-systemc" "-sim" "-und x" "-p" "-vhdl -p" "-systemc -sc_output_lv")

# run BIN_DIR SOURCE TAG OPTIONS...: compiles the preprocessed SOURCE into
# $work/TAG.{out,err,status}, dates removed. A -split run writes into TAG.dir.
run() {
  local bin="$1" src="$2" tag="$3"
  shift 3
  local status=0
  if [ "${1:-}" = -split ]; then
    rm -rf "$work/$tag.dir"
    mkdir -p "$work/$tag.dir"
    timeout 300 "$bin/velkc" -f "$src" "$@" -o "$work/$tag.dir" > "$work/$tag.out" 2> "$work/$tag.err" || status=$?
    for f in "$work/$tag.dir"/*; do
      [ -e "$f" ] || continue
      printf '== %s\n' "$(basename "$f")" >> "$work/$tag.out"
      cat "$f" >> "$work/$tag.out"
    done
  else
    timeout 300 "$bin/velkc" -f "$src" "$@" > "$work/$tag.out" 2> "$work/$tag.err" || status=$?
  fi
  echo "$status" > "$work/$tag.status"
  sed -i -E '/^ *Date: |^-- *Date: |^\/\/ *Date: /d' "$work/$tag.out"
}

# compare SOURCE LABEL OPTIONS...: both builds on one preprocessed source.
compare() {
  local src="$1" label="$2"
  shift 2
  run "$old" "$src" old "$@"
  run "$new" "$src" new "$@"
  compared=$((compared + 1))
  local part
  for part in out err status; do
    if ! cmp -s "$work/old.$part" "$work/new.$part"; then
      echo "DIFFERS ($part): $label $*"
      differ=$((differ + 1))
      return
    fi
  done
}

# Fixtures of tests/: preprocessed in their own directory (for includes).
while IFS= read -r fixture; do
  pre="$work/pre.velk"
  (cd "$(dirname "$fixture")" && "$new/velkpp" "$(basename "$fixture")") > "$pre" 2> /dev/null || continue
  for opts in "${option_sets[@]}" "-split"; do
    # shellcheck disable=SC2086
    compare "$pre" "$fixture" $opts
  done
done < <(find "$here/tests" -name '*.velk' | sort)
while IFS= read -r fixture; do
  for opts in "-sfl" "-sfl -vhdl" "-sfl -sfl2velk" "-sfl -systemc"; do
    # shellcheck disable=SC2086
    compare "$fixture" "$fixture" $opts
  done
done < <(find "$here/tests" -name '*.sfl' | sort)

if [ -x "$build_root/bench/gen_design" ]; then
  for size in 1000 10000 100000; do
    "$build_root/bench/gen_design" "$size" > "$work/gen.velk"
    "$new/velkpp" "$work/gen.velk" > "$work/gen.pre" 2> /dev/null
    for opts in "" "-vhdl -p" "-systemc"; do
      # shellcheck disable=SC2086
      compare "$work/gen.pre" "gen_design $size" $opts
    done
  done
fi
if [ -x "$build_root/tests/differential/difftest" ]; then
  "$build_root/tests/differential/difftest" gen --seed 11 --count 60 --out "$work/diff" > /dev/null
  for design in "$work/diff"/*.velk; do
    for opts in "" "-vhdl" "-ieee" "-vasy" "-systemc"; do
      # shellcheck disable=SC2086
      compare "$design" "difftest $(basename "$design")" $opts
    done
  done
fi

if [ "$quick" != --quick ]; then
  for row in alt-table-1024 alt-table-4096 if-chain-4096 fsm-1024 alt-nested-500 many-generate-modules-128 \
             many-instance-arrays-256 rom-65536 generate-512x512 mux-4096x600 reversals-3000; do
    "$here/bench/ordinary.sh" --source "$row" > "$work/row.velk"
    for opts in "" "-O0" "-vhdl" "-systemc"; do
      # shellcheck disable=SC2086
      compare "$work/row.velk" "ordinary $row" $opts
    done
  done
  while IFS= read -r row; do
    "$here/bench/bounds.sh" --source "$row" > "$work/row.velk"
    compare "$work/row.velk" "bounds $row" $("$here/bench/bounds.sh" --options "$row")
  done < <("$here/bench/bounds.sh" --list)
fi

echo "$compared runs compared, $differ differ"
[ "$differ" -eq 0 ]
