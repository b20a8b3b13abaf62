// Operator nodes: folding, the operand limit, copy, check and structural
// equality, including chains far longer than the native stack allows to
// recurse over.
#include <vector>

#include "database_fixture.h"

namespace {

using trees = database_test;

// Verilog widens both operands of & | ^ ~ to the width of the expression
// and its destination: a fold stands only where the folded tree keeps the
// width and, widened, the value. x is one bit, w eight, u a signal whose
// width is not known yet (as while the source is read).
TEST_F(trees, make_node_folds_only_where_width_and_value_stay) {
  make_node(NOP, {});  // makes const_one and const_zero
  ASSERT_NE(const_one, nullptr);
  // The shared constants print as 1 and 0.
  EXPECT_EQ(text_of(const_one), "1");
  EXPECT_EQ(text_of(const_zero), "0");

  tree_node* x = local("x");
  tree_node* w = local("w", SYM_WIRE, 8);
  // A width of 0 marks a width not yet known.
  tree_node* u = local("u", SYM_WIRE, 0);
  tree_node* one = bits("1");   // a 1 the source wrote
  tree_node* zero = bits("0");
  tree_node* kept = nullptr;    // the node is built as it stands
  // or_w is the one-operand reduction |w; !(!w) folds to this very node in the cases below.
  tree_node* or_w = op(WOR, {w, nullptr, nullptr});
  tree_node* lnot_w = op(NOTOP, {or_w, nullptr});  // !w as the grammar builds it
  struct fold_case {
    const char* what;
    int opcode;
    std::vector<tree_node*> operands;
    tree_node* expected;
  };
  const fold_case cases[] = {
      {"0 | x", OROP, {const_zero, x}, x},
      {"x | 0", OROP, {x, zero}, x},
      {"0 | w: w keeps its width", OROP, {const_zero, w}, w},
      {"w | 0", OROP, {w, zero}, w},
      {"u | 0: a signal has a width", OROP, {u, zero}, u},
      {"0 | 5: an integer has none", OROP, {const_zero, num(5)}, kept},
      {"x | 1", OROP, {x, const_one}, const_one},
      {"written 1 | x: that 1", OROP, {one, x}, one},
      {"w | 1 keeps w's upper bits", OROP, {w, const_one}, kept},
      {"1 | w", OROP, {const_one, w}, kept},
      {"u | 1: u's width is not known", OROP, {u, one}, kept},
      {"(x == w) | 1", OROP, {op(EQ, {x, w, nullptr}), one}, one},
      {"w[2] | 1", OROP, {op(OP_SELECT, {w, num(2), nullptr}), one}, one},
      {"w[3:0] | 1", OROP, {op(OP_SELECT, {w, num(3), num(0)}), one}, kept},
      {"w[4:3] | 1: two bits", OROP, {op(OP_SELECT, {w, num(4), num(3)}), one}, kept},
      {"x | x", OROP, {x, x}, x},
      {"w | w with a null third operand", OROP, {w, w, nullptr}, w},
      {"x & 1", ANDOP, {x, const_one}, x},
      {"1 & x", ANDOP, {one, x}, x},
      {"w & 1 is w's bit 0", ANDOP, {w, one}, kept},
      {"1 & w", ANDOP, {const_one, w}, kept},
      {"1 & 3", ANDOP, {const_one, num(3)}, kept},
      {"0 & x", ANDOP, {const_zero, x}, const_zero},
      {"x & written 0: that 0", ANDOP, {x, zero}, zero},
      {"0 & w is eight bits wide", ANDOP, {zero, w}, kept},
      {"w & 0 is eight bits wide", ANDOP, {w, const_zero}, kept},
      {"{x, x} & 0", ANDOP, {op(CONCAT, {x, x}), zero}, kept},
      {"w & w", ANDOP, {w, w}, w},
      {"0 ^ x", XOROP, {const_zero, x}, x},
      {"w ^ 0", XOROP, {w, zero}, w},
      {"x ^ 1 is not ~x", XOROP, {x, const_one}, kept},
      {"1 ^ w", XOROP, {one, w}, kept},
      {"true ^ true", XOROP, {const_one, const_one}, const_zero},
      {"x ^ x", XOROP, {x, x}, kept},
      {"~true", NOTOP, {const_one}, const_zero},
      {"~false", NOTOP, {const_zero}, const_one},
      {"~ of a written 1 is widened first", NOTOP, {one}, kept},
      {"~~x", NOTOP, {op(NOTOP, {x})}, x},
      {"~~w", NOTOP, {op(NOTOP, {w})}, w},
      {"~(!w): !w is widened, then inverted", NOTOP, {lnot_w}, kept},
      {"!(!w) is one bit, as |w is", NOTOP, {lnot_w, nullptr}, or_w},
      {"!(~x)", NOTOP, {op(NOTOP, {x}), nullptr}, x},
  };
  // A non-null expected value is the exact node the fold must return. A null one means the node is
  // kept: an operator node with the same opcode and the full operand count.
  for (const fold_case& c : cases) {
    tree_node* result = make_node(c.opcode, static_cast<int>(c.operands.size()), c.operands.data());
    if (c.expected) {
      EXPECT_EQ(result, c.expected) << c.what;
    } else {
      // ASSERT stops the case here, so as_op on the next line never receives a node of another
      // kind.
      ASSERT_TRUE(is_opcode(result, c.opcode)) << c.what;
      EXPECT_EQ(as_op(result)->count, static_cast<int>(c.operands.size())) << c.what;
    }
  }
  // Two written ones give a written zero, which stays a value.
  tree_node* both = make_node(XOROP, {one, bits("1")});
  EXPECT_EQ(text_of(both), "0");
  EXPECT_NE(both, const_zero);
  EXPECT_EQ(messages(), "");
}

// A copy whose operands were replaced folds again by the same rules.
TEST_F(trees, resimplify_folds_an_operator_built_without_folding) {
  // The call is made only to create const_one and const_zero.
  make_node(NOP, {});
  tree_node* x = local("x");
  tree_node* w = local("w", SYM_WIRE, 8);
  // raw builds an OP_PAIR node and then overwrites its opcode, so the node is built without going
  // through the folding rules.
  auto raw = [](int opcode, std::vector<tree_node*> operands) {
    op_node* n = as_op(make_node(OP_PAIR, static_cast<int>(operands.size()), operands.data()));
    n->opcode = opcode;
    return static_cast<tree_node*>(n);
  };
  EXPECT_EQ(resimplify(raw(ANDOP, {bits("1"), x})), x);
  EXPECT_EQ(resimplify(raw(OROP, {w, bits("0")})), w);
  EXPECT_EQ(resimplify(raw(NOTOP, {raw(NOTOP, {x})})), x);
  tree_node* wide = raw(OROP, {w, bits("1")});
  // w | 1 would lose w's upper bits, so resimplify hands back the same node.
  EXPECT_EQ(resimplify(wide), wide);
  tree_node* kept = raw(ANDOP, {x, local("y")});
  EXPECT_EQ(resimplify(kept), kept);
  EXPECT_EQ(resimplify(x), x);
  // A symbol and null come back unchanged.
  EXPECT_EQ(resimplify(nullptr), nullptr);
}

TEST_F(trees, make_node_keeps_what_does_not_fold) {
  tree_node* x = local("x");
  tree_node* y = local("y");

  tree_node* wide_one = bits("01");  // two characters: not the constant 1
  EXPECT_TRUE(is_opcode(op(ANDOP, {wide_one, x}), ANDOP));
  EXPECT_TRUE(is_opcode(op(ANDOP, {x, y}), ANDOP));
  // Adding zero is not one of the folded forms, so the node is kept.
  EXPECT_TRUE(is_opcode(op(OP_ADD, {x, const_zero}), OP_ADD));

  // Integer constant-expression nodes are never folded.
  tree_node* expr = ie(ANDOP, {num(1), num(1)});
  EXPECT_EQ(expr->kind, NODE_INT_EXPR);
}

TEST_F(trees, operator_nodes_take_the_current_position_and_keep_their_operands) {
  cur_line = 40;
  cur_file = intern_file_name("ctl.velk");
  tree_node* a = local("a");
  // Null operands keep their slots, and the count is the number passed, 3.
  tree_node* n = op(OP_ASSIGN, {a, nullptr, num(3)});
  ASSERT_EQ(n->kind, NODE_OP);
  EXPECT_EQ(as_op(n)->count, 3);
  EXPECT_EQ(operand(n, 0), a);
  EXPECT_EQ(operand(n, 1), nullptr);
  EXPECT_EQ(n->line, 40);
  EXPECT_STREQ(source_file(n), "ctl.velk");
}

TEST_F(trees, the_operand_limit_is_2495) {
  // One slot more than the limit, so max_operands + 1 operands can be passed.
  std::vector<tree_node*> operands(max_operands + 1, nullptr);
  EXPECT_EQ(as_op(make_node(CONCAT, max_operands, operands.data()))->count, 2495);
  EXPECT_EQ(as_op(make_int_expr_node(OP_ADD, max_operands, operands.data()))->count, 2495);
  // One operand over the limit is fatal: plain nodes report AF017, and the integer and real
  // expression builders report AF020.
  DIES_WITH(make_node(CONCAT, max_operands + 1, operands.data()), "AF017:size too large");
  DIES_WITH(make_int_expr_node(OP_ADD, max_operands + 1, operands.data()), "AF020:size too large");
  DIES_WITH(make_real_expr_node(OP_ADD, max_operands + 1, operands.data()), "AF020:size too large");
}

// Opcodes are held in 16 bits: every token code fits, and a code that would
// not is refused rather than stored as another.
TEST_F(trees, operator_records_keep_their_opcode) {
  // Each code, up to last_named_token, must read back unchanged from the 16-bit field.
  for (int opcode : {int{OP_ASSIGN}, int{SETREG}, last_named_token})
    EXPECT_EQ(as_op(make_node(opcode, {nullptr, nullptr}))->opcode, opcode) << token_name(opcode);
  // 32768 is one past INT16_MAX, the first code a signed 16-bit field cannot hold, and it ends the
  // run instead of wrapping.
  DIES_WITH(make_node(INT16_MAX + 1, {}), "AF120:internal error \\(operator node with opcode 32768\\)");
}

TEST_F(trees, same_expr) {
  symbol_entry* p = toplevel("P", SYM_PARAM_INT);
  p->value = num(3);
  tree_node* a = local("a");
  tree_node* a_again = local("a2");
  as_symbol(a_again)->name = "a";  // distinct entry, same name
  make_node(NOP, {});

  struct same_case {
    const char* what;
    tree_node* x;
    tree_node* y;
    int expected;
  };
  // same_expr compares values, not only pointers: a parameter compares by its value and an integer
  // expression by its result, while two distinct entries differ even with the same name.
  const same_case cases[] = {
      {"null and null", nullptr, nullptr, 1},
      {"null and a literal", nullptr, num(1), 0},
      {"const_one and a fresh 1", const_one, bits("1"), 1},
      {"texts 01 and 1", bits("01"), bits("1"), 0},
      {"integer 3 and a parameter of value 3", num(3), p, 1},
      {"integer 3 and 2 + 1", num(3), ie(OP_ADD, {num(2), num(1)}), 1},
      {"integer 3 and 4", num(3), num(4), 0},
      {"two entries of one name", a, a_again, 0},
      {"a symbol and itself", a, a, 1},
      {"a + 1 twice", op(OP_ADD, {a, bits("1")}), op(OP_ADD, {a, bits("1")}), 1},
      {"a + 1 and a - 1", op(OP_ADD, {a, bits("1")}), op(OP_SUB, {a, bits("1")}), 0},
      {"operand counts differ", op(OP_ADD, {a, bits("1")}), op(OP_ADD, {a, bits("1"), nullptr}), 0},
      {"reals 1.5 and 1.5", real_literal("1.5"), real_literal("1.5"), 1},
      {"real expressions", re(OP_ADD, {real_literal("1.0"), real_literal("2.0")}),
       re(OP_ADD, {real_literal("1.0"), real_literal("2.0")}), 1},
      {"strings", string_literal("\"x\""), string_literal("\"x\""), 1},
      {"literal kinds differ", bits("1"), num(1), 0},
  };
  for (const same_case& c : cases) EXPECT_EQ(same_expr(c.x, c.y), c.expected) << c.what;
  EXPECT_EQ(messages(), "");
}

TEST_F(trees, copy_tree_copies_operator_nodes_and_shares_everything_else) {
  cur_line = 5;
  tree_node* a = local("a");
  tree_node* lit = bits("101");
  tree_node* k = ie(OP_ADD, {num(1), num(2)});
  tree_node* inner = op(OP_ADD, {a, lit});
  tree_node* source = op(OP_ASSIGN, {a, inner, k, nullptr});

  cur_line = 99;  // copies keep the source's position
  cur_file = intern_file_name("elsewhere.velk");
  tree_node* copy = copy_tree(source);
  ASSERT_NE(copy, source);
  // The copy differs as a pointer but is structurally equal.
  EXPECT_TRUE(same_expr(copy, source));
  EXPECT_EQ(copy->line, 5);
  EXPECT_STREQ(source_file(copy), "top.velk");
  // Operator nodes are copied fresh and keep the position of their source.
  EXPECT_NE(operand(copy, 1), inner);
  EXPECT_EQ(operand(copy, 1)->line, 5);
  EXPECT_STREQ(source_file(operand(copy, 1)), "top.velk");
  // Symbols and literals are shared, not copied.
  EXPECT_EQ(operand(copy, 0), a);
  EXPECT_EQ(operand(operand(copy, 1), 1), lit);
  EXPECT_EQ(operand(copy, 2), k);  // constant expressions are shared
  EXPECT_EQ(operand(copy, 3), nullptr);

  EXPECT_EQ(copy_tree(nullptr), nullptr);
  // A node that is not an operator comes back as itself.
  EXPECT_EQ(copy_tree(lit), lit);
}

TEST_F(trees, check_node_stops_the_run_at_a_record_of_no_known_kind) {
  tree_node* x = bits("1");
  tree_node* n = op(OP_ADD, {x, x});
  check_node(n);
  check_node(nullptr);
  // Setting kind to 42 makes the record one that check_node does not recognise.
  x->kind = 42;
  DIES_WITH(check_node(n), "AF120:internal error \\(tree record of unknown kind 42\\)");
  // make_node checks its operands too, so building over the bad record also ends the run.
  DIES_WITH(op(OP_ADD, {x, num(1)}), "AF120:internal error");
}

// A block of 100,000 statements is a chain of that many cells.
tree_node* long_chain(int opcode, int length, tree_node* element) {
  // Each node takes the chain built so far as operand 0 and the element as operand 1, so the first
  // node built lies deepest, with a null operand 0.
  tree_node* chain = nullptr;
  for (int i = 0; i < length; ++i) chain = make_node(opcode, {chain, element});
  return chain;
}

constexpr int long_chain_length = 100000;

TEST_F(trees, walks_over_very_long_chains_do_not_recurse) {
  tree_node* stmt = op(OP_ASSIGN, {local("w"), bits("1")});
  for (int opcode : {OP_SEQ, OP_LIST}) {
    tree_node* chain = long_chain(opcode, long_chain_length, stmt);
    // Checking, copying and comparing must each get through all 100000 levels without recursing to
    // that depth.
    check_node(chain);
    tree_node* copy = copy_tree(chain);
    EXPECT_NE(copy, chain);
    EXPECT_EQ(same_expr(copy, chain), 1);
    // A difference at the far end of the chain is found.
    tree_node* last = copy;
    while (operand(last, 0)) last = operand(last, 0);
    // The deepest node here belongs to the copy, so changing its operand leaves the original
    // untouched, and same_expr must reach this far down to see the difference.
    as_op(last)->operands[1] = bits("0");
    EXPECT_EQ(same_expr(copy, chain), 0);
  }
  // With opt_check_hiz set, expr_has_z searches nested operands as well, so it has to reach the
  // bottom of the chain.
  edit_options().opt_check_hiz = 1;
  tree_node* deep = long_chain(OP_SEQ, long_chain_length, bits("1"));
  EXPECT_EQ(expr_has_z(deep), 0);
  tree_node* far = deep;
  while (operand(far, 0)) far = operand(far, 0);
  as_op(far)->operands[1] = bits("1Z");
  EXPECT_EQ(expr_has_z(deep), 1);
}

TEST_F(trees, bits_to_int_reads_only_ones_and_keeps_the_last_32_characters) {
  // Only the character 1 sets a bit, so 1X1Z reads as 1010, which is 10. Bits past 32 fall off the
  // top: the 33-character case keeps 10…011, which is 0x80000003, or -2147483645.
  const std::pair<const char*, int32_t> cases[] = {
      {"0", 0},
      {"101", 5},
      {"1X1Z", 10},
      {"11111111111111111111111111111111", -1},
      {"10000000000000000000000000000000", std::numeric_limits<int32_t>::min()},
      {"110000000000000000000000000000011", -2147483645},  // 33 characters: the first falls away
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(bits_to_int(bits(text)), value) << text;
}

TEST_F(trees, z_tests) {
  // Lower-case z counts as Z, and X does not.
  EXPECT_EQ(bits_have_z(bits("10z")), 1);
  EXPECT_EQ(bits_have_z(bits("10X")), 0);
  EXPECT_EQ(bits_have_z(nullptr), 0);
  EXPECT_EQ(bits_have_z(num(0)), 0);

  tree_node* a = local("a");
  tree_node* direct = op(OP_ADD, {a, bits("Z")});
  tree_node* nested = op(OP_ADD, {a, op(OP_SUB, {a, bits("Z")})});
  EXPECT_EQ(expr_has_z(bits("Z")), 1);
  EXPECT_EQ(expr_has_z(direct), 1);
  EXPECT_EQ(expr_has_z(nested), 0);  // only direct operands without -check_hiz
  // The Z inside an integer expression is not counted.
  EXPECT_EQ(expr_has_z(ie(OP_ADD, {bits("Z"), num(1)})), 0);
  EXPECT_EQ(expr_has_z(nullptr), 0);
  edit_options().opt_check_hiz = 1;
  EXPECT_EQ(expr_has_z(nested), 1);
}

TEST_F(trees, small_queries) {
  tree_node* a = local("a");
  for (int opcode : {EQ, NE, LE, LT, GE, GT}) EXPECT_EQ(comparison_op(op(opcode, {a, a})), opcode);
  EXPECT_EQ(comparison_op(op(OP_ADD, {a, a})), 0);
  // Integer-expression nodes report their comparison too.
  EXPECT_EQ(comparison_op(ie(LT, {num(1), num(2)})), LT);
  EXPECT_EQ(comparison_op(a), 0);
  EXPECT_EQ(comparison_op(nullptr), 0);

  EXPECT_EQ(is_real_node(real_literal("1.0")), 1);
  EXPECT_EQ(is_real_node(re(OP_ADD, {real_literal("1.0"), real_literal("1.0")})), 1);
  EXPECT_EQ(is_real_node(num(1)), 0);
  EXPECT_EQ(is_real_node(nullptr), 0);

  // For a symbol, the same pointer comes back cast; for anything else, null.
  EXPECT_EQ(as_symbol(a), static_cast<symbol_entry*>(a));
  EXPECT_EQ(as_symbol(num(1)), nullptr);
  EXPECT_EQ(as_symbol(nullptr), nullptr);
}

}  // namespace
