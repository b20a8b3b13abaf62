// The preparation of a module's definitions for VHDL: nets and registers
// of several drivers as and-or selectors, and multi-bit literals as named
// constant nets.
#include "vhdl_fixture.h"

namespace {

using vhdl_prepare_test = vhdl_writer_test;

tree_node* guard_of(const symbol_entry* s) { return operand(operand(s->definition, 1), 0); }
tree_node* value_of(const symbol_entry* s) { return operand(operand(s->definition, 1), 1); }

// N of a temporary "_net_N": the order it was made in.
int number_of(const symbol_entry* temp) { return std::stoi(std::string(temp->name).substr(5)); }

TEST_F(vhdl_prepare_test, several_drivers_become_one_term_over_new_nets) {
  enter_module();
  symbol_entry* g1 = local("g1", SYM_INPUT);
  symbol_entry* g2 = local("g2", SYM_INPUT);
  symbol_entry* g3 = local("g3", SYM_INPUT);
  symbol_entry* a = local("a", SYM_INPUT, 4);
  symbol_entry* b = local("b", SYM_INPUT, 4);
  symbol_entry* c = local("c", SYM_INPUT, 4);
  symbol_entry* w = local("w", SYM_WIRE, 4);
  define(w, {term(g3, c, 13), term(g2, b, 12), term(g1, a, 11)});  // held as (g1, a), (g2, b), (g3, c)
  symbol_entry* single = local("single", SYM_WIRE, 4);
  define(single, {term(g1, a)});
  symbol_entry* generated = local("_net_9", SYM_WIRE, 4);
  generated->flags |= FLAG_GENERATED;
  define(generated, {term(g2, b), term(g1, a)});
  symbol_entry* r = local("r", SYM_REG, 4);
  r->flags |= FLAG_GENERATED;  // a register is split all the same
  define(r, {term(g2, b), term(g1, a)});
  symbol_entry* t = local("t", SYM_TRISTATE, 4);
  define(t, {term(g2, b), term(g1, a)});
  tree_node* single_definition = single->definition;

  split_selectors();

  EXPECT_TRUE(same_expr(guard_of(w), op(OROP, {op(OROP, {g1, g2}), g3})));
  // The OR of three new control nets, made in the order of the terms, each
  // defined by its own term.
  tree_node* v = value_of(w);
  ASSERT_TRUE(is_opcode(v, OROP));
  symbol_entry* t1 = as_symbol(operand(operand(v, 0), 0));
  symbol_entry* t2 = as_symbol(operand(operand(v, 0), 1));
  symbol_entry* t3 = as_symbol(operand(v, 1));
  ASSERT_TRUE(t1 && t2 && t3);
  EXPECT_LT(number_of(t1), number_of(t2));
  for (auto [net, guard, value, line] : {std::tuple{t1, g1, a, 11}, {t2, g2, b, 12}, {t3, g3, c, 13}}) {
    EXPECT_EQ(net->sym_class, SYM_FUNC_SELF);
    EXPECT_EQ(net->width, 4);
    EXPECT_TRUE(net->flags & FLAG_GENERATED);
    EXPECT_EQ(guard_of(net), guard);
    EXPECT_EQ(value_of(net), value);
    EXPECT_EQ(operand(net->definition, 1)->line, line);  // the statement that made the term
    EXPECT_EQ(operand(net->definition, 0), nullptr);
  }
  EXPECT_EQ(operand(w->definition, 0), nullptr);
  EXPECT_EQ(single->definition, single_definition);
  EXPECT_TRUE(is_opcode(operand(generated->definition, 0), OP_LIST));  // left alone
  EXPECT_EQ(operand(r->definition, 0), nullptr);
  EXPECT_EQ(as_symbol(operand(value_of(t), 1))->sym_class, SYM_TRISTATE);
}

TEST_F(vhdl_prepare_test, multi_bit_literals_become_constant_nets) {
  enter_module();
  symbol_entry* g = local("g", SYM_INPUT);
  symbol_entry* a = local("a", SYM_INPUT, 2);
  symbol_entry* w = local("w", SYM_WIRE, 2);
  tree_node* older_literal = bits("01");
  tree_node* widened = op(CONCAT, {const_zero, g});
  define(w, {term(g, op(OROP, {a, older_literal})), term(g, bits("10")), term(g, widened)});
  literals_to_nets(w->definition, 2);
  // The walk goes down the chain first: the oldest term's literal is met,
  // and numbered, first.
  tree_node* oldest = operand(operand(operand(w->definition, 0), 0), 1);
  symbol_entry* first = as_symbol(operand(operand(oldest, 1), 1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->sym_class, SYM_CONSTANT);
  EXPECT_EQ(first->width, 2);
  EXPECT_EQ(first->definition, nullptr);
  EXPECT_EQ(first->value, older_literal);
  symbol_entry* second = as_symbol(operand(operand(operand(w->definition, 0), 1), 1));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(same_expr(second->value, bits("10")));
  EXPECT_LT(number_of(first), number_of(second));
  // One-bit constants stay, and so does a literal that is the tree itself.
  EXPECT_EQ(value_of(w), widened);
  EXPECT_EQ(operand(widened, 0), const_zero);
  tree_node* alone = bits("11");
  literals_to_nets(alone, 2);
  EXPECT_EQ(alone->kind, NODE_BITS);
}

TEST_F(vhdl_prepare_test, literals_of_the_new_selector_nets_are_reached_too) {
  enter_module();
  symbol_entry* g1 = local("g1", SYM_INPUT);
  symbol_entry* g2 = local("g2", SYM_INPUT);
  symbol_entry* w = local("w", SYM_WIRE, 2);
  define(w, {term(g2, bits("10")), term(g1, bits("01"))});
  split_selectors();
  literals_to_module_nets();
  int constants = 0;
  for (symbol_entry* s = local_symbols; s; s = s->next)
    if (s->sym_class == SYM_CONSTANT) ++constants;
  EXPECT_EQ(constants, 2);
}

// Whether two guards may hold at once, as the text tells it: the branches of
// an if or an alt, and comparisons of one value with two constants, exclude
// each other, also through the nets the elaboration makes for conditions;
// nothing else does, nor a net that -und fills where its guard fails.
TEST_F(vhdl_prepare_test, guards_that_may_hold_at_once) {
  enter_module();
  symbol_entry* g1 = local("g1", SYM_INPUT);
  symbol_entry* g2 = local("g2", SYM_INPUT);
  symbol_entry* s = local("s", SYM_REG, 2);
  symbol_entry* t = local("t", SYM_REG, 2);
  symbol_entry* wide = local("wide", SYM_INPUT, 32);
  symbol_entry* x = local("x", SYM_INPUT, 2);
  auto may_collide = [](std::initializer_list<tree_node*> guards) {
    std::vector<tree_node*> terms;
    for (tree_node* g : guards) terms.push_back(op(OP_PAIR, {g, const_one}));
    return terms_may_collide(terms);
  };
  tree_node* not_g1 = op(NOTOP, {g1});
  EXPECT_FALSE(may_collide({g1, not_g1}));
  EXPECT_FALSE(may_collide({g1, op(ANDOP, {not_g1, g2}), op(ANDOP, {not_g1, op(NOTOP, {g2})})}));
  EXPECT_TRUE(may_collide({g1, g2}));
  EXPECT_TRUE(may_collide({x, op(NOTOP, {x})}));
  EXPECT_FALSE(may_collide({op(EQ, {s, bits("01")}), op(EQ, {s, bits("10")}), op(EQ, {s, num(3)})}));
  EXPECT_TRUE(may_collide({op(EQ, {s, bits("01")}), op(EQ, {t, bits("10")})}));
  EXPECT_TRUE(may_collide({op(EQ, {s, bits("01")}), op(EQ, {s, bits("01")})}));
  // -1 is compared as 32 bits: the same value as 32'hffffffff.
  tree_node* all_ones = bits("11111111111111111111111111111111");
  EXPECT_TRUE(may_collide({op(EQ, {wide, num(-1)}), op(EQ, {wide, all_ones})}));

  // One condition elaborated twice has two nets: a comparison's net (VHDL:
  // 1 where the comparison holds, else 0) and a net the comparison is the
  // value of.
  tree_node* compared = op(NE, {x, bits("00")});
  symbol_entry* first = local("_net_1", SYM_FUNC_SELF);
  define(first, {term(compared, const_one)});
  symbol_entry* second = local("_net_2", SYM_WIRE);
  define(second, {term(const_one, op(NE, {x, bits("00")}))});
  EXPECT_FALSE(may_collide({first, op(NOTOP, {second})}));
  EXPECT_FALSE(may_collide({op(ANDOP, {g2, second}), op(ANDOP, {op(NOTOP, {first}), g1})}));
  // A wire of one guarded term 1 is its guard, unless -und fills it where
  // the guard fails.
  symbol_entry* guard_net = local("_net_3", SYM_WIRE);
  define(guard_net, {term(g1, const_one)});
  EXPECT_FALSE(may_collide({guard_net, not_g1}));
  edit_options().opt_und = '1';
  EXPECT_TRUE(may_collide({guard_net, not_g1}));
}

// Without simulation support, the nets (outputs and wires) and, under
// -opt_reg, the registers whose terms may act at once are split into
// selectors; terms that exclude each other, tristate nets, and a register
// chain that Verilog too reads newest first are left alone.
TEST_F(vhdl_prepare_test, drivers_that_may_act_at_once_are_split_without_simulation_support) {
  enter_module();
  edit_options().opt_sim = 0;
  symbol_entry* g1 = local("g1", SYM_INPUT);
  symbol_entry* g2 = local("g2", SYM_INPUT);
  symbol_entry* a = local("a", SYM_INPUT, 4);
  symbol_entry* b = local("b", SYM_INPUT, 4);
  tree_node* not_g1 = op(NOTOP, {g1});
  symbol_entry* wire = local("w", SYM_WIRE, 4);
  define(wire, {term(g1, a), term(g2, b)});
  symbol_entry* exclusive = local("e", SYM_WIRE, 4);
  define(exclusive, {term(g1, a), term(not_g1, b)});
  symbol_entry* tristate = local("t", SYM_TRISTATE, 4);
  define(tristate, {term(g1, a), term(g2, b)});
  symbol_entry* reg = local("r", SYM_REG, 4);
  define(reg, {term(g1, a), term(g2, b)});
  symbol_entry* output = terminal("y", SYM_OUTPUT, 4);
  define(output, {term(g1, a), term(g2, b)});
  auto split = [](const symbol_entry* net) { return operand(net->definition, 0) == nullptr; };

  split_colliding_drivers();
  EXPECT_TRUE(split(wire));
  EXPECT_TRUE(split(output));
  EXPECT_FALSE(split(exclusive));
  EXPECT_FALSE(split(tristate));
  EXPECT_FALSE(split(reg));

  edit_options().opt_reg = 1;
  split_colliding_drivers();
  EXPECT_TRUE(split(reg));
}

}  // namespace
