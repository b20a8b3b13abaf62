// The Verilog module writer on hand-built modules: layout, ports, instances,
// parameters, memories, simulation statements, regions and split files.
#include <filesystem>

#include "writer_fixture.h"

namespace {

constexpr const char* off = "\n// synthesis translate_off\n// synopsys translate_off\n";
constexpr const char* on = "\n// synthesis translate_on\n// synopsys translate_on\n";

// Adds small_module(). Its order of steps matters: terminals are made first so declare_module
// takes them from local_symbols, then begin_body starts a fresh local list for the body.
class ModuleWriter : public verilog_writer_test {
 protected:
  // declare m { input a[8]; output b; }  module m { wire w; w = a[0]; b = w; }
  tree_node* small_module(uint32_t flags = 0) {
    // 8 bits with FLAG_VECTOR, so the port is declared as a range.
    symbol_entry* a = terminal("a", SYM_INPUT, 8);
    a->flags |= FLAG_VECTOR;
    symbol_entry* b = terminal("b", SYM_OUTPUT);
    symbol_entry* m =
        declare_module("m", port_list({data_decl(INPUT, {a}), data_decl(OUTPUT, {b})}), flags);
    begin_body(m);
    symbol_entry* w = local("w");
    define(w, {term(const_one, op(OP_SELECT, {a, num(0), nullptr}))});
    define(b, {term(const_one, w)});
    // module_node also makes this node cur_module_node.
    return module_node(m, nullptr);
  }
};

TEST_F(ModuleWriter, LayoutOfAPlainModule) {
  tree_node* node = small_module();
  // Expected layout: a header comment at both ends, and p_reset and m_clock ahead of the data
  // ports. Each port gets an input or output line plus a wire line, and each definition becomes an
  // assign.
  EXPECT_EQ(write_module(node),
            "\n/*HEADER\n*/\n"
            "\nmodule m ( p_reset , m_clock , a , b );\n"
            "  input p_reset, m_clock;\n"
            "  wire p_reset, m_clock;\n"
            "  input [7:0] a;\n"
            "  wire [7:0] a;\n"
            "  output b;\n"
            "  wire b;\n"
            "  wire w;\n"
            "\n"
            "   assign  w = (a[0]);\n"
            "   assign  b = w;\n"
            "endmodule\n"
            "\n/*HEADER\n*/\n");
  EXPECT_EQ(messages(), "");
}

TEST_F(ModuleWriter, InterfaceModuleHasNoClockAndReset) {
  // An interface module gets no implicit clock or reset, so the port list starts at a.
  std::string text = write_module(small_module(FLAG_INTERFACE));
  EXPECT_NE(text.find("\nmodule m ( a , b );\n  input [7:0] a;\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("m_clock"), std::string::npos);
}

// P prints its value 4 and Q, having none, prints 0. S, a string with no value, prints "" and T
// prints its literal. All of them come before the clock and reset inputs.
TEST_F(ModuleWriter, ParametersAndTheirDefaults) {
  symbol_entry* p = toplevel("P", SYM_PARAM_INT);
  p->value = num(4);
  toplevel("Q", SYM_PARAM_INT);
  symbol_entry* s = toplevel("S", SYM_PARAM_STR);
  symbol_entry* t = toplevel("T", SYM_PARAM_STR);
  t->value = str("\"core\"");
  tree_node* node = small_module();
  // A local with a definition, so it is expected as a parameter with value 2, placed ahead of the
  // top-level parameters.
  symbol_entry* st = local("_state_IDLE", 5);
  st->definition = num(2);
  (void)s;
  std::string text = write_module(node);
  EXPECT_NE(text.find("  parameter _state_IDLE = 2;\n"
                      "  parameter P = 4;\n"
                      "  parameter Q = 0;\n"
                      "  parameter S = \"\";\n"
                      "  parameter T = \"core\";\n"
                      "  input p_reset, m_clock;\n"),
            std::string::npos)
      << text;
  // icarus_verdict compiles the text with -Wall. An empty result means neither errors nor
  // warnings.
  EXPECT_EQ(icarus_verdict(text), "");
}

TEST_F(ModuleWriter, PortRangesAndInout) {
  // Width 4 with lsb 4 gives the range [7:4], from lsb to lsb+width-1.
  symbol_entry* a = terminal("a", SYM_INPUT, 4);
  a->lsb = 4;
  symbol_entry* one = terminal("one", SYM_INPUT, 1);
  // A 1-bit terminal with FLAG_VECTOR is declared as [0:0] and not as a scalar.
  one->flags |= FLAG_VECTOR;
  symbol_entry* c = terminal("c", SYM_INOUT, 1);
  symbol_entry* go = terminal("go", SYM_FUNC_IN);
  symbol_entry* done = terminal("done", SYM_FUNC_OUT);
  tree_node* ports = port_list({data_decl(INPUT, {a, one}), data_decl(INOUT, {c}),
                                make_node(FUNC_IN, {chain({go})}), make_node(FUNC_OUT, {chain({done})})});
  symbol_entry* m = declare_module("m", ports);
  begin_body(m);
  define(done, {term(go, const_one)});
  std::string text = write_module(module_node(m, nullptr));
  EXPECT_NE(text.find("module m ( p_reset , m_clock , a , one , c , go , done );\n"), std::string::npos) << text;
  // Inout lines carry no indent, while FUNC_IN and FUNC_OUT terminals print as plain input and
  // output.
  EXPECT_NE(text.find("  input [7:4] a;\n  wire [7:4] a;\n  input [0:0] one;\n  wire [0:0] one;\n"
                      "inout c;\nwire c;\n  input go;\n  wire go;\n  output done;\n  wire done;\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(icarus_verdict(text), "");
}

// Adds a submodule declaration and a parent "top" holding one instance u1. parent_text calls
// begin_declare first so that top's symbol list is kept apart from sub's terminals.
class Instances : public ModuleWriter {
 protected:
  // declare sub { input a, b; output y; }
  symbol_entry* declare_sub(uint32_t flags = 0) {
    symbol_entry* a = terminal("a", SYM_INPUT);
    symbol_entry* b = terminal("b", SYM_INPUT);
    symbol_entry* y = terminal("y", SYM_OUTPUT);
    return declare_module("sub", port_list({data_decl(INPUT, {a, b}), data_decl(OUTPUT, {y})}), flags);
  }
  // A parent module holding one instance u1 of sub.
  std::string parent_text(symbol_entry* sub, symbol_entry** instance = nullptr) {
    begin_declare();
    symbol_entry* top = declare_module("top", nullptr);
    begin_body(top);
    // instance_of also makes the _u1_<terminal> nets the bindings name.
    symbol_entry* u1 = instance_of(sub, "u1");
    if (instance) *instance = u1;
    return write_module(module_node(top, make_node(SUBMODULE, {sub, chain({u1})})));
  }
};

TEST_F(Instances, BindingsDirectAndBuffered) {
  symbol_entry* sub = declare_sub();
  std::string text = parent_text(sub);
  // By default clock and reset bind straight to the parent's nets. Data terminals bind to the _u1_
  // nets, with the output first.
  EXPECT_NE(text.find("sub u1 (.m_clock(m_clock), .p_reset( p_reset), .y(_u1_y), .a(_u1_a), .b(_u1_b));\n"),
            std::string::npos)
      << text;
  // A hand-written sub is appended so that Icarus can check the instance against real ports.
  EXPECT_EQ(icarus_verdict(text +
                           "module sub(input wire p_reset, input wire m_clock, input wire a, input wire b,\n"
                           "  output wire y);\n  assign y = a & b & p_reset & m_clock;\nendmodule\n"),
            "");
}

TEST_F(Instances, BufferedClockAndReset) {
  // With direct binding off, clock and reset go through the _u1_m_clock and _u1_p_reset nets,
  // which instance_of drives from the parent's clock and reset.
  edit_options().subclock_direct = 0;
  std::string text = parent_text(declare_sub());
  EXPECT_NE(text.find("sub u1 (.m_clock(_u1_m_clock), .p_reset(_u1_p_reset), .y(_u1_y), .a(_u1_a), .b(_u1_b));\n"),
            std::string::npos)
      << text;
}

TEST_F(Instances, InterfaceSubmoduleAndPrefix) {
  edit_options().name_prefix = "n_";
  // An interface sub gets no clock or reset binding. The prefix is added to sub's port names but
  // not to the underscore nets.
  std::string text = parent_text(declare_sub(FLAG_INTERFACE));
  EXPECT_NE(text.find("sub u1 (.n_y(_u1_y), .n_a(_u1_a), .n_b(_u1_b));\n"), std::string::npos) << text;
}

TEST_F(Instances, SubmoduleWithoutDataTerminals) {
  // A sub with no ports still receives the clock and reset bindings.
  symbol_entry* sub = declare_module("sub", nullptr);
  std::string text = parent_text(sub);
  EXPECT_NE(text.find("sub u1 (.m_clock(m_clock), .p_reset( p_reset));\n"), std::string::npos) << text;
  EXPECT_EQ(icarus_verdict(text + "module sub(input wire p_reset, input wire m_clock);\nendmodule\n"), "");
}

TEST_F(Instances, ParameterOverrides) {
  symbol_entry* sub = declare_sub();
  symbol_entry* w = local("W", SYM_PARAM_INT);
  symbol_entry* name = local("NAME", SYM_PARAM_STR);
  symbol_entry* u1 = nullptr;
  begin_declare();
  symbol_entry* top = declare_module("top", nullptr);
  begin_body(top);
  u1 = instance_of(sub, "u1");
  // The bindings as the grammar chains them: the last written first.
  u1->definition = make_node(OP_LIST, {make_node(OP_LIST, {nullptr, make_node(PARAM_INT, {w, num(8)})}),
                                       make_node(PARAM_STR, {name, str("\"core\"")})});
  std::string text = write_module(module_node(top, make_node(SUBMODULE, {sub, chain({u1})})));
  // The defparams follow the instance statement, with the outer list element first: NAME, then W.
  EXPECT_NE(text.find(");\ndefparam u1.NAME = \"core\";\ndefparam u1.W = 8;\n"), std::string::npos) << text;
}

// Each row replaces the outer binding of an otherwise valid list with a malformed one.
TEST_F(Instances, MalformedParameterBindings) {
  symbol_entry* u = local("u", SYM_SUBMODULE);
  symbol_entry* w = local("W", SYM_PARAM_INT);
  symbol_entry* str_param = local("S", SYM_PARAM_STR);
  struct row {
    tree_node* element;
    const char* message;
  };
  const row rows[] = {
      {nullptr, "VF032:parametor crash"},
      {make_node(PARAM_INT, {nullptr, num(1)}), "VF034:parametor crash"},
      {make_node(PARAM_STR, {str_param, nullptr}), "VF033:parametor crash"},
  };
  for (const row& r : rows) {
    u->definition = make_node(OP_LIST, {make_node(OP_LIST, {nullptr, make_node(PARAM_INT, {w, num(2)})}), r.element});
    // Called directly without entering a module, so ctx() has no module view. Nothing at all may
    // be printed, not even the valid W binding.
    EXPECT_EQ(written([u] { write_verilog_defparams(ctx(), u); }), "");
    EXPECT_NE(messages().find(r.message), std::string::npos) << r.message;
  }
}

TEST_F(Instances, MissingClockNetStopsTheInstance) {
  symbol_entry* sub = declare_sub();
  begin_declare();
  symbol_entry* top = declare_module("top", nullptr);
  begin_body(top);
  // Made with local() and not instance_of(), so u1 has none of the nets for its terminals, the
  // clock net among them.
  symbol_entry* u1 = local("u1", SYM_SUBMODULE);
  u1->declaration = sub->declaration;
  std::string text = write_module(module_node(top, make_node(SUBMODULE, {sub, chain({u1})})));
  // The instance statement is begun before the missing net is found. The error is then fatal as
  // well as an error.
  EXPECT_NE(text.find("sub u1 ("), std::string::npos);
  EXPECT_NE(messages().find("VB008:Clock Name m_clock is used unexpectedly"), std::string::npos) << messages();
  EXPECT_EQ(fatal_flag, 1);
  EXPECT_EQ(error_flag, 1);
}

TEST_F(ModuleWriter, MemoriesInitialValuesAndWrites) {
  symbol_entry* m = declare_module("m", nullptr);
  begin_body(m);
  symbol_entry* mem = local("mem", SYM_MEM, 8);
  // Depth 6 and width 8 give "reg [7:0] mem [0:5]".
  mem->depth = 6;
  mem->clock = cur_clock;
  // Three initial words, nested as INITVAL pairs that end with null.
  mem->value = make_node(INITVAL, {bits("00000001"), make_node(INITVAL, {bits("00000010"), make_node(INITVAL, {bits("00000011"), nullptr})})});
  symbol_entry* we = local("we");
  symbol_entry* addr = local("addr", SYM_WIRE, 3);
  symbol_entry* data = local("data", SYM_WIRE, 8);
  // Two writes: one guarded by we at addr, one unconditional at address 000.
  define(mem, {mem_term(we, addr, data), mem_term(const_one, bits("000"), data)});
  // A list that covers every word has no loop; the loop variable of another
  // is lengthened past a name the module has.
  symbol_entry* full = local("full", SYM_MEM, 4);
  // Two values for a depth of 2 cover every word, so no loop and no integer are expected.
  full->depth = 2;
  full->value = make_node(INITVAL, {bits("0001"), make_node(INITVAL, {bits("0010"), nullptr})});
  // This wire takes the name rom's loop variable would get, so that variable is expected as
  // _rom_word_.
  local("_rom_word", SYM_WIRE);
  symbol_entry* rom = local("rom", SYM_MEM, 4);
  // One value for a depth of 1000 leaves words 1 to 999 for the loop, hence "< 1000".
  rom->depth = 1000;
  rom->value = make_node(INITVAL, {bits("0111"), nullptr});
  std::string text = write_module(module_node(m, nullptr));
  EXPECT_NE(text.find("  reg [7:0] mem [0:5];\n  integer _mem_word;\n"), std::string::npos) << text;
  // Words 0 to 2 are set one by one and a loop clears words 3 to 5. The always block then holds
  // the unconditional write first and the guarded one after it.
  EXPECT_NE(text.find("initial begin\n    mem[0] = 8'b00000001;\n    mem[1] = 8'b00000010;\n    mem[2] = 8'b00000011;\n"
                      "    for (_mem_word = 3; _mem_word < 6; _mem_word = _mem_word + 1)\n      mem[_mem_word] = 0;\nend\n"
                      "always @(posedge m_clock)\n  begin\n     mem[3'b000] <= data;\n   if (we )\n     mem[addr] <= data;\nend\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  reg [3:0] full [0:1];\n  wire _rom_word;\n  reg [3:0] rom [0:999];\n  integer _rom_word_;\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("initial begin\n    full[0] = 4'b0001;\n    full[1] = 4'b0010;\nend\n"), std::string::npos) << text;
  EXPECT_NE(text.find("initial begin\n    rom[0] = 4'b0111;\n"
                      "    for (_rom_word_ = 1; _rom_word_ < 1000; _rom_word_ = _rom_word_ + 1)\n      rom[_rom_word_] = 0;\nend\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(icarus_verdict(text), "");
}

TEST_F(ModuleWriter, SimulationStatements) {
  // With both options set, the expected blocks use negedge m_clock and put #1 before $finish.
  edit_options().opt_neg_clk = 1;
  edit_options().opt_psddly = 1;
  symbol_entry* m = declare_module("m", nullptr);
  begin_body(m);
  symbol_entry* go = local("go");
  symbol_entry* x = local("x", SYM_WIRE, 8);
  symbol_entry* mem = local("mem", SYM_MEM, 8);
  // With a depth of 100, readmemh addresses print as 7-bit literals (2^7=128 covers 100), so 0 and
  // 15 become 7'b0000000 and 7'b0001111. The depth-1 tiny memory takes a plain 0.
  mem->depth = 100;
  mem->clock = cur_clock;
  symbol_entry* tiny = local("tiny", SYM_MEM, 8);
  tiny->depth = 1;
  // Each directive becomes the guarded definition of a fresh simulation net.
  auto directive = [&](tree_node* guard, tree_node* d) { define(temp_symbol(SYM_SIM_NET), {term(guard, d)}); };
  directive(go, make_node(DISPLAY, {str("\"x=%d\""), chain({x})}));
  directive(go, make_node(VFINISH, {}));
  // Guarded by const_one, so it goes into an initial block and not an always block.
  directive(const_one, make_node(READMEMH, {str("\"init.hex\""), mem, num(0), num(15)}));
  directive(go, make_node(READMEMB, {str("\"b.txt\""), tiny, num(0)}));
  directive(const_one, make_node(MONITOR, {str("\"line1\nline2\""), chain({x, go})}));
  std::string text = write_module(module_node(m, nullptr));
  // Each clocked directive block is wrapped in its own translate_off region.
  EXPECT_NE(text.find(std::string(off) +
                      "always @(negedge m_clock)\n  begin\n    if(go)\n    begin\n    $display(\"x=%d\",x);\n    end\n  end\n" +
                      on),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    if(go)\n    begin\n    #1 $finish;\n    end\n  end\n"), std::string::npos) << text;
  EXPECT_NE(text.find("initial\n  begin\n  $readmemh(\"init.hex\",mem,7'b0000000,7'b0001111);\n  end\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("always @(negedge m_clock)\n  begin\n    if(go)\n    begin\n  $readmemb(\"b.txt\",tiny,0);\n  end\n end\n"),
            std::string::npos)
      << text;
  // A newline kept in a string literal becomes an escape.
  EXPECT_NE(text.find("  $monitor(\"line1\\nline2\",x,go);\n"), std::string::npos) << text;
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(icarus_verdict(text), "");
}

TEST_F(ModuleWriter, SimulationModuleIsOneRegion) {
  // In a simulation module the whole module is one region. The off marker comes right after the
  // header, the on marker after endmodule, and there is no second pair inside.
  symbol_entry* sim = declare_module("sim", nullptr, FLAG_SIMULATION);
  begin_body(sim);
  symbol_entry* w = local("w");
  define(w, {term(local("g"), const_one), term(local("h"), const_one)});
  std::string first = write_module(module_node(sim, nullptr));
  EXPECT_EQ(first.find("\n/*HEADER\n*/\n" + std::string(off) + "\nmodule sim"), 0u) << first;
  EXPECT_NE(first.find("endmodule\n" + std::string(on) + "\n/*HEADER\n*/\n"), std::string::npos) << first;
  // Only the one pair of region comments.
  EXPECT_EQ(first.find("translate_off", first.find("module sim")), std::string::npos);
  EXPECT_EQ(writer_state().translate_off_depth, 0);

  // A fresh declare block, so m's symbol list does not include sim's.
  begin_declare();
  symbol_entry* m = declare_module("m", nullptr);
  begin_body(m);
  symbol_entry* v = local("v");
  define(v, {term(local("g"), const_one), term(local("h"), const_one)});
  std::string second = write_module(module_node(m, nullptr));
  // In an ordinary module the block for a wire with two guarded terms gets a region of its own.
  EXPECT_NE(second.find(std::string(off) + "always @(posedge m_clock or posedge p_reset)"), std::string::npos) << second;
  EXPECT_EQ(writer_state().translate_off_depth, 0);
}

TEST_F(ModuleWriter, CrossReferences) {
  // With cross-references on, each declaration is preceded by a marker naming the file and the
  // line (12) where its symbol was made.
  edit_options().opt_xref = 1;
  cur_file = intern_file_name("top.velk");
  cur_line = 12;
  tree_node* node = small_module();
  cur_line = 1;
  std::string text = write_module(node);
  EXPECT_NE(text.find("\n//VELKXREF:top.velk:12:\n  wire w;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n//VELKXREF:top.velk:12:\n  input [7:0] a;\n"), std::string::npos) << text;
}

TEST_F(ModuleWriter, RevisionLinesUnderDebug) {
  // Under debug, "gen_verilog" must appear at least twice in the messages, and the run must not
  // count as an error.
  debug_flag = 1;
  write_module(small_module());
  std::string m = messages();
  size_t first = m.find("gen_verilog");
  ASSERT_NE(first, std::string::npos) << m;
  EXPECT_NE(m.find("gen_verilog", first + 1), std::string::npos) << m;
  EXPECT_EQ(error_flag, 0);
}

TEST_F(ModuleWriter, SplitFiles) {
  edit_options().opt_split = 1;
  edit_options().output_path = make_temp_dir();
  // With split files nothing reaches the captured stream. written() commits the files, so m.v can
  // be read afterwards.
  std::string a = write_module(small_module());
  EXPECT_EQ(a, "");
  EXPECT_EQ(output_stream, stdout);
  std::string file = read_file(edit_options().output_path + "/m.v");
  // The split file opens with the timescale and default_nettype lines ahead of the header.
  EXPECT_EQ(file.find("\n`timescale\t1ns / 1ns\n`default_nettype none\n\n\n/*HEADER\n*/\n\nmodule m ("), 0u) << file;
  EXPECT_NE(file.find("endmodule\n\n/*HEADER\n*/\n"), std::string::npos);
}

TEST_F(ModuleWriter, SplitFileThatCannotBeOpenedEndsTheRun) {
  edit_options().opt_split = 1;
  edit_options().output_path = "/nonexistent/dir";
  tree_node* node = small_module();
  // DIES_WITH sends diagnostics back to stderr so the death test can match them. The run must exit
  // with code 1.
  DIES_WITH(write_module(node), "velkc:VB006:Could not open output file \\(No such file or directory\\) near \\(/nonexistent/dir/m.v\\)");
}

TEST_F(ModuleWriter, NamesPrintedAsWrittenAreCheckedUnderThePrefix) {
  edit_options().name_prefix = "n_";
  // A parameter named "wire" and a module named "always" are printed without the prefix, so their
  // names are checked against reserved words. Only the module's message is checked.
  symbol_entry* p = toplevel("wire", SYM_PARAM_INT);
  p->value = num(1);
  symbol_entry* m = declare_module("always", nullptr);
  begin_body(m);
  write_module(module_node(m, nullptr));
  EXPECT_NE(messages().find("L8003:VerilogHDL reserved word near (always)"), std::string::npos) << messages();
  EXPECT_EQ(error_flag, 1);
}

TEST_F(ModuleWriter, ClockOptionNamesAreChecked) {
  // The clock option's name is checked against reserved words too.
  edit_options().clock_name = "always";
  write_module(small_module());
  EXPECT_NE(messages().find("L8003:VerilogHDL reserved word near (always)"), std::string::npos) << messages();
}

TEST_F(ModuleWriter, InterfaceModuleWithoutClock) {
  symbol_entry* a = terminal("a", SYM_INPUT);
  symbol_entry* m = declare_module("m", port_list({data_decl(INPUT, {a})}), FLAG_INTERFACE);
  begin_body(m);
  symbol_entry* w = local("w");
  // A wire with two guarded terms and a display, in an interface module with no clock. The
  // expected text holds neither m_clock nor $display, only a VW074 warning, and it still compiles.
  define(w, {term(local("g"), const_one), term(local("h"), const_one)});
  define(temp_symbol(SYM_SIM_NET), {term(a, make_node(DISPLAY, {str("\"hi\"")}))});
  std::string text = write_module(module_node(m, nullptr));
  EXPECT_EQ(text.find("m_clock"), std::string::npos) << text;
  EXPECT_EQ(text.find("$display"), std::string::npos) << text;
  EXPECT_NE(messages().find("VW074:"), std::string::npos) << messages();
  EXPECT_EQ(error_flag, 0);
  EXPECT_EQ(icarus_verdict(text), "");

  // A register there has no clock to be written with.
  symbol_entry* r = local("r");
  // The class is changed after creation, so r becomes a register that has no clock.
  r->sym_class = SYM_REG;
  define(r, {term(const_one, a)});
  write_module(module_node(m, nullptr));
  EXPECT_NE(messages().find("VB008:Clock Name m_clock is used unexpectedly"), std::string::npos) << messages();
  EXPECT_EQ(error_flag, 1);
}

TEST_F(ModuleWriter, InterfaceModuleDeclaringItsClock) {
  // Declaring m_clock and p_reset as ports lets the interface module write the register and the
  // display, with no messages.
  symbol_entry* clk = terminal("m_clock", SYM_INPUT);
  symbol_entry* rst = terminal("p_reset", SYM_INPUT);
  symbol_entry* m = declare_module("m", port_list({data_decl(INPUT, {clk, rst})}), FLAG_INTERFACE);
  begin_body(m);
  symbol_entry* r = local("r", SYM_REG);
  r->clock = clk;
  define(r, {term(local("g"), rst), term(local("h"), clk)});
  define(temp_symbol(SYM_SIM_NET), {term(rst, make_node(DISPLAY, {str("\"hi\"")}))});
  std::string text = write_module(module_node(m, nullptr));
  EXPECT_NE(text.find("$display(\"hi\")"), std::string::npos) << text;
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(icarus_verdict(text), "");
}

// A register with a clock of its own and no reset value needs no reset: the
// module, which declares none, is written.
TEST_F(ModuleWriter, OwnClockWithoutResetInAModuleWithoutReset) {
  symbol_entry* ck = terminal("ck", SYM_INPUT);
  symbol_entry* d = terminal("d", SYM_INPUT);
  symbol_entry* m = declare_module("m", port_list({data_decl(INPUT, {ck, d})}), FLAG_INTERFACE);
  begin_body(m);
  symbol_entry* r = local("r", SYM_REG);
  // Its own clock gives "always @(posedge ck)". No reset value is expected and no diagnostic is
  // raised.
  r->clock = ck;
  define(r, {term(const_one, d)});
  std::string text = write_module(module_node(m, nullptr));
  EXPECT_NE(text.find("always @(posedge ck)"), std::string::npos) << text;
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(error_flag, 0);
  EXPECT_EQ(icarus_verdict(text), "");
}

}  // namespace

namespace {

class CommonMachinery : public verilog_writer_test {};

// Two nested begins and ends print one pair of markers around the text, and the depth returns to
// 0.
TEST_F(CommonMachinery, RegionsNestAndOnlyTheOutermostPrints) {
  std::string text = written([] {
    translate_off_begin(ctx());
    translate_off_begin(ctx());
    emit_text(ctx(), "x");
    translate_off_end(ctx());
    translate_off_end(ctx());
  });
  EXPECT_EQ(text, std::string(off) + "x" + on);
  EXPECT_EQ(writer_state().translate_off_depth, 0);
}

TEST_F(CommonMachinery, BenchTargetMustBeAModule) {
  // A null target is refused without a message. A non-module is refused with MG081 and sets
  // error_flag.
  EXPECT_FALSE(accept_bench_target(nullptr));
  EXPECT_EQ(messages(), "");
  EXPECT_TRUE(accept_bench_target(toplevel("m", SYM_MODULE)));
  EXPECT_FALSE(accept_bench_target(toplevel("P", SYM_PARAM_INT)));
  EXPECT_EQ(messages(), "top.velk:1:MG081:Specified symbol is not a module near ()\n");
  EXPECT_EQ(error_flag, 1);
}

TEST_F(CommonMachinery, StringTextsStayOnOneLine) {
  // A raw newline becomes \n, and an escaped quote is kept as it is.
  EXPECT_EQ(verilog_string_text("\"a\nb\\\"c\""), "\"a\\nb\\\"c\"");
}

TEST_F(CommonMachinery, NotAModuleNodeWritesNothing) {
  // A null node, a plain wire and a DECLARE node all make write_verilog_module return 0 and print
  // nothing, and cur_line stays at 1.
  EXPECT_EQ(written([] { EXPECT_EQ(write_verilog_module(build_module_view(nullptr)), 0); }), "");
  EXPECT_EQ(written([] { EXPECT_EQ(write_verilog_module(build_module_view(local("w"))), 0); }), "");
  tree_node* other = make_node(DECLARE, {toplevel("m", SYM_MODULE), nullptr});
  EXPECT_EQ(written([other] { EXPECT_EQ(write_verilog_module(build_module_view(other)), 0); }), "");
  EXPECT_EQ(cur_line, 1);
}

}  // namespace
