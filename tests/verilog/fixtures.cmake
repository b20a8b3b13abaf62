# The end-to-end fixtures: a Velk design, the options it is compiled with,
# its top module and (for simulation) a test bench that asserts the values
# cycle by cycle.

# A counter with enable under every reset and clock option.
verilog_fixture(counter counter counter BENCH counter_tb.v)
verilog_fixture(counter_sync_res counter counter BENCH counter_tb.v DEFINES SYNC_RES OPTIONS -sync_res)
verilog_fixture(counter_neg_res counter counter BENCH counter_tb.v DEFINES NEG_RES OPTIONS -neg_res)
verilog_fixture(counter_neg_clk counter counter BENCH counter_tb.v DEFINES NEG_CLK OPTIONS -neg_clk)
verilog_fixture(counter_all_options counter counter BENCH counter_tb.v DEFINES SYNC_RES NEG_RES NEG_CLK
                OPTIONS -sync_res -neg_res -neg_clk -O0)

# Guarded outputs: simulation support (x where nothing or two definitions
# drive), none (-O0: 0 and the OR), -und, and don't-care outputs (-O2).
verilog_fixture(guarded guarded guarded BENCH guarded_tb.v DEFINES UNDRIVEN_X COLLISION_X)
verilog_fixture(guarded_O0 guarded guarded BENCH guarded_tb.v OPTIONS -O0)
verilog_fixture(guarded_O0_und_x guarded guarded BENCH guarded_tb.v DEFINES UNDRIVEN_X OPTIONS -O0 -und x)
verilog_fixture(guarded_O0_und_u guarded guarded BENCH guarded_tb.v DEFINES UNDRIVEN_X OPTIONS -O0 -und u)
verilog_fixture(guarded_O0_und_1 guarded guarded BENCH guarded_tb.v DEFINES UNDRIVEN_ONE OPTIONS -O0 -und 1)
verilog_fixture(guarded_und_1 guarded guarded BENCH guarded_tb.v DEFINES UNDRIVEN_X COLLISION_X OPTIONS -und 1)
verilog_fixture(guarded_O2 guarded guarded BENCH guarded_tb.v DEFINES DONTCARE OPTIONS -O2)
