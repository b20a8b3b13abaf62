// SFL stages, segments and tasks. A stage is a controller of its own: a
// one-bit activity register set by "_stage_S_set" and cleared by
// "_stage_S_reset", tasks (entry points with argument registers) each with
// an activity register, and one state register shared by all states of the
// stage and its segments. A segment is a sub-controller that is called
// (the state register goes to its first state) and returns (the state
// register takes the state the caller named). Everything becomes one-bit
// control nets and registers with guarded terms, as any other behaviour.
#include <string>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/lower.h"
#include "core/lower_internal.h"
#include "core/state_machines.h"
#include "core/tokens.h"

namespace {

// The operand of a stage or segment record that a call's link reads: the
// first state of the called segment, known once the stage is lowered.
constexpr int32_t link_to_first_state = SCOPE_FIRST;

// Operands of the STAGE node after the stage symbol.
enum stage_operand : int {
  STAGE_FACILITIES = 1,
  STAGE_ARGUMENTS = 2,
  STAGE_SEGMENT_DEFINITIONS = 3,
  STAGE_ACTIONS = 4,
  STAGE_SEGMENT_BEHAVIOURS = 5,
  STAGE_TASK_BEHAVIOURS = 6,
};

tree_node* optional_operand(const op_node* node, int i) { return node->count > i ? operand(node, i) : nullptr; }
symbol_entry* symbol_of(tree_node* node) { return is_symbol(node) ? as_symbol_entry(node) : nullptr; }
tree_node* cell_next(tree_node* cell) { return is_op_kind(cell) && as_op(cell)->count > 0 ? operand(cell, 0) : nullptr; }
tree_node* cell_element(tree_node* cell) { return is_op_kind(cell) && as_op(cell)->count > 1 ? operand(cell, 1) : nullptr; }

int lowered(tree_node* stmt, tree_node* guard) {
  lower_stmt(stmt, guard);
  return error_flag ? 1 : 0;
}

void assign_one(symbol_entry* net, tree_node* guard) { lower_stmt(make_node(OP_ASSIGN, {net, const_one}), guard); }

// The elements of a chain in the order they were written: the grammar keeps
// its lists newest first.
std::vector<tree_node*> written_order(tree_node* chain) {
  std::vector<tree_node*> elements;
  for (tree_node* cell = chain; is_op_kind(cell) && as_op(cell)->count >= 2; cell = cell_next(cell))
    elements.push_back(cell_element(cell));
  return std::vector<tree_node*>(elements.rbegin(), elements.rend());
}

// ---- Generated names ----

std::string stage_set_name(const symbol_entry* stage) { return format_text("_stage_%s_set", stage->name); }
std::string stage_reset_name(const symbol_entry* stage) { return format_text("_stage_%s_reset", stage->name); }
std::string state_register_name(const symbol_entry* stage) { return format_text("_stage_%s_state_reg", stage->name); }
std::string task_set_name(const symbol_entry* stage, const symbol_entry* task) {
  return format_text("_task_%s_%s_set", stage->name, task->name);
}
std::string segment_name(const symbol_entry* stage, const symbol_entry* segment, const char* suffix) {
  return format_text("_stage_%s_segment_%s_%s", stage->name, segment->name, suffix);
}

symbol_entry* find_generated(const std::string& name) { return find_symbol(name.c_str()); }

// A one-bit control net (set or reset wire).
symbol_entry* make_control_net(const std::string& name) {
  symbol_entry* net = add_symbol(name.c_str());
  net->sym_class = SYM_FUNC_SELF;
  net->width = 1;
  return net;
}

// A register of the module's clock and reset that starts at 0.
symbol_entry* make_control_register(const std::string& name, int width = 1) {
  symbol_entry* reg = add_symbol(name.c_str());
  reg->sym_class = SYM_REG_INIT;
  reg->width = width;
  reg->value = const_zero;
  reg->clock = module_clock();
  reg->reset = module_reset();
  return reg;
}

// An activity register follows its set wire whenever the set or the reset
// wire is 1: set wins over reset.
int follow_set_wire(symbol_entry* reg, symbol_entry* set, symbol_entry* reset) {
  return lowered(make_node(SETREG, {reg, set}), make_node(OROP, {set, reset}));
}

op_node* record_of(const symbol_entry* scope) {
  return scope && is_opcode(scope->definition, OP_PAIR) ? as_op(scope->definition) : nullptr;
}

// The state register of the stage being lowered.
symbol_entry* stage_state_register() {
  const symbol_entry* stage = lowering().stage;
  return stage ? find_generated(state_register_name(stage)) : nullptr;
}

// ---- Declarations ----

// STAGENAME (stage, task declarations).
int lower_stage_declaration(op_node* stmt) {
  symbol_entry* stage = symbol_of(operand(stmt, 0));
  if (!stage) return 0;
  near_text = stage->name;
  symbol_entry* set = make_control_net(stage_set_name(stage));
  symbol_entry* reset = make_control_net(stage_reset_name(stage));
  if (error_flag) return 1;
  symbol_entry* active = make_control_register(format_text("_stage_%s", stage->name));
  stage->definition = make_node(OP_PAIR, {active, nullptr, nullptr});
  stage->sym_class = SYM_STAGE;
  if (follow_set_wire(active, set, reset)) return 1;
  for (tree_node* task_node : written_order(optional_operand(stmt, 1))) {
    if (lowered(task_node, const_one)) return 1;
    symbol_entry* task = is_opcode(task_node, TASK) ? symbol_of(operand(task_node, 0)) : nullptr;
    if (!task) continue;
    symbol_entry* task_register = make_control_register(task_register_name(stage, task));
    symbol_entry* task_set = make_control_net(task_set_name(stage, task));
    // A task ends with its stage.
    if (follow_set_wire(task_register, task_set, reset)) return 1;
  }
  return 0;
}

// SEGMENTNAME (reverse chain of segment names), inside a stage.
int lower_segment_declaration(op_node* stmt) {
  symbol_entry* stage = lowering().stage;
  if (!stage) internal_error(stmt, "segment declared outside a stage");
  for (tree_node* element : written_order(operand(stmt, 0))) {
    symbol_entry* segment = symbol_of(element);
    if (!segment) continue;
    near_text = segment->name;
    symbol_entry* set = make_control_net(segment_name(stage, segment, "set"));
    symbol_entry* reset = make_control_net(segment_name(stage, segment, "reset"));
    symbol_entry* active = make_control_register(segment_name(stage, segment, ""));
    if (follow_set_wire(active, set, reset)) return 1;
    // The state to go back to; as wide as the state register, once the
    // stage's states are counted.
    symbol_entry* return_register = add_symbol(segment_name(stage, segment, "return_").c_str());
    return_register->sym_class = SYM_REG;
    return_register->width = 1;
    return_register->clock = module_clock();
    segment->definition = make_node(OP_PAIR, {active, return_register, nullptr});
  }
  return error_flag ? 1 : 0;
}

// ---- Behaviours ----

// Every return register of the segments a stage declares takes the width of
// its state register.
void size_return_registers(tree_node* segment_definitions, int width) {
  for (tree_node* declaration : written_order(segment_definitions)) {
    if (!is_opcode(declaration, SEGMENTNAME)) continue;
    for (tree_node* element : written_order(operand(declaration, 0)))
      if (op_node* record = record_of(symbol_of(element)))
        if (symbol_entry* r = symbol_of(record->operands[STAGE_STATES])) r->width = width;
  }
}

// The state register's terms written by calls hold links to the called
// segments' first states, which every segment has set by now.
void resolve_links(symbol_entry* state_register) {
  for (tree_node* cell = state_register->definition; is_opcode(cell, OP_LIST); cell = operand(cell, 0)) {
    tree_node* term = operand(cell, 1);
    if (!is_op_kind(term) || as_op(term)->count < 2 || !is_opcode(operand(term, 1), LINK)) continue;
    as_op(term)->operands[1] = get_link(operand(term, 1));
  }
}

// STAGE (stage, facilities, argument definitions, segment definitions,
// actions, segment behaviours, task behaviours).
int lower_stage_behaviour(op_node* stmt) {
  symbol_entry* stage = symbol_of(operand(stmt, 0));
  if (!stage) return 0;
  op_node* record = record_of(stage);
  if (!record) {
    report_errorf("AA022:stage name %s is not defined", stage->name);
    return 1;
  }
  context_scope scope(context_scope::stage);
  lowering().stage = stage;
  lowering().segment = nullptr;
  lowering().segment_return = nullptr;
  tree_node* active = record->operands[STAGE_REGISTER];

  machine_scope machine(new_state_machine(), 0);
  symbol_entry* state_register = make_control_register(state_register_name(stage));
  as_op(lowering().state_machine)->operands[MACHINE_REGISTER] = state_register;

  // The behaviour acts while the stage runs, whatever guard the stage
  // statement stands under.
  for (int i = STAGE_FACILITIES; i < stmt->count; ++i)
    if (lowered(operand(stmt, i), active)) return 1;

  if (lowering().state_count != 0) {
    state_register->width = bits_for_count(lowering().state_count);
    init_state_register(record->operands[SCOPE_FIRST]);
    size_return_registers(optional_operand(stmt, STAGE_SEGMENT_DEFINITIONS), state_register->width);
    assign_state_codes(record->operands[STAGE_STATES]);
  }
  resolve_links(state_register);
  return error_flag ? 1 : 0;
}

// SEGMENT (segment, facilities, actions), inside a stage.
int lower_segment_behaviour(op_node* stmt, tree_node* guard) {
  symbol_entry* segment = symbol_of(operand(stmt, 0));
  if (!segment) return 0;
  symbol_entry* stage = lowering().stage;
  if (!stage) internal_error(stmt, "segment behaviour outside a stage");
  // The behaviour of a segment that another stage declares has no nets of
  // this stage to run under.
  op_node* record = record_of(segment);
  if (!record || record->operands[STAGE_REGISTER] != find_generated(segment_name(stage, segment, ""))) {
    report_error_at(format_text("AA143:segment %s is not declared in stage %s", segment->name, stage->name),
                    stmt->line);
    return 1;
  }
  context_scope scope(context_scope::stage);
  lowering().segment = segment;
  lowering().segment_return = symbol_of(record->operands[STAGE_STATES]);
  if (lowered(operand(stmt, 0), guard)) return 1;
  // The segment acts while it runs.
  tree_node* active = record->operands[STAGE_REGISTER];
  for (int i = 1; i < stmt->count; ++i)
    if (lowered(operand(stmt, i), active)) return 1;
  return 0;
}

// ---- Actions ----

// CALL (segment[, return state]).
int lower_call(op_node* stmt, tree_node* guard) {
  const lowering_context& context = lowering();
  if (!context.stage) {
    report_error_at("AA017:call outside stage", stmt->line);
    return 1;
  }
  symbol_entry* segment = symbol_of(operand(stmt, 0));
  if (!segment) return 0;
  near_text = segment->name;
  // A segment of another stage has no nets in this one.
  symbol_entry* set = find_generated(segment_name(context.stage, segment, "set"));
  op_node* record = record_of(segment);
  if (!set || !record) {
    report_error_at(format_text("AA143:segment %s is not declared in stage %s", segment->name, context.stage->name),
                    stmt->line);
    return 1;
  }
  symbol_entry* state_register = stage_state_register();
  if (!state_register) internal_error(stmt, "segment called without the stage's state register");
  assign_one(set, guard);
  if (error_flag) return 1;
  // The stage goes to the segment's first state, which is known only once
  // the whole stage is lowered.
  tree_node* first_state = make_node(LINK, {make_int_node_checked(link_to_first_state), record});
  if (lowered(make_node(SETREG, {state_register, first_state}), guard)) return 1;
  symbol_entry* called_return = symbol_of(record->operands[STAGE_STATES]);
  tree_node* return_state = optional_operand(stmt, 1);
  if (!return_state) {
    // Without a return state the called segment returns where the caller
    // would have.
    if (!context.segment) {
      report_error_at("AA018:no argument call outside segment", stmt->line);
      return 1;
    }
    return lowered(make_node(SETREG, {called_return, context.segment_return}), guard);
  }
  symbol_entry* state = symbol_of(return_state) ? find_state(symbol_of(return_state)) : nullptr;
  if (!state) return 1;
  return lowered(make_node(SETREG, {called_return, state}), guard);
}

// RETURN from a segment.
int lower_segment_return(op_node* stmt, tree_node* guard) {
  const lowering_context& context = lowering();
  if (!context.segment) {
    report_error_at("AA019:return outside segment", stmt->line);
    return 1;
  }
  near_text = "return";
  symbol_entry* reset = find_generated(segment_name(context.stage, context.segment, "reset"));
  symbol_entry* state_register = stage_state_register();
  if (!reset || !state_register) internal_error(stmt, "segment returns without its nets");
  assign_one(reset, guard);
  if (error_flag) return 1;
  return lowered(make_node(SETREG, {state_register, context.segment_return}), guard);
}

// GENERATE (stage, task, arguments or null): starts the stage with the task.
int lower_generate(op_node* stmt, tree_node* guard) {
  symbol_entry* stage = symbol_of(operand(stmt, 0));
  symbol_entry* task = symbol_of(optional_operand(stmt, 1));
  if (!stage || !task) return 0;
  symbol_entry* set = find_generated(stage_set_name(stage));
  if (!set) {
    report_error_at(format_text("AA022:stage name %s is not defined", stage->name), stmt->line);
    return 1;
  }
  assign_one(set, guard);
  if (error_flag) return 1;
  symbol_entry* task_set = find_generated(task_set_name(stage, task));
  if (!task_set) {
    report_error_at(format_text("AA024:task name %s.%s is not defined", stage->name, task->name), stmt->line);
    return 1;
  }
  assign_one(task_set, guard);
  if (error_flag) return 1;
  tree_node* arguments = optional_operand(stmt, 2);
  if (!arguments) return 0;
  // The task's formal argument registers take the actual values.
  tree_node* declaration = nullptr;
  for (tree_node* cell = stage->declaration; is_op_kind(cell) && as_op(cell)->count >= 2; cell = cell_next(cell)) {
    tree_node* element = cell_element(cell);
    if (is_opcode(element, TASK) && symbol_of(operand(element, 0)) == task) {
      declaration = element;
      break;
    }
  }
  if (!declaration) {
    report_error_at(format_text("AA025:task name %s.%s is not defined", stage->name, task->name), stmt->line);
    return 1;
  }
  bind_arguments(SETREG, optional_operand(as_op(declaration), 1), arguments, guard, stmt->line, stmt->file, nullptr);
  return error_flag ? 1 : 0;
}

// FINISH inside a stage: the stage stops (its tasks with it).
int lower_stage_finish(op_node* stmt, tree_node* guard) {
  symbol_entry* stage = lowering().stage;
  near_text = "finish";
  symbol_entry* reset = find_generated(stage_reset_name(stage));
  if (!reset) {
    report_error_at(format_text("AA027:%s name %s is not defined", "stage", stage->name), stmt->line);
    return 1;
  }
  assign_one(reset, guard);
  return error_flag ? 1 : 0;
}

int lower_finish(op_node* stmt, tree_node* guard) {
  if (lowering().stage && stmt->count == 0) return lower_stage_finish(stmt, guard);
  return lower_proc_finish(stmt, guard);
}

// RELAY (stage, task, arguments or null): inside a stage, the stage
// finishes as the other starts.
int lower_relay(op_node* stmt, tree_node* guard) {
  if (lowering().stage) {
    op_node* finish = as_op(make_node(FINISH, {}));
    finish->line = stmt->line;
    finish->file = stmt->file;
    if (lower_stage_finish(finish, guard)) return 1;
  }
  return lower_generate(stmt, guard);
}

}  // namespace

tree_node* get_link(tree_node* link) {
  if (!is_opcode(link, LINK) || as_op(link)->count < 2 || !operand(link, 0) || !is_op_kind(operand(link, 1))) {
    report_error("AF006:get_link failed");
    return nullptr;
  }
  int32_t position = eval_int(operand(link, 0));
  op_node* record = as_op(operand(link, 1));
  tree_node* target = position >= 0 && position < record->count ? record->operands[position] : nullptr;
  if (!target) {
    // A segment called but without a first state: the call's line.
    push_linestack(link);
    report_error("AF006:get_link failed");
    pop_linestack();
  }
  return target;
}

int lower_stage_statement(op_node* stmt, tree_node* guard) {
  switch (stmt->opcode) {
    case STAGENAME:
      return lower_stage_declaration(stmt);
    case SEGMENTNAME:
      return lower_segment_declaration(stmt);
    case STAGE:
      return lower_stage_behaviour(stmt);
    case SEGMENT:
      return lower_segment_behaviour(stmt, guard);
    case CALL:
      return lower_call(stmt, guard);
    case RETURN:
      return lower_segment_return(stmt, guard);
    case GENERATE:
      return lower_generate(stmt, guard);
    case RELAY:
      return lower_relay(stmt, guard);
    case FINISH:
      return lower_finish(stmt, guard);
    default:
      return 0;
  }
}

std::string task_register_name(const symbol_entry* stage, const symbol_entry* task) {
  return format_text("_task_%s_%s", stage->name, task->name);
}

symbol_entry* task_register_of(tree_node* reftask) {
  if (!is_op_kind(reftask)) return nullptr;
  const symbol_entry* stage = symbol_of(optional_operand(as_op(reftask), 0));
  const symbol_entry* task = symbol_of(optional_operand(as_op(reftask), 1));
  return stage && task ? find_symbol(task_register_name(stage, task).c_str()) : nullptr;
}
