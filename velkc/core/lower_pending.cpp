// Statement groups that are not built yet. SFL stages are refused with a
// clear message; the others stop the run at the statement, so that a design
// that needs them never passes for lowered.
#include "diagnostics.h"
#include "lower.h"
#include "lower_internal.h"

int lower_stage_statement(op_node*, tree_node*) {
  report_error("AA122:SFL stages are not available in this build");
  return 1;
}

int lower_condition_block(op_node* stmt, tree_node*) { internal_error(stmt, "not lowered yet"); }
int lower_state_statement(op_node* stmt, tree_node*) { internal_error(stmt, "not lowered yet"); }
int lower_control_statement(op_node* stmt, tree_node*) { internal_error(stmt, "not lowered yet"); }
int generate_module(tree_node* module_node, tree_node*) { internal_error(module_node, "not lowered yet"); }
