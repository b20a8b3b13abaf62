// The bit length and signedness that a Verilog simulator gives an
// expression as the Verilog writer prints it (IEEE 1364-2005 expression bit
// lengths). The Verilog text is what a design means, so the writers of the
// other languages size their operands by it:
//   - the operands of + - * & | ^ ~, and a shift's left operand, take the
//     context: they are widened to the widest of the whole expression and
//     its destination before the operation (context-determined);
//   - comparison operands are widened to the wider of the two; reduction,
//     concatenation, replication and select operands, a shift's amount, a
//     memory address and a condition keep their own length
//     (self-determined);
//   - an integer (printed as a plain decimal number) is 32 bits and signed,
//     as are `$random` and the state codes (untyped parameters); an
//     expression is signed only when all its context-determined operands
//     are, and then its operands are sign-extended.
#pragma once

#include <unordered_map>
#include <vector>

struct tree_node;

struct verilog_size {
  int width = 0;  // 0 for a tree the Verilog writer prints no value for
  bool is_signed = false;
  // Computed in more bits than its own, the value is its own with zeros in
  // front: a leaf, a concatenation, a select, a comparison ...; not a sum,
  // whose carry, nor a negation, whose upper bits, would show, nor a
  // negative integer.
  bool invariant = true;
};

// Where a writer's text reads a tree otherwise than the Verilog text does.
struct verilog_size_rules {
  // The writer declares each state code and literal net (a constant net) as
  // a constant of the net's own width rather than as a 32-bit integer; the
  // values agree, as every code fits its register.
  bool constants_in_own_width = false;
  // The writer prints trees the Verilog writer has no text for (a unary
  // plus, a select with bounds that are not constants, an operator of the
  // source): they take their operand's length or the core's width rather
  // than 0.
  bool size_unprinted_forms = false;
};

// Sizes are kept per node: trees share operands, and a writer asks again
// for the operands of every self-determined part it prints.
class verilog_sizer {
 public:
  verilog_sizer() = default;
  explicit verilog_sizer(verilog_size_rules rules) : rules_(rules) {}
  verilog_size of(tree_node* e);

 private:
  verilog_size leaf(tree_node* e) const;
  verilog_size known(tree_node* e) const;
  verilog_size own(tree_node* e) const;

  verilog_size_rules rules_ = {};
  std::unordered_map<const tree_node*, verilog_size> known_;
};

// The binary operators both of whose operands take the context:
// + - * & | ^.
bool verilog_context_operator(int opcode);
// The parts of a concatenation (a list chain or a pair), most significant
// first.
std::vector<tree_node*> concatenation_parts(const tree_node* e);
