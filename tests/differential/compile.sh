#!/usr/bin/env bash
# One velkc run of the differential test, and its verdict:
#   ok                 velkc wrote the text
#   accepted:CODES     velkc refused the design by a rule of the language:
#                      AA087/AA088 (drivers whose guards evidently overlap),
#                      under -vasy AA004 (*) and HC002 (a shift by a
#                      variable), in VHDL HC011 on a destination the design
#                      itself gives a value of another width
#   velkc-refused      any other refusal (the messages are the detail)
#   velkc-crash        a status other than 0 and 1, a sanitizer report or an
#                      internal error
# Usage: compile.sh WORK LANGUAGE NAME   (VELKC from the environment)
set -u
work="$1"; lang="$2"; name="$3"
src="$work/src/$name.velk"
out="$work/out/$lang/$name"
case "$lang" in
  verilog) options=(); text="$out.v" ;;
  verilog_sync) options=(-sync_res); text="$out.v" ;;
  vhdl|ieee|vasy) options=("-$lang"); text="$out.vhdl" ;;
  systemc)
    biglen="$(sed -n 's|^// difftest: sc_biglen \([0-9]*\)$|\1|p' "$src")"
    options=(-systemc -sc_biglen "${biglen:-64}"); text="$out.h" ;;
esac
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
  accepted=1
  for code in $codes; do
    case "$lang:$code" in
      *:AA087|*:AA088|vasy:AA004|vasy:HC002) ;;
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
