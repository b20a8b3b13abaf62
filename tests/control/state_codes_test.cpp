// State machines at the database level: register widths, binary and Gray
// codes, constant names, the first state, state blocks and the messages of
// a missing scope or state.
#include "control_fixture.h"

namespace {

// Each test starts from a fresh state machine whose register is a temporary symbol. The states
// belong to the machine rather than to a stage or segment.
class state_machines : public control_test {
 protected:
  // The base SetUp runs first, so the machine is created after the symbol lists and diagnostics
  // are reset. The register goes into MACHINE_REGISTER before any state is declared, because state
  // constant names include reg->name.
  void SetUp() override {
    control_test::SetUp();
    cur_state_machine = new_state_machine();
    // A value of 1 sends declared states to the machine's own list. The stage and missing-scope
    // tests set it to 0.
    machine_owns_states = 1;
    reg = temp_symbol(SYM_REG_INIT);
    as_op(cur_state_machine)->operands[MACHINE_REGISTER] = reg;
  }

  // Declares the named states with one STATENAME statement.
  std::vector<symbol_entry*> declare(const std::vector<std::string>& names) {
    std::vector<tree_node*> symbols;
    for (const std::string& n : names) symbols.push_back(local(n.c_str(), SYM_STATE));
    // All names go into one OP_LIST chain under a single STATENAME node. Lowering it with
    // const_one as the guard appends each state to the machine's MACHINE_STATES list.
    tree_node* stmt = make_node(STATENAME, {forward_chain(OP_LIST, symbols)});
    lower_state_statement(as_op(stmt), const_one);
    std::vector<symbol_entry*> constants;
    // The list is a chain of cells: operand 1 holds a state's constant and operand 0 the next
    // cell. The walk returns constants in list order, which the table test expects to match
    // declaration order.
    for (tree_node* cell = machine(MACHINE_STATES); cell; cell = operand(cell, 0))
      constants.push_back(as_symbol_entry(operand(cell, 1)));
    return constants;
  }

  // Reads one operand slot of the current machine, such as MACHINE_FIRST or MACHINE_STATES.
  tree_node* machine(int which) { return operand(cur_state_machine, which); }
  // Gives every listed state its code and width and sets the register's width and reset value.
  // MACHINE_FIRST stays null unless a FIRSTSTATE statement was lowered.
  void build() { build_state_machine(machine(MACHINE_FIRST), machine(MACHINE_STATES)); }

  // The current machine's register; the table test replaces it for each row.
  symbol_entry* reg = nullptr;
};

// The width is the bit count needed for codes 0 to n-1, with a floor of one bit. For example, 5
// states need code 4 (100), so 3 bits, while 0 and 1 states still give 1 bit.
TEST(state_codes, register_width_for_a_number_of_states) {
  struct row {
    int states, bits;
  };
  // 2147483647 states have 2147483646 as their largest code, which fits in 31 bits.
  for (row r : {row{1, 1}, row{2, 1}, row{3, 2}, row{4, 2}, row{5, 3}, row{8, 3}, row{9, 4}, row{1024, 10},
                row{1025, 11}, row{2147483647, 31}, row{0, 1}})
    EXPECT_EQ(bits_for_count(r.states), r.bits) << r.states << " states";
}

// The expected table is i XOR (i >> 1); for example, 5 is 101 ^ 010 = 111 = 7, and 6 is 110 ^ 011
// = 101 = 5.
TEST(state_codes, gray_code_keeps_bit_31_clear) {
  const int expected[] = {0, 1, 3, 2, 6, 7, 5, 4, 12, 13};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(gray_code(i), expected[i]) << i;
  EXPECT_EQ(gray_code(-1), 0);                  // 0xFFFFFFFF ^ 0x7FFFFFFF, bit 31 dropped
  // 2147483647 ^ 1073741823 leaves only bit 30 set.
  EXPECT_EQ(gray_code(2147483647), 0x40000000);
}

// Every row goes through the same declare and build path, so both code styles are checked against
// each state count.
TEST_F(state_machines, codes_and_widths_binary_and_gray) {
  struct row {
    int gray;
    std::vector<int> codes;  // one per state, in declaration order
    int bits;
  };
  // Gray rows expect gray_code of the declaration index, and binary rows expect the index itself.
  // Widths follow bits_for_count: 9 states reach code 8 and need 4 bits in either style.
  const std::vector<row> rows = {
      {0, {0}, 1},
      {0, {0, 1}, 1},
      {0, {0, 1, 2}, 2},
      {0, {0, 1, 2, 3, 4}, 3},
      {0, {0, 1, 2, 3, 4, 5, 6, 7}, 3},
      {0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 4},
      {1, {0}, 1},
      {1, {0, 1}, 1},
      {1, {0, 1, 3}, 2},
      {1, {0, 1, 3, 2, 6}, 3},
      {1, {0, 1, 3, 2, 6, 7, 5, 4}, 3},
      {1, {0, 1, 3, 2, 6, 7, 5, 4, 12}, 4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << (r.gray ? "gray, " : "binary, ") << r.codes.size() << " states");
    // Resetting the symbols, the machine, state_count and the register keeps states of an earlier
    // row out of this row's list and count.
    local_symbols = nullptr;
    cur_state_machine = new_state_machine();
    state_count = 0;
    reg = temp_symbol(SYM_REG_INIT);
    as_op(cur_state_machine)->operands[MACHINE_REGISTER] = reg;
    // The option is set before declaring, so the row's code style is in force for both declare and
    // build.
    edit_options().opt_gray = r.gray;
    std::vector<std::string> names;
    for (size_t i = 0; i < r.codes.size(); ++i) names.push_back("S" + std::to_string(i));
    std::vector<symbol_entry*> states = declare(names);
    ASSERT_EQ(states.size(), r.codes.size());
    // state_count counts the declared states, starting from the zero set above.
    EXPECT_EQ(state_count, static_cast<int>(r.codes.size()));
    build();
    EXPECT_EQ(reg->width, r.bits);
    EXPECT_EQ(text_of(reg->value), std::string(static_cast<size_t>(r.bits), '0'));  // no first state: all zeros
    for (size_t i = 0; i < states.size(); ++i) {
      // After build, each state is a constant of the register's width, defined by an integer node
      // holding its code.
      EXPECT_EQ(states[i]->sym_class, SYM_CONSTANT);
      EXPECT_EQ(states[i]->width, r.bits);
      ASSERT_EQ(states[i]->definition->kind, NODE_INT);
      EXPECT_EQ(as_int(states[i]->definition)->value, r.codes[i]) << "state " << i;
      // The name joins _state_, the register's name and the state's name.
      EXPECT_EQ(std::string(states[i]->name), std::string("_state_") + reg->name + "_S" + std::to_string(i));
    }
  }
  // No row may report anything.
  EXPECT_EQ(messages(), "");
}

// Lowering FIRSTSTATE stores the named state's constant in MACHINE_FIRST, and build then uses that
// constant as the register's value instead of zeros. Three states give a 2-bit register.
TEST_F(state_machines, first_state_is_the_reset_value) {
  std::vector<symbol_entry*> states = declare({"IDLE", "RUN", "DONE"});
  tree_node* first = make_node(FIRSTSTATE, {find_symbol("DONE")});
  lower_state_statement(as_op(first), const_one);
  EXPECT_EQ(machine(MACHINE_FIRST), states[2]);
  build();
  EXPECT_EQ(reg->width, 2);
  EXPECT_EQ(reg->value, states[2]);
  EXPECT_EQ(messages(), "");
}

// Under VHDL output the constant name gains a v after _state_. The output rows are reselected
// after each change to out_vhdl so that the change takes effect.
TEST_F(state_machines, constant_names_under_vhdl_output_and_in_stages) {
  edit_options().out_vhdl = 1;
  select_outputs();
  std::vector<symbol_entry*> states = declare({"IDLE"});
  EXPECT_EQ(std::string(states[0]->name), std::string("_state_v") + reg->name + "_IDLE");

  // A stage keeps its states in its own record, named after the stage and
  // the segment.
  edit_options().out_vhdl = 0;
  select_outputs();
  // A value of 0 sends states to the current stage or segment instead of the machine.
  machine_owns_states = 0;
  symbol_entry* stage = local("P", SYM_STAGE);
  // A stage's definition has three operands: a register, then two empty slots that later hold its
  // state list and first state.
  stage->definition = make_node(OP_PAIR, {temp_symbol(SYM_REG_INIT), nullptr, nullptr});
  cur_stage = stage;
  // With no segment current, the segment part of the name is empty, which gives the double
  // underscore.
  symbol_entry* outside = declare_state(local("S", SYM_STATE));
  append_state(outside);
  EXPECT_STREQ(outside->name, "_state_P__S");
  symbol_entry* segment = local("G", SYM_SEGMENT);
  segment->definition = make_node(OP_PAIR, {temp_symbol(SYM_REG_INIT), nullptr, nullptr});
  cur_segment = segment;
  // With a segment current, its name fills the segment part.
  symbol_entry* inside = declare_state(local("T", SYM_STATE));
  append_state(inside);
  EXPECT_STREQ(inside->name, "_state_P_G_T");
  // The stage's list keeps append order: the head cell holds S, and its next cell holds T. States
  // declared inside a segment therefore still join the enclosing stage's list.
  tree_node* list = operand(stage->definition, STAGE_STATES);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(operand(list, 1), outside);
  EXPECT_EQ(operand(operand(list, 0), 1), inside);
  // With a segment current, the first state goes into the segment's definition and the stage's
  // slot stays empty.
  set_first_state(inside);
  EXPECT_EQ(operand(segment->definition, SCOPE_FIRST), inside);
  EXPECT_EQ(operand(stage->definition, SCOPE_FIRST), nullptr);
  EXPECT_EQ(messages(), "");
}

// When no scope holds the state, find_state reports the error, returns null and sets error_flag.
// The message names the innermost current scope (G over P) and uses its own code when a stage or
// segment is current.
TEST_F(state_machines, missing_scope_or_state_is_reported) {
  struct row {
    int owns;
    bool stage, segment;
    const char* expected;
  };
  for (row r : {row{1, false, false, "top.velk:7:AA007:state X not defined near ()\n"},
                row{0, false, false, "top.velk:7:AA007:state X not defined near ()\n"},
                row{0, true, false, "top.velk:7:AA006:state X not defined in P near ()\n"},
                row{0, true, true, "top.velk:7:AA006:state X not defined in G near ()\n"}}) {
    // Calling the base TearDown and SetUp directly resets the captured messages, error_flag and
    // the symbol lists, so messages() holds only this row's text.
    database_test::TearDown();
    database_test::SetUp();
    machine_owns_states = r.owns;
    cur_stage = r.stage ? local("P", SYM_STAGE) : nullptr;
    cur_segment = r.segment ? local("G", SYM_SEGMENT) : nullptr;
    cur_line = 7;
    EXPECT_EQ(find_state(local("X", SYM_STATE)), nullptr);
    EXPECT_EQ(messages(), r.expected);
    EXPECT_EQ(error_flag, 1);
  }
}

// An unknown state after FIRSTSTATE gives two messages, the lookup's own and one from the
// statement, and lowering returns nonzero. Here the near text is the state's name.
TEST_F(state_machines, first_state_of_an_unknown_state) {
  declare({"A"});
  cur_line = 4;
  tree_node* first = make_node(FIRSTSTATE, {local("B", SYM_STATE)});
  EXPECT_NE(lower_state_statement(as_op(first), const_one), 0);
  EXPECT_EQ(messages(),
            "top.velk:4:AA007:state B not defined near (B)\n"
            "top.velk:4:AA012:state not defined near (B)\n");
}

// With no machine, stage or segment to hold states, lowering stops at the first name: only A is
// reported, nothing is counted and a nonzero value is returned.
TEST_F(state_machines, a_state_declared_without_any_scope) {
  machine_owns_states = 0;
  cur_line = 3;
  tree_node* stmt = make_node(STATENAME, {forward_chain(OP_LIST, {local("A", SYM_STATE), local("B", SYM_STATE)})});
  EXPECT_NE(lower_state_statement(as_op(stmt), const_one), 0);
  EXPECT_EQ(messages(), "top.velk:3:AA007:state A not defined near ()\n");  // the statement ends at once
  EXPECT_EQ(state_count, 0);
}

// A STATE block under guard g adds one symbol at the end of local_symbols. It is a self function
// with one term whose value is const_one and whose guard is (reg == code of RUN) AND g.
TEST_F(state_machines, state_block_guard_is_register_equal_to_code_and_block_guard) {
  std::vector<symbol_entry*> states = declare({"IDLE", "RUN"});
  build();
  symbol_entry* g = local("g", SYM_INPUT);
  tree_node* block = make_node(STATE, {find_symbol("RUN"), nullptr});
  // The walk finds the current last symbol, so the symbol that lowering adds is its successor.
  symbol_entry* before = local_symbols;
  while (before->next) before = before->next;
  lower_state_statement(as_op(block), g);
  symbol_entry* active = before->next;
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->sym_class, SYM_FUNC_SELF);
  std::vector<op_node*> t = terms(active);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(operand(t[0], 1), const_one);
  tree_node* guard = operand(t[0], 0);
  ASSERT_TRUE(is_opcode(guard, ANDOP));
  EXPECT_EQ(operand(guard, 1), g);
  tree_node* eq = operand(guard, 0);
  ASSERT_TRUE(is_opcode(eq, EQ));
  // The EQ node has three operand slots, and the third stays null.
  EXPECT_EQ(as_op(eq)->count, 3);
  EXPECT_EQ(operand(eq, 0), reg);
  EXPECT_EQ(operand(eq, 1), states[1]);
  EXPECT_EQ(operand(eq, 2), nullptr);
}

// The function returns 1 when the node itself is STATENAME or when an element of the OP_SEQ chain
// is (here the second element). It returns 0 for null or for a chain without one.
TEST_F(state_machines, has_statename_decl_looks_at_the_elements_of_the_chain) {
  tree_node* reg_decl = make_node(REG, {nullptr});
  tree_node* states = make_node(STATENAME, {nullptr});
  EXPECT_EQ(has_statename_decl(nullptr), 0);
  EXPECT_EQ(has_statename_decl(forward_chain(OP_SEQ, {reg_decl})), 0);
  EXPECT_EQ(has_statename_decl(forward_chain(OP_SEQ, {reg_decl, states})), 1);
  EXPECT_EQ(has_statename_decl(states), 1);
}

}  // namespace
