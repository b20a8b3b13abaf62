// SystemC names and expressions: the identifier printer, the expression
// printer with its casts, the static sensitivity of a net process, the hook
// argument and the cross-reference comments.
#pragma once

#include <string>
#include <vector>

struct sc_writer;
struct symbol_entry;
struct tree_node;

// A user name with the -p prefix; the clock and reset names and generated
// names (beginning with '_') as they are.
std::string systemc_name(const char* name);

void print_systemc_expr(sc_writer& c, tree_node* e);
// The cast to the C++ type of an expression's width.
void print_systemc_cast(sc_writer& c, tree_node* e);
// Whether an expression carries logic-vector values (its cast keeps z).
bool needs_sc_lv(tree_node* e);
// A symbol's name without ".read()", anything else as an expression.
void print_systemc_hook_arg(sc_writer& c, tree_node* e);

// What a net process must follow: the signals a tree reads (one entry per
// read, in text order, as printed after "<<") and the memories it reads a
// word of (each once), whose every word the process must follow too.
struct systemc_sensitivity {
  std::vector<std::string> signals;
  std::vector<symbol_entry*> memories;
};
systemc_sensitivity collect_systemc_sensitivity(tree_node* e);

void print_systemc_xref(sc_writer& c, symbol_entry* s);
void print_systemc_xref_node(sc_writer& c, tree_node* n);

// Whether a symbol is read as a signal (with ".read()").
bool is_systemc_signal_class(int sym_class);

// A string literal's stored text (quotes included) as a C++ literal: a
// newline kept from the source becomes the escape \n.
std::string systemc_string_text(const char* stored);
