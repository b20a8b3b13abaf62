// The larger grammar actions: descriptions and their hand-over to the
// lowering, declarations that write symbol entries, instances, conditions,
// reading checks and calls used as values. Each returns the rule's value, or
// nullopt when the reduction is abandoned (after its own message).
#pragma once

#include <initializer_list>

#include "frontend/parse_helpers.h"
#include "frontend/token_value.h"

// Test hook: sees every tree the grammar hands to lower_stmt, before it is
// lowered (descriptions and the registers made for _random).
extern void (*parse_tree_hook)(tree_node* stmt);

// --- values of the parser stack ---------------------------------------------

// The tree a value holds (a node or a symbol entry); null for empty values and
// for the line numbers some keywords carry.
tree_node* node_of(const token_value& v);
// A stack value for a tree; symbol entries keep their symbol tag.
token_value value_of(tree_node* n);
// Stores an action's result; false when the reduction is to be abandoned.
bool keep(token_value& out, action_result r);
// The symbol entry a value holds when it is one of the given class, else null.
symbol_entry* symbol_of(const token_value& v, int sym_class);
// Reports "Y9007:syntax error" (a name without its symbol entry) and gives
// nullopt so the caller abandons its reduction.
action_result bad_symbol();
// The value itself with Velk input; with SFL input "Y9003:syntax error" and null.
tree_node* velk_only(tree_node* v);
// With Velk input, a keyword that carries its source line gives it to the node.
void set_keyword_line(tree_node* node, const token_value& keyword);

// --- descriptions -------------------------------------------------------------

// Hands a statement to the lowering at once (guard const_one).
void hand_over(tree_node* stmt);
// A complete top-level description: lowered, then top level again.
void lower_description(tree_node* description, bool refused_in_sfl);

action_result act_param_str_value(const token_value& param);
action_result act_struct_declaration(const token_value& tag, tree_node* members);
action_result act_module_declaration(bool velk, const token_value& keyword, const token_value& name,
                                     tree_node* interface_def, tree_node* params, tree_node* ports,
                                     tree_node* special_args);
action_result act_module_definition(int opcode, const token_value& name, std::initializer_list<tree_node*> parts);
action_result act_velk_module_definition(const token_value& keyword, const token_value& name,
                                         tree_node* facilities, tree_node* actions);
action_result act_instrarg(int opcode, const token_value& term, int sym_class, tree_node* list);
action_result act_instrarg_submodule(const token_value& instance, const token_value& term, tree_node* list);
action_result act_set_declaration(int opcode, const token_value& name, int sym_class, tree_node* second);
action_result act_behavior(int opcode, const token_value& name, int sym_class, std::initializer_list<tree_node*> parts);
tree_node* act_control_behavior(tree_node* node, const token_value& keyword);
tree_node* act_block_action(tree_node* block);

// --- statements -----------------------------------------------------------------

action_result act_if(tree_node* cond, tree_node* then_action, tree_node* else_action, bool has_else);
action_result act_string_compare(tree_node* a, tree_node* b, bool equality);
tree_node* act_alt_any(int opcode, const token_value& keyword, tree_node* facilities, tree_node* items,
                       tree_node* else_action);
action_result act_control_activation(const token_value& term, tree_node* args, int sym_class,
                                     const char* undeclared_message);

// --- expressions ------------------------------------------------------------------

enum class read_kind { own_output, own_func_out, submodule_input, submodule_func_in };
action_result act_read_check(read_kind kind, tree_node* value);
action_result act_call_value(tree_node* instance, const token_value& term, int sym_class, tree_node* args);
tree_node* act_pre_increment(tree_node* reg, int opcode);
tree_node* act_random();
tree_node* act_sized(int opcode, tree_node* width, tree_node* value);
action_result act_select_range(tree_node* operand, tree_node* range);
action_result act_param_int_expr(const token_value& param);
tree_node* act_constant_width(tree_node* width);

// --- facility definitions -------------------------------------------------------

// In these, a null width or initial-value list means that none was written.
action_result act_record_width(const token_value& name, int sym_class, tree_node* width);
action_result act_reg_namedef(const token_value& reg, tree_node* width, tree_node* value, bool value_is_expr);
action_result act_reg_real_namedef(const token_value& reg, tree_node* width, tree_node* value);
action_result act_mem_namedef(const token_value& mem, tree_node* words, tree_node* width, tree_node* inits);
action_result act_param_def(const token_value& param, int sym_class, tree_node* value);
action_result act_param_term(const token_value& param, int sym_class);
action_result act_control_term_def(const token_value& term, int sym_class, tree_node* args, tree_node* ret);
action_result act_struct_namedef(tree_node* previous, tree_node* dname, tree_node* init);
action_result act_struct_dname_array(const token_value& name, tree_node* width);
action_result act_struct_instances(const token_value& tag, tree_node* type, tree_node* list);
action_result act_submodule_dname(const token_value& name, tree_node* bindings, tree_node* width);
action_result act_submodule_instances(const token_value& module, tree_node* list);

