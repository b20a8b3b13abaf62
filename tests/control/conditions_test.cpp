// Conditions and blocks at the database level: the guards that if, alt and
// any give their actions, wide and compound conditions, constant conditions,
// and the unrolling of compile-time loops.
#include "control_fixture.h"

namespace {

// Builds statement trees the way the grammar would, lowers them, and reads back the guard that
// each assignment receives.
class conditions : public control_test {
 protected:
  // Makes a module-local input marked as declared, one bit wide unless a width is given.
  symbol_entry* input(const char* name, int width = 1) {
    symbol_entry* s = local(name, SYM_INPUT, width);
    s->flags |= FLAG_DECLARED;
    return s;
  }
  symbol_entry* wire(const char* name, int width = 1) {
    symbol_entry* s = local(name, SYM_WIRE, width);
    s->flags |= FLAG_DECLARED;
    return s;
  }
  // The action under test: y := 1. Each target gets one term, and that term's guard shows which
  // conditions the lowering combined.
  static tree_node* set_one(symbol_entry* w) { return make_node(OP_ASSIGN, {w, num(1)}); }
  static tree_node* item(tree_node* condition, tree_node* action) { return make_node(OP_COND, {condition, action}); }
  // Items are chained with reverse_chain, so the chain's head is the item written last. An else
  // part is wrapped in an ELSE node as the block's second operand; without one, the block has a
  // single operand.
  static tree_node* block(int opcode, const std::vector<tree_node*>& items, tree_node* otherwise = nullptr) {
    tree_node* chain = reverse_chain(OP_SEQ, items);
    if (otherwise) return make_node(opcode, {chain, make_node(ELSE, {otherwise})});
    return make_node(opcode, {chain});
  }
  // The guard of the one term of a symbol.
  static tree_node* only_guard(const symbol_entry* s) {
    // Expects exactly one term and records a failure naming the symbol otherwise. The guard is the
    // first operand of the newest term, or null if there are no terms.
    std::vector<op_node*> t = terms(s);
    EXPECT_EQ(t.size(), 1u) << s->name;
    return t.empty() ? nullptr : operand(t[0], 0);
  }
  static tree_node* and_(tree_node* a, tree_node* b) { return make_node(ANDOP, {a, b}); }
  static tree_node* not_(tree_node* a) { return make_node(NOTOP, {a}); }
};

TEST_F(conditions, alt_items_take_priority_in_the_order_written) {
  symbol_entry* g = input("g");
  symbol_entry* a = input("a");
  symbol_entry* b = input("b");
  symbol_entry* c = input("c");
  symbol_entry* y1 = wire("y1");
  symbol_entry* y2 = wire("y2");
  symbol_entry* y3 = wire("y3");
  symbol_entry* y4 = wire("y4");
  // Under alt, each item is guarded by the outer guard g, the negation of every earlier condition,
  // and its own condition. For example, c's guard is g, not a, not b, and c. The else part gets
  // the negation of all three.
  lower_stmt(block(ALT, {item(a, set_one(y1)), item(b, set_one(y2)), item(c, set_one(y3))}, set_one(y4)), g);
  EXPECT_SAME(only_guard(y1), and_(g, a));
  EXPECT_SAME(only_guard(y2), and_(and_(g, not_(a)), b));
  EXPECT_SAME(only_guard(y3), and_(and_(and_(g, not_(a)), not_(b)), c));
  EXPECT_SAME(only_guard(y4), and_(and_(and_(g, not_(a)), not_(b)), not_(c)));
  EXPECT_EQ(messages(), "");
  // Lowering the block must leave its work stack exactly as deep as it found it.
  EXPECT_EQ(work_stack_depth(), 0);
}

TEST_F(conditions, any_items_act_on_their_own_conditions) {
  symbol_entry* g = input("g");
  symbol_entry* a = input("a");
  symbol_entry* b = input("b");
  symbol_entry* y1 = wire("y1");
  symbol_entry* y2 = wire("y2");
  symbol_entry* y3 = wire("y3");
  // Under any, each item is guarded only by g and its own condition, with no negations of earlier
  // items.
  lower_stmt(block(ANY, {item(a, set_one(y1)), item(b, set_one(y2))}, set_one(y3)), g);
  EXPECT_SAME(only_guard(y1), and_(g, a));
  EXPECT_SAME(only_guard(y2), and_(g, b));
  // The else part acts when no condition holds; the chain is taken from the
  // item written last.
  EXPECT_SAME(only_guard(y3), and_(and_(g, not_(b)), not_(a)));
  EXPECT_EQ(messages(), "");
}

// A condition wider than one bit holds when any bit is 1, so a branch and
// its else part never act together, whatever the block.
TEST_F(conditions, wide_conditions_mean_any_bit_set) {
  // The database is rebuilt for each opcode, so v, y1 and y2 can be created again under the same
  // names.
  for (int opcode : {IF, ALT, ANY}) {
    SCOPED_TRACE(token_name(opcode));
    database_test::TearDown();
    database_test::SetUp();
    symbol_entry* v = input("v", 4);
    symbol_entry* y1 = wire("y1");
    symbol_entry* y2 = wire("y2");
    tree_node* stmt = opcode == IF ? make_node(IF, {v, set_one(y1), set_one(y2)})
                                   : block(opcode, {item(v, set_one(y1))}, set_one(y2));
    lower_stmt(stmt, const_one);
    tree_node* then_guard = only_guard(y1);
    // For the 4-bit v, the then-guard must be (NE v 0), and the else guard is exactly its
    // negation.
    ASSERT_TRUE(is_opcode(then_guard, NE)) << show(then_guard);
    EXPECT_EQ(operand(then_guard, 0), v);
    EXPECT_EQ(value_of(operand(then_guard, 1)), 0);
    EXPECT_SAME(only_guard(y2), not_(then_guard));
    EXPECT_EQ(messages(), "");
  }
}

TEST_F(conditions, compound_conditions_get_a_net_of_their_width) {
  struct row {
    int opcode;
    int width;  // of the operands, and so of the condition
  };
  // The rows cover if and alt at one and eight bits, and any at eight bits only.
  for (row r : {row{IF, 1}, row{IF, 8}, row{ALT, 1}, row{ALT, 8}, row{ANY, 8}}) {
    SCOPED_TRACE(testing::Message() << token_name(r.opcode) << ", " << r.width << " bits");
    database_test::TearDown();
    database_test::SetUp();
    symbol_entry* x = input("x", r.width);
    symbol_entry* z = input("z", r.width);
    symbol_entry* y1 = wire("y1");
    symbol_entry* y2 = wire("y2");
    tree_node* condition = make_node(OROP, {x, z});
    tree_node* stmt = r.opcode == IF ? make_node(IF, {condition, set_one(y1), set_one(y2)})
                                     : block(r.opcode, {item(condition, set_one(y1))}, set_one(y2));
    lower_stmt(stmt, const_one);
    tree_node* then_guard = only_guard(y1);
    // At widths above one, the guard may test the net against zero; at one bit, the guard may be
    // the net itself. In both cases the net must be a wire of the operands' width whose single
    // unguarded term is the whole condition.
    tree_node* net_node = r.width > 1 && is_opcode(then_guard, NE) ? operand(then_guard, 0) : then_guard;
    ASSERT_TRUE(net_node && net_node->kind == NODE_LOCAL_SYMBOL) << show(then_guard);
    symbol_entry* net = as_symbol_entry(net_node);
    EXPECT_EQ(net->sym_class, SYM_WIRE);
    EXPECT_EQ(net->width, r.width);
    EXPECT_SAME(only_guard(net), const_one);
    EXPECT_SAME(operand(terms(net)[0], 1), condition);
    if (r.width > 1) {
      ASSERT_TRUE(is_opcode(then_guard, NE)) << show(then_guard);
      EXPECT_EQ(value_of(operand(then_guard, 1)), 0);
    }
    EXPECT_SAME(only_guard(y2), not_(then_guard));
    EXPECT_EQ(messages(), "");
  }
}

// Even a one-bit condition is lowered to a comparison with zero, not used as the guard directly.
TEST_F(conditions, an_if_on_a_one_bit_signal_tests_it_against_zero) {
  symbol_entry* a = input("a");
  symbol_entry* y1 = wire("y1");
  lower_stmt(make_node(IF, {a, set_one(y1)}), const_one);
  tree_node* guard = only_guard(y1);
  ASSERT_TRUE(is_opcode(guard, NE)) << show(guard);
  EXPECT_EQ(operand(guard, 0), a);
}

TEST_F(conditions, constant_conditions) {
  // With verbose on, each integer-constant condition is reported as information, not as an error,
  // so error_flag stays 0.
  edit_options().opt_verbose = 1;
  symbol_entry* y1 = wire("y1");
  symbol_entry* y2 = wire("y2");
  symbol_entry* y3 = wire("y3");
  cur_line = 12;
  // The constant 0 drops the then-branch entirely, leaving y1 with no terms, while the else-branch
  // acts unguarded.
  lower_stmt(make_node(IF, {num(0), set_one(y1), set_one(y2)}), const_one);
  cur_line = 13;
  // The nonzero constant 5 counts as true, so y3 is set under const_one.
  lower_stmt(make_node(IF, {num(5), set_one(y3)}), const_one);
  EXPECT_EQ(terms(y1).size(), 0u);
  EXPECT_SAME(only_guard(y2), const_one);
  EXPECT_SAME(only_guard(y3), const_one);
  EXPECT_EQ(messages(),
            "top.velk:12:YI079:Information:Constant condition near ()\n"
            "top.velk:13:YI079:Information:Constant condition near ()\n");
  EXPECT_EQ(error_flag, 0);

  // The one-bit literal 0 is no integer constant: the branch stays, under a
  // generated net that is always 0.
  edit_options().opt_verbose = 0;
  symbol_entry* y4 = wire("y4");
  // bits("0") is a one-bit literal, not an integer constant, so no message is produced; the branch
  // is kept under a generated net whose term is const_zero.
  lower_stmt(make_node(IF, {bits("0"), set_one(y4)}), const_one);
  tree_node* guard = only_guard(y4);
  ASSERT_TRUE(guard && guard->kind == NODE_LOCAL_SYMBOL) << show(guard);
  symbol_entry* zero = as_symbol_entry(guard);
  EXPECT_NE(zero->flags & FLAG_GENERATED, 0u);
  EXPECT_SAME(operand(terms(zero)[0], 1), const_zero);
}

TEST_F(conditions, generate_loop_lowers_one_copy_per_round) {
  symbol_entry* i = local("i", SYM_INTEGER);
  symbol_entry* m = local("m", SYM_MEM, 4);
  m->depth = 4;
  // Rounds run with i = 0, 1, 2, 3, and each round adds one memory write of i at address i.
  tree_node* loop = make_node(INTFOR, {make_node(OP_ASSIGN, {i, num(0)}), ie(LT, {i, num(4)}),
                                       make_node(OP_ASSIGN, {i, ie(OP_ADD, {i, num(1)})}),
                                       make_node(SETMEM, {m, i, i})});
  lower_stmt(loop, const_one);
  std::vector<op_node*> writes = terms(m);
  ASSERT_EQ(writes.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    // Newest first: the round with i = 3 wrote last.
    tree_node* data = operand(writes[static_cast<size_t>(k)], 2);
    EXPECT_EQ(value_of(data), 3 - k);
  }
  // The test reads the loop variable's value from depth: 4 is the value that failed i < 4.
  EXPECT_EQ(i->depth, 4);
  EXPECT_EQ(messages(), "");
}

// A generate loop's rounds are work of its module: a loop that just fits the
// bound runs every round; a step more, and passing the bound anywhere in the
// loop is reported at the loop's line, near its variable, as the module's
// total (the loop did the least of it), and ends the run.
TEST_F(conditions, generate_rounds_count_in_the_work_of_the_module) {
  // Each call makes fresh integers i<suffix> and n<suffix>. Over four rounds the body sets n to i,
  // so n ends at 3.
  auto counting_loop = [this](const std::string& suffix, symbol_entry*& last) {
    symbol_entry* i = local(("i" + suffix).c_str(), SYM_INTEGER);
    last = local(("n" + suffix).c_str(), SYM_INTEGER);
    return make_node(INTFOR, {make_node(OP_ASSIGN, {i, num(0)}), ie(LT, {i, num(4)}),
                              make_node(OP_ASSIGN, {i, ie(OP_ADD, {i, num(1)})}), make_node(OP_ASSIGN, {last, i})});
  };
  symbol_entry* n = nullptr;
  lower_stmt(counting_loop("1", n), const_one);
  // The cost of one full loop, measured from a fresh work count; four rounds cost more than four
  // steps.
  int64_t loop_steps = work_done();
  EXPECT_GT(loop_steps, 4);
  EXPECT_EQ(n->depth, 3);

  reset_work();
  // Starting from bound minus one loop's cost, the second loop lands exactly on the bound and
  // still completes without a message.
  add_work(work_bound() - loop_steps);
  lower_stmt(counting_loop("2", n), const_one);
  EXPECT_EQ(n->depth, 3);
  EXPECT_EQ(messages(), "");

  reset_work();
  // One step more than that makes the third loop pass the bound.
  add_work(work_bound() - loop_steps + 1);
  // The loop takes its line from the moment it is built, so the report says 40 even though
  // cur_line is 1 when it is lowered.
  cur_line = 40;
  tree_node* loop = counting_loop("3", n);
  cur_line = 1;
  // The report is expected to end the process. The pattern is a regular expression, hence the
  // escaped parentheses; it names the bound, 8388608 steps, and the loop variable i3.
  DIES_WITH({ lower_stmt(loop, const_one); elaborate_expr(n, const_one, nullptr); },
            "top.velk:40:AA145:Generate loop too long \\(the work of its module passes 8388608 steps here\\) "
            "near \\(i3\\)");
}

// Loops nested in a loop are its work: passing a bound in the inner loop is
// reported at the outermost loop's line, near its variable.
TEST_F(conditions, a_bound_passed_in_nested_loops_is_the_outermost_loops) {
  symbol_entry* o = local("o", SYM_INTEGER);
  symbol_entry* k = local("k", SYM_INTEGER);
  symbol_entry* n = local("n", SYM_INTEGER);
  auto loop = [this](symbol_entry* v, int line, tree_node* body) {
    cur_line = line;
    return make_node(INTFOR, {make_node(OP_ASSIGN, {v, num(0)}), ie(LT, {v, num(3)}),
                              make_node(OP_ASSIGN, {v, ie(OP_ADD, {v, num(1)})}), body});
  };
  tree_node* inner = loop(k, 51, make_node(OP_ASSIGN, {n, k}));
  tree_node* outer = loop(o, 50, inner);
  cur_line = 1;
  add_work(work_bound() - 12);
  DIES_WITH({ lower_stmt(outer, const_one); elaborate_expr(n, const_one, nullptr); },
            "top.velk:50:AA145:Generate loop too long \\(the work of its module passes 8388608 steps here\\) "
            "near \\(o\\)");
}

TEST_F(conditions, a_generate_loop_that_never_ends_is_an_error) {
  cur_line = 30;
  // No initial step, a constant-true test, no step and no body: the loop never ends. Unlike
  // passing the work bound, this returns 0, sets error_flag and does not end the process.
  tree_node* loop = make_node(INTFOR, {nullptr, num(1), nullptr, nullptr});
  EXPECT_EQ(lower_stmt(loop, const_one), 0);
  EXPECT_EQ(messages(), "top.velk:30:AA139:generate loop does not end within 1000000 iterations near ()\n");
  EXPECT_EQ(error_flag, 1);
}

TEST_F(conditions, a_body_error_stops_the_loop_after_that_copy) {
  symbol_entry* i = local("i", SYM_INTEGER);
  symbol_entry* label = local("L", SYM_LABEL);
  cur_line = 8;
  tree_node* loop = make_node(INTFOR, {make_node(OP_ASSIGN, {i, num(0)}), ie(LT, {i, num(4)}),
                                       make_node(OP_ASSIGN, {i, ie(OP_ADD, {i, num(1)})}), make_node(GOTO, {label})});
  lower_stmt(loop, const_one);
  EXPECT_EQ(messages(), "top.velk:8:AA138:goto L outside a seq block near (L)\n");
  // The goto fails in the first copy, so only one message appears and the step never runs, leaving
  // i at 0.
  EXPECT_EQ(i->depth, 0);
}

}  // namespace
