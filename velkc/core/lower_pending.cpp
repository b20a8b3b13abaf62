// Statement groups that are not built yet. SFL stages are refused with a
// clear message, so that a design that needs them never passes for lowered.
#include "diagnostics.h"
#include "lower.h"
#include "lower_internal.h"

int lower_stage_statement(op_node*, tree_node*) {
  report_error("AA122:SFL stages are not available in this build");
  return 1;
}
