#!/usr/bin/env bash
# Cross-check: the design compiled to Verilog (-O0: no x for undriven or
# colliding nets) runs under Icarus with the same vectors as the SystemC
# harness; every output both runs must agree on (all but "-" columns and
# "!" lines) must print the same value in both.
# Usage: xcheck.sh OUT NAME SOURCE_FILE   (.velk, or .sfl read with -sfl)   (VELKC, IVERILOG, VVP from the environment)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"; name="$2"; source_file="$3"
work="$out/xcheck/$name"
rm -rf "$work"; mkdir -p "$work"
fail() { echo "FAILED ($name): $*"; exit 1; }
vectors="$here/vectors/$name.vec"
input_option=()
[[ "$source_file" == *.sfl ]] && input_option=(-sfl)
"$VELKC" "${input_option[@]}" -f "$source_file" -O0 -o "$work/design.v" 2> "$work/velkc.err" || fail "velkc exited with status $?"
# Stimulus: "clocked v0 .. v15" per vector line, zeros for unused values.
awk '{ sub(/#.*/, ""); split($0, halves, ":"); line = halves[1]; if (line ~ /^[ \t]*$/) next;
       clocked = (line ~ /~/) ? 0 : 1; gsub(/[~!]/, " ", line); n = split(line, v, " ");
       printf "%d", clocked; for (i = 1; i <= 16; i++) printf " %s", (i <= n ? v[i] : "0"); printf "\n" }' \
  "$vectors" > "$work/stimulus.txt"
"$IVERILOG" -g2005 -Wall -I "$here/xcheck" -DSTIMULUS="\"$work/stimulus.txt\"" -s tb -o "$work/sim.vvp" \
  "$work/design.v" "$here/xcheck/${name}_tb.v" > "$work/iverilog.out" 2>&1 || { cat "$work/iverilog.out"; fail "iverilog failed"; }
"$VVP" -n "$work/sim.vvp" | grep -v '^\$finish\|^VCD' > "$work/verilog.log" || fail "vvp failed"
awk -v name="$name" '
  FNR == 1 { file++ }
  file == 1 { sub(/#.*/, ""); if ($0 ~ /^[ \t]*$/) next; split($0, h, ":"); skip[++n] = (h[1] ~ /!/); expect[n] = h[2]; next }
  file == 2 { sc[FNR] = $0; next }
  file == 3 { verilog[FNR] = $0 }
  END {
    bad = 0
    for (i = 1; i <= n; i++) {
      if (skip[i]) continue
      m = split(expect[i], e, " "); split(sc[i], s, " "); split(verilog[i], v, " ")
      for (j = 1; j <= m; j++)
        if (e[j] != "-" && s[j] != v[j]) { printf "FAILED (%s): vector %d output %d: SystemC %s, Verilog %s\n", name, i, j, s[j], v[j]; bad = 1 }
    }
    if (n == 0 || length(sc) != n || length(verilog) != n) { printf "FAILED (%s): %d vectors, %d SystemC lines, %d Verilog lines\n", name, n, length(sc), length(verilog); bad = 1 }
    exit bad
  }' "$vectors" "$out/logs/$name.log" "$work/verilog.log" || exit 1
echo "ok ($name): SystemC and Verilog agree"
