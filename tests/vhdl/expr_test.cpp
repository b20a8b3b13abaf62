// The VHDL expression printer: leaves, every operator form with its folds
// and refusals, the dialects' conversions, and the resizing of a value to
// its target's width.
#include "vhdl_fixture.h"

namespace {

using vhdl_expr_test = vhdl_writer_test;

TEST_F(vhdl_expr_test, leaves) {
  enter_module();
  EXPECT_EQ(vhdl_text(bits("1")), "'1'");
  EXPECT_EQ(vhdl_text(bits("01Z1")), "\"01Z1\"");
  EXPECT_EQ(vhdl_text(bits("X")), "'X'");
  EXPECT_EQ(vhdl_text(num(42)), "42");
  symbol_entry* k = local("K", SYM_PARAM_INT);
  k->value = num(7);
  EXPECT_EQ(vhdl_text(k), "7");
  edit_options().name_prefix = "n_";
  symbol_entry* q = local("q", SYM_OUTPUT, 4);
  EXPECT_EQ(vhdl_text(q), "internal_n_q");
  EXPECT_EQ(vhdl_text(local("_net_3", SYM_WIRE)), "v_net_3");
  EXPECT_EQ(vhdl_text(local("m_clock", SYM_INPUT)), "m_clock");
}

// An operator node as a tree may hold it though make_node would have
// folded it.
tree_node* unfolded(int opcode, tree_node* x, tree_node* y) {
  tree_node* node = make_node(opcode, {make_int_node(2), make_int_node(3)});
  as_op(node)->operands[0] = x;
  as_op(node)->operands[1] = y;
  return node;
}

TEST_F(vhdl_expr_test, operators_with_their_folds) {
  enter_module();
  symbol_entry* a = local("a", SYM_INPUT, 8);
  symbol_entry* b = local("b", SYM_INPUT, 8);
  symbol_entry* g = local("g", SYM_INPUT);
  symbol_entry* h = local("h", SYM_INPUT);
  struct expr_case {
    tree_node* tree;
    const char* text;
  } cases[] = {
      {op(EQ, {a, num(3)}), "(to_std_logic(a = \"00000011\"))"},
      {op(NE, {a, b}), "(to_std_logic(a /= b))"},
      {op(GE, {a, b, nullptr}), "(to_std_logic(a >= b))"},
      {op(OP_ADD, {a, bits("00000001")}), "(a + \"00000001\")"},
      {op(OP_SUB, {a, b}), "(a - b)"},
      // What the database holds, unfolded (the elaboration folds).
      {unfolded(OROP, g, const_one), "(g or '1')"},
      {unfolded(XOROP, const_zero, g), "('0' xor g)"},
      {op(NOTOP, {g}), "( not g)"},
      {op(OROP, {op(ANDOP, {g, h}), op(XOROP, {g, h})}), "((g and h) or (g xor h))"},
      {op(CONCAT, {a, b}), "(a & b)"},
      {op(CONCAT, {chain({g, a, h})}), "(g & a & h)"},
      {op(OP_SELECT, {a, num(3), num(0)}), "(a(3 downto 0))"},
      {op(OP_SELECT, {a, num(2), num(2)}), "(a(2))"},
      {op(OP_SELECT, {a, g, nullptr}), "(a(conv_integer(g)))"},
      {op(OP_SELECT, {g, num(0), nullptr}), "(g)"},  // the one bit of a std_logic is itself
      {op(RSHIFT, {a, num(3)}), "(SHR (a,\"00011\"))"},
      {op(LSHIFT, {a, b}), "(SHL (a,b))"},
      {op(LSHIFT, {a, g}), "(SHL (a,('0' & g)))"},
      {op(SEXT, {num(6), op(OP_SELECT, {a, num(2), num(0)})}), "((a(2))&(a(2))&(a(2))&(a(2 downto 0)))"},
      {op(SEXT, {num(4), bits("10")}), "('1'&'1'&\"10\")"},
      {op(SEXT, {num(10), a}), "((a(7))&(a(7))&a)"},
  };
  for (const expr_case& c : cases) EXPECT_EQ(vhdl_text(c.tree), c.text);
}

TEST_F(vhdl_expr_test, memory_reads_and_reductions) {
  enter_module();
  symbol_entry* m = local("m", SYM_MEM, 8);
  m->depth = 4;
  symbol_entry* a = local("a", SYM_INPUT, 2);
  symbol_entry* g = local("g", SYM_INPUT);
  symbol_entry* x = local("x", SYM_INPUT, 8);
  symbol_entry* t = local("_net_4", SYM_WIRE, 8);
  symbol_entry* t1 = local("_net_5", SYM_WIRE, 1);
  EXPECT_EQ(vhdl_text(op(REFMEM, {m, a})), "(m(conv_integer(a)))");
  EXPECT_EQ(vhdl_text(op(REFMEM, {m, num(3)})), "(m(conv_integer(3)))");
  EXPECT_EQ(vhdl_text(op(WOR, {x, t})),
            "(v_net_4(0) or v_net_4(1) or v_net_4(2) or v_net_4(3) or v_net_4(4) or v_net_4(5) or v_net_4(6) or "
            "v_net_4(7))");
  EXPECT_EQ(vhdl_text(op(WXOR, {x, t1})), "(v_net_5)");

  // numeric_std converts neither integers nor std_logic.
  edit_options().opt_ieee = 1;
  EXPECT_EQ(vhdl_text(op(REFMEM, {m, a})), "(m(to_integer(a)))");
  EXPECT_EQ(vhdl_text(op(REFMEM, {m, num(3)})), "(m(3))");
  EXPECT_EQ(vhdl_text(op(REFMEM, {m, g})), "(m(to_integer(unsigned'(0 => g))))");
  EXPECT_EQ(vhdl_text(op(RSHIFT, {x, num(3)})), "(SHIFT_RIGHT (x,3))");
  EXPECT_EQ(vhdl_text(op(LSHIFT, {x, a})), "(SHIFT_LEFT (x,to_integer(a)))");
}

TEST_F(vhdl_expr_test, vasy_prints_comparisons_as_booleans) {
  enter_module();
  edit_options().opt_vasy = 1;
  symbol_entry* a = local("a", SYM_INPUT, 8);
  EXPECT_EQ(vhdl_text(op(EQ, {a, num(3)})), "(a = \"00000011\")");
  EXPECT_EQ(vhdl_text(op(LT, {a, a})), "(a < a)");
  // A comparison guard is the test itself, without ='1'.
  EXPECT_EQ(written([a] { print_vhdl_condition(ctx(), op(LT, {a, a}), "='1'"); }), "((a < a))");
  symbol_entry* g = local("g", SYM_INPUT);
  EXPECT_EQ(written([g] { print_vhdl_condition(ctx(), g, "='1'"); }), "(g)='1'");
  // A comparison inside a guard (a state test within an outer state's):
  // boolean operators over it, every other operand tested against '1'.
  tree_node* nested = op(ANDOP, {op(NOTOP, {op(EQ, {a, a})}), op(NOTOP, {g})});
  EXPECT_EQ(written([nested] { print_vhdl_condition(ctx(), nested, "='1'"); }),
            "((( not (a = a)) and (( not g) = '1')))");
}

TEST_F(vhdl_expr_test, logical_operands_of_different_widths_are_widened) {
  enter_module();
  symbol_entry* a = local("a", SYM_INPUT, 4);
  symbol_entry* b = local("b", SYM_INPUT, 8);
  symbol_entry* g = local("g", SYM_INPUT);
  EXPECT_EQ(vhdl_text(op(ANDOP, {a, b})), "((\"0000\" & a) and b)");
  EXPECT_EQ(vhdl_text(op(OROP, {b, g})), "(b or (\"0000000\" & g))");
  // The sum is computed in the width of the xor, which keeps its carry.
  EXPECT_EQ(vhdl_text(op(XOROP, {op(OP_ADD, {a, a}), b})), "(((\"0000\" & a) + a) xor b)");
  EXPECT_EQ(vhdl_text(op(OROP, {op(OROP, {g, a}), b})), "((\"0000\" & ((\"000\" & g) or a)) or b)");
}

// Each value in the width its Verilog text computes it in, each operand in
// the type its operator takes. The fixtures sizing_*.velk trace the values
// against Icarus; these hold the forms.
TEST_F(vhdl_expr_test, values_in_the_width_of_the_verilog_text) {
  enter_module();
  symbol_entry* g = local("g", SYM_INPUT);
  symbol_entry* a = local("a", SYM_INPUT, 4);
  symbol_entry* b = local("b", SYM_INPUT, 8);
  symbol_entry* k = local("k", SYM_INPUT, 8);
  k->lsb = 4;
  symbol_entry* w = local("w", SYM_INPUT, 70);
  struct sized_case {
    tree_node* value;
    int width;  // of the destination
    const char* text;
  } cases[] = {
      // A narrower operand inverted in the wider expression: all its bits.
      {op(OROP, {op(NOTOP, {a}), b}), 8, "(( not std_logic_vector'((\"0000\" & a))) or b)"},
      // A sum into a wider destination keeps its carry; one that keeps its
      // bits stays as it is under + (which widens it itself).
      {op(OP_ADD, {a, a}), 5, "(('0' & a) + a)"},
      // A bit compared with a vector; bits summed or multiplied in one bit.
      {op(LT, {g, b}), 1, "(to_std_logic((\"0000000\" & g) < b))"},
      {op(OP_ADD, {g, bits("1")}), 1, "(g xor '1')"},
      {op(OP_MUL, {g, g}), 1, "(g and g)"},
      // Two concatenated bits on both sides of an overloaded operator: one is
      // qualified.
      {op(OP_SUB, {op(CONCAT, {const_zero, g}), op(CONCAT, {const_zero, g})}), 2,
       "(std_logic_vector'(('0' & g)) - ('0' & g))"},
      // A product: exact, then cut or widened; a one-bit factor as a vector.
      {op(OP_MUL, {a, g}), 5,
       "(std_logic_vector(ieee.numeric_std.resize(ieee.numeric_std.unsigned(std_logic_vector'((a * ('0' & g)))), 5)))"},
      {op(OP_MUL, {a, a}), 10, "((\"00\" & (a * a)))"},
      // A shift of one bit is the low bit of a two-bit shift; an amount
      // wider than the libraries count is cut and saturated.
      {op(LSHIFT, {op(WAND, {a, a}), a}), 1, "(SHL (std_logic_vector'(('0' & (a(0) and a(1) and a(2) and a(3)))),a)(0))"},
      {op(RSHIFT, {a, w}), 4,
       "(SHR (a,(std_logic_vector(ieee.numeric_std.resize(ieee.numeric_std.unsigned(w), 30)) or (or SHR(w,\"11110\")))))"},
      // A variable index that may pass the bits of a signal whose low index
      // is 4 picks its bit from the signal shifted.
      {op(OP_SELECT, {k, a, nullptr}), 1, "(SHR (k & \"0000\",a)(0))"},
      // Zeros, not x, widen a narrow constant with x digits.
      {op(OROP, {b, bits("X1")}), 8, "(b or \"000000X1\")"},
  };
  for (const sized_case& c : cases)
    EXPECT_EQ(written([&c] { print_vhdl_value(ctx(), c.value, c.width, c.width); }), c.text);

  edit_options().opt_ieee = 1;
  EXPECT_EQ(written([=] { print_vhdl_value(ctx(), op(LT, {g, b}), 1, 1); }), "(to_std_logic((\"0000000\" & g) < b))");
  EXPECT_EQ(written([=] { print_vhdl_value(ctx(), op(OP_SELECT, {k, a, nullptr}), 1, 1); }),
            "(SHIFT_RIGHT (k & \"0000\",to_integer(a))(0))");
  EXPECT_EQ(written([=] { print_vhdl_value(ctx(), op(LSHIFT, {a, w}), 4, 4); }),
            "(SHIFT_LEFT (a,to_integer((resize(w, 30) or (or SHIFT_RIGHT(w, 30))))))");
}

TEST_F(vhdl_expr_test, values_resized_to_their_target) {
  enter_module();
  symbol_entry* a = local("a", SYM_INPUT, 4);
  symbol_entry* b = local("b", SYM_INPUT, 8);
  b->lsb = 2;
  auto resized = [](tree_node* value, int width) {
    return written([value, width] { print_vhdl_value(ctx(), value, width, width); });
  };
  EXPECT_EQ(resized(a, 4), "a");
  EXPECT_EQ(resized(a, 6), "(\"00\" & a)");                  // zero bits in front
  EXPECT_EQ(resized(b, 3), "b(4 downto 2)");                // the low bits
  EXPECT_EQ(resized(b, 1), "b(2)");
  EXPECT_EQ(resized(bits("0110"), 2), "\"10\"");
  EXPECT_EQ(resized(op(OP_ADD, {a, a}), 2),
            "std_logic_vector(ieee.numeric_std.resize(ieee.numeric_std.unsigned(std_logic_vector'((a + a))), 2))");
  EXPECT_EQ(resized(op(OP_ADD, {a, a}), 1),
            "ieee.numeric_std.resize(ieee.numeric_std.unsigned(std_logic_vector'((a + a))), 1)(0)");
  edit_options().opt_ieee = 1;
  EXPECT_EQ(resized(op(OP_ADD, {a, a}), 2), "resize(unsigned'((a + a)), 2)");
}

TEST_F(vhdl_expr_test, cross_reference_comments_stand_before_every_operator) {
  enter_module();
  edit_options().opt_xref = 1;
  symbol_entry* g = local("g", SYM_INPUT);
  cur_line = 7;
  tree_node* e = op(ANDOP, {g, op(NOTOP, {g})});
  EXPECT_EQ(vhdl_text(e), "\n--VELKXREF:top.velk:7:\n(g and \n--VELKXREF:top.velk:7:\n( not g))");
}

// Literals are spelled digit by digit up to a run of 64 of one digit; a
// longer run is one aggregate, so a wide constant is short text.
TEST_F(vhdl_expr_test, binary_digits_and_bit_lengths) {
  enter_module();
  EXPECT_EQ(written([] { print_vhdl_constant(ctx(), 5, 3); }), "\"101\"");
  EXPECT_EQ(written([] { print_vhdl_constant(ctx(), 5, 6); }), "\"000101\"");
  EXPECT_EQ(written([] { print_vhdl_constant(ctx(), 1, 1); }), "'1'");
  EXPECT_EQ(written([] { print_vhdl_constant(ctx(), int64_t{1} << 40, 42); }), "\"01" + std::string(40, '0') + "\"");
  EXPECT_EQ(written([] { print_vhdl_constant(ctx(), 0, 64); }), "\"" + std::string(64, '0') + "\"");
  EXPECT_EQ(written([] { print_vhdl_constant(ctx(), 0, 65); }), "std_logic_vector'(64 downto 0 => '0')");
  EXPECT_EQ(written([] { print_vhdl_constant(ctx(), 5, 16777216); }),
            "(std_logic_vector'(16777212 downto 0 => '0') & \"101\")");
  EXPECT_EQ(written([] { print_vhdl_literal(ctx(), "1" + std::string(70, 'X') + "01"); }),
            "(\"1\" & std_logic_vector'(69 downto 0 => 'X') & \"01\")");
  EXPECT_EQ(written([] { print_vhdl_fill(ctx(), 'Z', 100); }), "std_logic_vector'(99 downto 0 => 'Z')");
  edit_options().opt_ieee = 1;
  EXPECT_EQ(written([] { print_vhdl_fill(ctx(), '0', 65); }), "unsigned'(64 downto 0 => '0')");
  EXPECT_EQ(int_bit_length(0), 0);
  EXPECT_EQ(int_bit_length(4), 3);
  EXPECT_EQ(int_bit_length(7), 3);
  EXPECT_EQ(int_bit_length(8), 4);
}

// Every refusal ends the run, at the operator's line.
TEST_F(vhdl_expr_test, constructs_vhdl_cannot_take_end_the_run) {
  enter_module();
  symbol_entry* a = local("a", SYM_INPUT, 4);
  symbol_entry* s = local("s", SYM_INPUT, 2);
  cur_line = 12;
  tree_node* concat = op(CONCAT, {a, num(3)});
  tree_node* chained = op(CONCAT, {chain({a, num(1)})});
  tree_node* select = op(OP_SELECT, {op(OP_ADD, {a, a}), num(1), num(0)});
  tree_node* sext = op(SEXT, {s, a});
  tree_node* sext_int = op(SEXT, {num(8), num(3)});
  tree_node* text = str("\"x\"");
  DIES_WITH(vhdl_text(concat), "top.velk:12:HC001:Concatinate operator\\(\\|\\|\\) cannot handle Integer value");
  DIES_WITH(vhdl_text(chained), "top.velk:12:HC001:");
  DIES_WITH(vhdl_text(select), "top.velk:12:HC004:subrange <n:m> is only supported for identifires");
  DIES_WITH(vhdl_text(sext), "top.velk:12:HC003:# is not supported for operators/integer");
  DIES_WITH(vhdl_text(sext_int), "top.velk:12:HC003:");
  DIES_WITH(vhdl_text(text), "HF035:Internal Error");
  edit_options().opt_vasy = 1;
  tree_node* shift = op(LSHIFT, {a, s});
  DIES_WITH(vhdl_text(shift), "top.velk:12:HC002:not supported operator \\\\ ");
}

}  // namespace
