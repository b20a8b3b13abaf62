// Verilog expression printer and identifier form.
#pragma once

#include <string>

struct tree_node;
struct writer_context;

// The Verilog form of a name: the clock and reset names and generated names
// (leading "_") as they are, every other name with the -p prefix.
std::string verilog_name(const char* name);

// Prints one elaborated expression, every operator inside its own pair of
// parentheses. The guard is checked and has no other effect.
void print_verilog_expr(writer_context& w, tree_node* expr, tree_node* guard);

// "<count>'b<digits>" for a bit-string constant; a U digit, which Verilog does
// not know, is printed as X.
std::string verilog_bits_text(const tree_node* bits);

// The filler of `width` bits with the -und character: every bit takes it.
std::string verilog_und_fill(int width);
