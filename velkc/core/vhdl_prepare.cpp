#include "core/vhdl_prepare.h"

#include <unordered_set>
#include <vector>

#include "core/diagnostics.h"
#include "core/lower_internal.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"

namespace {

bool takes_part_in_split(const symbol_entry* s) {
  if (is_register_class(s->sym_class)) return true;
  bool net = s->sym_class == SYM_FUNC_SELF || s->sym_class == SYM_WIRE || s->sym_class == SYM_TRISTATE;
  return net && !(s->flags & FLAG_GENERATED);
}

// Two cells at least: the head and the one after it.
bool has_several_terms(const symbol_entry* s) {
  return is_opcode(s->definition, OP_LIST) && is_opcode(operand(s->definition, 0), OP_LIST);
}

tree_node* newest_guard(const symbol_entry* s) { return operand(operand(s->definition, 1), 0); }

// A term (guard, value) at the position of the term it comes from, so that
// cross-reference comments still name the statement that made it.
tree_node* term_like(const tree_node* original, tree_node* guard, tree_node* value) {
  tree_node* term = make_node(OP_PAIR, {guard, value});
  term->line = original->line;
  term->file = original->file;
  return term;
}

void split_one(symbol_entry* s) {
  tree_node* any_guard = const_zero;
  tree_node* any_value = const_zero;
  int temp_class = s->sym_class == SYM_TRISTATE ? SYM_TRISTATE : SYM_FUNC_SELF;
  for (tree_node* cell = s->definition; is_opcode(cell, OP_LIST); cell = operand(cell, 0)) {
    tree_node* term = operand(cell, 1);
    tree_node* guard = operand(term, 0);
    symbol_entry* t = temp_symbol(temp_class);
    t->width = s->width;
    t->definition = make_node(OP_LIST, {nullptr, term_like(term, subst_variables(guard), subst_variables(operand(term, 1)))});
    t->flags |= FLAG_GENERATED;
    t->auxiliary = s;  // the net the driver is split off, whose checks it takes
    any_value = make_node(OROP, {any_value, t});
    any_guard = make_node(OROP, {any_guard, guard});
  }
  op_node* head = as_op(s->definition);
  tree_node* newest = head->operands[1];
  head->operands[0] = nullptr;
  head->operands[1] = term_like(newest, subst_variables(any_guard), subst_variables(any_value));
}

bool takes_literal_nets(int sym_class) {
  switch (sym_class) {
    case SYM_FUNC_SELF:
    case SYM_FUNC_OUT:
    case SYM_PROC:
    case SYM_VARIABLE:
    case SYM_SIM_NET:
    case SYM_OUTPUT:
    case SYM_INOUT:
    case SYM_MEM:
    case SYM_WIRE:
    case SYM_TRISTATE:
      return true;
    default:
      return is_register_class(sym_class);
  }
}

}  // namespace

void split_selectors() {
  // Temporaries made here are appended to the list and met later; they
  // carry FLAG_GENERATED and are passed over.
  for (symbol_entry* s = local_symbols; s; s = s->next)
    if (takes_part_in_split(s) && has_several_terms(s)) split_one(s);
}

void split_colliding_drivers() {
  auto split_if_ored = [](symbol_entry* s) {
    if (!has_several_terms(s)) return;
    bool ored = is_ored_net(s) ||
                (is_register_class(s->sym_class) && opts().opt_reg && !same_expr(newest_guard(s), const_one));
    if (ored && terms_may_collide(definition_terms(s))) split_one(s);
  };
  // The selector nets made here are control terminals (their own terms
  // are never ORed) and are passed over where the walk meets them.
  for (symbol_entry* s = local_symbols; s; s = s->next) split_if_ored(s);
  for (symbol_entry* s = module_terminals; s; s = s->next) split_if_ored(s);
}

void literals_to_nets(tree_node* tree, int /*width*/) {
  if (!tree || tree->kind != NODE_OP) return;
  // Depth first, operands in order, as a recursion would go, so that the
  // nets are numbered in text order; kept on an explicit stack because
  // definition lists are long chains. A node that trees share is rewritten
  // once.
  struct frame {
    op_node* node;
    int next;
  };
  std::vector<frame> work{{as_op(tree), 0}};
  std::unordered_set<const op_node*> seen{as_op(tree)};
  while (!work.empty()) {
    frame& f = work.back();
    if (f.next >= f.node->count) {
      work.pop_back();
      continue;
    }
    tree_node*& o = f.node->operands[f.next++];
    if (!o) continue;
    if (o->kind == NODE_BITS && as_bits(o)->count > 1) {
      symbol_entry* net = temp_symbol(SYM_CONSTANT);
      net->width = as_bits(o)->count;
      net->value = o;
      o = net;
    } else if (o->kind == NODE_OP && seen.insert(as_op(o)).second) {
      work.push_back({as_op(o), 0});  // may move the frames: f is not used after this
    }
  }
}

void literals_to_module_nets() {
  for_module_symbols([](symbol_entry* s) {
    near_text = s->name;
    if (takes_literal_nets(s->sym_class)) literals_to_nets(s->definition, s->width);
  });
  if (symbol_entry* last = last_toplevel_symbol()) near_text = last->name;
}
