// Expression elaboration: the frame of elaborate_expr, the rewriting of
// references (casts, instance terminals, memory reads, replications ...),
// subst_variables and the small helpers every part of the lowering shares.
// The rewriting of operators lives in operators.cpp.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/limits.h"
#include "core/instances.h"
#include "core/lower.h"
#include "core/lower_internal.h"
#include "core/options.h"
#include "core/tokens.h"
#include "core/widths.h"
#include "core/work_bound.h"

// ---- Shared helpers ----

op_node* copy_op_node(const op_node* node, const char* out_of_memory) {
  op_node* copy;
  try {
    copy = new_op_node(node->count);
  } catch (const std::bad_alloc&) {
    report_fatal(out_of_memory);
  }
  copy->kind = node->kind;
  copy->line = node->line;
  copy->file = node->file;
  copy->opcode = node->opcode;
  copy->count = node->count;
  for (int i = 0; i < node->count; ++i) copy->operands[i] = node->operands[i];
  return copy;
}

symbol_entry* make_temp_net(int width, int sym_class) {
  symbol_entry* temp = temp_symbol(sym_class);
  temp->width = width;
  temp->flags |= FLAG_REFERENCED;
  return temp;
}

tree_node* width_node(int width) { return make_int_node(width); }

int memory_address_bits(int32_t words) {
  int bits = 0;
  while ((int64_t{1} << bits) < static_cast<int64_t>(words)) ++bits;
  return bits;
}

bool constant_address(tree_node* address, int64_t& value) {
  if (!address) return false;
  if (is_const(address)) {
    value = eval_int(address);
    return true;
  }
  if (address->kind != NODE_BITS) return false;
  // A written bit string is a constant too; only 0/1 digits that fit a
  // non-negative int have a plain value.
  const bits_node* bits = as_bits(address);
  constexpr int max_value_bits = 31;
  int64_t v = 0;
  int significant = 0;
  for (int32_t i = 0; i < bits->count; ++i) {
    char c = bits->text[i];
    if (c != '0' && c != '1') return false;
    if (significant > 0 || c == '1') ++significant;
    if (significant > max_value_bits) return false;
    v = v * 2 + (c == '1' ? 1 : 0);
  }
  value = v;
  return true;
}

int32_t term_definition_width(tree_node* term) {
  if (!is_op_kind(term) || as_op(term)->count < 2) return 0;
  tree_node* expr = operand(term, 1);
  if (is_const(expr)) return eval_int(expr);
  if (is_opcode(expr, BITLEFT) && as_op(expr)->count >= 2 && is_const(operand(expr, 0)) &&
      is_const(operand(expr, 1))) {
    int64_t width = int64_t{eval_int(operand(expr, 0))} - eval_int(operand(expr, 1)) + 1;
    return width > 0 && width <= INT32_MAX ? static_cast<int32_t>(width) : 0;
  }
  return 0;
}

void prepend_definition(symbol_entry* symbol, tree_node* guard, tree_node* value) {
  symbol->definition = make_node(OP_LIST, {symbol->definition, make_node(OP_PAIR, {guard, value})});
}

void set_single_definition(symbol_entry* symbol, tree_node* value, tree_node* guard) {
  hold_value(value);
  symbol->definition = make_node(OP_LIST, {nullptr, make_node(OP_PAIR, {guard, value})});
  if (value) {
    symbol->line = value->line;
    symbol->file = value->file;
  }
}

tree_node* selectable(tree_node* value) {
  if (is_symbol(value)) return value;
  symbol_entry* temp = make_temp_net(expr_width(value));
  set_single_definition(temp, value, const_one);
  return temp;
}

symbol_entry* temp_net_for_expr(tree_node* expr) {
  symbol_entry* temp = temp_symbol(SYM_WIRE);
  temp->width = expr_width(expr);
  hold_value(expr);
  temp->definition = make_node(OP_LIST, {nullptr, make_node(OP_PAIR, {const_one, expr})});
  temp->flags |= FLAG_GENERATED;
  return temp;
}

// ---- Values the Verilog text would size narrower ----

namespace {

// The operands of a node that Verilog sizes in the node's own width: those
// of + - * & | ^ and ~, and a shift's left operand. 0 for anything else.
int context_operands(const tree_node* e) {
  if (!e || e->kind != NODE_OP || as_op(e)->count < 1) return 0;
  const op_node* n = as_op(e);
  switch (n->opcode) {
    case OP_MUL:
    case OP_ADD:
    case OP_SUB:
    case OROP:
    case ANDOP:
    case XOROP:
      return n->count >= 2 && n->operands[1] ? 2 : 1;
    case NOTOP:
      return is_logical_not(e) ? 0 : 1;
    case LSHIFT:
    case RSHIFT:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// A walk with its own stack, since a chain of guards may be long.
int64_t verilog_self_width(tree_node* root) {
  std::vector<std::pair<tree_node*, bool>> work{{root, false}};
  std::vector<int64_t> widths;
  while (!work.empty()) {
    auto [e, expanded] = work.back();
    work.pop_back();
    int count = context_operands(e);
    if (count == 0) {
      widths.push_back(expr_width(e));
    } else if (!expanded) {
      work.emplace_back(e, true);
      for (int i = 0; i < count; ++i) work.emplace_back(as_op(e)->operands[i], false);
    } else {
      int64_t widest = 0;
      for (int i = 0; i < count; ++i) {
        widest = std::max(widest, widths.back());
        widths.pop_back();
      }
      widths.push_back(widest);
    }
  }
  return widths.back();
}

tree_node* in_own_width(tree_node* value, int64_t context) {
  if (!value || value->kind != NODE_OP) return value;
  int64_t own = expr_width(value);
  int64_t verilog = std::max(verilog_self_width(value), context);
  if (verilog >= own) return value;
  // Assigned to a net of its width, the value is computed in that width.
  return temp_net_for_expr(value);
}

namespace {

// The first symbol that `accept` takes in a walk of a tree in text order,
// from its left or from its right end; null when none is met within
// `nodes_looked_at` nodes.
symbol_entry* symbol_in_text(tree_node* tree, bool from_right, bool (*accept)(const symbol_entry*),
                             int64_t nodes_looked_at = INT64_MAX) {
  std::vector<tree_node*> work{tree};
  for (int64_t seen = 0; !work.empty() && seen < nodes_looked_at; ++seen) {
    tree_node* e = work.back();
    work.pop_back();
    if (is_symbol(e) && accept(as_symbol_entry(e))) return as_symbol_entry(e);
    if (!e || e->kind != NODE_OP || is_shared_leaf(e)) continue;
    const op_node* op = as_op(e);
    for (int i = 0; i < op->count; ++i) work.push_back(op->operands[from_right ? i : op->count - 1 - i]);
  }
  return nullptr;
}

// The names the compiler makes begin with '_'; the user's never do.
bool written_by_user(const char* name) { return name && name[0] && name[0] != '_'; }
bool is_users(const symbol_entry* s) { return written_by_user(s->name); }

// The first name the user wrote in a tree; a bounded look: a message needs a
// name, not the whole of a wide value.
const char* first_user_name(tree_node* tree) {
  constexpr int64_t nodes_looked_at = 4096;
  symbol_entry* found = symbol_in_text(tree, false, is_users, nodes_looked_at);
  return found ? found->name : nullptr;
}

}  // namespace

void point_near_text_at(tree_node* value) {
  if (!opts().velk_input) return;
  if (symbol_entry* rightmost = symbol_in_text(value, true, [](const symbol_entry*) { return true; }))
    near_text = rightmost->name;
}

namespace {

// The names temp_symbol makes: "_net_N" and "_reg_N".
bool is_temporary_name(const std::string& name) {
  for (const char* prefix : {"_net_", "_reg_"}) {
    const std::size_t n = std::strlen(prefix);
    if (name.size() > n && name.compare(0, n, prefix) == 0 &&
        name.find_first_not_of("0123456789", n) == std::string::npos)
      return true;
  }
  return false;
}

}  // namespace

void point_near_user_destination() {
  if (!opts().velk_input || !is_temporary_name(near_text)) return;
  const std::vector<tree_node*>& statements = statements_being_lowered();
  for (auto s = statements.rbegin(); s != statements.rend(); ++s) {
    if (!is_op_kind(*s) || as_op(*s)->count < 2) continue;
    switch (as_op(*s)->opcode) {
      case OP_ASSIGN:
      case SETREG:
      case SETREGFLOAT:
      case SETFLOAT:
      case SETMEM:
        if (const char* name = first_user_name(as_op(*s)->operands[0])) {
          near_text = name;
          return;
        }
        break;
      default:
        break;
    }
  }
  std::string name = user_name_near(nullptr);
  if (!name.empty()) near_text = name;
}

std::string user_name_near(tree_node* expr) {
  if (const char* name = first_user_name(expr)) return name;
  if (written_by_user(near_text.c_str())) return near_text;
  if (const char* name = first_user_name(statement_at_hand())) return name;
  return std::string();
}

// ---- subst_variables ----

namespace {

tree_node* subst_leaf(tree_node* leaf) {
  if (leaf->kind == NODE_LOCAL_SYMBOL) {
    symbol_entry* s = as_symbol_entry(leaf);
    if (s->sym_class == SYM_INTEGER) {
      near_text = s->name;
      if (!s->value) report_error("AA078:using un-initialized variable");
      return make_int_node(s->depth);
    }
    if (s->sym_class == SYM_VARIABLE && !(s->flags & FLAG_GENERATED)) {
      if (!s->definition) {
        // First use: the variable starts as 0, carried by a net of its own.
        symbol_entry* net = temp_symbol(SYM_WIRE);
        net->width = s->width;
        push_line();
        cur_line = s->line;
        lower_stmt(make_node(OP_ASSIGN, {net, zero_bits(s->width)}), const_one);
        pop_line();
        s->definition = net;
      }
      return s->definition;
    }
    return leaf;
  }
  if (leaf->kind == NODE_INT_EXPR) return make_int_node(eval_int(leaf));
  return leaf;
}

}  // namespace

tree_node* subst_variables(tree_node* expr) {
  if (!expr) return nullptr;
  if (is_shared_leaf(expr)) return expr;
  if (expr->kind != NODE_OP) return subst_leaf(expr);
  // Depth first, operands left to right, as a recursion would visit them;
  // kept on an explicit stack because concatenation chains can be long.
  // Each copy folds again once its operands are done, as make_node would
  // have folded it with the values in place.
  struct frame {
    const op_node* source;
    op_node* copy;
    int next;
    tree_node** slot;  // where the finished copy goes
  };
  tree_node* result = nullptr;
  op_node* root = copy_op_node(as_op(expr), "AF015:out of memory");
  // A deque: a concatenation of millions of parts is a chain as deep, and a
  // vector would copy its frames at every doubling and hold both copies.
  std::deque<frame> stack{{as_op(expr), root, 0, &result}};
  while (!stack.empty()) {
    frame& top = stack.back();
    if (top.next >= top.source->count) {
      *top.slot = resimplify(top.copy);
      stack.pop_back();
      continue;
    }
    int i = top.next++;
    tree_node* o = top.source->operands[i];
    if (o && o->kind == NODE_OP && !is_shared_leaf(o)) {
      op_node* copy = copy_op_node(as_op(o), "AF015:out of memory");
      top.copy->operands[i] = copy;
      stack.push_back({as_op(o), copy, 0, &top.copy->operands[i]});
    } else {
      top.copy->operands[i] = o ? subst_leaf(o) : nullptr;
    }
  }
  return result;
}

// ---- Values settled into definitions ----

namespace {

// The assignment being lowered (the outermost, with the temporaries its
// elaboration lowers): where its records begin, and which of them a
// definition holds as they are.
struct settle_state {
  int depth = 0;
  arena_mark start = 0;
  arena_record_set held;
};

settle_state& settling() {
  static settle_state state;
  return state;
}

// A record of the assignment's own that no definition holds yet, now held
// by the caller; false for any other.
bool take_to_hold(const tree_node* node) {
  settle_state& s = settling();
  arena_mark at = 0;
  if (!arena_position_of(node, at) || at < s.start) return false;
  return s.held.insert(node);
}

}  // namespace

settle_window::settle_window() {
  settle_state& s = settling();
  if (s.depth++ == 0) {
    s.start = arena_position();
    s.held.reset(s.start);
  }
}

settle_window::~settle_window() {
  settle_state& s = settling();
  --s.depth;
}

tree_node* settle_value(tree_node* expr) {
  settle_state& s = settling();
  if (s.depth == 0) return subst_variables(expr);
  if (!expr) return nullptr;
  if (is_shared_leaf(expr)) return expr;
  if (expr->kind != NODE_OP) return subst_leaf(expr);
  // The walk of subst_variables, in the same order (so that variables are
  // taken, and their messages given, as there). A record the assignment
  // made itself and no definition holds is kept, its operands set in place;
  // any other record (one made before, or one a definition holds already:
  // a part the elaboration shares, as the copies of a replication) is
  // copied, as subst_variables copies every record.
  struct frame {
    op_node* source;
    op_node* node;  // the record that takes the operands: the source kept, or its copy
    int next;
  };
  auto open = [](op_node* source) {
    if (take_to_hold(source)) return frame{source, source, 0};
    return frame{source, copy_op_node(source, "AF015:out of memory"), 0};
  };
  std::deque<frame> stack{open(as_op(expr))};
  for (;;) {
    frame& top = stack.back();
    if (top.next < top.source->count) {
      int i = top.next++;
      tree_node* o = top.source->operands[i];
      if (o && o->kind == NODE_OP && !is_shared_leaf(o))
        stack.push_back(open(as_op(o)));
      else
        top.node->operands[i] = o ? subst_leaf(o) : nullptr;
      continue;
    }
    tree_node* done = resimplify(top.node);
    stack.pop_back();
    if (stack.empty()) return done;
    frame& parent = stack.back();
    parent.node->operands[parent.next - 1] = done;
  }
}

void hold_value(tree_node* value) {
  settle_state& s = settling();
  if (s.depth == 0 || !value || value->kind != NODE_OP) return;
  std::vector<tree_node*> work{value};
  while (!work.empty()) {
    tree_node* n = work.back();
    work.pop_back();
    if (!n || n->kind != NODE_OP || is_shared_leaf(n) || !take_to_hold(n)) continue;
    for (int i = 0; i < as_op(n)->count; ++i) work.push_back(as_op(n)->operands[i]);
  }
}

// ---- elaborate_expr ----

namespace {

// The width handed down to operand i of a node elaborated for `width`.
tree_node* operand_width(int opcode, int i, tree_node* width) {
  switch (opcode) {
    case OROP:
    case ANDOP:
    case XOROP:
    case NOTOP:
    case OP_ADD:
    case OP_SUB:
      return width;
    case RSHIFT:
    case LSHIFT:
      return i == 0 ? width : nullptr;
    default:
      return nullptr;
  }
}

// A memory read left among the operands is read through a temporary.
tree_node* read_through_temp(tree_node* operand_value, tree_node* guard) {
  if (!is_opcode(operand_value, REFMEM)) return operand_value;
  symbol_entry* temp = make_temp_net(expr_width(operand_value));
  temp->flags |= FLAG_GENERATED;
  set_single_definition(temp, operand_value, guard);
  return temp;
}

tree_node* elaborate_leaf(tree_node* leaf, tree_node* width) {
  if (opts().velk_input && is_symbol(leaf)) {
    symbol_entry* s = as_symbol_entry(leaf);
    near_text = s->name;
    s->flags |= FLAG_REFERENCED;
  }
  if (width && is_const(leaf) && as_int(width)->value >= 1)
    return resize_constant(subst_variables(leaf), as_int(width)->value);
  return subst_variables(leaf);
}

// A chain of list cells (a concatenation's parts, a directive's arguments)
// is elaborated as the recursion over operand 0 then operand 1 would do it,
// without one native stack frame per cell: the tail first, then the
// elements from the last cell back to the head.
tree_node* elaborate_list(op_node* head, tree_node* guard) {
  std::vector<op_node*> cells;
  tree_node* n = head;
  while (is_opcode(n, OP_LIST) && as_op(n)->count == 2) {
    op_node* copy = copy_op_node(as_op(n), "AF015:out of memory");
    if (!resolve_element_operands(copy, "AF007:Internal Error")) {
      // The caller of that cell would elaborate its next operand now, which
      // ends the run on the pending error.
      if (cells.empty()) return copy;
      std::exit(error_flag);
    }
    cells.push_back(copy);
    n = copy->operands[0];
  }
  tree_node* next = read_through_temp(elaborate_expr(n, guard, nullptr), guard);
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    op_node* cell = *it;
    cell->operands[0] = next;
    cell->operands[1] = read_through_temp(elaborate_expr(cell->operands[1], guard, nullptr), guard);
    next = cell;
  }
  return cells.front();
}

}  // namespace

namespace {

// A width the value has at the least, counting only what is known before
// its parts are elaborated: symbols, constants, and the concatenations and
// replications built of them. Replications are elaborated a copy per part,
// so a value past the widest is refused before any copy is made.
int64_t least_width(tree_node* t) {
  if (!t) return 0;
  if (is_symbol(t)) return std::max(as_symbol_entry(t)->width, 0);
  if (t->kind == NODE_BITS) return as_bits(t)->count;
  if (is_opcode(t, REP) && as_op(t)->count >= 2 && is_const(operand(t, 0))) {
    int64_t count = std::max(eval_int(operand(t, 0)), 0);
    return count * std::max<int64_t>(least_width(operand(t, 1)), 1);
  }
  if (!is_opcode(t, CONCAT)) return 0;
  const op_node* node = as_op(t);
  int64_t total = 0;
  if (node->count == 1) {
    for (tree_node* cell = node->operands[0]; is_opcode(cell, OP_LIST) && as_op(cell)->count >= 2;
         cell = operand(cell, 0)) {
      total += least_width(operand(cell, 1));
      if (total > max_width_bits) break;
    }
  } else {
    for (int i = 0; i < node->count; ++i) total += least_width(node->operands[i]);
  }
  return total;
}

}  // namespace

tree_node* elaborate_expr(tree_node* expr, tree_node* guard, tree_node* width) {
  // An error reported earlier in the statement ends the run here.
  if (error_flag) std::exit(error_flag);
  width_memo widths;
  check_node(expr);
  check_node(guard);
  if (!expr) return nullptr;
  if (!add_work(1)) {
    // A leaf's own line is where it was declared.
    report_work_bound(expression_work_too_large, expr->kind == NODE_OP ? expr->line : cur_line, user_name_near(expr));
    return expr;
  }
  if (is_shared_leaf(expr)) return expr;
  if (expr->kind != NODE_OP) return elaborate_leaf(expr, width);
  if (is_opcode(expr, OP_LIST) && as_op(expr)->count == 2) return elaborate_list(as_op(expr), guard);
  if ((is_opcode(expr, CONCAT) || is_opcode(expr, REP)) && least_width(expr) > max_width_bits) {
    report_error_at(width_too_large, expr->line);
    return expr;
  }

  // Operands are replaced by elaborated copies of their own, so one level
  // of copying keeps the given tree untouched.
  op_node* node = copy_op_node(as_op(expr), "AF015:out of memory");
  if (!resolve_element_operands(node, "AF007:Internal Error")) return node;
  if (node->opcode != IF) {
    for (int i = 0; i < node->count; ++i) {
      tree_node* value = elaborate_expr(node->operands[i], guard, operand_width(node->opcode, i, width));
      node->operands[i] = read_through_temp(value, guard);
    }
  }
  push_linestack(node);
  tree_node* result = is_reference_opcode(node->opcode) ? rewrite_reference(node, guard, width)
                                                         : rewrite_operator(node, guard, width);
  pop_linestack();
  // The operands are new: the copy folds again as make_node would.
  return resimplify(result);
}

// ---- Rewriting of references ----

bool is_reference_opcode(int opcode) {
  switch (opcode) {
    case VTIME:
    case RANDOM:
    case DISPLAY:
    case WRITE:
    case MONITOR:
    case VFINISH:
    case VSTOP:
    case READMEMH:
    case READMEMB:
    case CAST:
    case REFTERM:
    case REP:
    case LEN:
    case STRUCT:
    case CONCAT:
    case REFMEM:
      return true;
    default:
      return false;
  }
}

namespace {

// Member terms of a structure type in declaration order (the type keeps
// them as a reverse chain, the member written last at its head).
std::vector<tree_node*> members_in_order(symbol_entry* type) {
  std::vector<tree_node*> members;
  for (tree_node* cell = type->declaration; is_op_kind(cell) && as_op(cell)->count >= 2; cell = operand(cell, 0))
    members.push_back(operand(cell, 1));
  return std::vector<tree_node*>(members.rbegin(), members.rend());
}

// (value, struct type, member): one member's bits of a value laid out as
// the structure, the member declared first in the most significant bits,
// as the carrier and the initial values lay it out.
tree_node* rewrite_cast(op_node* node, tree_node* guard) {
  tree_node* value = operand(node, 0);
  symbol_entry* type = as_symbol(operand(node, 1));
  symbol_entry* member = as_symbol(operand(node, 2));
  if (!type || !member) internal_error(node, "cast without structure type or member");
  int64_t total = 0;
  int64_t before_match = -1;
  int32_t match_width = 0;
  for (tree_node* term : members_in_order(type)) {
    symbol_entry* m = is_op_kind(term) && as_op(term)->count >= 1 ? as_symbol(operand(term, 0)) : nullptr;
    int32_t w = term_definition_width(term);
    if (m && std::strcmp(m->name, member->name) == 0) {
      before_match = total;
      match_width = w;
    }
    total += w;
  }
  symbol_entry* temp = before_match >= 0 ? make_temp_net(match_width) : nullptr;
  if (!temp) {
    std::string message = format_text("AA083:struct(%s).member(%s) is not declared", type->name, member->name);
    fatal_flag = 1;
    report_error(message);
  }
  if (expr_width(value) != total) {
    fatal_flag = 1;
    report_error("AA105:Struct size unmatch");
  }
  // The writers select bits of a name only: an expression, a concatenation
  // or a structure's carrier is put into a net first. The bits are counted
  // from the name's declared low index (a[16:1] has its last member at 1).
  tree_node* source = selectable(value);
  int64_t low = local_symbol_lsb(source);
  int64_t msb = low + total - 1 - before_match;
  int64_t lsb = low + total - before_match - match_width;
  set_single_definition(temp,
                        make_node(OP_SELECT, {source, make_int_node(static_cast<int32_t>(msb)),
                                              make_int_node(static_cast<int32_t>(lsb))}),
                        guard);
  return temp;
}

tree_node* rewrite_refterm(op_node* node, tree_node* guard) {
  if (node->count == 1) {
    symbol_entry* net = as_symbol(operand(node, 0));
    if (!net) internal_error(node, "terminal reference without its net");
    if (!net->definition) {
      report_error("AF007:Internal Error");
      return node;
    }
    tree_node* term = operand(net->definition, 1);
    net->width = expr_width(operand(term, 1));
    net->flags |= FLAG_REFERENCED;
    return net;
  }
  if (node->count == 2) {
    // The return value of an activation: the activation is lowered, and the
    // expression reads its return-value net.
    symbol_entry* net = as_symbol(operand(node, 0));
    if (!net) internal_error(node, "return value reference without its net");
    lower_stmt(operand(node, 1), guard);
    node->operands[1] = nullptr;
    net->flags |= FLAG_REFERENCED;
    return net;
  }
  if (node->count == 3) {
    lower_stmt(operand(node, 2), guard);
    symbol_entry* net = find_instance_terminal(operand(node, 0), operand(node, 1));
    if (!net) {
      report_error("AF085:Internal Error");
      return nullptr;
    }
    net->flags |= FLAG_REFERENCED;
    return net;
  }
  return node;
}

// Additions and subtractions inside a concatenation get a net of their own.
// The part is elaborated already.
tree_node* concat_part(tree_node* part) {
  if (!is_opcode(part, OP_ADD) && !is_opcode(part, OP_SUB)) return in_own_width(part);
  return temp_net_for_expr(part);
}

tree_node* rewrite_concat(op_node* node);

// The parts a value prints as a part of a concatenation: a concatenation
// its parts (those that are concatenations in turn counted alike), anything
// else one. Counted up to the most any run may do.
int64_t printed_parts(tree_node* value) {
  int64_t parts = 0;
  std::vector<tree_node*> work{value};
  while (!work.empty() && parts <= run_work_bound()) {
    tree_node* v = work.back();
    work.pop_back();
    if (!is_opcode(v, CONCAT)) {
      ++parts;
      continue;
    }
    const op_node* c = as_op(v);
    if (c->count == 1) {
      for (tree_node* cell = c->operands[0]; is_opcode(cell, OP_LIST) && as_op(cell)->count >= 2; cell = operand(cell, 0))
        work.push_back(operand(cell, 1));
    } else {
      for (int i = 0; i < c->count; ++i) work.push_back(c->operands[i]);
    }
  }
  return parts;
}

tree_node* rewrite_replication(op_node* node) {
  tree_node* count = operand(node, 0);
  tree_node* value = operand(node, 1);
  if (eval_int(count) < 1) {
    report_error_at("AA062:Integer must be greater than 0", node->line);
    std::exit(error_flag);  // as elaborating the copies would: the statement ends here
  }
  // A copy per bit of the result is made: refuse a result past the widest
  // value before making any.
  int64_t part = std::max(expr_width(value), 1);
  if (int64_t{eval_int(count)} * part > max_width_bits) {
    report_error_at(width_too_large, node->line);
    return node;
  }
  if (!add_work(int64_t{eval_int(count)} * printed_parts(value))) {
    report_work_bound(expression_work_too_large, node->line, user_name_near(value));
    return node;
  }
  // The value is elaborated already: the copies are put together as the
  // parts of a concatenation, not elaborated again.
  value = concat_part(value);
  tree_node* chain = nullptr;
  for (int32_t built = 0; built < eval_int(count); ++built) chain = make_node(OP_LIST, {chain, value});
  return rewrite_concat(as_op(make_node(CONCAT, {chain})));
}

tree_node* rewrite_length(op_node* node) {
  int32_t w = eval_int(operand(node, 1));
  if (w < 1) {
    report_error_at("AA062:Integer must be greater than 0", node->line);
    return node;
  }
  tree_node* value = operand(node, 0);
  if (!is_const(value) && !(value && value->kind == NODE_BITS)) return node;
  return resize_constant(value, w);
}

tree_node* rewrite_struct(op_node* node, tree_node* guard, tree_node* width) {
  tree_node* instance = node->count > 0 ? operand(node, 0) : nullptr;
  if (is_element_reference(instance) && is_const(operand(instance, 1))) {
    tree_node* base = operand(instance, 0);
    if (!is_symbol(base)) internal_error(instance, "structure element without its instance");
    int32_t i = eval_int(operand(instance, 1));
    if (i == 0) {
      instance = base;
    } else {
      std::string name = format_text("%s_%d", as_symbol_entry(base)->name, i);
      symbol_entry* found = find_symbol(name.c_str());
      if (!found) {
        report_error("AF007:Internal Error");
        return node;
      }
      instance = found;
    }
  }
  if (!is_symbol(instance)) {
    report_error("AA133:structure instance index must be a constant");
    return node;
  }
  return elaborate_expr(as_symbol_entry(instance)->auxiliary, guard, width);
}


// The width of a concatenation's parts together; parts without a width of
// their own count as none.
int64_t concat_width(const op_node* node) {
  int64_t total = 0;
  auto add = [&total](tree_node* part) { total += std::max(expr_width(part), 0); };
  if (node->count == 1) {
    for (tree_node* cell = operand(node, 0); is_opcode(cell, OP_LIST) && as_op(cell)->count >= 2;
         cell = operand(cell, 0))
      add(operand(cell, 1));
  } else if (node->count == 2) {
    add(operand(node, 0));
    add(operand(node, 1));
  }
  return total;
}

tree_node* rewrite_concat(op_node* node) {
  if (!error_flag && concat_width(node) > max_width_bits) {
    report_error_at(width_too_large, node->line);
    return node;
  }
  if (node->count == 1) {
    for (tree_node* cell = operand(node, 0); is_opcode(cell, OP_LIST) && as_op(cell)->count >= 2;
         cell = operand(cell, 0))
      as_op(cell)->operands[1] = concat_part(operand(cell, 1));
  } else if (node->count == 2) {
    node->operands[0] = concat_part(operand(node, 0));
    node->operands[1] = concat_part(operand(node, 1));
  }
  return node;
}

tree_node* rewrite_memory_read(op_node* node, tree_node* guard) {
  symbol_entry* memory = as_symbol(operand(node, 0));
  if (!memory || node->count < 2) internal_error(node, "memory read without its memory");
  symbol_entry* temp = make_temp_net(expr_width(node));
  temp->flags |= FLAG_GENERATED;
  temp->definition = make_node(OP_LIST, {nullptr, make_node(OP_PAIR, {guard, node})});

  int bits = memory_address_bits(memory->depth);
  tree_node* address = operand(node, 1);
  int64_t value = 0;
  if (constant_address(address, value)) {
    if (value < 0 || value >= memory->depth) {
      report_error("AA131:memory address out of range", near_name{memory->name});
      return temp;
    }
  }
  if (bits == 0) {
    // A one-word memory has a single word: every address reads word 0.
    address = make_int_node(0);
  } else if (is_const(address)) {
    address = resize_constant(make_int_node(eval_int(address)), bits);
  } else if (address && address->kind == NODE_OP) {
    symbol_entry* carrier = make_temp_net(bits);
    set_single_definition(carrier, subst_variables(address), guard);
    address = carrier;
  }
  if (bits != 0 && expr_width(address) != bits) {
    report_warning_at("AW106:Warning: memory address width unmatch", node->line, near_name{memory->name});
    symbol_entry* carrier = make_temp_net(bits);
    set_single_definition(
        carrier, elaborate_expr(make_node(OP_SIZED, {make_int_node(bits), subst_variables(address)}), const_one, nullptr),
        guard);
    address = carrier;
  }
  node->operands[1] = address;
  return temp;
}

}  // namespace

tree_node* rewrite_reference(op_node* node, tree_node* guard, tree_node* width) {
  switch (node->opcode) {
    case CAST:
      return rewrite_cast(node, guard);
    case REFTERM:
      return rewrite_refterm(node, guard);
    case REP:
      return rewrite_replication(node);
    case LEN:
      return rewrite_length(node);
    case STRUCT:
      return rewrite_struct(node, guard, width);
    case CONCAT:
      return rewrite_concat(node);
    case REFMEM:
      return rewrite_memory_read(node, guard);
    default:
      return node;  // time, random values and simulation directives
  }
}
