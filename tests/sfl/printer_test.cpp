// The SFL expression printer on hand-built trees: the forms of SFL's
// operators, values, and what it refuses to print.
#include <fstream>
#include <regex>
#include <string>

#include "../database/database_fixture.h"
#include "writers/common/emit.h"
#include "writers/sfl/expr.h"
#include "writers/sfl/velk_declare.h"

namespace {

class sfl_printer : public database_test {
 protected:
  // The text of one expression, and whether it reported an error.
  std::string print(tree_node* expr) {
    char* buffer = nullptr;
    size_t length = 0;
    FILE* stream = open_memstream(&buffer, &length);
    writer_context w{stream, writer_state().translate_off_depth, nullptr};
    print_sfl_expr(w, expr);
    std::fclose(stream);
    std::string text(buffer, length);
    std::free(buffer);
    return text;
  }
};

TEST_F(sfl_printer, OperatorForms) {
  symbol_entry* a = local("a", SYM_WIRE, 8);
  symbol_entry* b = local("b", SYM_WIRE, 8);
  symbol_entry* c = local("c", SYM_WIRE, 1);
  symbol_entry* d = local("d", SYM_WIRE, 1);
  symbol_entry* high = local("high", SYM_WIRE, 4);
  high->lsb = 4;
  symbol_entry* m = local("m", SYM_MEM, 8);
  symbol_entry* state = local("_state_P__s1", SYM_CONSTANT, 3);
  state->definition = num(5);
  struct row {
    tree_node* tree;
    const char* text;
  };
  const row rows[] = {
      {op(OROP, {a, b}), "(a|b)"},
      {op(ANDOP, {a, b}), "(a&b)"},
      {op(XOROP, {a, b}), "(a@b)"},
      {op(NOTOP, {a}), "(^a)"},
      {op(WOR, {a, nullptr}), "(/|a)"},
      {op(WAND, {a, nullptr}), "(/&a)"},
      {op(WXOR, {a, nullptr}), "(/@a)"},
      // Equality: the negated or-reduction of the exclusive or; a one-bit
      // exclusive or needs no reduction.
      {op(EQ, {a, b, nullptr}), "(^/|(a@b))"},
      {op(EQ, {c, d, nullptr}), "(^(c@d))"},
      {op(NE, {a, b, nullptr}), "(/|(a@b))"},
      {op(NE, {c, d, nullptr}), "((c@d))"},
      {op(CONCAT, {a, b}), "(a||b)"},
      {op(CONCAT, {op(OP_LIST, {op(OP_LIST, {nullptr, c}), a})}), "(a||c)"},
      {op(RSHIFT, {a, num(2)}), "(a>>2)"},
      {op(LSHIFT, {a, num(2)}), "(a<<2)"},
      // Bounds relative to the operand's own low index.
      {op(OP_SELECT, {high, num(7), num(5)}), "(high<3:1>)"},
      {op(OP_SELECT, {a, num(3), nullptr}), "(a<3>)"},
      {op(REFMEM, {m, bits("010")}), "(m[0b010])"},
      {op(SEXT, {num(16), a}), "(16#(a))"},
      // Negation (one operand).
      {op(OP_SUB, {a}), "(-a)"},
      {op(OP_ADD, {a, b}), "(a+/* NOT SUPPORTED FOR SYNTHESIS BY PARTHENON */b)"},
      {op(OP_SUB, {a, b}), "(a-/* NOT SUPPORTED BY PARTHENON */b)"},
      {op(OP_MUL, {a, b}), "(a*/* NOT SUPPORTED BY PARTHENON */b)"},
      {op(LT, {a, b, nullptr}), "(a .lt. /* NOT SUPPORTED BY PARTHENON */b)"},
      // Values: bits, integers, a state's code, generated names.
      {bits("01x1"), "0b01X1"},
      {num(5), "5"},
      {ie(OP_ADD, {num(2), num(3)}), "5"},
      {state, "0b101"},
      {local("_net_7", SYM_WIRE), "velk_net_7"},
      // A long chain of guards prints without recursion.
      {op(OROP, {op(OROP, {op(OROP, {a, b}), c}), d}), "(((a|b)|c)|d)"},
  };
  for (const row& r : rows) EXPECT_EQ(print(r.tree), r.text);
  EXPECT_EQ(error_flag, 0);
}

TEST_F(sfl_printer, IntegerParametersPrintTheirValue) {
  symbol_entry* k = toplevel("K", SYM_PARAM_INT);
  k->value = num(3);
  symbol_entry* local_k = local("L", SYM_PARAM_INT);
  local_k->value = ie(OP_MUL, {num(2), num(4)});
  EXPECT_EQ(print(k), "3");
  EXPECT_EQ(print(local_k), "8");
  EXPECT_EQ(messages(), "");
}

// What SFL has no text for is an error, at the line of the operator it
// stands in: nothing that SFL cannot read passes for a result.
TEST_F(sfl_printer, UnprintableIsAnError) {
  symbol_entry* a = local("a", SYM_WIRE, 8);
  symbol_entry* i = local("i", SYM_WIRE, 3);
  symbol_entry* s = toplevel("S", SYM_PARAM_STR);
  tree_node* select = op(OP_SELECT, {a, i, nullptr});
  select->line = 7;
  tree_node* with_string = op(OROP, {a, s});
  with_string->line = 8;
  EXPECT_EQ(print(select), "(a<i>)");
  EXPECT_EQ(print(with_string), "(a|)");
  EXPECT_EQ(print(op(VTIME, {})), "()");
  EXPECT_EQ(messages(),
            "top.velk:7:SE008:not supported feature for SFL near ()\n"
            "top.velk:8:SE008:not supported feature for SFL near ()\n"
            "top.velk:1:SE008:not supported feature for SFL near ()\n");
  EXPECT_EQ(error_flag, 1);
}

// A name SFL reads as a keyword cannot be written as an SFL name.
TEST_F(sfl_printer, KeywordNamesAreRefused) {
  EXPECT_EQ(sfl_name(local("data", SYM_WIRE)), "data");
  EXPECT_EQ(messages(), "");
  symbol_entry* sel = local("sel", SYM_WIRE);
  sel->line = 4;
  EXPECT_EQ(sfl_name(sel), "sel");
  EXPECT_EQ(messages(), "top.velk:4:SE008:not supported feature for SFL near (sel)\n");
  EXPECT_EQ(sfl_binary(5, 4), "0101");
  EXPECT_EQ(sfl_binary(0, 1), "0");
}

// A generated name gets "velk" in front, or "velk<k>" with the least k that
// leaves it apart from the names the design declares.
TEST_F(sfl_printer, GeneratedNamesMissTheDesignsNames) {
  EXPECT_EQ(sfl_name(local("_net_3", SYM_WIRE)), "velk_net_3");
  symbol_entry* net = local("_u_a", SYM_WIRE);
  local("velk_u_a", SYM_WIRE);
  EXPECT_EQ(sfl_name(net), "velk1_u_a");
  local("velk1_u_a", SYM_REG);
  EXPECT_EQ(sfl_name(net), "velk2_u_a");
  EXPECT_EQ(messages(), "");
}

// The words the Velk declaration writer refuses are the Velk scanner's
// keywords: every name-shaped keyword rule of the scanner is among them.
TEST(VelkDeclarationWriter, KeywordsAreTheVelkScanners) {
  std::ifstream scanner(VELK_SCANNER_SOURCE);
  ASSERT_TRUE(scanner) << VELK_SCANNER_SOURCE;
  const std::regex keyword_rule("^\"([a-z][a-z0-9_]*)\"\\s");
  int keywords = 0;
  for (std::string line; std::getline(scanner, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, keyword_rule)) continue;
    ++keywords;
    EXPECT_TRUE(is_velk_keyword(m[1].str())) << m[1].str();
  }
  EXPECT_GT(keywords, 0);
  for (const char* name : {"relay", "sel", "data", "seqs", "_init"}) EXPECT_FALSE(is_velk_keyword(name)) << name;
}

}  // namespace
