// Verilog expression sizes over the tree as the Verilog writer prints it:
// every operator node as its own parenthesised operation, an integer as a
// plain decimal number, a sign extension as a replication of the sign bit.
#include "writers/common/verilog_size.h"

#include <algorithm>
#include <vector>

#include "core/consteval.h"
#include "core/lower.h"
#include "core/module_view.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"

namespace {

// The length of an unsized decimal number, `$random` and an untyped
// parameter in Verilog.
constexpr int integer_width = 32;
// The `_time` register.
constexpr int time_width = 64;

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

// A binary operator the Verilog writer prints: both operands present.
bool printed_binary(const tree_node* e) { return as_op(e)->count >= 2 && arg(e, 0) && arg(e, 1); }

// The operands whose sizes the node's size is made of.
std::vector<tree_node*> sized_operands(const tree_node* e) {
  if (e->kind != NODE_OP || is_const(const_cast<tree_node*>(e))) return {};
  int opcode = as_op(e)->opcode;
  if (verilog_context_operator(opcode)) return printed_binary(e) ? std::vector<tree_node*>{arg(e, 0), arg(e, 1)} : std::vector<tree_node*>{};
  switch (opcode) {
    case NOTOP: case RSHIFT: case LSHIFT: case PP: case MM:
      return arg(e, 0) ? std::vector<tree_node*>{arg(e, 0)} : std::vector<tree_node*>{};
    case SEXT:
      return arg(e, 1) ? std::vector<tree_node*>{arg(e, 1)} : std::vector<tree_node*>{};
    case CONCAT:
      return concatenation_parts(e);
    default:
      return {};
  }
}

int select_width(const tree_node* e) {
  tree_node* m = arg(e, 1);
  tree_node* l = arg(e, 2);
  if (!l) return 1;
  if (!is_const(m) || !is_const(l)) return 0;
  long long msb = eval_int(m);
  long long lsb = eval_int(l);
  return static_cast<int>(msb >= lsb ? msb - lsb + 1 : lsb - msb + 1);
}

}  // namespace

bool verilog_context_operator(int opcode) {
  switch (opcode) {
    case OP_MUL: case OP_ADD: case OP_SUB: case OROP: case ANDOP: case XOROP:
      return true;
    default:
      return false;
  }
}

std::vector<tree_node*> concatenation_parts(const tree_node* e) {
  std::vector<tree_node*> parts;
  const op_node* op = as_op(e);
  if (op->count == 1) {
    for (tree_node* cell = op->operands[0]; cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
      tree_node* part = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
      if (part) parts.push_back(part);
    }
  } else if (op->count == 2) {
    for (int i = 0; i < 2; ++i)
      if (op->operands[i]) parts.push_back(op->operands[i]);
  }
  return parts;
}

verilog_size verilog_sizer::of(tree_node* root) {
  if (!root) return {};
  // Post-order without recursion: operator chains may be thousands deep.
  std::vector<tree_node*> work{root};
  while (!work.empty()) {
    tree_node* e = work.back();
    if (known_.count(e)) {
      work.pop_back();
      continue;
    }
    std::vector<tree_node*> operands = sized_operands(e);
    bool ready = true;
    for (tree_node* o : operands)
      if (!known_.count(o)) {
        work.push_back(o);
        ready = false;
      }
    if (!ready) continue;
    work.pop_back();
    verilog_size size;
    if (is_const(e)) {
      size = {integer_width, true};
    } else if (e->kind == NODE_BITS) {
      size = {as_bits(e)->count, false};
    } else if (is_symbol(e)) {
      const symbol_entry* s = as_symbol_entry(e);
      if (s->sym_class == SYM_CONSTANT)
        size = {integer_width, true};
      else
        size = {s->width, false};
    } else if (e->kind == NODE_OP) {
      int opcode = as_op(e)->opcode;
      if (verilog_context_operator(opcode)) {
        if (operands.size() == 2) {
          verilog_size x = known_[operands[0]];
          verilog_size y = known_[operands[1]];
          size = {std::max(x.width, y.width), x.is_signed && y.is_signed};
        }
      } else {
        switch (opcode) {
          case NOTOP: case RSHIFT: case LSHIFT: case PP: case MM:
            if (!operands.empty()) size = known_[operands[0]];
            break;
          case EQ: case NE: case LE: case LT: case GE: case GT: case WOR: case WAND: case WXOR:
            size = {1, false};
            break;
          case OP_SELECT:
            size = {arg(e, 0) && arg(e, 1) ? select_width(e) : 0, false};
            break;
          case REFMEM:
            size = {arg(e, 0) && is_symbol(arg(e, 0)) ? as_symbol_entry(arg(e, 0))->width : 0, false};
            break;
          case CONCAT: {
            int sum = 0;
            for (tree_node* part : operands) sum += known_[part].width;
            size = {sum, false};
            break;
          }
          case SEXT: {
            int own = operands.empty() ? 0 : known_[operands[0]].width;
            int count = arg(e, 0) && is_const(arg(e, 0)) ? eval_int(arg(e, 0)) : 0;
            size = {std::max(own, count), false};
            break;
          }
          case REFTASK:
            if (symbol_entry* net = task_register_of(e)) size = {net->width, false};
            break;
          case VTIME:
            size = {time_width, false};
            break;
          case RANDOM:
            size = {integer_width, true};
            break;
          default:
            break;
        }
      }
    }
    known_[e] = size;
  }
  return known_[root];
}
