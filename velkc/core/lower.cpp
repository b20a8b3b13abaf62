// The lowering walker: every tree of declarations or behaviour passes
// through the same frame (error check, guard, copy, instance elements, near
// text, line stack) and is then dispatched to the statement group that
// turns it into facts of the design database.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/limits.h"
#include "core/instances.h"
#include "core/lower.h"
#include "core/lower_internal.h"
#include "core/tokens.h"

lowering_context& lowering() {
  static lowering_context context;
  return context;
}

context_scope::~context_scope() {
  lowering_context& c = lowering();
  if (parts_ & function) c.function = saved_.function;
  if (parts_ & proc) c.proc = saved_.proc;
  if (parts_ & sequence) {
    c.seq_step = saved_.seq_step;
    c.seq_return_cond = saved_.seq_return_cond;
    c.seq_prev_cond = saved_.seq_prev_cond;
  }
  if (parts_ & stage) {
    c.stage = saved_.stage;
    c.segment = saved_.segment;
    c.segment_return = saved_.segment_return;
  }
}

namespace {

// lower_stmt calls active; 1 in the call that lowers a whole description.
int lowering_depth = 0;

// The statements being lowered, innermost last: a message about a value the
// compiler made names a name of the statement that asked for it.
std::vector<tree_node*>& statements_at_hand() {
  static std::vector<tree_node*> statements;
  return statements;
}

struct statement_scope {
  explicit statement_scope(tree_node* statement) { statements_at_hand().push_back(statement); }
  ~statement_scope() { statements_at_hand().pop_back(); }
  statement_scope(const statement_scope&) = delete;
  statement_scope& operator=(const statement_scope&) = delete;
};

// How the first steps of the frame ended.
enum class frame_start { lowered, returned };

struct opened_frame {
  op_node* statement = nullptr;  // the one-level copy
  tree_node* guard = nullptr;    // the elaborated guard
  int result = 0;                // when returned
};

// Steps 1 to 8 of the frame. `check_whole` is false for the later cells of
// a statement chain, whose trees were checked with the chain's head.
frame_start open_frame(tree_node* stmt, tree_node* guard, bool check_whole, opened_frame& frame) {
  if (error_flag) {
    frame.result = 1;
    return frame_start::returned;
  }
  if (!stmt) {
    frame.result = 0;
    return frame_start::returned;
  }
  // Nothing under a false guard is lowered.
  if (same_expr(guard, const_zero)) {
    frame.result = 0;
    return frame_start::returned;
  }
  if (error_flag) std::exit(1);
  if (check_whole) check_node(stmt);
  check_node(guard);
  if (check_whole && lowering_depth == 1) {
    // Elaboration, widths and the writers recurse once per operator level:
    // a description is refused before any of them meets a deeper tree.
    if (const tree_node* deep = deeper_than(stmt, max_nesting_depth)) {
      push_linestack(deep);
      near_text.clear();
      report_errorf("AA134:nested too deeply (more than %d levels)", max_nesting_depth);
      pop_linestack();
      frame.result = 1;
      return frame_start::returned;
    }
  }
  guard = bounded_guard(elaborate_expr(guard, const_one, nullptr));
  switch (stmt->kind) {
    case NODE_INT:
    case NODE_BITS:
      frame.result = 0;
      return frame_start::returned;
    case NODE_LOCAL_SYMBOL:
    case NODE_TOPLEVEL_SYMBOL:
      near_text = as_symbol_entry(stmt)->name;
      frame.result = 0;
      return frame_start::returned;
    case NODE_OP:
      break;
    default:
      internal_error(stmt, "statement of unexpected kind");
  }
  // The walker may overwrite the operands of its copy (resolved
  // destinations, elaborated values) without touching the parse tree.
  op_node* copy = copy_op_node(as_op(stmt), "AF018:out of memory");
  if (!resolve_element_operands(copy, "AA077:module instance index exceed")) {
    frame.result = 1;
    return frame_start::returned;
  }
  near_text.clear();
  sfl_near_text.clear();
  frame.statement = copy;
  frame.guard = guard;
  return frame_start::lowered;
}

int goto_target_class(const op_node* stmt) {
  tree_node* target = stmt->count >= 1 ? stmt->operands[0] : nullptr;
  return is_symbol(target) ? as_symbol_entry(target)->sym_class : SYM_NONE;
}

void dispatch(op_node* stmt, tree_node* guard) {
  switch (stmt->opcode) {
    case OP_ASSIGN:
    case SETREG:
    case SETREGFLOAT:
    case SETFLOAT:
    case SETMEM:
    case PP:
    case MM:
    case RANGE:
      lower_assignment(stmt, guard);
      return;
    case INPUT:
    case OUTPUT:
    case INOUT:
    case FUNC_IN:
    case FUNC_OUT:
    case FUNC_SELF:
    case BUS:
    case SEL:
    case BUSV:
    case SELV:
    case VAR:
    case REG:
    case REGWS:
    case REGWR:
    case MEM:
    case DEFMEM:
    case STRUCT:
    case STRUCTNAME:
    case DECLARE:
      lower_declaration(stmt, guard);
      return;
    case MODULE:
    case CIRCUIT:
      generate_module(stmt, guard);
      return;
    case IF:
    case ALT:
    case ANY:
    case INTFOR:
      lower_condition_block(stmt, guard);
      return;
    case PAR:
      if (stmt->count >= 1 && declares_states(stmt->operands[0]))
        lower_state_statement(stmt, guard);
      else
        lower_condition_block(stmt, guard);
      return;
    case STATENAME:
    case FIRSTSTATE:
    case STATE:
      lower_state_statement(stmt, guard);
      return;
    case GOTO:
      if (goto_target_class(stmt) == SYM_STATE)
        lower_state_statement(stmt, guard);
      else if (goto_target_class(stmt) == SYM_LABEL)
        lower_control_statement(stmt, guard);
      return;
    case STAGENAME:
    case SEGMENTNAME:
    case STAGE:
    case SEGMENT:
    case CALL:
    case GENERATE:
    case RELAY:
    case FINISH:
      lower_stage_statement(stmt, guard);
      return;
    case FUNC:
    case DO:
    case PROCNAME:
    case PROCDEF:
    case PROC:
    case SEQ:
    case INIT:
    case RETURN:
      lower_control_statement(stmt, guard);
      return;
    case SUBMODULE:
    case DISPLAY:
    case WRITE:
    case MONITOR:
    case VFINISH:
    case VSTOP:
    case READMEMH:
    case READMEMB:
      lower_instance_or_directive(stmt, guard);
      return;
    default:
      return;  // no effect
  }
}

}  // namespace

bool declares_states(const tree_node* declarations) {
  for (const tree_node* cell = declarations; is_op_kind(cell) && as_op(cell)->count >= 2; cell = operand(cell, 0))
    if (is_opcode(operand(cell, 1), STATENAME)) return true;
  return false;
}

tree_node* statement_at_hand() { return statements_at_hand().empty() ? nullptr : statements_at_hand().back(); }
const std::vector<tree_node*>& statements_being_lowered() { return statements_at_hand(); }

// A statement list is a chain of ',' or ';' cells, each lowering its element
// (operand 1) and then the rest of the chain (operand 0). The rest is taken
// in a loop rather than by recursion, so a block of any length needs no
// native stack: every cell still goes through the frame in the same order,
// and the current line during each cell's work is that cell's, as with one
// line-stack slot per cell; the chain uses one slot in all, so a long block
// cannot overflow the line stack either.
int lower_stmt(tree_node* stmt, tree_node* guard) {
  struct depth_count {
    depth_count() { ++lowering_depth; }
    ~depth_count() { --lowering_depth; }
  } counted;
  opened_frame frame;
  if (open_frame(stmt, guard, true, frame) == frame_start::returned) return frame.result;
  push_linestack(frame.statement);
  for (;;) {
    op_node* copy = frame.statement;
    if ((copy->opcode == OP_SEQ || copy->opcode == OP_LIST) && copy->count >= 2) {
      lower_stmt(copy->operands[1], frame.guard);
      if (copy->opcode == OP_LIST && error_flag) break;
      tree_node* rest = copy->operands[0];
      if (open_frame(rest, frame.guard, false, frame) == frame_start::returned) break;
      cur_line = frame.statement->line;
      cur_file = frame.statement->file;
      continue;
    }
    statement_scope at_hand(copy);
    dispatch(copy, frame.guard);
    break;
  }
  pop_linestack();
  return 0;
}
