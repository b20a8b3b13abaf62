// Net checks. Every walk here is iterative: definition trees and chains of
// wires can be far deeper than the native stack allows for recursion.
#include "core/net_checks.h"

#include <deque>
#include <optional>
#include <vector>

#include "core/arena.h"
#include "core/diagnostics.h"
#include "core/options.h"
#include "core/pointer_set.h"

namespace {

using symbol_set = pointer_set;

// What the checks of one module find once and share while they run. Null
// outside run_net_checks: its functions are also called alone.
struct module_checks {
  explicit module_checks(arena_mark records_from) : clean(records_from) {}
  symbol_entry* clock = nullptr;  // the implicit clock and reset entries, or null
  symbol_entry* reset = nullptr;
  // Under -verbose a symbol is used when some definition list reads it: the
  // answer for every symbol, gathered in one walk (the checks change no
  // definition).
  std::optional<symbol_set> referenced;
  // Operator nodes already walked without a loop, for every walk of the
  // module: a node a finished walk left clean reaches only symbols that
  // walk visited, which no later walk enters again (FLAG_VISITED).
  arena_record_set clean;
};
module_checks* current_checks = nullptr;

// Classes whose definition lists count as reading a symbol (-verbose rule).
bool is_reading_class(int c) {
  switch (c) {
    case SYM_FUNC_SELF: case SYM_FUNC_IN: case SYM_FUNC_OUT: case SYM_INPUT: case SYM_CONSTANT:
    case SYM_PROC: case SYM_VARIABLE: case SYM_SIM_NET: case SYM_OUTPUT: case SYM_INOUT:
    case SYM_REG: case SYM_REG_INIT: case SYM_REG_TIME: case SYM_REG_OTHER: case SYM_MEM:
    case SYM_WIRE: case SYM_TRISTATE:
      return true;
    default:
      return false;
  }
}

// Combinational nets: a loop walk goes on through their definitions.
bool is_combinational_class(int c) {
  return c == SYM_FUNC_SELF || c == SYM_OUTPUT || c == SYM_INOUT || c == SYM_WIRE || c == SYM_TRISTATE;
}

// Calls visit on every node of the tree once (shared subtrees once); stops
// as soon as visit returns true, and then returns true.
template <typename Visit>
bool walk_tree(const tree_node* root, pointer_set& seen, Visit visit) {
  std::vector<const tree_node*> pending;
  if (root) pending.push_back(root);
  while (!pending.empty()) {
    const tree_node* node = pending.back();
    pending.pop_back();
    if (visit(node)) return true;
    if (!is_op_kind(node) || !seen.insert(node)) continue;
    const op_node* op = as_op(node);
    for (int i = op->count; i-- > 0;)
      if (op->operands[i]) pending.push_back(op->operands[i]);
  }
  return false;
}

symbol_set collect_referenced() {
  symbol_set found;
  pointer_set seen;
  for_module_symbols([&](symbol_entry* e) {
    if (!is_reading_class(e->sym_class)) return;
    walk_tree(e->definition, seen, [&found](const tree_node* node) {
      if (is_symbol(node)) found.insert(static_cast<const symbol_entry*>(node));
      return false;
    });
  });
  return found;
}

bool read_by_some_definition(const symbol_entry* symbol) {
  if (current_checks && current_checks->referenced) return current_checks->referenced->contains(symbol);
  for (symbol_entry* list : symbol_tables())
    for (symbol_entry* e = list; e; e = e->next)
      if (is_reading_class(e->sym_class) && tree_refers_to(symbol, e->definition)) return true;
  return false;
}

void finish_visit(symbol_entry* symbol) {
  symbol->flags &= ~FLAG_VISITING;
  symbol->flags |= FLAG_VISITED;
}

// One level of the loop walk: a symbol whose definitions are being walked,
// or an operator node with the index of its next operand.
struct loop_frame {
  symbol_entry* symbol;
  const op_node* node;
  int next;
};

void check_symbol(symbol_entry* e) {
  const char* name = e->name;
  bool no_definitions = e->definition == nullptr;
  switch (e->sym_class) {
    case SYM_WIRE:
    case SYM_CONSTANT:
      if (e->flags & (FLAG_SUB_CLOCK | FLAG_SUB_RESET)) return;
      if (is_unused_symbol(e) && !(e->flags & FLAG_NO_UNUSED_WARN)) report_warningf("AW081:Unused net %s", name);
      if (no_definitions && !(e->flags & FLAG_NO_ONEPIN_WARN)) report_warningf("AW084:one pin net %s", name);
      if (!(e->flags & FLAG_NO_ONEPIN_WARN) && check_logic_loop(e)) report_warningf("AA089:logic loop detected for %s", name);
      return;
    case SYM_FUNC_SELF:
    case SYM_TRISTATE:
      if (no_definitions && !(e->flags & FLAG_NO_ONEPIN_WARN)) report_warningf("AW084:one pin net %s", name);
      if (check_logic_loop(e)) report_warningf("AA089:logic loop detected for %s", name);
      return;
    case SYM_FUNC_OUT:
    case SYM_OUTPUT:
    case SYM_INOUT:
      if (no_definitions) report_warningf("AW094:one pin output/inout/func_out %s", name);
      if (check_logic_loop(e)) report_warningf("AA089:logic loop detected for %s", name);
      return;
    case SYM_REG:
    case SYM_REG_INIT:
    case SYM_REG_TIME:
    case SYM_REG_OTHER:
      if (no_definitions) report_warningf("AW101:Unset register(%s)", name);
      if (is_unused_symbol(e)) report_warningf("AW092:Unused register %s", name);
      return;
    case SYM_INPUT:
      if (is_unused_symbol(e)) report_warningf("AW093:Unused input signal %s", name);
      return;
    case SYM_FUNC_IN:
      if (is_unused_symbol(e)) report_warningf("AW098:Unused func_in signal %s", name);
      return;
    default:
      return;
  }
}

}  // namespace

int tree_refers_to(const tree_node* node, const tree_node* tree) {
  pointer_set seen;
  return walk_tree(tree, seen, [node](const tree_node* n) { return n == node; }) ? 1 : 0;
}

int is_unused_symbol(symbol_entry* symbol) {
  // Looked up once for the checks of a module, which ask for every symbol.
  symbol_entry* clock = current_checks ? current_checks->clock : find_symbol(opts().clock_name.c_str());
  symbol_entry* reset = current_checks ? current_checks->reset : find_symbol(opts().reset_name.c_str());
  if (symbol == clock || symbol == reset) return 0;
  if (opts().opt_verbose) return read_by_some_definition(symbol) ? 0 : 1;
  return (symbol->flags & FLAG_DECLARED) && !(symbol->flags & FLAG_REFERENCED) ? 1 : 0;
}

// Depth-first walk through the definitions of combinational nets. A symbol
// on the current path (FLAG_VISITING) closes a loop; one whose walk is over
// (FLAG_VISITED) is not walked again; registers, memories, inputs and
// constants end every path.
int check_logic_loop(symbol_entry* symbol) {
  std::deque<loop_frame> stack;  // as deep as a chain of millions of cells: no copies as it grows
  arena_record_set own_clean;
  arena_record_set& clean = current_checks ? current_checks->clean : own_clean;
  symbol->flags |= FLAG_VISITING;
  stack.push_back({symbol, nullptr, 0});
  bool found = false;
  while (!stack.empty() && !found) {
    loop_frame& top = stack.back();
    const tree_node* child;
    if (top.symbol) {
      if (top.next++ != 0) {
        finish_visit(top.symbol);
        stack.pop_back();
        continue;
      }
      child = top.symbol->definition;
    } else {
      if (top.next >= top.node->count) {
        clean.insert(top.node);
        stack.pop_back();
        continue;
      }
      child = top.node->operands[top.next++];
    }
    if (!child) continue;
    if (child->kind == NODE_LOCAL_SYMBOL) {
      symbol_entry* s = as_symbol_entry(const_cast<tree_node*>(child));
      if (s->flags & FLAG_VISITING) {
        found = true;
      } else if (!(s->flags & FLAG_VISITED) && is_combinational_class(s->sym_class)) {
        s->flags |= FLAG_VISITING;
        stack.push_back({s, nullptr, 0});
      }
    } else if (child->kind == NODE_OP && !clean.contains(child)) {
      stack.push_back({nullptr, as_op(child), 0});
    }
  }
  // Every symbol still on the path has had its walk: when a loop was found
  // the walk ends for all of them at once.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (it->symbol) finish_visit(it->symbol);
  return found ? 1 : 0;
}

void run_net_checks(arena_mark records_from) {
  module_checks checks(records_from);
  checks.clock = find_symbol(opts().clock_name.c_str());
  checks.reset = find_symbol(opts().reset_name.c_str());
  if (opts().opt_verbose) checks.referenced = collect_referenced();
  // Entered here, left at every return below.
  struct enter {
    explicit enter(module_checks& c) { current_checks = &c; }
    ~enter() { current_checks = nullptr; }
  } entered(checks);
  auto check = [](symbol_entry* e) {
    near_text = e->name;
    if (opts().opt_verbose) {
      std::fprintf(info_stream, "Checking net:%s\n", e->name);
      std::fflush(info_stream);
    }
    push_linestack(e);
    check_symbol(e);
    pop_linestack();
  };
  if (opts().opt_verbose) {
    // Every entry is named in the trace, the top level's modules included.
    for (symbol_entry* list : symbol_tables())
      for (symbol_entry* e = list; e; e = e->next) check(e);
  } else {
    for_module_symbols(check);
    // As after a walk over every list: the last entry's name is the one near.
    if (symbol_entry* last = last_toplevel_symbol()) near_text = last->name;
  }
}
