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
};

// Sizes are kept per node: trees share operands, and a writer asks again
// for the operands of every self-determined part it prints.
class verilog_sizer {
 public:
  verilog_size of(tree_node* e);

 private:
  std::unordered_map<const tree_node*, verilog_size> known_;
};

// The binary operators both of whose operands take the context:
// + - * & | ^.
bool verilog_context_operator(int opcode);
// The parts of a concatenation (a list chain or a pair), most significant
// first.
std::vector<tree_node*> concatenation_parts(const tree_node* e);
