// Module generation at the database level: the module's state machine and
// nested par machines, the declare check, redefinition, the register
// report, the _time counter, -verbose lines and the clock and reset hookup.
#include <cstring>

#include "control_fixture.h"

// Set to 1 by a test to ask for the _time counter; cleared in SetUp and TearDown so no test sees
// another's value.
extern int time_used;

namespace {

class generation : public control_test {
 protected:
  // Verilog output is switched off and outputs reselected, so generate_module writes nothing;
  // TearDown switches it back on.
  void SetUp() override {
    control_test::SetUp();
    edit_options().out_verilog = 0;
    select_outputs();
    edit_options().opt_regreport = 0;
    time_used = 0;
    module = toplevel("M", SYM_MODULE);
    // A declaration whose fourth operand is the module itself, so the Velk declare check finds
    // one.
    module->declaration = make_node(OP_PAIR, {nullptr, nullptr, nullptr, module});
  }
  void TearDown() override {
    edit_options().out_verilog = 1;
    select_outputs();
    time_used = 0;
    control_test::TearDown();
  }

  // MODULE(symbol, null, facilities, null, null, actions, null) as the
  // grammar builds a Velk module.
  tree_node* module_node(const std::vector<tree_node*>& facilities, const std::vector<tree_node*>& actions) {
    // Facilities are the third operand and actions the sixth. Both are forward chains, so each
    // head is the element written first.
    tree_node* ops[] = {module, nullptr, forward_chain(OP_SEQ, facilities), nullptr, nullptr,
                        forward_chain(OP_SEQ, actions), nullptr};
    return make_node(MODULE, 7, ops);
  }
  static tree_node* states(const std::vector<symbol_entry*>& names) {
    return make_node(STATENAME, {forward_chain(OP_LIST, std::vector<tree_node*>(names.begin(), names.end()))});
  }
  symbol_entry* state(const char* name) { return local(name, SYM_STATE); }

  symbol_entry* module = nullptr;
};

TEST_F(generation, module_state_machine_is_coded_before_behaviour) {
  symbol_entry* a = state("A");
  symbol_entry* b = state("B");
  symbol_entry* c = state("C");
  tree_node* node = module_node({states({a, b, c}), make_node(FIRSTSTATE, {b})},
                                {make_node(STATE, {a, make_node(GOTO, {c})})});
  // FIRSTSTATE B makes B the starting state; three states need a 2-bit register with an initial
  // value.
  EXPECT_EQ(generate_module(node, const_one), 0);
  EXPECT_EQ(messages(), "");
  symbol_entry* reg = state_register();
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg->sym_class, SYM_REG_INIT);
  EXPECT_EQ(reg->width, 2);
  EXPECT_EQ(state_count, 3);
  EXPECT_EQ(cur_module_node, node);
  symbol_entry* kb = find_symbol((std::string("_state_") + reg->name + "_B").c_str());
  symbol_entry* kc = find_symbol((std::string("_state_") + reg->name + "_C").c_str());
  ASSERT_NE(kb, nullptr);
  ASSERT_NE(kc, nullptr);
  // The register starts at B's constant, which is coded 1; C is coded 2.
  EXPECT_EQ(reg->value, kb);  // starts in the first state
  EXPECT_EQ(as_int(kb->definition)->value, 1);
  EXPECT_EQ(as_int(kc->definition)->value, 2);
  // The goto is a register term, guarded by the state net of A.
  std::vector<op_node*> t = terms(reg);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(operand(t[0], 1), kc);
  tree_node* in_a = operand(t[0], 0);
  ASSERT_TRUE(in_a && in_a->kind == NODE_LOCAL_SYMBOL) << show(in_a);
  EXPECT_EQ(as_symbol_entry(in_a)->sym_class, SYM_FUNC_SELF);
  // The module keeps its lists.
  ASSERT_TRUE(is_opcode(module->saved_lists, OP_PAIR));
  // The second operand of the saved pair is the module's local symbol list.
  EXPECT_EQ(operand(module->saved_lists, 1), local_symbols);
}

TEST_F(generation, a_par_block_with_states_nests_its_own_machine) {
  symbol_entry* a = state("A");
  symbol_entry* b = state("B");
  symbol_entry* c = state("C");
  symbol_entry* x = state("X");
  symbol_entry* y = state("Y");
  tree_node* par = make_node(PAR, {forward_chain(OP_SEQ, {states({x, y})}), make_node(GOTO, {y})});
  tree_node* node = module_node({states({a, b, c})}, {par, make_node(GOTO, {b})});
  EXPECT_EQ(generate_module(node, const_one), 0);
  EXPECT_EQ(messages(), "");
  symbol_entry* outer = state_register();
  EXPECT_EQ(state_count, 3);
  EXPECT_EQ(machine_owns_states, 1);
  EXPECT_EQ(state_stack_depth(), 0);
  // The par block's machine: its own register and constants.
  symbol_entry* inner = nullptr;
  // Finds the par machine through its state constant named "_state_<register>_Y" by stripping the
  // "_state_" prefix and the "_Y" suffix to get the register's name. Y is coded 1.
  for (symbol_entry* e = local_symbols; e; e = e->next) {
    std::string name = e->name;
    if (name.size() > 2 && name.compare(name.size() - 2, 2, "_Y") == 0 && e->sym_class == SYM_CONSTANT) {
      inner = find_symbol(name.substr(std::strlen("_state_"), name.size() - std::strlen("_state_") - 2).c_str());
      EXPECT_EQ(as_int(e->definition)->value, 1);
    }
  }
  ASSERT_NE(inner, nullptr);
  EXPECT_NE(inner, outer);
  // The par machine's two states fit in one bit. Each register has one term: the outer register
  // from the goto B, the inner one from the goto Y.
  EXPECT_EQ(inner->width, 1);
  EXPECT_EQ(terms(inner).size(), 1u);
  EXPECT_EQ(terms(outer).size(), 1u);
  EXPECT_EQ(outer->width, 2);
}

TEST_F(generation, a_velk_module_needs_a_declare_block) {
  module->declaration = nullptr;
  cur_line = 3;
  // A Velk module without a declaration returns -1 and reports AA010 near the module's name.
  EXPECT_EQ(generate_module(module_node({}, {}), const_one), -1);
  EXPECT_EQ(messages(), "top.velk:3:AA010:no declare statement module near (M)\n");

  // SFL input generates it all the same.
  database_test::TearDown();
  database_test::SetUp();
  // With Velk input off, the same module with no declaration generates with status 0 and no
  // message.
  edit_options().velk_input = 0;
  module = toplevel("N", SYM_MODULE);
  EXPECT_EQ(generate_module(module_node({}, {}), const_one), 0);
  EXPECT_EQ(messages(), "");
}

TEST_F(generation, a_second_definition_is_reported_and_not_written) {
  tree_node* node = module_node({}, {});
  EXPECT_EQ(generate_module(node, const_one), 0);
  // Turning Verilog output back on makes the second call fail on redefinition before any writer
  // runs, so AA097 is the only message.
  edit_options().out_verilog = 1;  // a writer would report that it is not available
  select_outputs();
  cur_line = 9;
  EXPECT_EQ(generate_module(node, const_one), -1);
  EXPECT_EQ(messages(), "top.velk:9:AA097:module redefined near (M)\n");
}

TEST_F(generation, register_report_counts_in_64_bits_without_the_time_counter) {
  edit_options().opt_regreport = 1;
  time_used = 1;
  symbol_entry* r8 = local("r8", SYM_REG, 8);
  symbol_entry* r1 = local("r1", SYM_REG_INIT, 1);
  symbol_entry* m = local("m", SYM_MEM, 4);
  m->depth = 16;
  // 2^20 words of 2^20 bits give 2^40 = 1099511627776 bits; adding m's 16 × 4 = 64 gives
  // 1099511627840, which needs 64-bit counting. REG is 8 + 1 = 9, without the _time counter.
  symbol_entry* big = local("big", SYM_MEM, 1 << 20);
  big->depth = 1 << 20;
  define(r8, zero_bits(8));
  define(r1, zero_bits(1));
  EXPECT_EQ(generate_module(module_node({}, {}), const_one), 0);
  EXPECT_EQ(messages(), "module M -> REG:9 bit, MEM:1099511627840 bit\n");

  symbol_entry* time = find_symbol("_time");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->sym_class, SYM_REG_TIME);
  EXPECT_EQ(time->width, 64);
  EXPECT_EQ(time->clock, cur_clock);
  EXPECT_EQ(time->reset, cur_reset);
  EXPECT_EQ(text_of(time->value), std::string(64, '0'));
  std::vector<op_node*> t = terms(time);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_SAME(operand(t[0], 0), const_one);
  // After the report, _time is a 64-bit register on the current clock and reset, with an all-zero
  // initial value and one unguarded term _time + 1. time_used is then cleared.
  EXPECT_SAME(operand(t[0], 1), make_node(OP_ADD, {time, one_bits(64)}));
  EXPECT_EQ(time_used, 0);
}

TEST_F(generation, verbose_lines_and_the_interface_note) {
  edit_options().opt_verbose = 1;
  // An interface-flagged module adds the AI115 information line ahead of the verbose lines; the
  // nets checked are p_reset, m_clock and M.
  module->flags |= FLAG_INTERFACE;
  cur_line = 4;
  EXPECT_EQ(generate_module(module_node({}, {}), const_one), 0);
  edit_options().opt_verbose = 0;
  EXPECT_EQ(messages(),
            "top.velk:4:AI115:module sentence for <interface> module near ()\n"
            "Generating MODULE(M)\n"
            "Checking net:p_reset\n"
            "Checking net:m_clock\n"
            "Checking net:M\n"
            "MODULE(M) FINISHED\n");
}

TEST_F(generation, submodule_clock_and_reset_nets_are_connected) {
  // A sub-clock net named after its instance and clock gets a term from m_clock, and a sub-reset
  // net gets one from p_reset. A net that already has a definition, like _v_m_clock, keeps only
  // its own term.
  symbol_entry* clock_net = local("_u_m_clock", SYM_WIRE);
  clock_net->flags = FLAG_SUB_CLOCK;
  symbol_entry* reset_net = local("_u_p_reset", SYM_WIRE);
  reset_net->flags = FLAG_SUB_RESET;
  symbol_entry* own = local("_v_m_clock", SYM_WIRE);
  own->flags = FLAG_SUB_CLOCK;
  symbol_entry* other = local("w", SYM_WIRE);
  define(own, other);
  define(other, const_one);
  EXPECT_EQ(generate_module(module_node({}, {}), const_one), 0);
  EXPECT_EQ(messages(), "");
  std::vector<op_node*> c = terms(clock_net);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(operand(c[0], 1), find_symbol("m_clock"));
  std::vector<op_node*> r = terms(reset_net);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(operand(r[0], 1), find_symbol("p_reset"));
  EXPECT_EQ(terms(own).size(), 1u);  // connected by the source: left alone
}

TEST_F(generation, a_missing_clock_is_reported_for_the_first_net) {
  std::string saved = edit_options().clock_name;
  edit_options().clock_name = "no_clock";
  symbol_entry* clock_net = local("_u_no_clock", SYM_WIRE);
  clock_net->flags = FLAG_SUB_CLOCK;
  clock_net->line = 6;
  cur_line = 8;
  int result = generate_module(module_node({}, {}), const_one);
  edit_options().clock_name = saved;
  EXPECT_EQ(result, -1);
  EXPECT_EQ(messages(), "top.velk:8:AA116:clock_name is not defined for _u_no_clock near (M)\n");
}

}  // namespace
