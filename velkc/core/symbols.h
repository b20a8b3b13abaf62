// Symbol entries (every named thing of a design and every generated signal)
// and the three symbol lists they live in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/tree.h"

enum symbol_class : int32_t {
  SYM_NONE = 0,
  SYM_FUNC_SELF = 1,
  SYM_FUNC_IN = 2,
  SYM_FUNC_OUT = 3,
  SYM_INPUT = 4,
  SYM_CONSTANT = 5,
  SYM_PARAM_INT = 6,
  SYM_PARAM_STR = 7,
  SYM_PROC = 8,
  SYM_LABEL = 9,
  SYM_INTEGER = 10,
  SYM_VARIABLE = 11,
  SYM_REAL_VAR = 12,
  SYM_SIM_NET = 13,
  SYM_MODULE = 14,
  SYM_SUBMODULE = 15,
  SYM_STATE = 16,
  SYM_SEGMENT = 17,
  SYM_TASK = 18,
  SYM_STRUCT_INST = 19,
  SYM_STRUCT_MEMBER = 20,
  SYM_STRUCT = 21,
  SYM_OUTPUT = 22,
  SYM_INOUT = 23,
  SYM_REG = 24,
  SYM_REG_INIT = 25,
  SYM_REG_TIME = 26,
  SYM_REG_OTHER = 27,  // made by nothing; counted among the registers
  SYM_MEM = 28,
  SYM_WIRE = 29,
  SYM_STAGE = 30,
  SYM_TRISTATE = 31,
};

// Classes 22..29 and 31 are nets and registers; 24..27 are registers.
inline bool is_register_class(int c) { return c >= SYM_REG && c <= SYM_REG_OTHER; }
inline bool is_net_or_register_class(int c) {
  return (c >= SYM_OUTPUT && c <= SYM_WIRE) || c == SYM_TRISTATE;
}

enum symbol_flag : uint32_t {
  FLAG_NO_UNUSED_WARN = 0x1,
  FLAG_NO_ONEPIN_WARN = 0x2,
  FLAG_INOUT_NET = 0x4,
  FLAG_REV_CLK = 0x8,
  FLAG_INTERFACE = 0x10,
  FLAG_SIMULATION = 0x20,
  FLAG_SUB_CLOCK = 0x40,
  FLAG_SUB_RESET = 0x80,
  FLAG_GENERATED = 0x100,
  FLAG_MARK = 0x200,
  FLAG_DECLARED = 0x400,
  FLAG_REFERENCED = 0x800,
  FLAG_STRUCT_ARRAY = 0x1000,
  FLAG_VISITING = 0x2000,
  FLAG_VISITED = 0x4000,
  FLAG_CLOCK = 0x8000,
  FLAG_RESET = 0x10000,
  FLAG_LATCH = 0x20000,
  FLAG_ROM = 0x40000,
  FLAG_RAM = 0x80000,
  FLAG_VECTOR = 0x100000,
};

struct symbol_entry : tree_node {
  int32_t sym_class;
  int32_t width;
  int32_t lsb;
  int32_t depth;            // SYM_MEM: words; SYM_INTEGER: current value
  uint32_t flags;
  uint32_t list_id;         // which list the entry was appended to (name index)
  uint32_t view_slot;       // its signal's place in the view of the module being written
  symbol_entry* next;       // link of the list that holds the entry
  tree_node* declaration;
  tree_node* auxiliary;     // SYM_MODULE: (instance, terminal, width) of the first
                            // instance that resized it before its body was read
  tree_node* definition;    // definition_list, state code, records ...
  tree_node* value;         // reset/initial value, parameter value, own list head
  tree_node* saved_lists;
  symbol_entry* clock;
  symbol_entry* reset;
  const char* name;
  symbol_entry* index_next; // next entry of the same name-index bucket
};
// A design may have millions of entries (every net the compiler makes): an
// entry holds nothing that only one writer reads (a module's VHDL component
// text is the VHDL writer's), and its fields leave no room between them.
static_assert(sizeof(symbol_entry) == 120, "symbol entry layout");

inline symbol_entry* as_symbol_entry(tree_node* n) { return static_cast<symbol_entry*>(n); }

// List heads (chains through next, oldest first).
extern symbol_entry* local_symbols;
extern symbol_entry* module_terminals;
extern symbol_entry* toplevel_symbols;

// The three heads in walk order: local, module terminals, top level.
std::array<symbol_entry*, 3> symbol_tables();

// While set, add_symbol makes top-level entries (set by the driver, the
// grammar actions and the scanners).
extern int toplevel_flag;

extern symbol_entry* cur_clock;
extern symbol_entry* cur_reset;

// The top-level entries a walk over one module's symbols must see, in list
// order: all but those of modules and structures. No module walk (net checks,
// writers, clock hook-up, register report) acts on a module or structure
// entry, and a design has as many of them as modules, so visiting them for
// every module would make the run grow with the square of the design.
const std::vector<symbol_entry*>& toplevel_walk_entries();

// The last entry of toplevel_symbols, or null: the last entry a walk over
// symbol_tables() visits, whose name a walk that sets near_text leaves there.
symbol_entry* last_toplevel_symbol();

// Calls visit(entry) for every entry a walk over symbol_tables() visits, in
// the same order, less the module and structure entries of the top level.
template <typename F>
void for_module_symbols(F visit) {
  for (symbol_entry* e = local_symbols; e; e = e->next) visit(e);
  for (symbol_entry* e = module_terminals; e; e = e->next) visit(e);
  // By index and asking again each time: a visit may add entries.
  for (std::size_t i = 0; i < toplevel_walk_entries().size(); ++i) visit(toplevel_walk_entries()[i]);
}

symbol_entry* add_symbol(const char* name);
symbol_entry* find_symbol(const char* name);
symbol_entry* find_symbol_in_list(symbol_entry* list, const char* name);
// The first top-level entry of that name (any class), else the first module
// of that name defined without a declare block, or null.
symbol_entry* find_module(const char* name);
// Makes a module defined without a declare block (SFL) known to find_module.
void record_undeclared_module(symbol_entry* module);
symbol_entry* temp_symbol(int sym_class);
void make_clock_reset();
void clear_module_symbols();
int local_symbol_lsb(const tree_node* node);
