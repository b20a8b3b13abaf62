# Sourced by the SFL test scripts: compiles Verilog sources with a bench in
# Icarus Verilog (-g2005 -Wall, `default_nettype none in force, not a single
# warning) and runs it; the bench must print PASS and never FAIL. Needs
# $work, $IVERILOG, $VVP and a function fail.
#
# simulate INCLUDE_DIR [iverilog options...] -- SOURCES...
simulate() {
  local include="$1"; shift
  local options=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  shift
  printf '`default_nettype none\n' > "$work/nettype.v"
  "$IVERILOG" -g2005 -Wall -I "$include" "${options[@]}" -s tb -o "$work/sim.vvp" "$work/nettype.v" "$@" \
    > "$work/iverilog.out" 2>&1
  local status=$?
  cat "$work/iverilog.out"
  [ $status -eq 0 ] || fail "iverilog exited with status $status"
  [ -s "$work/iverilog.out" ] && fail "iverilog warned"
  (cd "$work" && "$VVP" -n sim.vvp) > "$work/vvp.out" 2>&1
  status=$?
  cat "$work/vvp.out"
  [ $status -eq 0 ] || fail "vvp exited with status $status"
  grep -q FAIL "$work/vvp.out" && fail "the test bench reported a failure"
  grep -q PASS "$work/vvp.out" || fail "the test bench did not finish"
}
