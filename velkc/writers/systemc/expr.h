// SystemC names and expressions: the identifier printer, the C++ types of
// signals and values, the expression printer, the static sensitivity of a
// net process, the hook argument and the cross-reference comments.
//
// An expression computes what its Verilog text computes: every value is
// evaluated at the width the Verilog sizing gives it (writers/common/
// verilog_size.h) in the C++ type of that width, sc_uint up to -sc_biglen
// bits (at most 64) and sc_biguint beyond.
#pragma once

#include <string>
#include <vector>

struct sc_writer;
struct symbol_entry;
struct tree_node;

// A user name with the -p prefix; the clock and reset names and generated
// names (beginning with '_') as they are.
std::string systemc_name(const char* name);

// Whether a value of this many bits is an sc_biguint rather than an sc_uint.
bool systemc_big(long long width);
// "sc_uint<W>" or "sc_biguint<W>".
std::string systemc_bits_type(int width);

// How a signal holds its value in C++.
enum class sc_value_kind {
  bits,          // sc_uint or sc_biguint of its width
  boolean,       // bool (one bit: -sc_bool, the clock and reset)
  logic_vector,  // sc_lv, which keeps x and z
};
sc_value_kind systemc_value_kind(const symbol_entry* s);

// The value of `e` for a destination of `width` bits held as `kind`,
// evaluated at `context` bits: the width of the Verilog statement that
// assigns it (at least `width`).
void print_systemc_value(sc_writer& c, tree_node* e, int width, sc_value_kind kind, int context);
// A condition (of an if, or of a check): its own length, true when not 0.
void print_systemc_condition(sc_writer& c, tree_node* e);
// An expression at its own length (arguments of directives and memory
// loads); an integer prints as a C++ integer.
void print_systemc_expr(sc_writer& c, tree_node* e);
// The Verilog length of an expression (0 for none).
int systemc_expr_length(sc_writer& c, tree_node* e);
// A memory word "m[index]" for a read or a write: an address that may lie
// past the last word is clipped to `limit` (the last word for a read, the
// word count for a write, which the caller tests).
void print_systemc_memory_word(sc_writer& c, symbol_entry* memory, tree_node* address, bool write);
// Whether an address of this many bits can name a word past the last.
bool systemc_address_may_pass(const symbol_entry* memory, int address_width);

// Whether an expression carries logic-vector values (its value keeps z for
// a logic-vector destination).
bool needs_sc_lv(sc_writer& c, tree_node* e);
// A symbol's name without ".read()", anything else as an expression.
void print_systemc_hook_arg(sc_writer& c, tree_node* e);

// The static member functions that give expressions Verilog's meaning where
// C++ has another (shifts by the width or more, addresses past the last
// word, variable bit selects, logic vectors read as numbers), written into
// the class of a module whose text may call them.
bool systemc_module_needs_helpers(sc_writer& c);
void write_systemc_helpers(sc_writer& c);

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
