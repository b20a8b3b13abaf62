// State machines. A module, a par block with state declarations and an SFL
// stage each own one machine: a register holding the current state's code,
// one SYM_CONSTANT per state and a first state. Codes are given only once all
// states of the scope are declared, so every state block and goto lowered
// afterwards finds its constant already coded.
#include "core/state_machines.h"

#include <cstdint>
#include <string>

#include "core/diagnostics.h"
#include "core/lower.h"
#include "core/lower_internal.h"
#include "core/options.h"
#include "core/output_target.h"
#include "core/tokens.h"

namespace {

// Gray codes are defined over bits 0 to 30: bit 31 of a code is always 0.
constexpr uint32_t gray_mask = 0x7FFFFFFFu;

tree_node*& machine_slot(int which) { return as_op(cur_state_machine)->operands[which]; }

// List cells: operand 0 the next cell, operand 1 the element.
tree_node* cell_next(tree_node* cell) { return is_op_kind(cell) && as_op(cell)->count > 0 ? operand(cell, 0) : nullptr; }
tree_node* cell_element(tree_node* cell) { return is_op_kind(cell) && as_op(cell)->count > 1 ? operand(cell, 1) : nullptr; }

symbol_entry* symbol_of(tree_node* node) { return is_symbol(node) ? as_symbol_entry(node) : nullptr; }

const char* vhdl_mark() { return module_target().state_mark; }

// The constant's name for a state of the current scope; empty when there is
// no scope to name it in.
std::string state_constant_name(const symbol_entry* state) {
  if (machine_owns_states) {
    symbol_entry* reg = state_register();
    if (!reg) return std::string();
    return format_text("_state_%s%s_%s", vhdl_mark(), reg->name, state->name);
  }
  if (!cur_stage) return std::string();
  const char* middle = cur_segment ? cur_segment->name : vhdl_mark();
  return format_text("_state_%s_%s_%s", cur_stage->name, middle, state->name);
}

// The record (stage or segment) that keeps the states of the current stage.
op_node* stage_record() {
  // The stage's definition counts as a record only when it is an OP_PAIR; otherwise the result is
  // null, and append_state files the state in no list.
  if (!cur_stage || !is_opcode(cur_stage->definition, OP_PAIR)) return nullptr;
  return as_op(cur_stage->definition);
}

op_node* segment_record() {
  if (!cur_segment || !is_opcode(cur_segment->definition, OP_PAIR)) return nullptr;
  return as_op(cur_segment->definition);
}

// Walks to the last cell on every append so the list keeps declaration order, which
// assign_state_codes turns into codes by position.
void append_cell(tree_node*& head, tree_node* cell) {
  if (!head) {
    head = cell;
    return;
  }
  tree_node* last = head;
  while (cell_next(last)) last = cell_next(last);
  as_op(last)->operands[0] = cell;
}

// STATENAME (forward chain of state names): declares and counts each state.
int lower_state_declaration(op_node* stmt) {
  // The chain is either OP_LIST cells (next in operand 0, name in operand 1) or a single element;
  // elements that are no symbol are skipped, and the first error ends the walk with 1.
  for (tree_node* cell = operand(stmt, 0); cell; cell = is_opcode(cell, OP_LIST) ? operand(cell, 0) : nullptr) {
    tree_node* element = is_opcode(cell, OP_LIST) ? operand(cell, 1) : cell;
    symbol_entry* name = symbol_of(element);
    if (!name) continue;
    symbol_entry* state = declare_state(name);
    if (!state || error_flag) return 1;
    append_state(state);
    // state_count is what build_state_machine sizes the register from, so every declared state
    // must be counted here.
    ++state_count;
  }
  return error_flag ? 1 : 0;
}

int lower_first_state(op_node* stmt, tree_node* guard) {
  tree_node* name = operand(stmt, 0);
  lower_stmt(name, guard);
  if (error_flag) return 1;
  // When find_state returns null it has already reported AA007 or AA006, so AA012 follows that
  // message.
  symbol_entry* state = symbol_of(name) ? find_state(symbol_of(name)) : nullptr;
  if (!state) {
    report_error("AA012:state not defined");
    return 1;
  }
  set_first_state(state);
  return error_flag ? 1 : 0;
}

// STATE (name, body): the body acts while the register holds the state's
// code and the block's own guard holds.
int lower_state_block(op_node* stmt, tree_node* guard) {
  symbol_entry* name = symbol_of(operand(stmt, 0));
  if (!name) return 0;
  symbol_entry* state = find_state(name);
  if (!state) return 1;
  // The body is lowered under a fresh net whose single term is ((register == state's constant) AND
  // guard) with value one. Every statement in the block is therefore guarded by being in that
  // state, e.g. state S of register r acts only where r == S and the enclosing guard hold.
  symbol_entry* active = temp_symbol(SYM_FUNC_SELF);
  tree_node* in_state = make_node(EQ, {state_register(), state, nullptr});
  tree_node* term = make_node(OP_PAIR, {make_node(ANDOP, {in_state, guard}), const_one});
  active->definition = make_node(OP_LIST, {nullptr, term});
  lower_stmt(stmt->count > 1 ? operand(stmt, 1) : nullptr, active);
  return error_flag ? 1 : 0;
}

int lower_state_goto(op_node* stmt, tree_node* guard) {
  symbol_entry* target = symbol_of(operand(stmt, 0));
  if (!target) return 0;
  // A goto to a label is an ordinary control statement; a target that is neither a label nor a
  // state lowers nothing and still succeeds.
  if (target->sym_class == SYM_LABEL) return lower_control_statement(stmt, guard);
  if (target->sym_class != SYM_STATE) return 0;
  symbol_entry* state = find_state(target);
  if (!state) return 1;
  symbol_entry* reg = state_register();
  if (!reg) return 1;
  // A goto becomes a load of the state's constant into the register, under the goto's guard.
  lower_stmt(make_node(SETREG, {reg, state}), guard);
  return error_flag ? 1 : 0;
}

// A par block that declares states builds a machine of its own, nested in
// the enclosing one for the duration of the block.
int lower_state_par(op_node* stmt, tree_node* guard) {
  // The order matters. The register is made before the body is lowered, because
  // state_constant_name needs its name to declare states. The machine is built after operand 0
  // (the declarations), so the later operands find coded constants. The enclosing machine is
  // restored even after an error.
  save_state_machine();
  cur_state_machine = new_state_machine();
  machine_owns_states = 1;
  state_count = 0;
  machine_slot(MACHINE_REGISTER) = new_control_register();
  lower_stmt(operand(stmt, 0), guard);
  if (!error_flag) {
    build_state_machine(machine_slot(MACHINE_FIRST), machine_slot(MACHINE_STATES));
    for (int i = 1; i < stmt->count && !error_flag; ++i) lower_stmt(operand(stmt, i), guard);
  }
  restore_state_machine();
  return error_flag ? 1 : 0;
}

}  // namespace

// This is the fewest bits that can hold n codes 0..n-1. For n=5, rest=4 takes three shifts, giving
// 3 bits; n=4 gives 2; any n up to 1 gives 1.
int bits_for_count(int n) {
  if (n <= 1) return 1;
  uint32_t rest = static_cast<uint32_t>(n) - 1u;
  int bits = 0;
  while (rest != 0) {
    rest >>= 1;
    ++bits;
  }
  return bits;
}

// For i=5 the code is 5^2=7, and for i=6 it is 6^3=5. The mask clears bit 31, so a negative i
// cannot give a negative code.
int gray_code(int i) {
  uint32_t value = static_cast<uint32_t>(i);
  return static_cast<int>((value ^ (value >> 1)) & gray_mask);
}

// It follows operand 0 and stops at the first cell that is neither OP_SEQ nor OP_LIST. A STATENAME
// found as the cell itself or as its operand 1 answers 1.
int has_statename_decl(tree_node* list) {
  for (tree_node* cell = list; cell; cell = operand(cell, 0)) {
    if (is_opcode(cell, STATENAME)) return 1;
    if (!is_opcode(cell, OP_SEQ) && !is_opcode(cell, OP_LIST)) return 0;
    if (as_op(cell)->count > 1 && is_opcode(operand(cell, 1), STATENAME)) return 1;
  }
  return 0;
}

symbol_entry* state_register() {
  if (!cur_state_machine) return nullptr;
  return symbol_of(machine_slot(MACHINE_REGISTER));
}

// The width stays unset here; build_state_machine gives it once the states are counted.
symbol_entry* new_control_register() {
  symbol_entry* reg = temp_symbol(SYM_REG_INIT);
  reg->clock = module_clock();
  reg->reset = module_reset();
  return reg;
}

tree_node* new_state_machine() {
  // These are five empty slots, read and written only through machine_slot with the MACHINE_
  // indices.
  return make_node(STATE, {nullptr, nullptr, nullptr, nullptr, nullptr});
}

// The constant is made with no definition; assign_state_codes gives its code once all states of
// the scope are known.
symbol_entry* declare_state(symbol_entry* name) {
  std::string constant = state_constant_name(name);
  if (constant.empty()) {
    report_errorf("AA007:state %s not defined", name->name);
    return nullptr;
  }
  symbol_entry* state = add_symbol(constant.c_str());
  state->sym_class = SYM_CONSTANT;
  return state;
}

void append_state(symbol_entry* state) {
  push_linestack(state);
  tree_node* cell = make_node(OP_LIST, {nullptr, state});
  // Without a machine of its own, a state goes into the stage record's list even inside a segment.
  // With neither a machine nor a stage record, the cell is dropped.
  if (machine_owns_states) {
    if (cur_state_machine) append_cell(machine_slot(MACHINE_STATES), cell);
  } else if (op_node* record = stage_record()) {
    append_cell(record->operands[STAGE_STATES], cell);
  }
  pop_linestack();
}

symbol_entry* find_state(symbol_entry* name) {
  std::string constant = state_constant_name(name);
  if (constant.empty()) {
    report_errorf("AA007:state %s not defined", name->name);
    return nullptr;
  }
  symbol_entry* state = find_symbol(constant.c_str());
  if (state) return state;
  if (machine_owns_states || !cur_stage)
    report_errorf("AA007:state %s not defined", name->name);
  else
    report_errorf("AA006:state %s not defined in %s", name->name,
                  cur_segment ? cur_segment->name : cur_stage->name);
  return nullptr;
}

void set_first_state(symbol_entry* state) {
  if (machine_owns_states) {
    if (cur_state_machine) machine_slot(MACHINE_FIRST) = state;
    return;
  }
  if (!cur_stage) {
    report_errorf("AA007:state %s not defined", state->name);
    return;
  }
  // The first state is kept in the segment's record when there is a segment, and otherwise in the
  // stage's. A record too short to hold SCOPE_FIRST is left alone.
  op_node* record = cur_segment ? segment_record() : stage_record();
  if (record && record->count > SCOPE_FIRST) record->operands[SCOPE_FIRST] = state;
}

void init_state_register(tree_node* value) {
  symbol_entry* reg = state_register();
  if (!reg) return;
  // With no first state the register starts at zero. That is the code of the first declared state
  // in both binary and Gray coding.
  reg->value = value ? value : zero_bits(reg->width);
}

void assign_state_codes(tree_node* list) {
  symbol_entry* reg = state_register();
  int32_t index = 0;
  for (tree_node* cell = list; cell; cell = cell_next(cell)) {
    symbol_entry* state = symbol_of(cell_element(cell));
    if (state) {
      // The code follows list position, and index also counts cells without a symbol. The third
      // cell (index 2) gets code 2, or 3 under opt_gray.
      int code = opts().opt_gray ? gray_code(index) : index;
      state->definition = make_int_node_checked(code);
      if (reg) state->width = reg->width;
      state->sym_class = SYM_CONSTANT;
    }
    ++index;
  }
}

void build_state_machine(tree_node* first_state, tree_node* state_list) {
  // A machine with no states keeps its register width and codes nothing.
  if (state_count == 0) return;
  symbol_entry* reg = state_register();
  // The width must be set before init_state_register, which builds the zero value at the
  // register's width.
  if (reg) reg->width = bits_for_count(state_count);
  init_state_register(first_state);
  assign_state_codes(state_list);
}

void save_state_machine() {
  if (cur_state_machine) {
    // The enclosing machine's count and ownership flag are stored in its own node before the
    // pointer is pushed. restore_state_machine reads them back, except after an error.
    machine_slot(MACHINE_SAVED_COUNT) = make_int_node(state_count);
    machine_slot(MACHINE_SAVED_OWNS) = make_int_node(machine_owns_states);
  }
  push_state(cur_state_machine);
}

void restore_state_machine() {
  cur_state_machine = static_cast<tree_node*>(pop_state());
  if (error_flag || !cur_state_machine) return;
  tree_node* count = machine_slot(MACHINE_SAVED_COUNT);
  tree_node* owns = machine_slot(MACHINE_SAVED_OWNS);
  if (count && count->kind == NODE_INT) state_count = as_int(count)->value;
  if (owns && owns->kind == NODE_INT) machine_owns_states = as_int(owns)->value;
}

int lower_state_statement(op_node* stmt, tree_node* guard) {
  switch (stmt->opcode) {
    case STATENAME:
      return lower_state_declaration(stmt);
    case FIRSTSTATE:
      return lower_first_state(stmt, guard);
    case STATE:
      return lower_state_block(stmt, guard);
    case GOTO:
      return lower_state_goto(stmt, guard);
    case PAR:
      // A par block without a STATENAME declaration is an ordinary condition block and gets no
      // machine.
      if (!has_statename_decl(operand(stmt, 0))) return lower_condition_block(stmt, guard);
      return lower_state_par(stmt, guard);
    default:
      return 0;
  }
}
