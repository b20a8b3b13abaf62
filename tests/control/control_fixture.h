// Shared set-up of the control tests: the database fixture plus a clean
// lowering context inside a module with its clock and reset.
#pragma once

#include <string>
#include <vector>

#include "../database/database_fixture.h"
#include "lower.h"
#include "lower_internal.h"
#include "net_checks.h"
#include "state_machines.h"

class control_test : public database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    opt_gray = 0;
    out_vhdl = 0;
    opt_sel = 0;
    opt_sc_hook = 0;
    opt_scond = 0;
    opt_regreport = 0;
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

  // A one-term definition (guard, value) made directly on the symbol.
  static void define(symbol_entry* s, tree_node* value, tree_node* guard = nullptr) {
    s->definition = make_node(OP_LIST, {s->definition, make_node(OP_PAIR, {guard ? guard : const_one, value})});
  }
};
