#!/usr/bin/env bash
# Compiles every design of variants.txt to SystemC with velkc into OUT/gen/NAME/ (the
# run's directory, so that -sc_split_header without -split puts its headers
# there): design.sc, or out/ under -split. velkc must exit 0 and, under
# -split, write nothing to standard output.
# Usage: gen.sh OUT   (VELKC from the environment)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"
rm -rf "$out/gen"
mkdir -p "$out/gen"
failed=0
while read -r name fixture options; do
  case "$name" in ''|'#'*) continue ;; esac
  case "$fixture" in
    verilog/*) source_file="$here/../verilog/fixtures/${fixture#verilog/}.velk" ;;
    sfl/*) source_file="$here/../sfl/fixtures/${fixture#sfl/}.sfl" ;;
    *) source_file="$here/fixtures/$fixture.velk" ;;
  esac
  # SystemC modules unless the line asks for a bench, which brings them.
  [[ " $options " == *" -scsim"* ]] || options="-systemc $options"
  dir="$out/gen/$name"
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  if [[ " $options " == *" -split "* ]]; then
    (cd "$dir" && "$VELKC" -f "$source_file" $options -o out > stdout.txt 2> velkc.err)
    status=$?
    [ -s "$dir/stdout.txt" ] && { echo "FAILED ($name): text on standard output under -split"; failed=1; }
  else
    (cd "$dir" && "$VELKC" -f "$source_file" $options -o design.sc 2> velkc.err)
    status=$?
  fi
  if [ $status -ne 0 ]; then
    echo "FAILED ($name): velkc exited with status $status"
    cat "$dir/velkc.err"
    failed=1
  fi
done < "$here/variants.txt"
[ $failed -eq 0 ] && echo "generated"
exit $failed
