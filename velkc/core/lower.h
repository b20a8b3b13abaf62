// The lowering walker: turns a declaration or behaviour tree under a guard
// into guarded definitions on symbol entries.
#pragma once

#include <string>

struct tree_node;

// The module or circuit definition being generated (set by generate_module).
extern tree_node* cur_module_node;

// Raised by the scanner at every _time and _init (and by _delay): the module
// generator then adds the _time register, and clears it after each module.
extern int time_used;

// Returns non-zero once an error is pending (callers stop).
int lower_stmt(tree_node* stmt, tree_node* guard);
// Lowers, checks and writes one module or circuit definition.
int generate_module(tree_node* module_node, tree_node* guard);
// Connects the nets of submodule clock and reset inputs that the source left
// open to the module's clock and reset.
void hookup_sub_clock_reset();

struct symbol_entry;
// Applies a register attribute list (a right-nested list) to a clock and a
// reset: returns the flag bits it names and replaces the clock or reset it
// names. Used by the lowering of declarations and by the grammar's structure
// instances.
unsigned apply_attributes(tree_node* attributes, symbol_entry** clock, symbol_entry** reset);

// The clock and reset inputs of the module being defined (null when the
// module has none, as an interface module): registers take these rather
// than the inputs of whichever declare block was read last. The grammar's
// registers (structure members, _random, _delay) take them too.
symbol_entry* module_clock();
symbol_entry* module_reset();

// The activity register of an SFL task ("_task_<stage>_<task>"), and the
// register a REFTASK node (stage.task, read as a value) stands for: null
// when the stage has no such task or the node is malformed.
std::string task_register_name(const symbol_entry* stage, const symbol_entry* task);
symbol_entry* task_register_of(tree_node* reftask);
