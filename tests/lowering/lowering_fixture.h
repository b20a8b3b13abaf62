// Shared set-up of the lowering tests: the database fixture with the
// lowering's options and context reset, a module clock and reset, builders
// for statements and a compact text form of trees for shape checks.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "../database/database_fixture.h"
#include "core/instances.h"
#include "core/lower.h"
#include "core/lower_internal.h"

class lowering_test : public database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    make_node(NOP, {});  // the shared constants one and zero
    edit_options().out_verilog = 1;
    edit_options().out_vhdl = 0;
    edit_options().out_systemc = 0;
    select_outputs();
    edit_options().opt_sel = 0;
    edit_options().opt_sim = 1;
    edit_options().opt_scond = 0;
    edit_options().opt_sc_hook = 0;
    edit_options().opt_vasy = 0;
    edit_options().opt_sc_output_lv = 0;
    edit_options().opt_velk2sfl = 0;
    edit_options().clock_name = "m_clock";
    edit_options().reset_name = "p_reset";
    cur_state_machine = nullptr;
    state_count = 0;
    machine_owns_states = 0;
    cur_function = nullptr;
    cur_proc = nullptr;
    cur_seq_step = nullptr;
  }

  // The module being defined: its implicit reset and clock inputs.
  void module_with_clock() { make_clock_reset(); }

  static tree_node* assign(tree_node* destination, tree_node* value) { return op(OP_ASSIGN, {destination, value}); }
  static tree_node* setreg(tree_node* destination, tree_node* value) { return op(SETREG, {destination, value}); }
  static tree_node* term(tree_node* symbol, tree_node* width) { return op(TERM, {symbol, width}); }
  // A chain of list cells (operand 0 the next cell) holding the elements in
  // the given order from the head.
  static tree_node* chain(int opcode, std::initializer_list<tree_node*> elements) {
    std::vector<tree_node*> items(elements);
    tree_node* head = nullptr;
    for (auto it = items.rbegin(); it != items.rend(); ++it) head = op(opcode, {head, *it});
    return head;
  }
  // An action list: a forward chain of ';' cells, first action at the head.
  static tree_node* actions(std::initializer_list<tree_node*> elements) { return chain(OP_SEQ, elements); }

  static int lower(tree_node* stmt, tree_node* guard = nullptr) { return lower_stmt(stmt, guard ? guard : const_one); }

  struct guarded {
    tree_node* guard;
    tree_node* value;  // the data of a memory write
    tree_node* address = nullptr;
  };
  // The terms of a symbol's definition list, in list order (newest first).
  static std::vector<guarded> terms(const symbol_entry* s) {
    std::vector<guarded> out;
    for (tree_node* cell = s->definition; cell; cell = operand(cell, 0)) {
      tree_node* t = operand(cell, 1);
      if (as_op(t)->count == 3)
        out.push_back({operand(t, 0), operand(t, 2), operand(t, 1)});
      else
        out.push_back({operand(t, 0), operand(t, 1)});
    }
    return out;
  }

  static std::string opcode_name(int opcode) {
    switch (opcode) {
      case OP_SIZED: return "OP_SIZED";
      case OP_MUL: return "OP_MUL";
      case OP_ADD: return "OP_ADD";
      case OP_LIST: return "OP_LIST";
      case OP_SUB: return "OP_SUB";
      case OP_PAIR: return "OP_PAIR";
      case OP_DIV: return "OP_DIV";
      case OP_COND: return "OP_COND";
      case OP_SEQ: return "OP_SEQ";
      case OP_SELECT: return "OP_SELECT";
      case OP_ASSIGN: return "OP_ASSIGN";
      default: return token_name(opcode);
    }
  }

  // Text form: symbols by name, bit strings in quotes, integers as numbers,
  // operators as NAME(operands), a null operand as "-".
  static std::string show(const tree_node* n) {
    if (!n) return "-";
    switch (n->kind) {
      case NODE_INT:
        return std::to_string(static_cast<const int_node*>(n)->value);
      case NODE_BITS:
        return "'" + std::string(as_bits(n)->text) + "'";
      case NODE_LOCAL_SYMBOL:
      case NODE_TOPLEVEL_SYMBOL:
        return static_cast<const symbol_entry*>(n)->name;
      case NODE_OP:
      case NODE_INT_EXPR: {
        const op_node* o = as_op(n);
        std::string name = opcode_name(o->opcode);
        std::string text = name + "(";
        for (int i = 0; i < o->count; ++i) text += (i ? "," : "") + show(o->operands[i]);
        return text + ")";
      }
      default:
        return "?";
    }
  }

  // The number of the next temporary: names are counted over the whole run.
  static int next_temp() {
    symbol_entry* probe = temp_symbol(SYM_WIRE);
    return std::atoi(probe->name + 5) + 1;  // "_net_" or "_reg_"
  }
  static std::string net(int n) { return "_net_" + std::to_string(n); }
};
