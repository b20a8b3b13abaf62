// Declarations: widths and low indices with their checks, registers with
// their clock, reset, attributes and reset values, memories, structures and
// structure instances.
#include "lowering_fixture.h"

namespace {

using declarations = lowering_test;

// Wraps a single element in a one-cell list under opcode, which is the shape of a declaration that
// names one signal.
tree_node* one_name(int opcode, tree_node* element) { return make_node(opcode, {make_node(OP_LIST, {nullptr, element})}); }

TEST_F(declarations, data_terminals_take_width_low_index_and_the_cell_position) {
  symbol_entry* a = local("a");
  symbol_entry* b = local("b");
  symbol_entry* c = local("c");
  // Each symbol takes the line that was current when its list cell was built: 30 for b and 20 for
  // a.
  cur_line = 30;
  tree_node* cell_b = make_node(OP_LIST, {nullptr, term(b, op(BITLEFT, {num(7), num(4)}))});
  cur_line = 20;
  // A plain width 8 gives lsb 0. The range [7:4] on b gives width 4 with lsb 4.
  tree_node* list = make_node(OP_LIST, {cell_b, term(a, num(8))});
  // lower returns 0 here on success. The failing declarations below return 0 too, so error_flag
  // and the messages tell the cases apart.
  EXPECT_EQ(lower(make_node(INPUT, {list})), 0);
  EXPECT_EQ(lower(one_name(INOUT, term(c, num(1)))), 0);
  EXPECT_EQ(a->sym_class, SYM_INPUT);
  EXPECT_EQ(a->width, 8);
  EXPECT_EQ(a->lsb, 0);
  EXPECT_EQ(a->line, 20);
  EXPECT_EQ(b->width, 4);
  EXPECT_EQ(b->lsb, 4);
  EXPECT_EQ(b->line, 30);
  EXPECT_EQ(c->sym_class, SYM_INOUT);
  EXPECT_EQ(messages(), "");
}

TEST_F(declarations, width_errors_are_reported_at_the_list_cell) {
  struct width_case {
    const char* what;
    int opcode;
    tree_node* width;
    const char* message;
  };
  // A parameter with no value, so a range bound that uses it is not a constant.
  symbol_entry* p = local("p", SYM_PARAM_INT);  // no value: not a constant
  const width_case cases[] = {
      {"input of width 0", INPUT, num(0), "AA062:Integer must be greater than 0"},
      {"output range [3:4]", OUTPUT, op(BITLEFT, {num(3), num(4)}), "AA062:Integer must be greater than 0"},
      {"input range with a bound that is no constant", INPUT, op(BITLEFT, {p, num(0)}), "AA114:width must be scalar"},
      {"wire of width 0", BUS, num(0), "AA062:Integer must be greater than 0"},
      {"wire of a range", SEL, op(BITLEFT, {num(3), num(0)}), "AA114:width must be scalar"},
      {"register of width -1", REG, num(-1), "AA062:Integer must be greater than 0"},
      {"reg_ws of a range", REGWS, op(BITLEFT, {num(3), num(0)}), "AA114:width must be scalar"},
      {"reg_wr of width 0", REGWR, num(0), "AA062:Integer must be greater than 0"},
      {"variable of width 0", VAR, num(0), "AA062:Integer must be greater than 0"},
  };
  module_with_clock();
  int n = 0;
  for (const width_case& c : cases) {
    error_flag = 0;
    symbol_entry* s = local(("x" + std::to_string(n++)).c_str(), SYM_REG);
    cur_line = 41;
    tree_node* decl = one_name(c.opcode, term(s, c.width));
    cur_line = 1;
    EXPECT_EQ(lower(decl), 0) << c.what;
    EXPECT_EQ(error_flag, 1) << c.what;
  }
  std::string expected;
  n = 0;
  for (const width_case& c : cases)
    expected += std::string("top.velk:41:") + c.message + " near (x" + std::to_string(n++) + ")\n";
  EXPECT_EQ(messages(), expected);
}

TEST_F(declarations, a_failed_check_ends_the_list) {
  symbol_entry* a = local("a", SYM_NONE);
  symbol_entry* b = local("b", SYM_NONE);
  symbol_entry* c = local("c", SYM_NONE);
  // b's width 0 fails, which ends the list. a is already declared, and c keeps the class the
  // scanner gave it. lower still returns 0.
  EXPECT_EQ(lower(make_node(BUS, {chain(OP_LIST, {term(a, num(2)), term(b, num(0)), term(c, num(3))})})), 0);
  EXPECT_EQ(a->sym_class, SYM_WIRE);
  EXPECT_EQ(a->width, 2);
  EXPECT_EQ(c->sym_class, SYM_NONE) << "left as the scanner made it";
}

TEST_F(declarations, registers_take_the_clock_of_the_module_being_defined) {
  // declare a { ... }  declare b { ... }  module a { reg r; }
  module_with_clock();
  symbol_entry* a_clock = cur_clock;
  symbol_entry* a_reset = cur_reset;
  symbol_entry* a_list = local_symbols;
  // local_symbols is cleared so that the second module_with_clock starts a list of its own and
  // moves cur_clock to another clock.
  local_symbols = nullptr;
  module_with_clock();
  ASSERT_NE(cur_clock, a_clock);
  local_symbols = nullptr;
  // a's list is put back as module_terminals. The registers below take a's clock and reset, not
  // the clock that is current at this point.
  module_terminals = a_list;

  symbol_entry* r = local("r", SYM_REG);
  symbol_entry* s = local("s", SYM_REG);
  // A value of 5 in 4 bits turns s into SYM_REG_INIT, with its value sized to '0101'.
  s->value = make_node(LEN, {num(5), num(4)});
  EXPECT_EQ(lower(make_node(REG, {chain(OP_LIST, {term(r, num(8)), term(s, num(4))})})), 0);
  EXPECT_EQ(r->sym_class, SYM_REG);
  EXPECT_EQ(r->width, 8);
  EXPECT_EQ(r->clock, a_clock);
  EXPECT_EQ(r->reset, a_reset);
  EXPECT_EQ(s->sym_class, SYM_REG_INIT);
  EXPECT_EQ(show(s->value), "'0101'");
  EXPECT_EQ(s->clock, a_clock);
  EXPECT_EQ(messages(), "");
}

TEST_F(declarations, a_register_in_a_module_without_clock_is_an_error) {
  symbol_entry* r = local("r", SYM_REG);
  cur_line = 6;
  // No module_with_clock call has been made, so there is no clock for r and lower reports AA130.
  tree_node* decl = one_name(REG, term(r, num(8)));
  EXPECT_EQ(lower(decl), 0);
  EXPECT_EQ(messages(), "top.velk:6:AA130:register needs a clock, but the module has no clock input near (r)\n");
}

TEST_F(declarations, attributes_name_clock_and_reset_and_add_flags) {
  module_with_clock();
  symbol_entry* ck = local("ck", SYM_INPUT);
  symbol_entry* rs = local("rs", SYM_INPUT);
  symbol_entry* r = local("r", SYM_REG);
  // The attributes chain lists a clock, a reset and a reversed-clock flag. They set r's clock and
  // reset, set FLAG_REV_CLK on r, and mark ck and rs with their roles.
  tree_node* attributes = op(OP_LIST, {op(ATRCLOCK, {ck}), op(OP_LIST, {op(ATRRESET, {rs}), op(OP_LIST, {op(REVCLK, {}), nullptr})})});
  EXPECT_EQ(lower(make_node(REG, {make_node(OP_LIST, {nullptr, term(r, num(1))}), attributes})), 0);
  EXPECT_EQ(r->clock, ck);
  EXPECT_EQ(r->reset, rs);
  EXPECT_TRUE(r->flags & FLAG_REV_CLK);
  EXPECT_TRUE(ck->flags & FLAG_CLOCK);
  EXPECT_TRUE(ck->flags & FLAG_REFERENCED);
  EXPECT_TRUE(rs->flags & FLAG_RESET);

  // A module without clock may still clock a register through .clock.
  local_symbols = nullptr;
  symbol_entry* ck2 = local("ck2", SYM_INPUT);
  symbol_entry* q = local("q", SYM_REG);
  // An explicit .clock attribute supplies the clock for q, so no AA130 is raised.
  EXPECT_EQ(lower(make_node(REG, {make_node(OP_LIST, {nullptr, term(q, num(1))}), op(OP_LIST, {op(ATRCLOCK, {ck2}), nullptr})})), 0);
  EXPECT_EQ(q->clock, ck2);
  EXPECT_EQ(messages(), "");
}

TEST_F(declarations, preset_registers_reset_to_all_ones_or_all_zeros) {
  module_with_clock();
  symbol_entry* s = local("s", SYM_REG);
  symbol_entry* r = local("r", SYM_REG);
  // REGWS presets every bit to 1 and REGWR presets every bit to 0, each sized to the register's 4
  // bits.
  lower(one_name(REGWS, term(s, num(4))));
  lower(one_name(REGWR, term(r, num(4))));
  EXPECT_EQ(s->sym_class, SYM_REG_INIT);
  EXPECT_EQ(show(s->value), "'1111'");
  EXPECT_EQ(show(r->value), "'0000'");
  EXPECT_EQ(r->clock, cur_clock);
}

TEST_F(declarations, memories_take_geometry_clock_and_initial_values) {
  module_with_clock();
  symbol_entry* m = local("m", SYM_MEM);
  symbol_entry* n = local("n", SYM_MEM);
  // Initial values are a chain of INITVAL cells. Each LEN(value, width) is sized to 8 bits, and
  // the chain ends with an empty cell, shown as '-'.
  tree_node* init = op(INITVAL, {op(LEN, {num(1), num(8)}), op(INITVAL, {op(LEN, {num(255), num(8)}), nullptr})});
  // Each DEFMEM cell holds the symbol, the depth, the width and optionally the initial values. The
  // RAM attribute marks every memory in the list with FLAG_RAM.
  tree_node* list = chain(OP_LIST, {op(DEFMEM, {m, num(16), num(8)}), op(DEFMEM, {n, num(2), num(8), init})});
  EXPECT_EQ(lower(make_node(MEM, {list, op(OP_LIST, {op(RAM, {}), nullptr})})), 0);
  EXPECT_EQ(m->sym_class, SYM_MEM);
  EXPECT_EQ(m->depth, 16);
  EXPECT_EQ(m->width, 8);
  EXPECT_EQ(m->lsb, 0);
  EXPECT_EQ(m->clock, cur_clock);
  EXPECT_TRUE(m->flags & FLAG_RAM);
  EXPECT_EQ(show(n->value), "INITVAL('00000001',INITVAL('11111111',-))");
  EXPECT_EQ(messages(), "");

  symbol_entry* bad = local("bad", SYM_MEM);
  cur_line = 9;
  // A depth of 0 is refused with AA062 at the line of the cell.
  tree_node* decl = make_node(MEM, {make_node(OP_LIST, {nullptr, op(DEFMEM, {bad, num(0), num(8)})})});
  lower(decl);
  EXPECT_EQ(messages(), "top.velk:9:AA062:Integer must be greater than 0 near (bad)\n");
}

// struct s { a[4]; b[4]; } as the grammar keeps it: members in a reverse
// chain, the member written last at the head.
struct structure {
  symbol_entry* type;
  symbol_entry* a;
  symbol_entry* b;
};

// The members are added with toplevel_flag cleared, and the flag is restored afterwards. The
// type's value points at a, and the list is built with b at its head. Lowering the STRUCT gives
// the type the sum of its members' widths: 4 + 4 = 8.
structure declare_structure(lowering_test&) {
  int saved = toplevel_flag;
  toplevel_flag = 0;
  symbol_entry* a = add_symbol("a");
  symbol_entry* members = a;
  symbol_entry* b = add_symbol("b");
  toplevel_flag = saved;
  a->sym_class = b->sym_class = SYM_STRUCT_MEMBER;
  symbol_entry* type = add_symbol("s");
  type->sym_class = SYM_STRUCT;
  tree_node* list = make_node(OP_LIST, {make_node(OP_LIST, {nullptr, make_node(TERM, {a, make_int_node(4)})}),
                                        make_node(TERM, {b, make_int_node(4)})});
  type->declaration = list;
  type->value = members;
  lower_stmt(make_node(STRUCT, {type, list}), const_one);
  return {type, a, b};
}

// The member registers of a register instance, clocked as the grammar clocks
// them: by the module being defined.
void member_registers(std::initializer_list<symbol_entry*> members) {
  // Each member takes the clock and reset of the module being defined, so the structure lowering
  // can check them.
  for (symbol_entry* m : members) {
    m->clock = module_clock();
    m->reset = module_reset();
  }
}

TEST_F(declarations, structure_widths_and_member_reset_values) {
  module_with_clock();
  structure s = declare_structure(*this);
  EXPECT_EQ(s.type->width, 8);
  EXPECT_EQ(s.a->width, 4);
  symbol_entry* x = local("x", SYM_STRUCT_INST);
  symbol_entry* xa = local("_x_a", SYM_REG);
  symbol_entry* xb = local("_x_b", SYM_REG);
  member_registers({xa, xb});
  // x = 8'h12: the member declared first takes the high bits.
  EXPECT_EQ(lower(make_node(STRUCTNAME, {s.type, x, nullptr, bits_from_hex("12")})), 0);
  EXPECT_EQ(xa->width, 4);
  EXPECT_EQ(show(xa->value), "'0001'");
  EXPECT_EQ(show(xb->value), "'0010'");
  EXPECT_EQ(xa->sym_class, SYM_REG_INIT);

  symbol_entry* y = local("y", SYM_STRUCT_INST);
  symbol_entry* ya = local("_y_a", SYM_REG);
  symbol_entry* yb = local("_y_b", SYM_REG);
  member_registers({ya, yb});
  // 0x3c is 0011 1100, so b, which holds the low bits, gets '1100'.
  EXPECT_EQ(lower(make_node(STRUCTNAME, {s.type, y, nullptr, num(0x3c)})), 0);
  EXPECT_EQ(show(yb->value), "'1100'");
  EXPECT_EQ(messages(), "");
}

// In a module without clock input (an interface module) the members of a
// register instance have no clock: refused like any register; the members of
// a wire instance need none.
TEST_F(declarations, structure_register_members_need_a_clock) {
  structure s = declare_structure(*this);
  symbol_entry* w = local("w", SYM_STRUCT_INST);
  local("_w_a", SYM_WIRE);
  local("_w_b", SYM_WIRE);
  // A wire instance with no initial value is accepted without a clock.
  EXPECT_EQ(lower(make_node(STRUCTNAME, {s.type, w, nullptr, nullptr})), 0);
  EXPECT_EQ(messages(), "");

  symbol_entry* x = local("x", SYM_STRUCT_INST);
  symbol_entry* xa = local("_x_a", SYM_REG);
  symbol_entry* xb = local("_x_b", SYM_REG);
  member_registers({xa, xb});
  cur_line = 12;
  EXPECT_EQ(lower(make_node(STRUCTNAME, {s.type, x, nullptr, nullptr})), 0);
  // With no clock in the module the register instance is refused, and the message names the member
  // _x_b.
  EXPECT_EQ(messages(), "top.velk:12:AA130:register needs a clock, but the module has no clock input near (_x_b)\n");
}

TEST_F(declarations, structure_errors) {
  module_with_clock();
  structure s = declare_structure(*this);
  symbol_entry* x = local("x", SYM_STRUCT_INST);
  member_registers({local("_x_a", SYM_REG), local("_x_b", SYM_REG)});
  // A real initial value for an 8-bit structure is refused with AA102, reported near the structure
  // type s.
  EXPECT_EQ(lower(make_node(STRUCTNAME, {s.type, x, nullptr, make_real_node(1.0)})), 0);
  EXPECT_EQ(messages(), "top.velk:1:AA102:Destination must be 32 or 64bit near (s)\n");

  error_flag = 0;
  symbol_entry* t = local("t", SYM_STRUCT);
  symbol_entry* m = local("m", SYM_STRUCT_MEMBER);
  cur_line = 14;
  tree_node* decl = make_node(STRUCT, {t, make_node(OP_LIST, {nullptr, make_node(TERM, {m, op(BITLEFT, {num(0), num(3)})})})});
  lower(decl);
  EXPECT_NE(messages().find("top.velk:14:AA062:Integer must be greater than 0"), std::string::npos);
}

}  // namespace
