// Stages, segments and tasks lowered from SFL text: the generated nets and
// registers, the state register and the links of calls, and the messages of
// the statements that need a stage or a segment.
#include "sfl_lowering_fixture.h"

#include "core/lower.h"
#include "core/state_machines.h"

namespace {

// A module with a stage P of two tasks and the states and segments each test
// puts into P's behaviour.
std::string design(const std::string& stage_body, const std::string& module_actions = "") {
  return "declare top {\n"
         "  input d<4>;\n"
         "  output q<4>;\n"
         "  instrin start;\n"
         "}\n"
         "module top {\n"
         "  input d<4>;\n"
         "  output q<4>;\n"
         "  instrin start;\n"
         "  reg_wr a<4>, b<4>;\n"
         "  stage_name P { task T1(a); task T2(); }\n"
         "  stage_name Q { task U(); }\n"
         "  instruct start generate P.T1(d);\n"
         "  q = a;\n" +
         module_actions +
         "  stage P {\n" + stage_body +
         "  }\n"
         "  stage Q { b := 0b0001; finish; }\n"
         "}\n";
}

class stages : public sfl_lowering_test {
 protected:
  // The one term of a control net, or null.
  static op_node* single_term(const symbol_entry* s) {
    std::vector<op_node*> t = terms(s);
    EXPECT_EQ(t.size(), 1u) << (s ? s->name : "null");
    return t.size() == 1 ? t[0] : nullptr;
  }
};

TEST_F(stages, DeclarationMakesSetAndResetWiresAndActivityRegisters) {
  ASSERT_EQ(lower_source(design("    a := d;\n")), 0);
  EXPECT_EQ(errors(), "");
  symbol_entry* set = generated("_stage_P_set");
  symbol_entry* reset = generated("_stage_P_reset");
  symbol_entry* active = generated("_stage_P");
  for (symbol_entry* wire : {set, reset, generated("_task_P_T1_set"), generated("_task_P_T2_set")}) {
    EXPECT_EQ(wire->sym_class, SYM_FUNC_SELF) << wire->name;
    EXPECT_EQ(wire->width, 1) << wire->name;
  }
  for (symbol_entry* reg : {active, generated("_task_P_T1"), generated("_task_P_T2")}) {
    EXPECT_EQ(reg->sym_class, SYM_REG_INIT) << reg->name;
    EXPECT_EQ(reg->width, 1) << reg->name;
    EXPECT_EQ(reg->value, const_zero) << reg->name;
    EXPECT_EQ(reg->clock, find_symbol("m_clock")) << reg->name;
  }
  // Set wins over reset: the register follows the set wire while either is 1.
  op_node* term = single_term(active);
  ASSERT_NE(term, nullptr);
  EXPECT_TRUE(same_expr(operand(term, 0), make_node(OROP, {set, reset})));
  EXPECT_EQ(operand(term, 1), set);
  // A task ends with its stage.
  term = single_term(find_symbol("_task_P_T1"));
  ASSERT_NE(term, nullptr);
  EXPECT_TRUE(same_expr(operand(term, 0), make_node(OROP, {find_symbol("_task_P_T1_set"), reset})));
  // generate P.T1(d): the stage and the task start, the task's argument
  // register takes the value.
  EXPECT_EQ(operand(single_term(set), 0), find_symbol("start"));
  op_node* argument = terms(find_symbol("a")).back();
  EXPECT_EQ(operand(argument, 0), find_symbol("start"));
  EXPECT_EQ(operand(argument, 1), find_symbol("d"));
  // The behaviour acts while the stage runs.
  EXPECT_EQ(operand(terms(find_symbol("a")).front(), 0), active);
  EXPECT_EQ(lowering().stage, nullptr);
}

// Five states need three bits: the state register and the return register of
// every segment the stage declares, one without a behaviour included.
TEST_F(stages, StateCountSizesStateAndReturnRegisters) {
  ASSERT_EQ(lower_source(design("    state_name s0, s1, s2, s3, s4;\n"
                                "    first_state s2;\n"
                                "    segment_name G, H;\n"
                                "    state s2 par { call G(s3); }\n"
                                "    segment G { state_name g0; first_state g0; state g0 par { return; } }\n")),
            0);
  EXPECT_EQ(errors(), "");
  symbol_entry* state_register = generated("_stage_P_state_reg");
  EXPECT_EQ(state_register->sym_class, SYM_REG_INIT);
  // Five states of the stage and one of the segment.
  EXPECT_EQ(state_register->width, 3);
  EXPECT_EQ(state_register->value, find_symbol("_state_P__s2"));
  EXPECT_EQ(generated("_stage_P_segment_G_return_")->width, 3);
  EXPECT_EQ(generated("_stage_P_segment_H_return_")->width, 3);
  EXPECT_EQ(generated("_stage_P_segment_G_return_")->sym_class, SYM_REG);
  EXPECT_EQ(generated("_stage_P_segment_G_return_")->reset, nullptr);
  EXPECT_EQ(generated("_stage_P_segment_G_")->sym_class, SYM_REG_INIT);
  EXPECT_EQ(eval_int(generated("_state_P_G_g0")->definition), 5);
}

// A call written before the segment it calls: the state register's term
// reads the segment's first state once the stage is lowered; two calls with
// different return states give the return register one term each.
TEST_F(stages, CallGoesToTheFirstStateAndSetsTheReturnState) {
  ASSERT_EQ(lower_source(design("    state_name s0, s1, s2;\n"
                                "    first_state s0;\n"
                                "    segment_name G;\n"
                                "    state s0 par { call G(s1); }\n"
                                "    state s1 par { call G(s2); }\n"
                                "    segment G { state_name g0, g1; first_state g1; state g1 par { return; } }\n")),
            0);
  EXPECT_EQ(errors(), "");
  symbol_entry* first = find_symbol("_state_P_G_g1");
  ASSERT_NE(first, nullptr);
  int calls = 0;
  for (op_node* term : terms(generated("_stage_P_state_reg"))) {
    ASSERT_NE(operand(term, 1), nullptr);
    EXPECT_FALSE(is_opcode(operand(term, 1), LINK));
    if (operand(term, 1) == first) ++calls;
  }
  EXPECT_EQ(calls, 2);
  std::vector<op_node*> returns = terms(generated("_stage_P_segment_G_return_"));
  ASSERT_EQ(returns.size(), 2u);
  EXPECT_EQ(operand(returns[0], 1), find_symbol("_state_P__s2"));
  EXPECT_EQ(operand(returns[1], 1), find_symbol("_state_P__s1"));
  // return: the segment's reset wire and the state register from the return register.
  EXPECT_EQ(operand(terms(generated("_stage_P_state_reg")).front(), 1), find_symbol("_stage_P_segment_G_return_"));
  EXPECT_EQ(terms(generated("_stage_P_segment_G_reset")).size(), 1u);
  EXPECT_EQ(terms(generated("_stage_P_segment_G_set")).size(), 2u);
}

// Without a return state, inside segment H, the called segment returns where
// H would have.
TEST_F(stages, CallWithoutReturnStateInheritsTheCallersReturn) {
  ASSERT_EQ(lower_source(design("    state_name s0;\n"
                                "    segment_name G, H;\n"
                                "    state s0 par { call H(s0); }\n"
                                "    segment H { state_name h0; first_state h0; state h0 par { call G(); } }\n"
                                "    segment G { state_name g0; first_state g0; state g0 par { return; } }\n")),
            0);
  EXPECT_EQ(errors(), "");
  std::vector<op_node*> t = terms(generated("_stage_P_segment_G_return_"));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(operand(t[0], 1), find_symbol("_stage_P_segment_H_return_"));
}

// relay inside a stage finishes it as the other starts; written without the
// keyword outside a stage it only starts the other.
TEST_F(stages, RelayFinishesTheStageAndStartsTheOther) {
  ASSERT_EQ(lower_source(design("    relay Q.U();\n", "  instruct start Q.U();\n")), 0);
  EXPECT_EQ(errors(), "");
  symbol_entry* active = generated("_stage_P");
  std::vector<op_node*> reset = terms(generated("_stage_P_reset"));
  ASSERT_EQ(reset.size(), 1u);
  EXPECT_EQ(operand(reset[0], 0), active);
  std::vector<op_node*> set = terms(generated("_stage_Q_set"));
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(operand(set[0], 0), active);
  EXPECT_EQ(operand(set[1], 0), find_symbol("start"));
  EXPECT_EQ(terms(generated("_task_Q_U_set")).size(), 2u);
  // Q's own finish.
  EXPECT_EQ(terms(generated("_stage_Q_reset")).size(), 1u);
}

// A stage without states keeps a one-bit state register, and the module's
// machine is current again afterwards.
TEST_F(stages, StageWithoutStatesRestoresTheEnclosingMachine) {
  ASSERT_EQ(lower_source(design("    a := d;\n")), 0);
  EXPECT_EQ(generated("_stage_P_state_reg")->width, 1);
  EXPECT_EQ(state_stack_depth(), 0);
  EXPECT_EQ(lowering().machine_owns_states, 0);
  EXPECT_EQ(lowering().state_count, 0);
}

// The copiers share a link and its record: a call copied before the
// segment's first state exists still reads it afterwards.
TEST_F(stages, CopiesShareALink) {
  symbol_entry* first = local("_state_P_G_g0", SYM_CONSTANT);
  tree_node* record = make_node(OP_PAIR, {local("_stage_P_segment_G_", SYM_REG_INIT), nullptr, nullptr});
  tree_node* link = make_node(LINK, {make_int_node(SCOPE_FIRST), record});
  tree_node* tree = make_node(SETREG, {local("r", SYM_REG), link});
  EXPECT_EQ(copy_tree(link), link);
  EXPECT_EQ(operand(copy_tree(tree), 1), link);
  EXPECT_EQ(subst_variables(link), link);
  EXPECT_EQ(operand(subst_variables(tree), 1), link);
  EXPECT_EQ(elaborate_expr(link, const_one, nullptr), link);
  as_op(record)->operands[SCOPE_FIRST] = first;
  EXPECT_EQ(get_link(link), first);
  EXPECT_EQ(messages(), "");
}

// Messages that no SFL text can reach (the scanner and the grammar make the
// stage's nets exist wherever its name can be written, and module actions
// stand before the stages): each at the line of its statement.
TEST_F(stages, UnknownStageTaskAndProcNames) {
  make_clock_reset();
  make_node(OP_LIST, {nullptr, nullptr});
  symbol_entry* stage = local("S", SYM_STAGE);
  symbol_entry* task = local("T", SYM_TASK);
  struct row {
    tree_node* statement;
    bool in_stage;
    const char* expected;
  };
  auto at_line = [](tree_node* n, int line) {
    n->line = line;
    return n;
  };
  const row rows[] = {
      {at_line(make_node(GENERATE, {stage, task, nullptr}), 11), false,
       "s.sfl:11:AA022:stage name S is not defined near ()\n"},
      {at_line(make_node(RELAY, {stage, task, make_node(OP_LIST, {nullptr, const_one})}), 12), false,
       "s.sfl:12:AA022:stage name S is not defined near ()\n"},
      {at_line(make_node(FINISH, {}), 13), true, "s.sfl:13:AA027:stage name S is not defined near (finish)\n"},
      // Module actions stand before the stages in an SFL module, where no
      // segment name is known yet.
      {at_line(make_node(CALL, {local("G", SYM_SEGMENT)}), 17), false, "s.sfl:17:AA017:call outside stage near ()\n"},
      {at_line(make_node(FINISH, {}), 14), false, "s.sfl:14:AA028:finish/relay outside stage or proc near ()\n"},
  };
  for (const row& r : rows) {
    error_flag = 0;
    lowering().stage = r.in_stage ? stage : nullptr;
    cur_line = r.statement->line;
    near_text.clear();
    std::string before = messages();
    lower_stage_statement(as_op(r.statement), const_one);
    EXPECT_EQ(messages().substr(before.size()), r.expected);
  }
  // The stage exists, its task does not; then the task exists but the stage
  // does not declare it.
  stage->declaration = nullptr;
  local("_stage_S_set", SYM_FUNC_SELF);
  error_flag = 0;
  cur_line = 15;
  std::string before = messages();
  lower_stage_statement(as_op(at_line(make_node(GENERATE, {stage, task, nullptr}), 15)), const_one);
  EXPECT_EQ(messages().substr(before.size()), "s.sfl:15:AA024:task name S.T is not defined near (_stage_S_set)\n");
  local("_task_S_T_set", SYM_FUNC_SELF);
  error_flag = 0;
  cur_line = 16;
  before = messages();
  tree_node* arguments = make_node(OP_LIST, {nullptr, const_one});
  lower_stage_statement(as_op(at_line(make_node(GENERATE, {stage, task, arguments}), 16)), const_one);
  EXPECT_EQ(messages().substr(before.size()), "s.sfl:16:AA025:task name S.T is not defined near (_task_S_T_set)\n");
}

}  // namespace
