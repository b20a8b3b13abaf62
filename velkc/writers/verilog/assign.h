// Verilog continuous assignments of nets and control signals, and the always
// blocks of registers, with the simulation-only checks that go with them.
#pragma once

struct symbol_entry;
struct writer_context;

// SYM_FUNC_SELF and SYM_FUNC_OUT symbols.
void write_verilog_control_assign(writer_context& w, symbol_entry* symbol);
// SYM_OUTPUT, SYM_INOUT, SYM_WIRE and SYM_TRISTATE symbols.
void write_verilog_net_assign(writer_context& w, symbol_entry* symbol);
// SYM_REG, SYM_REG_INIT and SYM_REG_TIME symbols.
void write_verilog_register(writer_context& w, symbol_entry* symbol);
