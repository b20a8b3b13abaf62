#!/usr/bin/env bash
# One velkc run of the differential test, and its verdict:
#   ok                 velkc wrote the text
#   accepted:CODES     velkc refused the design by a rule of the language:
#                      AA087 (register drivers whose guards evidently
#                      overlap), AA088 (the same for a wire or output) only
#                      at a destination the design drives from statements
#                      that may act at once (its header's concurrent list:
#                      items of an any block, statements side by side; any
#                      other wire has one driver on every path),
#                      under -vasy AA004 (*) and HC002 (a shift by a
#                      variable), in VHDL HC011 on a destination the design
#                      itself gives a value of another width
#   velkc-refused      any other refusal (the messages are the detail)
#   velkc-crash        a status other than 0 and 1, a sanitizer report or an
#                      internal error
#   same               (verilog_x0 and the like) the design holds no x or z
#                      digit: its alternative is the design itself
# Usage: compile.sh WORK LANGUAGE NAME   (VELKC from the environment)
# LANGUAGE verilog_x0, verilog_x1, verilog_sync_x0, verilog_sync_x1: the
# Verilog text of the design with the x and z digits of its constants read
# as 0 (or 1), and under -und x or z (or u) with -und 0 (or 1), the
# alternatives that tell which values the design leaves undetermined.
# Every run takes the design's own options (// difftest: options ...).
# Under -sync_res and -vasy, registers hold no value until the first clock
# edge has reset them, and what a design does at that edge (a memory write
# under a register's guard) is undetermined; each language resolves it in
# its own way (Verilog's x skips the write, VHDL's 'U' compares unequal).
# So in these texts every register (in VHDL every signal) starts at 0: an initial value
# added to its declaration, the one change the test makes to a text.
set -u
work="$1"; lang="$2"; name="$3"
src="$work/src/$name.velk"
out="$work/out/$lang/$name"
# shellcheck disable=SC2207 # the options are words
design_options=($(sed -n 's|^// difftest: options \(.*\)$|\1|p' "$src"))
case "$lang" in
  *_x0|*_x1)
    digit="${lang##*_x}"
    # Every binary constant's x and z digits (the generator writes them in no other form).
    sed -E ":a; s/([0-9]+ *'[bB][01_]*)[xXzZ?]/\1$digit/; ta" "$src" > "$out.velk"
    undetermined=0
    for ((i = 0; i + 1 < ${#design_options[@]}; ++i)); do
      if [ "${design_options[i]}" = -und ] && [[ "${design_options[i + 1]}" == [xXzZuU] ]]; then
        design_options[i + 1]="$digit"; undetermined=1
      fi
    done
    if [ $undetermined -eq 0 ] && cmp -s "$src" "$out.velk"; then echo same > "$out.verdict"; exit 0; fi
    src="$out.velk" ;;
esac
case "$lang" in
  verilog|verilog_x[01]) options=(); text="$out.v" ;;
  verilog_sync|verilog_sync_x[01]) options=(-sync_res); text="$out.v" ;;
  vhdl|ieee|vasy) options=("-$lang"); text="$out.vhdl" ;;
  systemc)
    biglen="$(sed -n 's|^// difftest: sc_biglen \([0-9]*\)$|\1|p' "$src")"
    options=(-systemc -sc_biglen "${biglen:-64}"); text="$out.h" ;;
esac
options=("${design_options[@]}" "${options[@]}")
"$VELKC" -f "$src" "${options[@]}" -o "$text" > "$out.stdout" 2> "$out.err"
status=$?

# Error codes: the second letter of a warning is W, of a note I.
codes="$(grep -o ':[A-Z][A-Z0-9][0-9][0-9][0-9]:' "$out.err" | tr -d ':' | grep -v '^.[WI]' | sort -u | tr '\n' ' ')"
if grep -q 'runtime error:\|AddressSanitizer\|LeakSanitizer\|AF120' "$out.err" || [ $status -gt 1 ]; then
  verdict="velkc-crash"
elif [ $status -eq 0 ]; then
  verdict="ok"
else
  mismatched=" $(sed -n 's|^// difftest: mismatch \(.*\)$|\1|p' "$src") "
  concurrent=" $(sed -n 's|^// difftest: concurrent \(.*\)$|\1|p' "$src") "
  accepted=1
  for code in $codes; do
    case "$lang:$code" in
      *:AA087|vasy:AA004|vasy:HC002) ;;
      *:AA088)
        # "FILE:LINE:AA088:...": the assignment on that line names the
        # destination (an instance's terminal by its instance).
        for line in $(sed -n 's/.*:\([0-9]*\):AA088:.*/\1/p' "$out.err"); do
          net="$(sed -n "${line}s/^ *\([A-Za-z_][A-Za-z0-9_]*\)[A-Za-z0-9_.]* *=.*/\1/p" "$src")"
          [[ -n "$net" && "$concurrent" == *" $net "* ]] || accepted=0
        done ;;
      vhdl:HC011|ieee:HC011|vasy:HC011)
        # The destination is named in "HC011:Bit length unmatch for (NAME<W>) <-V".
        for net in $(sed -n 's/.*HC011:Bit length unmatch for (\([^<]*\)<.*/\1/p' "$out.err"); do
          [[ "$mismatched" == *" $net "* ]] || accepted=0
        done ;;
      *) accepted=0 ;;
    esac
  done
  [ -n "$codes" ] || accepted=0
  if [ $accepted -eq 1 ]; then verdict="accepted:$(echo $codes | tr ' ' ',')"; else verdict="velkc-refused"; fi
fi
if [ "$verdict" = ok ]; then
  case "$lang" in
    verilog_sync*)
      # A register's declaration (not a memory's): reg [W:0] NAME;
      sed -i -E "s/^( *reg( \[[0-9]+:[0-9]+\])? [A-Za-z_][A-Za-z0-9_]*);$/\1 = 0;/" "$text" ;;
    vasy)
      # signal NAME: std_logic_vector(H downto L);  signal NAME: std_logic;
      sed -i -E -e "s/^( *signal [A-Za-z][A-Za-z0-9_]*: *std_logic_vector\([0-9]+ downto [0-9]+\));$/\1 := (others => '0');/" \
                -e "s/^( *signal [A-Za-z][A-Za-z0-9_]*: *std_logic);$/\1 := '0';/" "$text" ;;
  esac
fi
echo "$verdict" > "$out.verdict"
# What tells this refusal from others of its class (the minimiser keeps it).
case "$verdict" in
  velkc-refused) echo "$codes" | tr -s ' ' ',' | sed 's/,$//' > "$out.sig" ;;
esac
if [ "$verdict" != ok ]; then
  # The errors (a warning's code has W second, a note's I), or the end of the messages.
  {
    echo "velkc -f $name.velk ${options[*]} (status $status):"
    grep -E ':[A-Z][A-Z0-9][0-9]{3}:' "$out.err" | grep -vE ':[A-Z][WI][0-9]{3}:' | head -10 || true
    grep -qE ':[A-Z][A-Z0-9][0-9]{3}:' "$out.err" || tail -10 "$out.err"
  } > "$out.detail"
fi
exit 0
