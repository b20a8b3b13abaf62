// The writer table: one row per output language, each defined in its
// writer's folder, and the choice of a run's rows from its options.
#pragma once

#include "core/output_target.h"

struct options;

extern const output_target verilog_target;
extern const output_target vhdl_target;
extern const output_target systemc_target;
extern const output_target velk_declaration_target;
extern const output_target sfl_target;

// The rows of a run. Modules: the first selected of SystemC, VHDL, Verilog,
// Velk declarations and SFL (none under -dump or a bench alone). Module
// declarations: the VHDL writer under VHDL output, else the SFL writer under
// -velk2sfl. Bench: the SystemC bench under -scsim, the Verilog bench under
// -verisim.
output_selection choose_output_targets(const options& settings);
