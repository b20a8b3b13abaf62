// The module view: what every writer reads of one generated module, made
// once by the module generator after the net checks and handed to the
// writer. It holds the module's symbols in the order of the module walk,
// sorted by what a writer makes of them, and the facts that more than one
// writer needs: the names the module text declares, each signal's guarded
// terms with the OR of its guards and the condition of two guards at once,
// and the registers whose unconditional term follows a guarded one.
// Building it also reports what no writer may print: a simulation directive
// (_time, _random) in a module that is no simulation module (AA100).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string_view>
#include <vector>


struct symbol_entry;
struct tree_node;

// The OR of a signal's guards and the condition that two hold at once (both
// built with make_node, so const_one and const_zero stand for the constant
// cases).
struct guard_sets {
  tree_node* any = nullptr;
  tree_node* collision = nullptr;
};

// The guarded terms of a signal, newest first.
using term_list = std::span<tree_node* const>;

// Where the Verilog text reads a signal's terms otherwise than the newest
// one that holds. Without simulation support (-O0, -O1, -O2) its reading is
// the design's meaning for every output; with it (the default) two terms at
// once and undriven bits are x in simulation, and values_ored and undriven
// are left unset.
struct signal_reading {
  // Registers: the indices of unconditional terms that come after a guarded
  // one (each is written as a branch whose test is always true, and warned
  // of). Empty when the newest term is unconditional: it stands alone then.
  std::vector<int> always_true_terms;
  // Data nets (is_ored_net) without simulation support, and registers
  // under -opt_reg whose newest term is guarded: two guards may hold at
  // once (terms_may_collide), and the values of all that hold are ORed.
  bool values_ored = false;
  // Data nets: -opt_sel where the guards together always hold (under
  // -opt_out_dontcare without simulation support or -und, undriven bits
  // are don't care: a net of one term, or whose guards are one signal):
  // each value stands without its guard, all ORed (a one-bit value 1 is
  // its guard).
  bool values_unguarded = false;
  // Data nets under -und without simulation support: where this is 0 no
  // term drives the net, which takes the -und value there.
  tree_node* undriven = nullptr;
  // Registers under -und: where this is 1 two terms hold at once, and the
  // register takes the -und value instead of any of them (written by
  // halves, so that its text grows with n log n guards).
  tree_node* und_collision = nullptr;
};

// The reading of every signal read as its newest term that holds.
inline const signal_reading plain_reading{};

// A net, register, control terminal or memory with its guarded terms.
struct signal_view {
  symbol_entry* symbol = nullptr;
  term_list terms;  // definition_list, newest first
  guard_sets guards;              // nets and registers only
  // Most signals have the plain reading: an unrolled module has millions
  // of views, and only the few others keep a reading of their own.
  const signal_reading* reading = &plain_reading;
};

struct module_view {
  tree_node* node = nullptr;       // the MODULE or CIRCUIT node
  symbol_entry* module = nullptr;  // its module symbol
  bool is_interface = false;       // declared interface: no implicit clock and reset
  bool is_simulation = false;      // declared simulation
  // Terminal declarations: the declare block's port list, or the facility
  // definitions of a module without one.
  tree_node* ports = nullptr;

  // Every entry of the module walk (module-local, terminals, top level less
  // modules and structures), in walk order, and the same entries by kind.
  std::vector<symbol_entry*> symbols;
  std::vector<symbol_entry*> parameters;             // SYM_CONSTANT, SYM_PARAM_INT, SYM_PARAM_STR
  std::vector<symbol_entry*> body_declarations;      // nets, registers and memories the body declares
  std::vector<symbol_entry*> nets;                   // SYM_OUTPUT, SYM_INOUT, SYM_WIRE, SYM_TRISTATE
  std::vector<symbol_entry*> control_terminals;      // SYM_FUNC_SELF, SYM_FUNC_OUT
  std::vector<symbol_entry*> registers;              // SYM_REG, SYM_REG_INIT, SYM_REG_TIME
  std::vector<symbol_entry*> memories;               // SYM_MEM
  std::vector<symbol_entry*> simulation_statements;  // SYM_SIM_NET holders
  // Submodule statements (SUBMODULE) of the facility definitions, then of
  // the argument definitions and later operands, in text order.
  std::vector<tree_node*> instances;

  // The names the module text declares: its terminals, the nets, registers
  // and memories of its body and, outside an interface module, the implicit
  // clock and reset. The names are the symbols' and the options', which
  // live as long as the run. (An unrolled module declares millions: a
  // sorted array costs a fraction of a hash set's nodes and buckets; it is
  // sorted when declares() is first asked, which most modules never are.)
  mutable std::vector<const char*> declared;
  mutable bool declared_sorted = false;

  // The signals in walk order, each found through its symbol's view_slot
  // (one view is built at a time); their terms are slices of term_store.
  std::vector<signal_view> signals;
  std::vector<tree_node*> term_store;
  std::deque<signal_reading> readings;  // the signals' own, where not plain

  bool declares(const char* name) const;
  // The terms and guard sets of a signal; an empty view for one without.
  const signal_view& signal(const symbol_entry* symbol) const;
};

// Builds the view of a MODULE or CIRCUIT node over the module symbols now in
// the lists. The module's position is current while it is built. Any other
// node gives a view that holds only the node (writers write nothing for it).
module_view build_module_view(tree_node* module_node);

// The name of the clock or reset of a register or memory: its own clock or
// reset entry, or the module's implicit one.
const char* clock_name_of(const symbol_entry* symbol);
const char* reset_name_of(const symbol_entry* symbol);

// Whether a net or register of the body is declared by the module text:
// control terminals of the body, wires, tristate nets, registers and
// memories that are module-local or have definitions.
bool declared_in_body(const symbol_entry* symbol);

// The terminal declaration statements (INPUT, OUTPUT, INOUT, FUNC_IN,
// FUNC_OUT) found in a tree in text order, and the terminal symbols of one
// statement in chain order.
std::vector<tree_node*> terminal_declarations(tree_node* tree);
std::vector<symbol_entry*> declared_terminals(tree_node* declaration);
bool is_terminal_declaration(const tree_node* node);

// The guarded terms of a definition_list, in list order (newest first).
std::vector<tree_node*> definition_terms(const symbol_entry* symbol);

// A net the Verilog text assigns as the OR of its guarded values (an output
// or wire that is no tristate net), where -und fills undriven bits.
bool is_ored_net(const symbol_entry* symbol);

// Whether two of these terms' guards may hold at once, as far as their text
// tells: false when every two evidently exclude each other (one requires a
// one-bit condition that the other requires to be 0, or they compare one
// value with two different constants), also through a net the elaboration
// made for a guard or a comparison. A test of the text, not a proof.
bool terms_may_collide(term_list terms);

// The -und character as the outputs write it: '0', '1', 'X' or 'Z' (u is
// x, as in the Verilog text); '\0' when the option is not given.
char undriven_digit();
// The -und value of a signal of `width` bits: a bit string of that digit.
tree_node* undriven_value(int width);

// Operand i of an operator node; null for a missing operand or a node that
// is no operator.
tree_node* operand_or_null(const tree_node* node, int i);

// Visits the operator nodes of a tree in text order, operands left to right;
// `visit` returns whether to go into the node's operands.
void walk_operators(tree_node* tree, const std::function<bool(tree_node*)>& visit);

// Whether a tree reads a memory (a REFMEM node at any depth).
int contains_memory_read(tree_node* tree);
