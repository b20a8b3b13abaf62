// SystemC processes: one member function per net, register, memory and
// simulation statement (and a check function per net that may have two
// drivers at once), their declarations in the class, their registration in
// the constructor and their bodies after the class.
#pragma once

struct sc_writer;
struct symbol_entry;

void write_systemc_method_decls(sc_writer& c);
// The registration of a symbol's process (nothing for classes without one).
void register_systemc_process(sc_writer& c, symbol_entry* s);
void write_systemc_bodies(sc_writer& c);
