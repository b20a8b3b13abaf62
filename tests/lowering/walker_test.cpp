// The walker's frame: what a statement under a false guard, after an error,
// on an instance array element or in a long chain does; the order of the
// terms it leaves; and the line that messages name.
#include <cstring>

#include "lowering_fixture.h"

namespace {

using walker = lowering_test;

TEST_F(walker, null_statement_and_false_guard_change_nothing) {
  symbol_entry* w = local("w", SYM_WIRE, 1);
  EXPECT_EQ(lower(nullptr), 0);
  EXPECT_EQ(lower(assign(w, bits("1")), const_zero), 0);
  EXPECT_EQ(lower(assign(w, bits("1")), bits("0")), 0);  // any "0" literal is false
  EXPECT_EQ(w->definition, nullptr);
  EXPECT_EQ(messages(), "");
}

TEST_F(walker, after_an_error_a_call_returns_1_and_changes_nothing) {
  symbol_entry* w = local("w", SYM_WIRE, 1);
  error_flag = 1;
  EXPECT_EQ(lower(assign(w, bits("1"))), 1);
  EXPECT_EQ(w->definition, nullptr);
}

TEST_F(walker, two_guarded_assignments_leave_b_before_a) {
  symbol_entry* w = local("w", SYM_WIRE, 2);
  symbol_entry* c = local("c", SYM_INPUT, 1);
  symbol_entry* d = local("d", SYM_INPUT, 1);
  // A then B in one action list, each under a guard of its own (as the
  // lowering of conditions hands them over).
  lower(assign(w, num(1)), c);
  lower(assign(w, num(2)), d);
  std::vector<guarded> t = terms(w);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].guard, d);
  EXPECT_EQ(show(t[0].value), "'10'");
  EXPECT_EQ(t[1].guard, c);
  EXPECT_EQ(show(t[1].value), "'01'");
}

TEST_F(walker, an_action_list_is_lowered_in_source_order) {
  symbol_entry* w = local("w", SYM_WIRE, 4);
  symbol_entry* v = local("v", SYM_WIRE, 4);
  tree_node* list = actions({assign(w, num(1)), assign(v, num(2))});
  std::string before = show(list);
  EXPECT_EQ(lower(list), 0);
  EXPECT_EQ(show(terms(w)[0].value), "'0001'");
  EXPECT_EQ(show(terms(v)[0].value), "'0010'");
  EXPECT_EQ(show(list), before) << "the parse tree's nodes are not changed";
}

TEST_F(walker, element_0_of_an_instance_array_is_the_instance_itself) {
  symbol_entry* u = local("u", SYM_SUBMODULE, 2);
  symbol_entry* u_1 = local("u_1", SYM_SUBMODULE, 2);
  symbol_entry* a = local("a", SYM_INPUT, 4);
  symbol_entry* net0 = local("_u_a", SYM_WIRE, 4);
  symbol_entry* net1 = local("_u_1_a", SYM_WIRE, 4);
  (void)u_1;
  EXPECT_EQ(lower(op(OP_ASSIGN, {op(SUBMODULENAME, {u, num(0)}), a, num(3)})), 0);
  EXPECT_EQ(lower(op(OP_ASSIGN, {op(SUBMODULENAME, {u, num(1)}), a, num(5)})), 0);
  ASSERT_EQ(terms(net0).size(), 1u);
  EXPECT_EQ(show(terms(net0)[0].value), "'0011'");
  ASSERT_EQ(terms(net1).size(), 1u);
  EXPECT_EQ(show(terms(net1)[0].value), "'0101'");
  EXPECT_EQ(messages(), "");
}

TEST_F(walker, an_element_beyond_the_array_reports_AA077_with_its_name) {
  symbol_entry* u = local("u", SYM_SUBMODULE, 2);
  symbol_entry* a = local("a", SYM_INPUT, 4);
  cur_line = 7;
  EXPECT_EQ(lower(op(OP_ASSIGN, {op(SUBMODULENAME, {u, num(2)}), a, num(3)})), 1);
  EXPECT_EQ(messages(), "top.velk:7:AA077:module instance index exceed near (u_2)\n");
}

TEST_F(walker, messages_name_the_nested_statement_and_the_line_comes_back) {
  symbol_entry* w = local("w", SYM_WIRE, 1);
  cur_line = 3;
  tree_node* first = assign(w, bits("1"));
  cur_line = 4;
  tree_node* second = assign(w, bits("0"));
  cur_line = 2;
  tree_node* list = actions({first, second});
  cur_line = 99;
  EXPECT_EQ(lower(list), 0);
  EXPECT_EQ(messages(), "top.velk:4:AA088:wire assertion conflict near (w)\n");
  EXPECT_EQ(cur_line, 99);
}

TEST_F(walker, the_first_error_in_a_block_of_100000_statements_stops_it) {
  constexpr int count = 100000;
  symbol_entry* r = local("r", SYM_REG, 1);
  tree_node* list = nullptr;
  // Built from the end, so that the head holds the first statement.
  for (int i = count - 1; i >= 0; --i) {
    cur_line = 10 + i;
    list = make_node(OP_SEQ, {list, make_node(SETREG, {r, bits("1")})});
  }
  cur_line = 5;
  // Unconditional register assignments conflict from the second one on: the
  // first error stops the chain, with the message at that statement's line.
  EXPECT_EQ(lower(list), 0);
  EXPECT_EQ(messages(), "top.velk:11:AA087:register assertion conflict near (r)\n");
  EXPECT_EQ(cur_line, 5);
  EXPECT_EQ(terms(r).size(), 1u);
}

TEST_F(walker, a_long_chain_of_distinct_assignments_lowers_completely) {
  constexpr int count = 100000;
  symbol_entry* c = local("c", SYM_INPUT, 1);
  std::vector<symbol_entry*> wires;
  tree_node* list = nullptr;
  for (int i = count - 1; i >= 0; --i) {
    cur_line = 10 + i;
    symbol_entry* w = local(("w" + std::to_string(i)).c_str(), SYM_WIRE, 1);
    wires.push_back(w);
    list = make_node(OP_SEQ, {list, make_node(OP_ASSIGN, {w, c})});
  }
  cur_line = 5;
  EXPECT_EQ(lower(list), 0);
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(cur_line, 5);
  for (symbol_entry* w : wires) ASSERT_EQ(terms(w).size(), 1u) << w->name;
}

TEST_F(walker, a_statement_of_an_unexpected_kind_stops_the_run) {
  cur_line = 12;
  DIES_WITH(lower(make_real_node(1.5)), "top.velk:12:AF120:internal error");
}

TEST_F(walker, a_symbol_statement_only_sets_the_near_text) {
  symbol_entry* w = local("wire_name", SYM_WIRE, 1);
  EXPECT_EQ(lower(w), 0);
  EXPECT_EQ(near_text, "wire_name");
  EXPECT_EQ(w->definition, nullptr);
}

}  // namespace
