// Names refused because the selected output language reserves them.
#include <sstream>
#include <string>

#include "frontend/reserved_words.h"
#include "scan_fixture.h"

namespace scan_test {
namespace {

class ScanReservedWords : public ScannerTest {
 protected:
  // A module reading an instance u1 whose control input f takes arguments:
  // inside them every name but if and else reaches the identifier rule, so
  // words that are Velk keywords elsewhere are checked there.
  void instance() {
    symbol_entry* list = make_list({{"f", SYM_FUNC_IN}});
    make_entry("Mod", SYM_MODULE, list, true);
    toplevel_flag = 0;
    make_entry("u1", SYM_SUBMODULE, list, false);
  }

  // The token of a name used as an argument, and the messages it caused.
  std::string argument(const std::string& name) {
    start("u1.f(" + name + ")");
    for (int i = 0; i < 4; ++i) next();
    std::string token = next();
    while (last_token_ != 0) next();
    return token + " " + messages();
  }

  void select(int verilog, int vhdl, int systemc) {
    edit_options().out_verilog = verilog;
    edit_options().out_vhdl = vhdl;
    edit_options().out_systemc = systemc;
    select_output_targets(choose_output_targets(opts()));
  }
};

// Every keyword of IEEE 1364-2005, written out independently of the list.
const char* const ieee1364_2005 =
    "always and assign automatic begin buf bufif0 bufif1 case casex casez cell cmos config deassign default "
    "defparam design disable edge else end endcase endconfig endfunction endgenerate endmodule endprimitive "
    "endspecify endtable endtask event for force forever fork function generate genvar highz0 highz1 if "
    "ifnone incdir include initial inout input instance integer join large liblist library localparam "
    "macromodule medium module nand negedge nmos nor noshowcancelled not notif0 notif1 or output parameter "
    "pmos posedge primitive pull0 pull1 pulldown pullup pulsestyle_onevent pulsestyle_ondetect rcmos real "
    "realtime reg release repeat rnmos rpmos rtran rtranif0 rtranif1 scalared showcancelled signed small "
    "specify specparam strong0 strong1 supply0 supply1 table task time tran tranif0 tranif1 tri tri0 tri1 "
    "triand trior trireg unsigned use uwire vectored wait wand weak0 weak1 while wire wor xnor xor";

TEST_F(ScanReservedWords, VerilogRefusesEveryKeywordOfTheDialect) {
  instance();
  std::istringstream words(ieee1364_2005);
  std::string word;
  int checked = 0;
  while (words >> word) {
    if (word == "if" || word == "else") continue;  // Velk keywords inside arguments too
    EXPECT_EQ(argument(word), "ERROR :1:L8003:VerilogHDL reserved word near (" + word + ")\n") << word;
    ++checked;
  }
  EXPECT_EQ(checked, 122);
  // The misspelt word of earlier releases stays refused.
  EXPECT_EQ(argument("scalered"), "ERROR :1:L8003:VerilogHDL reserved word near (scalered)\n");
  EXPECT_EQ(argument("logic"), "ERROR :1:L8008:Undefined symbol near (logic)\n");
}

TEST_F(ScanReservedWords, RefusedAtDeclarationAndAgainAtEachUse) {
  EXPECT_EQ(dump("reg always; always"), "REG ERROR ';' ERROR");
  EXPECT_EQ(messages(), ":1:L8003:VerilogHDL reserved word near (always)\n"
                        ":1:L8003:VerilogHDL reserved word near (always)\n");
  EXPECT_EQ(find_symbol("always"), nullptr);
  EXPECT_EQ(dump("reg uwire, genvar;"), "REG ERROR ',' ERROR ';'");
}

TEST_F(ScanReservedWords, PrefixedNamesAreNotChecked) {
  edit_options().name_prefix = "n_";
  EXPECT_EQ(dump("reg always;"), "REG REGNAME:always ';'");
  EXPECT_EQ(messages(), "");
}

TEST_F(ScanReservedWords, VhdlComparesWithoutRegardToCase) {
  select(0, 1, 0);
  for (const char* word : {"signal", "Signal", "SIGNAL", "and", "AND", "group", "Entity"}) {
    reset_state();
    select(0, 1, 0);
    EXPECT_EQ(dump(std::string("reg ") + word + ";"), "REG ERROR ';'") << word;
    EXPECT_EQ(messages(), std::string(":1:L8016:VHDL reserved word near (") + word + ")\n");
  }
  reset_state();
  select(0, 1, 0);
  EXPECT_EQ(dump("reg always, signals;"), "REG REGNAME:always ',' REGNAME:signals ';'");
}

TEST_F(ScanReservedWords, SystemCComparesExactly) {
  select(0, 0, 1);
  EXPECT_EQ(dump("wire class;"), "BUS ERROR ';'");
  EXPECT_EQ(messages(), ":1:L8017:SystemC(C++) reserved word near (class)\n");
  EXPECT_EQ(dump("wire Class, begin, xor_eq;"), "BUS TERMNAME:Class ',' TERMNAME:begin ',' ERROR ';'");
}

// Beyond the keywords, names that break a SystemC module class: the SystemC
// types, macros and members its text uses, the C library names its process
// bodies call, and macros of SystemC and of the C headers it includes. Each
// breaks g++ as a port or register name of a design whose text uses it.
// Names that only the bench uses, and library names the class text never
// names, stay accepted (the bench keeps the design's names in a namespace).
TEST_F(ScanReservedWords, SystemCRefusesTheNamesItsTextUses) {
  const char* const refused[] = {
      "sc_in", "sc_out", "sc_inout", "sc_signal", "sc_uint", "sc_int", "sc_biguint", "sc_bigint", "sc_lv", "sc_bv",
      "SC_MODULE", "SC_CTOR", "SC_METHOD", "SC_CURRENT_USER_MODULE", "sensitive", "sensitive_pos", "sensitive_neg",
      "SC_BIN_US", "sc_stop", "printf", "fprintf", "stderr", "rand", "SC_THREAD", "SC_CTHREAD", "SC_HAS_PROCESS",
      "SC_NAMED", "SC_REPORT_ERROR", "SC_WAIT", "declare_method_process", "sc_assert", "NULL", "EOF", "assert",
      "errno", "offsetof", "alloca"};
  for (const char* word : refused) {
    reset_state();
    select(0, 0, 1);
    EXPECT_EQ(dump(std::string("reg ") + word + ";"), "REG ERROR ';'") << word;
    EXPECT_EQ(messages(), std::string(":1:L8017:SystemC(C++) reserved word near (") + word + ")\n");
  }
  reset_state();
  select(0, 0, 1);
  EXPECT_EQ(dump("reg y0, time, index, main, stop, tf, argc, std, name, stdin;"),
            "REG REGNAME:y0 ',' REGNAME:time ',' REGNAME:index ',' REGNAME:main ',' REGNAME:stop ',' REGNAME:tf ','"
            " REGNAME:argc ',' REGNAME:std ',' REGNAME:name ',' REGNAME:stdin ';'");
  EXPECT_EQ(messages(), "");
  // Other output languages take them.
  reset_state();
  select(1, 0, 0);
  EXPECT_EQ(dump("reg sensitive, NULL;"), "REG REGNAME:sensitive ',' REGNAME:NULL ';'");
}

// The words of the module writer's language alone, which is the first
// selected of SystemC, VHDL and Verilog.
TEST_F(ScanReservedWords, OnlyTheFirstSelectedOutputIsChecked) {
  select(1, 1, 1);
  EXPECT_EQ(dump("reg signal, always, class;"), "REG REGNAME:signal ',' REGNAME:always ',' ERROR ';'");
  reset_state();
  select(1, 1, 0);
  EXPECT_EQ(dump("reg begin2, always, process;"), "REG REGNAME:begin2 ',' REGNAME:always ',' ERROR ';'");
}

TEST_F(ScanReservedWords, NoCheckWithoutVerilogVhdlOrSystemC) {
  select(0, 0, 0);
  EXPECT_EQ(dump("reg always, signal, class;"), "REG REGNAME:always ',' REGNAME:signal ',' REGNAME:class ';'");
  EXPECT_EQ(messages(), "");
}

TEST_F(ScanReservedWords, NamesWithAnEntryAreNotCheckedAgain) {
  make_entry("always", SYM_WIRE, nullptr, true);
  EXPECT_EQ(dump("always"), "TERMNAME:always");
  EXPECT_EQ(messages(), "");
}

TEST_F(ScanReservedWords, VelkKeywordsNeverReachTheCheck) {
  EXPECT_EQ(dump("reg wire"), "REG BUS");
  EXPECT_EQ(messages(), "");
}

}  // namespace
}  // namespace scan_test
