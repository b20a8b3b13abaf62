// Operator nodes and the walks over trees: construction with the folding of
// logic operators, deep copy, consistency check, structural equality and the
// small queries the other stages ask of a tree.
#include "core/tree.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"

static_assert(last_named_token <= INT16_MAX, "an operator record holds its opcode in 16 bits");

tree_node* const_one = nullptr;
tree_node* const_zero = nullptr;

namespace {

bool is_known_kind(int32_t kind) { return kind >= NODE_INT && kind <= NODE_REAL_EXPR; }

// A record of no known kind means the database is corrupt: its position
// cannot be trusted either, so the report names the current one.
void check_record(const tree_node* n) {
  if (n && !is_known_kind(n->kind)) internal_error(nullptr, format_text("tree record of unknown kind %d", n->kind));
}

struct op_messages {
  const char* too_large;
  const char* out_of_memory;
};

constexpr op_messages plain_op_messages{"AF017:size too large", "AF018:out of memory"};
constexpr op_messages const_expr_messages{"AF020:size too large", "AF021:out of memory"};
constexpr op_messages copy_messages{"AF014:size too large", "AF015:out of memory"};

// Operator records made with a simulation directive's opcode; every other
// record holding one is a copy of such a record.
int64_t directive_records = 0;

// An operator record with room for n operands (all null), at the current
// position.
op_node* new_op_record(int kind, int opcode, int n, const op_messages& messages) {
  if (n > max_operands) report_fatal(messages.too_large);
  if (opcode == VTIME || opcode == RANDOM) ++directive_records;
  if (n < 0) internal_error(nullptr, format_text("operator node with %d operands", n));
  if (opcode < 0 || opcode > INT16_MAX) internal_error(nullptr, format_text("operator node with opcode %d", opcode));
  op_node* node;
  try {
    node = new_op_node(n);
  } catch (const std::bad_alloc&) {
    report_fatal(messages.out_of_memory);
  }
  node->kind = kind;
  node->line = cur_line;
  node->file = cur_file;
  node->opcode = static_cast<int16_t>(opcode);
  node->count = static_cast<int16_t>(n);
  return node;
}

// Every operand is checked as it is taken in. Only the operand records
// themselves are looked at: the records below an operator operand were
// checked when that operand was built, and walking the whole operand tree on
// every call made building a long statement chain quadratic.
op_node* new_op(int kind, int opcode, int n, tree_node* const* operands, const op_messages& messages) {
  op_node* node = new_op_record(kind, opcode, n, messages);
  for (int i = 0; i < n; ++i) {
    check_record(operands[i]);
    node->operands[i] = operands[i];
  }
  return node;
}

tree_node* make_op(int kind, int opcode, std::initializer_list<tree_node*> operands, const op_messages& messages) {
  return new_op(kind, opcode, static_cast<int>(operands.size()), operands.begin(), messages);
}

// Binary operators may carry a third, null operand; both shapes count as
// binary.
bool is_binary(const op_node* n) { return n->count == 2 || (n->count == 3 && n->operands[2] == nullptr); }

bool is_one(tree_node* x) { return same_expr(x, const_one) != 0; }
bool is_zero(tree_node* x) { return same_expr(x, const_zero) != 0; }

// The folds look this many records into an operand for its width; a larger
// operand (a long guard chain) is left unfolded rather than walked on every
// node built above it.
constexpr int fold_width_walk_limit = 1024;

// Width results of the walk below.
constexpr int unknown_width = 0;   // not known (yet), or too far to look
constexpr int integer_width = -1;  // an integer, which has no width of its own

// The width of an operand as far as it is already known, without a message:
// the folds run while the source is read, before every width is settled.
class known_width_walk {
 public:
  int of(tree_node* t) {
    if (++visited_ > fold_width_walk_limit || !t) return unknown_width;
    if (is_const(t)) return integer_width;
    switch (t->kind) {
      case NODE_BITS:
        return as_bits(t)->count > 0 ? as_bits(t)->count : unknown_width;
      case NODE_LOCAL_SYMBOL:
      case NODE_TOPLEVEL_SYMBOL:
        return as_symbol(t)->width > 0 ? as_symbol(t)->width : unknown_width;
      case NODE_OP:
        return of_op(as_op(t));
      default:
        return unknown_width;
    }
  }

 private:
  tree_node* arg(const op_node* n, int i) { return i < n->count ? n->operands[i] : nullptr; }

  // Two widths side by side (max) or end to end (sum); an integer operand
  // takes the other's width, as the elaboration sizes it.
  int side_by_side(int a, int b) {
    if (a == unknown_width || b == unknown_width) return unknown_width;
    if (a == integer_width) return b;
    if (b == integer_width) return a;
    return a > b ? a : b;
  }
  int end_to_end(int a, int b) {
    if (a <= unknown_width || b <= unknown_width) return unknown_width;
    int64_t sum = int64_t{a} + b;
    return sum > INT32_MAX ? unknown_width : static_cast<int>(sum);
  }

  int of_op(const op_node* n) {
    if (comparison_op(n) || n->opcode == WOR || n->opcode == WAND || n->opcode == WXOR) return 1;
    switch (n->opcode) {
      case OROP:
      case ANDOP:
      case XOROP:
      case OP_ADD:
      case OP_SUB:
        if (n->count == 1) return of(arg(n, 0));
        return side_by_side(of(arg(n, 0)), of(arg(n, 1)));
      case NOTOP:
      case RSHIFT:
      case LSHIFT:
        return of(arg(n, 0));
      case OP_MUL:
        return end_to_end(of(arg(n, 0)), of(arg(n, 1)));
      case OP_SELECT: {
        tree_node* m = arg(n, 1);
        tree_node* l = arg(n, 2);
        if (!l) return 1;
        if (!m || m->kind != NODE_INT || l->kind != NODE_INT) return unknown_width;
        int64_t span = int64_t{as_int(m)->value} - as_int(l)->value;
        return static_cast<int>((span < 0 ? -span : span) + 1);
      }
      case CONCAT: {
        if (n->count == 2) return end_to_end(of(arg(n, 0)), of(arg(n, 1)));
        if (n->count != 1) return unknown_width;
        int64_t total = 0;
        for (tree_node* cell = arg(n, 0); cell; cell = as_op(cell)->operands[0]) {
          if (!is_opcode(cell, OP_LIST) || as_op(cell)->count < 2) return unknown_width;
          int part = of(as_op(cell)->operands[1]);
          if (part <= unknown_width) return unknown_width;
          total += part;
          if (total > INT32_MAX) return unknown_width;
        }
        return total > 0 ? static_cast<int>(total) : unknown_width;
      }
      case OP_SIZED: {
        tree_node* count = arg(n, 0);
        return count && count->kind == NODE_INT && as_int(count)->value >= 1 ? as_int(count)->value : unknown_width;
      }
      case REFMEM:
        return is_symbol(arg(n, 0)) && as_symbol(arg(n, 0))->width > 0 ? as_symbol(arg(n, 0))->width : unknown_width;
      default:
        return unknown_width;
    }
  }

  int visited_ = 0;
};

int known_width(tree_node* t) { return known_width_walk().of(t); }

// An operand of exactly one bit.
bool one_bit(tree_node* t) { return known_width(t) == 1; }

// An operand that is an integer, which takes its width from the operand
// beside it; everything else is a signal of a width of its own, at least
// one bit. Integers stand only on the right of a signal operator, so a
// chain is an integer only if its right operands are.
bool integer_valued(tree_node* t) {
  for (int visited = 0; t && visited < fold_width_walk_limit; ++visited) {
    if (is_const(t)) return true;
    if (t->kind != NODE_OP) return false;
    const op_node* n = as_op(t);
    switch (n->opcode) {
      case OROP:
      case ANDOP:
      case XOROP:
      case OP_ADD:
      case OP_SUB:
        if (n->count >= 2 && n->operands[1] && !integer_valued(n->operands[1])) return false;
        break;
      case NOTOP:
      case RSHIFT:
      case LSHIFT:
        break;
      default:
        return false;
    }
    t = n->count >= 1 ? n->operands[0] : nullptr;
  }
  return t != nullptr;  // too far to look: not known to be a signal
}
bool has_width(tree_node* t) { return t && !integer_valued(t); }

// The folding of make_node: the first rule that applies gives the result.
// Verilog widens both operands of & | ^ to the width of the expression and
// of its destination before it applies them, so a fold is kept only where
// the folded tree has the same width and, widened, the same value: against
// a one-bit 0 the other operand stands for itself whatever its width;
// against a one-bit 1, and for the 0 of an and, only a one-bit operand
// folds (a | 1'b1 of a wider a keeps a's upper bits). The folded constant is
// the operand itself, so that a constant the source wrote stays one.
tree_node* simplify(op_node* node) {
  switch (node->opcode) {
    case OROP: {
      if (!is_binary(node)) break;
      tree_node* a = node->operands[0];
      tree_node* b = node->operands[1];
      if (is_zero(a) && has_width(b)) return b;
      if (is_one(a) && one_bit(b)) return a;
      if (is_zero(b) && has_width(a)) return a;
      if (is_one(b) && one_bit(a)) return b;
      if (same_expr(a, b)) return a;
      break;
    }
    case ANDOP: {
      if (!is_binary(node)) break;
      tree_node* a = node->operands[0];
      tree_node* b = node->operands[1];
      if (is_one(a) && one_bit(b)) return b;
      if (is_zero(a) && one_bit(b)) return a;
      if (is_one(b) && one_bit(a)) return a;
      if (is_zero(b) && one_bit(a)) return b;
      if (same_expr(a, b)) return a;
      break;
    }
    case XOROP: {
      // x ^ 1 is not ~x: ~ inverts every bit of the widened operand, the
      // exclusive or only bit 0. Two ones give a zero.
      if (!is_binary(node)) break;
      tree_node* a = node->operands[0];
      tree_node* b = node->operands[1];
      if (is_zero(a) && has_width(b)) return b;
      if (is_zero(b) && has_width(a)) return a;
      if (is_one(a) && is_one(b)) return a == const_one && b == const_one ? const_zero : zero_bits(1);
      break;
    }
    case NOTOP: {
      // Only the shared constants, the compiler's true and false, are
      // negated here: ~ of a constant the source wrote is widened to its
      // context first (~1'b0 in an 8-bit context is 8'hff), which no
      // one-bit constant can stand for. ~~x is x at any width, and a
      // logical not of a negation is one bit as its operand is; but ~ over
      // a logical not is not |x: the one-bit !x is widened before it is
      // inverted (~(!x) in four bits is 111 followed by |x), and the
      // context is not known here.
      if (node->count < 1) break;
      tree_node* a = node->operands[0];
      if (a == const_one) return const_zero;
      if (a == const_zero) return const_one;
      if (is_opcode(a, NOTOP) && as_op(a)->count >= 1 && (is_logical_not(node) || !is_logical_not(a)))
        return as_op(a)->operands[0];
      break;
    }
    default:
      break;
  }
  return node;
}

}  // namespace

bool is_logical_not(const tree_node* n) { return is_opcode(n, NOTOP) && as_op(n)->count == 2; }

symbol_entry* as_symbol(tree_node* n) { return is_symbol(n) ? static_cast<symbol_entry*>(n) : nullptr; }

tree_node* operand(const tree_node* n, int i) {
  assert(is_op_kind(n) && i >= 0 && i < as_op(n)->count);
  return as_op(n)->operands[i];
}

tree_node* make_node(int opcode, int n, tree_node* const* operands) {
  if (!const_one) const_one = bits_from_binary("1");
  if (!const_zero) const_zero = bits_from_binary("0");
  op_node* node = new_op(NODE_OP, opcode, n, operands, plain_op_messages);
  tree_node* result = simplify(node);
  check_record(result);
  // A node folded away goes back to the arena when it was the last record
  // made (its operands were carved right after it): guards and conditions
  // fold all the time, and large designs would otherwise keep every one.
  if (result != node) arena_release(node, op_node_bytes(n));
  return result;
}

std::size_t op_node_bytes(int count) {
  return sizeof(op_node) + sizeof(tree_node*) * static_cast<std::size_t>(count > 0 ? count : 1);
}

op_node* new_op_node(int count) {
  std::size_t bytes = op_node_bytes(count);
  void* p = arena_alloc(bytes, alignof(op_node));
  std::memset(p, 0, bytes);
  return new (p) op_node;
}

bool simulation_directives_made() { return directive_records != 0; }

tree_node* resimplify(tree_node* node) {
  if (!node || node->kind != NODE_OP) return node;
  return simplify(as_op(node));
}

tree_node* make_node(int opcode, std::initializer_list<tree_node*> operands) {
  return make_node(opcode, static_cast<int>(operands.size()), operands.begin());
}

tree_node* make_int_expr_node(int opcode, int n, tree_node* const* operands) {
  return new_op(NODE_INT_EXPR, opcode, n, operands, const_expr_messages);
}

tree_node* make_int_expr_node(int opcode, std::initializer_list<tree_node*> operands) {
  return make_op(NODE_INT_EXPR, opcode, operands, const_expr_messages);
}

tree_node* make_real_expr_node(int opcode, int n, tree_node* const* operands) {
  return new_op(NODE_REAL_EXPR, opcode, n, operands, const_expr_messages);
}

tree_node* make_real_expr_node(int opcode, std::initializer_list<tree_node*> operands) {
  return make_op(NODE_REAL_EXPR, opcode, operands, const_expr_messages);
}

// Statement blocks are chains of tens of thousands of cells: the walks below
// keep their own work lists instead of recursing on the native stack.

// A record and the records it holds. Every record below them was checked
// when it was taken into its own parent (new_op) or made (make_node), so a
// walk further down finds nothing new; the walkers that call this at every
// level of an expression would otherwise cost the square of its depth.
void check_node(const tree_node* tree) {
  check_record(tree);
  if (!tree || tree->kind != NODE_OP) return;
  const op_node* op = as_op(tree);
  for (int i = 0; i < op->count; ++i) check_record(op->operands[i]);
}

const tree_node* deeper_than(const tree_node* tree, int limit) {
  struct frame {
    const tree_node* node;
    int depth;
  };
  std::vector<frame> work;
  work.push_back({tree, 0});
  while (!work.empty()) {
    frame f = work.back();
    work.pop_back();
    if (!f.node || !is_op_kind(f.node)) continue;
    const op_node* op = as_op(f.node);
    // List and sequence cells, and the cells of an initial-value list, are
    // walked in loops, not by recursion.
    bool chain = op->opcode == OP_LIST || op->opcode == OP_SEQ || op->opcode == INITVAL;
    int depth = chain ? f.depth : f.depth + 1;
    if (depth > limit) return f.node;
    for (int i = 0; i < op->count; ++i) work.push_back({op->operands[i], depth});
  }
  return nullptr;
}

bool is_shared_leaf(const tree_node* n) { return is_opcode(n, LINK); }

tree_node* copy_tree(tree_node* tree) {
  if (!tree) return nullptr;
  check_record(tree);
  // Only operator nodes are copied; every other record is shared, a tree that
  // is itself a leaf included.
  if (tree->kind != NODE_OP || is_shared_leaf(tree)) return tree;

  auto copy_shell = [](const op_node* src) {
    op_node* copy = new_op_record(NODE_OP, src->opcode, src->count, copy_messages);
    copy->line = src->line;
    copy->file = src->file;
    return copy;
  };
  std::vector<std::pair<const op_node*, op_node*>> work;
  op_node* root = copy_shell(as_op(tree));
  work.emplace_back(as_op(tree), root);
  while (!work.empty()) {
    auto [src, dst] = work.back();
    work.pop_back();
    for (int i = 0; i < src->count; ++i) {
      tree_node* o = src->operands[i];
      check_record(o);
      if (o && o->kind == NODE_OP && !is_shared_leaf(o)) {
        op_node* copy = copy_shell(as_op(o));
        dst->operands[i] = copy;
        work.emplace_back(as_op(o), copy);
      } else {
        dst->operands[i] = o;
      }
    }
  }
  return root;
}

// Pairs are compared in the order of a left-to-right depth-first walk; the
// comparison reports nothing (constants are evaluated quietly). Every record
// met is checked as it is reached.
namespace {

// The pairs same_expr has still to compare. Most comparisons end within a
// few pairs (guards are compared with every older term of their signal), so
// the first ones stay on the frame and only a deep comparison allocates.
class pair_stack {
 public:
  using pair = std::pair<tree_node*, tree_node*>;
  void push(tree_node* x, tree_node* y) {
    if (top_ < inline_pairs) {
      left_[top_] = x;
      right_[top_++] = y;
    } else {
      spill_.emplace_back(x, y);
    }
  }
  bool empty() const { return top_ == 0 && spill_.empty(); }
  pair pop() {
    if (!spill_.empty()) {
      pair p = spill_.back();
      spill_.pop_back();
      return p;
    }
    --top_;
    return {left_[top_], right_[top_]};
  }

 private:
  static constexpr std::size_t inline_pairs = 32;
  tree_node* left_[inline_pairs];  // written before read: left uninitialised
  tree_node* right_[inline_pairs];
  std::size_t top_ = 0;
  std::vector<pair> spill_;
};

}  // namespace

int same_expr(tree_node* a, tree_node* b) {
  // Most pairs differ at their roots (a guard against every older guard of
  // its signal): told apart here without setting up the walk.
  check_record(a);
  check_record(b);
  if (a == b) return 1;
  if (!a || !b) return 0;
  if (a->kind != b->kind && !(is_const(a) && is_const(b))) return 0;
  if (a->kind == NODE_OP && (as_op(a)->opcode != as_op(b)->opcode || as_op(a)->count != as_op(b)->count)) return 0;
  pair_stack work;
  work.push(a, b);
  while (!work.empty()) {
    auto [x, y] = work.pop();
    check_record(x);
    check_record(y);
    if (x == y) continue;
    if (!x || !y) return 0;
    if (is_const(x) && is_const(y)) {
      // A constant that cannot be evaluated yet (a loop variable before
      // its loop) is not known to be the same as anything but itself.
      int32_t vx = 0;
      int32_t vy = 0;
      if (!eval_int_quietly(x, vx) || !eval_int_quietly(y, vy) || vx != vy) return 0;
      continue;
    }
    if (x->kind != y->kind) return 0;
    switch (x->kind) {
      case NODE_LOCAL_SYMBOL:
      case NODE_TOPLEVEL_SYMBOL:
        return 0;
      case NODE_BITS:
        if (std::strcmp(as_bits(x)->text, as_bits(y)->text) != 0) return 0;
        break;
      case NODE_REAL:
        if (as_real(x)->value != as_real(y)->value) return 0;
        break;
      case NODE_STRING:
        if (std::strcmp(as_string(x)->text, as_string(y)->text) != 0) return 0;
        break;
      case NODE_OP:
      case NODE_REAL_EXPR: {
        const op_node* p = as_op(x);
        const op_node* q = as_op(y);
        if (p->opcode != q->opcode || p->count != q->count) return 0;
        for (int i = p->count - 1; i >= 0; --i) work.push(p->operands[i], q->operands[i]);
        break;
      }
      default:
        // Integer literals and integer expressions are constants, compared
        // above.
        break;
    }
  }
  return 1;
}

int32_t bits_to_int(const tree_node* bits) {
  if (!bits || bits->kind != NODE_BITS) return 0;
  const bits_node* b = as_bits(bits);
  // Unsigned, so the bits shifted out beyond 32 simply fall away.
  uint32_t value = 0;
  for (int32_t i = 0; i < b->count; ++i) value = (value << 1) | (b->text[i] == '1' ? 1u : 0u);
  return static_cast<int32_t>(value);
}

int bits_have_z(const tree_node* node) {
  if (!node || node->kind != NODE_BITS) return 0;
  const bits_node* b = as_bits(node);
  for (int32_t i = 0; i < b->count; ++i)
    if (b->text[i] == 'z' || b->text[i] == 'Z') return 1;
  return 0;
}

int expr_has_z(const tree_node* tree) {
  if (!tree) return 0;
  if (tree->kind == NODE_BITS) return bits_have_z(tree);
  if (tree->kind != NODE_OP) return 0;
  if (!opts().opt_check_hiz) {
    const op_node* op = as_op(tree);
    for (int i = 0; i < op->count; ++i)
      if (bits_have_z(op->operands[i])) return 1;
    return 0;
  }
  std::vector<const op_node*> work{as_op(tree)};
  while (!work.empty()) {
    const op_node* op = work.back();
    work.pop_back();
    for (int i = 0; i < op->count; ++i) {
      const tree_node* o = op->operands[i];
      if (bits_have_z(o)) return 1;
      if (o && o->kind == NODE_OP) work.push_back(as_op(o));
    }
  }
  return 0;
}

int comparison_op(const tree_node* node) {
  if (!is_op_kind(node)) return 0;
  int opcode = as_op(node)->opcode;
  switch (opcode) {
    case EQ:
    case NE:
    case LE:
    case LT:
    case GE:
    case GT:
      return opcode;
    default:
      return 0;
  }
}

int is_real_node(const tree_node* node) {
  return node && (node->kind == NODE_REAL || node->kind == NODE_REAL_EXPR) ? 1 : 0;
}
