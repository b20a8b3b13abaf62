// Control terminals, procedures and sequences at the database level: step
// registers and their hand-over terms, labels and gotos, returns, proc
// calls inside sequences, argument binding and every message.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "control_fixture.h"

namespace {

// Fixture for lowering control statements; it declares f, a SYM_FUNC_SELF terminal that most tests
// use as the FUNC whose body is lowered.
class sequences : public control_test {
 public:
  void SetUp() override {
    control_test::SetUp();
    // Recreated on each SetUp; the table test at the end declares it again by hand after resetting
    // only the database.
    f = declared("f", SYM_FUNC_SELF);
  }

  // Unlike net_checks::declared, this ORs FLAG_DECLARED into the flags local() set and takes a
  // width instead of a line.
  symbol_entry* declared(const char* name, int sym_class, int width = 1) {
    symbol_entry* s = local(name, sym_class, width);
    s->flags |= FLAG_DECLARED;
    return s;
  }
  static tree_node* set_one(symbol_entry* w) { return make_node(OP_ASSIGN, {w, num(1)}); }
  static tree_node* or_(tree_node* a, tree_node* b) { return make_node(OROP, {a, b}); }
  static tree_node* and_(tree_node* a, tree_node* b) { return make_node(ANDOP, {a, b}); }
  static tree_node* not_(tree_node* a) { return make_node(NOTOP, {a}); }

  // The items of a seq block as the grammar chains them: three-operand cells,
  // the head holding the item written last.
  static tree_node* items(const std::vector<tree_node*>& written) {
    tree_node* head = nullptr;
    // For written {A, B, C} the result is OP_SEQ(OP_SEQ(OP_SEQ(null, A, null), B, null), C, null);
    // the null third operands are where lowering puts each step register.
    for (tree_node* item : written) head = make_node(OP_SEQ, {head, item, nullptr});
    return head;
  }
  // A SEQ node with the item chain as its first operand and a null second operand.
  static tree_node* seq(const std::vector<tree_node*>& written) { return make_node(SEQ, {items(written), nullptr}); }

  // The step registers of a lowered seq, first item first.
  static std::vector<symbol_entry*> step_registers(tree_node* seq_node) {
    std::vector<symbol_entry*> regs;
    // The head cell holds the last item, so each register is inserted at the front to give written
    // order.
    for (tree_node* cell = operand(seq_node, 0); cell; cell = operand(cell, 0))
      regs.insert(regs.begin(), as_symbol_entry(operand(cell, 2)));
    return regs;
  }

  // Expects exactly one term and returns null when there is none, so the helpers below never index
  // an empty vector; a term's operand 0 is its guard and operand 1 its value.
  static op_node* only_term(const symbol_entry* s) {
    std::vector<op_node*> t = terms(s);
    EXPECT_EQ(t.size(), 1u) << s->name;
    return t.empty() ? nullptr : t[0];
  }
  static tree_node* guard_of(const symbol_entry* s) {
    op_node* t = only_term(s);
    return t ? operand(t, 0) : nullptr;
  }
  static tree_node* value_of_term(const symbol_entry* s) {
    op_node* t = only_term(s);
    return t ? operand(t, 1) : nullptr;
  }

  // The number of a generated "_reg_%d" name.
  static int number_of(const symbol_entry* s) { return std::atoi(s->name + std::strlen("_reg_")); }

  symbol_entry* f = nullptr;
};

// Three set-one items in f's body become three one-bit step registers, each starting at zero on
// the current clock and reset.
TEST_F(sequences, three_items_hand_a_token_from_step_to_step) {
  symbol_entry* x1 = declared("x1", SYM_WIRE);
  symbol_entry* x2 = declared("x2", SYM_WIRE);
  symbol_entry* x3 = declared("x3", SYM_WIRE);
  tree_node* block = seq({set_one(x1), set_one(x2), set_one(x3)});
  lower_stmt(make_node(FUNC, {f, block}), const_one);
  ASSERT_EQ(messages(), "");
  std::vector<symbol_entry*> r = step_registers(block);
  ASSERT_EQ(r.size(), 3u);
  for (symbol_entry* reg : r) {
    EXPECT_EQ(reg->sym_class, SYM_REG_INIT);
    EXPECT_EQ(reg->width, 1);
    EXPECT_SAME(reg->value, const_zero);
    EXPECT_EQ(reg->clock, cur_clock);
    EXPECT_EQ(reg->reset, cur_reset);
  }
  // The item written last gets the first register.
  EXPECT_LT(number_of(r[2]), number_of(r[1]));
  EXPECT_LT(number_of(r[1]), number_of(r[0]));

  // Item 1 runs in the cycle f fires or while r[0] is set; items 2 and 3 run only while their own
  // register is set.
  EXPECT_SAME(guard_of(x1), or_(f, r[0]));
  EXPECT_SAME(guard_of(x2), r[1]);
  EXPECT_SAME(guard_of(x3), r[2]);

  // No term sets r[0] in this block; whenever it is set it loads zero.
  EXPECT_SAME(guard_of(r[0]), r[0]);
  EXPECT_SAME(value_of_term(r[0]), const_zero);
  // r[1] loads r[0] | f, so the token reaches item 2 on the step after item 1; r[1] sits in its
  // own guard so it is cleared when neither source is high.
  EXPECT_SAME(guard_of(r[1]), or_(f, or_(r[1], r[0])));
  EXPECT_SAME(value_of_term(r[1]), or_(r[0], f));
  // Trace: with r[1]=1, r[2] loads 1; next cycle r[1]=0 and r[2]=1, so the guard is high, the
  // value is 0 and r[2] drops back.
  EXPECT_SAME(guard_of(r[2]), or_(r[2], r[1]));
  EXPECT_SAME(value_of_term(r[2]), r[1]);
  // Lowering leaves no current step behind once the seq is done.
  EXPECT_EQ(cur_seq_step, nullptr);
}

// A conditional goto in item 1 skips item 2 and enters item 3, whose step the label L names.
TEST_F(sequences, a_goto_to_a_label_written_later) {
  symbol_entry* c = declared("c", SYM_INPUT);
  symbol_entry* x2 = declared("x2", SYM_WIRE);
  symbol_entry* x3 = declared("x3", SYM_WIRE);
  symbol_entry* label = declared("L", SYM_LABEL);
  tree_node* jump = make_node(IF, {c, make_node(GOTO, {label})});
  tree_node* block = seq({jump, set_one(x2), make_node(LABEL, {label}), set_one(x3)});
  lower_stmt(make_node(FUNC, {f, block}), const_one);
  ASSERT_EQ(messages(), "");
  // The label cell is gone from the chain and the label names the step of
  // the item written after it.
  std::vector<symbol_entry*> r = step_registers(block);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(label->declaration, r[2]);

  // The goto and goin nets take the source and target step register names with _goto and _goin
  // suffixes.
  symbol_entry* goto_net = find_symbol((std::string(r[0]->name) + "_goto").c_str());
  symbol_entry* goin_net = find_symbol((std::string(r[2]->name) + "_goin").c_str());
  ASSERT_NE(goto_net, nullptr);
  ASSERT_NE(goin_net, nullptr);
  EXPECT_EQ(goto_net->sym_class, SYM_FUNC_SELF);
  EXPECT_EQ(goin_net->sym_class, SYM_FUNC_SELF);
  tree_node* taken = guard_of(goto_net);  // item 1's guard and the if's condition
  ASSERT_TRUE(is_opcode(taken, ANDOP)) << show(taken);
  EXPECT_SAME(operand(taken, 0), or_(f, r[0]));
  EXPECT_SAME(value_of_term(goto_net), const_one);
  // The target's goin net is driven under the same condition as the jump.
  EXPECT_SAME(guard_of(goin_net), taken);

  // The goto source list of the target step: (guard, step that jumped).
  tree_node* sources = goin_net->auxiliary;
  ASSERT_TRUE(is_opcode(sources, OP_LIST));
  // The list has a null head and one pair of the jump condition and the step that jumped.
  EXPECT_EQ(operand(sources, 0), nullptr);
  EXPECT_SAME(operand(operand(sources, 1), 0), taken);
  EXPECT_EQ(operand(operand(sources, 1), 1), r[0]);

  // Item 2 is not entered when item 1 jumped; item 3 is entered by the jump
  // or after item 2.
  EXPECT_SAME(value_of_term(r[1]), or_(and_(r[0], not_(goto_net)), and_(f, not_(goto_net))));
  EXPECT_SAME(guard_of(r[1]), or_(and_(f, not_(goto_net)), or_(r[1], r[0])));
  EXPECT_SAME(value_of_term(r[2]), or_(taken, r[1]));
  EXPECT_SAME(guard_of(r[2]), or_(taken, or_(r[2], r[1])));
}

// A conditional return in item 2 stores its condition on r[1] and keeps item 3 from starting.
TEST_F(sequences, a_return_ends_the_sequence_in_its_step) {
  symbol_entry* c = declared("c", SYM_INPUT);
  symbol_entry* x1 = declared("x1", SYM_WIRE);
  symbol_entry* x3 = declared("x3", SYM_WIRE);
  tree_node* block = seq({set_one(x1), make_node(IF, {c, make_node(RETURN, {})}), set_one(x3)});
  lower_stmt(make_node(FUNC, {f, block}), const_one);
  ASSERT_EQ(messages(), "");
  std::vector<symbol_entry*> r = step_registers(block);
  ASSERT_EQ(r.size(), 3u);
  // The return condition is ANDed with the step register of the item that holds the return.
  tree_node* returned = r[1]->auxiliary;
  ASSERT_TRUE(is_opcode(returned, ANDOP)) << show(returned);
  EXPECT_EQ(operand(returned, 0), r[1]);
  // Only the step with a return gets an auxiliary condition.
  EXPECT_EQ(r[0]->auxiliary, nullptr);
  // r[2] loads r[1] & !returned, so with c high during item 2, item 3 is skipped.
  EXPECT_SAME(value_of_term(r[2]), and_(r[1], not_(returned)));
}

// Lowering PROCNAME turns p into a zero-initialised busy register driven by the _proc_p_set and
// _proc_p_reset wires.
TEST_F(sequences, the_item_after_a_proc_call_waits_for_the_proc_to_finish) {
  symbol_entry* p = declared("p", SYM_PROC);
  symbol_entry* x2 = declared("x2", SYM_WIRE);
  lower_stmt(make_node(PROCNAME, {p, nullptr}), const_one);
  symbol_entry* set = find_symbol("_proc_p_set");
  symbol_entry* reset = find_symbol("_proc_p_reset");
  ASSERT_NE(set, nullptr);
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(p->sym_class, SYM_REG_INIT);
  EXPECT_SAME(p->value, const_zero);
  EXPECT_EQ(set->sym_class, SYM_FUNC_SELF);
  // p loads set under set | reset: set makes it 1, and reset alone clears it.
  EXPECT_SAME(guard_of(p), or_(set, reset));
  EXPECT_SAME(value_of_term(p), set);

  tree_node* block = seq({make_node(PROC, {p, nullptr}), set_one(x2)});
  lower_stmt(make_node(FUNC, {f, block}), const_one);
  ASSERT_EQ(messages(), "");
  std::vector<symbol_entry*> r = step_registers(block);
  ASSERT_EQ(r.size(), 2u);
  // The PROC item raises p's set wire under item 1's guard.
  EXPECT_SAME(guard_of(set), or_(f, r[0]));
  // Item 2 runs only in the cycle p is busy and its reset wire fires, the cycle that clears p.
  EXPECT_SAME(guard_of(x2), and_(r[1], and_(p, reset)));
  // r[1] is loaded when item 1 runs and then holds while p is busy and reset is low.
  EXPECT_SAME(value_of_term(r[1]), or_(or_(r[0], f), and_(r[1], and_(p, not_(reset)))));
}

// Lowering PROCDEF with a seq body gates every item by p and leaves cur_proc null afterwards.
TEST_F(sequences, a_seq_as_the_body_of_a_proc) {
  symbol_entry* p = declared("p", SYM_PROC);
  symbol_entry* x1 = declared("x1", SYM_WIRE);
  symbol_entry* x2 = declared("x2", SYM_WIRE);
  lower_stmt(make_node(PROCNAME, {p, nullptr}), const_one);
  symbol_entry* set = find_symbol("_proc_p_set");
  symbol_entry* reset = find_symbol("_proc_p_reset");
  tree_node* block = seq({set_one(x1), set_one(x2)});
  lower_stmt(make_node(PROCDEF, {p, block}), const_one);
  ASSERT_EQ(messages(), "");
  EXPECT_EQ(cur_proc, nullptr);
  std::vector<symbol_entry*> r = step_registers(block);
  ASSERT_EQ(r.size(), 2u);
  // Items run only while the proc's busy register p is set.
  EXPECT_SAME(guard_of(x1), and_(p, r[0]));
  EXPECT_SAME(guard_of(x2), and_(r[1], p));
  // The proc's set wire starts the first step; its reset wire clears every
  // step.
  EXPECT_SAME(value_of_term(r[0]), set);
  EXPECT_SAME(guard_of(r[0]), or_(or_(set, reset), r[0]));
  // r[1] loads r[0] & !reset, so a reset in the same cycle stops the hand-over.
  EXPECT_SAME(value_of_term(r[1]), and_(r[0], not_(reset)));
  EXPECT_SAME(guard_of(r[1]), or_(reset, or_(r[0], or_(r[1], r[0]))));
}

// FUNC ANDs f with the outer guard g for the terms of its body and clears cur_function afterwards;
// DO sets f to 1 under g.
TEST_F(sequences, control_terminal_behaviour_and_activation) {
  symbol_entry* g = declared("g", SYM_INPUT);
  symbol_entry* y = declared("y", SYM_WIRE);
  lower_stmt(make_node(FUNC, {f, set_one(y)}), g);
  EXPECT_SAME(guard_of(y), and_(f, g));
  EXPECT_EQ(cur_function, nullptr);

  lower_stmt(make_node(DO, {f, nullptr}), g);
  EXPECT_SAME(guard_of(f), g);
  EXPECT_SAME(value_of_term(f), const_one);
  EXPECT_EQ(messages(), "");
}

// Under -sc_hook each control construct leaves a record for the SystemC
// writer: the one term of an anonymous simulation net.
TEST_F(sequences, hook_records_under_sc_hook) {
  // Enabled only around the four lowerings and cleared before the records are read.
  edit_options().opt_sc_hook = 1;
  symbol_entry* g = declared("g", SYM_INPUT);
  symbol_entry* p = declared("p", SYM_PROC);
  lower_stmt(make_node(PROCNAME, {p, nullptr}), const_one);
  // PROCNAME, lowered just before, leaves no record; FUNC, PROCDEF and PROC leave one each, found
  // below in symbol-list order.
  lower_stmt(make_node(FUNC, {f, nullptr}), g);
  lower_stmt(make_node(PROCDEF, {p, nullptr}), const_one);
  lower_stmt(make_node(PROC, {p, nullptr}), g);
  edit_options().opt_sc_hook = 0;
  std::vector<std::string> hooks;
  // Each record is the one term of a SYM_SIM_NET, printed as guard then value.
  for (symbol_entry* e = local_symbols; e; e = e->next) {
    if (e->sym_class != SYM_SIM_NET) continue;
    tree_node* record = value_of_term(e);
    if (is_opcode(record, FOOKW) || is_opcode(record, FOOKR)) continue;  // assignments' own hooks
    hooks.push_back(show(guard_of(e)) + " " + show(record));
  }
  std::vector<std::string> expected = {
      "(ANDOP f g) (FOOKF f (ANDOP f g))",
      "'1' (FOOKPD p p)",
      "g (FOOKP p _proc_p_set)",
  };
  EXPECT_EQ(hooks, expected);
  EXPECT_EQ(messages(), "");
}

TEST_F(sequences, return_with_a_value_drives_the_return_net) {
  symbol_entry* rv = declared("rv", SYM_WIRE, 4);
  symbol_entry* v = declared("v", SYM_INPUT, 4);
  // f->auxiliary names the return net, so RETURN v drives rv with v under f's guard.
  f->auxiliary = rv;
  lower_stmt(make_node(FUNC, {f, make_node(RETURN, {v})}), const_one);
  EXPECT_SAME(guard_of(rv), f);
  EXPECT_SAME(value_of_term(rv), v);
  EXPECT_EQ(messages(), "");
}

TEST_F(sequences, arguments_by_position_and_by_name) {
  symbol_entry* a = declared("a", SYM_WIRE, 4);
  symbol_entry* b = declared("b", SYM_WIRE, 4);
  symbol_entry* x = declared("x", SYM_INPUT, 4);
  symbol_entry* y = declared("y", SYM_INPUT, 4);
  symbol_entry* t = declared("t", SYM_FUNC_SELF);
  // t's declaration pairs t with its formal list a, b; positional actuals x, y bind in order under
  // the call's guard.
  t->declaration = make_node(OP_PAIR, {t, reverse_chain(OP_LIST, {a, b})});
  symbol_entry* g = declared("g", SYM_INPUT);
  lower_stmt(make_node(DO, {t, reverse_chain(OP_LIST, {x, y})}), g);
  EXPECT_SAME(value_of_term(a), x);
  EXPECT_SAME(value_of_term(b), y);
  EXPECT_SAME(guard_of(a), g);

  symbol_entry* h = declared("h", SYM_INPUT);
  // Named actuals b = x and a = y bind by name, whatever order they are written in.
  tree_node* named = reverse_chain(OP_LIST, {make_node(OP_ASSIGN, {b, x}), make_node(OP_ASSIGN, {a, y})});
  lower_stmt(make_node(DO, {t, named}), h);
  // a now has one term from each call; terms(a)[0] is the one from this named call, whose value is
  // y.
  EXPECT_EQ(terms(a).size(), 2u);
  EXPECT_SAME(operand(terms(a)[0], 1), y);
  EXPECT_SAME(operand(terms(b)[0], 1), x);
  EXPECT_EQ(messages(), "");

  // A proc's arguments are registers.
  symbol_entry* p = declared("p", SYM_PROC);
  symbol_entry* pa = declared("pa", SYM_REG, 4);
  // A proc's formal list is its declaration itself, with no OP_PAIR around it, and PROCNAME
  // receives it.
  p->declaration = reverse_chain(OP_LIST, {pa});
  lower_stmt(make_node(PROCNAME, {p, p->declaration}), const_one);
  lower_stmt(make_node(PROC, {p, reverse_chain(OP_LIST, {x})}), g);
  EXPECT_SAME(guard_of(pa), g);
  EXPECT_SAME(value_of_term(pa), x);
  EXPECT_EQ(messages(), "");
}

TEST_F(sequences, argument_mismatches) {
  symbol_entry* a = declared("a", SYM_WIRE, 4);
  symbol_entry* b = declared("b", SYM_WIRE, 4);
  symbol_entry* z = declared("z", SYM_WIRE, 4);
  symbol_entry* w = declared("w", SYM_WIRE, 4);
  symbol_entry* x = declared("x", SYM_INPUT, 4);
  symbol_entry* t = declared("t", SYM_FUNC_SELF);
  t->declaration = make_node(OP_PAIR, {t, reverse_chain(OP_LIST, {a, b})});
  cur_line = 20;
  // z and w are not formals of t, so each named actual draws one AA001 at cur_line near the
  // callee.
  tree_node* misspelt = reverse_chain(OP_LIST, {make_node(OP_ASSIGN, {z, x}), make_node(OP_ASSIGN, {w, x})});
  lower_stmt(make_node(DO, {t, misspelt}), const_one);
  EXPECT_EQ(messages(),
            "top.velk:20:AA001:argument name is not match near (t)\n"
            "top.velk:20:AA001:argument name is not match near (t)\n");

  // Reset only the database, so the symbols this half needs are declared again.
  database_test::TearDown();
  database_test::SetUp();
  a = declared("a", SYM_WIRE, 4);
  b = declared("b", SYM_WIRE, 4);
  t = declared("t", SYM_FUNC_SELF);
  t->declaration = make_node(OP_PAIR, {t, reverse_chain(OP_LIST, {a, b})});
  cur_line = 21;
  // Three actuals for two formals give one AA002, not one per extra actual.
  lower_stmt(make_node(DO, {t, reverse_chain(OP_LIST, {num(1), num(2), num(3)})}), const_one);
  // The near text is the argument last assigned.
  std::string reported = messages();
  EXPECT_EQ(reported.rfind("top.velk:21:AA002:number of arguments is not match near (", 0), 0u) << reported;
  EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1);
}

// A named and a positional actual in one call: the call is named, and the
// positional actual, which has no name, is refused, whichever is written last.
TEST_F(sequences, named_and_positional_arguments_mixed_in_either_order) {
  for (bool positional_last : {true, false}) {
    SCOPED_TRACE(positional_last ? "t(a = x, y)" : "t(y, a = x)");
    TearDown();
    SetUp();
    symbol_entry* x = declared("x", SYM_INPUT, 4);
    symbol_entry* y = declared("y", SYM_INPUT, 4);
    symbol_entry* a = declared("a", SYM_WIRE, 4);
    symbol_entry* b = declared("b", SYM_WIRE, 4);
    symbol_entry* t = declared("t", SYM_FUNC_SELF);
    t->declaration = make_node(OP_PAIR, {t, reverse_chain(OP_LIST, {a, b})});
    tree_node* named = make_node(OP_ASSIGN, {a, x});
    // One OP_ASSIGN named actual and one bare positional y, in either written order.
    tree_node* written = positional_last ? reverse_chain(OP_LIST, {named, y}) : reverse_chain(OP_LIST, {y, named});
    cur_line = 20;
    lower_stmt(make_node(DO, {t, written}), const_one);
    // The near text is whatever was lowered last.
    std::string reported = messages();
    EXPECT_EQ(reported.rfind("top.velk:20:AA001:argument name is not match near (", 0), 0u) << reported;
    EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << reported;
    // The positional y is refused instead of binding to the second formal, so b gets no term.
    EXPECT_TRUE(terms(b).empty());
  }
  // A proc call mixes the same way.
  for (bool positional_last : {true, false}) {
    SCOPED_TRACE(positional_last ? "p(r := x, y)" : "p(y, r := x)");
    TearDown();
    SetUp();
    symbol_entry* x = declared("x", SYM_INPUT, 4);
    symbol_entry* y = declared("y", SYM_INPUT, 4);
    symbol_entry* p = declared("p", SYM_PROC);
    symbol_entry* r = declared("r", SYM_REG, 4);
    symbol_entry* s = declared("s", SYM_REG, 4);
    p->declaration = reverse_chain(OP_LIST, {r, s});
    lower_stmt(make_node(PROCNAME, {p, p->declaration}), const_one);
    // For a proc the named form is SETREG, r := x.
    tree_node* named = make_node(SETREG, {r, x});
    tree_node* written = positional_last ? reverse_chain(OP_LIST, {named, y}) : reverse_chain(OP_LIST, {y, named});
    cur_line = 21;
    lower_stmt(make_node(PROC, {p, written}), const_one);
    std::string reported = messages();
    EXPECT_EQ(reported.rfind("top.velk:21:AA001:argument name is not match near (", 0), 0u) << reported;
    EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << reported;
    // s, which y would fill by position, is left without a term.
    EXPECT_TRUE(terms(s).empty());
  }
}

TEST_F(sequences, misplaced_statements_are_reported) {
  struct row {
    const char* name;
    tree_node* (*build)(sequences*);
    const char* expected;
  };
  const std::vector<row> rows = {
      {"seq outside a function", [](sequences* t) { return t->seq({}); },
       "top.velk:5:AA015:seq block outside function near (seq)\n"},
      {"seq nested in an if inside a proc",
       [](sequences* t) {
         symbol_entry* p = t->declared("p", SYM_PROC);
         symbol_entry* c = t->declared("c", SYM_INPUT);
         // Lowered while building so p counts as a declared proc; this step must stay silent.
         lower_stmt(make_node(PROCNAME, {p, nullptr}), const_one);
         return make_node(PROCDEF, {p, make_node(IF, {c, t->seq({})})});
       },
       "top.velk:5:AA111:seq block must be top level of proc near (seq)\n"},
      {"init outside a simulation module", [](sequences*) { return make_node(INIT, {nullptr, nullptr}); },
       "top.velk:5:AA100:Simulation directive(_init) cannot use here near ()\n"},
      {"return without value outside a seq", [](sequences* t) { return make_node(FUNC, {t->f, make_node(RETURN, {})}); },
       "top.velk:5:AA112:return without value near (return)\n"},
      {"return with a value outside a function", [](sequences*) { return make_node(RETURN, {num(1)}); },
       "top.velk:5:AA021:return outside function near ()\n"},
      {"return with a value and no return net",
       [](sequences* t) { return make_node(FUNC, {t->f, make_node(RETURN, {num(1)})}); },
       "top.velk:5:AA090:return value is not defined for f near (return)\n"},
      {"goto outside a seq", [](sequences* t) { return make_node(GOTO, {t->declared("L", SYM_LABEL)}); },
       "top.velk:5:AA138:goto L outside a seq block near (L)\n"},
      {"call of a proc never declared", [](sequences* t) { return make_node(PROC, {t->declared("q", SYM_PROC), nullptr}); },
       "top.velk:5:AA023:proc name q is not defined near (q)\n"},
      {"activation of a missing submodule terminal",
       [](sequences* t) {
         // DO with three operands: submodule, terminal and an empty argument list; u has no go
         // terminal.
         return make_node(DO, {t->declared("u", SYM_SUBMODULE), t->declared("go", SYM_FUNC_IN), nullptr});
       },
       "top.velk:5:AA029:submodule:u.go is not defined near (u)\n"},
      {"behaviour of a missing submodule terminal",
       [](sequences* t) {
         return make_node(FUNC, {t->declared("u", SYM_SUBMODULE), t->declared("done", SYM_FUNC_OUT), nullptr});
       },
       "top.velk:5:AA014:(u).(done) is not declared near ()\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    database_test::TearDown();
    database_test::SetUp();
    // f is declared again in the fresh database for the rows that use it.
    f = declared("f", SYM_FUNC_SELF);
    cur_line = 5;
    tree_node* stmt = r.build(this);
    EXPECT_EQ(messages(), "");
    lower_stmt(stmt, const_one);
    EXPECT_EQ(messages(), r.expected);
    // Each misplacement is an error, whereas a logic loop is only a warning.
    EXPECT_EQ(error_flag, 1);
  }
}

}  // namespace
