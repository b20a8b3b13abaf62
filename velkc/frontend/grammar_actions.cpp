/*
 * Builds the tree nodes for the grammar's rules and records what each declaration says on its
 * symbol entries. A description is handed on by hand_over: first to parse_tree_hook, then to
 * lower_stmt. A declaration sets fields of an entry: declaration, value, definition, auxiliary,
 * width and flags. Most actions return an action_result: fail and bad_symbol report an error and
 * leave it empty, while some refusals report and return a result that holds null.
 * act_module_declaration takes local_symbols only after make_clock_reset has run. Both instance
 * actions check the work bound before they create any entry.
 */
#include "frontend/grammar_actions.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/limits.h"
#include "core/lower.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/output_target.h"
#include "core/tokens.h"
#include "core/work_bound.h"

// When set, this receives each statement handed over, before it is lowered, so it sees the tree as
// parsed; null skips it.
void (*parse_tree_hook)(tree_node* stmt) = nullptr;

namespace {

// The widths a real value can be stored in (IEEE single and double).
constexpr int single_width = 32;
constexpr int double_width = 64;
// Every reading of _random is a register of this width.
constexpr int random_width = 32;

// An operator node with the operands in the order listed.
tree_node* op(int opcode, std::initializer_list<tree_node*> operands) { return make_node(opcode, operands); }
tree_node* one() { return make_int_node(1); }

// The entry a node stands for, or null when the node is not a symbol.
symbol_entry* entry_of(tree_node* n) { return is_symbol(n) ? as_symbol_entry(n) : nullptr; }

void set_operand(tree_node* n, int i, tree_node* value) { as_op(n)->operands[i] = value; }

// Only these two widths pass; for example 32 is accepted and 48 is refused.
bool real_width(int32_t width) { return width == single_width || width == double_width; }

// The result is empty, which keep treats as a refusal; a result that holds null is still kept by
// keep.
action_result fail(const char* message) {
  report_error(message);
  return std::nullopt;
}

// The port list of a module or circuit defined without a declare block: its
// terminal declarations, in the shape of a declare block's port list (each
// cell holds the earlier statements in operand 0), so that every reader of a
// port list finds the terminals in the order written.
tree_node* body_port_list(tree_node* facilities) {
  // Starts from the outermost cell and walks inward. Each terminal found wraps the list built so
  // far, so the terminal met last ends up in the outermost cell.
  tree_node* ports = nullptr;
  for (tree_node* cell = facilities; is_opcode(cell, OP_SEQ); cell = operand(cell, 0))
    if (is_terminal_declaration(operand(cell, 1))) ports = op(OP_SEQ, {ports, operand(cell, 1)});
  return ports;
}

// An instance takes its module's declaration, symbol list and flags.
void copy_submodule(symbol_entry* instance, const symbol_entry* module) {
  instance->sym_class = SYM_SUBMODULE;
  instance->declaration = module->declaration;
  instance->value = module->value;
  instance->flags = module->flags;
}

// The work of instances: each element of each instance gets a net per
// terminal of its module (parameters are bound, not connected); false, after
// the message near the largest instance, when the work passes its bound.
bool add_instance_work(int64_t elements, int64_t terminals, const char* largest) {
  // For example 4 elements of a module with 3 connected terminals add 12 times
  // instance_terminal_steps; add_work tells whether the total still lies within the bound.
  if (add_work(elements * terminals * instance_terminal_steps)) return true;
  // The message names the largest instance, or an empty name when the caller has none.
  report_work_bound(instance_work_too_large, cur_line, largest ? largest : "");
  return false;
}

// Counts the module's symbol list and skips both parameter classes; a module whose value is not a
// symbol counts 0.
int64_t connected_terminals(const symbol_entry* module) {
  int64_t count = 0;
  for (const symbol_entry* t = is_symbol(module->value) ? as_symbol_entry(module->value) : nullptr; t; t = t->next)
    if (t->sym_class != SYM_PARAM_INT && t->sym_class != SYM_PARAM_STR) ++count;
  return count;
}

// Whether the module being read already holds its implicit clock and reset
// (the SFL scanner makes them at the module keyword).
bool has_clock_reset() {
  // False when there is no local list, and also when only one of the two names is in it.
  return local_symbols && find_symbol_in_list(local_symbols, opts().clock_name.c_str()) &&
         find_symbol_in_list(local_symbols, opts().reset_name.c_str());
}

}  // namespace

// ---- values of the parser stack ---------------------------------------------

tree_node* node_of(const token_value& v) {
  // Only node and symbol values carry a node; a line or empty value gives null.
  return v.kind == token_value::tag::node || v.kind == token_value::tag::symbol ? v.node : nullptr;
}

// A symbol goes back on the stack as a symbol value, so symbol_of can find its entry again.
token_value value_of(tree_node* n) {
  return is_symbol(n) ? token_value::of_symbol(as_symbol_entry(n)) : token_value::of_node(n);
}

// Returns false only for an empty result; a result holding null is stored as the value of null.
bool keep(token_value& out, action_result r) {
  if (!r) return false;
  out = value_of(*r);
  return true;
}

// Null when the value carries no entry or when the entry has another class; the actions then
// refuse with bad_symbol.
symbol_entry* symbol_of(const token_value& v, int sym_class) {
  symbol_entry* e = entry_of(node_of(v));
  return e && e->sym_class == sym_class ? e : nullptr;
}

action_result bad_symbol() { return fail("Y9007:syntax error"); }

// In SFL the construct is reported and gives null.
tree_node* velk_only(tree_node* v) {
  if (opts().velk_input) return v;
  report_error("Y9003:syntax error");
  return nullptr;
}

// Only a Velk keyword token that carries a line moves the node to that line.
void set_keyword_line(tree_node* node, const token_value& keyword) {
  if (opts().velk_input && node && keyword.kind == token_value::tag::line) node->line = keyword.line;
}

// ---- descriptions -------------------------------------------------------------

void hand_over(tree_node* stmt) {
  if (parse_tree_hook) parse_tree_hook(stmt);
  lower_stmt(stmt, const_one);
}

void lower_description(tree_node* description, bool refused_in_sfl) {
  hand_over(description);
  // Set after each description, so that the next names read are checked as top-level names by the
  // classifier.
  toplevel_flag = 1;
  if (refused_in_sfl && !opts().velk_input) report_error("Y9003:syntax error");
}

// Gives the string node stored as the parameter's value; a parameter with no value cannot be read.
action_result act_param_str_value(const token_value& param) {
  symbol_entry* p = symbol_of(param, SYM_PARAM_STR);
  if (!p) return bad_symbol();
  if (!p->value) return fail("Y9077:not initialized param_str");
  return p->value;
}

action_result act_struct_declaration(const token_value& tag, tree_node* members) {
  tree_node* n = op(STRUCT, {node_of(tag), members});
  symbol_entry* type = symbol_of(tag, SYM_STRUCT);
  if (!type) return bad_symbol();
  // Instances read both fields later: act_struct_instances copies the members and this symbol list
  // onto each element.
  type->declaration = members;
  type->value = local_symbols;
  return n;
}

action_result act_module_declaration(bool velk, const token_value& keyword, const token_value& name,
                                     tree_node* interface_def, tree_node* params, tree_node* ports,
                                     tree_node* special_args) {
  // The DECLARE node is built before the checks, but it is returned only when they pass.
  tree_node* n = op(DECLARE, {node_of(name), ports});
  if (velk) set_keyword_line(n, keyword);
  symbol_entry* m = symbol_of(name, SYM_MODULE);
  if (!m) return bad_symbol();
  if (velk) {
    // A Velk declaration needs a top-level module entry, and a given interface part must be an
    // operator node.
    if (m->kind != NODE_TOPLEVEL_SYMBOL || (interface_def && interface_def->kind != NODE_OP)) return bad_symbol();
    if (is_opcode(interface_def, INTERFACE)) m->flags |= FLAG_INTERFACE;
    if (is_opcode(interface_def, SIMULATION)) m->flags |= FLAG_SIMULATION;
    if (!(m->flags & FLAG_INTERFACE)) make_clock_reset();
    // The pair holds the ports, the special arguments (always null in Velk), the parameters and
    // the module.
    m->declaration = op(OP_PAIR, {ports, nullptr, params, m});
  } else {
    if (interface_def) m->flags |= FLAG_INTERFACE;
    m->declaration = op(OP_PAIR, {ports, special_args, params, m});
    if (!(m->flags & FLAG_INTERFACE)) make_clock_reset();
  }
  // Taken after the clock and reset exist, so that a declaration without
  // terminals still lists them.
  m->value = local_symbols;
  m->sym_class = SYM_MODULE;
  return n;
}

action_result act_module_definition(int opcode, const token_value& name, std::initializer_list<tree_node*> parts) {
  // Operand 0 is the name and the parts follow, so operands[2] is the second part, which
  // body_port_list reads as the module's facilities.
  std::vector<tree_node*> operands{node_of(name)};
  operands.insert(operands.end(), parts.begin(), parts.end());
  tree_node* n = make_node(opcode, static_cast<int>(operands.size()), operands.data());
  symbol_entry* m = symbol_of(name, SYM_MODULE);
  if (!m) return bad_symbol();
  // Only a module that no declare block has declared gets its port list from the body here.
  if (!m->declaration) {
    m->declaration = op(OP_PAIR, {body_port_list(operands[2]), nullptr, nullptr, m});
    // The scanner made the clock and reset at the module keyword already;
    // making them twice would declare them twice.
    if (!(m->flags & FLAG_INTERFACE) && !has_clock_reset()) make_clock_reset();
    m->value = local_symbols;
    m->sym_class = SYM_MODULE;
    record_undeclared_module(m);
  }
  return n;
}

action_result act_velk_module_definition(const token_value& keyword, const token_value& name,
                                         tree_node* facilities, tree_node* actions) {
  // The name goes in slot 0, the facilities in slot 2 and the actions in slot 5; the other slots
  // stay null.
  tree_node* n = op(MODULE, {node_of(name), nullptr, facilities, nullptr, nullptr, actions, nullptr});
  set_keyword_line(n, keyword);
  symbol_entry* m = symbol_of(name, SYM_MODULE);
  if (!m) return bad_symbol();
  // Velk needs a declare block first. The error gives a result holding null, not an empty one.
  if (opts().velk_input && !m->declaration) {
    report_errorf("Y9001:no declare module(%s)", m->name);
    return nullptr;
  }
  return n;
}

action_result act_instrarg(int opcode, const token_value& term, int sym_class, tree_node* list) {
  tree_node* n = op(opcode, {node_of(term), list});
  symbol_entry* t = symbol_of(term, sym_class);
  if (!t) return bad_symbol();
  // The terminal's argument list is recorded on it; act_control_activation refuses a terminal that
  // has no declaration.
  t->declaration = op(OP_PAIR, {t, list});
  return n;
}

action_result act_instrarg_submodule(const token_value& instance, const token_value& term, tree_node* list) {
  tree_node* inst = node_of(instance);
  // An instance array element comes as an operator node rather than a symbol, so the node is built
  // but nothing is recorded.
  tree_node* n = op(INSTRARG, {node_of(term), inst, list});
  if (!inst) return bad_symbol();
  // An element of an instance array has no entry of its own to record on.
  if (is_symbol(inst)) {
    symbol_entry* e = as_symbol_entry(inst);
    if (e->sym_class != SYM_SUBMODULE) return bad_symbol();
    // The instance keeps its module's declaration (its ports, which the
    // writers and the instance's nets read); the mapping goes into a list of
    // the instance's own, which the activation reads first.
    e->auxiliary = op(OP_LIST, {e->auxiliary, op(OP_PAIR, {node_of(term), list})});
  }
  return n;
}

action_result act_set_declaration(int opcode, const token_value& name, int sym_class, tree_node* second) {
  tree_node* n = op(opcode, {node_of(name), second});
  symbol_entry* e = symbol_of(name, sym_class);
  if (!e) return bad_symbol();
  // The second operand becomes the entry's declaration, whatever the opcode.
  e->declaration = second;
  return n;
}

action_result act_behavior(int opcode, const token_value& name, int sym_class, std::initializer_list<tree_node*> parts) {
  std::vector<tree_node*> operands{node_of(name)};
  operands.insert(operands.end(), parts.begin(), parts.end());
  tree_node* n = make_node(opcode, static_cast<int>(operands.size()), operands.data());
  symbol_entry* e = symbol_of(name, sym_class);
  if (!e) return bad_symbol();
  // The first of the parts becomes the definition.
  e->definition = operands[1];
  return n;
}

tree_node* act_control_behavior(tree_node* node, const token_value& keyword) {
  set_keyword_line(node, keyword);
  // Labels and states declared in the behaviour may be declared again later.
  if (label_decl_count) clear_label_marks();
  if (state_decl_count) clear_state_marks();
  return node;
}

tree_node* act_block_action(tree_node* block) {
  // A block clears only the state marks; label marks stay until the behaviour ends.
  if (state_decl_count) clear_state_marks();
  return block;
}

// ---- statements -----------------------------------------------------------------

action_result act_if(tree_node* cond, tree_node* then_action, tree_node* else_action, bool has_else) {
  // An else branch is refused in SFL before the condition is even looked at.
  if (has_else && !opts().velk_input) return fail("Y9011:syntax error");
  if (!cond) return bad_symbol();
  // A condition known now (a plain integer, a string comparison) chooses at once.
  if (opts().velk_input && cond->kind == NODE_INT) {
    if (as_int(cond)->value) return then_action;
    return has_else ? else_action : op(NOP, {});
  }
  return has_else ? op(IF, {cond, then_action, else_action}) : op(IF, {cond, then_action});
}

action_result act_string_compare(tree_node* a, tree_node* b, bool equality) {
  if (!a || !b) return bad_symbol();
  if (a->kind != NODE_STRING || b->kind != NODE_STRING) return fail("Y9077:not initialized param_str");
  // strcmp compares as unsigned characters; the texts keep their quotes.
  int order = std::strcmp(as_string(a)->text, as_string(b)->text);
  int result;
  // For example strcmp returning -5 gives -1 when ordering; equality gives 1 or 0.
  if (equality)
    result = order == 0 ? 1 : 0;
  else
    result = order == 0 ? 0 : (order < 0 ? -1 : 1);
  return make_int_node(result);
}

tree_node* act_alt_any(int opcode, const token_value& keyword, tree_node* facilities, tree_node* items,
                       tree_node* else_action) {
  // The else action, when there is one, is the block's second operand.
  tree_node* block = else_action ? op(opcode, {items, else_action}) : op(opcode, {items});
  tree_node* n = op(OP_SEQ, {block, facilities});
  // Facilities are Velk only; the nodes are built first, but SFL returns null.
  if (!opts().velk_input && facilities) {
    report_error("Y9003:syntax error");
    return nullptr;
  }
  set_keyword_line(n, keyword);
  return n;
}

action_result act_control_activation(const token_value& term, tree_node* args, int sym_class,
                                     const char* undeclared_message) {
  // The DO node is returned only for a terminal that has a declaration, that is a terminal whose
  // argument list was declared.
  tree_node* n = op(DO, {node_of(term), args});
  symbol_entry* t = symbol_of(term, sym_class);
  if (!t) return bad_symbol();
  if (!t->declaration) {
    report_error(undeclared_message);
    return nullptr;
  }
  return n;
}

// ---- expressions ------------------------------------------------------------------

action_result act_read_check(read_kind kind, tree_node* value) {
  // SFL input reads every terminal without a check.
  if (!opts().velk_input) return value;
  switch (kind) {
    case read_kind::own_output:
      // Reading its own output always succeeds; the warning appears only while the option is off.
      if (!opts().opt_canreadoutput) report_warning("YW065:Warning:reading output terminal");
      return value;
    case read_kind::own_func_out:
      if (opts().opt_canreadoutput) {
        report_warning("YW066:Warning:reading control output terminal");
        return value;
      }
      report_error("Y9018:reading control output terminal");
      return nullptr;
    case read_kind::submodule_input:
      if (opts().opt_canreadoutput) {
        report_warning("YW067:Warning:reading submodule input terminal");
        return value;
      }
      report_error("Y9019:reading submodule input terminal");
      return nullptr;
    case read_kind::submodule_func_in:
      if (opts().opt_canreadoutput) {
        report_warning("YW068:Warning:reading submodule control input terminal");
        return value;
      }
      // Unlike the cases above, this refusal leaves the result empty instead of holding null.
      return fail("Y9020:reading submodule control input terminal");
  }
  return value;
}

action_result act_call_value(tree_node* instance, const token_value& term, int sym_class, tree_node* args) {
  symbol_entry* t = symbol_of(term, sym_class);
  if (!t) return bad_symbol();
  // The call stands for the terminal's return value.
  if (!opts().velk_input || !t->auxiliary) {
    report_errorf("Y9028:return signal is not defined for %s", t->name);
    return std::nullopt;
  }
  // The REFTERM reads the return signal and the DO activates the terminal with its arguments. With
  // an instance, both parts name that instance.
  if (instance) return op(REFTERM, {instance, t->auxiliary, op(DO, {instance, t, args})});
  return op(REFTERM, {t->auxiliary, op(DO, {t, args})});
}

tree_node* act_pre_increment(tree_node* reg, int opcode) {
  // The expression reads a wire holding the new value while the register is
  // set to it.
  symbol_entry* next = temp_symbol(SYM_WIRE);
  next->width = -1;
  // For example with the add opcode the wire holds reg + 1, the register is set to the wire, and
  // the expression reads the wire.
  tree_node* update = op(OP_ASSIGN, {next, op(opcode, {reg, one()})});
  return op(REFTERM, {next, op(DO, {op(OP_SEQ, {update, op(SETREG, {reg, next})})})});
}

tree_node* act_random() {
  // Without a random register in the target, a plain RANDOM node is read in place.
  if (!module_target().random_register) return op(RANDOM, {nullptr});
  // A register loaded with a fresh value every clock, lowered at once.
  symbol_entry* r = temp_symbol(SYM_REG);
  r->clock = module_clock();
  r->width = random_width;
  // The register's update is lowered now, ahead of the statement that reads it.
  hand_over(op(SETREG, {r, op(RANDOM, {nullptr})}));
  return r;
}

tree_node* act_sized(int opcode, tree_node* width, tree_node* value) {
  // A width that is not constant is reported, but the node is built anyway; SFL then refuses REP
  // with Y9017 and the other opcodes with Y9003.
  if (!is_const(width)) report_error("Y9080:Interger type required");
  tree_node* n = op(opcode, {width, value});
  if (opts().velk_input) return n;
  report_error(opcode == REP ? "Y9017:syntax error" : "Y9003:syntax error");
  return nullptr;
}

action_result act_select_range(tree_node* operand_node, tree_node* range) {
  // The range must be an operator node with both bounds present; they become operands 1 and 2 of
  // the select.
  if (!range || range->kind != NODE_OP || !operand(range, 0) || !operand(range, 1)) return bad_symbol();
  return op(OP_SELECT, {operand_node, operand(range, 0), operand(range, 1)});
}

action_result act_param_int_expr(const token_value& param) {
  symbol_entry* p = symbol_of(param, SYM_PARAM_INT);
  if (!p) return bad_symbol();
  // The parameter's entry is returned, not its value, but it is returned only once a value has
  // been given.
  if (!p->value) {
    report_error("Y9026:Initialize required to use param_int here");
    return nullptr;
  }
  return p;
}

tree_node* act_constant_width(tree_node* width) {
  // The width is returned even when the error was reported.
  if (!is_const(width)) report_error("Y9080:Interger type required");
  return width;
}

// ---- facility definitions -------------------------------------------------------

namespace {

// FLAG_VECTOR, and the width itself when it is known now.
void record_width(symbol_entry* e, tree_node* width) {
  e->flags |= FLAG_VECTOR;
  // A width that is not constant leaves the entry's width as it was.
  if (is_const(width)) e->width = eval_int(width);
}

// Each initial value of a memory: a real one as its bit pattern, any other
// sized to the word width.
bool wrap_initial_values(tree_node* inits, tree_node* width) {
  // Each cell holds its value in operand 0 and the next cell in operand 1, and the values are
  // replaced in place.
  for (tree_node* cell = inits; cell; cell = operand(cell, 1)) {
    tree_node* value = operand(cell, 0);
    if (!value) {
      report_error("Y9007:syntax error");
      return false;
    }
    if (is_real_node(value)) {
      // For example a real value in a 64-bit memory becomes its 64-bit pattern, while a 16-bit
      // memory is refused.
      int32_t w = eval_int(width);
      if (!real_width(w)) {
        report_error("Y9084:Destination must be 32 or 64bit");
        return false;
      }
      set_operand(cell, 0, real_to_bits(w, value));
    } else {
      // A value that is not real is wrapped to the word width.
      set_operand(cell, 0, op(LEN, {value, width}));
    }
  }
  return true;
}

}  // namespace

action_result act_record_width(const token_value& name, int sym_class, tree_node* width) {
  symbol_entry* e = symbol_of(name, sym_class);
  if (!e) return bad_symbol();
  record_width(e, width);
  return op(TERM, {e, width});
}

action_result act_reg_namedef(const token_value& reg, tree_node* width, tree_node* value, bool value_is_expr) {
  symbol_entry* r = symbol_of(reg, SYM_REG);
  if (!r) return bad_symbol();
  if (width) record_width(r, width);
  // An expression is sized to the register's width, or to 1 without a width; any other value is
  // kept as given.
  r->value = value_is_expr ? op(LEN, {value, width ? width : one()}) : value;
  return op(TERM, {r, width ? width : one()});
}

action_result act_reg_real_namedef(const token_value& reg, tree_node* width, tree_node* value) {
  symbol_entry* r = symbol_of(reg, SYM_REG);
  if (!r) return bad_symbol();
  tree_node* n = op(TERM, {r, width});
  // The flag is set and the node built before the width check, and no width is recorded here.
  r->flags |= FLAG_VECTOR;
  int32_t w = eval_int(width);
  if (!real_width(w)) return fail("Y9084:Destination must be 32 or 64bit");
  r->value = real_to_bits(w, value);
  return n;
}

action_result act_mem_namedef(const token_value& mem, tree_node* words, tree_node* width, tree_node* inits) {
  // Without a width neither the flag nor a width is recorded, and the words are 1 bit wide.
  if (width) {
    symbol_entry* m = symbol_of(mem, SYM_MEM);
    if (!m) return bad_symbol();
    // With initial values only the vector flag is recorded here.
    if (inits)
      m->flags |= FLAG_VECTOR;
    else
      record_width(m, width);
  }
  tree_node* word_width = width ? width : one();
  if (!inits) return op(DEFMEM, {node_of(mem), words, word_width});
  // The initial values are rewritten in their own list before it goes into the DEFMEM node.
  if (!wrap_initial_values(inits, word_width)) return std::nullopt;
  return op(DEFMEM, {node_of(mem), words, word_width, inits});
}

action_result act_param_def(const token_value& param, int sym_class, tree_node* value) {
  symbol_entry* p = symbol_of(param, sym_class);
  if (!p) return bad_symbol();
  p->value = value;
  // The list cell holds null first and the parameter second.
  return op(OP_LIST, {nullptr, p});
}

action_result act_param_term(const token_value& param, int sym_class) {
  // The keywords param_int and param_str come as the same tokens as the
  // parameter names but carry no entry.
  symbol_entry* p = symbol_of(param, sym_class);
  if (!p) return bad_symbol();
  return p;
}

action_result act_control_term_def(const token_value& term, int sym_class, tree_node* args, tree_node* ret) {
  symbol_entry* t = symbol_of(term, sym_class);
  if (!t) return bad_symbol();
  // The return value is kept for act_call_value; the declaration is set only when there are
  // arguments.
  t->auxiliary = ret;
  if (args) t->declaration = op(OP_PAIR, {t, args});
  return t;
}

action_result act_struct_namedef(tree_node* previous, tree_node* dname, tree_node* init) {
  symbol_entry* instance;
  int32_t count = 1;
  // An array name comes from act_struct_dname_array, with the count in operand 1. For example a
  // count of 0 is refused, and so is any count above max_instance_elements.
  if (is_opcode(dname, TAGNAME)) {
    instance = entry_of(operand(dname, 0));
    count = eval_int(operand(dname, 1));
    if (count < 1) return fail("Y9075:Number of module instance must be greater than 0");
    if (count > max_instance_elements) return fail(instance_array_too_large);
  } else {
    instance = entry_of(dname);
  }
  if (!instance || instance->sym_class != SYM_STRUCT_INST) return bad_symbol();
  // The width holds the element count, which is 1 for a single instance.
  instance->width = count;
  return op(OP_LIST, {previous, op(OP_PAIR, {instance, init})});
}

action_result act_struct_dname_array(const token_value& name, tree_node* width) {
  symbol_entry* instance = symbol_of(name, SYM_STRUCT_INST);
  if (!instance) return bad_symbol();
  // From now on the scanner returns STRUCTINAME for the name: uses index it.
  instance->flags |= FLAG_STRUCT_ARRAY;
  return op(TAGNAME, {instance, width});
}

action_result act_struct_instances(const token_value& tag, tree_node* type_node, tree_node* list) {
  symbol_entry* type = symbol_of(tag, SYM_STRUCT);
  if (!type || !list) return bad_symbol();
  tree_node* members = type->declaration;
  bool is_reg = is_opcode(type_node, REG);
  tree_node* attributes = is_reg && as_op(type_node)->count > 0 ? operand(type_node, 0) : nullptr;
  int64_t elements = 0;
  const symbol_entry* largest = nullptr;
  // The first pass only counts elements, for example a[3] and b give 4, so that the bound is
  // checked before any entry is made.
  for (tree_node* cell = list; cell; cell = operand(cell, 0)) {
    symbol_entry* base = entry_of(operand(operand(cell, 1), 0));
    elements += base && base->width > 1 ? base->width : 1;
    if (base && (!largest || base->width > largest->width)) largest = base;
  }
  int64_t member_count = 0;
  // The members are chained through operand 0, like the list.
  for (tree_node* m = members; m; m = operand(m, 0)) ++member_count;
  if (!add_instance_work(elements, member_count, largest ? largest->name : nullptr)) return std::nullopt;
  tree_node* result = nullptr;
  for (tree_node* cell = list; cell; cell = operand(cell, 0)) {
    tree_node* definition = operand(cell, 1);
    symbol_entry* base = entry_of(operand(definition, 0));
    if (!base) return bad_symbol();
    tree_node* init = operand(definition, 1);
    // Every element of an array starts from the same initial value. A type
    // refused where it was declared (a member or the whole past the width
    // limit) has no width, and its value, as wide, is not made.
    bool packs = init && is_reg && is_opcode(init, INITVAL);
    tree_node* packed = !packs ? init : type->width > 0 ? pack_struct_init(members, init) : nullptr;
    // Element 0 is the base entry and the others are new ones; for example base s with width 3
    // gives s, s_1 and s_2.
    for (int k = 0; k < base->width; ++k) {
      symbol_entry* instance = base;
      if (k > 0) {
        instance = add_symbol(format_text("%s_%d", base->name, k).c_str());
        instance->sym_class = base->sym_class;
        instance->width = base->width;
        instance->lsb = base->lsb;
        instance->depth = base->depth;
        instance->flags = base->flags;
      }
      instance->declaration = members;
      instance->value = type->value;
      instance->definition = type_node;
      result = op(OP_SEQ, {result, op(STRUCTNAME, {type, instance, type_node, packed})});
      // For a wire type packed is the initial value unchanged, so any initial value refuses it
      // after its node is added.
      if (packed && !is_reg) return fail("Y9078:not reg type initialize");
      tree_node* member_chain = nullptr;
      for (tree_node* m = members; m; m = operand(m, 0)) {
        tree_node* term = operand(m, 1);
        symbol_entry* member = term ? entry_of(operand(term, 0)) : nullptr;
        if (!member) return bad_symbol();
        // For example member x of instance s_1 becomes _s_1_x.
        symbol_entry* e = add_symbol(format_text("_%s_%s", instance->name, member->name).c_str());
        e->flags |= FLAG_DECLARED;
        if (is_reg) {
          e->sym_class = SYM_REG;
          e->clock = module_clock();
          e->reset = module_reset();
          // The attributes may replace the clock and reset, and they add flags.
          if (attributes) e->flags |= apply_attributes(attributes, &e->clock, &e->reset);
        } else {
          e->sym_class = SYM_WIRE;
        }
        member_chain = op(OP_LIST, {member_chain, e});
      }
      // The auxiliary is a CONCAT of the member entries, with the last member in the outermost
      // cell.
      instance->auxiliary = op(CONCAT, {member_chain});
    }
  }
  return result;
}

action_result act_submodule_dname(const token_value& name, tree_node* bindings, tree_node* width) {
  symbol_entry* instance = symbol_of(name, SYM_SUBMODULE);
  if (!instance) return bad_symbol();
  if (bindings) instance->definition = bindings;
  if (!width) {
    // A width of 0 marks a single instance, not an array.
    instance->width = 0;
    return instance;
  }
  instance->width = eval_int(width);
  instance->flags |= FLAG_VECTOR;
  if (instance->width < 1) return fail("Y9075:Number of module instance must be greater than 0");
  if (instance->width > max_instance_elements) {
    // A count that is too large leaves the width at 0 again before the refusal.
    instance->width = 0;
    return fail(instance_array_too_large);
  }
  return instance;
}

action_result act_submodule_instances(const token_value& module, tree_node* list) {
  tree_node* n = op(SUBMODULE, {node_of(module), list});
  if (list && list->kind != NODE_OP) return bad_symbol();
  symbol_entry* m = symbol_of(module, SYM_MODULE);
  if (!m) return bad_symbol();
  // As with structures, the elements are counted and the bound checked before any entry is made;
  // parameters are not counted as terminals.
  int64_t elements = 0;
  const symbol_entry* largest = nullptr;
  for (tree_node* cell = list; cell; cell = operand(cell, 0)) {
    symbol_entry* instance = entry_of(operand(cell, 1));
    if (!instance) return bad_symbol();
    elements += instance->width > 1 ? instance->width : 1;
    if (!largest || instance->width > largest->width) largest = instance;
  }
  if (!add_instance_work(elements, connected_terminals(m), largest ? largest->name : nullptr)) return std::nullopt;
  for (tree_node* cell = list; cell; cell = operand(cell, 0)) {
    symbol_entry* instance = entry_of(operand(cell, 1));
    // In verbose mode each instance's import is reported.
    if (opts().opt_verbose) std::fprintf(info_stream, "Import submodule:%s as %s\n", m->name, instance->name);
    copy_submodule(instance, m);
    // The elements of an array follow their first element in the chain.
    for (int i = 1; i < instance->width; ++i) {
      // Each new element's cell goes right after the instance's cell; for example u with width 3
      // gives u, u_2, u_1 and then the rest of the list.
      symbol_entry* element = add_symbol(format_text("%s_%d", instance->name, i).c_str());
      copy_submodule(element, m);
      set_operand(cell, 0, op(OP_LIST, {operand(cell, 0), element}));
    }
  }
  return n;
}
