// The Verilog sizes the writers of the other languages print by: length,
// signedness and whether a wider computation keeps the value (zeros in
// front), for the Verilog text's rules and for a writer's own readings.
#include "database_fixture.h"
#include "writers/common/verilog_size.h"

namespace {

using verilog_sizes = database_test;

// invariant tells whether computing the tree in a wider width keeps its value, with zeros in
// front.
struct size_case {
  const char* what;
  tree_node* tree;
  int width;
  bool is_signed;
  bool invariant;
};

// One sizer answers every case in turn, so later cases can meet sizes it kept from earlier ones.
void expect_sizes(verilog_sizer& sizer, const std::vector<size_case>& cases) {
  for (const size_case& c : cases) {
    verilog_size s = sizer.of(c.tree);
    EXPECT_EQ(s.width, c.width) << c.what;
    EXPECT_EQ(s.is_signed, c.is_signed) << c.what;
    EXPECT_EQ(s.invariant, c.invariant) << c.what;
  }
}

TEST_F(verilog_sizes, the_rules_of_the_verilog_text) {
  tree_node* r8 = local("r8", SYM_REG, 8);
  tree_node* r4 = local("r4", SYM_REG, 4);
  symbol_entry* code = local("code", SYM_CONSTANT, 2);
  // The constant is declared 2 bits wide, but the Verilog text's rules still size it as a 32-bit
  // signed parameter.
  code->definition = num(3);
  // The chain holds 101 (3 bits) and r4 (4 bits), so its concatenation is 7 bits wide.
  tree_node* chain = op(OP_LIST, {op(OP_LIST, {nullptr, bits("101")}), r4});
  std::vector<size_case> cases = {
      {"integer: 32 bits, signed", num(5), 32, true, true},
      {"negative integer: its sign shows when widened", num(-1), 32, true, false},
      {"state code: an untyped parameter", code, 32, true, true},
      {"sum: the wider operand", op(OP_ADD, {r4, r8}), 8, false, false},
      {"sum with an integer: 32 bits, unsigned", op(OP_ADD, {r4, num(1)}), 32, false, false},
      {"sum of integers: signed", op(OP_SUB, {num(1), num(2)}), 32, true, false},
      {"and: zeros stay zeros", op(ANDOP, {r4, r8}), 8, false, true},
      {"or with a negative integer", op(OROP, {r4, num(-2)}), 32, false, false},
      {"not: its operand's length, upper bits show", op(NOTOP, {r4}), 4, false, false},
      {"left shift keeps the left operand's length", op(LSHIFT, {r4, r8}), 4, false, false},
      {"right shift keeps its operand's flag", op(RSHIFT, {op(ANDOP, {r4, r8}), num(1)}), 8, false, true},
      {"comparison: one bit", op(LT, {r8, num(3)}), 1, false, true},
      {"reduction: one bit", op(WXOR, {op(OP_ADD, {r8, r8})}), 1, false, true},
      {"concatenation: the sum of its parts", op(CONCAT, {chain}), 7, false, true},
      {"concatenation pair", op(CONCAT, {r8, op(OP_ADD, {r4, r4})}), 12, false, true},
      {"range select", op(OP_SELECT, {r8, num(1), num(6)}), 6, false, true},
      {"bit select", op(OP_SELECT, {r8, r4, nullptr}), 1, false, true},
      {"sign extension to 16", op(SEXT, {num(16), r4}), 16, false, true},
      {"$random: 32 bits, signed", op(RANDOM, {}), 32, true, true},
      {"_time", op(VTIME, {}), 64, false, true},
      {"unary minus: no Verilog text", op(OP_SUB, {r4}), 0, false, true},
      {"select by variable bounds: no Verilog text", op(OP_SELECT, {r8, r4, num(0)}), 0, false, true},
  };
  verilog_sizer sizer;
  expect_sizes(sizer, cases);
  // Asked again, a kept size is the same.
  expect_sizes(sizer, cases);
  EXPECT_EQ(messages(), "");
}

TEST_F(verilog_sizes, a_writers_own_readings) {
  tree_node* r8 = local("r8", SYM_REG, 8);
  tree_node* r4 = local("r4", SYM_REG, 4);
  symbol_entry* code = local("code", SYM_CONSTANT, 2);
  code->definition = num(3);
  symbol_entry* literal = local("literal", SYM_CONSTANT, 5);
  literal->value = bits("10101");
  // These options make constants take their own width and give sizes to forms the plain rules
  // leave at 0.
  verilog_sizer sizer({.constants_in_own_width = true, .size_unprinted_forms = true});
  expect_sizes(sizer, {
      {"state code in its register's width", code, 2, false, true},
      {"literal net: the literal's length", op(OROP, {literal, r4}), 5, false, true},
      {"unary plus keeps the flag", op(OP_ADD, {op(ANDOP, {r4, r8})}), 8, false, true},
      {"unary minus: its operand's length", op(OP_SUB, {r4}), 4, false, false},
      {"unary and", op(ANDOP, {r4}), 4, false, true},
  });
}

TEST_F(verilog_sizes, deep_chains_need_no_recursion) {
  tree_node* r1 = local("r1", SYM_REG, 1);
  tree_node* chain = r1;
  constexpr int depth = 50000;
  // Each new operand is r1 or r1 == 0, both one bit wide, so every or in the chain stays one bit
  // and invariant.
  for (int i = 0; i < depth; ++i) chain = op(OROP, {chain, i % 2 ? r1 : op(EQ, {r1, num(0)})});
  verilog_sizer sizer;
  verilog_size s = sizer.of(chain);
  EXPECT_EQ(s.width, 1);
  EXPECT_TRUE(s.invariant);
}

}  // namespace
