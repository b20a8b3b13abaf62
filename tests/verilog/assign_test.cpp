// Continuous assignments and register always blocks, on hand-built symbols.
#include "writer_fixture.h"

namespace {

// Expected strings put off before, and on after, each part that the writer marks as simulation
// only, so synthesis skips that part.
constexpr const char* off = "\n// synthesis translate_off\n// synopsys translate_off\n";
constexpr const char* on = "\n// synthesis translate_on\n// synopsys translate_on\n";

// Each test starts inside a module; net returns the text that write_verilog_net_assign writes for
// one symbol.
class NetAssign : public verilog_writer_test {
 protected:
  void SetUp() override {
    verilog_writer_test::SetUp();
    enter_module();
  }
  std::string net(symbol_entry* s) {
    return written([s] { write_verilog_net_assign(ctx(), s); });
  }
};

TEST_F(NetAssign, ControlSignalWithoutDriverIsTiedToZero) {
  cur_line = 9;
  symbol_entry* done = local("done", SYM_FUNC_OUT);
  cur_line = 1;
  EXPECT_EQ(written([done] { write_verilog_control_assign(ctx(), done); }), "   assign  done = 1'b0;\n");
  EXPECT_EQ(messages(), "top.velk:9:VW070:one pin net done is forced to set 0 near (done)\n");
  // With opt_psddly set, the same assignment gains a #1 delay.
  edit_options().opt_psddly = 1;
  EXPECT_EQ(written([done] { write_verilog_control_assign(ctx(), done); }), "   assign #1 done = 1'b0;\n");
}

TEST_F(NetAssign, ControlSignalTerms) {
  edit_options().opt_sim = 0;
  symbol_entry* f = local("f", SYM_FUNC_SELF);
  symbol_entry* g = local("g");
  symbol_entry* h = local("h");
  symbol_entry* v = local("v");
  // The terms come out newest first: term(const_one, v) becomes plain v, term(h, v) becomes a
  // guarded select with 1'b0, and term(g, const_one) becomes the guard g alone.
  define(f, {term(g, const_one), term(h, v), term(const_one, v)});
  EXPECT_EQ(written([f] { write_verilog_control_assign(ctx(), f); }),
            "   assign  f = v|\n    ((h)?v:1'b0)|\n    g;\n");
}

TEST_F(NetAssign, SingleGuardedTermWithSimulationSupport) {
  symbol_entry* w = local("w");
  define(w, {term(local("g"), const_one)});
  // With simulation support on by default, the guard and the 1'bx fallback sit between off and on,
  // so synthesis sees only g.
  EXPECT_EQ(net(w), std::string("   assign  w = ") + off + "(g)? " + on + "g" + off + ":1'bx" + on + ";\n");
}

TEST_F(NetAssign, TwoGuardedTermsWithUndefinedValue) {
  edit_options().opt_sim = 0;
  // opt_und chooses the undefined fill: 'x' gives 8'bx, '1' gives eight ones, and 0 drops the
  // outer guard entirely.
  edit_options().opt_und = 'x';
  symbol_entry* w = local("w", SYM_WIRE, 8);
  define(w, {term(local("g"), local("p", SYM_WIRE, 8)), term(local("h"), local("q", SYM_WIRE, 8))});
  EXPECT_EQ(net(w), "   assign  w = \n((h|g))? ((h)?q:8'b0)|\n    ((g)?p:8'b0)\n:8'bx\n;\n");
  edit_options().opt_und = 0;
  EXPECT_EQ(net(w), "   assign  w = ((h)?q:8'b0)|\n    ((g)?p:8'b0);\n");
  edit_options().opt_und = '1';
  EXPECT_EQ(net(w), "   assign  w = \n((h|g))? ((h)?q:8'b0)|\n    ((g)?p:8'b0)\n:8'b11111111\n;\n");
}

TEST_F(NetAssign, UnconditionalAndDontCare) {
  symbol_entry* w = local("w", SYM_WIRE, 8);
  symbol_entry* v = local("v", SYM_WIRE, 8);
  define(w, {term(const_one, v)});
  EXPECT_EQ(net(w), "   assign  w = v;\n");

  // -O2: simulation support off, don't-care outputs and AND/OR selectors.
  edit_options().opt_sim = 0;
  // With don't-care outputs, a single guarded plain value loses its guard, but the memory read
  // below keeps its (k)? select.
  edit_options().opt_sel = edit_options().opt_out_dontcare = 1;
  symbol_entry* x = local("x", SYM_WIRE, 8);
  define(x, {term(local("g"), v)});
  EXPECT_EQ(net(x), "   assign  x = v;\n");
  symbol_entry* y = local("y", SYM_WIRE, 8);
  symbol_entry* mem = local("mem", SYM_MEM, 8);
  define(y, {term(local("k"), op(REFMEM, {mem, local("a", SYM_WIRE, 2)}))});
  EXPECT_EQ(net(y), "   assign  y = ((k)?(mem[a]):8'b0);\n");
}

TEST_F(NetAssign, TristateDriversAreSeparateAssignments) {
  symbol_entry* c = local("c", SYM_INOUT, 8);
  define(c, {term(local("g"), local("v", SYM_WIRE, 8)), term(local("h"), local("u", SYM_WIRE, 8))});
  // An inout gets one assign per driver, each floating to 8'bZ when its guard is false, newest
  // driver first.
  EXPECT_EQ(net(c), "   assign  c = (h)?u:8'bZ;\n   assign  c = (g)?v:8'bZ;\n");
}

TEST_F(NetAssign, CollisionCheckUsesTheModuleClock) {
  symbol_entry* w = local("w");
  define(w, {term(local("g"), const_one, 3), term(local("h"), const_one, 4)});
  std::string text = net(w);
  EXPECT_EQ(text,
            std::string(off) +
                "always @(posedge m_clock or posedge p_reset)\n  begin\n"
                "if ((h&g))\n begin $display(\"Warning: assign collision(top:w) at %d\",$time);\n"
                "if (h) $display(\"assert (h) line 4 at %d\\n\",$time);\n"
                "if (g) $display(\"assert (g) line 3 at %d\\n\",$time);\n"
                " end\n end\n" +
                on + "   assign  w = " + off + "((h&g))? 1'bx :((h|g))? " + on + "h|\n    g" + off +
                ":1'bx" + on + ";\n");
}

// Simulation support is off in these tests, and every register made by make_reg is clocked by
// m_clock.
class RegisterBlock : public verilog_writer_test {
 protected:
  void SetUp() override {
    verilog_writer_test::SetUp();
    edit_options().opt_sim = 0;
    enter_module();
    m_clock = local("m_clock", SYM_INPUT);
    p_reset = local("p_reset", SYM_INPUT);
  }
  std::string reg(symbol_entry* r) {
    return written([r] { write_verilog_register(ctx(), r); });
  }
  // An 8-bit register of the module clock, with a reset value when given.
  symbol_entry* make_reg(const char* name, tree_node* reset_value = nullptr) {
    // The kind is SYM_REG_INIT only when a reset value is given, and only then is p_reset
    // attached.
    symbol_entry* r = local(name, reset_value ? SYM_REG_INIT : SYM_REG, 8);
    r->clock = m_clock;
    if (reset_value) {
      r->reset = p_reset;
      r->value = reset_value;
    }
    return r;
  }
  symbol_entry* m_clock = nullptr;
  symbol_entry* p_reset = nullptr;
};

TEST_F(RegisterBlock, ResetValueAndTheResetOptions) {
  symbol_entry* r = make_reg("r", bits("00000000"));
  symbol_entry* g = local("g");
  symbol_entry* v = local("v", SYM_WIRE, 8);
  define(r, {term(g, v)});
  struct row {
    int sync, neg_res, neg_clk;
    const char* text;
  };
  // sync drops p_reset from the sensitivity list, neg_res switches to negedge and tests ~p_reset,
  // and neg_clk clocks on negedge m_clock.
  const row rows[] = {
      {0, 0, 0,
       "always @(posedge m_clock or posedge p_reset)\n  begin\nif (p_reset)\n     r <= 8'b00000000;\n"
       "else if (g)\n      r <= v;\nend\n"},
      {1, 0, 0,
       "always @(posedge m_clock)\n  begin\nif (p_reset)\n     r <= 8'b00000000;\n"
       "else if (g)\n      r <= v;\nend\n"},
      {0, 1, 0,
       "always @(posedge m_clock or negedge p_reset)\n  begin\nif (~p_reset)\n     r <= 8'b00000000;\n"
       "else if (g)\n      r <= v;\nend\n"},
      {0, 0, 1,
       "always @(negedge m_clock or posedge p_reset)\n  begin\nif (p_reset)\n     r <= 8'b00000000;\n"
       "else if (g)\n      r <= v;\nend\n"},
  };
  for (const row& c : rows) {
    edit_options().opt_sync_res = c.sync;
    edit_options().opt_neg_res = c.neg_res;
    edit_options().opt_neg_clk = c.neg_clk;
    EXPECT_EQ(written([r] { write_verilog_register(ctx(), r); }), c.text);
  }
  // .rev_clk under -neg_clk is clocked on the rising edge again.
  r->flags |= FLAG_REV_CLK;
  edit_options().opt_neg_clk = 1;
  edit_options().opt_sync_res = edit_options().opt_neg_res = 0;
  EXPECT_NE(reg(r).find("always @(posedge m_clock or posedge p_reset)"), std::string::npos);
}

TEST_F(RegisterBlock, UnconditionalTerms) {
  symbol_entry* g = local("g");
  symbol_entry* v = local("v", SYM_WIRE, 8);
  symbol_entry* u = local("u", SYM_WIRE, 8);
  symbol_entry* r = make_reg("r");
  // A newest unconditional term overrides the guarded one, so only r <= u is written and no
  // warning is given.
  define(r, {term(g, v), term(const_one, u)});  // newest is unconditional
  EXPECT_EQ(reg(r), "always @(posedge m_clock)\n  begin\n  r <= u;\nend\n");
  EXPECT_EQ(messages(), "");

  symbol_entry* s = make_reg("s");
  define(s, {term(const_one, u, 12), term(g, v, 13)});  // older is unconditional
  EXPECT_EQ(reg(s), "always @(posedge m_clock)\n  begin\nif (g)\n      s <= v;\nelse if (1'b1)\n      s <= u;\nend\n");
  EXPECT_EQ(messages(), "top.velk:12:VW073:Register has always true assetion condition (s) near (s)\n");
}

TEST_F(RegisterBlock, AndOrMuxAndAutoElse) {
  symbol_entry* r = make_reg("r");
  define(r, {term(local("g"), local("p", SYM_WIRE, 8)), term(local("h"), local("q", SYM_WIRE, 8))});
  // opt_reg gives one AND/OR mux under the combined guard; opt_auto_else then adds no else, and it
  // adds else r <= r only to the plain if chain.
  edit_options().opt_reg = 1;
  EXPECT_EQ(reg(r),
            "always @(posedge m_clock)\n  begin\nif ((h)|(g)) \n      r <= ((h) ?q:8'b0)|\n    ((g) ?p:8'b0);\n\nend\n");
  edit_options().opt_auto_else = 1;
  EXPECT_EQ(reg(r).find("else r <= r"), std::string::npos);
  edit_options().opt_reg = 0;
  EXPECT_EQ(reg(r),
            "always @(posedge m_clock)\n  begin\nif (h)\n      r <= q;\nelse if (g)\n      r <= p;\n  else r <= r ;\nend\n");
}

TEST_F(RegisterBlock, WithoutDefinitions) {
  symbol_entry* plain = make_reg("plain");
  // A register with neither definitions nor a reset value produces no text.
  EXPECT_EQ(reg(plain), "");
  symbol_entry* r = make_reg("r", bits("00000001"));
  EXPECT_EQ(reg(r), "always @(posedge m_clock or posedge p_reset)\n  begin\nif (p_reset)\n     r <= 8'b00000001;\nend\n");
  // opt_unclocked_fixreg leaves only p_reset in the sensitivity list, and with opt_sync_res the
  // list holds only m_clock.
  edit_options().opt_unclocked_fixreg = 1;
  EXPECT_EQ(reg(r), "always @(posedge p_reset)\n begin\nif (p_reset)\n     r <= 8'b00000001;\nend\n");
  edit_options().opt_sync_res = 1;
  EXPECT_EQ(reg(r), "always @(posedge m_clock)\n begin\nif (p_reset)\n     r <= 8'b00000001;\nend\n");
  symbol_entry* time = local("_time", SYM_REG_TIME, 64);
  edit_options().opt_unclocked_fixreg = 0;
  // A SYM_REG_TIME symbol produces no register block.
  EXPECT_EQ(reg(time), "");
}

TEST_F(RegisterBlock, ClockNamesTakeThePrefix) {
  // The prefix is added to the clock, register and value names alike.
  edit_options().name_prefix = "n_";
  symbol_entry* clk2 = local("clk2", SYM_WIRE);
  symbol_entry* r = make_reg("r");
  r->clock = clk2;
  define(r, {term(const_one, local("v", SYM_WIRE, 8))});
  EXPECT_EQ(reg(r), "always @(posedge n_clk2)\n  begin\n  n_r <= n_v;\nend\n");
}

TEST_F(RegisterBlock, SimulationChecksOfACollidingRegister) {
  // With simulation on, colliding guards assign 8'bx in an off section, and a second block reports
  // collisions and register set hazards.
  edit_options().opt_sim = 1;
  symbol_entry* r = make_reg("r");
  define(r, {term(local("g"), local("p", SYM_WIRE, 8), 5), term(local("h"), local("q", SYM_WIRE, 8), 6)});
  EXPECT_EQ(reg(r), std::string("always @(posedge m_clock)\n  begin\n") + off + "if ((h&g))   r <= 8'bx; \n  else " + on +
                        "if (h)\n      r <= q;\nelse if (g)\n      r <= p;\nend\n" + off +
                        "always @(posedge m_clock)\n  begin\nif (((h|g)==1'b1) ||\n ((h|g)==1'b0) ) begin\n"
                        " if ((h&g))\n begin $display(\"Warning: assign collision(top:r) at %d\",$time);\n"
                        "if (h) $display(\"assert (h) line 6 at %d\\n\",$time);\n"
                        "if (g) $display(\"assert (g) line 5 at %d\\n\",$time);\n"
                        "\n  end\n end\n else \n $display(\"Warning: register set hazard(top:r) at %d\",$time);\n"
                        "\n  end\n" +
                        on);
}

}  // namespace
