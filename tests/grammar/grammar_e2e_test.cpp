// The compiler run end to end under -dump on small Velk sources: exit status
// and the exact diagnostics, line and near text included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grammar_run.h"

namespace {

using grammar_test::messages;

struct e2e_case {
  const char* name;
  std::string source;
  std::vector<std::string> options;
  int status;
  std::string messages;
};

void PrintTo(const e2e_case& c, std::ostream* os) { *os << c.name; }

class GrammarRuns : public ::testing::TestWithParam<e2e_case> {};

TEST_P(GrammarRuns, StatusAndMessages) {
  const e2e_case& c = GetParam();
  std::vector<std::string> options{"-dump"};
  options.insert(options.end(), c.options.begin(), c.options.end());
  run_result r = grammar_test::run_on_source(VELKC_PATH, c.source, options);
  EXPECT_EQ(messages(r), c.messages);
  EXPECT_EQ(r.status, c.status);
}

// Lines 1-5: a module m with a data input, a data output and a control input.
const std::string declare_m =
    "declare m {\n"
    "  input a[4];\n"
    "  output q[4];\n"
    "  func_in go;\n"
    "}\n";

// A module m (after declare_m) with one function body: the body starts on line 9.
std::string module_m(const std::string& facilities, const std::string& body) {
  return declare_m + "module m {\n" + facilities + "\n" + "  func go {\n" + body + "  }\n}\n";
}

const std::string structures =
    "struct pt {\n"
    "  x[4];\n"
    "  y[8];\n"
    "};\n"
    "struct rg {\n"
    "  hi[7:4];\n"
    "  lo[0:3];\n"
    "};\n";

// A structure instance declared on line 15 of a module using the two structures.
std::string with_instance(const std::string& declaration) {
  return structures + declare_m + "module m {\n" + "  " + declaration + "\n" + "  func go { q = a; }\n}\n";
}

// Reads of terminals that the language restricts, lines 17-20.
const std::string reading_source =
    "declare sub {\n"
    "  input i;\n"
    "  output o;\n"
    "  func_in fi;\n"
    "  func_out fo;\n"
    "}\n"
    "declare m {\n"
    "  input a;\n"
    "  output q, q2;\n"
    "  func_in go;\n"
    "  func_out done;\n"
    "}\n"
    "module m {\n"
    "  sub u;\n"
    "  wire w;\n"
    "  func go {\n"
    "    w = q;\n"
    "    w = done;\n"
    "    w = u.i;\n"
    "    w = u.fi;\n"
    "    w = u.o;\n"
    "    q2 = a;\n"
    "  }\n"
    "}\n";

const std::string submodule_declaration = "declare sub {\n  param_int N = 1;\n  input a;\n}\n";

const e2e_case cases[] = {
    // ---- descriptions and recovery
    {"EmptyInputIsAccepted", "", {}, 0, ""},
    {"CompleteDesignIsAccepted", module_m("  reg r[4];\n  wire w[4];", "    r := r + 1;\n    q = a ^ r;\n"), {}, 0, ""},
    {"SyntaxErrorNamesLineAndNearText", module_m("", "    q = a;\n    q = a + ;\n"), {}, 1,
     "t.velk:10:B0000:syntax error, unexpected ';' near (;)\n"},
    {"OneMessagePerBadStatement",
     module_m("", "    q = a + ;\n    q = a a a a;\n    q = a;\n    q = 1 + a;\n"), {}, 1,
     "t.velk:9:B0000:syntax error, unexpected ';' near (;)\n"
     "t.velk:10:B0000:syntax error, unexpected INPUTNAME, expecting ';' near (a)\n"
     "t.velk:12:B0000:syntax error, unexpected INPUTNAME near (a)\n"},
    {"ErrorsInTwoBehavioursAreBothReported",
     declare_m + "module m {\n  func_self f;\n  func go { q = ; }\n  func f { q = a +; }\n}\n", {}, 1,
     "t.velk:8:B0000:syntax error, unexpected ';' near (;)\n"
     "t.velk:9:B0000:syntax error, unexpected ';' near (;)\n"},
    {"ParseEndsInsideUnclosedDeclareBlock",
     "declare m {\n  input a;\n  output q;\nmodule m {\n  func go { q = a; }\n}\nmodule other {\n}\n", {}, 1,
     "t.velk:4:B0000:syntax error, unexpected VELKMODULE near (module)\n"},
    {"ErrorAmongFacilityDefinitionsEndsTheParse",
     module_m("  reg r[4] = ;", "    q = a + ;\n") + "module other {\n}\n", {}, 1,
     "t.velk:7:B0000:syntax error, unexpected ';' near (;)\n"},
    {"ModuleWithoutDeclareIsReportedAndParsingGoesOn",
     "module n {\n  reg r;\n}\n" + declare_m + "module m {\n  func go { q = a +; }\n}\n", {}, 1,
     "t.velk:3:Y9001:no declare module(n) near (})\n"
     "t.velk:10:B0000:syntax error, unexpected ';' near (;)\n"},
    {"NameReusedInTwoModules",
     "declare a {\n  input i;\n}\ndeclare b {\n  input i;\n}\n"
     "module a {\n  reg r;\n  wire w;\n}\nmodule b {\n  reg r;\n  wire w;\n}\n",
     {}, 0, ""},

    {"InterfaceModulesHaveNoClockAndReset",
     "declare i interface {\n  input a;\n}\ndeclare s simulation {\n  input a;\n}\n" + declare_m +
         "module m {\n  i ui;\n  s us;\n  func go {\n    ui.a = a;\n    us.m_clock = a;\n    us.p_reset = a;\n"
         "    ui.m_clock = a;\n  }\n}\n",
     {}, 1,
     "t.velk:19:L8001:Undefined terminal near (m_clock)\n"
     "t.velk:19:B0000:syntax error, unexpected ERROR, expecting INPUTNAME or INOUTNAME or FUNC_IN_NAME near (m_clock)\n"},

    // ---- expressions
    {"IntegerLiteralAsRightOperand",
     module_m("  reg r[4];", "    q = a + 1;\n    q = a & 3;\n    r := r - 1;\n    q = a << 2;\n    q = a == 1;\n"), {}, 0,
     ""},
    {"CharacterOutsideTheGrammarIsAnInvalidToken", module_m("", "    q = a \\ a;\n"), {}, 1,
     "t.velk:9:B0000:syntax error, unexpected invalid token, expecting ';' near (\\)\n"},
    {"IntegerLiteralAsLeftOperandIsASyntaxError", module_m("", "    q = 1 + a;\n"), {}, 1,
     "t.velk:9:B0000:syntax error, unexpected INPUTNAME near (a)\n"},
    {"ParamIntWithoutValueInAWidth",
     "param_int P;\n" + module_m("  wire w[4];", "    w = P'a;\n"), {}, 1,
     "t.velk:10:Y9026:Initialize required to use param_int here near (P)\n"
     "t.velk:10:Y9080:Interger type required near (;)\n"},
    {"ParamStrWithoutValueInAComparison",
     "param_str S;\n" + module_m("", "    if (S == \"x\") q = a;\n"), {}, 1,
     "t.velk:10:Y9077:not initialized param_str near (S)\n"},
    {"CallOfFuncSelfWithoutReturnValue", module_m("  wire w[4];\n  func_self f;", "    w = f();\n"), {}, 1,
     "t.velk:10:Y9028:return signal is not defined for f near (;)\n"},

    // ---- reading terminals
    {"ReadingChecksWithoutOption", reading_source, {}, 1,
     "t.velk:17:YW065:Warning:reading output terminal near (q)\n"
     "t.velk:18:Y9018:reading control output terminal near (;)\n"
     "t.velk:19:Y9019:reading submodule input terminal near (i)\n"
     "t.velk:20:Y9020:reading submodule control input terminal near (;)\n"},
    {"ReadingChecksWithCanReadOutput", reading_source, {"-canreadoutput"}, 0,
     "t.velk:18:YW066:Warning:reading control output terminal near (;)\n"
     "t.velk:19:YW067:Warning:reading submodule input terminal near (i)\n"
     "t.velk:20:YW068:Warning:reading submodule control input terminal near (;)\n"},

    // ---- activations
    {"ActivationsWithUndeclaredArguments",
     "declare m {\n  input a;\n  output q;\n  func_in go;\n  func_out f;\n  func_out g(q);\n}\n"
     "module m {\n  func_self s;\n  func go {\n    f();\n    f(a);\n    g(a);\n    s(a);\n  }\n}\n",
     {}, 1,
     "t.velk:12:Y9013:output argument is not declared near ())\n"
     "t.velk:14:Y9014:argument is not declared near ())\n"},

    {"DirectiveRecoversInsideItsParentheses", module_m("", "    _display(a, a);\n    q = a +;\n"), {}, 1,
     "t.velk:9:B0000:syntax error, unexpected INPUTNAME, expecting STRING or PARAM_STR near (a)\n"
     "t.velk:10:B0000:syntax error, unexpected ';' near (;)\n"},

    // ---- seq blocks
    {"DelayBelowOne", module_m("  reg r;", "    seq { _delay(0) r := 1; }\n"), {}, 1,
     "t.velk:9:Y9083:Invalid value near ())\n"},
    {"WhileWithoutBody", module_m("  reg r;", "    seq { while (a == 1) { } }\n"), {}, 1,
     "t.velk:9:Y9008:no action at while near (})\n"},
    {"ForWithoutBody", module_m("  reg r[4];", "    seq { for (r := 0; r < 3; r++) { } }\n"), {}, 1,
     "t.velk:9:Y9010:no action at for near (})\n"},
    {"CountingForWithoutBody", module_m("  reg r[4];", "    seq { for (r := 0, 3) { } }\n"), {}, 1,
     "t.velk:9:Y9010:no action at for near (})\n"},

    // ---- submodule instances
    {"SubmoduleArrayAndParameters", submodule_declaration + module_m("  sub u1(N = 2)[2], u2, u3[1];", "    q = a;\n"),
     {}, 0, ""},
    {"SubmoduleArrayOfZero", submodule_declaration + module_m("  sub u[0];", "    q = a;\n"), {}, 1,
     "t.velk:11:Y9075:Number of module instance must be greater than 0 near (])\n"},
    {"SubmoduleArrayOfMinusOne", "param_int K = -1;\n" + submodule_declaration + module_m("  sub u[K];", "    q = a;\n"),
     {}, 1, "t.velk:12:Y9075:Number of module instance must be greater than 0 near (])\n"},
    {"VerboseListsEveryInstance", submodule_declaration + module_m("  sub u1, u2[3];", "    q = a;\n"),
     {"-verbose"}, 0,
     "Import submodule:sub as u2\nImport submodule:sub as u2_2\nImport submodule:sub as u2_1\n"
     "Import submodule:sub as u1\n"},

    // ---- structure instances and their initial values
    {"StructureInitialiserFits", with_instance("pt reg p = {1, 2};"), {}, 0, ""},
    {"StructureInitialiserTooShort", with_instance("pt reg p = {1};"), {}, 1,
     "t.velk:15:Y9082:Number of struct initializer is not fit near (;)\n"},
    {"StructureInitialiserTooLong", with_instance("pt reg p = {1, 2, 3};"), {}, 1,
     "t.velk:15:Y9082:Number of struct initializer is not fit near (;)\n"},
    {"StructureRealInitialiserNeedsWord", with_instance("pt reg p = {1.5, 2};"), {}, 1,
     "t.velk:15:Y9084:Destination must be 32 or 64bit near (;)\n"},
    {"StructureWireWithInitialValue", with_instance("pt wire p = 3;"), {}, 1,
     "t.velk:15:Y9078:not reg type initialize near (;)\n"},
    {"StructureArrayOfZero", with_instance("pt reg p[0];"), {}, 1,
     "t.velk:15:Y9075:Number of module instance must be greater than 0 near (;)\n"},
    {"StructureArrayWithInitialiser", with_instance("pt reg p[3] = {1, 2};"), {}, 0, ""},
    {"StructureRangeMemberBelowOneBit", with_instance("rg reg p = {1, 2};"), {}, 1,
     "t.velk:15:AA062:Integer must be greater than 0 near (;)\n"},
    {"StructureRangeMemberWithConstant", with_instance("rg reg p = 3;"), {}, 0, ""},

    // ---- registers and memories
    {"RealResetValueNeedsWord", module_m("  reg r[16] = 1.5;", "    q = a;\n"), {}, 1,
     "t.velk:7:Y9084:Destination must be 32 or 64bit near (;)\n"},
    {"RealMemoryValueNeedsWord", module_m("  mem m0[4] = {1, 2.5};", "    q = a;\n"), {}, 1,
     "t.velk:7:Y9084:Destination must be 32 or 64bit near (})\n"},

    // ---- the keywords param_int and param_str carry no entry
    {"ParamIntKeywordAsParameterName", "param_int param_int;\n", {}, 1,
     "t.velk:1:Y9007:syntax error near (param_int)\n"},
    {"ParamStrKeywordAfterAName", "param_str S = \"a\", param_str;\n", {}, 1,
     "t.velk:1:Y9007:syntax error near (param_str)\n"},
    {"ParamIntKeywordInAnExpression", module_m("", "    q = a + param_int;\n    q = a +;\n"), {}, 1,
     "t.velk:9:Y9007:syntax error near (param_int)\n"
     "t.velk:10:B0000:syntax error, unexpected ';' near (;)\n"},

    // ---- the parser's stack
    {"NestingBeyondTheStack",
     declare_m + "module m {\n  func go {\n" + std::string(40000, '{') + "q = a;" + std::string(40000, '}') + "\n  }\n}\n",
     {}, 1, "t.velk:8:memory exhausted near ({)\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, GrammarRuns, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Three modules, a structure and parameters using every construct of the
// language, under each output setting that changes what the grammar builds.
TEST(GrammarDesign, EveryConstructParsesCleanly) {
  const std::string design = read_file(GRAMMAR_FIXTURES "/design.velk");
  ASSERT_FALSE(design.empty());
  for (const char* output : {"-dump", "-vhdl"}) {
    run_result r = grammar_test::run_on_source(VELKC_PATH, design, {output});
    EXPECT_EQ(messages(r), "") << output;
    EXPECT_EQ(r.status, 0) << output;
  }
}

// Under -d the parser traces its work on standard error, and the first error
// ends the run.
TEST(GrammarTrace, DebugTracesTheParseAndStopsAtTheFirstError) {
  run_result r = grammar_test::run_on_source(VELKC_PATH, module_m("", "    q = a +;\n    q = a +;\n"), {"-dump", "-d"});
  EXPECT_EQ(r.status, 1);
  for (const char* text : {"Starting parse\n", "Entering state 0\n", "Reading a token\n", "Reducing stack by rule ",
                           "-> $$ = nterm velk_description (", "Next token is token VELKDECLARE (",
                           "Shifting token ';' ("})
    EXPECT_NE(r.err.find(text), std::string::npos) << text;
  EXPECT_NE(r.err.find("t.velk:9:B0000:syntax error, unexpected ';' near (;)\n"), std::string::npos);
  EXPECT_EQ(r.err.find("t.velk:10:"), std::string::npos);
}

}  // namespace
