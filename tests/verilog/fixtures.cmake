# The end-to-end fixtures: a Velk design, the options it is compiled with,
# its top module and (for simulation) a test bench that asserts the values
# cycle by cycle. A few also compare the text with a golden file (*.golden.v,
# the date of the header comment masked) where the layout matters byte for
# byte.

# A counter with enable under every reset and clock option.
verilog_fixture(counter counter counter BENCH counter_tb.v GOLDEN counter.golden.v)
verilog_fixture(counter_sync_res counter counter BENCH counter_tb.v DEFINES SYNC_RES OPTIONS -sync_res)
verilog_fixture(counter_neg_res counter counter BENCH counter_tb.v DEFINES NEG_RES OPTIONS -neg_res)
verilog_fixture(counter_neg_clk counter counter BENCH counter_tb.v DEFINES NEG_CLK OPTIONS -neg_clk)
verilog_fixture(counter_all_options counter counter BENCH counter_tb.v DEFINES SYNC_RES NEG_RES NEG_CLK
                OPTIONS -sync_res -neg_res -neg_clk -O0)

# Guarded outputs: simulation support (x where nothing or two definitions
# drive), none (-O0: 0 and the OR), -und, and don't-care outputs (-O2).
verilog_fixture(guarded guarded guarded BENCH guarded_tb.v DEFINES UNDRIVEN_X COLLISION_X)
verilog_fixture(guarded_O0 guarded guarded BENCH guarded_tb.v OPTIONS -O0)
verilog_fixture(guarded_O0_und_x guarded guarded BENCH guarded_tb.v DEFINES UNDRIVEN_X GOLDEN guarded_O0_und_x.golden.v
                OPTIONS -O0 -und x)
verilog_fixture(guarded_O0_und_u guarded guarded BENCH guarded_tb.v DEFINES UNDRIVEN_X OPTIONS -O0 -und u)
verilog_fixture(guarded_O0_und_1 guarded guarded BENCH guarded_tb.v DEFINES UNDRIVEN_ONE OPTIONS -O0 -und 1)
verilog_fixture(guarded_und_1 guarded guarded BENCH guarded_tb.v DEFINES UNDRIVEN_X COLLISION_X OPTIONS -und 1)
verilog_fixture(guarded_O2 guarded guarded BENCH guarded_tb.v DEFINES DONTCARE OPTIONS -O2)

# Register collisions: x with simulation support, the newest definition
# without it, and the OR of the values when -O1 merges them into one mux.
verilog_fixture(regcoll regcoll regcoll BENCH regcoll_tb.v DEFINES COLLISION_X)
verilog_fixture(regcoll_O0 regcoll regcoll BENCH regcoll_tb.v DEFINES COLLISION_NEWEST OPTIONS -O0)
verilog_fixture(regcoll_O1 regcoll regcoll BENCH regcoll_tb.v DEFINES COLLISION_OR GOLDEN regcoll_O1.golden.v OPTIONS -O1)
verilog_fixture(regcoll_auto_else regcoll regcoll BENCH regcoll_tb.v DEFINES COLLISION_NEWEST
                OPTIONS -O0 -auto_else -psddly -unclocked_fixreg)

# ALT priority and ANY.
verilog_fixture(choose choose choose BENCH choose_tb.v DEFINES COLLISION_X)
verilog_fixture(choose_O1 choose choose BENCH choose_tb.v OPTIONS -O1)

# A state machine in binary and in Gray code.
verilog_fixture(fsm fsm fsm BENCH fsm_tb.v GOLDEN fsm.golden.v)
verilog_fixture(fsm_gray fsm fsm BENCH fsm_tb.v DEFINES GRAY OPTIONS -gray)

# A seq block with a label and a goto; a procedure.
verilog_fixture(seqdemo seqdemo seqdemo BENCH seqdemo_tb.v)
verilog_fixture(seqdemo_O1 seqdemo seqdemo BENCH seqdemo_tb.v OPTIONS -O1)
verilog_fixture(procdemo procdemo procdemo BENCH procdemo_tb.v)

# A submodule instance, an instance array and a clocked submodule, its clock
# and reset bound directly or through buffer nets.
verilog_fixture(inst inst top BENCH inst_tb.v)
verilog_fixture(inst_buffered inst top BENCH inst_tb.v GOLDEN inst_buffered.golden.v OPTIONS -subclock_subreset_buffer)
verilog_fixture(inst_prefix inst top BENCH inst_tb.v OPTIONS -p)

# A memory with initial values, reads and writes.
verilog_fixture(memdemo memdemo memdemo BENCH memdemo_tb.v)
verilog_fixture(memdemo_neg_clk memdemo memdemo BENCH memdemo_tb.v DEFINES NEG_CLK OPTIONS -neg_clk -O0)
# Memory images: the words past a short list are set to 0 by one loop, so
# the text grows with the list; a list that covers every word has no loop.
verilog_fixture(memimage memimage memimage BENCH memimage_tb.v GOLDEN memimage.golden.v)

# A generate loop; sign extension and constant shifts; structure members.
verilog_fixture(gen gen gen BENCH gen_tb.v)
verilog_fixture(ext ext ext BENCH ext_tb.v)
verilog_fixture(sdemo sdemo sdemo BENCH sdemo_tb.v)
# Structure casts of a sum, a concatenation, a structure wire and an input
# whose bits start at 1.
verilog_fixture(castexpr castexpr castexpr BENCH castexpr_tb.v)

# _display and _finish in a simulation module (not synthesizable).
verilog_fixture(simtop simtop simtop BENCH simtop_tb.v NO_SYNTH EXPECT "^count +3 word 22 at clock +4$" "^PASS at +5$")
verilog_fixture(simtop_psddly simtop simtop BENCH simtop_tb.v NO_SYNTH EXPECT "^count +3 word 22 at clock +4$" "^PASS at +5$"
                OPTIONS -psddly -neg_res DEFINES NEG_RES)

# _display in a synthesizable module, in its own simulation-only region.
verilog_fixture(report report report BENCH report_tb.v EXPECT "^tick +0$" "^tick +2$")

# An interface module as a submodule: no clock and reset anywhere in its text.
verilog_fixture(iface iface itop BENCH iface_tb.v)

# Submodules whose text comes from elsewhere (a declared module without a
# body, an interface module), instantiated with parameters that widen or
# narrow their terminals: compiled beside that text, at those widths.
verilog_fixture(extparam extparam extparam BENCH extparam_tb.v EXTRA extparam_ext.v)

# Most constructs of the language in one design (text checks only).
verilog_fixture(features features top)

# -split -o dir: one file per module, each with the time-scale preamble.
verilog_fixture(inst_split inst top BENCH inst_tb.v SPLIT)

# Every operator on every input value, and the comparisons at the boundary
# between < and <=, > and >=.
verilog_fixture(operators operators operators BENCH operators_tb.v)

# Logic operators against the one-bit constants, which the parser folds
# where the fold keeps width and value; and against wider operands, where it
# must not.
verilog_fixture(simplify simplify simplify BENCH simplify_tb.v)
verilog_fixture(foldwidth foldwidth foldwidth BENCH foldwidth_tb.v MIXED_WIDTHS)
# Selects indexed by a loop variable beside other selects (a carry chain
# among them), and if expressions under a guard of their own condition.
verilog_fixture(foldindex foldindex foldindex BENCH foldindex_tb.v)
verilog_fixture(foldindex_O0 foldindex foldindex BENCH foldindex_tb.v OPTIONS -O0)
# Generate loops over alternatives, ifs, par blocks and nested loops whose
# conditions and selects read the loop variable: each round its own value.
verilog_fixture(genbody genbody genbody BENCH genbody_tb.v)

# Values whose Verilog size must be the compiler's own wherever they stand:
# a logical not, a net term of value 1, a product; a value elaborated once.
verilog_fixture(selfsize selfsize selfsize BENCH selfsize_tb.v MIXED_WIDTHS)

# Conditions of two and three bits in if, alt and any: true when any bit is 1.
verilog_fixture(widecond widecond widecond BENCH widecond_tb.v)
verilog_fixture(widecond_O0 widecond widecond BENCH widecond_tb.v DEFINES UNDRIVEN_ZERO OPTIONS -O0)
verilog_fixture(widecond_O2 widecond widecond BENCH widecond_tb.v DEFINES UNDRIVEN_ZERO OPTIONS -O2)

# Call arguments that are another instance's terminal, structure members and
# a cast member.
verilog_fixture(callargs callargs callargs BENCH callargs_tb.v)

# A register on the other clock edge (.rev_clk), beside one on the module's.
verilog_fixture(revclk revclk revclk BENCH revclk_tb.v)
verilog_fixture(revclk_neg_clk revclk revclk BENCH revclk_tb.v DEFINES NEG_CLK NEG_RES OPTIONS -neg_clk -neg_res)

# A state machine with conditional transitions and a counting register, as
# written and under -O2 (Gray codes, condition nets, AND/OR selectors).
verilog_fixture(machine machine machine BENCH machine_tb.v)
verilog_fixture(machine_O2 machine machine BENCH machine_tb.v DEFINES GRAY OPTIONS -O2)

# Counting for loops in seq blocks: up, down, and from a value to itself.
verilog_fixture(countfor countfor countfor BENCH countfor_tb.v)
verilog_fixture(countfor_O1 countfor countfor BENCH countfor_tb.v OPTIONS -O1)

# _delay in a seq block of a simulation module: an empty step, a wait on the
# clock counter.
verilog_fixture(delay delay delay BENCH delay_tb.v NO_SYNTH)
verilog_fixture(delay_O1 delay delay BENCH delay_tb.v NO_SYNTH OPTIONS -O1)

# Five definitions of a net and of a register: the collision condition built
# term by term in nets of the simulation-only region (in the design's logic
# for the -und test of a register), the checks reporting the collision.
verilog_fixture(manyterms manyterms manyterms BENCH manyterms_tb.v DEFINES COLLISION_X
                EXPECT "Warning: assign collision\\(manyterms:y\\)" "Warning: assign collision\\(manyterms:r\\)"
                "assert \\(_net_[0-9]+\\) line 15 at" "assert \\(_net_[0-9]+\\) line 17 at")
verilog_fixture(manyterms_O0 manyterms manyterms BENCH manyterms_tb.v DEFINES COLLISION_OR_NEWEST UNDRIVEN_ZERO
                OPTIONS -O0)
verilog_fixture(manyterms_O0_und_x manyterms manyterms BENCH manyterms_tb.v DEFINES COLLISION_OR_X OPTIONS -O0 -und x)
verilog_fixture(manyterms_und_1 manyterms manyterms BENCH manyterms_tb.v DEFINES COLLISION_X OPTIONS -und 1)

# Lookup tables whose guards outgrow what is written in place, with and
# without simulation support.
verilog_fixture(lookup lookup lookup BENCH lookup_tb.v)
verilog_fixture(lookup_O0 lookup lookup BENCH lookup_tb.v OPTIONS -O0)

# Reductions of inputs, selects, expressions and a concatenation, also as
# conditions.
verilog_fixture(reduce reduce reduce BENCH reduce_tb.v)

# Every design under combinations of the other options: the text must stay
# valid for every reader whatever the options (no bench: the values are the
# benches' matter above).
set(sweep_designs counter:counter guarded:guarded regcoll:regcoll choose:choose fsm:fsm seqdemo:seqdemo
    procdemo:procdemo inst:top iface:itop features:top memdemo:memdemo gen:gen ext:ext sdemo:sdemo report:report
    operators:operators simplify:simplify widecond:widecond callargs:callargs revclk:revclk machine:machine
    countfor:countfor reduce:reduce)
set(sweep_options_1 -xref -p)
set(sweep_options_2 -psddly -O2)
set(sweep_options_3 -und 1 -opt_reg -auto_else)
set(sweep_options_4 -sync_res -neg_res -unclocked_fixreg -O0 -und x)
set(sweep_options_5 -subclock_subreset_buffer -neg_clk -gray -O1)
foreach(entry IN LISTS sweep_designs)
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 design)
  list(GET parts 1 top)
  foreach(set_number RANGE 1 5)
    verilog_fixture(sweep_${design}_${set_number} ${design} ${top} OPTIONS ${sweep_options_${set_number}})
  endforeach()
endforeach()

# The test bench that velkc writes (-verisim2 -target) for the top module of
# every design must compile and run beside it, and dump the instance.
foreach(entry IN LISTS sweep_designs ITEMS simtop:simtop delay:delay iface:pick)
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 design)
  list(GET parts 1 top)
  verilog_bench(${design}_${top} ${design} ${top})
endforeach()
# ... under the options that change its text: the prefix, the clock and reset
# levels, other clock and reset names, and its own file under -split.
verilog_bench(counter_prefix counter counter OPTIONS -p)
verilog_bench(counter_negative counter counter OPTIONS -neg_clk -neg_res -sync_res)
verilog_bench(features_names features top OPTIONS -clock_name clk -reset_name rst -p)
verilog_bench(inst_split inst top SPLIT)
verilog_bench(iface_split iface pick SPLIT OPTIONS -p)
