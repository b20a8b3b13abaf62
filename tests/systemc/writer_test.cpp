// The SystemC writer on hand-built databases: register bodies and their
// warnings, the casts of expressions, the sensitivity of net processes and
// the constructor's line for an undriven control output.
#include "writer_fixture.h"
#include "writers/systemc/context.h"
#include "writers/systemc/expr.h"
#include "writers/systemc/members.h"
#include "writers/systemc/process.h"

namespace {

class SystemcWriter : public verilog_writer_test {
 protected:
  void SetUp() override {
    verilog_writer_test::SetUp();
    edit_options().out_systemc = 1;
    enter_module();
  }
  static std::string expr(tree_node* e) {
    return written([e] {
      sc_writer c{ctx()};
      print_systemc_expr(c, e);
    });
  }
  static std::string bodies() {
    return written([] {
      sc_writer c{ctx()};
      write_systemc_bodies(c);
    });
  }
  static std::string registration(symbol_entry* s) {
    return written([s] {
      sc_writer c{ctx()};
      register_systemc_process(c, s);
    });
  }
};

TEST_F(SystemcWriter, RegisterBodies) {
  symbol_entry* g = local("g");
  symbol_entry* v = local("v", SYM_WIRE, 8);
  symbol_entry* u = local("u", SYM_WIRE, 8);
  symbol_entry* r = local("r", SYM_REG_INIT, 8);
  r->value = zero_bits(8);
  EXPECT_EQ(bodies().substr(bodies().find("void top::_sc_method_r")),
            "void top::_sc_method_r() {\n\tif (p_reset)\n     r = (sc_uint<8>)0ul;\n\n }\n");
  EXPECT_EQ(registration(r), "    SC_METHOD( _sc_method_r ) ;\n    sensitive << m_clock.pos() << p_reset.pos() \n;\n");
  edit_options().opt_sync_res = 1;
  EXPECT_EQ(registration(r), "    SC_METHOD( _sc_method_r ) ;\n    sensitive << m_clock.pos();\n");

  // The older, unconditional term is the last branch; it is warned of.
  define(r, {term(const_one, u, 12), term(g, v, 13)});
  std::string text = bodies();
  EXPECT_NE(text.find("\tif (p_reset)\n     r = (sc_uint<8>)0ul;\n\telse\n\tif (g.read())\n      r = v.read();\n"
                      "\telse       r = u.read();\n}\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\tif( (g.read())) net++;\n\tif(net>1) fprintf(stderr,\"top.velk:13:CD008:Multiple source "
                      "signal (top:r)\\n\");\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(messages(), "top.velk:12:CW073:Register has always true assetion condition (r) near (r)\n");
}

// Under -p a register's own clock and reset are user terminals, the ports
// n_ck and n_rs; the module's implicit clock and reset keep their names.
TEST_F(SystemcWriter, OwnClockAndResetTakeThePrefix) {
  edit_options().name_prefix = "n_";
  symbol_entry* ck = local("ck", SYM_INPUT);
  symbol_entry* rs = local("rs", SYM_INPUT);
  symbol_entry* own = local("own", SYM_REG_INIT, 4);
  own->value = zero_bits(4);
  own->clock = ck;
  own->reset = rs;
  symbol_entry* r = local("r", SYM_REG_INIT, 4);
  r->value = zero_bits(4);
  EXPECT_EQ(registration(own), "    SC_METHOD( _sc_method_n_own ) ;\n    sensitive << n_ck.pos() << n_rs.pos() \n;\n");
  EXPECT_EQ(registration(r), "    SC_METHOD( _sc_method_n_r ) ;\n    sensitive << m_clock.pos() << p_reset.pos() \n;\n");
  std::string text = bodies();
  EXPECT_NE(text.find("_sc_method_n_own() {\n\tif (n_rs)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("_sc_method_n_r() {\n\tif (p_reset)\n"), std::string::npos) << text;
}

TEST_F(SystemcWriter, ExpressionCasts) {
  symbol_entry* a = local("a", SYM_INPUT, 8);
  symbol_entry* b = local("b", SYM_INPUT, 8);
  symbol_entry* s = local("s", SYM_INPUT, 1);
  symbol_entry* w = local("w", SYM_REG, 100);
  tree_node* sum = op(OP_ADD, {a, b});
  const struct {
    tree_node* e;
    const char* text;
  } cases[] = {
      {sum, "(sc_uint<8>)(a.read()+b.read())"},
      {op(OP_SUB, {a, b}), "(sc_uint<8>)(a.read()-b.read())"},
      {op(LT, {op(OP_SUB, {a, b}), a}), "(sc_uint<1>)((sc_uint<8>)(a.read()-b.read())<a.read())"},
      {op(WOR, {sum}), "((sc_uint<1>)((sc_bv<8>)((sc_uint<8>)(a.read()+b.read()))).or_reduce())"},
      {op(CONCAT, {const_zero, sum}), "((sc_uint<9>)((sc_uint<1>)0ul,(sc_uint<8>)(a.read()+b.read())))"},
      {op(OP_ADD, {w, w}), "(sc_biguint<100>)(w.read()+w.read())"},
      {bits("10000000000000000000000000000000000000000000000000000000000000001"),
       "(sc_biguint<65>)(sc_bv<65>)\"0b10000000000000000000000000000000000000000000000000000000000000001\""},
      {op(NOTOP, {s}), "((sc_uint<1>)(!s.read()))"},
  };
  for (const auto& c : cases) EXPECT_EQ(expr(c.e), c.text);
  // Under -sc_bool a one-bit part of a concatenation stays a vector, so
  // that the comma is SystemC's concatenation, not C++'s comma.
  edit_options().opt_sc_bool = 1;
  EXPECT_EQ(expr(op(CONCAT, {s, s})), "((sc_uint<2>)((sc_uint<1>)(s.read()),(sc_uint<1>)(s.read())))");
  EXPECT_EQ(expr(op(EQ, {a, b})), "(bool)(a.read()==b.read())");
}

// Values for a destination: every operand at the width the Verilog text
// evaluates it at, in the C++ type of that width.
TEST_F(SystemcWriter, ValuesTakeTheirVerilogWidth) {
  symbol_entry* a = local("a", SYM_INPUT, 4);
  symbol_entry* b = local("b", SYM_INPUT, 8);
  symbol_entry* c9 = local("c", SYM_INPUT, 9);
  symbol_entry* s = local("s", SYM_INPUT, 7);
  symbol_entry* w = local("w", SYM_INPUT, 70);
  symbol_entry* t = local("t", SYM_TRISTATE, 4);
  symbol_entry* m = local("m", SYM_MEM, 8);
  m->depth = 5;
  auto value = [](tree_node* e, int width, sc_value_kind kind = sc_value_kind::bits) {
    return written([=] {
      sc_writer c{ctx()};
      print_systemc_value(c, e, width, kind, width);
    });
  };
  const struct {
    tree_node* e;
    int width;
    const char* text;
  } cases[] = {
      // The narrow operand is widened before it is inverted.
      {op(OROP, {op(NOTOP, {a}), b}), 8, "(sc_uint<8>)(((sc_uint<8>)(~(sc_uint<8>)(a.read())))|b.read())"},
      // The sum keeps its carry under a comparison with a wider operand.
      {op(LT, {op(OP_ADD, {b, b}), c9}), 1,
       "(sc_uint<1>)((sc_uint<9>)((sc_uint<9>)(b.read())+(sc_uint<9>)(b.read()))<c.read())"},
      // A value narrower than a destination past 64 bits.
      {b, 70, "(sc_biguint<70>)(b.read())"},
      // The width of the destination is the width of the operation.
      {op(OP_SUB, {a, b}), 70, "(sc_biguint<70>)((sc_biguint<70>)(a.read())-(sc_biguint<70>)(b.read()))"},
      // The value is wider than the destination: computed at its own width,
      // then cut.
      {op(OP_ADD, {w, a}), 8, "(sc_uint<8>)((sc_biguint<70>)(w.read()+(sc_biguint<70>)(a.read())))"},
      // An integer is 32 bits: a negative one is its 32-bit pattern in an
      // unsigned expression.
      {op(OP_MUL, {b, num(3)}), 8, "(sc_uint<8>)((sc_uint<32>)((sc_uint<32>)(b.read())*(sc_uint<32>)3ul))"},
      {op(OP_ADD, {w, num(-1)}), 70, "(sc_biguint<70>)(w.read()+(sc_biguint<70>)4294967295ull)"},
      // x and z digits of a constant read as 0 in a number.
      {op(ANDOP, {a, bits("1x0z")}), 4, "(sc_uint<4>)(a.read()&(sc_uint<4>)8ul)"},
      // A shift by the width or more gives 0.
      {op(LSHIFT, {b, s}), 8, "_velk_shl<sc_uint<8> >(b.read(),s.read(),8)"},
      {op(RSHIFT, {a, s}), 70, "_velk_shr<sc_biguint<70> >((sc_biguint<70>)(a.read()),s.read(),70)"},
      // A logic vector under arithmetic is read as a number; kept as a
      // vector for a logic-vector destination.
      {op(OP_ADD, {t, a}), 4, "(sc_uint<4>)(_velk_num<sc_uint<4> >(t.read())+a.read())"},
      // A read past the last word of five takes the last word.
      {op(REFMEM, {m, s}), 8, "(m[_velk_clip(s.read(),4ull)].read())"},
      {op(REFMEM, {m, op(OP_SELECT, {s, num(1), num(0)})}), 8,
       "(m[(sc_uint<2>)(((sc_uint<2>)(s.read()).range(1l,0l)))].read())"},
  };
  for (const auto& c : cases) EXPECT_EQ(value(c.e, c.width), c.text);
  EXPECT_EQ(value(op(ANDOP, {t, bits("1z01")}), 4, sc_value_kind::logic_vector),
            "(sc_lv<4>)(t.read()&(sc_lv<4>)\"1Z01\")");
}

// -sc_biglen: a width exactly at it is an sc_uint, one past it an
// sc_biguint; past 64 every width is an sc_biguint.
TEST_F(SystemcWriter, BiglenBoundary) {
  const struct {
    int biglen;
    int width;
    const char* type;
  } cases[] = {{64, 64, "sc_uint<64>"}, {64, 65, "sc_biguint<65>"}, {33, 33, "sc_uint<33>"},
               {33, 34, "sc_biguint<34>"}, {100, 65, "sc_biguint<65>"}, {100, 64, "sc_uint<64>"}};
  for (const auto& c : cases) {
    edit_options().sc_biglen = c.biglen;
    EXPECT_EQ(systemc_bits_type(c.width), c.type) << c.biglen;
  }
}

TEST_F(SystemcWriter, NetSensitivity) {
  symbol_entry* ra = local("ra", SYM_INPUT, 2);
  symbol_entry* m = local("m", SYM_MEM, 8);
  m->depth = 4;
  symbol_entry* q = local("q", SYM_WIRE, 8);
  symbol_entry* k = local("k", SYM_WIRE, 8);
  define(q, {term(const_one, op(REFMEM, {m, ra}))});
  define(k, {term(const_one, bits("00000101"))});
  // A memory read follows every word; a net that reads nothing has no
  // sensitivity line at all.
  EXPECT_EQ(registration(q), "    SC_METHOD( _sc_method_q ) ;\n    sensitive << ra ;\n"
                             "    for (int _i = 0; _i < 4; ++_i) sensitive << m[_i];\n");
  EXPECT_EQ(registration(k), "    SC_METHOD( _sc_method_k ) ;\n");
}

TEST_F(SystemcWriter, UndrivenControlOutputIsInitialised) {
  cur_line = 9;
  local("done", SYM_FUNC_OUT);
  local("self", SYM_FUNC_SELF);
  cur_line = 1;
  std::string text = written([] {
    sc_writer c{ctx()};
    write_systemc_ctor(c);
  });
  EXPECT_NE(text.find("     {\n   done.initialize(0);\n   self = 0;\n};\n"), std::string::npos) << text;
  EXPECT_EQ(messages(),
            "top.velk:9:CW070:one pin net done is forced to set 0 near (done)\n"
            "top.velk:9:CW070:one pin net self is forced to set 0 near (self)\n");
}

}  // namespace
