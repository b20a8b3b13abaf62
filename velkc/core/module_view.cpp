#include "core/module_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>

#include "core/diagnostics.h"
#include "core/pointer_set.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "core/widths.h"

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

// The condition a one-bit net of the module stands for (the elaboration
// gives guards and comparisons nets of their own): the value of its one
// unconditional term, or the guard of its one term of value 1 where the net
// is 0 elsewhere (VHDL's comparison nets), unless -und fills it otherwise.
// Null for anything else.
tree_node* condition_of_net(tree_node* n) {
  if (!is_symbol(n)) return nullptr;
  const symbol_entry* s = as_symbol_entry(n);
  if ((s->sym_class != SYM_WIRE && s->sym_class != SYM_FUNC_SELF) || s->width != 1) return nullptr;
  tree_node* cell = s->definition;
  if (!is_opcode(cell, OP_LIST) || arg(cell, 0)) return nullptr;  // one term
  tree_node* g = arg(arg(cell, 1), 0);
  tree_node* v = arg(arg(cell, 1), 1);
  tree_node* condition = nullptr;
  bool filled_with_zero = s->sym_class == SYM_FUNC_SELF || !opts().opt_und;
  if (same_expr(g, const_one))
    condition = v;
  else if (filled_with_zero && same_expr(v, const_one))
    condition = g;
  // A wider value would be cut to the net's one bit.
  return condition && expr_width(condition) == 1 ? condition : nullptr;
}

// The parts a guard requires to be 1: the operands of its ANDs, and those of
// the condition of a net the elaboration made for it (one level: a net of a
// long chain names the nets before it).
void add_required_parts(tree_node* guard, std::vector<tree_node*>& parts, bool through_nets) {
  std::vector<tree_node*> work{guard};
  while (!work.empty()) {
    tree_node* n = work.back();
    work.pop_back();
    if (!n) continue;
    if (is_opcode(n, ANDOP) || is_opcode(n, LANDOP)) {
      for (int i = as_op(n)->count - 1; i >= 0; --i) work.push_back(as_op(n)->operands[i]);
      continue;
    }
    parts.push_back(n);
    if (tree_node* condition = through_nets ? condition_of_net(n) : nullptr)
      add_required_parts(condition, parts, false);
  }
}

// A value known at compile time, for comparisons with constants: a bit
// string of 0 and 1 digits of at most 64 bits, an integer of at least 0, or
// a state code.
bool known_value(tree_node* n, uint64_t& value) {
  if (n && n->kind == NODE_INT) {
    // A negative integer is compared as 32 bits, which a bit string of the
    // same bits would equal.
    if (as_int(n)->value < 0) return false;
    value = static_cast<uint64_t>(as_int(n)->value);
    return true;
  }
  if (n && n->kind == NODE_BITS) {
    const bits_node* b = as_bits(n);
    if (b->count > 64) return false;
    value = 0;
    for (int32_t i = 0; i < b->count; ++i) {
      if (b->text[i] != '0' && b->text[i] != '1') return false;
      value = value << 1 | static_cast<uint64_t>(b->text[i] - '0');
    }
    return true;
  }
  if (is_symbol(n) && as_symbol_entry(n)->sym_class == SYM_CONSTANT) {
    const symbol_entry* s = as_symbol_entry(n);
    tree_node* code = s->definition ? s->definition : s->value;
    return code && !is_symbol(code) && known_value(code, value);
  }
  return false;
}

// A one-bit condition negated, and the condition itself or a net made for
// it (a condition elaborated twice has two nets).
bool is_complement(tree_node* negated, tree_node* part) {
  if (!(is_opcode(negated, NOTOP) || is_opcode(negated, LNOTOP)) || as_op(negated)->count < 1) return false;
  tree_node* x = arg(negated, 0);
  if (expr_width(x) != 1) return false;
  if (same_expr(x, part)) return true;
  tree_node* condition = condition_of_net(x);
  return condition && same_expr(condition, part);
}

// One value compared equal with two different constants.
bool different_constants(tree_node* a, tree_node* b) {
  if (!is_opcode(a, EQ) || !is_opcode(b, EQ) || !same_expr(arg(a, 0), arg(b, 0))) return false;
  uint64_t x = 0, y = 0;
  return known_value(arg(a, 1), x) && known_value(arg(b, 1), y) && x != y;
}

bool exclusive(const std::vector<tree_node*>& a, const std::vector<tree_node*>& b) {
  for (tree_node* p : a)
    for (tree_node* q : b)
      if (is_complement(p, q) || is_complement(q, p) || different_constants(p, q)) return true;
  return false;
}

// The OR of guards[first, last) and the condition of two of them at once,
// built halves first: two hold in the whole where two hold in a half, or
// one in each. Printed in place, each guard appears once per level, so the
// text grows with n log n terms where the chain of guard_sets repeats
// every older guard at every term.
guard_sets two_at_once(const std::vector<tree_node*>& guards, size_t first, size_t last) {
  if (last - first == 1) return {guards[first], const_zero};
  size_t middle = first + (last - first) / 2;
  guard_sets low = two_at_once(guards, first, middle);
  guard_sets high = two_at_once(guards, middle, last);
  tree_node* collision = make_node(OROP, {make_node(OROP, {low.collision, high.collision}),
                                          make_node(ANDOP, {low.any, high.any})});
  return {make_node(OROP, {low.any, high.any}), collision};
}

// The guards of terms that the VHDL preparation split into one selector net
// each (split_selectors): the terms of those nets, whose value is now the OR
// of the nets. Any other signal's terms are its own.
std::vector<tree_node*> driver_terms(const symbol_entry* s, term_list terms) {
  auto own_terms = [terms] { return std::vector<tree_node*>(terms.begin(), terms.end()); };
  if (terms.size() != 1) return own_terms();
  std::vector<tree_node*> drivers;
  std::vector<tree_node*> work{arg(terms[0], 1)};
  while (!work.empty()) {
    tree_node* n = work.back();
    work.pop_back();
    if (is_opcode(n, OROP)) {
      work.push_back(arg(n, 1));
      work.push_back(arg(n, 0));
      continue;
    }
    const symbol_entry* net = is_symbol(n) ? as_symbol_entry(n) : nullptr;
    if (!net || !(net->flags & FLAG_GENERATED) || net->auxiliary != s) return own_terms();
    std::vector<tree_node*> own = definition_terms(net);
    if (own.size() != 1) return own_terms();
    drivers.push_back(own[0]);
  }
  return drivers;
}

// -opt_out_dontcare without simulation support or -und: undriven bits are
// don't care, so a net of one term, or whose guards are one signal, is
// driven everywhere, and one whose newest term reads a memory nowhere.
tree_node* driven_under_dontcare(term_list terms, tree_node* any) {
  if (opts().opt_sim || opts().opt_und || !opts().opt_out_dontcare) return any;
  if (is_symbol(any) || terms.size() == 1) any = const_one;
  tree_node* newest = terms.front();
  if (contains_memory_read(arg(newest, 0)) || contains_memory_read(arg(newest, 1))) any = const_zero;
  return any;
}

void read_as_verilog(const signal_view& sv, signal_reading& r) {
  const symbol_entry* s = sv.symbol;
  bool without_simulation = !opts().opt_sim;
  bool any_may_miss = sv.guards.any != const_one;
  if (is_ored_net(s)) {
    // A net split into selector nets is read as the terms it had.
    r.values_unguarded = !(s->flags & FLAG_GENERATED) && opts().opt_sel &&
                          driven_under_dontcare(driver_terms(s, sv.terms), sv.guards.any) == const_one;
    if (!without_simulation) return;
    r.values_ored = !r.values_unguarded && terms_may_collide(sv.terms);
    if (opts().opt_und && any_may_miss) r.undriven = sv.guards.any;
    return;
  }
  if (!is_written_register(s->sym_class)) return;
  bool newest_guarded = !same_expr(arg(sv.terms.front(), 0), const_one);
  if (without_simulation && opts().opt_reg && newest_guarded) r.values_ored = terms_may_collide(sv.terms);
  if (!opts().opt_und) return;
  // Split into selector nets, a register keeps its terms in those nets.
  std::vector<tree_node*> drivers = driver_terms(s, sv.terms);
  guard_sets sets = summarize(drivers);
  if (sets.any == const_one || sets.collision == const_zero) return;
  std::vector<tree_node*> guards;
  for (tree_node* term : drivers) guards.push_back(arg(term, 0));
  r.und_collision = two_at_once(guards, 0, guards.size()).collision;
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

bool is_ored_net(const symbol_entry* s) {
  return s->sym_class == SYM_WIRE || (s->sym_class == SYM_OUTPUT && !expr_has_z(s->definition));
}

bool terms_may_collide(term_list terms) {
  std::vector<std::vector<tree_node*>> required(terms.size());
  for (size_t i = 0; i < terms.size(); ++i) {
    add_required_parts(arg(terms[i], 0), required[i], true);
    // Stops at the first two that may hold together: a signal whose guards
    // do not exclude each other evidently shows it among its first terms
    // (a chain past the guard's bound goes on in nets that are not looked
    // into), so the test is long only where the guards are short.
    for (size_t j = 0; j < i; ++j)
      if (!exclusive(required[i], required[j])) return true;
  }
  return false;
}

char undriven_digit() {
  char c = opts().opt_und;
  if (c == 'u' || c == 'U' || c == 'x') return 'X';
  if (c == 'z') return 'Z';
  return c;
}

tree_node* undriven_value(int width) {
  return bits_from_binary(std::string(static_cast<size_t>(width < 1 ? 1 : width), undriven_digit()).c_str());
}

namespace {
bool name_before(const char* a, const char* b) { return std::strcmp(a, b) < 0; }
}  // namespace

bool module_view::declares(const char* name) const {
  if (!declared_sorted) {
    std::sort(declared.begin(), declared.end(), name_before);
    declared_sorted = true;
  }
  return name && std::binary_search(declared.begin(), declared.end(), name, name_before);
}

const signal_view& module_view::signal(const symbol_entry* symbol) const {
  static const signal_view none;
  // A slot another view set, or none, names no signal of this view.
  uint32_t at = symbol ? symbol->view_slot : 0;
  return at < signals.size() && signals[at].symbol == symbol ? signals[at] : none;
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
    v.declared.push_back(opts().clock_name.c_str());
    v.declared.push_back(opts().reset_name.c_str());
  }
  std::vector<tree_node*> declarations = terminal_declarations(v.ports);
  for (int i = 3; i < operands; ++i)
    for (tree_node* d : terminal_declarations(arg(module_node, i))) declarations.push_back(d);
  for (tree_node* d : declarations)
    for (symbol_entry* t : declared_terminals(d)) v.declared.push_back(t->name);

  directive_check directives;
  // Only a run that made a simulation directive has one to refuse.
  bool check_directives = !v.is_simulation && simulation_directives_made();
  // An SFL module makes its clock and reset at its definition, and its
  // declare block made them too: the module has them once, as the entries
  // its body names (the first of the walk).
  std::unordered_set<std::string> clock_and_reset;
  std::vector<uint32_t> term_starts;  // of each signal, in term_store
  // Sized once: an unrolled module has millions of symbols, and a table
  // that doubles holds both copies while it moves.
  std::size_t symbols = 0;
  std::size_t body_declarations = 0;
  std::size_t nets = 0;
  std::size_t signals = 0;
  std::size_t terms = 0;
  for_module_symbols([&](symbol_entry* s) {
    ++symbols;
    if (declared_in_body(s)) ++body_declarations;
    if (is_net_class(s->sym_class)) ++nets;
    if (!holds_terms(s->sym_class)) return;
    ++signals;
    for (tree_node* cell = s->definition; is_opcode(cell, OP_LIST); cell = operand_or_null(cell, 0)) ++terms;
  });
  v.symbols.reserve(symbols);
  v.body_declarations.reserve(body_declarations);
  v.nets.reserve(nets);
  v.declared.reserve(v.declared.size() + body_declarations);
  v.signals.reserve(signals);
  term_starts.reserve(signals + 1);
  v.term_store.reserve(terms);
  for_module_symbols([&](symbol_entry* s) {
    if ((s->flags & (FLAG_CLOCK | FLAG_RESET)) && !clock_and_reset.insert(s->name).second) return;
    v.symbols.push_back(s);
    int c = s->sym_class;
    if (declared_in_body(s)) {
      v.body_declarations.push_back(s);
      v.declared.push_back(s->name);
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
    // A symbol the walk meets again keeps its first view.
    if (v.signal(s).symbol == s) return;
    s->view_slot = static_cast<uint32_t>(v.signals.size());
    v.signals.push_back(signal_view{});
    v.signals.back().symbol = s;
    term_starts.push_back(static_cast<uint32_t>(v.term_store.size()));
    for (tree_node* cell = s->definition; is_opcode(cell, OP_LIST); cell = operand_or_null(cell, 0))
      if (tree_node* term = operand_or_null(cell, 1)) v.term_store.push_back(term);
  });
  term_starts.push_back(static_cast<uint32_t>(v.term_store.size()));
  // The store is complete: the slices stay where they are from here on.
  for (std::size_t i = 0; i < v.signals.size(); ++i) {
    signal_view& sv = v.signals[i];
    sv.terms = term_list(v.term_store.data() + term_starts[i], term_starts[i + 1] - term_starts[i]);
    int c = sv.symbol->sym_class;
    bool net = is_net_class(c);
    bool reg = is_written_register(c);
    signal_reading reading;
    if ((net || reg) && !sv.terms.empty()) {
      sv.guards = summarize(sv.terms);
      read_as_verilog(sv, reading);
    }
    if (reg) reading.always_true_terms = always_true_after_guarded(sv.terms);
    if (!reading.always_true_terms.empty() || reading.values_ored || reading.values_unguarded || reading.undriven ||
        reading.und_collision) {
      v.readings.push_back(std::move(reading));
      sv.reading = &v.readings.back();
    }
    if (check_directives) {
      for (tree_node* term : sv.terms) directives.tree(term);
      if (reg || c == SYM_MEM) directives.tree(sv.symbol->value);
    }
  }
  pop_linestack();
  return v;
}
