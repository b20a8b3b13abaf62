// State machines: the machine record of a module, par block or stage, the
// state constants with their binary or Gray codes, and the statements that
// declare, enter and leave states.
#pragma once

#include "core/symbols.h"
#include "core/tree.h"

// Operands of the machine record (a STATE node of five operands).
enum machine_operand : int {
  MACHINE_REGISTER = 0,     // the state register
  MACHINE_STATES = 1,       // forward chain of state constants
  MACHINE_FIRST = 2,        // the first state's constant, or null
  MACHINE_SAVED_COUNT = 3,  // state_count of the enclosing machine
  MACHINE_SAVED_OWNS = 4,   // machine_owns_states of the enclosing machine
  MACHINE_OPERANDS = 5,
};

// Operands of the stage and segment records kept on SYM_STAGE and
// SYM_SEGMENT entries.
enum scope_record_operand : int {
  STAGE_REGISTER = 0,   // activity register
  STAGE_STATES = 1,     // stage: the state list; segment: its return register
  SCOPE_FIRST = 2,      // first state of the stage or segment
};

// Register width for n state codes: ceil(log2 n), at least 1.
int bits_for_count(int n);
// i XOR (i >> 1) over bits 0 to 30.
int gray_code(int i);
// 1 when a declaration chain holds a STATENAME declaration.
int has_statename_decl(tree_node* list);

symbol_entry* declare_state(symbol_entry* name);
void append_state(symbol_entry* state);
symbol_entry* find_state(symbol_entry* name);
void set_first_state(symbol_entry* state);
void init_state_register(tree_node* value);
void assign_state_codes(tree_node* list);

// A new, empty machine record.
tree_node* new_state_machine();
// Saves the current machine (with state_count and machine_owns_states) on the
// state stack; restore_state_machine makes it current again and, unless an
// error is pending, restores the two counters.
void save_state_machine();
void restore_state_machine();
// Register width, reset value and codes of the current machine, once its
// declarations have been lowered; nothing when it declared no state.
void build_state_machine(tree_node* first_state, tree_node* state_list);

// A one-bit SYM_REG_INIT temporary ("_reg_%d") clocked and reset like the
// module's declared registers: state and step registers.
symbol_entry* new_control_register();

// The state register of the current machine (null when there is none).
symbol_entry* state_register();
