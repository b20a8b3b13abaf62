// Expression widths: fixed rules per opcode. A plain integer literal has no
// width of its own (-1); an error gives 0.
#include "core/widths.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/instances.h"
#include "core/lower.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"

namespace {

constexpr int int_literal_width = -1;
constexpr int error_width = 0;
constexpr int time_width = 64;
constexpr int random_width = 32;
constexpr int one_bit = 1;

// Widths of absurd constants may overflow when combined; they wrap instead of
// being undefined.
int wrap_add(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// Widths are multiplied in unsigned arithmetic, so an overflow wraps: a count of 65536 times a
// width of 65536 gives 2^32, which wraps to 0, the same value as error_width.
int wrap_mul(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
// The number of bits from low to high inclusive: high 7 and low 0 give 7 - 0 + 1 = 8. The
// subtraction is unsigned, so extreme bounds wrap rather than being undefined.
int wrap_span(int high, int low) {
  return wrap_add(static_cast<int>(static_cast<uint32_t>(high) - static_cast<uint32_t>(low)), 1);
}

// An index at or past count gives null instead of reading past the operands, so a rule may ask for
// an operand the node lacks; width_of then turns that null into error_width.
tree_node* arg(const op_node* n, int i) { return i < n->count ? n->operands[i] : nullptr; }

// Messages name the node that holds the fault, not the current position.
int error_at(const tree_node* node, const std::string& message) {
  // The node's position is made current only for this report and then popped. The return of
  // error_width lets a rule report and give its width in one return statement.
  push_linestack(node);
  report_error(message);
  pop_linestack();
  return error_width;
}

void warning_at(const tree_node* node, const std::string& message) {
  push_linestack(node);
  report_warning(message);
  pop_linestack();
}

// A non-symbol operand is an internal error, not a width error, so callers use the result without
// a check of their own.
symbol_entry* symbol_operand(const op_node* n, int i) {
  symbol_entry* s = as_symbol(arg(n, i));
  if (!s) internal_error(n, format_text("operand %d of a %s node is not a symbol", i, token_name(n->opcode)));
  return s;
}

// Declared ahead because the rule helpers below recurse into it.
int width_of(tree_node* tree);

// The members of a struct type are a list chain (next cell, element) of
// term definitions (member symbol, width expression).
int cast_width(const op_node* n) {
  // Operand 1 is the struct type and operand 2 the member. The width is the value of the width
  // expression of the first term whose symbol has the member's name; an unknown member gives
  // error_width with no message.
  const symbol_entry* type = symbol_operand(n, 1);
  const symbol_entry* member = symbol_operand(n, 2);
  for (tree_node* cell = type->declaration; is_op_kind(cell); cell = arg(as_op(cell), 0)) {
    tree_node* term = arg(as_op(cell), 1);
    if (!is_op_kind(term)) continue;
    const symbol_entry* s = as_symbol(arg(as_op(term), 0));
    if (s && std::strcmp(s->name, member->name) == 0) return eval_int(arg(as_op(term), 1));
  }
  return error_width;
}

// Two operands give the sum of their widths. One operand is a list chain whose elements are
// summed, so 4-bit and 8-bit elements give 12. Any other count gives error_width with no message.
int concat_width(const op_node* n) {
  if (n->count == 2) return wrap_add(width_of(n->operands[0]), width_of(n->operands[1]));
  if (n->count != 1) return error_width;
  int sum = 0;
  for (tree_node* cell = n->operands[0]; is_op_kind(cell); cell = arg(as_op(cell), 0))
    sum = wrap_add(sum, width_of(arg(as_op(cell), 1)));
  return sum;
}

// With two operands the first one gives the width. With three, operands 0 and 1 name an instance
// and its terminal, whose declared width is used.
int refterm_width(const op_node* n) {
  switch (n->count) {
    case 0:
      return error_at(n, "AF085:Internal Error");
    case 2:
      return width_of(n->operands[0]);
    case 3: {
      const symbol_entry* net = find_instance_terminal(n->operands[0], n->operands[1]);
      return net ? net->width : error_width;
    }
    default:
      return error_width;
  }
}

// A task reference is one bit when the register that task_register_name derives from the stage and
// the task exists.
int reftask_width(const op_node* n) {
  const symbol_entry* stage = symbol_operand(n, 0);
  const symbol_entry* task = symbol_operand(n, 1);
  if (find_symbol(task_register_name(stage, task).c_str())) return one_bit;
  return error_at(n, format_text("AA036:task name %s.%s is not defined", stage->name, task->name));
}

// A LINK takes the width of the operand that it stands for in the record it points to.
int link_width(const op_node* n) {
  int32_t position = eval_int(arg(n, 0));
  tree_node* record = arg(n, 1);
  if (!is_op_kind(record) || position < 0 || position >= as_op(record)->count)
    internal_error(n, format_text("link to operand %d of a record that does not have it", position));
  return width_of(as_op(record)->operands[position]);
}

int op_width(const op_node* n) {
  switch (n->opcode) {
    case VTIME:
      return time_width;
    case RANDOM:
      return random_width;
    case OP_SIZED: {
      if (!is_const(arg(n, 0))) return error_at(n, "AA037:extension number must be an integer");
      int32_t v = eval_int(arg(n, 0));
      if (v < 1) return error_at(n, "AA062:Integer must be greater than 0");
      return v;
    }
    // A product is as wide as both operands together: 8 by 4 bits gives 12.
    case OP_MUL: {
      int a = width_of(arg(n, 0));
      return wrap_add(a, width_of(arg(n, 1)));
    }
    // The wider of the two operands: 8 and 3 bits give 8. A node with a single operand keeps that
    // operand's width.
    case OP_ADD:
    case OP_SUB:
    case OROP:
    case ANDOP:
    case XOROP: {
      int a = width_of(arg(n, 0));
      if (n->count <= 1) return a;
      return std::max(a, width_of(arg(n, 1)));
    }
    // With no third operand this is a single-bit select. Otherwise the bounds may come in either
    // order: [7:0] and [0:7] both give 8.
    case OP_SELECT: {
      if (!arg(n, 2)) return one_bit;
      int32_t m = eval_int(arg(n, 1));
      int32_t l = eval_int(arg(n, 2));
      return l <= m ? wrap_span(m, l) : wrap_span(l, m);
    }
    case STRUCTNAME:
      return symbol_operand(n, 0)->width;
    // Operand 0 is either the instance symbol itself or a node whose first operand is that symbol.
    case STRUCT: {
      tree_node* x = arg(n, 0);
      if (x && x->kind == NODE_LOCAL_SYMBOL) return as_symbol(x)->width;
      if (!is_op_kind(x)) internal_error(n, "struct reference without an instance");
      return symbol_operand(as_op(x), 0)->width;
    }
    case CAST:
      return cast_width(n);
    case CONCAT:
      return concat_width(n);
    case PP:
    case MM:
    case RSHIFT:
    case LSHIFT:
    case NOTOP:
      return width_of(arg(n, 0));
    case IF:
      return width_of(arg(n, 1));
    case REFTERM:
      return refterm_width(n);
    case REFMEM:
      return symbol_operand(n, 0)->width;
    case REFTASK:
      return reftask_width(n);
    case LINK:
      return link_width(n);
    // A replication of a 2-bit value 4 times gives 8.
    case REP: {
      int32_t count = eval_int(arg(n, 0));
      if (count < 1) return error_at(n, "AA062:Integer must be greater than 0");
      return wrap_mul(count, width_of(arg(n, 1)));
    }
    case LEN: {
      int32_t v = eval_int(arg(n, 1));
      if (v < 1) return error_at(n, "AA062:Integer must be greater than 0");
      return v;
    }
    // A target below the operand's width warns and keeps the wider value: extending an 8-bit value
    // to 4 gives 8.
    case SEXT: {
      int32_t target = eval_int(arg(n, 0));
      int w = width_of(arg(n, 1));
      if (target < 1) return error_at(n, "AA062:Integer must be greater than 0");
      if (target < w) warning_at(n, "AW095:Smaller expansion bit than the signal");
      return std::max(target, w);
    }
    // Comparisons, reductions and system tasks are one bit wide whatever their operands are.
    case EQ:
    case NE:
    case LT:
    case LE:
    case GT:
    case GE:
    case WOR:
    case WAND:
    case WXOR:
    case NOP:
    case DISPLAY:
    case WRITE:
    case MONITOR:
    case VFINISH:
    case VSTOP:
    case READMEMH:
    case READMEMB:
    case FOOKR:
    case FOOKW:
    case FOOKF:
    case FOOKP:
    case FOOKD:
    case FOOKPD:
      return one_bit;
    default:
      return error_at(n, "AA009:Invalid operator");
  }
}

// depth counts the live width_memo objects. Widths are cached, keyed by node address, only while
// depth is above zero.
struct memo_state {
  int depth = 0;
  std::unordered_map<const tree_node*, int> widths;
};

memo_state& memo() {
  static memo_state state;
  return state;
}

// Rules that report nothing of their own and walk their operands (a
// comparison or reduction is one bit at once).
bool quiet_rule(int opcode) {
  switch (opcode) {
    case OP_ADD: case OP_SUB: case OROP: case ANDOP: case XOROP: case OP_MUL:
    case NOTOP: case RSHIFT: case LSHIFT: case PP: case MM: case CONCAT: case IF:
      return true;
    default:
      return false;
  }
}

// Outside any width_memo scope every call computes afresh. Inside one, a subtree that several
// trees share is computed once.
int memo_width(const op_node* n) {
  memo_state& m = memo();
  if (m.depth == 0 || !quiet_rule(n->opcode)) return op_width(n);
  auto known = m.widths.find(n);
  if (known != m.widths.end()) return known->second;
  int width = op_width(n);
  m.widths.emplace(n, width);
  return width;
}

// Kinds other than the ones listed here, such as reals and strings, reach internal_error.
int width_of(tree_node* tree) {
  if (!tree) return error_width;
  switch (tree->kind) {
    case NODE_INT:
      return int_literal_width;
    case NODE_BITS:
      return as_bits(tree)->count;
    case NODE_LOCAL_SYMBOL:
    case NODE_TOPLEVEL_SYMBOL:
      return as_symbol(tree)->width;
    case NODE_OP:
      return memo_width(as_op(tree));
    default:
      internal_error(tree, format_text("width of a record of kind %d", tree->kind));
  }
}

}  // namespace

// Scopes may nest. Only the outermost destructor clears the cache, so cached node addresses never
// outlive every scope.
width_memo::width_memo() { ++memo().depth; }

width_memo::~width_memo() {
  if (--memo().depth == 0) memo().widths.clear();
}

// The tree is checked once here; the walk below relies on it.
int expr_width(tree_node* tree) {
  // check_node runs before the walk, whose casts assume a well-formed tree.
  check_node(tree);
  return width_of(tree);
}
