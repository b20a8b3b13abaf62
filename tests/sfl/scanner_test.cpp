// The SFL scanner: source text -> token names, values and positions; its
// messages; the module stack's failures.
#include <sys/resource.h>

#include "sfl_scan_fixture.h"

namespace sfl_test {
namespace {

using scan_test::dump_case;

class SflTokens : public SflScannerTest {
 public:
  void run(const std::vector<dump_case>& cases, bool positions, bool with_design = false) {
    run_dumps(cases, positions, [this, with_design] {
      if (with_design) design();
    });
  }

  // A module being read that uses a submodule type Mod, with an instance u1
  // and a few names of its own.
  void design() {
    symbol_entry* mod_list = make_list({{"W", SYM_PARAM_INT},
                                        {"P", SYM_PARAM_STR},
                                        {"data", SYM_INPUT},
                                        {"q", SYM_OUTPUT},
                                        {"f", SYM_FUNC_IN},
                                        {"o", SYM_FUNC_OUT},
                                        {"r", SYM_REG}});
    make_entry("Mod", SYM_MODULE, mod_list, true);
    toplevel_flag = 0;
    make_entry("u1", SYM_SUBMODULE, mod_list, false);
    for (const char* w : {"a", "b"}) make_entry(w, SYM_WIRE, nullptr, false);
    make_entry("m", SYM_MEM, nullptr, false);
    make_entry("fi", SYM_FUNC_IN, nullptr, false);
  }
};

TEST_F(SflTokens, DeclarationsAndAngleBrackets) {
  run({
          // Both brackets of a width keep declaration mode; ";" ends it.
          {"reg r<8>;", "REG REGNAME:r BITLEFT INTEGER:8 BITRIGHT ';'"},
          {"reg r<8>, s; r<3>", "REG REGNAME:r BITLEFT INTEGER:8 BITRIGHT ',' REGNAME:s ';' REGNAME:r IDXLEFT "
                                "INTEGER:3 IDXRIGHT"},
          {"mem m[16]<8>; m[3]",
           "MEM MEMNAME:m MEMLEFT INTEGER:16 MEMRIGHT BITLEFT INTEGER:8 BITRIGHT ';' MEMNAME:m MEMLEFT INTEGER:3 "
           "MEMRIGHT"},
          {"sel a<4>; a<3:0>", "SEL TERMNAME:a BITLEFT INTEGER:4 BITRIGHT ';' TERMNAME:a IDXLEFT INTEGER:3 ':' "
                               "INTEGER:0 IDXRIGHT"},
          {"reg_ws w; reg_wr z; bus b; wire c; bus_v d; sel_v e;",
           "REGWS REGNAME:w ';' REGWR REGNAME:z ';' BUS TERMNAME:b ';' BUS TERMNAME:c ';' BUSV TERMNAME:d ';' SELV "
           "TERMNAME:e ';'"},
          {"input i; output o; bidirect x; inout y; instrin f; control_in g; instrout h; control_out k; instrself s;",
           "INPUT INPUTNAME:i ';' OUTPUT OUTPUTNAME:o ';' INOUT INOUTNAME:x ';' INOUT INOUTNAME:y ';' FUNC_IN "
           "FUNC_IN_NAME:f ';' FUNC_IN FUNC_IN_NAME:g ';' FUNC_OUT FUNC_OUT_NAME:h ';' FUNC_OUT FUNC_OUT_NAME:k ';' "
           "FUNC_SELF FUNC_SELF_NAME:s ';'"},
          {"param_int N; param_str T; state_name s1, s2; segment_name g; task_name t;",
           "PARAM_INT PARAM_INT:N ';' PARAM_STR PARAM_STR:T ';' STATENAME STATED:s1 ',' STATED:s2 ';' SEGMENTNAME "
           "SEGMENTD:g ';' TASKDEF TASKNAME:t ';'"},
          // Inside a stage_name block "task" declares; elsewhere it opens a
          // task behaviour.
          {"stage_name st { task t1(x); } task t1",
           "STAGENAME STAGED:st '{' TASKDEF TASKNAME:t1 '(' ')' ';' '}' TASK TASKNAME:t1"},
          {"reg x; stage_name st { task t1(x); }",
           "REG REGNAME:x ';' STAGENAME STAGED:st '{' TASKDEF TASKNAME:t1 '(' REGNAME:x ')' ';' '}'"},
      },
      false);
}

TEST_F(SflTokens, OperatorsAndKeywords) {
  run({
          {"a .eq. b a == b a .ne. b a != b", "TERMNAME:a EQ TERMNAME:b TERMNAME:a EQ TERMNAME:b TERMNAME:a NE "
                                              "TERMNAME:b TERMNAME:a NE TERMNAME:b"},
          {".ge. .gt. .le. .lt.", "GE GT LE LT"},
          {"a || b ^a /|a /&a /@a", "TERMNAME:a CONCAT TERMNAME:b NOTOP TERMNAME:a WOR TERMNAME:a WAND TERMNAME:a "
                                    "WXOR TERMNAME:a"},
          {"& | @ # >> << :=", "ANDOP OROP XOROP SEXT RSHIFT LSHIFT SETREG"},
          {"' * + - / : ; = \\ { } \" .", "''' '*' '+' '-' '/' ':' ';' '=' '\\' '{' '}' '\"' '.'"},
          {"declare module circuit instr_arg instruct stage segment state first_state par alt any if else goto "
           "call return generate relay finish interface",
           "SFLDECLARE SFLMODULE CIRCUIT INSTRARG FUNC STAGE SEGMENT STATE FIRSTSTATE PAR ALT ANY IF ELSE GOTO CALL "
           "RETURN GENERATE RELAY FINISH INTERFACE"},
          {"else: else \t : else x", "ELSECOLON ELSECOLON ELSE"},
          // SFL's own reserved words and Verilog's are RESERV, which the
          // grammar never takes.
          {"s_clock b_clock VDD VSS scan_in scan_out scan_enb scan_clock t_adrs_ always xor endmodule for",
           "RESERV RESERV RESERV RESERV RESERV RESERV RESERV RESERV RESERV RESERV RESERV RESERV RESERV"},
          {"0x1F 0b1_0_1 0o17 0d10 42", "VALUE:00011111 VALUE:101 VALUE:001111 VALUE:0001010 INTEGER:42"},
          // 0h is no prefix; 0d takes no underscore (an unknown character).
          {"0d1_0", "VALUE:0001 INTEGER:0"},
          {"/* a /* b */ c */ 1 // x */\n2", "INTEGER:1 INTEGER:2"},
          // A line comment on the last line, without a line end, is a comment too.
          {"1 // end", "INTEGER:1"},
      },
      false, true);
}

TEST_F(SflTokens, InstanceContexts) {
  run({
          {"u1.data", "SUBMODULENAME:u1 '.' INPUTNAME:data"},
          // The blank after the terminal ends the context: .eq. is read outside it.
          {"u1.q .eq. a", "SUBMODULENAME:u1 '.' OUTPUTNAME:q EQ TERMNAME:a"},
          {"u1.q==a", "SUBMODULENAME:u1 '.' OUTPUTNAME:q EQ TERMNAME:a"},
          {"u1.q;a", "SUBMODULENAME:u1 '.' OUTPUTNAME:q ';' TERMNAME:a"},
          // In the arguments names are found locally first, then in u1's module.
          {"u1.f(a, q) a", "SUBMODULENAME:u1 '.' FUNC_IN_NAME:f '(' TERMNAME:a ',' OUTPUTNAME:q ')' TERMNAME:a"},
          {"fi(u1.q) a", "FUNC_IN_NAME:fi '(' SUBMODULENAME:u1 '.' OUTPUTNAME:q ')' TERMNAME:a"},
          {"Mod v1(W = 8, P = \"a\" , P = \"b\"), v2;",
           "MODULENAME:Mod SUBMODULENAME:v1 '(' PARAM_INT:W '=' INTEGER:8 ',' PARAM_STR:P '=' STRING:\"a\" ',' "
           "PARAM_STR:P '=' STRING:\"b\" ')' ',' SUBMODULENAME:v2 ';'"},
          // "]." after an instance is the memory bracket; the point is read on its own.
          {"u1.f(m[1].x)", "SUBMODULENAME:u1 '.' FUNC_IN_NAME:f '(' MEMNAME:m MEMLEFT INTEGER:1 MEMRIGHT '.' ')'"},
          {"u1.q]. a", "SUBMODULENAME:u1 '.' OUTPUTNAME:q MEMRIGHT '.' TERMNAME:a"},
          {"u1 /* c */ .data", "SUBMODULENAME:u1 '.'"},
      },
      false, true);
}

// Parentheses nested in an instance's arguments: each ")" returns to the
// context its "(" began in, so names inside are still found in u1's module
// (q), the last ")" returns to u1's terminals (the name right after it, a,
// is no terminal of u1: SE001), and the blank after that ends the instance
// (q is then no name of the design: SE005).
TEST_F(SflTokens, NestedParenthesesInInstanceArguments) {
  struct nested_case {
    const char* source;
    const char* tokens;
    const char* messages;
  };
  const std::string args = "SUBMODULENAME:u1 '.' FUNC_IN_NAME:f '(' ";
  const nested_case cases[] = {
      {"u1.f((a) || (q))a q", "'(' TERMNAME:a ')' CONCAT '(' OUTPUTNAME:q ')' ')'",
       "m.sfl:1:SE001:Undefined submodule terminal near (a)\nm.sfl:1:SE005:Undefined symbol near (q)\n"},
      {"u1.f(((a @ q)) || q)a q", "'(' '(' TERMNAME:a XOROP OUTPUTNAME:q ')' ')' CONCAT OUTPUTNAME:q ')'",
       "m.sfl:1:SE001:Undefined submodule terminal near (a)\nm.sfl:1:SE005:Undefined symbol near (q)\n"},
      // An instance inside the arguments: its ")" drops its entry and
      // returns to the arguments of u1.
      {"u1.f((u1.q) || q)a q", "'(' SUBMODULENAME:u1 '.' OUTPUTNAME:q ')' CONCAT OUTPUTNAME:q ')'",
       "m.sfl:1:SE001:Undefined submodule terminal near (a)\nm.sfl:1:SE005:Undefined symbol near (q)\n"},
      // An instance's terminal as the last argument: the ")" right after it
      // closes the arguments too, at depth 0, and the next statement is
      // read outside every instance.
      {"u1.f(a, u1.q)a q", "TERMNAME:a ',' SUBMODULENAME:u1 '.' OUTPUTNAME:q ')'",
       "m.sfl:1:SE001:Undefined submodule terminal near (a)\nm.sfl:1:SE005:Undefined symbol near (q)\n"},
      {"u1.f(a, u1.q); instruct fi a := b",
       "TERMNAME:a ',' SUBMODULENAME:u1 '.' OUTPUTNAME:q ')' ';' FUNC FUNC_IN_NAME:fi TERMNAME:a SETREG "
       "TERMNAME:b",
       ""},
  };
  for (const nested_case& c : cases) {
    fresh_run();
    design();
    cur_file = intern_file_name("m.sfl");
    EXPECT_EQ(dump(c.source), args + c.tokens) << c.source;
    EXPECT_EQ(messages(), c.messages) << c.source;
    EXPECT_EQ(sfl_mod_depth(), 0) << c.source;
    EXPECT_EQ(paren_depth, 0) << c.source;
  }
}

TEST_F(SflTokens, ContextsLeaveTheModuleStackEmpty) {
  design();
  for (const char* source : {"u1.f(a, q) a", "fi(u1.q) a", "Mod v1(W = 8), v2;", "u1.q]. a", "u1.f(a /* c */, q) a"}) {
    dump(source);
    EXPECT_EQ(sfl_mod_depth(), 0) << source;
    EXPECT_EQ(paren_depth, 0) << source;
  }
}

TEST_F(SflTokens, LineMarkersSetFileAndLine) {
  run({
          {"\n#  1  \"a.sfl\"\nreg r;\n  r", "REG@a.sfl:1 REGNAME:r@a.sfl:1 ';'@a.sfl:1 REGNAME:r@a.sfl:2"},
          // The file name runs to the last double quote on the line.
          {"#  12  \"dir/x y.sfl\" \"z\" tail\n1", "INTEGER:1@dir/x y.sfl\" \"z:12"},
          {"/* a\n#  7  \"c.sfl\"\n1 */ 2", "INTEGER:2@c.sfl:7"},
          // A line ends in LF, CR LF or a lone CR, also after a comment or a marker.
          {"1\r\n2\r3\n4\r\r5", "INTEGER:1@:1 INTEGER:2@:2 INTEGER:3@:3 INTEGER:4@:4 INTEGER:5@:6"},
          {"1 // c\r2\r#  4  \"f.sfl\"\r3", "INTEGER:1@:1 INTEGER:2@:2 INTEGER:3@f.sfl:4"},
          // The end of the input on a marker line.
          {"1\n#  9  \"e.sfl\" tail", "INTEGER:1@:1"},
      },
      true);
}

// A module or circuit keyword makes the module's reset and clock before its
// name is read.
TEST_F(SflTokens, CircuitKeywordMakesClockAndReset) {
  start("circuit c {");
  EXPECT_EQ(next(), "CIRCUIT");
  symbol_entry* reset = find_symbol("p_reset");
  symbol_entry* clock = find_symbol("m_clock");
  ASSERT_NE(reset, nullptr);
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->sym_class, SYM_INPUT);
  EXPECT_EQ(clock->kind, NODE_LOCAL_SYMBOL);
  EXPECT_EQ(next(), "MODULENAME:c");
  EXPECT_EQ(cur_module, find_symbol("c"));
}

// The near text is the lexeme's text up to its first line end; at the end of
// the input it is empty.
TEST_F(SflTokens, NearTextIsOneLine) {
  start("reg abc\n");
  next();
  next();
  EXPECT_EQ(sfl_near_text, "abc");
  next();
  EXPECT_EQ(last_token_, 0);
  EXPECT_EQ(sfl_near_text, "");
}

struct message_case {
  const char* name;
  const char* source;
  const char* tokens;
  const char* messages;
};

class SflMessages : public SflTokens, public ::testing::WithParamInterface<message_case> {};

// Each message with the file and line it names; the scanner goes on after it
// (an error returns no token).
TEST_P(SflMessages, ReportedWhereWritten) {
  const message_case& c = GetParam();
  design();
  EXPECT_EQ(dump(std::string("#  3  \"m.sfl\"\n") + c.source), c.tokens);
  EXPECT_EQ(messages(), c.messages);
}

const message_case message_cases[] = {
    {"UndefinedTerminal", "u1.nosuch a", "SUBMODULENAME:u1 '.' TERMNAME:a",
     "m.sfl:3:SE001:Undefined submodule terminal near (nosuch)\n"},
    {"NotATerminal", "\nu1.r a", "SUBMODULENAME:u1 '.' TERMNAME:a", "m.sfl:4:SE002:Not an I/O terminal near (r)\n"},
    {"RegisterDeclaredAgainAsWire", "reg r<4>;\nsel r;", "REG REGNAME:r BITLEFT INTEGER:4 BITRIGHT ';' SEL ';'",
     "m.sfl:4:SE004:Previous defined identifier near (r)\n"},
    {"RegisterDeclaredTwice", "reg r;\nreg r;", "REG REGNAME:r ';' REG REGNAME:r ';'",
     "m.sfl:4:SE004:Previous defined identifier near (r)\n"},
    {"UsedBeforeDeclared", "x := a;\nreg x;", "SETREG TERMNAME:a ';' REG REGNAME:x ';'",
     "m.sfl:3:SE005:Undefined symbol near (x)\n"},
    // A leading "_" is an unknown character and the rest a name of its own.
    {"UnknownCharacters", "~a\n_b\n!\n", "TERMNAME:a TERMNAME:b",
     "m.sfl:3:SE007:Unknown character near (~)\nm.sfl:4:SE007:Unknown character near (_)\n"
     "m.sfl:5:SE007:Unknown character near (!)\n"},
    {"UnclosedParameterString", "Mod v(P = \"ab", "MODULENAME:Mod SUBMODULENAME:v '(' PARAM_STR:P '='",
     "m.sfl:3:SE007:Unknown character near (\"ab)\nm.sfl:3:SE001:Undefined submodule terminal near (ab)\n"},
    {"UnclosedComment", "a\n/* lost\nb c", "TERMNAME:a", "m.sfl:4:SE020:Unclosed comment near (/*)\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, SflMessages, ::testing::ValuesIn(message_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A name declared at the top level with another class: SE003, and it is
// classified all the same. Declared again in a module: a line of its own on
// the message stream, and a local entry that hides the top-level one.
TEST_F(SflTokens, TopLevelRedeclarations) {
  make_entry("N", SYM_PARAM_INT, nullptr, true);
  cur_file = intern_file_name("g.sfl");
  EXPECT_EQ(dump("declare N"), "SFLDECLARE MODULENAME:N");
  EXPECT_EQ(messages(), "g.sfl:1:SE003:Unmatched Global Attribute near (N)\n");
  EXPECT_EQ(find_symbol("N")->sym_class, SYM_MODULE);

  make_entry("sub", SYM_MODULE, nullptr, true);
  toplevel_flag = 0;
  EXPECT_EQ(dump("\n\nreg sub;"), "REG REGNAME:sub ';'");
  EXPECT_EQ(messages(),
            "g.sfl:3:Warning: Override Global Attribute(sub)\n"
            "g.sfl:1:AA118:Previous defined symbol (sub) near (sub)\n");
  EXPECT_EQ(error_flag, 1);  // from the SE003 above only
  symbol_entry* local = find_symbol("sub");
  EXPECT_EQ(local->kind, NODE_LOCAL_SYMBOL);
  EXPECT_EQ(local->sym_class, SYM_REG);
}

// The module stack ends the run when it is used empty, as the Velk one does.
TEST(SflModuleStack, EmptyStackEndsTheRun) {
  reset_module_stacks();
  EXPECT_EXIT(sfl_mod_back(), ::testing::ExitedWithCode(1), "SF055:Module Stack empty");
  EXPECT_EXIT(sfl_mod_pop(), ::testing::ExitedWithCode(1), "SF056:Module Stack empty");
  EXPECT_EXIT(sfl_mod_find("x"), ::testing::ExitedWithCode(1), "SF057:Module Stack empty");
}

TEST(SflModuleStack, OutOfMemoryEndsTheRun) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
#else
  reset_module_stacks();
  auto push_until_out_of_memory = [] {
    info_stream = stderr;
    constexpr rlim_t limit = rlim_t{192} << 20;
    rlimit r{limit, limit};
    setrlimit(RLIMIT_AS, &r);
    for (;;) sfl_mod_push(nullptr, 0);
  };
  EXPECT_EXIT(push_until_out_of_memory(), ::testing::ExitedWithCode(1), "SF054:Out of memory");
#endif
}

}  // namespace
}  // namespace sfl_test
