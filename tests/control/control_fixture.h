// Shared set-up of the control tests: the database fixture plus a clean
// lowering context inside a module with its clock and reset.
#pragma once

#include <string>
#include <vector>

#include "../database/database_fixture.h"
#include "core/lower.h"
#include "core/lower_internal.h"
#include "core/net_checks.h"
#include "core/state_machines.h"

class control_test : public database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    edit_options().opt_gray = 0;
    edit_options().out_vhdl = 0;
    edit_options().opt_sel = 0;
    edit_options().opt_sc_hook = 0;
    edit_options().opt_scond = 0;
    edit_options().opt_regreport = 0;
    cur_state_machine = nullptr;
    state_count = 0;
    machine_owns_states = 0;
    cur_stage = nullptr;
    cur_segment = nullptr;
    cur_segment_return = nullptr;
    cur_function = nullptr;
    cur_proc = nullptr;
    cur_seq_step = nullptr;
    seq_return_cond = nullptr;
    seq_prev_cond = nullptr;
    cur_module_node = nullptr;
    make_clock_reset();
    // The shared constants exist from the first make_node on; statements
    // below are lowered under const_one before they may have made one.
    make_node(OP_LIST, {nullptr, nullptr});
  }

  // A forward chain of list cells (head = first element).
  static tree_node* forward_chain(int opcode, const std::vector<tree_node*>& elements) {
    tree_node* head = nullptr;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) head = make_node(opcode, {head, *it});
    return head;
  }

  // A reverse chain of list cells (head = last element).
  static tree_node* reverse_chain(int opcode, const std::vector<tree_node*>& elements) {
    tree_node* head = nullptr;
    for (tree_node* e : elements) head = make_node(opcode, {head, e});
    return head;
  }

  // The guarded terms of a definition list, newest first.
  static std::vector<op_node*> terms(const symbol_entry* s) {
    std::vector<op_node*> out;
    for (tree_node* cell = s->definition; cell && is_opcode(cell, OP_LIST); cell = operand(cell, 0))
      out.push_back(as_op(operand(cell, 1)));
    return out;
  }

  // A readable form of a tree for failure messages: symbols by name,
  // integers in decimal, bit strings quoted, operators as (name operands).
  static std::string show(const tree_node* n) {
    if (!n) return "null";
    switch (n->kind) {
      case NODE_INT: return std::to_string(static_cast<const int_node*>(n)->value);
      case NODE_BITS: return "'" + text_of(n) + "'";
      case NODE_LOCAL_SYMBOL:
      case NODE_TOPLEVEL_SYMBOL: return static_cast<const symbol_entry*>(n)->name;
      case NODE_OP:
      case NODE_INT_EXPR: {
        std::string out = std::string("(") + token_name(as_op(n)->opcode);
        for (int i = 0; i < as_op(n)->count; ++i) out += " " + show(as_op(n)->operands[i]);
        return out + ")";
      }
      default: return "?";
    }
  }

  // The value of an integer or bit-string constant.
  static int value_of(tree_node* n) { return n && n->kind == NODE_BITS ? bits_to_int(n) : eval_int(n); }

  // A one-term definition (guard, value) made directly on the symbol.
  static void define(symbol_entry* s, tree_node* value, tree_node* guard = nullptr) {
    s->definition = make_node(OP_LIST, {s->definition, make_node(OP_PAIR, {guard ? guard : const_one, value})});
  }
};

// Structural equality of two trees, showing both when they differ.
#define EXPECT_SAME(actual, expected)                                                     \
  EXPECT_TRUE(same_expr((actual), (expected))) << "actual:   " << control_test::show(actual) \
                                               << "\nexpected: " << control_test::show(expected)
