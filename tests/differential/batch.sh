#!/usr/bin/env bash
# One batch of the differential test: the designs of the batch run side by
# side in one bench per output (one iverilog, one GHDL analysis, one g++
# compile each), and each output's values are compared with the Verilog
# text's. A text a tool refuses is found from the tool's messages and left
# out, and the rest run again; a simulation that stops is run again design
# by design. Writes WORK/sim/OUTPUT/NAME.verdict (and .detail): ok,
# differs, missing, iverilog-refused, ghdl-refused, gxx-refused,
# gxx-warning, sim-failed.
# Usage: batch.sh WORK OUTPUTS ID NAME...   (tools from the environment)
set -u
work="$1"; outputs="$2"; id="$3"; shift 3
names=("$@")
dir="$work/batches/$id"
mkdir -p "$dir"
for lang in verilog verilog_x0 verilog_x1 verilog_sync verilog_sync_x0 verilog_sync_x1 vhdl ieee vasy systemc; do
  mkdir -p "$work/sim/$lang"
done

verdict() {  # LANG NAME VERDICT [DETAIL_FILE]
  echo "$3" > "$work/sim/$1/$2.verdict"
  if [ $# -ge 4 ]; then
    cp "$4" "$work/sim/$1/$2.detail"
    # The first error message with its numbers masked tells this failure
    # from others of its class (the minimiser keeps it).
    grep -iv 'warning\|note:' "$4" | grep -m1 -iE 'error|\.vhdl:[0-9]+:[0-9]+: ' |
      sed -E 's/^.*(error: |\.vhdl:[0-9]+:[0-9]+: |error:) *//; s/ at \/.*//; s/[0-9]+/N/g; s/ +$//' > "$work/sim/$1/$2.sig"
    if [ "$3" = gxx-warning ]; then grep -m1 -o '\[-W[a-z-]*\]' "$4" > "$work/sim/$1/$2.sig"; fi
  fi
}

# Names of designs whose file the messages of a tool name: OUTDIR/NAME.EXT.
named_in() {  # MESSAGES_FILE LANG EXT (warnings name no culprit)
  grep -iv 'warning' "$1" | grep -o "out/$2/[A-Za-z][0-9A-Za-z_]*\.$3" | sed "s|.*/||; s|\.$3$||" | sort -u
}

without() {  # NAME... -- the names of `current` not among the arguments
  local keep=() n drop
  for n in "${current[@]}"; do
    drop=0
    for d in "$@"; do [ "$n" = "$d" ] && drop=1; done
    [ $drop -eq 0 ] && keep+=("$n")
  done
  current=("${keep[@]}")
}

sources_of() {  # LANG EXT
  local n
  for n in "${current[@]}"; do echo "$work/out/$1/$n.$2"; done
}

bench_args() {
  local n
  for n in "${current[@]}"; do echo "$work/src/$n.velk"; done
}

# Verilog (or Verilog under -sync_res): the reference values.
run_verilog() {  # LANG
  local lang="$1" log="$dir/$1.log"
  current=()
  for n in "${names[@]}"; do [ "$(cat "$work/out/$lang/$n.verdict")" = ok ] && current+=("$n"); done
  for attempt in 1 2 3; do
    [ ${#current[@]} -gt 0 ] || return
    "$DIFFTEST" bench --lang verilog --cycles "$CYCLES" --out "$dir/tb_$lang.v" $(bench_args)
    if "$IVERILOG" -g2005 -o "$dir/$lang.vvp" $(sources_of "$lang" v) "$dir/tb_$lang.v" > "$dir/$lang.iverilog" 2>&1; then
      break
    fi
    bad=($(named_in "$dir/$lang.iverilog" "$lang" v))
    [ ${#bad[@]} -gt 0 ] || bad=("${current[@]}")
    for n in "${bad[@]}"; do
      grep "/$n\.v:" "$dir/$lang.iverilog" > "$dir/$n.$lang.msg" || cp "$dir/$lang.iverilog" "$dir/$n.$lang.msg"
      verdict "$lang" "$n" iverilog-refused "$dir/$n.$lang.msg"
    done
    without "${bad[@]}"
  done
  "$VVP" -n "$dir/$lang.vvp" > "$log" 2>&1
  for n in "${current[@]}"; do verdict "$lang" "$n" ok; done
}

# GHDL: analyse every file at once; a file GHDL refuses stops the analysis,
# so it is left out and the rest analysed again.
run_vhdl() {  # LANG
  local lang="$1" flags=(--std=08 -fsynopsys) bench_lang=vhdl ref=verilog
  [ "$lang" = ieee ] && { flags=(--std=08); bench_lang=ieee; }
  [ "$lang" = vasy ] && ref=verilog_sync
  local lib="$dir/ghdl_$lang"
  current=()
  for n in "${names[@]}"; do
    [ "$(cat "$work/out/$lang/$n.verdict")" = ok ] && [ -f "$work/sim/$ref/$n.verdict" ] &&
      [ "$(cat "$work/sim/$ref/$n.verdict")" = ok ] && current+=("$n")
  done
  while [ ${#current[@]} -gt 0 ]; do
    rm -rf "$lib"; mkdir -p "$lib"
    "$DIFFTEST" bench --lang "$bench_lang" --cycles "$CYCLES" --out "$dir/tb_$lang.vhdl" $(bench_args)
    if "$GHDL" -a "${flags[@]}" --workdir="$lib" $(sources_of "$lang" vhdl) "$dir/tb_$lang.vhdl" > "$dir/$lang.ghdl" 2>&1; then
      break
    fi
    bad=($(named_in "$dir/$lang.ghdl" "$lang" vhdl))
    if [ ${#bad[@]} -eq 0 ]; then
      # The bench itself: find the design alone.
      local n
      for n in "${current[@]}"; do
        rm -rf "$lib.1"; mkdir -p "$lib.1"
        "$DIFFTEST" bench --lang "$bench_lang" --cycles "$CYCLES" --out "$dir/tb1.vhdl" "$work/src/$n.velk"
        if ! "$GHDL" -a "${flags[@]}" --workdir="$lib.1" "$work/out/$lang/$n.vhdl" "$dir/tb1.vhdl" > "$dir/$n.$lang.all" 2>&1; then
          grep -A2 "\.vhdl:[0-9]*:[0-9]*: " "$dir/$n.$lang.all" | head -30 > "$dir/$n.$lang.msg"
          bad+=("$n")
        fi
      done
      [ ${#bad[@]} -gt 0 ] || bad=("${current[@]}")
    fi
    for n in "${bad[@]}"; do
      # Error lines only: a warning reads FILE:LINE:COL:warning:.
      [ -s "$dir/$n.$lang.msg" ] || grep -A2 "/$n\.vhdl:[0-9]*:[0-9]*: " "$dir/$lang.ghdl" | head -30 > "$dir/$n.$lang.msg"
      verdict "$lang" "$n" ghdl-refused "$dir/$n.$lang.msg"
    done
    without "${bad[@]}"
  done
  [ ${#current[@]} -gt 0 ] || return
  local run=("$GHDL" --elab-run "${flags[@]}" --workdir="$lib" tb)
  local opts=(--ieee-asserts=disable)
  if ! (cd "$dir" && "${run[@]}" "${opts[@]}") > "$dir/$lang.log" 2>&1; then
    # A design stopped the run: each design alone.
    : > "$dir/$lang.log"
    local i=0 n
    for n in "${current[@]}"; do
      if ! (cd "$dir" && "${run[@]}" "-gonly=$i" "${opts[@]}") > "$dir/$n.$lang.run" 2>&1; then
        tail -5 "$dir/$n.$lang.run" > "$dir/$n.$lang.msg"
        verdict "$lang" "$n" sim-failed "$dir/$n.$lang.msg"
      fi
      cat "$dir/$n.$lang.run" >> "$dir/$lang.log"
      i=$((i + 1))
    done
  fi
  compare "$lang" "$ref"
  excuse_metavalues "$lang" "${run[@]}"
}

# A VHDL text that differs is run again alone with the libraries' checks on:
# where GHDL's libraries meet an x or z in an operand (numeric_std reports a
# metavalue converted to 0 or compared false, std_logic_arith an operand
# with x: a shift by an x amount, an x address, an ordering of x values,
# each resolved in the library's own way), the values after it are
# x semantics, as an `if (x)` is in Verilog, and the design is compared up
# to the last cycle printed before it (cycle C prints at 10C+9 ns; a report
# at 0 ns is the signals' initial values).
excuse_metavalues() {  # LANG GHDL-RUN...
  local lang="$1" i=0 n verdict cycle first
  shift
  for n in "${current[@]}"; do
    verdict="$(cat "$work/sim/$lang/$n.verdict")"
    if [[ "$verdict" == "differs cycle "* ]]; then
      cycle="$(echo "$verdict" | awk '{ print $3 }')"
      first="$( (cd "$dir" && "$@" "-gonly=$i" --ieee-asserts=enable) 2>&1 |
        grep -E "metavalue detected|has been converted to 0|in an arithmetic operand, the result will be" |
        sed -nE 's/.*@([0-9.]+)(fs|ps|ns|us|ms):.*/\1 \2/p' |
        awk '{ t = $1 * ($2 == "fs" ? 1e-6 : $2 == "ps" ? 1e-3 : $2 == "us" ? 1e3 : $2 == "ms" ? 1e6 : 1);
               if (t > 0 && (first == "" || t < first)) first = t }
             END { if (first != "") print first }')"
      if [ -n "$first" ] && awk -v t="$first" -v c="$cycle" 'BEGIN { exit !(10 * c + 9 >= t) }'; then
        echo "xsem:metavalue at ${first} ns, compared to cycle $((cycle - 1))" > "$work/sim/$lang/$n.verdict"
      fi
    fi
    i=$((i + 1))
  done
}

# SystemC: a translation unit per design (velkc's text and its driver), so
# that a text g++ refuses costs no other design its compile, linked with a
# main into one program; the design to run may be named on its command line.
# PCH_DIR holds systemc.h precompiled, when run.sh could make it.
run_systemc() {
  local lang=systemc ref=verilog n
  local flags=(-std=c++17 -Wall -O0 -fmax-errors=5)
  [ -f "$PCH_DIR/systemc.h.gch" ] && flags+=(-I "$PCH_DIR")
  current=()
  for n in "${names[@]}"; do
    [ "$(cat "$work/out/$lang/$n.verdict")" = ok ] && [ "$(cat "$work/sim/$ref/$n.verdict")" = ok ] && current+=("$n")
  done
  local objects=() refused=()
  for n in "${current[@]}"; do
    "$DIFFTEST" bench --lang systemc-unit --cycles "$CYCLES" --out "$dir/sc_$n.cpp" \
      "$work/src/$n.velk:$(cd "$work/out/$lang" && pwd)/$n.h"
    # shellcheck disable=SC2086 # flags are words
    if "$CXX" "${flags[@]}" $SYSTEMC_CFLAGS -c "$dir/sc_$n.cpp" -o "$dir/sc_$n.o" > "$dir/$n.gxx" 2>&1; then
      objects+=("$dir/sc_$n.o")
    else
      grep -A8 ': error' "$dir/$n.gxx" | head -40 > "$dir/$n.$lang.msg"
      verdict "$lang" "$n" gxx-refused "$dir/$n.$lang.msg"
      refused+=("$n")
    fi
  done
  without "${refused[@]}"
  [ ${#current[@]} -gt 0 ] || return
  local program="$dir/sc_sim"
  "$DIFFTEST" bench --lang systemc-main --cycles "$CYCLES" --out "$dir/sc_main.cpp" $(bench_args)
  # shellcheck disable=SC2086 # flags are words
  if ! "$CXX" "${flags[@]}" $SYSTEMC_CFLAGS -o "$program" "$dir/sc_main.cpp" "${objects[@]}" $SYSTEMC_LIBS > "$dir/$lang.link" 2>&1; then
    for n in "${current[@]}"; do verdict "$lang" "$n" gxx-refused "$dir/$lang.link"; done
    return
  fi
  if ! SC_COPYRIGHT_MESSAGE=DISABLE "$program" > "$dir/$lang.log" 2> "$dir/$lang.stderr"; then
    : > "$dir/$lang.log"
    for n in "${current[@]}"; do
      if ! SC_COPYRIGHT_MESSAGE=DISABLE "$program" "$n" > "$dir/$n.$lang.run" 2>&1; then
        tail -5 "$dir/$n.$lang.run" > "$dir/$n.$lang.msg"
        verdict "$lang" "$n" sim-failed "$dir/$n.$lang.msg"
      fi
      cat "$dir/$n.$lang.run" >> "$dir/$lang.log"
    done
  fi
  compare "$lang" "$ref"
  # A warning of g++ in a design's text fails it as well (after its values).
  for n in "${current[@]}"; do
    if grep -q "/$n\.h:[0-9]*:[0-9]*: warning" "$dir/$n.gxx" && [ "$(cat "$work/sim/$lang/$n.verdict")" = ok ]; then
      grep -A4 "/$n\.h:[0-9]*:[0-9]*: warning" "$dir/$n.gxx" | head -30 > "$dir/$n.$lang.msg"
      verdict "$lang" "$n" gxx-warning "$dir/$n.$lang.msg"
    fi
  done
}

# Compares the values of the designs in `current` that ran to the end.
compare() {  # LANG REF
  local lang="$1" ref="$2" n
  local todo=()
  for n in "${current[@]}"; do [ -f "$work/sim/$lang/$n.verdict" ] || todo+=("$n"); done
  [ ${#todo[@]} -gt 0 ] || return
  local alts="" alt two_state=()
  for alt in "$dir/${ref}_x0.log" "$dir/${ref}_x1.log"; do [ -f "$alt" ] && alts="$alts,$alt"; done
  # SystemC has no x in numbers: it reads x and z digits as 0, as the first
  # alternative does. A text that holds logic vectors (sc_lv keeps x through
  # its operators and reads it as 0 only where a number is needed) is
  # compared as VHDL is.
  if [ "$lang" = systemc ] && [ -f "$dir/${ref}_x0.log" ]; then
    : > "$dir/two_state.log"
    for n in "${todo[@]}"; do
      grep -q 'sc_lv<' "$work/out/systemc/$n.h" || grep -E "^$n |\\($n[:_]" "$dir/${ref}_x0.log" >> "$dir/two_state.log"
    done
    two_state=(--two-state "$dir/two_state.log")
  fi
  "$DIFFTEST" compare --lang "$lang" --ref "$dir/$ref.log" --alts "${alts#,}" "${two_state[@]}" \
    --log "$dir/$lang.log" "${todo[@]}" > "$dir/$lang.compare"
  awk -v dir="$work/sim/$lang" '
    /^RESULT / { name = $2; file = dir "/" name; v = $4; for (i = 5; i <= NF; i++) v = v " " $i; print v > (file ".verdict"); close(file ".verdict"); next }
    { print > (file ".detail") }' "$dir/$lang.compare"
}

run_verilog verilog
run_verilog verilog_x0
run_verilog verilog_x1
IFS=, read -r -a compared <<< "$outputs"
for lang in "${compared[@]}"; do
  case "$lang" in
    vhdl|ieee) run_vhdl "$lang" ;;
    vasy) run_verilog verilog_sync; run_verilog verilog_sync_x0; run_verilog verilog_sync_x1; run_vhdl vasy ;;
    systemc) run_systemc ;;
  esac
done
exit 0
