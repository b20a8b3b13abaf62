// Shared internals of the lowering: the walker's context, the entry of each
// statement group that the walker dispatches to, and the elaboration helpers
// every group uses. Each group lives in its own source file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/symbols.h"
#include "core/tree.h"

// ---- The walker's context: the scopes the statement being lowered stands
// in (empty or 0 outside all of them). ----
struct lowering_context {
  tree_node* state_machine = nullptr;      // machine record being built
  int state_count = 0;                     // states declared in the current machine
  int machine_owns_states = 0;             // 1: states listed in state_machine
  symbol_entry* stage = nullptr;           // SFL stage whose behaviour is lowered
  symbol_entry* segment = nullptr;         // segment of that stage being lowered
  symbol_entry* segment_return = nullptr;  // that segment's return register
  symbol_entry* function = nullptr;        // control terminal whose behaviour is lowered
  symbol_entry* proc = nullptr;            // proc being defined
  symbol_entry* seq_step = nullptr;        // step register of the seq item being lowered
  tree_node* seq_return_cond = nullptr;    // where that item returns from its function
  tree_node* seq_prev_cond = nullptr;      // where the item before hands its token on
};

// The run's one context.
lowering_context& lowering();

// A scope of the walk (a function, proc, seq block, stage or segment): it
// records on entry the parts of the context it is about to change and puts
// exactly those back when it is left, however the statement ends. Scopes
// open and close in pairs, as the statements nest.
class context_scope {
 public:
  enum part : unsigned {
    function = 1u << 0,  // function
    proc = 1u << 1,      // proc
    sequence = 1u << 2,  // seq_step, seq_return_cond, seq_prev_cond
    stage = 1u << 3,     // stage, segment, segment_return
  };
  explicit context_scope(unsigned parts) : parts_(parts), saved_(lowering()) {}
  ~context_scope();
  context_scope(const context_scope&) = delete;
  context_scope& operator=(const context_scope&) = delete;

 private:
  unsigned parts_;
  lowering_context saved_;
};

// ---- Statement groups, called by lower_stmt's dispatch with the one-level
// copy of the statement (already on the line stack) and the elaborated guard.
// Each returns non-zero when it stopped on an error. ----
int lower_assignment(op_node* stmt, tree_node* guard);        // '=', SETREG, SETREGFLOAT, SETFLOAT, SETMEM, PP, MM, RANGE
int lower_declaration(op_node* stmt, tree_node* guard);       // INPUT ... DECLARE
int lower_condition_block(op_node* stmt, tree_node* guard);   // IF, ALT, ANY, INTFOR, PAR without states
int lower_state_statement(op_node* stmt, tree_node* guard);   // STATENAME, FIRSTSTATE, STATE, PAR with states, GOTO to a state
int lower_stage_statement(op_node* stmt, tree_node* guard);   // STAGENAME, SEGMENTNAME, STAGE, SEGMENT, CALL, GENERATE, RELAY, FINISH
int lower_control_statement(op_node* stmt, tree_node* guard); // FUNC, DO, PROCNAME, PROCDEF, PROC, SEQ, INIT, RETURN, GOTO to a label
int lower_instance_or_directive(op_node* stmt, tree_node* guard);  // SUBMODULE and the simulation directives
// A module body read after an instance whose parameters gave the module's
// terminals other widths than its own values do (the module had no body
// then, and the instance's nets took those widths): the body would be
// written at its own widths. False, after reporting AA163 at the body.
bool body_fits_earlier_instances(const symbol_entry* module);

// ---- Elaboration (expressions) ----
// width: null, or an integer node holding the width the context expects.
tree_node* elaborate_expr(tree_node* expr, tree_node* guard, tree_node* width);
tree_node* subst_variables(tree_node* expr);

// While an assignment is lowered (one window, with the temporaries its
// elaboration lowers): its value goes into a definition through
// settle_value, which is subst_variables but keeps the records the
// assignment made itself as they are, where nothing in them changes and no
// other definition holds them; a value put into a definition as it stands
// is marked held with hold_value, so that none is shared by two. The
// definitions are the trees subst_variables would give, without a copy of
// each record the elaboration has just made.
class settle_window {
 public:
  settle_window();
  ~settle_window();
  settle_window(const settle_window&) = delete;
  settle_window& operator=(const settle_window&) = delete;
};
tree_node* settle_value(tree_node* expr);
void hold_value(tree_node* value);
void set_single_definition(symbol_entry* symbol, tree_node* value, tree_node* guard);
symbol_entry* temp_net_for_expr(tree_node* expr);
// The value as a writer can select bits of it: a symbol as it stands, any
// other value (an expression, a concatenation) through a net of its width
// that it defines.
tree_node* selectable(tree_node* value);
// Points near_text where elaborating the value would leave it (at its
// rightmost symbol), for the messages about a value elaborated already.
void point_near_text_at(tree_node* value);
// Where near_text names a net the compiler made, points it at the
// destination the user wrote in the statement that asked for it, so that a
// conflict names no net the user never wrote.
void point_near_user_destination();
// The name a message about an expression is reported near: the first name
// the user wrote in it, else the near text at hand when that is one, else
// the first one of the statement being lowered; empty when there is none
// (the compiler's own names begin with '_').
std::string user_name_near(tree_node* expr);
// The statement being lowered (the innermost), or null.
tree_node* statement_at_hand();
// Every statement being lowered, innermost last.
const std::vector<tree_node*>& statements_being_lowered();
// The width Verilog gives a value standing by itself (an operand of a
// concatenation, comparison or reduction, an index, a shift amount): a
// product is as wide as its wider factor there, where the compiler counts
// both factors.
int64_t verilog_self_width(tree_node* value);
// The value, or a net that carries it, where the Verilog text standing by
// itself in at least `context` bits would compute it narrower than its
// width (a product, which Verilog sizes as its wider factor).
tree_node* in_own_width(tree_node* value, int64_t context = 0);

// ---- Assignment helpers ----
// Lowers an assignment (OP_ASSIGN to a net) whose value is elaborated
// already, such as a condition: it is not elaborated again.
int lower_elaborated_assign(tree_node* assign, tree_node* guard);
int guards_overlap(tree_node* a, tree_node* b);
// The guard itself, or, when it has grown past max_guard_operators (a chain
// of alt items, an else-if chain, statements nested deep), a net that
// carries it: every statement under a guard prints it again with each of
// its terms, and the guards built on it grow by a step, not by its size.
tree_node* bounded_guard(tree_node* guard);
// Whether the declarations of a par block name states (it is a state
// machine's block, not a block of statements acting at once).
bool declares_states(const tree_node* declarations);
void lower_refterm_assign(tree_node* destination, tree_node* value, tree_node* guard);

// ---- Shared by the control and stage lowerings ----
// One assignment (opcode '=' or SETREG) per argument, named or positional,
// with the given position current; with an instance, to its terminals.
void bind_arguments(int opcode, tree_node* formals, tree_node* actuals, tree_node* guard, int line,
                    file_id file, tree_node* instance);
// FINISH outside any stage: drives the reset wire of the named proc, or of
// the proc being defined.
int lower_proc_finish(op_node* stmt, tree_node* guard);
// The operand of a stage or segment record that a LINK (index, record)
// names (a called segment's first state); AF006 and null when the link is
// malformed or the operand is still empty.
tree_node* get_link(tree_node* link);

// ---- Helpers shared by the lowering's source files ----
// A copy of one operator node whose operands are shared with the original;
// it keeps the original's kind, line and file. `out_of_memory` is the
// message that ends the run when the copy cannot be allocated.
op_node* copy_op_node(const op_node* node, const char* out_of_memory);
// A module-local temporary ("_net_N") of the given class and width that
// counts as read (FLAG_REFERENCED), as the elaboration makes them.
symbol_entry* make_temp_net(int width, int sym_class = SYM_WIRE);
// An integer node holding a width, for elaborate_expr's width argument.
tree_node* width_node(int width);
// The address bits of a memory of `words` words: the least a >= 0 with
// 2^a >= words (0 for a one-word memory).
int memory_address_bits(int32_t words);
// The value of a constant memory address (an integer constant, or a
// bit string of 0 and 1 digits that fits an int); false for other trees.
bool constant_address(tree_node* address, int64_t& value);
// Width of a term_definition's width expression: a constant, or the range
// msb - lsb + 1 of a BITLEFT node; 0 when it is neither.
int32_t term_definition_width(tree_node* term);
// The bits a data terminal's or structure member's width expression gives:
// a constant of at least 1 (low index 0), or a range [msb:lsb] of constants
// running downwards; at most max_width_bits wide. False, after reporting at
// `line` (near the near text at hand), when it gives none.
bool range_bits(tree_node* expr, int line, int32_t& width, int32_t& lsb);
// Puts the guarded term (guard, value) in front of a symbol's definitions.
void prepend_definition(symbol_entry* symbol, tree_node* guard, tree_node* value);
// The rows of elaborate_expr for references (elaborate.cpp) and operators
// (operators.cpp); each returns the rewritten node (or the node itself).
tree_node* rewrite_reference(op_node* node, tree_node* guard, tree_node* width);
tree_node* rewrite_operator(op_node* node, tree_node* guard, tree_node* width);
bool is_reference_opcode(int opcode);
