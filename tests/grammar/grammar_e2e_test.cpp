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

// Two structures; the range of the last member of rg is given.
std::string structures_with_lo(const std::string& lo_range) {
  return "struct pt {\n"
         "  x[4];\n"
         "  y[8];\n"
         "};\n"
         "struct rg {\n"
         "  hi[7:4];\n"
         "  lo" + lo_range + ";\n"
         "};\n";
}

const std::string structures = structures_with_lo("[3:0]");

// A structure instance declared on line 15 of a module using the two
// structures; the body of function go sets and reads the instance.
std::string with_instance(const std::string& declaration, const std::string& body = "q = a;",
                          const std::string& structure_text = structures) {
  return structure_text + declare_m + "module m {\n" + "  " + declaration + "\n" + "  func go { " + body +
         " }\n}\n";
}

// The same structures, with a member range [0:3] that runs upwards and so has
// no bits.
const std::string structures_with_empty_member = structures_with_lo("[0:3]");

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
    "  wire w1, w2, w3, w4;\n"
    "  func go {\n"
    "    w1 = q;\n"
    "    w2 = done;\n"
    "    w3 = u.i;\n"
    "    w4 = u.fi;\n"
    "    q2 = w1 ^ w2 ^ w3 ^ w4 ^ u.o;\n"
    "    q = a;\n"
    "    done();\n"
    "    u.i = a;\n"
    "    u.fi();\n"
    "  }\n"
    "}\n";

const std::string submodule_declaration = "declare sub {\n  param_int N = 1;\n  input a;\n}\n";

const e2e_case cases[] = {
    // ---- descriptions and recovery
    {"EmptyInputIsAccepted", "", {}, 0, ""},
    {"CompleteDesignIsAccepted",
     module_m("  reg r[4];\n  wire w[4];", "    r := r + 1;\n    w = a ^ r;\n    q = w;\n"), {}, 0, ""},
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
     "declare a {\n  input i;\n  output o;\n}\ndeclare b {\n  input i;\n  output o;\n}\n"
     "module a {\n  reg r;\n  wire w;\n  r := i;\n  w = r;\n  o = w;\n}\n"
     "module b {\n  reg r;\n  wire w;\n  r := i;\n  w = r;\n  o = w;\n}\n",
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
     module_m("  reg r[4];\n  wire w[4], e;",
              "    w = a + 1;\n    e = a == 1;\n    r := r - 1;\n    q = if (e) w & 3 else r << 2;\n"),
     {}, 0, ""},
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
    {"SubmoduleArrayAndParameters",
     submodule_declaration + module_m("  sub u1(N = 2)[2], u2, u3[1];",
                                      "    q = a;\n    u1[0].a = a[0];\n    u1[1].a = a[0];\n    u2.a = a[1];\n"
                                      "    u3[0].a = a[2];\n"),
     {}, 0, ""},
    {"SubmoduleArrayOfZero", submodule_declaration + module_m("  sub u[0];", "    q = a;\n"), {}, 1,
     "t.velk:11:Y9075:Number of module instance must be greater than 0 near (])\n"},
    {"SubmoduleArrayOfMinusOne", "param_int K = -1;\n" + submodule_declaration + module_m("  sub u[K];", "    q = a;\n"),
     {}, 1, "t.velk:12:Y9075:Number of module instance must be greater than 0 near (])\n"},
    // The module generator and the net checks list their work after the grammar's lines.
    {"VerboseListsEveryInstance",
     submodule_declaration + module_m("  sub u1, u2[3];",
                                      "    q = a;\n    u1.a = a[0];\n    u2[0].a = a[1];\n    u2[1].a = a[2];\n"
                                      "    u2[2].a = a[3];\n"),
     {"-verbose"}, 0,
     "Import submodule:sub as u2\nImport submodule:sub as u2_2\nImport submodule:sub as u2_1\n"
     "Import submodule:sub as u1\n"
     "Generating MODULE(m)\n"
     "Checking net:u1\nChecking net:u2\nChecking net:u2_1\nChecking net:u2_2\n"
     "Checking net:_u2_a\nChecking net:_u2_p_reset\nChecking net:_u2_m_clock\n"
     "Checking net:_u2_2_a\nChecking net:_u2_2_p_reset\nChecking net:_u2_2_m_clock\n"
     "Checking net:_u2_1_a\nChecking net:_u2_1_p_reset\nChecking net:_u2_1_m_clock\n"
     "Checking net:_u1_a\nChecking net:_u1_p_reset\nChecking net:_u1_m_clock\n"
     "Checking net:a\nChecking net:q\nChecking net:go\nChecking net:p_reset\nChecking net:m_clock\n"
     "Checking net:sub\nChecking net:m\n"
     "MODULE(m) FINISHED\n"},

    // ---- structure instances and their initial values
    {"StructureInitialiserFits", with_instance("pt reg p = {1, 2};", "p := {p.y, a}; q = p.x;"), {}, 0, ""},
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
    {"StructureArrayWithInitialiser",
     with_instance("pt reg p[3] = {1, 2};",
                   "p[0] := {p[1].y, a}; p[1] := {p[2].y, a}; p[2] := {p[0].y, a}; q = p[0].x ^ p[1].x ^ p[2].x;"),
     {}, 0, ""},
    // The structure itself is refused when it is lowered, at the member and
    // near its name; the initialiser, which needs the member's width, is not
    // made, and not refused again.
    {"StructureRangeMemberBelowOneBit", with_instance("rg reg p = {1, 2};", "q = a;", structures_with_empty_member), {},
     1, "t.velk:7:AA062:Integer must be greater than 0 near (lo)\n"},
    {"StructureRangeMemberWithConstant", with_instance("rg reg p = 3;", "p := {p.lo, a}; q = p.hi;"), {}, 0, ""},
    {"StructureRangeMemberInitialiser", with_instance("rg reg p = {1, 2};", "p := {p.lo, a}; q = p.hi;"), {}, 0, ""},

    // The members of a register instance are clocked by the module being
    // defined, not by the declare block read last: an interface module has
    // no clock, so they are refused as a plain register would be.
    {"StructureRegisterInAModuleWithoutClock",
     structures + "declare m {\n  input a[4];\n  output q[4];\n}\n"
                  "declare ext interface {\n  input e[4];\n  output f[4];\n}\n"
                  "module ext {\n  pt reg p;\n  p := {p.y, e};\n  f = p.x;\n}\n",
     {}, 1,
     "t.velk:17:AI115:module sentence for <interface> module near ()\n"
     "t.velk:18:AA130:register needs a clock, but the module has no clock input near (_p_y)\n"},

    // ---- registers and memories
    {"RealResetValueNeedsWord", module_m("  reg r[16] = 1.5;", "    q = a;\n"), {}, 1,
     "t.velk:7:Y9084:Destination must be 32 or 64bit near (;)\n"},
    {"RealMemoryValueNeedsWord", module_m("  mem m0[4] = {1, 2.5};", "    q = a;\n"), {}, 1,
     "t.velk:7:Y9084:Destination must be 32 or 64bit near (})\n"},

    // ---- comments and line markers inside attribute lists: blank space and
    //      a new position, after which the list goes on
    {"CommentsInsideAttributeLists",
     "declare m {\n  input .attribute(/* c */ .clock) c2;\n  input a;\n  output q;\n}\n"
     "module m {\n  reg .attribute(.clock = c2 /* slow */) r;\n  r := a;\n  q = r;\n}\n",
     {}, 0, ""},
    {"LineMarkerInsideAnAttributeList",
     "declare m {\n  input .attribute(\n#  20  \"f.velk\"\n.clock) c2;\n  input a;\n  output q;\n}\n"
     "module m {\n  reg .attribute(.clock = c2) r;\n  r := a;\n  q = r;\n  q = a;\n}\n",
     {}, 1, "f.velk:28:AA088:wire assertion conflict near (a)\n"},
    // An instance named in an attribute list is a syntax error; the parse
    // goes on past it (it once ended the run with status 2 and no position).
    {"InstanceInsideAnAttributeList",
     "declare sub {\n  input i;\n  output ck;\n}\n" + declare_m +
         "module m {\n  sub u1;\n  func go {\n    { reg .attribute(.clock = u1.ck) r; }\n    q = a;\n  }\n}\n",
     {}, 1,
     "t.velk:13:B0000:syntax error, unexpected SUBMODULENAME, expecting INPUTNAME or TERMNAME near (u1)\n"
     "t.velk:16:B0000:syntax error, unexpected '}' near (})\n"},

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

// Three modules, an interface module, a structure and parameters using every
// construct of the language, under each output setting that changes what the
// grammar builds (the _random register, the names refused as reserved words).
// The design is sound: elaborated and checked, it gives no message.
TEST(GrammarDesign, EveryConstructParsesCleanly) {
  const std::string design = read_file(GRAMMAR_FIXTURES "/design.velk");
  ASSERT_FALSE(design.empty());
  run_result r = grammar_test::run_on_source(VELKC_PATH, design, {"-dump"});
  EXPECT_EQ(messages(r), "");
  EXPECT_EQ(r.status, 0);
  // Verilog output is written in full.
  r = grammar_test::run_on_source(VELKC_PATH, design, {});
  EXPECT_EQ(messages(r), "");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("module top"), std::string::npos);
  // So is SystemC output.
  r = grammar_test::run_on_source(VELKC_PATH, design, {"-systemc"});
  EXPECT_EQ(messages(r), "");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("SC_MODULE( top )"), std::string::npos);
  // And VHDL output; the simulation module is left out.
  r = grammar_test::run_on_source(VELKC_PATH, design, {"-vhdl"});
  EXPECT_EQ(messages(r), "t.velk:52:HI075:Skipping simulation module (monitor) near (monitor)\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("entity top is "), std::string::npos);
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
