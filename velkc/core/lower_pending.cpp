// Statement groups that are not built yet. SFL stages are refused with a
// clear message, so that a design that needs them never passes for lowered.
// A finish outside any stage ends a proc, which Velk designs need now.
#include "core/diagnostics.h"
#include "core/lower.h"
#include "core/lower_internal.h"
#include "core/tokens.h"

int lower_stage_statement(op_node* stmt, tree_node* guard) {
  if (stmt->opcode == FINISH && !cur_stage) return lower_proc_finish(stmt, guard);
  report_error("AA122:SFL stages are not available in this build");
  return 1;
}
