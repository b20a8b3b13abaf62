// The trees the grammar hands to the lowering, printed by velkc_tree_dump:
// "L<line> <tree> near=(<last token read>)" per statement, operators as
// (NAME operands...), "_" for a null operand, "'" before bit strings, I: and
// R: on constant expressions.
// List shapes and the order of generated names are what the lowering depends
// on, so they are compared exactly.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "grammar_run.h"

namespace {

using grammar_test::messages;

// The printed trees of a run, one per statement. The sources are sound
// designs (every net driven once and read, every input used), so the run
// must be clean unless the test names the messages it expects.
std::vector<std::string> trees(const std::string& source, std::vector<std::string> options = {"-dump"},
                               const std::string& expected_messages = "", int expected_status = 0) {
  run_result r = grammar_test::run_on_source(TREE_DUMP_PATH, source, options);
  EXPECT_EQ(messages(r), expected_messages);
  EXPECT_EQ(r.status, expected_status);
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string declare_m =
    "declare m {\n"
    "  input a[4], b[4], c[4];\n"
    "  output q[4];\n"
    "  func_in go;\n"
    "}\n";

// The operand printed at `at`: a leaf, or a tree up to its closing parenthesis.
std::string printed_operand(const std::string& text, std::size_t at) {
  if (at >= text.size()) return "";
  if (text[at] != '(') return text.substr(at, text.find_first_of(" )", at) - at);
  int depth = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return text.substr(at, i - at + 1);
  }
  return text.substr(at);
}

// The tree of the only action of function go in module m. `uses` are
// module-level actions after the function that read what the action writes
// and drive q, so that the design is clean.
std::string action_of(const std::string& facilities, const std::string& action, const std::string& uses) {
  std::vector<std::string> t = trees(declare_m + "module m {\n" + facilities + "\n  func go {\n    " + action +
                                     "\n  }\n" + uses + "\n}\n");
  if (t.size() != 2) return "statements: " + std::to_string(t.size());
  const std::string prefix = "(FUNC go (PAR _ (; _ ";
  std::size_t at = t[1].find(prefix);
  if (at == std::string::npos) return t[1];
  return printed_operand(t[1], at + prefix.size());
}

// The tree of an action that writes a wire w of 1, 4 or 8 bits, which q reads
// together with every input.
std::string wire_action(int width, const std::string& action) {
  const std::string read = width == 8 ? "w[3:0] ^ w[7:4]" : width == 4 ? "w" : "4'w";
  return action_of("  wire w[" + std::to_string(width) + "];", action, "  q = a ^ b ^ c ^ " + read + ";");
}

// Reads of every input that drive q, for actions that write nothing q needs.
const std::string inputs_to_q = "  q = a ^ b ^ c;";

TEST(TreeShape, DeclarationListsAndKeywordLine) {
  std::vector<std::string> t = trees(
      "declare m\n"
      "{\n"
      "  input a[4], b;\n"
      "  output q;\n"
      "  func_in go(a) : q;\n"
      "}\n");
  ASSERT_EQ(t.size(), 1u);
  // The port list is a reverse chain (last definition first); each terminal
  // list is a forward chain; the node carries the declare keyword's line.
  EXPECT_EQ(t[0],
            "L1 (DECLARE m (; (; (; _ (INPUT (, (, _ (TERM b 1)) (TERM a 4)))) (OUTPUT (, _ (TERM q 1)))) "
            "(FUNC_IN (, _ go)))) near=(})");
}

TEST(TreeShape, ModuleActionsAndFacilities) {
  std::vector<std::string> t = trees(declare_m +
                                     "module m\n"
                                     "{\n"
                                     "  reg r[4], s;\n"
                                     "  wire w;\n"
                                     "  func go { r := a; s := w; }\n"
                                     "  w = ^c;\n"
                                     "  q = b ^ r ^ 4's;\n"
                                     "}\n");
  ASSERT_EQ(t.size(), 2u);
  // Facilities and actions are forward chains; a register list is a reverse
  // chain; the module node carries the module keyword's line.
  EXPECT_EQ(t[1],
            "L6 (MODULE m _ (; (; _ (BUS (, _ (TERM w 1)))) (REG (, (, _ (TERM r 4)) (TERM s 1)))) _ _ "
            "(; (; (; _ (= q (XOROP (XOROP b r) (' 4 s)))) (= w (WXOR c _))) "
            "(FUNC go (PAR _ (; (; _ (SETREG s w)) (SETREG r a))))) _) time_used=0 near=(})");
}

// Each description is lowered before the scanner reads the keyword of the
// next one (which empties the module-local symbol lists).
TEST(TreeShape, DescriptionsAreHandedOverBeforeTheNextIsRead) {
  std::vector<std::string> t = trees("param_int P = 1;\nstruct s {\n  f;\n};\n" + declare_m +
                                     "module m {\n  func go { q = a ^ b ^ c; }\n}\n"
                                     "declare n {\n  input i;\n  output o;\n}\nmodule n {\n  reg r;\n  r := i;\n"
                                     "  o = r;\n}\n");
  ASSERT_EQ(t.size(), 6u);
  const char* const last_tokens[] = {"near=(;)", "near=(;)", "near=(})", "near=(})", "near=(})", "near=(})"};
  for (std::size_t i = 0; i < t.size(); ++i) {
    std::size_t end = t[i].size() - std::string(last_tokens[i]).size();
    EXPECT_EQ(t[i].substr(end), last_tokens[i]) << t[i];
  }
}

TEST(TreeShape, BinaryOperatorPrecedence) {
  EXPECT_EQ(wire_action(4, "w = a ^ b & c;"), "(= w (ANDOP (XOROP a b) c))");
  EXPECT_EQ(wire_action(4, "w = a & b ^ c;"), "(= w (XOROP (ANDOP a b) c))");
  EXPECT_EQ(wire_action(4, "w = a | b & c;"), "(= w (OROP a (ANDOP b c)))");
  // A comparison gives one bit, a product of two 4-bit values eight.
  EXPECT_EQ(wire_action(1, "w = a < b == c < a;"), "(= w (EQ (LT a b _) (LT c a _) _))");
  EXPECT_EQ(wire_action(8, "w = a + b * c;"), "(= w (+ a (* b c) _))");
  EXPECT_EQ(wire_action(4, "w = a - b - c;"), "(= w (- (- a b _) c _))");
  EXPECT_EQ(wire_action(4, "w = a << 1 + 2;"), "(= w (LSHIFT a (I:+ 1 2)))");
}

TEST(TreeShape, ConditionalExpressionAndLogicalOperators) {
  EXPECT_EQ(wire_action(4, "w = if (a == 1) b else c + 1;"), "(= w (IF (EQ a 1 _) b (+ c 1 _)))");
  EXPECT_EQ(wire_action(1, "w = a && b || !c;"),
            "(= w (OROP (WOR (ANDOP (WOR a _ _) (WOR b _ _)) _ _) (WOR (NOTOP (WOR c _ _) _) _ _)))");
  EXPECT_EQ(wire_action(8, "w = 8'b10100101 & 8 # a;"), "(= w (ANDOP '10100101 (SEXT 8 a)))");
}

TEST(TreeShape, ConstantExpressions) {
  const std::string i = "  integer i;";
  EXPECT_EQ(action_of(i, "i = -2 * 3;", inputs_to_q), "(= i (I:* (I:- 2) 3))");
  EXPECT_EQ(action_of(i, "i = 1 + 2 * 3 == 7;", inputs_to_q), "(= i (I:EQ (I:+ 1 (I:* 2 3)) 7))");
  EXPECT_EQ(action_of(i, "i++;", inputs_to_q), "(= i (I:+ i 1))");
}

TEST(TreeShape, CompileTimeIfChoosesItsAction) {
  EXPECT_EQ(wire_action(4, "if (\"fast\" == \"fast\") w = a; else w = b;"), "(= w a)");
  EXPECT_EQ(wire_action(4, "if (\"fast\" == \"slow\") w = a; else w = b;"), "(= w b)");
  EXPECT_EQ(wire_action(4, "if (\"a\" != \"b\") w = a;"), "(= w a)");
  // Nothing is left of the action; q is driven by the module alone.
  EXPECT_EQ(action_of("", "if (\"a\" == \"b\") q = a;", inputs_to_q), "(NOP)");
  EXPECT_EQ(wire_action(4, "if (1) w = a;"), "(= w a)");
  EXPECT_EQ(wire_action(4, "if (a) w = a; else if (b) w = b; else w = c;"),
            "(IF a (= w a) (IF b (= w b) (= w c)))");
}

TEST(TreeShape, StringParameterInACondition) {
  std::vector<std::string> t = trees("param_str MODE = \"fast\";\n" + declare_m +
                                     "module m {\n  wire w[4];\n  func go { if (MODE == \"fast\") w = a; }\n"
                                     "  q = w ^ b ^ c;\n}\n");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_NE(t[2].find("(FUNC go (PAR _ (; _ (= w a))))"), std::string::npos) << t[2];
}

TEST(TreeShape, WhileLoopSteps) {
  // Label temporaries L1 (_net_0) and L2 (_net_1): the exit test wraps the
  // first step and the loop-back test is merged into the last one.
  EXPECT_EQ(action_of("  reg r[4];", "seq { while (a == 1) { r := b; } }", "  q = c ^ r;"),
            "(SEQ (; (; (; _ (LABEL _net_0) _) (IF (NOTOP (EQ a 1 _)) (GOTO _net_1) "
            "(PAR _ (; (; _ (SETREG r b)) (IF (EQ a 1 _) (GOTO _net_0))))) _) (LABEL _net_1) _) _)");
}

TEST(TreeShape, ForLoopWithIncrementTestsTheNextValue) {
  EXPECT_EQ(action_of("  reg r[4];\n  wire w[4];", "seq { for (r := 0; r < 3; r++) { w = r; } }",
                      "  q = a ^ b ^ c ^ w;"),
            "(SEQ (; (; (; (; _ (SETREG r 0) _) (LABEL _net_0) _) (IF (NOTOP (LT r 3 _)) (GOTO _net_1) "
            "(PAR _ (; (; _ (= w r)) (PAR _ (; (; _ (PAR _ (; (; _ (IF (LT _net_2 3 _) (GOTO _net_0))) "
            "(= _net_2 (+ r 1))))) (SETREG r _net_2)))))) _) (LABEL _net_1) _) _)");
}

TEST(TreeShape, CountingForLoops) {
  const std::string facilities = "  reg r[4];\n  wire w[4];";
  const std::string uses = "  q = a ^ b ^ c ^ w;";
  // Up from 0 to 3: increments and tests LT; the body's last step jumps back.
  EXPECT_EQ(action_of(facilities, "seq { for (r := 0, 3) { w = a; w = b; } }", uses),
            "(SEQ (; (; (; (; _ (SETREG r 0) _) (LABEL _net_0) _) (= w a) _) "
            "(PAR _ (; (; _ (= w b)) (IF (LT r 3) (PAR _ (; (; _ (GOTO _net_0)) (PP r)))))) _) _)");
  // Down from 3 to 0: decrements and tests GT.
  EXPECT_EQ(action_of(facilities, "seq { for (r := 3, 0) { w = a; } }", uses),
            "(SEQ (; (; (; _ (SETREG r 3) _) (LABEL _net_0) _) "
            "(PAR _ (; (; _ (= w a)) (IF (GT r 0) (PAR _ (; (; _ (GOTO _net_0)) (MM r)))))) _) _)");
}

TEST(TreeShape, DelaysAndTheTimeCounter) {
  std::vector<std::string> t =
      trees(declare_m + "module m {\n  reg r;\n  func go { seq { r := 1; _delay(1) _delay(2) _delay(5) r := 0; } }\n"
                        "  q = a ^ b ^ c ^ 4'r;\n}\n");
  ASSERT_EQ(t.size(), 2u);
  // _delay(1) adds nothing, _delay(2) one empty step, _delay(5) waits until
  // _time reaches the value set three clocks ahead; the module then needs _time.
  EXPECT_NE(t[1].find("(SEQ (; (; (; (; (; (; _ (SETREG r 1) _) (NOP) _) (SETREG _reg_0 (+ (VTIME) 3)) _) "
                      "(LABEL _net_1) _) (IF (LT (VTIME) _reg_0) (GOTO _net_1)) _) (SETREG r 0) _) _)"),
            std::string::npos)
      << t[1];
  EXPECT_NE(t[1].find("time_used=1"), std::string::npos) << t[1];
}

// Init blocks belong to simulation modules.
TEST(TreeShape, InitBlockGuardedByStartTime) {
  const std::string source =
      "declare m simulation {\n  input a[4];\n  output q[4];\n}\n"
      "module m {\n  reg r;\n  _init { r := 1; }\n  q = a ^ 4'r;\n}\n";
  std::vector<std::string> t = trees(source);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NE(t[1].find("(IF (EQ (VTIME) 2) (INIT (; _ (SETREG r 1) _) _))"), std::string::npos) << t[1];
  t = trees(source, {"-dump", "-start_init", "7"});
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NE(t[1].find("(IF (EQ (VTIME) 7) (INIT (; _ (SETREG r 1) _) _))"), std::string::npos) << t[1];
}

TEST(TreeShape, SimulationDirectives) {
  EXPECT_EQ(action_of("", "_finish(\"done %d\", a, b);", inputs_to_q), "(VFINISH \"done %d\" (, (, _ b) a))");
  EXPECT_EQ(action_of("", "_stop(\"halt\");", inputs_to_q), "(VSTOP \"halt\")");
  EXPECT_EQ(action_of("", "_display(\"%d %d\", a, 1.5);", inputs_to_q),
            "(DISPLAY \"%d %d\" (, (, _ 1.500000r) a))");
}

// _random belongs to simulation modules; the Verilog text goes to a file so
// that standard output holds only the trees.
TEST(TreeShape, RandomUnderVerilogIsARegisterLoweredAtOnce) {
  const std::string uses = "  q = a ^ b ^ c ^ w[3:0];";
  const std::string declare_simulation =
      "declare m simulation {\n  input a[4], b[4], c[4];\n  output q[4];\n  func_in go;\n}\n";
  std::vector<std::string> t = trees(
      declare_simulation + "module m {\n  wire w[32];\n  func go { w = _random; }\n" + uses + "\n}\n", {"-o", "m.v"});
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1], "L8 (SETREG _reg_0 (RANDOM _)) near=(_random)");
  EXPECT_NE(t[2].find("(= w _reg_0)"), std::string::npos) << t[2];
  EXPECT_EQ(action_of("  wire w[32];", "w = _random;", uses), "(= w (RANDOM _))") << "under -dump";
}

TEST(TreeShape, PreIncrementReadsTheNewValue) {
  EXPECT_EQ(action_of("  reg r[4];\n  wire w[4];", "w = ++r;", "  q = a ^ b ^ c ^ w;"),
            "(= w (REFTERM _net_0 (DO (; (= _net_0 (+ r 1)) (SETREG r _net_0)))))");
}

TEST(TreeShape, SubmoduleArrayElementsFollowTheirFirstElement) {
  std::vector<std::string> t = trees("declare sub {\n  input i[4];\n}\n" + declare_m +
                                     "module m {\n  sub s0, s[3], t;\n  func go { s_2.i = a; }\n"
                                     "  s0.i = a;\n  s[0].i = b;\n  s_1.i = c;\n  t.i = b;\n  q = a;\n}\n");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_NE(t[2].find("(SUBMODULE sub (, (, (, (, (, _ s0) s_1) s_2) s) t))"), std::string::npos) << t[2];
  EXPECT_NE(t[2].find("(= s_2 i a)"), std::string::npos) << t[2];
}

TEST(TreeShape, StructureInstancesAndPackedInitialValue) {
  std::vector<std::string> t = trees("struct pt {\n  x[4];\n  y[8];\n};\n" + declare_m +
                                     "module m {\n  pt reg v[2], p = {1, 2};\n  pt wire z;\n"
                                     "  func go { p.x := a; z = 12'h123; }\n"
                                     "  p.y := {b, c};\n  v[0] := z;\n  v[1] := v[0];\n  q = 4'^{p, v[1]};\n}\n");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0], "L4 (STRUCT pt (, (, _ (TERM x 4)) (TERM y 8))) near=(;)");
  // The first member in the most significant bits; the instances stand
  // newest first, an array's elements after its first one.
  EXPECT_NE(t[2].find("(; (; (; _ (STRUCTNAME pt p (REG) '000100000010)) (STRUCTNAME pt v (REG) _)) "
                      "(STRUCTNAME pt v_1 (REG) _))"),
            std::string::npos)
      << t[2];
  EXPECT_NE(t[2].find("(SETREG p x a)"), std::string::npos) << t[2];
  EXPECT_NE(t[2].find("(= (STRUCT z) '000100100011)"), std::string::npos) << t[2];
}

TEST(TreeShape, EveryArrayElementStartsFromTheWholeInitialiser) {
  std::vector<std::string> t = trees("struct pt {\n  x[4];\n  y[8];\n};\n" + declare_m +
                                     "module m {\n  pt reg v[2] = {1, 2};\n  func go { v[0] := {a, b, c}; }\n"
                                     "  v[1] := v[0];\n  q = 4'^{v[1]};\n}\n");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_NE(t[2].find("(; (; _ (STRUCTNAME pt v (REG) '000100000010)) (STRUCTNAME pt v_1 (REG) '000100000010))"),
            std::string::npos)
      << t[2];
}

TEST(TreeShape, LongInstanceNamesAreKeptWhole) {
  const std::string name(300, 'u');
  std::vector<std::string> t =
      trees("declare sub {\n  input i;\n}\n" + declare_m + "module m {\n  sub " + name + "[2];\n  func go { " + name +
            "[0].i = a[0]; }\n  " + name + "[1].i = b[0];\n  q = a ^ b ^ c;\n}\n");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_NE(t[2].find("(SUBMODULE sub (, (, _ " + name + "_1) " + name + "))"), std::string::npos) << t[2];
}

TEST(TreeShape, StatementRecoveryLeavesANullAction) {
  run_result r = grammar_test::run_on_source(
      TREE_DUMP_PATH, declare_m + "module m {\n  func go {\n    q = a;\n    q = + ;\n    q = b;\n  }\n}\n", {"-dump"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("(FUNC go (PAR _ (; (; (; _ (= q b)) _) (= q a))))"), std::string::npos) << r.out;
}

}  // namespace
