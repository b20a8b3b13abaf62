// Control terminals, procedures and sequences. Behaviour of a control
// terminal acts while the terminal is 1; a proc is a one-bit activity
// register set and cleared by two generated wires; a seq or _init block is a
// chain of one-bit step registers through which a single token moves one
// item per clock, with labels and gotos as extra entries and exits.
#include <string_view>
#include <vector>

#include "core/diagnostics.h"
#include "core/instances.h"
#include "core/lower.h"
#include "core/lower_internal.h"
#include "core/options.h"
#include "core/state_machines.h"
#include "core/tokens.h"
#include "core/widths.h"

namespace {

tree_node* cell_next(tree_node* cell) { return is_op_kind(cell) && as_op(cell)->count > 0 ? operand(cell, 0) : nullptr; }
tree_node* cell_element(tree_node* cell) { return is_op_kind(cell) && as_op(cell)->count > 1 ? operand(cell, 1) : nullptr; }
tree_node* optional_operand(const op_node* node, int i) { return node->count > i ? operand(node, i) : nullptr; }
symbol_entry* symbol_of(tree_node* node) { return is_symbol(node) ? as_symbol_entry(node) : nullptr; }

tree_node* and_node(tree_node* a, tree_node* b) { return make_node(ANDOP, {a, b}); }
tree_node* or_node(tree_node* a, tree_node* b) { return make_node(OROP, {a, b}); }
tree_node* not_node(tree_node* a) { return make_node(NOTOP, {a}); }

int lowered(tree_node* stmt, tree_node* guard) {
  lower_stmt(stmt, guard);
  return error_flag ? 1 : 0;
}

// The instance symbol of an instance reference (a symbol, or an element of
// an instance array whose index is not constant).
symbol_entry* instance_symbol(tree_node* reference) {
  if (symbol_entry* s = symbol_of(reference)) return s;
  if (is_op_kind(reference) && as_op(reference)->count > 0) return symbol_of(operand(reference, 0));
  return nullptr;
}

const char* name_of(tree_node* node) {
  symbol_entry* s = instance_symbol(node);
  return s ? s->name : "";
}

// The name an argument is matched by: a symbol, or the structure instance
// of a STRUCT node.
const char* argument_name(tree_node* node) {
  if (symbol_entry* s = symbol_of(node)) return s->name;
  if (is_opcode(node, STRUCT) && as_op(node)->count > 0) {
    if (symbol_entry* s = symbol_of(operand(node, 0))) return s->name;
  }
  return nullptr;
}

symbol_entry* find_generated(const char* fmt, const char* name) {
  return find_symbol(format_text(fmt, name).c_str());
}

// A one-bit control net of the given generated name.
symbol_entry* make_control_net(const char* fmt, const char* name) {
  symbol_entry* net = add_symbol(format_text(fmt, name).c_str());
  net->sym_class = SYM_FUNC_SELF;
  net->width = 1;
  return net;
}

symbol_entry* find_or_make_control_net(const char* fmt, const char* name) {
  if (symbol_entry* net = find_generated(fmt, name)) return net;
  return make_control_net(fmt, name);
}

// Hook record for the SystemC writer (-sc_hook): the one term of an
// anonymous simulation net.
void add_hook(int opcode, tree_node* a, tree_node* b, tree_node* guard) {
  if (!opts().opt_sc_hook || error_flag) return;
  symbol_entry* holder = temp_symbol(SYM_SIM_NET);
  lower_stmt(make_node(OP_ASSIGN, {holder, make_node(opcode, {a, b})}), guard);
}

void assign_one(symbol_entry* net, tree_node* guard) { lower_stmt(make_node(OP_ASSIGN, {net, const_one}), guard); }

// The formal list of t among the special-argument declarations of a module
// (entries OP_PAIR(terminal, formals) in a chain of cells).
tree_node* special_argument_formals(tree_node* list, const symbol_entry* t) {
  auto matches = [t](tree_node* entry) {
    if (!is_opcode(entry, OP_PAIR) || as_op(entry)->count < 2) return false;
    const char* name = argument_name(operand(entry, 0));
    return name && std::string_view(name) == t->name;
  };
  for (tree_node* node = list; node;) {
    if (matches(node)) return operand(node, 1);
    if (!is_opcode(node, OP_SEQ) && !is_opcode(node, OP_LIST)) break;
    if (matches(cell_element(node))) return operand(cell_element(node), 1);
    node = cell_next(node);
  }
  return nullptr;
}

// ---- Control terminals ----

int lower_function(op_node* stmt, tree_node* guard) {
  symbol_entry* terminal;
  tree_node* body;
  if (stmt->count >= 3) {
    symbol_entry* t = symbol_of(operand(stmt, 1));
    symbol_entry* net = t ? find_instance_terminal(operand(stmt, 0), t) : nullptr;
    if (!net) {
      report_errorf("AA014:(%s).(%s) is not declared", name_of(operand(stmt, 0)), t ? t->name : "");
      return 1;
    }
    terminal = net;
    body = operand(stmt, 2);
  } else {
    terminal = symbol_of(operand(stmt, 0));
    body = optional_operand(stmt, 1);
    if (!terminal) return 0;
  }
  near_text = terminal->name;
  tree_node* active = and_node(terminal, guard);
  {
    context_scope scope(context_scope::function);
    lowering().function = terminal;
    lower_stmt(body, active);
  }
  add_hook(FOOKF, terminal, active, active);
  return error_flag ? 1 : 0;
}

int lower_activation(op_node* stmt, tree_node* guard) {
  if (stmt->count == 1) return lowered(operand(stmt, 0), guard);
  if (stmt->count == 2) {
    tree_node* terminal = operand(stmt, 0);
    tree_node* arguments = operand(stmt, 1);
    symbol_entry* t = symbol_of(terminal);
    if (t) near_text = t->name;
    lower_refterm_assign(terminal, const_one, guard);
    if (error_flag) return 1;
    if (arguments && t && t->declaration) {
      tree_node* formals = is_op_kind(t->declaration) && as_op(t->declaration)->count > 1 ? operand(t->declaration, 1) : nullptr;
      bind_arguments(OP_ASSIGN, formals, arguments, guard, stmt->line, stmt->file, nullptr);
      add_hook(FOOKD, t, guard, guard);
    }
    return error_flag ? 1 : 0;
  }
  tree_node* instance = operand(stmt, 0);
  symbol_entry* t = symbol_of(operand(stmt, 1));
  tree_node* arguments = operand(stmt, 2);
  near_text = name_of(instance);
  symbol_entry* net = t ? find_instance_terminal(instance, t) : nullptr;
  if (!net) {
    report_errorf("AA029:submodule:%s.%s is not defined", name_of(instance), t ? t->name : "");
    return 1;
  }
  assign_one(net, guard);
  add_hook(FOOKD, net, guard, guard);
  if (error_flag) return 1;
  // The formals: those an instr_arg statement of this module named for the
  // instance, else the terminal's own, else those of the module's declare
  // block.
  symbol_entry* u = instance_symbol(instance);
  tree_node* formals = u && u->sym_class == SYM_SUBMODULE ? special_argument_formals(u->auxiliary, t) : nullptr;
  if (!formals && t->declaration) {
    formals = is_op_kind(t->declaration) && as_op(t->declaration)->count > 1 ? operand(t->declaration, 1) : nullptr;
  } else if (!formals) {
    tree_node* declaration = u ? u->declaration : nullptr;
    if (!declaration) {
      report_error("AA030:argument is not defined");
      return 1;
    }
    if (is_op_kind(declaration) && as_op(declaration)->count > 1)
      formals = special_argument_formals(operand(declaration, 1), t);
  }
  bind_arguments(OP_ASSIGN, formals, arguments, guard, stmt->line, stmt->file, instance);
  return error_flag ? 1 : 0;
}

// ---- Procedures ----

int lower_proc_declaration(op_node* stmt) {
  symbol_entry* proc = symbol_of(operand(stmt, 0));
  if (!proc) return 0;
  proc->sym_class = SYM_REG_INIT;
  proc->width = 1;
  proc->value = const_zero;
  proc->clock = module_clock();
  proc->reset = module_reset();
  symbol_entry* set = make_control_net("_proc_%s_set", proc->name);
  symbol_entry* reset = make_control_net("_proc_%s_reset", proc->name);
  if (error_flag) return 1;
  // Set wins over reset: the register follows the set wire while either is 1.
  return lowered(make_node(SETREG, {proc, set}), or_node(set, reset));
}

int lower_proc_definition(op_node* stmt) {
  symbol_entry* proc = symbol_of(operand(stmt, 0));
  if (!proc) return 0;
  context_scope scope(context_scope::proc);
  lowering().proc = proc;
  add_hook(FOOKPD, proc, proc, const_one);
  lower_stmt(optional_operand(stmt, 1), proc);
  return error_flag ? 1 : 0;
}

int lower_proc_activation(op_node* stmt, tree_node* guard) {
  symbol_entry* proc = symbol_of(operand(stmt, 0));
  if (!proc) return 0;
  bool call = stmt->count == 2;
  // A call from a proc outside any seq item hands over: the caller ends as
  // the called proc starts.
  if (call && lowering().proc && !lowering().seq_step) {
    if (lowered(make_node(FINISH, {}), guard)) return 1;
  }
  near_text = proc->name;
  symbol_entry* set = find_generated("_proc_%s_set", proc->name);
  if (!set) {
    report_errorf("AA023:proc name %s is not defined", proc->name);
    return 1;
  }
  add_hook(FOOKP, proc, set, guard);
  assign_one(set, guard);
  if (error_flag) return 1;
  tree_node* arguments = optional_operand(stmt, 1);
  if (arguments) bind_arguments(SETREG, proc->declaration, arguments, guard, stmt->line, stmt->file, nullptr);
  return error_flag ? 1 : 0;
}

// FINISH outside any stage: ends the named proc, or the proc being defined.
int finish_proc(op_node* stmt, tree_node* guard) {
  symbol_entry* named = symbol_of(optional_operand(stmt, 0));
  if (!named && !lowering().proc) {
    report_error("AA028:finish/relay outside stage or proc");
    return 1;
  }
  const char* name = named ? named->name : lowering().proc->name;
  near_text = "finish";
  symbol_entry* reset = find_generated("_proc_%s_reset", name);
  if (!reset) {
    report_errorf("AA027:%s name %s is not defined", "proc", name);
    return 1;
  }
  assign_one(reset, guard);
  return error_flag ? 1 : 0;
}

// ---- Sequences ----

struct seq_step {
  tree_node* item;
  symbol_entry* reg;
};

bool is_label_item(tree_node* item) { return opts().velk_input && is_opcode(item, LABEL); }

// The proc called by a two-operand PROC item, with its reset wire.
bool proc_call_of(tree_node* item, symbol_entry** proc, symbol_entry** reset) {
  if (!opts().velk_input || !is_opcode(item, PROC) || as_op(item)->count != 2) return false;
  *proc = symbol_of(operand(item, 0));
  if (!*proc) return false;
  *reset = find_generated("_proc_%s_reset", (*proc)->name);
  return *reset != nullptr;
}

void bind_label(tree_node* item, symbol_entry* reg) {
  if (symbol_entry* label = symbol_of(optional_operand(as_op(item), 0))) label->declaration = reg;
}

symbol_entry* new_step_register() {
  symbol_entry* reg = new_control_register();
  reg->value = const_zero;
  return reg;
}

bool module_is_simulation() {
  if (!cur_module_node || !is_op_kind(cur_module_node) || as_op(cur_module_node)->count == 0) return false;
  symbol_entry* module = symbol_of(operand(cur_module_node, 0));
  return module && (module->flags & FLAG_SIMULATION);
}

// Step registers for the items, labels bound to the item written after
// them, and label cells (but a trailing one) unlinked. Returns the steps from
// the last item written to the first.
std::vector<seq_step> make_step_registers(tree_node* head) {
  std::vector<seq_step> steps;
  symbol_entry* latest = nullptr;
  tree_node* kept = nullptr;  // the last cell that stays in the chain
  for (tree_node* cell = head; cell; cell = cell_next(cell)) {
    tree_node* item = cell_element(cell);
    if (is_label_item(item) && cell != head) {
      bind_label(item, latest);
      as_op(kept)->operands[0] = cell_next(cell);
      continue;
    }
    symbol_entry* reg = new_step_register();
    if (as_op(cell)->count > 2) as_op(cell)->operands[2] = reg;
    if (is_label_item(item)) bind_label(item, reg);
    latest = reg;
    kept = cell;
    steps.push_back({item, reg});
  }
  return steps;
}

// The condition under which a goto enters the step of register r: each
// source goto counts unless its own step returned.
tree_node* entry_condition(symbol_entry* reg) {
  symbol_entry* goin = find_generated("%s_goin", reg->name);
  if (!goin) return const_zero;
  if (!goin->auxiliary) return goin;
  tree_node* condition = const_zero;
  for (tree_node* cell = goin->auxiliary; cell; cell = cell_next(cell)) {
    tree_node* source = cell_element(cell);
    if (!is_op_kind(source) || as_op(source)->count < 2) continue;
    tree_node* goto_guard = operand(source, 0);
    symbol_entry* from = symbol_of(operand(source, 1));
    tree_node* term = from && from->auxiliary ? and_node(goto_guard, not_node(from->auxiliary)) : goto_guard;
    condition = or_node(condition, term);
  }
  return condition;
}

// Hand-over terms of the step registers, in the order the items were
// written.
int update_step_registers(const std::vector<seq_step>& steps, tree_node* guard) {
  symbol_entry* proc = lowering().proc;
  tree_node* proc_set = const_zero;
  tree_node* proc_reset = const_zero;
  if (proc) {
    if (symbol_entry* s = find_generated("_proc_%s_set", proc->name)) proc_set = s;
    if (symbol_entry* r = find_generated("_proc_%s_reset", proc->name)) proc_reset = r;
  }
  const size_t first = steps.size() - 1;
  for (size_t j = steps.size(); j-- > 0;) {
    symbol_entry* r = steps[j].reg;
    tree_node* entry = entry_condition(r);
    if (j == first) {
      if (!proc) {
        lower_stmt(make_node(SETREG, {r, entry}), or_node(entry, r));
      } else {
        tree_node* value = or_node(proc_set, and_node(entry, not_node(proc_reset)));
        lower_stmt(make_node(SETREG, {r, value}), or_node(or_node(proc_set, proc_reset), or_node(entry, r)));
      }
      lowering().seq_prev_cond = r;
      if (error_flag) return 1;
      continue;
    }
    const seq_step& previous = steps[j + 1];
    symbol_entry* q = previous.reg;
    tree_node* handed = lowering().seq_prev_cond;
    symbol_entry* q_goto = find_generated("%s_goto", q->name);
    tree_node* gq = q_goto ? static_cast<tree_node*>(q_goto) : const_zero;
    tree_node* enter = or_node(entry, and_node(handed, not_node(gq)));
    if (q->auxiliary) enter = and_node(enter, not_node(q->auxiliary));
    tree_node* wake = entry;
    if (j + 1 == first) {
      tree_node* start = proc ? static_cast<tree_node*>(q) : guard;
      enter = or_node(enter, and_node(start, not_node(gq)));
      wake = or_node(wake, and_node(start, not_node(gq)));
    }
    symbol_entry* called = nullptr;
    symbol_entry* called_reset = nullptr;
    if (proc_call_of(previous.item, &called, &called_reset)) {
      // The item after a proc call keeps its token while the called proc
      // runs and hands it on when the proc's reset wire fires.
      enter = or_node(enter, and_node(r, and_node(called, not_node(called_reset))));
      lowering().seq_prev_cond = and_node(r, called_reset);
    } else {
      lowering().seq_prev_cond = r;
    }
    if (!proc) {
      lower_stmt(make_node(SETREG, {r, enter}), or_node(wake, or_node(r, q)));
    } else {
      lower_stmt(make_node(SETREG, {r, and_node(enter, not_node(proc_reset))}),
                 or_node(proc_reset, or_node(wake, or_node(r, q))));
    }
    if (error_flag) return 1;
  }
  return 0;
}

int lower_sequence_items(op_node* stmt, tree_node* guard) {
  if (stmt->opcode == SEQ) {
    near_text = "seq";
    if (!lowering().function && !lowering().proc) {
      report_error("AA015:seq block outside function");
      return 1;
    }
    if (lowering().proc && guard != lowering().proc) {
      report_error("AA111:seq block must be top level of proc");
      return 1;
    }
  } else if (!module_is_simulation()) {
    report_errorf("AA100:Simulation directive(%s) cannot use here", "_init");
    return 1;
  }
  if (lowered(optional_operand(stmt, 1), guard)) return 1;
  std::vector<seq_step> steps = make_step_registers(operand(stmt, 0));
  if (steps.empty()) return 0;
  const size_t first = steps.size() - 1;
  for (size_t i = 0; i < steps.size(); ++i) {
    symbol_entry* r = steps[i].reg;
    lowering().seq_step = r;
    lowering().seq_return_cond = nullptr;
    tree_node* item_guard;
    if (i == first) {
      item_guard = lowering().proc ? and_node(lowering().proc, r) : or_node(guard, r);
    } else {
      tree_node* wait = const_one;
      symbol_entry* called = nullptr;
      symbol_entry* called_reset = nullptr;
      if (proc_call_of(steps[i + 1].item, &called, &called_reset)) wait = and_node(called, called_reset);
      item_guard = and_node(r, wait);
      if (lowering().proc) item_guard = and_node(item_guard, lowering().proc);
    }
    lower_stmt(steps[i].item, item_guard);
    if (lowering().seq_return_cond) r->auxiliary = lowering().seq_return_cond;
    lowering().seq_step = nullptr;
    if (error_flag) return 1;
  }
  return update_step_registers(steps, guard);
}

// A seq nested in an item of another seq keeps the outer item's context.
int lower_sequence(op_node* stmt, tree_node* guard) {
  context_scope scope(context_scope::sequence);
  return lower_sequence_items(stmt, guard);
}

int lower_label_goto(symbol_entry* label, tree_node* guard) {
  if (!lowering().seq_step) {
    report_error(format_text("AA138:goto %s outside a seq block", label->name), near_name{label->name});
    return 1;
  }
  symbol_entry* goto_net = find_or_make_control_net("%s_goto", lowering().seq_step->name);
  assign_one(goto_net, guard);
  if (error_flag) return 1;
  symbol_entry* target = symbol_of(label->declaration);
  if (!target) return 0;
  symbol_entry* goin = find_or_make_control_net("%s_goin", target->name);
  goin->auxiliary = make_node(OP_LIST, {goin->auxiliary, make_node(OP_PAIR, {guard, lowering().seq_step})});
  assign_one(goin, guard);
  return error_flag ? 1 : 0;
}

int lower_goto(op_node* stmt, tree_node* guard) {
  symbol_entry* target = symbol_of(optional_operand(stmt, 0));
  if (!target) return 0;
  if (target->sym_class == SYM_STATE) return lower_state_statement(stmt, guard);
  if (target->sym_class != SYM_LABEL) return 0;
  return lower_label_goto(target, guard);
}

int lower_return(op_node* stmt, tree_node* guard) {
  tree_node* value = optional_operand(stmt, 0);
  if (!value) {
    if (lowering().function && lowering().seq_step) {
      tree_node*& returns = lowering().seq_return_cond;
      returns = returns ? or_node(returns, guard) : guard;
      return 0;
    }
    if (opts().velk_input) {
      report_error("AA112:return without value", near_name{"return"});
      return 1;
    }
    return lower_stage_statement(stmt, guard);  // return from a segment
  }
  if (!lowering().function) {
    report_error("AA021:return outside function");
    return 1;
  }
  tree_node* net = lowering().function->auxiliary;
  if (!net) {
    report_error(format_text("AA090:return value is not defined for %s", lowering().function->name), near_name{"return"});
    return 1;
  }
  // The assignment elaborates the value in the net's width.
  return lowered(make_node(OP_ASSIGN, {net, value}), guard);
}

}  // namespace

void bind_arguments(int opcode, tree_node* formals, tree_node* actuals, tree_node* guard, int line,
                    file_id file, tree_node* instance) {
  tree_node at{};
  at.line = line;
  at.file = file;
  push_linestack(&at);
  auto bound = [opcode, instance](tree_node* formal, tree_node* value) {
    if (instance) return make_node(opcode, {instance, formal, value});
    return make_node(opcode, {formal, value});
  };
  // One named actual makes the whole call named, whatever its place: the list
  // holds the actual written last first, and a positional actual in a named
  // call has no name to match, so mixing is refused in every order.
  bool named = false;
  for (tree_node* cell = actuals; cell && !named; cell = cell_next(cell))
    named = is_opcode(cell_element(cell), opcode);
  if (named) {
    // Named form: each actual is formal = value.
    for (tree_node* cell = actuals; cell; cell = cell_next(cell)) {
      tree_node* actual = cell_element(cell);
      const char* name = is_opcode(actual, opcode) && as_op(actual)->count >= 2 ? argument_name(operand(actual, 0)) : nullptr;
      tree_node* match = nullptr;
      for (tree_node* f = formals; f && name && !match; f = cell_next(f)) {
        const char* formal_name = argument_name(cell_element(f));
        if (formal_name && std::string_view(formal_name) == name) match = cell_element(f);
      }
      if (!match) {
        report_error("AA001:argument name is not match");
        continue;
      }
      lower_stmt(instance ? bound(operand(actual, 0), operand(actual, 1)) : actual, guard);
    }
  } else {
    tree_node* f = formals;
    tree_node* a = actuals;
    for (; f && a; f = cell_next(f), a = cell_next(a)) lower_stmt(bound(cell_element(f), cell_element(a)), guard);
    if (f || a) report_error("AA002:number of arguments is not match");
  }
  pop_linestack();
}

int lower_proc_finish(op_node* stmt, tree_node* guard) { return finish_proc(stmt, guard); }

int lower_control_statement(op_node* stmt, tree_node* guard) {
  switch (stmt->opcode) {
    case FUNC:
      return lower_function(stmt, guard);
    case DO:
      return lower_activation(stmt, guard);
    case PROCNAME:
      return lower_proc_declaration(stmt);
    case PROCDEF:
      return lower_proc_definition(stmt);
    case PROC:
      return lower_proc_activation(stmt, guard);
    case SEQ:
    case INIT:
      return lower_sequence(stmt, guard);
    case GOTO:
      return lower_goto(stmt, guard);
    case RETURN:
      return lower_return(stmt, guard);
    default:
      return 0;
  }
}
