// The VHDL expression printer and the small printers around it: bit
// strings of a width, constant values in binary, the vector type of the
// dialect, conditions, and cross-reference comments.
//
// Every value is printed in the width the Verilog text of the same design
// computes it in (IEEE 1364 expression bit lengths): the operands of
// + - * & | ^ ~ and the left operand of a shift take the width of the
// expression and its destination, comparison operands the wider of the
// two, and everything else its own width. Each operand is converted to
// that width and to the type the dialect's operator takes (a one-bit value
// is a std_logic, a wider one a vector), so that the VHDL text computes the
// value the Verilog text computes.
#pragma once

#include <cstdint>
#include <string>

struct tree_node;
struct writer_context;

// Prints one elaborated expression in its own width, every operator inside
// its own pair of parentheses. The guard is checked and has no other
// effect. A construct VHDL cannot take ends the run with its message
// (HC001 to HC004, HF035) at the operator's line.
void print_vhdl_expr(writer_context& w, tree_node* expr, tree_node* guard);

// The width the Verilog text gives an expression by itself (an unsized
// integer counts 32 bits, a product as wide as its wider factor).
int verilog_length(tree_node* expr);

// A value for a target of `width` bits, as the Verilog assignment computes
// it: the value is evaluated in `context` bits (the width of the widest
// value the Verilog text assigns together with it, at least `width`) or in
// its own width if that is more, and its low `width` bits are written.
void print_vhdl_value(writer_context& w, tree_node* value, int width, int context);


// The number of significant bits of a non-negative integer (0 for 0).
int int_bit_length(int64_t n);

// "std_logic_vector", or "unsigned" under -ieee.
const char* vhdl_vector_type();

// An index or address as an integer: conv_integer(e) (to_integer(e) under
// -ieee); an integer constant as it is where the dialect needs no
// conversion (in a select, or under -ieee). `blank` puts a blank after the
// conversion's parenthesis, as guarded memory writes have it.
void print_vhdl_index(writer_context& w, tree_node* e, bool always_convert, bool blank = false);

// A literal of the digits given (0, 1, X, Z ...): '1' for one digit, else
// "0110"; a run of one digit too long to spell is an aggregate of the
// dialect's vector type, joined to the rest with "&".
void print_vhdl_literal(writer_context& w, const std::string& digits);

// The literal of an integer constant's low `width` bits (zeros above bit
// 62), as print_vhdl_literal writes it.
void print_vhdl_constant(writer_context& w, int64_t value, int width);

// A value of `width` copies of one digit: '0' for one bit, else "000...",
// or an aggregate where that is too long to spell.
void print_vhdl_fill(writer_context& w, char digit, int width);

// The test of a guard in an if or when: "(" guard ")" followed by
// `is_one` ("='1'", or " = '1'" in a memory read); under -vasy a comparison
// is a boolean already and is printed without it.
void print_vhdl_condition(writer_context& w, tree_node* guard, const char* is_one);

// Cross-reference comment of an item (a symbol or a node) under -xref.
void print_vhdl_xref(writer_context& w, const tree_node* item);
