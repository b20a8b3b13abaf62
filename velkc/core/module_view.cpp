#include "core/module_view.h"

#include <functional>
#include <string>
#include <unordered_set>

#include "core/diagnostics.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"

namespace {

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

bool is_net_class(int c) { return c == SYM_OUTPUT || c == SYM_INOUT || c == SYM_WIRE || c == SYM_TRISTATE; }
bool is_written_register(int c) { return c == SYM_REG || c == SYM_REG_INIT || c == SYM_REG_TIME; }
// The classes whose symbols have a signal view: nets, registers, control
// terminals, memories and simulation statements.
bool holds_terms(int c) {
  return is_net_class(c) || is_written_register(c) || c == SYM_FUNC_SELF || c == SYM_FUNC_OUT || c == SYM_MEM ||
         c == SYM_SIM_NET;
}

// The OR of all guards and the condition of two guards at once.
guard_sets summarize(term_list terms) {
  guard_sets s{const_zero, const_zero};
  for (tree_node* term : terms) {
    tree_node* g = arg(term, 0);
    s.collision = make_node(OROP, {s.collision, make_node(ANDOP, {s.any, g})});
    s.any = make_node(OROP, {s.any, g});
  }
  return s;
}

// An unconditional term after a guarded one is a branch that always holds;
// a newest term that is unconditional ends the chain before any such.
std::vector<int> always_true_after_guarded(term_list terms) {
  std::vector<int> found;
  int guarded = 0;
  for (size_t i = 0; i < terms.size(); ++i) {
    bool always_true = same_expr(arg(terms[i], 0), const_one) != 0;
    if (guarded != 0 && always_true) found.push_back(static_cast<int>(i));
    if (guarded == 0 && always_true) break;
    ++guarded;
  }
  return found;
}

// _time and _random are simulation directives: outside a simulation module
// every one that a writer would print is refused, once, where it was written.
class directive_check {
 public:
  void tree(tree_node* t) {
    std::vector<tree_node*> work{t};
    while (!work.empty()) {
      tree_node* n = work.back();
      work.pop_back();
      if (!n || n->kind != NODE_OP || !seen_.insert(n)) continue;
      const op_node* op = as_op(n);
      if (op->opcode == VTIME) refuse(n, "_time");
      if (op->opcode == RANDOM) refuse(n, "_random");
      for (int i = op->count - 1; i >= 0; --i) work.push_back(op->operands[i]);
    }
  }

 private:
  static void refuse(const tree_node* at, const char* what) {
    push_linestack(at);
    report_error(format_text("AA100:Simulation directive(%s) cannot use here", what), near_name{what});
    pop_linestack();
  }

  pointer_set seen_;
};

}  // namespace

// Visits the operator nodes of a tree in order, operands left to right;
// `visit` returns whether to go into the node's operands. Iterative: facility
// lists are long chains.
void walk_operators(tree_node* tree, const std::function<bool(tree_node*)>& visit) {
  std::vector<tree_node*> work{tree};
  while (!work.empty()) {
    tree_node* n = work.back();
    work.pop_back();
    if (!n || n->kind != NODE_OP) continue;
    if (!visit(n)) continue;
    const op_node* op = as_op(n);
    for (int i = op->count - 1; i >= 0; --i) work.push_back(op->operands[i]);
  }
}

tree_node* operand_or_null(const tree_node* node, int i) {
  if (!is_op_kind(node) || i < 0) return nullptr;
  const op_node* op = as_op(node);
  return i < op->count ? op->operands[i] : nullptr;
}

std::vector<tree_node*> definition_terms(const symbol_entry* symbol) {
  std::vector<tree_node*> terms;
  for (tree_node* cell = symbol->definition; is_opcode(cell, OP_LIST); cell = operand_or_null(cell, 0))
    if (tree_node* term = operand_or_null(cell, 1)) terms.push_back(term);
  return terms;
}

int contains_memory_read(tree_node* tree) {
  std::vector<tree_node*> work{tree};
  while (!work.empty()) {
    tree_node* n = work.back();
    work.pop_back();
    if (!n || n->kind != NODE_OP) continue;
    if (as_op(n)->opcode == REFMEM) return 1;
    for (int i = 0; i < as_op(n)->count; ++i) work.push_back(as_op(n)->operands[i]);
  }
  return 0;
}

bool is_terminal_declaration(const tree_node* n) {
  return is_opcode(n, INPUT) || is_opcode(n, OUTPUT) || is_opcode(n, INOUT) || is_opcode(n, FUNC_IN) ||
         is_opcode(n, FUNC_OUT);
}

// The symbol of each term_definition (data terminals) or the chain's symbols
// themselves (control terminals).
std::vector<symbol_entry*> declared_terminals(tree_node* decl) {
  std::vector<symbol_entry*> terminals;
  bool control = is_opcode(decl, FUNC_IN) || is_opcode(decl, FUNC_OUT);
  for (tree_node* cell = arg(decl, 0); cell; cell = is_opcode(cell, OP_LIST) ? arg(cell, 0) : nullptr) {
    tree_node* element = is_opcode(cell, OP_LIST) ? arg(cell, 1) : cell;
    if (!control && is_opcode(element, TERM)) element = arg(element, 0);
    if (symbol_entry* t = as_symbol(element)) terminals.push_back(t);
  }
  return terminals;
}

std::vector<tree_node*> terminal_declarations(tree_node* tree) {
  std::vector<tree_node*> declarations;
  walk_operators(tree, [&declarations](tree_node* n) {
    if (!is_terminal_declaration(n)) return true;
    declarations.push_back(n);
    return false;
  });
  return declarations;
}

bool declared_in_body(const symbol_entry* s) {
  if (!s->definition && s->kind != NODE_LOCAL_SYMBOL) return false;
  switch (s->sym_class) {
    case SYM_FUNC_SELF:
    case SYM_WIRE:
    case SYM_TRISTATE:
    case SYM_REG:
    case SYM_REG_INIT:
    case SYM_REG_TIME:
    case SYM_MEM:
      return true;
    default:
      return false;
  }
}

const char* clock_name_of(const symbol_entry* s) {
  return s && s->clock && s->clock->name ? s->clock->name : opts().clock_name.c_str();
}

const char* reset_name_of(const symbol_entry* s) {
  return s && s->reset && s->reset->name ? s->reset->name : opts().reset_name.c_str();
}

bool module_view::declares(const char* name) const { return name && declared.count(name) != 0; }

const signal_view& module_view::signal(const symbol_entry* symbol) const {
  static const signal_view none;
  const uint32_t* found = signal_index.find(symbol);
  return found ? signals[*found] : none;
}

module_view build_module_view(tree_node* module_node) {
  module_view v;
  v.node = module_node;
  if (!is_opcode(module_node, MODULE) && !is_opcode(module_node, CIRCUIT)) return v;
  v.module = as_symbol(arg(module_node, 0));
  if (!v.module) internal_error(module_node, "module node without its module symbol");
  push_linestack(module_node);
  v.is_interface = (v.module->flags & FLAG_INTERFACE) != 0;
  v.is_simulation = (v.module->flags & FLAG_SIMULATION) != 0;
  tree_node* declared_ports = v.module->value && v.module->declaration ? arg(v.module->declaration, 0) : nullptr;
  v.ports = declared_ports ? declared_ports : arg(module_node, 2);

  int operands = as_op(module_node)->count;
  auto collect_instances = [&v](tree_node* tree) {
    walk_operators(tree, [&v](tree_node* n) {
      if (is_terminal_declaration(n)) return false;
      if (!is_opcode(n, SUBMODULE)) return true;
      v.instances.push_back(n);
      return false;
    });
  };
  collect_instances(arg(module_node, 2));
  for (int i = 3; i < operands; ++i) collect_instances(arg(module_node, i));

  if (!v.is_interface) {
    v.declared.insert(opts().clock_name);
    v.declared.insert(opts().reset_name);
  }
  std::vector<tree_node*> declarations = terminal_declarations(v.ports);
  for (int i = 3; i < operands; ++i)
    for (tree_node* d : terminal_declarations(arg(module_node, i))) declarations.push_back(d);
  for (tree_node* d : declarations)
    for (symbol_entry* t : declared_terminals(d)) v.declared.insert(t->name);

  directive_check directives;
  // Only a run that made a simulation directive has one to refuse.
  bool check_directives = !v.is_simulation && simulation_directives_made();
  // An SFL module makes its clock and reset at its definition, and its
  // declare block made them too: the module has them once, as the entries
  // its body names (the first of the walk).
  std::unordered_set<std::string> clock_and_reset;
  std::vector<std::size_t> term_starts;  // of each signal, in term_store
  // Sized once: an unrolled module has millions of symbols, and a table
  // that doubles holds both copies while it moves.
  std::size_t symbols = 0;
  std::size_t signals = 0;
  std::size_t terms = 0;
  for_module_symbols([&](symbol_entry* s) {
    ++symbols;
    if (!holds_terms(s->sym_class)) return;
    ++signals;
    for (tree_node* cell = s->definition; is_opcode(cell, OP_LIST); cell = operand_or_null(cell, 0)) ++terms;
  });
  v.symbols.reserve(symbols);
  v.declared.reserve(symbols + 2);
  v.signals.reserve(signals);
  v.signal_index.reserve(signals);
  term_starts.reserve(signals + 1);
  v.term_store.reserve(terms);
  for_module_symbols([&](symbol_entry* s) {
    if ((s->flags & (FLAG_CLOCK | FLAG_RESET)) && !clock_and_reset.insert(s->name).second) return;
    v.symbols.push_back(s);
    int c = s->sym_class;
    if (declared_in_body(s)) {
      v.body_declarations.push_back(s);
      v.declared.insert(s->name);
    }
    if (c == SYM_CONSTANT || c == SYM_PARAM_INT || c == SYM_PARAM_STR) v.parameters.push_back(s);
    bool net = is_net_class(c);
    bool reg = is_written_register(c);
    bool control = c == SYM_FUNC_SELF || c == SYM_FUNC_OUT;
    if (net) v.nets.push_back(s);
    if (reg) v.registers.push_back(s);
    if (control) v.control_terminals.push_back(s);
    if (c == SYM_MEM) v.memories.push_back(s);
    if (c == SYM_SIM_NET) v.simulation_statements.push_back(s);
    if (!holds_terms(c)) return;
    // A symbol the walk meets again keeps its first view, as a map would.
    if (!v.signal_index.insert(s, static_cast<uint32_t>(v.signals.size()))) return;
    v.signals.push_back(signal_view{});
    v.signals.back().symbol = s;
    term_starts.push_back(v.term_store.size());
    for (tree_node* cell = s->definition; is_opcode(cell, OP_LIST); cell = operand_or_null(cell, 0))
      if (tree_node* term = operand_or_null(cell, 1)) v.term_store.push_back(term);
  });
  term_starts.push_back(v.term_store.size());
  // The store is complete: the slices stay where they are from here on.
  for (std::size_t i = 0; i < v.signals.size(); ++i) {
    signal_view& sv = v.signals[i];
    sv.terms = term_list(v.term_store.data() + term_starts[i], term_starts[i + 1] - term_starts[i]);
    int c = sv.symbol->sym_class;
    bool net = is_net_class(c);
    bool reg = is_written_register(c);
    if ((net || reg) && !sv.terms.empty()) sv.guards = summarize(sv.terms);
    if (reg) sv.always_true_terms = always_true_after_guarded(sv.terms);
    if (check_directives) {
      for (tree_node* term : sv.terms) directives.tree(term);
      if (reg || c == SYM_MEM) directives.tree(sv.symbol->value);
    }
  }
  pop_linestack();
  return v;
}
