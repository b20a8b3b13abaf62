// Tree nodes: the common head of every record of the design database, the
// node kinds other than symbols, their constructors and small utilities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/file_names.h"

enum node_kind : int32_t {
  NODE_INT = 0,
  NODE_REAL = 1,
  NODE_BITS = 2,
  NODE_LOCAL_SYMBOL = 3,
  NODE_TOPLEVEL_SYMBOL = 4,
  NODE_OP = 5,
  NODE_STRING = 6,
  NODE_INT_EXPR = 7,
  NODE_REAL_EXPR = 8,
};

// An operator node holds at most this many operands.
constexpr int max_operands = 2495;

struct tree_node {
  int32_t kind;
  int32_t line;
  file_id file;  // file_name() gives its text
};
static_assert(sizeof(tree_node) == 12, "the head of every record: kind, line, file");

// The name of the file a record was made in.
inline const char* source_file(const tree_node* n) { return file_name(n->file); }

struct int_node : tree_node {
  int32_t value;
};
static_assert(sizeof(int_node) == 16, "an integer literal is the head and its value");

struct real_node : tree_node {
  double value;
};

// Bit string, most significant bit first: '0', '1', 'U', 'X', 'Z' (lower-case
// letters are accepted wherever letters are tested).
struct bits_node : tree_node {
  int32_t count;
  char* text;  // count characters and a terminating zero
};

struct string_node : tree_node {
  char* text;
};

// NODE_OP, NODE_INT_EXPR and NODE_REAL_EXPR. The operands follow the record
// in the same allocation (new_op_node): one record and no pointer to them,
// which for the millions of nodes of an unrolled module is a sixth of
// their memory. Token codes and the at most max_operands operands fit in
// 16 bits each, so the fixed part is 16 bytes and a binary operator 32.
struct op_node : tree_node {
  int16_t opcode;
  int16_t count;
  tree_node* operands[];
};
static_assert(sizeof(op_node) == 16, "an operator record's fixed part: the head, opcode and count");
static_assert(max_operands <= INT16_MAX, "the operand count is held in 16 bits");

// A zeroed operator record with room for `count` operands (at least one).
// Throws std::bad_alloc when the arena cannot grow.
op_node* new_op_node(int count);
// The bytes of the record new_op_node(count) made.
std::size_t op_node_bytes(int count);

struct symbol_entry;

// Kind tests and checked views.
inline bool is_op_kind(const tree_node* n) {
  return n && (n->kind == NODE_OP || n->kind == NODE_INT_EXPR || n->kind == NODE_REAL_EXPR);
}
inline bool is_symbol(const tree_node* n) {
  return n && (n->kind == NODE_LOCAL_SYMBOL || n->kind == NODE_TOPLEVEL_SYMBOL);
}
inline op_node* as_op(tree_node* n) { return static_cast<op_node*>(n); }
inline const op_node* as_op(const tree_node* n) { return static_cast<const op_node*>(n); }
inline int_node* as_int(tree_node* n) { return static_cast<int_node*>(n); }
inline real_node* as_real(tree_node* n) { return static_cast<real_node*>(n); }
inline bits_node* as_bits(tree_node* n) { return static_cast<bits_node*>(n); }
inline const bits_node* as_bits(const tree_node* n) { return static_cast<const bits_node*>(n); }
inline string_node* as_string(tree_node* n) { return static_cast<string_node*>(n); }
symbol_entry* as_symbol(tree_node* n);

// A NODE_OP with the given opcode.
inline bool is_opcode(const tree_node* n, int opcode) {
  return n && n->kind == NODE_OP && as_op(n)->opcode == opcode;
}
// A logical not (!x): a NOTOP with a second, empty operand. It is one bit
// wide in any context, where ~ of a one-bit value is widened before it
// inverts.
bool is_logical_not(const tree_node* n);
// Operand i of an operator node (no range check beyond a debug assertion).
tree_node* operand(const tree_node* n, int i);

// The shared one-bit constants "1" and "0": guards compare with them by
// identity. Made by the first make_node call.
extern tree_node* const_one;
extern tree_node* const_zero;

tree_node* make_node(int opcode, std::initializer_list<tree_node*> operands);
tree_node* make_node(int opcode, int n, tree_node* const* operands);
// The folding of make_node applied to an operator node already built, for
// copies whose operands were replaced (a variable by its value, an operand by
// its elaborated form): the folded tree, or the node itself.
tree_node* resimplify(tree_node* node);
// Whether any operator record of the run was made as _time or _random: a
// walk that looks for them has nothing to find before.
bool simulation_directives_made();
tree_node* make_int_expr_node(int opcode, std::initializer_list<tree_node*> operands);
tree_node* make_int_expr_node(int opcode, int n, tree_node* const* operands);
tree_node* make_real_expr_node(int opcode, std::initializer_list<tree_node*> operands);
tree_node* make_real_expr_node(int opcode, int n, tree_node* const* operands);

tree_node* make_int_node(int32_t value);
tree_node* make_int_node_checked(int32_t value);
tree_node* make_int_node_printer(int32_t value);
tree_node* int_literal(const char* text);
tree_node* real_literal(const char* text);
tree_node* make_real_node(double value);
tree_node* string_literal(std::string_view text);
tree_node* bits_from_binary(const char* digits);
tree_node* bits_from_octal(const char* digits);
tree_node* bits_from_hex(const char* digits);
tree_node* bits_from_decimal(const char* digits);
tree_node* zero_bits(int n);
tree_node* one_bits(int n);
tree_node* resize_constant(tree_node* node, int width);
tree_node* real_to_bits(int width, tree_node* expr);
tree_node* copy_tree(tree_node* tree);
// A node that the copiers share rather than copy, as they share symbols: a
// LINK, which stands for an operand of its record that is filled in later,
// so every copy must read the one record.
bool is_shared_leaf(const tree_node* n);

void check_node(const tree_node* tree);
// The first operator node found more than `limit` operator levels below the
// top of the tree (list and sequence cells do not count), or null.
const tree_node* deeper_than(const tree_node* tree, int limit);
int same_expr(tree_node* a, tree_node* b);
int32_t bits_to_int(const tree_node* bits);
int bits_have_z(const tree_node* node);
int expr_has_z(const tree_node* tree);
int comparison_op(const tree_node* node);
int is_real_node(const tree_node* node);
