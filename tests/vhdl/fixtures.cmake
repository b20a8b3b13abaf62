# The end-to-end fixtures: a Velk design (of tests/verilog/fixtures where the
# Verilog writer's fixtures fit, so that one design runs under both
# languages), the options it is compiled with, its top entity, and a VHDL
# test bench that asserts the outputs cycle by cycle, in the default
# dialect, with -ieee and with -vasy unless the design is refused there
# (* and shifts by a variable). Designs with a Verilog test bench of their
# own also trace their values for the Verilog run of the same design
# (TRACE): both languages must give the same values.

# A counter with enable and asynchronous reset; -sync_res (which -vasy
# implies); the falling clock edge and an active-low reset. Its text, and
# that of a memory under -ieee, byte for byte (*.golden.vhdl, the date
# masked).
vhdl_fixture(counter counter counter SHARED BENCH counter_tb.vhdl)
vhdl_fixture(counter_golden counter counter SHARED DIALECTS vhdl GOLDEN counter.golden.vhdl)
vhdl_fixture(memdemo_golden memdemo memdemo SHARED DIALECTS ieee GOLDEN memdemo_ieee.golden.vhdl)
vhdl_fixture(counter_sync_res counter counter SHARED BENCH counter_tb.vhdl DIALECTS vhdl ieee OPTIONS -sync_res)
vhdl_fixture(counter_negative counter counter SHARED BENCH counter_tb.vhdl OPTIONS -neg_clk -neg_res)
# A register on the other clock edge (.rev_clk), also under -neg_clk.
vhdl_fixture(revclk revclk revclk SHARED BENCH revclk_tb.vhdl)
vhdl_fixture(revclk_negative revclk revclk SHARED BENCH revclk_tb.vhdl OPTIONS -neg_clk -neg_res)

# Guarded nets: '0' where no guard holds (traced against the Verilog text
# under -O0, which has no x there), alt priority and any, if/else on wide
# conditions, tristate nets and an inout terminal ('Z'). (guarded is a VHDL
# word: under -p its entity is \guarded\, which the bench instantiates.)
vhdl_fixture(guarded guarded guarded SHARED BENCH guarded_tb.vhdl TRACE guarded_trace.v VERILOG_OPTIONS -O0
             OPTIONS -p)
vhdl_fixture(choose choose choose SHARED BENCH choose_tb.vhdl)
# Lookup tables whose guards outgrow what is written in place.
vhdl_fixture(lookup lookup lookup SHARED BENCH lookup_tb.vhdl)
vhdl_fixture(widecond widecond widecond SHARED BENCH widecond_tb.vhdl)
vhdl_fixture(tristate tristate tristate BENCH tristate_tb.vhdl)

# Every operator on every input value, traced against the Verilog text;
# logic operators against the one-bit constants; reductions.
vhdl_fixture(operators operators operators SHARED BENCH operators_tb.vhdl TRACE operators_trace.v DIALECTS vhdl ieee
             OPTIONS -p)
vhdl_fixture(simplify simplify simplify SHARED BENCH simplify_tb.vhdl)
vhdl_fixture(reduce reduce reduce SHARED BENCH reduce_tb.vhdl OPTIONS -p)

# A state machine in binary and in Gray code (the codes checked in the
# text), and one with conditional transitions as written and under -O2.
vhdl_fixture(fsm fsm fsm SHARED BENCH fsm_tb.vhdl OPTIONS -p
             EXPECT "constant v_state_v_reg_0_WAIT: [a-z_]+\\(1 downto 0\\) := \"10\";")
vhdl_fixture(fsm_gray fsm fsm SHARED BENCH fsm_tb.vhdl OPTIONS -p -gray
             EXPECT "constant v_state_v_reg_0_WAIT: [a-z_]+\\(1 downto 0\\) := \"11\";")
vhdl_fixture(machine machine machine SHARED BENCH machine_tb.vhdl OPTIONS -p)
vhdl_fixture(machine_O2 machine machine SHARED BENCH machine_tb.vhdl OPTIONS -p -O2)

# A seq block with a label and a goto; a procedure; control terminals with
# arguments, called on submodules and raised in the module itself.
vhdl_fixture(seqdemo seqdemo seqdemo SHARED BENCH seqdemo_tb.vhdl)
vhdl_fixture(procdemo procdemo procdemo SHARED BENCH procdemo_tb.vhdl)
vhdl_fixture(callargs callargs callargs SHARED BENCH callargs_tb.vhdl)
vhdl_fixture(funcs funcs funcs BENCH funcs_tb.vhdl)

# Memories: initial values, writes under one guard and under two, reads at
# a variable and at a constant address (traced against the Verilog text).
vhdl_fixture(memdemo memdemo memdemo SHARED BENCH memdemo_tb.vhdl)
vhdl_fixture(memory memory memory BENCH memory_tb.vhdl TRACE memory_trace.v)

# A submodule instance, an instance array and a clocked submodule (traced
# against the Verilog text), its clock and reset bound directly or through
# buffer nets; a parameter override in a generic map.
vhdl_fixture(inst inst top SHARED BENCH inst_tb.vhdl TRACE inst_trace.v)
vhdl_fixture(inst_buffered inst top SHARED BENCH inst_tb.vhdl OPTIONS -subclock_subreset_buffer -p)
vhdl_fixture(params params params BENCH params_tb.vhdl
             EXPECT "^ NAME : string := \"scale\" ; $" "^     NAME => \"other\" , $" "^     K => 5  \\)$")

# Submodules whose text comes from elsewhere (the bench's entities), their
# instances' generics giving their ports other widths than the declared
# ones: unconstrained component ports, a one-bit net bound to bit 0.
vhdl_fixture(extparam extparam extparam SHARED BENCH extparam_tb.vhdl)

# -opt_sel -opt_vhdl: nets and registers of several drivers as and-or
# selectors.
vhdl_fixture(widecond_selectors widecond widecond SHARED BENCH widecond_tb.vhdl OPTIONS -opt_sel -opt_vhdl)
vhdl_fixture(memory_selectors memory memory BENCH memory_tb.vhdl DIALECTS vhdl OPTIONS -opt_sel -opt_vhdl)

# -split -o dir: one file per module, analysed in the order of the source,
# elaborated together; nothing on standard output.
vhdl_fixture(inst_split inst top SHARED BENCH inst_tb.vhdl SPLIT DIALECTS vhdl ieee)

# Most constructs of the language in one design (structures, interface
# submodules, real values, variables, attributes), and every design under
# combinations of the other options: the text must analyse and elaborate
# whatever the options (the values are the benches' matter above).
vhdl_fixture(features features top SHARED)
set(sweep_designs inst:top features:top memory:memory callargs:callargs funcs:funcs tristate:tristate
    params:params)
set(sweep_options_1 -xref -p)
set(sweep_options_2 -O2 -sync_res)
set(sweep_options_3 -neg_res -unclocked_fixreg -O0 -check_hiz)
set(sweep_options_4 -subclock_subreset_buffer -neg_clk -gray -O1)
set(sweep_dialect_1 vhdl)
set(sweep_dialect_2 ieee)
set(sweep_dialect_3 vasy)
set(sweep_dialect_4 ieee)
foreach(entry IN LISTS sweep_designs)
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 design)
  list(GET parts 1 top)
  set(shared SHARED)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/${design}.velk)
    set(shared)
  endif()
  foreach(set_number RANGE 1 4)
    vhdl_fixture(sweep_${design}_${set_number} ${design} ${top} ${shared} DIALECTS ${sweep_dialect_${set_number}}
                 OPTIONS ${sweep_options_${set_number}})
  endforeach()
endforeach()

# An SFL stage whose segment is called twice, each time with another state
# to return to: the stage's control registers and state machine in VHDL.
vhdl_fixture(segments segments segments SFL BENCH segments_tb.vhdl)

# Each value in the width the Verilog text computes it in: every operator on
# inputs of 1 to 70 bits at mixed widths (products and shifts by a variable
# apart: -vasy refuses them), one-bit operands of vector operators, the
# width of the context, and memory addresses of another width than the
# address, in a memory whose word count is no power of two. The benches are
# made from the ports (random inputs), the values traced against the
# Verilog text of the same design.
vhdl_fixture(sizing_table sizing_table sizing_table AUTO_TRACE 40)
vhdl_fixture(sizing_table_products sizing_table_products sizing_table_products AUTO_TRACE 40 DIALECTS vhdl ieee)
vhdl_fixture(sizing_onebit sizing_onebit sizing_onebit AUTO_TRACE 40)
vhdl_fixture(sizing_products sizing_products sizing_products AUTO_TRACE 40 DIALECTS vhdl ieee)
vhdl_fixture(sizing_context sizing_context sizing_context AUTO_TRACE 40)
vhdl_fixture(sizing_address sizing_address sizing_address AUTO_TRACE 40)
# Values longer than a run of 64 bits is spelled (sign and zero extension,
# reductions of wide nets, wide constants), and x and z digits in
# conditions, traced against the Verilog text.
vhdl_fixture(sizing_wide sizing_wide sizing_wide AUTO_TRACE 40)
# Structure casts of values that are not names (the Verilog writer's
# fixture), traced against the Verilog text.
vhdl_fixture(castexpr castexpr castexpr SHARED AUTO_TRACE 40)
# Selects indexed by a loop variable, if expressions under a guard of their
# own condition (the Verilog writer's fixture), traced against the Verilog
# text.
vhdl_fixture(foldindex foldindex foldindex SHARED AUTO_TRACE 40)
# Generate loops over alternatives, ifs, par blocks and nested loops (the
# Verilog writer's fixture), traced against the Verilog text.
vhdl_fixture(genbody genbody genbody SHARED AUTO_TRACE 40)
# A logical not in a wider destination (-vhdl and -ieee refuse the one-bit
# value a design writes into eight bits: HC011).
vhdl_fixture(sizing_lnot sizing_lnot sizing_lnot AUTO_TRACE 40 DIALECTS vasy)

# Without simulation support (-O0, -O1, -O2) the Verilog text is the design's
# meaning in every dialect: a net none of whose definitions holds takes 0 or
# the -und value (X and Z held as such), two definitions of a net at once
# give the OR of their values, a register of two or five definitions two of
# which hold takes the -und value under -und and the OR under -opt_reg, and
# -O2's don't-care outputs are the value alone. Traced against the Verilog
# text under the same options (NAME:options, EXACT_X where x and z must be
# X and Z).
foreach(row O0:-O0 O0_und_1:-O0,-und,1 O0_und_x:-O0,-und,x:EXACT_X O1_und_z:-O1,-und,z:EXACT_X O2:-O2
            O2_und_0:-O2,-und,0)
  string(REPLACE ":" ";" fields ${row})
  list(GET fields 0 name)
  list(GET fields 1 options)
  string(REPLACE "," ";" options ${options})
  list(LENGTH fields count)
  set(exact)
  if(count GREATER 2)
    set(exact EXACT_X)
  endif()
  vhdl_fixture(undriven_${name} undriven undriven SHARED AUTO_TRACE 40 ${exact} VERILOG_OPTIONS ${options}
               OPTIONS ${options})
endforeach()
