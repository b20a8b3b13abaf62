// The VHDL expression printer and the small printers around it: bit
// strings of a width, constant values in binary, the vector type of the
// dialect, conditions, and cross-reference comments.
#pragma once

#include <cstdint>

struct tree_node;
struct writer_context;

// Prints one elaborated expression, every operator inside its own pair of
// parentheses. The guard is checked and has no other effect. A construct
// VHDL cannot take ends the run with its message (HC001 to HC004, HF035) at
// the operator's line.
void print_vhdl_expr(writer_context& w, tree_node* expr, tree_node* guard);

// `width` characters 1 or 0: the value's bits from bit width-1 down to 0.
void print_vhdl_binary(writer_context& w, int64_t value, int width);

// The number of significant bits of a non-negative integer (0 for 0).
int int_bit_length(int64_t n);

// "std_logic_vector", or "unsigned" under -ieee.
const char* vhdl_vector_type();

// An index or address as an integer: conv_integer(e) (to_integer(e) under
// -ieee); an integer constant as it is where the dialect needs no
// conversion (in a select, or under -ieee). `blank` puts a blank after the
// conversion's parenthesis, as guarded memory writes have it.
void print_vhdl_index(writer_context& w, tree_node* e, bool always_convert, bool blank = false);

// A value of `width` copies of one digit: '0' for one bit, else "000...".
void print_vhdl_fill(writer_context& w, char digit, int width);

// The test of a guard in an if or when: "(" guard ")" followed by
// `is_one` ("='1'", or " = '1'" in a memory read); under -vasy a comparison
// is a boolean already and is printed without it.
void print_vhdl_condition(writer_context& w, tree_node* guard, const char* is_one);

// A value for a target of `width` bits whose own width differs: its low
// bits, or zero bits in front of it.
void print_vhdl_resized(writer_context& w, tree_node* value, int width);

// Cross-reference comment of an item (a symbol or a node) under -xref.
void print_vhdl_xref(writer_context& w, const tree_node* item);
