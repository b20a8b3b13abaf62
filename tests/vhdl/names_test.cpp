// VHDL names: the signal and port forms of a symbol's name, and the
// extended identifier of a text that is no basic identifier.
#include "vhdl_fixture.h"

namespace {

using vhdl_names_test = vhdl_writer_test;

TEST_F(vhdl_names_test, texts_that_are_no_basic_identifier_become_extended_identifiers) {
  struct name_case {
    const char* text;
    const char* printed;
  } cases[] = {
      {"data", "data"},
      {"a1_b2", "a1_b2"},
      {"signal", "\\signal\\"},       // a reserved word
      {"Signal", "\\Signal\\"},       // in any case
      {"END", "\\END\\"},
      {"and", "\\and\\"},             // missing from older word lists
      {"group", "\\group\\"},
      {"context", "\\context\\"},     // VHDL-2008 words
      {"force", "\\force\\"},
      {"release", "\\release\\"},
      {"sequence", "\\sequence\\"},
      {"a__b", "\\a__b\\"},           // a doubled underline
      {"q_", "\\q_\\"},               // a trailing one
      {"_x", "\\_x\\"},               // no letter first
      {"a\\b", "\\a\\\\b\\"},         // a backslash is doubled inside
      {"restrict_guarantee_x", "restrict_guarantee_x"},
  };
  for (const name_case& c : cases) EXPECT_EQ(vhdl_identifier(c.text), c.printed) << c.text;
}

TEST_F(vhdl_names_test, signals_ports_and_declared_names) {
  enter_module();
  symbol_entry* q = local("q", SYM_OUTPUT, 4);
  symbol_entry* done = local("done", SYM_FUNC_OUT);
  symbol_entry* w = local("data", SYM_WIRE);
  symbol_entry* temp = local("_net_3", SYM_WIRE);
  symbol_entry* clock = local("m_clock", SYM_INPUT);
  symbol_entry* odd = local("_u1_q_", SYM_WIRE);
  EXPECT_EQ(vhdl_name(q), "internal_q");
  EXPECT_EQ(vhdl_port_name(q), "q");
  EXPECT_EQ(vhdl_name(done), "internal_done");
  EXPECT_EQ(vhdl_name(w), "data");
  EXPECT_EQ(vhdl_name(temp), "v_net_3");
  EXPECT_EQ(vhdl_port_name(temp), "v_net_3");
  EXPECT_EQ(vhdl_name(clock), "m_clock");
  EXPECT_EQ(vhdl_name(odd), "\\v_u1_q_\\");

  edit_options().name_prefix = "n_";
  EXPECT_EQ(vhdl_name(q), "internal_n_q");
  EXPECT_EQ(vhdl_port_name(q), "n_q");
  EXPECT_EQ(vhdl_name(w), "n_data");
  EXPECT_EQ(vhdl_name(temp), "v_net_3");
  EXPECT_EQ(vhdl_name(clock), "m_clock");
  // Printed as declared, a name the scanner let pass under -p.
  EXPECT_EQ(vhdl_declared_name("process"), "\\process\\");
}

}  // namespace
