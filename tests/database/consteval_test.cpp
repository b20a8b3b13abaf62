// Constant evaluation: 32-bit wrap-around without undefined behaviour, the
// error values and messages, short circuits, and real expressions.
#include <cmath>
#include <limits>

#include "database_fixture.h"

namespace {

using constant_eval = database_test;

// The ends of the 32-bit range that the wrap-around cases produce.
constexpr int32_t int_min = std::numeric_limits<int32_t>::min();
constexpr int32_t int_max = std::numeric_limits<int32_t>::max();

// eval_int wraps in 32-bit two's complement. 65536 * 65536 = 2^32 wraps to 0, INT_MAX * 2 = 2^32 -
// 2 wraps to -2, and INT_MIN / -1 gives INT_MIN.
TEST_F(constant_eval, integer_arithmetic_wraps_in_32_bits) {
  struct eval_case {
    const char* what;
    tree_node* expr;
    int32_t expected;
  };
  // Division truncates toward zero (-7 / 2 = -3), and a one-operand OP_SUB negates. Shift counts
  // keep only their low five bits: 33 becomes 1, -1 becomes 31 (so 3 << 31 keeps just bit 0, at
  // bit 31), and 40 becomes 8. Right shifts keep the sign.
  const eval_case cases[] = {
      {"7 / 2", ie(OP_DIV, {num(7), num(2)}), 3},
      {"-7 / 2", ie(OP_DIV, {num(-7), num(2)}), -3},
      {"INT_MIN / -1", ie(OP_DIV, {num(int_min), num(-1)}), int_min},
      {"2147483647 + 1", ie(OP_ADD, {num(int_max), num(1)}), int_min},
      {"INT_MIN - 1", ie(OP_SUB, {num(int_min), num(1)}), int_max},
      {"-INT_MIN", ie(OP_SUB, {num(int_min)}), int_min},
      {"-(5)", ie(OP_SUB, {num(5)}), -5},
      {"9 - 4 with a null third operand", ie(OP_SUB, {num(9), num(4), nullptr}), 5},
      {"65536 * 65536", ie(OP_MUL, {num(65536), num(65536)}), 0},
      {"INT_MAX * 2", ie(OP_MUL, {num(int_max), num(2)}), -2},
      {"1 << 33", ie(LSHIFT, {num(1), num(33)}), 2},
      {"1 << 31", ie(LSHIFT, {num(1), num(31)}), int_min},
      {"3 << -1 (count 31)", ie(LSHIFT, {num(3), num(-1)}), int_min},
      {"-8 >> 1", ie(RSHIFT, {num(-8), num(1)}), -4},
      {"-1 >> 40 (count 8)", ie(RSHIFT, {num(-1), num(40)}), -1},
      {"256 >> 40 (count 8)", ie(RSHIFT, {num(256), num(40)}), 1},
      {"12 & 10", ie(ANDOP, {num(12), num(10)}), 8},
      {"12 | 10", ie(OROP, {num(12), num(10)}), 14},
      {"12 ^ 10", ie(XOROP, {num(12), num(10)}), 6},
      {"-1 < 0", ie(LT, {num(-1), num(0)}), 1},
      {"3 >= 4", ie(GE, {num(3), num(4)}), 0},
      {"3 == 3", ie(EQ, {num(3), num(3)}), 1},
      {"3 != 3", ie(NE, {num(3), num(3)}), 0},
      {"3 <= 3", ie(LE, {num(3), num(3)}), 1},
      {"4 > 3", ie(GT, {num(4), num(3)}), 1},
      {"2 && 5", ie(LANDOP, {num(2), num(5)}), 1},
      {"0 || 0", ie(LOROP, {num(0), num(0)}), 0},
  };
  for (const eval_case& c : cases) EXPECT_EQ(eval_int(c.expr), c.expected) << c.what;
  // None of the wrapping cases counts as an error.
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(error_flag, 0);
}

// A zero divisor reports once at the current line, sets error_flag and yields -1 as the error
// value.
TEST_F(constant_eval, division_by_zero_reports_once_and_gives_minus_one) {
  cur_line = 8;
  EXPECT_EQ(eval_int(ie(OP_DIV, {num(7), num(0)})), -1);
  EXPECT_EQ(messages(), "top.velk:8:AA103:Divided by zero near ()\n");
  EXPECT_EQ(error_flag, 1);
}

// Each divisor is evaluated once: divisions nested 60 deep (about 2^60
// evaluations when every level read its divisor twice) give their value at
// once, and a fault deep inside is reported once.
TEST_F(constant_eval, nested_divisions_evaluate_each_divisor_once) {
  // Both chains hold 3 at every level. Finishing them at once shows that each level reads its
  // divisor a single time.
  constexpr int depth = 60;
  tree_node* ints = num(3);
  tree_node* reals = real_literal("3.0");
  for (int i = 0; i < depth; ++i) {
    ints = ie(OP_DIV, {num(9), ints});  // 9 / 3 = 3, 9 / (9 / 3) = 3 ...
    reals = re(OP_DIV, {real_literal("9.0"), reals});
  }
  EXPECT_EQ(eval_int(ints), 3);
  EXPECT_EQ(eval_real(reals), 3.0);
  EXPECT_EQ(messages(), "");

  // The zero divisor sits at the bottom, beneath 60 more divisions.
  tree_node* faulty = ie(OP_DIV, {num(1), num(0)});
  for (int i = 0; i < depth; ++i) faulty = ie(OP_DIV, {num(1), faulty});
  // Cleared so that the near part of the message is empty.
  near_text.clear();
  EXPECT_EQ(eval_int(faulty), -1);  // the error value, then 1 / -1 at every level
  EXPECT_EQ(messages(), "top.velk:1:AA103:Divided by zero near ()\n");
}

// A result check after a division names the divisor's last function, as
// when the divisor was read again after the dividend.
TEST_F(constant_eval, a_real_division_names_its_divisor_last) {
  // exp(1000) overflows a double to infinity. Both the exp result and the final quotient are
  // checked, and the second message names _sqrt, the divisor's function, which ran last.
  tree_node* huge = re(EXP, {real_literal("1000.0")});
  EXPECT_TRUE(std::isinf(eval_real(re(OP_DIV, {huge, re(SQRT, {real_literal("4.0")})}))));
  EXPECT_EQ(messages(), "top.velk:1:AA104:Nan or infinit result near (_exp)\n"
                        "top.velk:1:AA104:Nan or infinit result near (_sqrt)\n");
  // With a literal divisor no function runs after the dividend, so near_text keeps _exp.
  EXPECT_TRUE(std::isinf(eval_real(re(OP_DIV, {huge, real_literal("0.5")}))));
  EXPECT_EQ(near_text, "_exp");
}

TEST_F(constant_eval, the_error_value_takes_part_in_the_enclosing_expression) {
  // (7 / 0) gives -1; 10 / -1 is -10.
  EXPECT_EQ(eval_int(ie(OP_DIV, {num(10), ie(OP_DIV, {num(7), num(0)})})), -10);
  // error_flag stays set even though the outer division completes.
  EXPECT_EQ(error_flag, 1);
}

TEST_F(constant_eval, logical_operators_short_circuit) {
  tree_node* div0 = ie(OP_DIV, {num(1), num(0)});
  // A false left operand of LANDOP, or a true one of LOROP, leaves the right operand unevaluated,
  // so the division by zero never runs.
  EXPECT_EQ(eval_int(ie(LANDOP, {num(0), div0})), 0);
  EXPECT_EQ(eval_int(ie(LOROP, {num(1), div0})), 1);
  EXPECT_EQ(messages(), "");
  // The divisor is evaluated first: a zero divisor leaves operand 0 alone.
  EXPECT_EQ(eval_int(ie(OP_DIV, {div0, num(0)})), -1);
  // A single message shows that div0, in operand 0, was never evaluated.
  EXPECT_EQ(messages(), "top.velk:1:AA103:Divided by zero near ()\n");
}

// INT of a real truncates toward zero when the result fits in 32 bits (2147483647.9 gives
// INT_MAX). Values out of range, NaN and infinity give INT_MIN. Bit strings read as binary into 32
// bits, so 32 ones give -1.
TEST_F(constant_eval, int_of_reals_and_bit_strings) {
  struct int_case {
    const char* what;
    tree_node* operand;
    int32_t expected;
  };
  const int_case cases[] = {
      {"2.9", real_literal("2.9"), 2},
      {"-2.9", real_literal("-2.9"), -2},
      {"2147483647.9", make_real_node(2147483647.9), int_max},
      {"-2147483648.5", make_real_node(-2147483648.5), int_min},
      {"3e9", make_real_node(3e9), int_min},
      {"-3e9", make_real_node(-3e9), int_min},
      {"NaN", make_real_node(std::nan("")), int_min},
      {"infinity", make_real_node(HUGE_VAL), int_min},
      {"32 ones", bits("11111111111111111111111111111111"), -1},
      {"101", bits("101"), 5},
  };
  for (const int_case& c : cases) EXPECT_EQ(eval_int(ie(INT, {c.operand})), c.expected) << c.what;
  EXPECT_EQ(messages(), "");

  EXPECT_EQ(eval_int(ie(INT, {bits("100000000000000000000000000000000")})), -1);  // 33 characters
  EXPECT_EQ(messages(), "top.velk:1:AF024:non int type eval near ()\n");
}

// Each case checks is_const and eval_int on its own. An unassigned local integer variable and an
// unknown opcode pass is_const yet make eval_int report and return -1. Parameters evaluate through
// their value, and a top-level integer variable is refused even when it has one.
TEST_F(constant_eval, is_const_and_the_kinds_eval_int_refuses) {
  symbol_entry* param = local("P", SYM_PARAM_INT);
  symbol_entry* bare_param = local("Q", SYM_PARAM_INT);
  symbol_entry* var = local("i", SYM_INTEGER);
  symbol_entry* wire = local("w", SYM_WIRE);
  symbol_entry* top_param = toplevel("TP", SYM_PARAM_INT);
  symbol_entry* top_var = toplevel("TI", SYM_INTEGER);
  param->value = ie(OP_MUL, {num(2), num(4)});
  top_param->value = num(12);
  top_var->value = num(1);

  struct const_case {
    const char* what;
    tree_node* tree;
    int is_constant;
    int32_t value;
    const char* message;  // what eval_int reports, or ""
  };
  const const_case cases[] = {
      {"integer", num(4), 1, 4, ""},
      {"integer expression", ie(OP_ADD, {num(1), num(1)}), 1, 2, ""},
      {"parameter with a value", param, 1, 8, ""},
      {"top-level parameter", top_param, 1, 12, ""},
      {"parameter without a value", bare_param, 0, -1, "AF022:non int type eval"},
      {"null", nullptr, 0, -1, "AF022:non int type eval"},
      {"bit string", bits("1"), 0, -1, "AF025:non int type eval"},
      {"real", real_literal("1.0"), 0, -1, "AF025:non int type eval"},
      {"operator node", op(OP_ADD, {num(1), num(1)}), 0, -1, "AF025:non int type eval"},
      {"local wire", wire, 0, -1, "AF023:non int type eval"},
      {"top-level integer variable", top_var, 0, -1, "AF025:non int type eval"},
      {"unassigned local integer variable", var, 1, -1, "AA078:using un-initialized variable"},
      {"unknown opcode", ie(NOTOP, {num(1)}), 1, -1, "AF024:non int type eval"},
  };
  for (const const_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(is_const(c.tree), c.is_constant);
    // messages() holds everything since the test began, so only the text added by this case is
    // compared.
    std::string before = messages();
    EXPECT_EQ(eval_int(c.tree), c.value);
    std::string reported = messages().substr(before.size());
    if (*c.message)
      EXPECT_EQ(reported, std::string("top.velk:1:") + c.message + " near ()\n");
    else
      EXPECT_EQ(reported, "");
  }

  // With depth set, the variable yields its depth of 17, though its value node holds 0.
  var->value = num(0);
  var->depth = 17;
  EXPECT_EQ(eval_int(var), 17);  // the current value, not the expression
}

// Evaluating P reaches P again inside its own value; that inner reference reports and yields -1,
// which the addition then uses.
TEST_F(constant_eval, a_parameter_whose_value_refers_to_itself_is_an_error) {
  symbol_entry* p = local("P", SYM_PARAM_INT);
  p->value = ie(OP_ADD, {p, num(1)});
  EXPECT_EQ(eval_int(p), 0);  // (-1) + 1
  EXPECT_NE(messages().find("AA124:Parameter value refers to itself near (P)"), std::string::npos);
}

// A one-operand OP_SUB negates, and REAL converts an integer expression. Functions such as SQRT,
// POW, FMOD, ATAN2 and FLOOR set near_text to their name without reporting.
TEST_F(constant_eval, real_expressions) {
  EXPECT_EQ(eval_real(re(OP_SUB, {real_literal("5.0"), real_literal("2.0")})), 3.0);
  EXPECT_EQ(eval_real(re(OP_SUB, {real_literal("2.0")})), -2.0);
  EXPECT_EQ(eval_real(re(OP_MUL, {real_literal("1.5"), real_literal("4")})), 6.0);
  EXPECT_EQ(eval_real(re(OP_DIV, {real_literal("1.0"), real_literal("4.0")})), 0.25);
  EXPECT_EQ(eval_real(re(REAL, {ie(OP_ADD, {num(1), num(2)})})), 3.0);
  EXPECT_EQ(eval_real(re(SQRT, {real_literal("16")})), 4.0);
  EXPECT_EQ(eval_real(re(POW, {real_literal("2"), real_literal("10")})), 1024.0);
  EXPECT_EQ(eval_real(re(FMOD, {real_literal("7"), real_literal("4")})), 3.0);
  EXPECT_DOUBLE_EQ(eval_real(re(ATAN2, {real_literal("1"), real_literal("1")})), std::atan(1.0));
  EXPECT_EQ(eval_real(re(FLOOR, {real_literal("-1.5")})), -2.0);
  EXPECT_EQ(near_text, "_floor");
  EXPECT_EQ(messages(), "");
}

// Each failing case gives its value and exactly one message. log(0) gives -infinity and sqrt(-1)
// NaN, the integer node inside a real addition yields 0.0, and the remaining cases yield -1.0.
TEST_F(constant_eval, real_errors) {
  struct real_error_case {
    const char* what;
    tree_node* expr;
    double expected;
    const char* line;
  };
  const real_error_case cases[] = {
      {"log of 0", re(LOG, {real_literal("0.0")}), -HUGE_VAL, "AA104:Nan or infinit result near (_log)"},
      {"sqrt of -1 is NaN", re(SQRT, {real_literal("-1")}), std::nan(""), "AA104:Nan or infinit result near (_sqrt)"},
      {"1.0 / 0.0", re(OP_DIV, {real_literal("1.0"), real_literal("0.0")}), -1.0, "AA103:Divided by zero near (/)"},
      {"_real of a real", re(REAL, {real_literal("1.0")}), -1.0,
       "AA037:extension number must be an integer near (_real)"},
      {"an integer outside _real", re(OP_ADD, {num(1), real_literal("1.0")}), 0.0, "AF025:non int type eval near ()"},
      {"null", nullptr, -1.0, "AF022:non int type eval near ()"},
      {"a local symbol", local("r", SYM_REAL_VAR), -1.0, "AF023:non int type eval near ()"},
      {"an unknown opcode", re(LSHIFT, {real_literal("1")}), -1.0, "AF024:non int type eval near ()"},
  };
  for (const real_error_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Function cases set near_text, so it is cleared to keep each expected near part independent.
    near_text.clear();
    std::string before = messages();
    double value = eval_real(c.expr);
    // NaN never compares equal, so a NaN expectation is checked with isnan.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(value));
    else
      EXPECT_EQ(value, c.expected);
    EXPECT_EQ(messages().substr(before.size()), std::string("top.velk:1:") + c.line + "\n");
  }
}

}  // namespace
