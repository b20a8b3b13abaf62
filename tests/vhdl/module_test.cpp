// The VHDL module writer on hand-built modules: the layouts given line by
// line (a whole module, register processes, a memory, the port clause),
// the assignment forms, components and instances, processes and their
// labels, and the mended faults no source reaches.
#include <filesystem>

#include "vhdl_fixture.h"

namespace {

// A fixture with two builders of small modules and a helper that cuts one clocked process out of
// the written text. Every builder follows the same order: begin_declare, the port terminals,
// declare_module with them, begin_body, then locals and definitions. Options set through
// edit_options stay in force for the rest of a test.
class vhdl_module_test : public vhdl_writer_test {
 protected:
  // declare m { input a; output q; }  module m { q = a; }
  tree_node* small_module(const char* name = "m") {
    begin_declare();
    symbol_entry* a = terminal("a", SYM_INPUT);
    symbol_entry* q = terminal("q", SYM_OUTPUT);
    symbol_entry* m = declare_module(name, port_list({data_decl(INPUT, {a}), data_decl(OUTPUT, {q})}));
    begin_body(m);
    // One term with an always-true guard: the architecture prints it as the plain assignment
    // "internal_q <= a;", with no when/else.
    define(q, {term(const_one, a)});
    // The second argument is the submodule part; parent_text passes a SUBMODULE node there, and a
    // module with no instances passes null.
    return module_node(m, nullptr);
  }

  // A module with the inputs g, a and b (4 bits) and the given register r.
  symbol_entry* register_module(int sym_class, tree_node** node, const char* name = "m") {
    begin_declare();
    symbol_entry* g = terminal("g", SYM_INPUT);
    symbol_entry* a = terminal("a", SYM_INPUT, 4);
    symbol_entry* b = terminal("b", SYM_INPUT, 4);
    symbol_entry* m = declare_module(name, port_list({data_decl(INPUT, {g, a, b})}));
    begin_body(m);
    symbol_entry* r = local("r", sym_class, 4);
    // Neither m_clock nor p_reset is among the ports given, yet find_symbol is asked for both;
    // every entity in these tests opens its port clause with p_reset and m_clock.
    r->clock = find_symbol("m_clock");
    r->reset = find_symbol("p_reset");
    // Only SYM_REG_INIT gets a reset value. "0000" is what the reset branch assigns, and a plain
    // SYM_REG without terms gets no process at all.
    if (sym_class == SYM_REG_INIT) r->value = bits("0000");
    *node = module_node(m, nullptr);
    return r;
  }

  // The text of the first labelled process, up to its "end process;" line.
  static std::string process_of(const std::string& text) {
    // Returns "" when no labelled process exists, which the form cases use to mean "none".
    // Unlabelled processes, such as a memory read's "  process(", begin with spaces and are never
    // matched.
    size_t begin = text.find("\np_");
    if (begin == std::string::npos) return "";
    size_t end = text.find("end process;\n", begin);
    // 13 is the length of "end process;\n". Worked example: with the newline at begin = 1 and "end
    // process;" at end = 20, the substring starts at 2 and is 20 + 13 - 1 - 1 = 31 characters
    // long, so its last character is the newline at index 32. If no end is found, the rest of the
    // text is returned.
    return text.substr(begin + 1, end == std::string::npos ? std::string::npos : end + 13 - begin - 1);
  }
};

TEST_F(vhdl_module_test, whole_module_layout) {
  // The header marker stands both before the library clause and after "end RTL;". The output q is
  // driven through internal_q, and to_std_logic is declared because the default dialect prints
  // comparisons through it.
  std::string text = write_vhdl(small_module());
  EXPECT_EQ(text,
            "\n--HEADER\n\n"
            "library ieee;\n"
            "use ieee.std_logic_1164.all;\n"
            "use ieee.std_logic_unsigned.all;\n"
            "use ieee.std_logic_arith.all;\n"
            "use ieee.numeric_std.all;\n"
            "\n"
            "use ieee.std_logic_misc.all;\n"
            "entity m is \n"
            "    port(p_reset: in std_logic; m_clock: in std_logic;\n"
            " q: out std_logic;\n"
            " a: in std_logic);\n"
            "end m;\n"
            "\n"
            "architecture RTL of m is\n"
            "\n"
            " function to_std_logic(b: boolean) return std_logic is\n"
            "begin\n"
            "if b then return '1'; else return '0'; end if;\n"
            "end to_std_logic;\n"
            "\n"
            "  signal internal_q: std_logic;\n"
            "\n"
            "begin\n"
            "  q <= internal_q;\n"
            "  internal_q <= a;\n"
            "end RTL;\n"
            "\n\n"
            "\n--HEADER\n\n");
  EXPECT_EQ(messages(), "");
  // GHDL analyses the whole text, and an empty verdict counts as acceptance; most layout tests end
  // with this check.
  EXPECT_EQ(ghdl_verdict(text, "m"), "");
}

TEST_F(vhdl_module_test, context_clause_of_each_dialect) {
  edit_options().opt_ieee = 1;
  std::string ieee = write_vhdl(small_module());
  EXPECT_NE(ieee.find("library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n\nentity m is "),
            std::string::npos)
      << ieee;
  EXPECT_EQ(ghdl_verdict(ieee, "m"), "");
  // Options persist within a test, so ieee is switched off before -vasy is tried on its own.
  edit_options().opt_ieee = 0;
  edit_options().opt_vasy = 1;
  std::string vasy = write_vhdl(small_module("m2"));
  EXPECT_NE(vasy.find("use ieee.numeric_std.all;\n\nentity m2 is "), std::string::npos) << vasy;
  // Under -vasy comparisons print as booleans, so the helper is left out, and its place after "is"
  // keeps only a " \n" line.
  EXPECT_EQ(vasy.find("to_std_logic"), std::string::npos);
  EXPECT_NE(vasy.find("architecture RTL of m2 is\n\n \n  signal internal_q"), std::string::npos) << vasy;
}

TEST_F(vhdl_module_test, port_clause_takes_the_statements_last_first) {
  // No begin_declare here: the terminals are made directly before declare_module.
  symbol_entry* a = terminal("a", SYM_INPUT);
  symbol_entry* b = terminal("b", SYM_INPUT);
  symbol_entry* go = terminal("go", SYM_FUNC_IN);
  symbol_entry* stop = terminal("stop", SYM_FUNC_IN);
  // A control statement's chain holds its names newest first.
  tree_node* controls = make_node(FUNC_IN, {chain({stop, go})});
  // The entity lists stop, go, b, a. The port statements come out last first, while the names
  // inside one chain keep their chain order.
  symbol_entry* m = declare_module("m", port_list({data_decl(INPUT, {a}), data_decl(INPUT, {b}), controls}));
  begin_body(m);
  std::string text = write_vhdl(module_node(m, nullptr));
  EXPECT_NE(text.find("entity m is \n    port(p_reset: in std_logic; m_clock: in std_logic;\n stop: in std_logic;\n"
                      " go: in std_logic;\n b: in std_logic;\n a: in std_logic);\nend m;\n"),
            std::string::npos)
      << text;
}

TEST_F(vhdl_module_test, port_ranges_of_each_dialect_and_interface_modules) {
  symbol_entry* a = terminal("a", SYM_INPUT, 4);
  symbol_entry* c = terminal("c", SYM_INOUT, 4);
  // A 4-bit port whose low index is 2 spans 5 downto 2 (2 + 4 - 1 = 5); under opt_ieee a vector
  // port is unsigned(msb downto lsb).
  c->lsb = 2;
  symbol_entry* one = terminal("one", SYM_OUTPUT, 1);
  one->flags |= FLAG_VECTOR;  // declared [1]: still a std_logic
  symbol_entry* m = declare_module("m", port_list({data_decl(INPUT, {a}), data_decl(INOUT, {c}),
                                                  data_decl(OUTPUT, {one})}));
  edit_options().opt_ieee = 1;
  // vhdl_component_text only returns the text; emit_text writes it to the stream that written
  // captures.
  std::string text = written([m] { emit_text(ctx(), vhdl_component_text(m)); });
  EXPECT_EQ(text,
            "component m \n    port(p_reset: in std_logic; m_clock: in std_logic;\n one: out std_logic;\n"
            " c: inout unsigned(5 downto 2);\n a: in unsigned(3 downto 0));\nend component;\n");
  begin_declare();
  // An interface module with no port list gives a component with no port clause, not even p_reset
  // and m_clock.
  symbol_entry* bare = declare_module("bare", nullptr, FLAG_INTERFACE);
  EXPECT_EQ(vhdl_component_text(bare), "component bare end component;\n");
}

// The register r (4 bits, reset value 0) with the terms (g, a) and then
// (const_one, b), without options and under -sync_res.
TEST_F(vhdl_module_test, register_process_examples) {
  // Each example is the full expected text of p_0, for one setting of -sync_res.
  struct example {
    bool synchronous;
    const char* process;
  } examples[] = {
      {false,
       "p_0: process(m_clock,p_reset)\n"
       "begin\n"
       " if p_reset='1' then\n"
       "    r <= \"0000\";\n"
       " elsif m_clock'event and m_clock='1' then\n"
       "\n"
       "if (g)='1' then\n"
       "    r <= a;\n"
       "  else     r <= b;\n"
       "  end if;\n"
       " end if;\n"
       " end process;\n"},
      {true,
       "p_0: process(m_clock)\n"
       "begin\n"
       "if m_clock'event and m_clock='1' then\n"
       "  if p_reset='1' then\n"
       "    r <= \"0000\";\n"
       "  elsif (g)='1' then\n"
       "    r <= a;\n"
       "  else     r <= b;\n"
       "  end if;\n"
       " end if;\n"
       " end process;\n"},
  };
  for (const example& e : examples) {
    TearDown();  // each example on a fresh database
    SetUp();
    // Under -sync_res the reset test moves inside the clock edge and p_reset leaves the
    // sensitivity list, as the two expected processes show.
    edit_options().opt_sync_res = e.synchronous;
    tree_node* node = nullptr;
    symbol_entry* r = register_module(SYM_REG_INIT, &node);
    // The terms print in reverse list order: g's term, listed last, is the first test, and the
    // unconditional b, listed first, becomes the final else.
    define(r, {term(const_one, find_symbol("b")), term(find_symbol("g"), find_symbol("a"))});
    std::string text = write_vhdl(node);
    EXPECT_EQ(process_of(text), e.process) << text;
    EXPECT_EQ(ghdl_verdict(text, "m"), "");
  }
}

TEST_F(vhdl_module_test, register_process_forms_and_levels) {
  // One row per register shape: its symbol class, whether it has a term, whether that term's guard
  // is always true, and the option bits below.
  struct form_case {
    const char* name;
    int sym_class;
    bool with_terms;
    bool unconditional;
    int options;  // bit 0 -sync_res, 1 -unclocked_fixreg, 2 -neg_clk, 3 -neg_res, 4 .rev_clk
    const char* process;  // empty: none
  } cases[] = {
      {"plain register, no terms", SYM_REG, false, false, 0, ""},
      {"plain register, no terms, -sync_res", SYM_REG, false, false, 1,
       "p_0: process(m_clock)\nbegin\nif m_clock'event and m_clock='1' then\n end if;\n end process;\n"},
      {"one unconditional term", SYM_REG, true, true, 0,
       "p_0: process(m_clock)\nbegin\nif m_clock'event and m_clock='1' then\n    r <= a;\n end if;\n end process;\n"},
      {"one guarded term, -neg_clk", SYM_REG, true, false, 4,
       "p_0: process(m_clock)\nbegin\nif m_clock'event and m_clock='0' then\n\nif (g)='1' then\n    r <= a;\n"
       "  end if;\n end if;\n end process;\n"},
      {".rev_clk under -neg_clk", SYM_REG, true, true, 4 | 16,
       "p_0: process(m_clock)\nbegin\nif m_clock'event and m_clock='1' then\n    r <= a;\n end if;\n end process;\n"},
      {"reset only", SYM_REG_INIT, false, false, 0,
       "p_0: process(m_clock,p_reset)\nbegin\n if p_reset='1' then\n    r <= \"0000\";\n end if;\n end process;\n"},
      {"reset only, -sync_res", SYM_REG_INIT, false, false, 1,
       "p_0: process(m_clock)\nbegin\nif m_clock'event and m_clock='1' then\n  if p_reset='1' then\n"
       "    r <= \"0000\";\n  end if;\n end if;\n end process;\n"},
      {"reset edge, -unclocked_fixreg -neg_res", SYM_REG_INIT, false, false, 2 | 8,
       "p_0: process(p_reset)\nbegin\nif (p_reset'event and p_reset = '0') then \n     r <= \"0000\";\n  end if;\n"
       "end process;\n"},
      {"synchronous reset, newest term unconditional", SYM_REG_INIT, true, true, 1,
       "p_0: process(m_clock)\nbegin\nif m_clock'event and m_clock='1' then\n  if p_reset='1' then\n"
       "    r <= \"0000\";\n  else     r <= a;\n  end if;\n end if;\n end process;\n"},
  };
  for (const form_case& c : cases) {
    TearDown();  // each case on a fresh database
    SetUp();
    // The options field is decoded bit by bit. For example, 2 | 8 = 10 sets -unclocked_fixreg and
    // -neg_res only, which gives the process on p_reset's falling edge. Bit 4 is not an option; it
    // becomes a flag on r below.
    edit_options().opt_sync_res = c.options & 1;
    edit_options().opt_unclocked_fixreg = (c.options >> 1) & 1;
    edit_options().opt_neg_clk = (c.options >> 2) & 1;
    edit_options().opt_neg_res = (c.options >> 3) & 1;
    tree_node* node = nullptr;
    symbol_entry* r = register_module(c.sym_class, &node);
    // FLAG_REV_CLK undoes -neg_clk for this register: the case 4 | 16 expects m_clock='1', where 4
    // alone expects '0'.
    if (c.options & 16) r->flags |= FLAG_REV_CLK;
    if (c.with_terms) define(r, {term(c.unconditional ? const_one : find_symbol("g"), find_symbol("a"))});
    std::string text = write_vhdl(node);
    // For the no-terms plain register without -sync_res, process_of finds no labelled process and
    // returns "", which matches the empty expectation.
    EXPECT_EQ(process_of(text), c.process) << c.name << "\n" << text;
    EXPECT_EQ(ghdl_verdict(text, "m"), "") << c.name;
  }
}

// Under -sync_res, an always-true term on a register with a reset value draws HW073. The term's
// third argument, 9, is the line the warning reports.
TEST_F(vhdl_module_test, always_true_register_terms_are_warned_of) {
  edit_options().opt_sync_res = 1;
  tree_node* node = nullptr;
  symbol_entry* r = register_module(SYM_REG_INIT, &node);
  define(r, {term(const_one, find_symbol("a"), 9)});
  write_vhdl(node);
  EXPECT_EQ(messages(), "top.velk:9:HW073:Register has always true assetion condition (r) near (r)\n");
}

// The process label counter is not reset between write_vhdl calls, so the second module's process
// is p_1. The looping tests above rebuild the fixture for each case and always expect p_0.
TEST_F(vhdl_module_test, process_labels_rise_through_the_run) {
  tree_node* node = nullptr;
  symbol_entry* r = register_module(SYM_REG, &node);
  define(r, {term(const_one, find_symbol("a"))});
  EXPECT_NE(write_vhdl(node).find("p_0: process(m_clock)"), std::string::npos);
  symbol_entry* r2 = register_module(SYM_REG, &node, "m2");
  define(r2, {term(const_one, find_symbol("b"))});
  std::string second = write_vhdl(node);
  EXPECT_NE(second.find("p_1: process(m_clock)"), std::string::npos) << second;
}

TEST_F(vhdl_module_test, memory_declaration_and_write_process) {
  begin_declare();
  symbol_entry* g = terminal("g", SYM_INPUT);
  symbol_entry* h = terminal("h", SYM_INPUT);
  symbol_entry* a = terminal("a", SYM_INPUT, 2);
  symbol_entry* d = terminal("d", SYM_INPUT, 8);
  // A 2-bit address and 8-bit data give a depth-4 memory of 8-bit words, declared as an array type
  // plus a signal of that type.
  symbol_entry* m = declare_module("top", port_list({data_decl(INPUT, {g, h, a, d})}));
  begin_body(m);
  symbol_entry* mem = local("m", SYM_MEM, 8);
  mem->depth = 4;
  // An INITVAL chain gives words 0 and 1; every later word is filled by OTHERS with zeros of the
  // word's width.
  mem->value = make_node(INITVAL, {bits("00000001"), make_node(INITVAL, {bits("00000010"), nullptr})});
  // The writes print in reverse list order, each in its own if rather than an elsif. Since the
  // last assignment in a VHDL process wins, h's write, printed last, takes effect when g and h are
  // both '1'.
  define(mem, {mem_term(h, a, d), mem_term(g, a, d), mem_term(const_one, num(0), d)});
  std::string text = write_vhdl(module_node(m, nullptr));
  EXPECT_NE(text.find("  TYPE type_m IS  ARRAY (3 downto 0) OF std_logic_vector(7 downto 0);\n"
                      "  signal m: type_m := (    0 => \"00000001\",\n"
                      "    1 => \"00000010\",\n"
                      "    OTHERS => \"00000000\" );\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(process_of(text),
            "p_0: process(m_clock)\n"
            "begin\n"
            "if m_clock'event and m_clock='1' then\n"
            "    m(conv_integer(0)) <= d;\n"
            "\n"
            "if (g)='1' then\n"
            "    m(conv_integer( a)) <= d;\n"
            " end if;\n"
            "\n"
            "if (h)='1' then\n"
            "    m(conv_integer( a)) <= d;\n"
            " end if;\n"
            " end if;\n"
            " end process;\n")
      << text;
  EXPECT_EQ(ghdl_verdict(text, "top"), "");
  edit_options().opt_ieee = 1;
  // Under opt_ieee a constant index is printed bare, and a vector index goes through to_integer.
  std::string ieee = write_vhdl(module_node(m, nullptr));
  EXPECT_NE(ieee.find("    m(0) <= d;\n"), std::string::npos) << ieee;
  EXPECT_NE(ieee.find("    m(to_integer( a)) <= d;\n"), std::string::npos) << ieee;
  EXPECT_EQ(ghdl_verdict(ieee, "top"), "");
}

TEST_F(vhdl_module_test, one_bit_memories_and_words_beyond_the_last) {
  enter_module();
  symbol_entry* bitmem = local("flags", SYM_MEM, 1);
  bitmem->depth = 2;
  // Three initial words for a depth of two: only indices 0 and 1 are written, and the aggregate
  // ends without OTHERS.
  bitmem->value = make_node(INITVAL, {bits("1"), make_node(INITVAL, {bits("0"), make_node(INITVAL, {bits("1"), nullptr})})});
  std::string text = write_vhdl(module_node(toplevel("top2", SYM_MODULE), nullptr));
  EXPECT_NE(text.find("  TYPE type_flags is array (1 downto 0) of std_logic;\n"
                      "  signal flags: type_flags := (    0 => '1',\n    1 => '0' );\n"),
            std::string::npos)
      << text;
}

TEST_F(vhdl_module_test, conditional_assignments) {
  begin_declare();
  symbol_entry* g1 = terminal("g1", SYM_INPUT);
  symbol_entry* g2 = terminal("g2", SYM_INPUT);
  symbol_entry* a = terminal("a", SYM_INPUT);
  symbol_entry* b = terminal("b", SYM_INPUT);
  symbol_entry* e = terminal("e", SYM_INPUT);
  symbol_entry* d = terminal("d", SYM_INPUT, 4);
  symbol_entry* m = declare_module("top", port_list({data_decl(INPUT, {g1, g2, a, b, e, d})}));
  begin_body(m);
  symbol_entry* w = local("w");
  // Two guarded terms become a when/else chain in reverse list order. It ends in '0', while the
  // tristate t below ends in "ZZZZ".
  define(w, {term(g2, b), term(g1, a)});
  symbol_entry* t = local("t", SYM_TRISTATE, 4);
  define(t, {term(e, d)});
  // A _net_ name is printed with the v prefix, as v_net_0.
  symbol_entry* c = local("_net_0", SYM_FUNC_SELF);
  c->flags |= FLAG_GENERATED;
  // The comparison guard is wrapped in to_std_logic and then tested against '1' in the default
  // dialect.
  define(c, {term(op(EQ, {a, b}), const_one)});
  symbol_entry* s = local("s");
  // A single term whose value is const_one is written as the guard itself: "s <= g1;".
  define(s, {term(g1, const_one)});
  std::string text = write_vhdl(module_node(m, nullptr));
  EXPECT_NE(text.find("  w <= a when (g1)='1'\n  else b when (g2)='1'\n  else '0' ;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  t <= d when (e)='1'\n  else \"ZZZZ\";\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  v_net_0 <= '1' when ((to_std_logic(a = b)))='1'\n  else '0' ;\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("  s <= g1;\n"), std::string::npos) << text;
  EXPECT_EQ(ghdl_verdict(text, "top"), "");

  // A comparison guard is a boolean under -vasy: no ='1' after it.
  edit_options().opt_vasy = 1;
  edit_options().opt_sync_res = 1;
  std::string vasy = write_vhdl(module_node(m, nullptr));
  EXPECT_NE(vasy.find("  v_net_0 <= '1' when ((a = b))\n  else '0' ;\n"), std::string::npos) << vasy;
  EXPECT_EQ(ghdl_verdict(vasy, "top"), "");
}

TEST_F(vhdl_module_test, selector_form_without_conditions) {
  // With opt_sel the guards are not printed: the values are joined by or, in reverse list order,
  // so x comes before y.
  edit_options().opt_sel = 1;
  begin_declare();
  symbol_entry* x = terminal("x", SYM_INPUT);
  symbol_entry* y = terminal("y", SYM_INPUT);
  symbol_entry* g = terminal("g", SYM_INPUT);
  symbol_entry* m = declare_module("top", port_list({data_decl(INPUT, {x, y, g})}));
  begin_body(m);
  symbol_entry* w = local("w");
  define(w, {term(g, y), term(const_one, x)});
  std::string text = write_vhdl(module_node(m, nullptr));
  EXPECT_NE(text.find("  w <= x\n  or y;\n"), std::string::npos) << text;
}

TEST_F(vhdl_module_test, control_output_without_definitions_is_set_to_0) {
  begin_declare();
  symbol_entry* done = terminal("done", SYM_FUNC_OUT);
  symbol_entry* q = terminal("q", SYM_OUTPUT, 2);
  // Neither output has a definition, yet only done gets lines: nothing for the two-bit q stands
  // between "begin" and "end RTL;".
  symbol_entry* m = declare_module("top", port_list({make_node(FUNC_OUT, {chain({done})}), data_decl(OUTPUT, {q})}));
  begin_body(m);
  cur_line = 5;
  tree_node* node = module_node(m, nullptr);
  std::string text = write_vhdl(node);
  EXPECT_NE(text.find("\nbegin\n  done <= internal_done;\n  internal_done <= '0';\nend RTL;"), std::string::npos)
      << text;
  // HW070 reports the line held in cur_line at the time of writing.
  EXPECT_EQ(messages(), "top.velk:5:HW070:one pin net done is forced to set 0 near ()\n");
  EXPECT_EQ(ghdl_verdict(text, "top"), "");
}

TEST_F(vhdl_module_test, width_mismatches_are_refused_or_resized) {
  begin_declare();
  symbol_entry* a = terminal("a", SYM_INPUT, 4);
  symbol_entry* b = terminal("b", SYM_INPUT, 8);
  symbol_entry* m = declare_module("top", port_list({data_decl(INPUT, {a, b})}));
  begin_body(m);
  symbol_entry* s = local("s", SYM_WIRE, 4);
  cur_line = 6;  // the line of the addition, where its mismatch is reported
  // An 8-bit sum into a 4-bit wire. The term's third argument, 6, is the line its message carries.
  define(s, {term(const_one, op(OP_ADD, {b, b}), 6)});
  symbol_entry* v = local("v", SYM_WIRE, 6);
  define(v, {term(const_one, a, 7)});
  edit_options().opt_vasy = 1;
  edit_options().opt_sync_res = 1;
  std::string text = write_vhdl(module_node(m, nullptr));
  // Under -vasy the sum is cut to 4 bits through numeric_std resize, and the narrower a is widened
  // with two zero bits in front. Each mismatch is a HW074 warning that names the target width, the
  // value width and the value's text.
  EXPECT_NE(text.find("  s <= std_logic_vector(ieee.numeric_std.resize(ieee.numeric_std.unsigned("
                      "std_logic_vector'((b + b))), 4));\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  v <= (\"00\" & a);\n"), std::string::npos) << text;
  EXPECT_EQ(messages(),
            "top.velk:6:HW074:Warning: bit length unmatch for (s<4>) <- 8 near (s)\n(b + b)\n"
            "top.velk:7:HW074:Warning: bit length unmatch for (v<6>) <- 4 near (v)\na\n");
  EXPECT_EQ(ghdl_verdict(text, "top"), "");

  // Without -vasy only an addition or a subtraction is resized.
  edit_options().opt_vasy = 0;
  edit_options().opt_sync_res = 0;
  tree_node* node = module_node(m, nullptr);
  DIES_WITH(write_vhdl(node), "top.velk:7:HC011:Bit length unmatch for \\(v<6>\\) <-4");
}

TEST_F(vhdl_module_test, register_and_memory_width_mismatches_end_the_run) {
  tree_node* node = nullptr;
  symbol_entry* r = register_module(SYM_REG, &node);
  define(r, {term(const_one, find_symbol("g"), 4)});
  DIES_WITH(write_vhdl(node), "top.velk:4:HC011:Bit length unmatch for \\(r<4>\\) <-1");

  // register_module always names its local r, so this 4-bit memory is reported as r<4>. A 1-bit
  // value written into it is refused at the mem_term's line, 8.
  symbol_entry* mem = register_module(SYM_MEM, &node, "m2");
  mem->depth = 2;
  define(mem, {mem_term(const_one, find_symbol("g"), find_symbol("g"), 8)});
  DIES_WITH(write_vhdl(node), "top.velk:8:HC011:Bit length unmatch for \\(r<4>\\) <-1");
}

TEST_F(vhdl_module_test, memory_read_process_writes_every_term) {
  begin_declare();
  symbol_entry* g = terminal("g", SYM_INPUT);
  symbol_entry* h = terminal("h", SYM_INPUT);
  symbol_entry* a = terminal("a", SYM_INPUT);
  symbol_entry* k = terminal("k", SYM_INPUT, 2);
  symbol_entry* m = declare_module("top", port_list({data_decl(INPUT, {g, h, a, k})}));
  begin_body(m);
  symbol_entry* mem = local("m", SYM_MEM, 2);
  mem->depth = 2;
  symbol_entry* s = local("s", SYM_WIRE, 2);
  // s has one term that reads the memory and one that does not; both go into a single
  // combinational process.
  define(s, {term(h, k), term(g, op(REFMEM, {mem, a}))});
  symbol_entry* one = local("one", SYM_WIRE, 2);
  define(one, {term(g, op(REFMEM, {mem, a}))});
  // A one-bit net is a std_logic: its default is '0', not an aggregate.
  symbol_entry* flags = local("flags", SYM_MEM, 1);
  flags->depth = 2;
  symbol_entry* bit = local("bit", SYM_WIRE, 1);
  define(bit, {term(g, op(REFMEM, {flags, a}))});
  std::string text = write_vhdl(module_node(m, nullptr));
  // The memory name leads the sensitivity list, followed by the other names the terms read. Terms
  // become an if/elsif chain in reverse list order, and the final else gives '0' for a one-bit net
  // and (others => '0') for a vector.
  EXPECT_NE(text.find("  process(flags ,a,g) begin\n"
                      "    if (g) = '1' then\n"
                      "      bit <= (flags(conv_integer(a)));\n"
                      "    else bit <= '0';\n"
                      "  end if;\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  process(m ,k,h,a,g) begin\n"
                      "    if (g) = '1' then\n"
                      "      s <= (m(conv_integer(a)));\n"
                      "    elsif (h) = '1' then\n"
                      "      s <= k;\n"
                      "    else s <= (others => '0');\n"
                      "  end if;\n"
                      "  end process;\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  process(m ,a,g) begin\n    if (g) = '1' then\n      one <= (m(conv_integer(a)));\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(ghdl_verdict(text, "top"), "");
}

// A fixture that builds a parameterised submodule and a parent with one instance of it.
class vhdl_instance_test : public vhdl_module_test {
 protected:
  // declare sub { param_int K; param_int N = 3; param_str S; input a, b; output y; }
  symbol_entry* declare_sub(uint32_t flags = 0, const char* name = "sub") {
    begin_declare();
    symbol_entry* k = terminal("K", SYM_PARAM_INT);
    symbol_entry* n = terminal("N", SYM_PARAM_INT);
    n->value = num(3);
    symbol_entry* s = terminal("S", SYM_PARAM_STR);
    symbol_entry* a = terminal("a", SYM_INPUT);
    symbol_entry* b = terminal("b", SYM_INPUT);
    symbol_entry* y = terminal("y", SYM_OUTPUT);
    symbol_entry* sub = declare_module(name, port_list({data_decl(INPUT, {a, b}), data_decl(OUTPUT, {y})}), flags);
    // The parameter statements go into the declaration's third operand. The generic clause prints
    // S, N, K: the PARAM_STR statement, written last, comes first, and a chain keeps its order. K
    // has no value and defaults to 0, while N keeps 3.
    as_op(sub->declaration)->operands[2] =
        port_list({make_node(PARAM_INT, {chain({n, k})}), make_node(PARAM_STR, {chain({s})})});
    return sub;
  }

  std::string parent_text(symbol_entry* sub, bool with_generic_map, const char* name = "top") {
    begin_declare();
    symbol_entry* top = declare_module(name, nullptr);
    begin_body(top);
    symbol_entry* u1 = instance_of(sub, "u1");
    if (with_generic_map)
      u1->definition = make_node(OP_LIST, {make_node(OP_LIST, {nullptr, make_node(PARAM_INT, {find_symbol_in_list(
                                                                                     as_symbol_entry(sub->value), "K"),
                                                                                 num(8)})}),
                                           make_node(PARAM_STR, {find_symbol_in_list(as_symbol_entry(sub->value), "S"),
                                                                 str("\"core\"")})});
    // A SUBMODULE node pairs the type with the chain of its instances. Each instance port is
    // mapped to a signal named v_<instance>_<port>.
    return write_vhdl(module_node(top, make_node(SUBMODULE, {sub, chain({u1})})));
  }
};

TEST_F(vhdl_instance_test, components_generics_and_port_maps) {
  symbol_entry* sub = declare_sub();
  // make_vhdl_component stores the component text in writer_state().vhdl_components, keyed by the
  // type's symbol; the parent's architecture then prints that stored text.
  make_vhdl_component(make_node(DECLARE, {sub, nullptr}));
  ASSERT_EQ(writer_state().vhdl_components.count(sub), 1u);
  const char* clauses =
      "generic (\n S : string := \"\" ; \n     N : integer := 3 ; \n     K : integer := 0 ) ; \n"
      "\n    port(p_reset: in std_logic; m_clock: in std_logic;\n y: out std_logic;\n a: in std_logic;\n"
      " b: in std_logic);\n";
  EXPECT_EQ(writer_state().vhdl_components.at(sub), std::string("component sub ") + clauses + "end component;\n");
  std::string text = parent_text(sub, true);
  EXPECT_NE(text.find(std::string("\ncomponent sub ") + clauses + "end component;\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find("u1: sub \n    generic map( \n     S => \"core\" , \n     K => 8  )\n"
                      "     port map (m_clock => m_clock, p_reset => p_reset, y => v_u1_y, a => v_u1_a, b => v_u1_b);\n"),
            std::string::npos)
      << text;
  // The entity carries the same clause, so that the instance binds to it
  // with or without a generic map.
  begin_declare();
  symbol_entry* body = sub;
  // The submodule's own entity is written here, after a new begin_declare and begin_body on it.
  // GHDL then analyses it together with the parent text, with the parent as the top.
  begin_body(body);
  std::string entity = write_vhdl(module_node(sub, nullptr));
  EXPECT_NE(entity.find(std::string("entity sub is ") + clauses + "end sub;\n"), std::string::npos) << entity;
  std::string without_map = parent_text(sub, false, "top2");
  EXPECT_NE(without_map.find("u1: sub \n     port map ("), std::string::npos) << without_map;
  EXPECT_EQ(ghdl_verdict(entity + text, "top"), "");
  EXPECT_EQ(ghdl_verdict(entity + without_map, "top2"), "");
}

TEST_F(vhdl_instance_test, buffered_clock_and_interface_submodules) {
  // With subclock_direct off, an instance's clock and reset are mapped to v_u1_m_clock and
  // v_u1_p_reset rather than straight to the parent's ports.
  edit_options().subclock_direct = 0;
  std::string text = parent_text(declare_sub(), false);
  EXPECT_NE(text.find("port map (m_clock => v_u1_m_clock, p_reset => v_u1_p_reset, y => v_u1_y"), std::string::npos)
      << text;
  std::string iface = parent_text(declare_sub(FLAG_INTERFACE, "isub"), false, "top2");
  // An interface submodule's port map has no clock or reset, only its declared ports.
  EXPECT_NE(iface.find("u1: isub \n     port map (y => v_u1_y, a => v_u1_a, b => v_u1_b);\n"), std::string::npos)
      << iface;
}

TEST_F(vhdl_instance_test, component_made_in_memory_without_a_temporary_file) {
  std::string dir = make_temp_dir();
  std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  // A file of the same name already sits in the working directory. After the component is made,
  // its text is unchanged and it is the only entry, so nothing was written there or left behind.
  // The directory is restored before the checks.
  write_file(dir + "/pelmortmpfile.vhdl", "a user's file\n");
  symbol_entry* sub = declare_sub();
  make_vhdl_component(make_node(DECLARE, {sub, nullptr}));
  std::filesystem::current_path(saved);
  EXPECT_EQ(read_file(dir + "/pelmortmpfile.vhdl"), "a user's file\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(vhdl_instance_test, type_without_component_text_is_declared_from_its_declaration) {
  symbol_entry* sub = declare_sub();
  // No component text is stored for sub, yet the parent still declares a component, built from
  // sub's declaration.
  ASSERT_EQ(writer_state().vhdl_components.count(sub), 0u);
  std::string text = parent_text(sub, false);
  EXPECT_NE(text.find("\ncomponent sub generic (\n"), std::string::npos) << text;
}

TEST_F(vhdl_instance_test, one_component_per_type_and_architecture) {
  symbol_entry* sub = declare_sub();
  begin_declare();
  symbol_entry* top = declare_module("top", nullptr);
  begin_body(top);
  symbol_entry* u1 = instance_of(sub, "u1");
  symbol_entry* u2 = instance_of(sub, "u2");
  // Two SUBMODULE nodes of one type in an OP_SEQ. The architecture declares the component once,
  // and writing again starts a new architecture that declares it afresh.
  tree_node* node = module_node(
      top, make_node(OP_SEQ, {make_node(SUBMODULE, {sub, chain({u1})}), make_node(SUBMODULE, {sub, chain({u2})})}));
  std::string text = write_vhdl(node);
  size_t first = text.find("component sub ");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find("component sub ", first + 1), std::string::npos) << text;
  EXPECT_NE(text.find("u1: sub"), std::string::npos);
  EXPECT_NE(text.find("u2: sub"), std::string::npos);
  // Again in the next architecture.
  EXPECT_NE(write_vhdl(node).find("component sub "), std::string::npos);
}

TEST_F(vhdl_module_test, simulation_module_is_skipped) {
  begin_declare();
  symbol_entry* m = declare_module("sim", nullptr, FLAG_SIMULATION);
  begin_body(m);
  cur_line = 3;
  // A simulation module writes only the header marker and logs HI075 at cur_line.
  EXPECT_EQ(write_vhdl(module_node(m, nullptr)), "\n--HEADER\n\n");
  EXPECT_EQ(messages(), "top.velk:3:HI075:Skipping simulation module (sim) near (sim)\n");
}

TEST_F(vhdl_module_test, split_file_of_each_module) {
  edit_options().opt_split = 1;
  edit_options().output_path = make_temp_dir();
  // With opt_split, write_vhdl returns nothing and the module goes to <output_path>/<name>.vhdl.
  // Afterwards output_stream is stdout again, and the file opens and closes with the header
  // marker.
  EXPECT_EQ(write_vhdl(small_module()), "");
  EXPECT_EQ(output_stream, stdout);
  std::string file = read_file(edit_options().output_path + "/m.vhdl");
  EXPECT_EQ(file.find("\n--HEADER\n\nlibrary ieee;\n"), 0u) << file;
  EXPECT_NE(file.find("end RTL;\n\n\n\n--HEADER\n\n"), std::string::npos);
  edit_options().output_path = "/nonexistent/dir";
  tree_node* node = small_module("m2");
  // The failing path is reported with the system's error text, and the file name is built from
  // output_path, the module name and ".vhdl".
  DIES_WITH(write_vhdl(node), "velkc:HC009:Could not open output file \\(No such file or directory\\) near \\(/nonexistent/dir/m2.vhdl\\)");
}

TEST_F(vhdl_module_test, revision_lines_and_cross_references) {
  // With debug_flag set, the messages hold at least two lines naming gen_vhdl.
  debug_flag = 1;
  write_vhdl(small_module());
  std::string m = messages();
  size_t first = m.find("gen_vhdl");
  ASSERT_NE(first, std::string::npos) << m;
  EXPECT_NE(m.find("gen_vhdl", first + 1), std::string::npos) << m;
  debug_flag = 0;
  edit_options().opt_xref = 1;
  cur_line = 12;
  std::string text = write_vhdl(small_module("m2"));
  // With opt_xref, a --VELKXREF line carrying cur_line's 12 stands before the port clause's
  // semicolon and before the signal declarations.
  EXPECT_NE(text.find("    port(p_reset: in std_logic; m_clock: in std_logic\n--VELKXREF:top.velk:12:\n;\n q: out"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n--VELKXREF:top.velk:12:\n  signal internal_q: std_logic;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  internal_q <= \n--VELKXREF:top.velk:1:\na;\n"), std::string::npos) << text;
  edit_options().opt_xref = 0;
  // VELKXREF lines are VHDL comments, so the text that carries them must still analyse.
  EXPECT_EQ(ghdl_verdict(text, "m2"), "");
}

}  // namespace
