// The Verilog expression printer and identifier form, on hand-built trees.
#include "writer_fixture.h"

namespace {

// Uses the shared fixture unchanged, so each test starts with default options, empty symbol lists,
// a fresh header and diagnostics captured in memory.
class ExprPrinter : public verilog_writer_test {};

// Each row pairs a hand-built tree with the exact text the printer must give for it, and no row
// may report anything.
TEST_F(ExprPrinter, LeavesAndOperators) {
  symbol_entry* a = local("a", SYM_WIRE, 8);
  symbol_entry* b = local("b", SYM_WIRE, 8);
  symbol_entry* c = local("c", SYM_WIRE, 8);
  symbol_entry* p = toplevel("P", SYM_PARAM_INT);
  // With a value set, the parameter prints as that value, so P gives "8" and not its name.
  p->value = num(8);
  symbol_entry* q = toplevel("Q", SYM_PARAM_INT);  // no value: printed by name
  struct row {
    tree_node* e;
    const char* text;
  };
  // By these rows, z prints as Z and U as X, comparisons get spaces and arithmetic doesn't, and
  // trailing null operands are ignored. Nested and chained CONCATs flatten to one brace list. SEXT
  // to 12 of the 8-bit a repeats a[7] 12-8=4 times. SEXT to 6 of "1010" repeats its top bit 1
  // twice. SEXT to 8 of an 8-bit a needs no fill and gives "{a}".
  const row rows[] = {
      {num(12), "12"},
      {num(-3), "-3"},
      {bits("0101"), "4'b0101"},
      {bits("zz01"), "4'bZZ01"},
      {bits("UX10"), "4'bXX10"},
      {p, "8"},
      {q, "Q"},
      {a, "a"},
      {op(OP_ADD, {a, op(OP_MUL, {b, c})}), "(a+(b*c))"},
      {op(OP_SUB, {a, b}), "(a-b)"},
      {op(EQ, {a, b}), "(a==b)"},
      {op(NE, {a, b}), "(a != b)"},
      {op(LE, {a, b}), "(a <= b)"},
      {op(LT, {a, b}), "(a < b)"},
      {op(GE, {a, b}), "(a >= b)"},
      {op(GT, {a, b, nullptr}), "(a > b)"},
      {op(RSHIFT, {a, b}), "(a>>b)"},
      {op(LSHIFT, {a, b}), "(a<<b)"},
      {op(WOR, {a}), "(|a)"},
      {op(WAND, {a, nullptr, nullptr}), "(&a)"},
      {op(WXOR, {a}), "(^a)"},
      {op(OP_SELECT, {a, num(3), nullptr}), "(a[3])"},
      {op(OP_SELECT, {a, num(7), num(4)}), "(a[7:4])"},
      {op(REFMEM, {a, bits("011")}), "(a[3'b011])"},
      {op(CONCAT, {a, op(CONCAT, {b, c})}), "({a,b,c})"},
      {op(CONCAT, {chain({a, b, c})}), "({a,b,c})"},
      {op(PP, {a}), "(a)"},
      {op(SEXT, {num(12), a}), "({{4{(a[7])}},a})"},
      {op(SEXT, {num(6), bits("1010")}), "({{2{1'b1}},4'b1010})"},
      {op(SEXT, {num(6), op(OP_SELECT, {a, num(5), num(2)})}), "({{2{(a[5])}},(a[5:2])})"},
      {op(SEXT, {num(8), a}), "({a})"},
  };
  // expr_text prints each tree inside written() with const_one as the guard and returns only what
  // was printed.
  for (const row& r : rows) EXPECT_EQ(expr_text(r.e), r.text);
  EXPECT_EQ(messages(), "");
}

// The database holds folded trees (make_node, and the elaboration's copies
// fold again): the printer prints what it is given, folds and all.
TEST_F(ExprPrinter, PrintsLogicOperatorsAsTheyAre) {
  // Both default to 1-bit wires.
  symbol_entry* a = local("a");
  symbol_entry* b = local("b");
  // Built without make_node's own folding.
  auto raw = [](int opcode, tree_node* x, tree_node* y) {
    // make_node is called with OP_PAIR and the opcode is set only afterwards, so none of the
    // folding make_node does for OROP, XOROP or ANDOP runs on these nodes.
    op_node* n = as_op(make_node(OP_PAIR, {x, y}));
    n->opcode = opcode;
    return static_cast<tree_node*>(n);
  };
  // The same trick for a one-operand NOTOP, so a double negation survives to be printed.
  auto raw_not = [](tree_node* x) {
    op_node* n = as_op(make_node(OP_PAIR, {x}));
    n->opcode = NOTOP;
    return static_cast<tree_node*>(n);
  };
  // An OR with const_zero prints unchanged as "(a|1'b0)": the printer does not simplify.
  EXPECT_EQ(expr_text(raw(OROP, a, const_zero)), "(a|1'b0)");
  EXPECT_EQ(expr_text(raw(XOROP, a, const_one)), "(a^1'b1)");
  EXPECT_EQ(expr_text(raw_not(raw_not(a))), "(~(~a))");
  EXPECT_EQ(expr_text(raw(OROP, a, b)), "(a|b)");
  EXPECT_EQ(expr_text(raw(ANDOP, raw(OROP, a, b), raw_not(b))), "((a|b)&(~b))");
  EXPECT_EQ(expr_text(raw(XOROP, a, b)), "(a^b)");
}

// With a prefix set, plain names get it, while names starting with an underscore and the default
// clock and reset names m_clock and p_reset keep their form.
TEST_F(ExprPrinter, NamesWithThePrefix) {
  edit_options().name_prefix = "n_";
  EXPECT_EQ(verilog_name("data"), "n_data");
  EXPECT_EQ(verilog_name("_net_4"), "_net_4");
  EXPECT_EQ(verilog_name("m_clock"), "m_clock");
  EXPECT_EQ(verilog_name("p_reset"), "p_reset");
  // Once the clock option is "clk", that name is the exempt one and m_clock is treated as a plain
  // name.
  edit_options().clock_name = "clk";
  EXPECT_EQ(verilog_name("clk"), "clk");
  EXPECT_EQ(verilog_name("m_clock"), "n_m_clock");
  // The prefix also applies inside expressions, and the underscore name still stays bare.
  EXPECT_EQ(expr_text(op(ANDOP, {local("data"), local("_net_4")})), "(n_data&_net_4)");
  // Parameters are declared without the prefix and so are named without it.
  EXPECT_EQ(expr_text(op(OP_ADD, {local("d8", SYM_WIRE, 8), toplevel("Q", SYM_PARAM_INT)})), "(n_d8+Q)");
}

TEST_F(ExprPrinter, ErrorsAtTheOperatorLine) {
  symbol_entry* a = local("a", SYM_WIRE, 8);
  symbol_entry* b = local("b", SYM_WIRE, 8);
  cur_line = 7;
  tree_node* concat = op(CONCAT, {a, num(1)});
  tree_node* list_concat = op(CONCAT, {chain({a, num(1)})});
  // A select whose base is an operator and not an identifier gives VB004.
  tree_node* select = op(OP_SELECT, {op(OP_ADD, {a, b}), num(3), nullptr});
  // A sign extension of an operator gives VB003.
  tree_node* sext = op(SEXT, {num(9), op(OP_ADD, {a, b})});
  cur_line = 1;
  // For each bad tree the printer stops after the opening parenthesis, so only "(" is printed.
  EXPECT_EQ(expr_text(concat), "(");
  EXPECT_EQ(expr_text(list_concat), "(");
  EXPECT_EQ(expr_text(select), "(");
  EXPECT_EQ(expr_text(sext), "(");
  EXPECT_EQ(messages(),
            "top.velk:7:VB001:Concatinate operator(||) cannot handle Integer value near ()\n"
            "top.velk:7:VB001:Concatinate operator(||) cannot handle Integer value near ()\n"
            "top.velk:7:VB004:subrange <n:m> is only supported for identifires near ()\n"
            "top.velk:7:VB003:# is not supported for operators near ()\n");
  // Four errors still leave error_flag at 1, not a count.
  EXPECT_EQ(error_flag, 1);
  EXPECT_EQ(cur_line, 1);  // the line stack is restored
}

// A division, an addition with one operand and a task reference with no matching net each report
// VF026 at the line where the node was built.
TEST_F(ExprPrinter, UnknownOperatorIsReportedNotPrintedEmpty) {
  symbol_entry* a = local("a");
  cur_line = 4;
  tree_node* division = op(OP_DIV, {a, a});
  tree_node* missing_operand = op(OP_ADD, {a});
  tree_node* task = op(REFTASK, {local("st"), local("tk")});
  cur_line = 1;
  std::string text = expr_text(division) + expr_text(missing_operand) + expr_text(task);
  // Whatever each of them prints, the joined text must never hold an empty "()".
  EXPECT_EQ(text.find("()"), std::string::npos) << text;
  EXPECT_EQ(messages(),
            "top.velk:4:VF026:Internal Error near ()\n"
            "top.velk:4:VF026:Internal Error near ()\n"
            "top.velk:4:VF026:Internal Error near ()\n");
}

TEST_F(ExprPrinter, TaskReferencePrintsItsNet) {
  // Unlike the test above, a net named _task_<st>_<tk> exists, so the reference prints as that
  // net.
  local("_task_st_tk");
  EXPECT_EQ(expr_text(op(REFTASK, {local("st"), local("tk")})), "(_task_st_tk)");
}

// The module view refuses them once for every writer; the printer prints
// them as they are.
TEST_F(ExprPrinter, SimulationValuesOutsideASimulationModule) {
  // The module lacks FLAG_SIMULATION, so building its view rejects the simulation values.
  symbol_entry* m = toplevel("m", SYM_MODULE);
  tree_node* node = make_node(MODULE, {m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
  cur_line = 5;
  tree_node* time = op(VTIME, {});
  tree_node* random = op(RANDOM, {nullptr});
  cur_line = 1;
  define(local("t", SYM_WIRE, 64), {term(const_one, time)});
  // The same RANDOM node appears twice in r's term, yet the expected messages hold a single line
  // for it.
  define(local("r", SYM_REG, 32), {term(const_one, op(OROP, {random, random}))});
  build_module_view(node);
  // Printing after the rejection still gives "_time" and "$random".
  EXPECT_EQ(expr_text(time), "(_time)");
  EXPECT_EQ(expr_text(random), "($random)");
  EXPECT_EQ(messages(),
            "top.velk:5:AA100:Simulation directive(_time) cannot use here near (_time)\n"
            "top.velk:5:AA100:Simulation directive(_random) cannot use here near (_random)\n");
  m->flags |= FLAG_SIMULATION;
  // Cleared so that the check below sees only the second view build, made once the module carries
  // FLAG_SIMULATION.
  error_flag = 0;
  build_module_view(node);
  EXPECT_EQ(error_flag, 0);
}

TEST_F(ExprPrinter, StringAndRealExpressionsAreInternalFaults) {
  // A string literal prints as nothing and a real prints with six decimals. Only one VF026 line is
  // expected, from the string.
  EXPECT_EQ(expr_text(str("\"x\"")), "");
  EXPECT_EQ(expr_text(make_real_node(1.5)), "1.500000");
  EXPECT_EQ(messages(), "top.velk:1:VF026:Internal Error near ()\n");
}

// An OR chain of many guards, as a register with many definitions makes,
// prints without exhausting the stack.
TEST_F(ExprPrinter, LongGuardChain) {
  // 100000 terms make the OR tree about 100000 levels deep.
  constexpr int terms = 100000;
  tree_node* any = local("g0");
  // Each step puts the chain so far on the left, so the tree nests to the left and the text starts
  // with a run of "(".
  for (int i = 1; i < terms; ++i) any = make_node(OROP, {any, local(("g" + std::to_string(i)).c_str())});
  std::string text = expr_text(any);
  EXPECT_EQ(text.substr(0, 6), "((((((");
  // The last eight characters are the final operand and its closing parenthesis.
  EXPECT_EQ(text.substr(text.size() - 8), "|g99999)");
}

TEST_F(ExprPrinter, MemoryReads) {
  symbol_entry* mem = local("mem", SYM_MEM, 8);
  symbol_entry* a = local("a", SYM_WIRE, 8);
  // A null tree and a plain wire hold no REFMEM, so both give 0.
  EXPECT_EQ(contains_memory_read(nullptr), 0);
  EXPECT_EQ(contains_memory_read(a), 0);
  // A REFMEM nested under an addition still counts, so the search covers the whole tree.
  EXPECT_EQ(contains_memory_read(op(OP_ADD, {a, op(REFMEM, {mem, a})})), 1);
  EXPECT_EQ(contains_memory_read(op(OP_ADD, {a, a})), 0);
}

TEST_F(ExprPrinter, UndefinedFillTakesEveryBit) {
  // '1' is written out for every bit (4'b1111). 'x' and 'u' give a single lowercase x and 'U' a
  // single uppercase X, so the case of the option letter sets the case of the digit.
  edit_options().opt_und = '1';
  EXPECT_EQ(verilog_und_fill(4), "4'b1111");
  edit_options().opt_und = 'x';
  EXPECT_EQ(verilog_und_fill(8), "8'bx");
  edit_options().opt_und = 'U';
  EXPECT_EQ(verilog_und_fill(8), "8'bX");
  edit_options().opt_und = 'u';
  EXPECT_EQ(verilog_und_fill(2), "2'bx");
}

}  // namespace
