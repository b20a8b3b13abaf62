// Token dumps of the Velk scanner: source text -> token names, values and
// (where it matters) file and line.
#include "scan_fixture.h"

namespace scan_test {
namespace {

// Runs a table; every case starts from a fresh scanner and fresh lists.
class ScanTokens : public ScannerTest {
 public:
  void run(const std::vector<dump_case>& cases, bool positions, void (ScanTokens::*setup)() = nullptr) {
    run_dumps(cases, positions, [this, setup] {
      if (setup) (this->*setup)();
    });
  }

  // A module being read (module-local names) that uses a submodule type Mod
  // and a structure type S, with instances of both.
  void design() {
    symbol_entry* mod_list = make_list({{"W", SYM_PARAM_INT},
                                        {"P", SYM_PARAM_STR},
                                        {"data", SYM_INPUT},
                                        {"q", SYM_OUTPUT},
                                        {"f", SYM_FUNC_IN},
                                        {"r", SYM_REG}});
    symbol_entry* s_list = make_list({{"x", SYM_STRUCT_MEMBER}, {"y", SYM_STRUCT_MEMBER}, {"k", SYM_WIRE}});
    make_entry("Mod", SYM_MODULE, mod_list, true);
    make_entry("S", SYM_STRUCT, s_list, true);
    toplevel_flag = 0;
    make_entry("u1", SYM_SUBMODULE, mod_list, false);
    make_entry("s", SYM_STRUCT_INST, s_list, false);
    make_entry("sa", SYM_STRUCT_INST, s_list, false)->flags |= FLAG_STRUCT_ARRAY;
    for (const char* w : {"w", "a", "b"}) make_entry(w, SYM_WIRE, nullptr, false);
    for (const char* i : {"ck", "rs"}) make_entry(i, SYM_INPUT, nullptr, false);
    make_entry("fi", SYM_FUNC_IN, nullptr, false);
  }
};

TEST_F(ScanTokens, LineMarkersSetFileAndLine) {
  run({
          // The preprocessor's output starts with a newline and the first marker.
          {"\n#  1  \"a.velk\"\nreg r;\n  r", "REG@a.velk:1 REGNAME:r@a.velk:1 ';'@a.velk:1 REGNAME:r@a.velk:2"},
          // Text after the closing quote is ignored; blanks in the name kept.
          {"#  12  \"dir/x y.velk\" trailing text\n1", "INTEGER:1@dir/x y.velk:12"},
          // The name runs from the first to the last double quote.
          {"#  3  \"a\" \"b\"\n1", "INTEGER:1@a\" \"b:3"},
          // No quoted name: digits on later lines set the number again.
          {"#  5\nfoo 9\n\"f\"\n1", "ERROR@:5 ERROR@:5 ERROR@:5 INTEGER:1@f:10"},
          // A double quote with none after it on its line is no name.
          {"#  6  \"f\n1", "ERROR@:5 ERROR@:5"},
          // On a last line without a newline, what follows the name is scanned.
          {"#  5  \"f\" x", "ERROR@f:4"},
          // "#" mid-line is SEXT; at line start a marker.
          {"1 # 2\n#  7  \"m\"\n3", "INTEGER:1@:1 SEXT@:1 INTEGER:2@:1 INTEGER:3@m:7"},
          // A marker inside a block comment moves the position; the comment goes on.
          {"/* a\n#  7  \"c.velk\"\n1 */ 2", "INTEGER:2@c.velk:7"},
          {"1\r\n2", "INTEGER:1@:1 INTEGER:2@:2"},
          // A line comment counts its newline, also at a marker's end.
          {"// x */ y\n1", "INTEGER:1@:2"},
          {"#  4  \"k\"// note\n1", "INTEGER:1@k:4"},
          // "else" newlines ":" counts the newlines it consumes.
          {"else\n\n:\n1", "ELSECOLON@:3 INTEGER:1@:4"},
          {"\"a\nb\" 1", "STRING:\"ab\"@:2 INTEGER:1@:2"},
          {"while\nfor", "WHILE:line 1@:1 FOR:line 2@:2"},
      },
      true);
}

// A line ends in LF, CR LF or a lone CR, each counted once, whatever ends
// there: a line comment, a marker, a string's line, "else" before its ":".
TEST_F(ScanTokens, EveryLineEndCountsOnce) {
  run({
          {"1\n2\r\n3\r4", "INTEGER:1@:1 INTEGER:2@:2 INTEGER:3@:3 INTEGER:4@:4"},
          {"1\r\r2\r\n\r3\r", "INTEGER:1@:1 INTEGER:2@:3 INTEGER:3@:5"},
          {"1 // c\r2 // d\r\n3", "INTEGER:1@:1 INTEGER:2@:2 INTEGER:3@:3"},
          {"#  7  \"m\"\r1\r#  3  \"n\" x\r2", "INTEGER:1@m:7 INTEGER:2@n:3"},
          {"/* a\r\r*/ 1", "INTEGER:1@:3"},
          {"\"a\rb\" 1", "STRING:\"ab\"@:2 INTEGER:1@:2"},
          {"else\r\r\n:\r1", "ELSECOLON@:3 INTEGER:1@:4"},
      },
      true);
}

// What a rule looks at after its lexeme begins with the character right
// after it, which the scanner holds aside while the action runs: "//" with
// the last newline right after it is a comment, and a marker's file name
// that ends right after its opening quote is a name.
TEST_F(ScanTokens, LookAheadBeginsRightAfterTheLexeme) {
  run({
          {"1 //\n2", "INTEGER:1@:1 INTEGER:2@:2"},
          {"//\n//\n3", "INTEGER:3@:3"},
          {"#  3  \"\"\n1", "INTEGER:1@:3"},
          {"#  3  \"f\"\n1", "INTEGER:1@f:3"},
      },
      true);
}

// Texts placed across the end of the first read, at every offset near it:
// a CR that is the last byte of one read and the LF that begins the next are
// one line end, and a CR there with no LF after it is one too; a lexeme that
// ends exactly where the text read so far ends ("//", the opening quote of a
// marker's file name) looks at what follows in the stream, not in the buffer.
TEST_F(ScanTokens, AtTheEndOfARead) {
  const dump_case cases[] = {
      {"1\r\n2", "INTEGER:1@:1 INTEGER:2@:2"},
      {"1\r2\r\r3", "INTEGER:1@:1 INTEGER:2@:2 INTEGER:3@:4"},
      {"//\n2", "INTEGER:2@:2"},
      {"1 //", "INTEGER:1@:1 '/'@:1 '/'@:1"},
      {"\n#  3  \"f\"\n1", "INTEGER:1@f:3"},
  };
  for (std::size_t pad = 8180; pad <= 8195; ++pad) {
    for (const dump_case& c : cases) {
      fresh_run();
      EXPECT_EQ(dump(std::string(pad, ' ') + c.source, true), c.expected) << pad << " blanks, then " << c.source;
    }
  }
}

TEST_F(ScanTokens, Comments) {
  run({
          // Comments do not nest: the first "*/" ends it.
          {"/* a /* b */ 1 */", "INTEGER:1 '*' '/'"},
          // A "*/" after "//" inside a comment does not end it.
          {"/* // */ 2\n*/ 3", "INTEGER:3"},
          // "//" without a newline before the end is no comment.
          {"1 //", "INTEGER:1 '/' '/'"},
          {"1 // // 2", "INTEGER:1 '/' '/' '/' '/' INTEGER:2"},
          {"1 /* // 2", "INTEGER:1"},
          {"1 /* unterminated", "INTEGER:1"},
      },
      false);
}

TEST_F(ScanTokens, Numbers) {
  run({
          {"0d5", "VALUE:0101"},
          {"0D1_0", "VALUE:0001010"},
          {"0b1_0_1", "VALUE:101"},
          {"0b1__0", "VALUE:1 ERROR ERROR INTEGER:0"},
          {"0d", "INTEGER:0 ERROR"},
          {"0o17", "VALUE:001111"},
          {"0x0F", "VALUE:00001111"},
          {"0Xaf", "VALUE:10101111"},
          {"0hzx", "VALUE:ZZZZXXXX"},
          {"0xx", "VALUE:XXXX"},
          {"0b1u", "VALUE:1U"},
          {"0b102", "VALUE:10 INTEGER:2"},
          {"4'hff", "VALUE:1111"},
          {"8'd5", "VALUE:00000101"},
          {"8'bx", "VALUE:XXXXXXXX"},
          {"8'o7", "VALUE:00000111"},
          {"4'HA", "VALUE:1010"},
          {"6'b1z", "VALUE:ZZZZ1Z"},
          {"8'b2", "INTEGER:8 ''' ERROR"},
          {"'hff", "NVALUE:11111111"},
          {"8 'hff", "INTEGER:8 NVALUE:11111111"},
          {"'d10", "NVALUE:0001010"},
          {"'b1_x", "NVALUE:1X"},
          {"1.5", "FLOAT:1.5"},
          {"1.", "FLOAT:1"},
          {".5", "FLOAT:0.5"},
          {"2.e3", "FLOAT:2000"},
          {".5E-2", "FLOAT:0.005"},
          {"1.5e+1", "FLOAT:15"},
          {"1e3", "INTEGER:1 ERROR"},
          {"42", "INTEGER:42"},
      },
      false);
}

TEST_F(ScanTokens, KeywordsAndNames) {
  run({
          {"reg regs", "REG REGNAME:regs"},
          {"input a; a", "INPUT INPUTNAME:a ';' INPUTNAME:a"},
          {"declare module", "VELKDECLARE:line 1 VELKMODULE:line 1"},
          {"wire w; reg r;", "BUS TERMNAME:w ';' REG REGNAME:r ';'"},
          {"integer i; variable v; mem m; state_name s; label_name l; proc_name p;",
           "INTVAR INTVARNAME:i ';' VAR VARNAME:v ';' MEM MEMNAME:m ';' STATENAME STATED:s ';' "
           "LABELDEF LABEL:l ';' PROCDEF PROCNAME:p ';'"},
          {"func_in fi; func_out fo; func_self fs; func_name fn; output o; inout io; param_int N; param_str T;",
           "FUNC_IN FUNC_IN_NAME:fi ';' FUNC_OUT FUNC_OUT_NAME:fo ';' FUNC_SELF FUNC_SELF_NAME:fs ';' "
           "FUNC_SELF FUNC_SELF_NAME:fn ';' OUTPUT OUTPUTNAME:o ';' INOUT INOUTNAME:io ';' "
           "PARAM_INT PARAM_INT:N ';' PARAM_STR PARAM_STR:T ';'"},
          {"_display _write _monitor _finish _stop _random _delay _readmemh _readmemb _real _int",
           "DISPLAY WRITE MONITOR VFINISH VSTOP RANDOM VDELAY READMEMH READMEMB REAL INT"},
          {"_acos _asin _atan _atan2 _ceil _cos _cosh _exp _fabs _floor _fmod _log _log10 _pow _sin _sinh "
           "_sqrt _tan _tanh",
           "ACOS ASIN ATAN ATAN2 CEIL COS COSH EXP FABS FLOOR FMOD LOG LOG10 POW SIN SINH SQRT TAN TANH"},
          {"goto finish invoke interface simulation return first_state if else",
           "GOTO FINISH INVOKE INTERFACE SIMULATION RETURN FIRSTSTATE IF ELSE"},
          {"function func proc procedure state alt any seq par generate _init _time",
           "FUNC:line 1 FUNC:line 1 PROC:line 1 PROC:line 1 STATE:line 1 ALT:line 1 ANY:line 1 SEQ:line 1 "
           "PAR:line 1 GENERATE:line 1 INIT:line 1 VTIME"},
          {"else :", "ELSECOLON"},
          {"elsewhere", "ERROR"},
          {"_foo _", "ERROR ERROR"},
          // The attribute keywords exist only inside an attribute list.
          {".clock", "'.' ERROR"},
          {"struct S2 { a; b; }", "STRUCT TAGNAME:S2 '{' TAGMEMBER:a ';' TAGMEMBER:b ';' '}'"},
          {"\\ @", "'\\' ERROR"},
      },
      false);
}

TEST_F(ScanTokens, BracketsFollowDeclarationMode) {
  run({
          {"reg r[8]; r[3]", "REG REGNAME:r BITLEFT INTEGER:8 BITRIGHT ';' REGNAME:r IDXLEFT INTEGER:3 IDXRIGHT"},
          // Declaration mode is back on after the width.
          {"reg r[8] q;", "REG REGNAME:r BITLEFT INTEGER:8 BITRIGHT REGNAME:q ';'"},
          {"reg r[a[1]]", "REG REGNAME:r BITLEFT ERROR IDXLEFT INTEGER:1 IDXRIGHT BITRIGHT"},
          // The braces of a memory's initial values keep declaration mode.
          {"mem m[2] = {[", "MEM MEMNAME:m BITLEFT INTEGER:2 BITRIGHT '=' '{' BITLEFT"},
          {"reg r = {[", "REG REGNAME:r '=' '{' IDXLEFT"},
          {"]", "IDXRIGHT"},
      },
      false);
}

TEST_F(ScanTokens, InstanceContexts) {
  run({
          {"u1.data", "SUBMODULENAME:u1 '.' INPUTNAME:data"},
          // A blank ends the context before the point.
          {"u1 .data", "SUBMODULENAME:u1 '.' ERROR"},
          {"u1\n.data", "SUBMODULENAME:u1 '.' ERROR"},
          {"u1,w", "SUBMODULENAME:u1 ',' TERMNAME:w"},
          {"u1.q==w", "SUBMODULENAME:u1 '.' OUTPUTNAME:q EQ TERMNAME:w"},
          {"u1.q:=w", "SUBMODULENAME:u1 '.' OUTPUTNAME:q SETREG TERMNAME:w"},
          {"u1.r", "SUBMODULENAME:u1 '.' ERROR"},
          {"u1.zz", "SUBMODULENAME:u1 '.' ERROR"},
          // In the arguments, names are found locally first, then in u1's module.
          {"u1.f(w, q) + 1",
           "SUBMODULENAME:u1 '.' FUNC_IN_NAME:f '(' TERMNAME:w ',' OUTPUTNAME:q ')' '+' INTEGER:1"},
          {"fi(u1.q) 1", "FUNC_IN_NAME:fi '(' SUBMODULENAME:u1 '.' OUTPUTNAME:q ')' INTEGER:1"},
          {"Mod v1(W = 8, P = \"t x\"), v2;",
           "MODULENAME:Mod SUBMODULENAME:v1 '(' PARAM_INT:W '=' INTEGER:8 ',' PARAM_STR:P '=' "
           "STRING:\"t x\" ')' ',' SUBMODULENAME:v2 ';'"},
          {"Mod v3[4];", "MODULENAME:Mod SUBMODULENAME:v3 BITLEFT INTEGER:4 BITRIGHT ';'"},
          {"u1[2].data", "SUBMODULENAME:u1 IDXLEFT INTEGER:2 IDXRIGHT '.' INPUTNAME:data"},
          {"u1[w+1].data", "SUBMODULENAME:u1 IDXLEFT TERMNAME:w '+' INTEGER:1 IDXRIGHT '.' INPUTNAME:data"},
          // "]." is a closing bracket and a point, also where no MODB was pushed.
          {"u1.f(w[1].q)",
           "SUBMODULENAME:u1 '.' FUNC_IN_NAME:f '(' TERMNAME:w IDXLEFT INTEGER:1 IDXRIGHT '.' OUTPUTNAME:q ')'"},
          {"u1._time", "SUBMODULENAME:u1 '.' ERROR"},
          {"u1.f(_time)", "SUBMODULENAME:u1 '.' FUNC_IN_NAME:f '(' VTIME ')'"},
          {"s.x", "STRUCTNAME:s '.' TAGMEMBER:x"},
          {"sa[1].y", "STRUCTINAME:sa IDXLEFT INTEGER:1 IDXRIGHT '.' TAGMEMBER:y"},
          {"s.k", "STRUCTNAME:s '.' ERROR"},
          // ")" ends the member context and is read again outside it.
          {"(s.x) + 1", "'(' STRUCTNAME:s '.' TAGMEMBER:x ')' '+' INTEGER:1"},
          // Structure cast: the member is found in the cast's type.
          {"(S)(a + b).x", "'(' TAGNAME:S ')' '(' TERMNAME:a '+' TERMNAME:b ')' '.' TAGMEMBER:x"},
          {"S t1, t2;", "TAGNAME:S STRUCTNAME:t1 ',' STRUCTNAME:t2 ';'"},
          {"reg .attribute(.clock = ck .reset = rs) r2;",
           "REG ATTRIBUTE '(' ATRCLOCK '=' INPUTNAME:ck ATRRESET '=' INPUTNAME:rs ')' REGNAME:r2 ';'"},
          {"reg .attribute(.rev_clk .latch .rom .ram) r3;",
           "REG ATTRIBUTE '(' REVCLK LATCH ROM RAM ')' REGNAME:r3 ';'"},
          {"reg .attribute(.clock = ck, .reset = rs)",
           "REG ATTRIBUTE '(' ATRCLOCK '=' INPUTNAME:ck ERROR ATRRESET '=' INPUTNAME:rs ')'"},
          // "//" on a last line without a newline: each "/" is what the
          // context makes of it.
          {"u1[2 // 3", "SUBMODULENAME:u1 IDXLEFT INTEGER:2 '/' '/' INTEGER:3"},
          {"Mod v1 //", "MODULENAME:Mod SUBMODULENAME:v1 ERROR ERROR"},
      },
      false, &ScanTokens::design);
}

// A block comment is blank space and a line marker only moves the position:
// scanning goes on in the start condition where they began (inside an
// attribute list, in the arguments of an instance reference), except that a
// comment ends an instance context as a blank does.
TEST_F(ScanTokens, CommentsAndMarkersKeepTheStartCondition) {
  run({
          {"reg .attribute(/* c */ .clock = ck) r;", "REG ATTRIBUTE '(' ATRCLOCK '=' INPUTNAME:ck ')' REGNAME:r ';'"},
          {"reg .attribute /* c */ (.clock = ck) r;", "REG ATTRIBUTE '(' ATRCLOCK '=' INPUTNAME:ck ')' REGNAME:r ';'"},
          {"reg .attribute(.rev_clk /* c\n */ .reset = rs /**/) r;",
           "REG ATTRIBUTE '(' REVCLK ATRRESET '=' INPUTNAME:rs ')' REGNAME:r ';'"},
          {"input .attribute(/* c */ .clock) c2;", "INPUT ATTRIBUTE '(' ATRCLOCK ')' INPUTNAME:c2 ';'"},
          // q is a terminal of u1's module: the arguments are still read in its context.
          {"u1.f(w /* c */, q) + 1",
           "SUBMODULENAME:u1 '.' FUNC_IN_NAME:f '(' TERMNAME:w ',' OUTPUTNAME:q ')' '+' INTEGER:1"},
          {"u1/* c */.data", "SUBMODULENAME:u1 '.' ERROR"},
          {"(s.x /* c */) + 1", "'(' STRUCTNAME:s '.' TAGMEMBER:x ')' '+' INTEGER:1"},
      },
      false, &ScanTokens::design);
  run({
          {"reg .attribute(\n#  5  \"f.velk\"\n.clock = ck) r;",
           "REG@:1 ATTRIBUTE@:1 '('@:1 ATRCLOCK@f.velk:5 '='@f.velk:5 INPUTNAME:ck@f.velk:5 ')'@f.velk:5 "
           "REGNAME:r@f.velk:5 ';'@f.velk:5"},
          {"input .attribute(\n#  5  \"f.velk\"\n.clock) c2;",
           "INPUT@:1 ATTRIBUTE@:1 '('@:1 ATRCLOCK@f.velk:5 ')'@f.velk:5 INPUTNAME:c2@f.velk:5 ';'@f.velk:5"},
          {"u1.f(w,\n#  9  \"g.velk\"\nq)",
           "SUBMODULENAME:u1@:1 '.'@:1 FUNC_IN_NAME:f@:1 '('@:1 TERMNAME:w@:1 ','@:1 OUTPUTNAME:q@g.velk:9 "
           "')'@g.velk:9"},
      },
      true, &ScanTokens::design);
}

TEST_F(ScanTokens, StringsKeepTheirText) {
  run({
          {"_display(\"a  b\")", "DISPLAY '(' STRING:\"a  b\" ')'"},
          {"\"a b\tc\"", "STRING:\"a b\tc\""},
          {"_display(\"http://x\") 1", "DISPLAY '(' STRING:\"http://x\" ')' INTEGER:1"},
          {"\"a /* b\" 1", "STRING:\"a /* b\" INTEGER:1"},
          {"\"//x\" 1\n2", "STRING:\"//x\" INTEGER:1 INTEGER:2"},
          {"\"/*\" 1", "STRING:\"/*\" INTEGER:1"},
          {"\"  \"", "STRING:\"  \""},
          {"\"a\\\"b\"", "STRING:\"a\\\"b\""},
          {"\"a\\\\\" 1", "STRING:\"a\\\\\" INTEGER:1"},
          {"\"a\\n\"", "STRING:\"a\\n\""},
          {"\"a\r\nb\"", "STRING:\"ab\""},
          // A "#" at a line start inside a string is text, not a marker.
          {"\"x\n#  5\" 1", "STRING:\"x#  5\" INTEGER:1"},
          {"\"x\n# \" 1", "STRING:\"x# \" INTEGER:1"},
          {"\"abc", ""},
          {"1 \"", "INTEGER:1"},
      },
      false);
}

TEST_F(ScanTokens, TimeUsedCountsTimeAndInit) {
  design();
  dump("_time _init u1.f(_time)");
  EXPECT_EQ(time_used, 3);
}

TEST_F(ScanTokens, ContextsLeaveTheModuleStackEmpty) {
  design();
  for (const char* source : {"u1.f(w, q) + 1", "fi(u1.q) 1", "(s.x) + 1", "(S)(a + b).x", "Mod v1(W = 8), v2;",
                             "u1[2].data ", "u1.f(w /* c */, q) + 1", "reg .attribute(/* c */ .clock = ck) r;",
                             "u1/* c */.data"}) {
    dump(source);
    EXPECT_EQ(velk_mod_depth(), 0) << source;
    EXPECT_EQ(paren_depth, 0) << source;
  }
}

TEST_F(ScanTokens, DeepParenthesesGrowTheStartConditionStack) {
  design();
  const int depth = 200;
  std::string text = "u1.f" + std::string(depth, '(') + "q" + std::string(depth, ')') + " 1";
  std::string expected = "SUBMODULENAME:u1 '.' FUNC_IN_NAME:f";
  for (int i = 0; i < depth; ++i) expected += " '('";
  expected += " OUTPUTNAME:q";
  for (int i = 0; i < depth; ++i) expected += " ')'";
  EXPECT_EQ(dump(text), expected + " INTEGER:1");
  EXPECT_EQ(paren_depth, 0);
  EXPECT_EQ(velk_mod_depth(), 0);
}

TEST_F(ScanTokens, ZeroByteIsAnUnknownCharacter) {
  EXPECT_EQ(dump(std::string("1\0 2", 4)), "INTEGER:1 ERROR INTEGER:2");
  EXPECT_EQ(messages(), ":1:L8009:Unknown character near ()\n");
}

// Zero bytes in a line comment and in a line marker, in and after its name:
// the name ends at its first zero byte, as a text of the diagnostics.
TEST_F(ScanTokens, ZeroBytesInCommentsAndMarkers) {
  using namespace std::string_literals;
  EXPECT_EQ(dump("1 //\0x\0\n2"s, true), "INTEGER:1@:1 INTEGER:2@:2");
  EXPECT_EQ(dump("#  3  \"a\0b\"\0x\0\n1"s, true), "INTEGER:1@a:3");
  EXPECT_EQ(messages(), "");
}

// At the end of the input nothing was read that a message could name: a
// near text of the last line end would split the message over two lines.
TEST_F(ScanTokens, NearTextIsTheLastTokenText) {
  start("reg abc\n");
  next();
  next();
  EXPECT_EQ(near_text, "abc");
  next();
  EXPECT_EQ(last_token_, 0);
  EXPECT_EQ(near_text, "");
  start("_display(\"a  b\"");
  next();
  next();
  next();
  EXPECT_EQ(near_text, "\"a  b\"");
}

}  // namespace
}  // namespace scan_test
