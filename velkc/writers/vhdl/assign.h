// VHDL concurrent assignments: the conditional signal assignment of a net or
// control signal, its port copy, and the width check every written term
// goes through.
#pragma once

#include <vector>

#include "core/module_view.h"

struct symbol_entry;
struct tree_node;
struct writer_context;

// The concurrent assignments of one symbol (outputs, control terminals,
// inouts, wires and tristate nets; nothing for other classes): the port
// copy of an output, the assignment of its terms or, for a net whose newest
// term reads a memory, its memory-read process.
void write_vhdl_net(writer_context& w, symbol_entry* symbol);

// A term's value for its target, computed in `context` bits as the Verilog
// text computes it and cut to the target's width. When the widths the
// design gave differ, the mismatch is refused (HC011, the run ends) or,
// under -vasy and for an addition or subtraction, warned of (HW074) and the
// value resized; a net the compiler made is resized without a word.
void print_vhdl_term_value(writer_context& w, const symbol_entry* target, tree_node* term, int context);

// The width the Verilog text computes the values of these terms in when it
// assigns them together (as the OR of their guarded values): the target's,
// or the widest value's.
int vhdl_assignment_width(const symbol_entry* target, term_list terms);
