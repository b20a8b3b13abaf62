// Messages of the Velk scanner with their exact file, line and near text, the
// classification state they leave, and the failures that end the run.
#include <string>

#include "frontend/lexical.h"
#include "scan_fixture.h"

namespace scan_test {
namespace {

using ScanDiagnostics = ScannerTest;

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct message_case {
  const char* source;
  const char* expected;  // every line printed
};

TEST_F(ScanDiagnostics, MessagesNameTheirLine) {
  const message_case cases[] = {
      {"#  1  \"a.velk\"\n\n@", "a.velk:2:L8009:Unknown character near (@)\n"},
      {"reg r;\nreg r;", ":2:L8007:Previous defined identifier near (r)\n"},
      {"input a;\ninput a;", ":2:L8006:Previous defined identifier near (a)\n"},
      {"x;\nreg x;\nx", ":1:L8008:Undefined symbol near (x)\n"},
      // A state used in a goto is marked: declaring it again is refused.
      {"state_name s1;\ngoto s1;\nstate_name s1;", ":3:L8006:Previous defined identifier near (s1)\n"},
      // A declaration marks its label as well; the grammar clears the marks.
      {"label_name l1;\nlabel_name l1;", ":2:L8006:Previous defined identifier near (l1)\n"},
      {"declare A {\n}\ndeclare A", ":3:L8005:Previous defined module name near (A)\n"},
      {"declare A;\nmodule A", ""},
      {"\n_foo", ":2:L8013:symbol name cannot start with _ near (_foo)\n"},
      {"0'b1", ":1:L8014:Zero bit constant near (0'b1)\n"},
      {"\n]", ":2:AF011:work linestack underflow near (])\n"},
      {"else\n\n:\n@", ":4:L8009:Unknown character near (@)\n"},
      {"99999999999'b1", ":1:L8018:Constant width too large (at most 16777216 bits) near (99999999999'b1)\n"},
      {"16777217'hf", ":1:L8018:Constant width too large (at most 16777216 bits) near (16777217'hf)\n"},
      {"#  99999999999  \"a\"\n@",
       ":1:L8019:Line number of line marker too large near (99999999999  )\na:2:L8009:Unknown character near (@)\n"},
      {"#  2147483647  \"a\"\n\n\n@", "a:2147483647:L8009:Unknown character near (@)\n"},
  };
  for (const message_case& c : cases) {
    reset_state();
    dump(c.source);
    EXPECT_EQ(messages(), c.expected) << "source: " << c.source;
    EXPECT_EQ(error_flag, c.expected[0] ? 1 : 0) << "source: " << c.source;
  }
}

TEST_F(ScanDiagnostics, UndefinedNameKeepsItsEntryAndMayBeDeclaredLater) {
  EXPECT_EQ(dump("x;\nreg x;\nx"), "ERROR ';' REG REGNAME:x ';' REGNAME:x");
  ASSERT_NE(find_symbol("x"), nullptr);
  EXPECT_EQ(find_symbol("x")->sym_class, SYM_REG);
  EXPECT_TRUE(find_symbol("x")->flags & FLAG_DECLARED);
}

TEST_F(ScanDiagnostics, WidthsBeyondTheLimitAreRefusedNotAllocated) {
  EXPECT_EQ(dump("99999999999'b1 16777217'hf"), "VALUE:1 VALUE:1111");
  messages();
  start("16777216'b1");
  ASSERT_EQ(velk_lex(), VALUE);
  EXPECT_EQ(as_bits(yylval.node)->count, max_constant_width);
  EXPECT_EQ(messages(), "");
}

TEST_F(ScanDiagnostics, ZeroWidthConstantIsStillBuilt) {
  EXPECT_EQ(dump("0'b1 0'hf"), "VALUE:1 VALUE:1111");
}

TEST_F(ScanDiagnostics, TopLevelNameRedeclaredInAModule) {
  make_entry("N", SYM_PARAM_INT, nullptr, true);
  toplevel_flag = 0;
  EXPECT_EQ(dump("reg N;\nN"), "REG REGNAME:N ';' REGNAME:N");
  std::string text = messages();
  EXPECT_NE(text.find(":1:LW015:Override Global Attribute near (N)\n"), std::string::npos) << text;
  symbol_entry* local = find_symbol("N");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->kind, NODE_LOCAL_SYMBOL);
  EXPECT_EQ(local->sym_class, SYM_REG);
  EXPECT_EQ(toplevel_symbols->sym_class, SYM_PARAM_INT);
}

TEST_F(ScanDiagnostics, TopLevelNameWithAnotherClassAtTopLevel) {
  make_entry("N", SYM_PARAM_INT, nullptr, true);
  EXPECT_EQ(dump("input N;"), "INPUT ERROR ';'");
  EXPECT_EQ(messages(), ":1:L8004:Unmatched Global Attribute near (N)\n");
  EXPECT_EQ(find_symbol("N")->sym_class, SYM_PARAM_INT);
}

TEST_F(ScanDiagnostics, ModuleNameSetsCurrentModuleAndItsTerminals) {
  EXPECT_EQ(dump("declare A"), "VELKDECLARE:line 1 MODULENAME:A");
  symbol_entry* a = find_symbol("A");
  ASSERT_NE(a, nullptr);
  a->value = make_list({{"t", SYM_INPUT}});
  EXPECT_EQ(dump("module A {\nt"), "VELKMODULE:line 1 MODULENAME:A '{' INPUTNAME:t");
  EXPECT_EQ(cur_module, a);
  EXPECT_EQ(module_terminals, as_symbol_entry(a->value));
  EXPECT_EQ(toplevel_flag, 0);
  EXPECT_EQ(messages(), "");
}

TEST_F(ScanDiagnostics, DescriptionKeywordsEmptyTheModuleLists) {
  dump("module A { reg r; }");
  ASSERT_NE(local_symbols, nullptr);
  dump("declare B");
  EXPECT_EQ(local_symbols, nullptr);
  EXPECT_EQ(toplevel_flag, 0);  // the module name itself switched it off again
  EXPECT_EQ(find_symbol("r"), nullptr);
}

TEST_F(ScanDiagnostics, ClearedMarksLetALabelBeDeclaredAgain) {
  dump("label_name l1;\ngoto l1;");
  symbol_entry* l1 = find_symbol("l1");
  EXPECT_TRUE(l1->flags & FLAG_MARK);
  l1->flags &= ~FLAG_MARK;  // as the grammar does at the end of a behaviour
  EXPECT_EQ(dump("label_name l1;"), "LABELDEF LABEL:l1 ';'");
  EXPECT_EQ(messages(), "");
}

TEST_F(ScanDiagnostics, BracketStackStaysInRange) {
  // The 65536th "[" fills the stack; deeper ones are reported, not stored.
  std::string text(smode_stack_slots + 1, '[');
  text += std::string(smode_stack_slots + 2, ']');
  dump(text);
  std::string out = messages();
  EXPECT_EQ(count_of(out, "AF010:work linestack overflow"), 2);
  EXPECT_EQ(count_of(out, "AF011:work linestack underflow"), 2);
  EXPECT_EQ(smode_stack_top, 0);
}

TEST_F(ScanDiagnostics, DebugTraces) {
  symbol_entry* list = make_list({{"data", SYM_INPUT}});
  make_entry("Mod", SYM_MODULE, list, true);
  toplevel_flag = 0;
  make_entry("u1", SYM_SUBMODULE, list, false);
  debug_flag = 1;
  dump("u1.data ");
  std::string out = messages();
  for (const char* line : {"smode=(0)\nINITIAL(u1)\n", "START MODS u1 at 1\n", "MODS(data)\n", "mod_back to 0\n",
                           "$Id: velk.l"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
  }
}

// The "(" of an attribute list pushes no start condition, so nothing inside
// the list may pop one: a comment there, or an instance named there (a syntax
// error the parser reads past), once ended the run with flex's "start-condition
// stack underflow" and status 2, naming no file or line.
TEST_F(ScanDiagnostics, AttributeListsNeverUnderflowTheStartConditionStack) {
  EXPECT_EQ(dump(".attribute(/* */)"), "ATTRIBUTE '(' ')'");
  symbol_entry* list = make_list({{"data", SYM_INPUT}});
  make_entry("Mod", SYM_MODULE, list, true);
  toplevel_flag = 0;
  make_entry("u1", SYM_SUBMODULE, list, false);
  EXPECT_EQ(dump("reg .attribute(.clock = u1.data) r;"),
            "REG ATTRIBUTE '(' ATRCLOCK '=' SUBMODULENAME:u1 '.' INPUTNAME:data ')' REGNAME:r ';'");
  EXPECT_EQ(velk_mod_depth(), 0);
  EXPECT_EQ(paren_depth, 0);
  EXPECT_EQ(messages(), "");
}

// Scanner failures print flex's text on standard error and exit with 2.

TEST_F(ScanDiagnostics, UnreadableInputEndsWithStatus2) {
  EXPECT_EXIT(
      {
        info_stream = stderr;
        FILE* write_only = std::fopen("/dev/null", "w");
        velk_scanner_reset(write_only);
        velk_lex();
      },
      ::testing::ExitedWithCode(2), "input in flex scanner failed");
}

TEST_F(ScanDiagnostics, EmptyModuleStackEndsTheRun) {
  EXPECT_EXIT(
      {
        info_stream = stderr;
        velk_mod_back();
      },
      ::testing::ExitedWithCode(1), "LF001:Module Stack empty");
  EXPECT_EXIT(
      {
        info_stream = stderr;
        velk_mod_pop();
      },
      ::testing::ExitedWithCode(1), "LF002:Module Stack empty");
  EXPECT_EXIT(
      {
        info_stream = stderr;
        velk_mod_find("x");
      },
      ::testing::ExitedWithCode(1), "LF003:Module Stack empty");
}

}  // namespace
}  // namespace scan_test
