// Submodule instance nets, instance references and simulation directives.
#include "lowering_fixture.h"

namespace {

using instances = lowering_test;

// declare sub { input a[8]; output b; inout c; func_in f; func_out g : a;
// param_int p; } with (unless `interface`) its implicit reset and clock.
symbol_entry* declare_sub(bool interface) {
  toplevel_flag = 1;
  symbol_entry* module = add_symbol(interface ? "isub" : "sub");
  toplevel_flag = 0;
  module->sym_class = SYM_MODULE;
  if (interface) module->flags |= FLAG_INTERFACE;
  // The caller's local_symbols list is set aside and emptied here, so that the terminals added
  // below form a list of their own. That list becomes module->value at 35, and the caller's list
  // is put back at 36.
  symbol_entry* saved = local_symbols;
  local_symbols = nullptr;
  if (!interface) make_clock_reset();
  auto add = [](const char* name, int cls, int width) {
    symbol_entry* s = add_symbol(name);
    s->sym_class = cls;
    s->width = width;
    return s;
  };
  if (interface) add("m_clock", SYM_INPUT, 1);
  symbol_entry* a = add("a", SYM_INPUT, 8);
  a->lsb = 2;
  add("b", SYM_OUTPUT, 1);
  add("c", SYM_INOUT, 1);
  add("f", SYM_FUNC_IN, 1);
  symbol_entry* g = add("g", SYM_FUNC_OUT, 1);
  g->auxiliary = a;
  add("p", SYM_PARAM_INT, 32);
  module->value = local_symbols;
  local_symbols = saved;
  return module;
}

TEST_F(instances, an_instance_gets_one_net_per_terminal) {
  symbol_entry* sub = declare_sub(false);
  local_symbols = nullptr;
  symbol_entry* u = local("u", SYM_SUBMODULE, 0);
  // The instance list is an OP_LIST cell whose operand 0 is null (no further cell) and whose
  // operand 1 is the instance u.
  EXPECT_EQ(lower(make_node(SUBMODULE, {sub, make_node(OP_LIST, {nullptr, u})})), 0);
  EXPECT_EQ(messages(), "");
  struct expected_net {
    const char* name;
    int sym_class;
    int width;
    uint32_t flags;
  };
  // Each net is named "_" + instance + "_" + terminal. Inputs and func_in nets carry
  // FLAG_NO_UNUSED_WARN, outputs and func_out nets carry FLAG_NO_ONEPIN_WARN, and the inout
  // becomes a tristate.
  const expected_net nets[] = {
      {"_u_p_reset", SYM_WIRE, 1, FLAG_SUB_RESET}, {"_u_m_clock", SYM_WIRE, 1, FLAG_SUB_CLOCK},
      {"_u_a", SYM_WIRE, 8, FLAG_NO_UNUSED_WARN},  {"_u_b", SYM_WIRE, 1, FLAG_NO_ONEPIN_WARN},
      {"_u_c", SYM_TRISTATE, 1, FLAG_INOUT_NET},   {"_u_f", SYM_FUNC_SELF, 1, FLAG_NO_UNUSED_WARN},
      {"_u_g", SYM_WIRE, 1, FLAG_NO_ONEPIN_WARN},
  };
  for (const expected_net& e : nets) {
    symbol_entry* n = find_symbol(e.name);
    ASSERT_NE(n, nullptr) << e.name;
    EXPECT_EQ(n->sym_class, e.sym_class) << e.name;
    EXPECT_EQ(n->width, e.width) << e.name;
    // Masking FLAG_REFERENCED limits the check to the flags listed in the table.
    EXPECT_EQ(n->flags & ~FLAG_REFERENCED, e.flags) << e.name;
  }
  EXPECT_EQ(find_symbol("_u_a")->lsb, 2);
  EXPECT_EQ(find_symbol("_u_p"), nullptr) << "parameters get no net";
  // The parent reads g's return value through the instance's net of a.
  EXPECT_EQ(find_symbol("_u_g")->auxiliary, find_symbol("_u_a"));
}

TEST_F(instances, systemc_lv_outputs_and_interface_modules) {
  edit_options().out_systemc = 1;
  select_outputs();
  edit_options().opt_sc_output_lv = 1;
  symbol_entry* sub = declare_sub(true);
  local_symbols = nullptr;
  symbol_entry* v = local("v", SYM_SUBMODULE, 0);
  lower(make_node(SUBMODULE, {sub, make_node(OP_LIST, {nullptr, v})}));
  EXPECT_EQ(find_symbol("_v_b")->sym_class, SYM_TRISTATE);
  // In an interface module a terminal named like the clock is an ordinary
  // input unless it carries the clock flag.
  EXPECT_EQ(find_symbol("_v_m_clock")->flags & ~FLAG_REFERENCED, FLAG_NO_UNUSED_WARN);
}

TEST_F(instances, find_instance_terminal_and_bad_instance_index) {
  // The last argument of local is the width. For a submodule it bounds the index: with a width of
  // 4, index 3 is found and index 4 is reported.
  symbol_entry* m = local("m", SYM_SUBMODULE, 4);
  symbol_entry* t = local("t", SYM_INPUT, 1);
  symbol_entry* n0 = local("_m_t", SYM_WIRE, 1);
  symbol_entry* n3 = local("_m_3_t", SYM_WIRE, 1);
  EXPECT_EQ(find_instance_terminal(m, t), n0);
  EXPECT_EQ(find_instance_terminal(op(SUBMODULENAME, {m, num(0)}), t), n0);
  EXPECT_EQ(find_instance_terminal(op(SUBMODULENAME, {m, num(3)}), t), n3);
  EXPECT_EQ(find_instance_terminal(m, local("other", SYM_INPUT, 1)), nullptr);
  EXPECT_EQ(messages(), "");
  cur_line = 2;
  tree_node* beyond = op(SUBMODULENAME, {m, num(4)});
  cur_line = 1;
  EXPECT_EQ(find_instance_terminal(beyond, t), nullptr);
  // Here the near text is empty; resolve_instance_index at 115 names the element instead (m_5).
  EXPECT_EQ(messages(), "top.velk:2:AA077:module instance index exceed near ()\n");

  EXPECT_EQ(bad_instance_index(op(SUBMODULENAME, {m, num(-1)})), 1);
  // An index that is a symbol rather than a number counts as bad, just as -1 does.
  EXPECT_EQ(bad_instance_index(op(SUBMODULENAME, {m, t})), 1);
  EXPECT_EQ(bad_instance_index(op(SUBMODULENAME, {m, num(3)})), 0);
}

TEST_F(instances, resolve_instance_index_in_place) {
  symbol_entry* m = local("m", SYM_SUBMODULE, 4);
  symbol_entry* m_2 = local("m_2", SYM_SUBMODULE, 4);
  symbol_entry* t = local("t", SYM_INPUT, 1);
  tree_node* node = op(OP_ASSIGN, {op(SUBMODULENAME, {m, num(2)}), t, num(1)});
  // The same node comes back, with operand 0 replaced by the symbol named m_2, so m[2] is resolved
  // in place.
  EXPECT_EQ(resolve_instance_index(node, const_one), node);
  EXPECT_EQ(operand(node, 0), m_2);
  tree_node* beyond = op(OP_ASSIGN, {op(SUBMODULENAME, {m, num(5)}), t, num(1)});
  resolve_instance_index(beyond, const_one);
  EXPECT_EQ(messages(), "top.velk:1:AA077:module instance index exceed near (m_5)\n");

  // A structure instance stands for its carrier.
  error_flag = 0;
  symbol_entry* x = local("x", SYM_STRUCT_INST, 1);
  x->auxiliary = op(CONCAT, {op(OP_LIST, {nullptr, t})});
  // For a STRUCT node the result is a different node: x's auxiliary, not the statement passed in.
  EXPECT_EQ(resolve_instance_index(op(STRUCT, {x}), const_one), x->auxiliary);
}

TEST_F(instances, a_directive_is_held_by_a_simulation_net) {
  symbol_entry* g = local("g", SYM_INPUT, 1);
  symbol_entry* x = local("x", SYM_INPUT, 4);
  // The number is taken before lowering, so the directive's holder is the next temporary created,
  // named net(n).
  int n = next_temp();
  lower(op(DISPLAY, {string_literal("\"%d\""), op(OP_LIST, {nullptr, x})}), g);
  symbol_entry* holder = find_symbol(net(n).c_str());
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->sym_class, SYM_SIM_NET);
  ASSERT_EQ(terms(holder).size(), 1u);
  EXPECT_EQ(terms(holder)[0].guard, g);
  // The string literal prints as "?" because show has no case for its node kind.
  EXPECT_EQ(show(terms(holder)[0].value), "DISPLAY(?,OP_LIST(-,x))");
  // The fixture sets opt_sc_hook to 0, so no second temporary follows the holder.
  EXPECT_EQ(find_symbol(net(n + 1).c_str()), nullptr) << "no hook without -sc_hook";
}

}  // namespace
