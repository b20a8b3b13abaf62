// The module stacks and the parenthesis state of the instance contexts: after
// an instance or structure name the names that follow are looked up in that
// instance's module or structure, through the list on top of the stack.
#pragma once

struct symbol_entry;

// Declaration mode saved at the opening parenthesis of certain declarations.
extern int oldsmode;
// Parentheses opened by rules that push a start condition; a closing one pops
// only while the count stays at 0 or above.
extern int paren_depth;
// Velk structure casts whose member name is still to come.
extern int cast_count;

// Velk module stack. push: a new top with the list and the start condition to
// return to; pop: drop the top; back: the start condition the scanner must
// make current (the entry stays); find: the name in the top's list, or null.
// An empty stack ends the run (LF001, LF002, LF003), as does a failed
// allocation (LF000).
void velk_mod_push(symbol_entry* symbols, int start_condition);
void velk_mod_pop();
int velk_mod_back();
symbol_entry* velk_mod_find(const char* name);

// The same for the SFL scanner, with its own messages (SF054..SF057).
void sfl_mod_push(symbol_entry* symbols, int start_condition);
void sfl_mod_pop();
int sfl_mod_back();
symbol_entry* sfl_mod_find(const char* name);

// Number of entries on each stack (for traces and tests).
int velk_mod_depth();
int sfl_mod_depth();

// Empties both stacks and clears the parenthesis state (a fresh input).
void reset_module_stacks();
