// The members of a SystemC module class and its constructor: one
// declaration per signal, port, memory and instance, then the initialiser
// list, the bindings of the submodule instances, the process registrations
// and the initial contents of memories.
#pragma once

struct sc_writer;
struct symbol_entry;

// Whether any of the clock and reset flags is set: such a signal is a bool.
bool is_clock_or_reset(const symbol_entry* s);
// Whether a net has writers in two processes: the net of an instance's inout
// terminal that the module drives too (the instance drives it through its
// port). It is a resolved logic vector (sc_signal_rv), which takes several
// writers and resolves them as the Verilog text resolves its tristate
// drivers.
bool is_resolved_net(const sc_writer& c, const symbol_entry* s);

// The declaration of one symbol (nothing for classes that declare none).
void write_systemc_member(sc_writer& c, symbol_entry* s);
// The port type after "sc_in ", "sc_out " or "sc_inout ".
void print_systemc_port_type(sc_writer& c, symbol_entry* s, bool bool_request);
// The whole constructor, ending with "};\n".
void write_systemc_ctor(sc_writer& c);
