-- What every VHDL test bench of the fixtures shares: the vector type of the
-- design's ports (std_logic_vector; run_fixture.sh puts numeric_std's
-- unsigned in its place for -ieee text), conversions to and from integers,
-- the clock and reset levels the compiler was told to use, value checks
-- that stop the run at the first wrong value, and trace lines that the
-- Verilog run of the same design must repeat.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

package tb_support is
  subtype dut_vector is std_logic_vector;  -- the dialect's vector type

  function vec(value : integer; width : positive) return dut_vector;
  function int(v : dut_vector) return integer;
  function bits(v : dut_vector) return string;
  function bits(v : std_logic) return string;
  function logic(b : boolean) return std_logic;

  -- The levels: NEG_CLK makes the falling clock edge the active one,
  -- NEG_RES an active-low reset.
  function active(neg : boolean) return std_logic;
  function inactive(neg : boolean) return std_logic;

  -- One clock cycle: the inactive level, then the active edge; the values
  -- are settled two time units later.
  procedure cycle(signal clk : out std_logic; neg_clk : boolean);
  procedure cycles(signal clk : out std_logic; neg_clk : boolean; n : natural);

  procedure check(what : string; actual : dut_vector; expected : dut_vector);
  procedure check(what : string; actual : dut_vector; expected : integer);
  procedure check(what : string; actual : std_logic; expected : std_logic);

  -- A line "T <text>" on standard output.
  procedure trace(text : string);
  procedure pass;
end package;

package body tb_support is
  function vec(value : integer; width : positive) return dut_vector is
  begin
    return dut_vector(to_unsigned(value mod 2 ** width, width));
  end function;

  function int(v : dut_vector) return integer is
  begin
    return to_integer(unsigned(v));
  end function;

  function bits(v : dut_vector) return string is
  begin
    return to_string(std_logic_vector(v));
  end function;

  function bits(v : std_logic) return string is
  begin
    return to_string(v);
  end function;

  function logic(b : boolean) return std_logic is
  begin
    if b then return '1'; else return '0'; end if;
  end function;

  function active(neg : boolean) return std_logic is
  begin
    if neg then return '0'; else return '1'; end if;
  end function;

  function inactive(neg : boolean) return std_logic is
  begin
    if neg then return '1'; else return '0'; end if;
  end function;

  procedure cycle(signal clk : out std_logic; neg_clk : boolean) is
  begin
    wait for 5 ns;
    clk <= inactive(neg_clk);
    wait for 5 ns;
    clk <= active(neg_clk);
    wait for 2 ns;
  end procedure;

  procedure cycles(signal clk : out std_logic; neg_clk : boolean; n : natural) is
  begin
    for i in 1 to n loop
      cycle(clk, neg_clk);
    end loop;
  end procedure;

  procedure check(what : string; actual : dut_vector; expected : dut_vector) is
  begin
    assert std_logic_vector(actual) = std_logic_vector(expected)
      report "FAIL: " & what & " = " & bits(actual) & ", expected " & bits(expected) severity failure;
  end procedure;

  procedure check(what : string; actual : dut_vector; expected : integer) is
  begin
    check(what, actual, vec(expected, actual'length));
  end procedure;

  procedure check(what : string; actual : std_logic; expected : std_logic) is
  begin
    assert actual = expected
      report "FAIL: " & what & " = " & to_string(actual) & ", expected " & to_string(expected) severity failure;
  end procedure;

  procedure trace(text : string) is
    variable l : line;
  begin
    write(l, "T " & text);
    writeline(output, l);
  end procedure;

  procedure pass is
    variable l : line;
  begin
    write(l, string'("PASS"));
    writeline(output, l);
  end procedure;
end package body;
