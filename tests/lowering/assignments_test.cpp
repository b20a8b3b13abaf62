// Assignments: the terms they leave, conflicts, merging, widths, the
// compile-time forms, concatenated destinations and memory writes.
#include "lowering_fixture.h"

#include "core/overlap_index.h"

namespace {

using assignments = lowering_test;

// Three pairs of unconditional assignments: a declared wire that gets two different values, a
// declared wire that gets the same value twice, and a generated net that gets the same value
// twice. Only the generated net accepts the duplicate.
TEST_F(assignments, conflicting_wire_drivers) {
  symbol_entry* w = local("w", SYM_WIRE, 2);
  w->flags |= FLAG_DECLARED;
  symbol_entry* v = local("v", SYM_WIRE, 2);
  v->flags |= FLAG_DECLARED;
  symbol_entry* g = local("_gen", SYM_WIRE, 2);  // a generated net

  // Two different values: a conflict.
  lower(assign(w, num(1)));
  // Both terms have no guard, so they always overlap. The second value differs from the first,
  // which gives AA088 at cur_line 1.
  lower(assign(w, num(2)));
  EXPECT_EQ(messages(), "top.velk:1:AA088:wire assertion conflict near (w)\n");
  // The flag is cleared so that the count checks on v and the final error_flag check on g see only
  // what their own assignments cause.
  error_flag = 0;
  // The same value on a declared wire: still a conflict.
  lower(assign(v, num(1)));
  lower(assign(v, num(1)));
  // The equal second value is still refused on a declared wire. Only the first term stays.
  EXPECT_EQ(terms(v).size(), 1u);
  error_flag = 0;
  // The same value on a generated net: tolerated, one term more.
  lower(assign(g, num(1)));
  lower(assign(g, num(1)));
  // The duplicate is appended rather than refused, and no error is raised.
  EXPECT_EQ(terms(g).size(), 2u);
  EXPECT_EQ(error_flag, 0);
}

// Guards c and d are distinct inputs with no shared structure, so overlap cannot be shown. Both
// terms are kept and no message is printed.
TEST_F(assignments, guards_that_do_not_evidently_overlap_give_two_terms) {
  symbol_entry* w = local("w", SYM_WIRE, 2);
  w->flags |= FLAG_DECLARED;
  symbol_entry* c = local("c", SYM_INPUT, 1);
  symbol_entry* d = local("d", SYM_INPUT, 1);
  lower(assign(w, num(1)), c);
  lower(assign(w, num(2)), d);
  EXPECT_EQ(terms(w).size(), 2u);
  EXPECT_EQ(messages(), "");
}

TEST_F(assignments, guards_overlap_is_a_syntactic_test) {
  symbol_entry* c = local("c", SYM_INPUT, 1);
  symbol_entry* d = local("d", SYM_INPUT, 1);
  symbol_entry* e = local("e", SYM_INPUT, 1);
  symbol_entry* n1 = local("n1", SYM_FUNC_SELF, 1);
  symbol_entry* n2 = local("n2", SYM_FUNC_SELF, 1);
  symbol_entry* r1 = local("r1", SYM_REG, 1);
  symbol_entry* r2 = local("r2", SYM_REG, 1);
  symbol_entry* x2 = local("x2", SYM_INPUT, 2);
  // A list holding one pair (c, const_one). It is shared by pointer between two nets and two
  // registers so that their definitions compare equal.
  tree_node* same_definition = make_node(OP_LIST, {nullptr, make_node(OP_PAIR, {c, const_one})});
  n1->definition = n2->definition = r1->definition = r2->definition = same_definition;
  struct overlap_case {
    const char* what;
    tree_node* a;
    tree_node* b;
    // 1 when guards_overlap reports that the two guards may hold together, 0 when it reports that
    // they cannot.
    int expected;
  };
  const overlap_case cases[] = {
      {"null", nullptr, c, 0},
      {"equal", c, c, 1},
      {"one unconditional", const_one, d, 1},
      {"different inputs", c, d, 0},
      {"nets with equal definitions", n1, n2, 1},
      {"registers with equal definitions", r1, r2, 0},
      {"a or-ed guard holds one of them", c, op(OROP, {d, c}), 1},
      {"an and-ed guard with it as a factor", c, op(ANDOP, {c, e}), 1},
      {"an and-ed guard without it", c, op(ANDOP, {d, e}), 0},
      {"or on the left", op(OROP, {d, c}), c, 1},
      {"then and else of one condition", op(ANDOP, {e, c}), op(ANDOP, {e, op(NOTOP, {c})}), 0},
      // A guard that can never hold overlaps nothing: the else value of an
      // if expression under a guard of its own condition.
      {"a condition and its negation", c, op(ANDOP, {c, op(NOTOP, {c})}), 0},
      {"a condition and its negation further in", op(ANDOP, {op(ANDOP, {c, e}), op(NOTOP, {c})}), e, 0},
      {"a condition and another's negation", c, op(ANDOP, {c, op(NOTOP, {d})}), 1},
      {"x && ~x of two bits may hold", x2, op(LANDOP, {x2, op(NOTOP, {x2})}), 1},
  };
  // Each failure prints the case's name. Equal definitions make nets overlap but not registers. A
  // guard that contains a condition and its own negation as and-ed factors overlaps nothing, while
  // the logical and of a two-bit x and its negation is still counted as overlapping.
  for (const overlap_case& k : cases) EXPECT_EQ(guards_overlap(k.a, k.b), k.expected) << k.what;
}

// A table's guards share operands and differ in a constant: a new guard is
// compared only with the older terms that can overlap it, not with every
// term that shares an operand or a constant of another value.
TEST_F(assignments, a_guard_is_compared_with_the_terms_it_may_overlap) {
  // 2000 entries per signal. The candidate counts below show that an index lookup returns none of
  // them for a guard with an unused constant, and exactly one for a reused constant.
  constexpr int rounds = 2000;
  symbol_entry* y = local("y", SYM_WIRE, 16);
  y->flags |= FLAG_DECLARED;
  symbol_entry* z = local("z", SYM_WIRE, 16);
  z->flags |= FLAG_DECLARED;
  symbol_entry* s = local("s", SYM_INPUT, 16);
  symbol_entry* e = local("e", SYM_INPUT, 1);
  // Every entry has the same operands s and e and differs only in the constant k, so every guard
  // is distinct.
  auto entry = [&](int k) { return op(ANDOP, {op(EQ, {s, num(k)}), e}); };
  // y = k under (s == k) & e, as written; z = k under a net of the
  // condition, as an if statement makes it.
  for (int k = 0; k < rounds; ++k) {
    lower(assign(y, num(k)), entry(k));
    // The if statement moves the condition into a net, so z's guards are nets rather than the
    // expressions themselves.
    lower(op(IF, {entry(k), assign(z, num(k))}));
  }
  ASSERT_EQ(messages(), "");
  // With distinct constants no two guards are equal, so nothing merges or conflicts. There is one
  // term per round.
  ASSERT_EQ(terms(y).size(), static_cast<std::size_t>(rounds));
  ASSERT_EQ(terms(z).size(), static_cast<std::size_t>(rounds));
  // Guards as the lowering keeps them (constants sized, conditions in
  // nets): one more entry's, taken from a signal of its own.
  symbol_entry* other = local("other", SYM_WIRE, 16);
  // The constant 2000 lies past the last round, so this entry's guard matches no older term of y
  // or z.
  lower(assign(other, num(0)), entry(rounds));
  lower(op(IF, {entry(rounds), assign(other, num(1))}));
  ASSERT_EQ(terms(other).size(), 2u);
  // Neither of other's two guards, one direct and one made by the if statement, finds a candidate
  // among y's or z's 2000 terms.
  EXPECT_EQ(overlap_candidates(y, terms(other)[1].guard).size(), 0u);
  EXPECT_EQ(overlap_candidates(z, terms(other)[0].guard).size(), 0u);
  // An older entry's own guard finds just that entry, and its condition
  // made again finds the net of the first.
  EXPECT_EQ(overlap_candidates(y, terms(y)[rounds / 2].guard).size(), 1u);
  // entry(1000) is built again, and z is given 2000 where it already holds 1000. The rebuilt
  // condition reaches z's older term through the net of the first condition, and the different
  // value raises AA088.
  lower(op(IF, {entry(rounds / 2), assign(z, num(rounds))}));
  EXPECT_EQ(messages(), "top.velk:1:AA088:wire assertion conflict near (z)\n");
}

// An equal register value written twice is a conflict (AA087) and keeps one term. With debug_flag
// set, the same pair is accepted silently as two terms.
TEST_F(assignments, register_conflicts_and_the_debug_warning) {
  module_with_clock();
  symbol_entry* r = local("r", SYM_REG, 2);
  lower(setreg(r, num(1)));
  lower(setreg(r, num(1)));
  EXPECT_EQ(messages(), "top.velk:1:AA087:register assertion conflict near (r)\n");
  EXPECT_EQ(terms(r).size(), 1u);

  error_flag = 0;
  debug_flag = 1;
  symbol_entry* q = local("q", SYM_REG, 2);
  lower(setreg(q, num(1)));
  lower(setreg(q, num(1)));
  EXPECT_EQ(error_flag, 0);
  EXPECT_EQ(terms(q).size(), 2u);
}

// With opt_sel and without opt_sim, two assignments of the same value x are folded into one term.
// Their guards are or-ed with the later guard on the left: OROP(d,c).
TEST_F(assignments, opt_sel_merges_equal_values_later_guard_first) {
  edit_options().opt_sel = 1;
  edit_options().opt_sim = 0;
  symbol_entry* w = local("w", SYM_WIRE, 1);
  symbol_entry* x = local("x", SYM_INPUT, 1);
  symbol_entry* c = local("c", SYM_INPUT, 1);
  symbol_entry* d = local("d", SYM_INPUT, 1);
  lower(assign(w, x), c);
  lower(assign(w, x), d);
  ASSERT_EQ(terms(w).size(), 1u);
  EXPECT_EQ(show(terms(w)[0].guard), "OROP(d,c)");

  // With -sim only an exact duplicate is dropped.
  edit_options().opt_sim = 1;
  // With opt_sim on, the same pair of assignments stays as two separate terms.
  symbol_entry* v = local("v", SYM_WIRE, 1);
  lower(assign(v, x), c);
  lower(assign(v, x), d);
  EXPECT_EQ(terms(v).size(), 2u);
  symbol_entry* r = local("r", SYM_REG, 1);
  // opt_sim is cleared again before the register writes, so r merges like w.
  edit_options().opt_sim = 0;
  module_with_clock();
  lower(setreg(r, x), c);
  lower(setreg(r, x), d);
  ASSERT_EQ(terms(r).size(), 1u);
  EXPECT_EQ(show(terms(r)[0].guard), "OROP(d,c)");
}

TEST_F(assignments, constants_are_sized_and_width_mismatches_warned) {
  symbol_entry* w = local("w", SYM_WIRE, 3);
  symbol_entry* v = local("v", SYM_WIRE, 3);
  symbol_entry* x = local("x", SYM_INPUT, 8);
  // The constant 5 is sized to w's 3 bits: '101'.
  lower(assign(w, num(5)));
  EXPECT_EQ(show(terms(w)[0].value), "'101'");
  // The warning carries cur_line 8, the line at which the statement is built.
  cur_line = 8;
  tree_node* stmt = assign(v, x);
  lower(stmt);
  EXPECT_EQ(messages(), "top.velk:8:AW069:Warning: Operand width unmatch near (x)\n");
  // The 8-bit x into a 3-bit wire only warns (AW069). The term's value is x itself, not a
  // truncated copy.
  EXPECT_EQ(terms(v)[0].value, x);
}

// An integer variable keeps its value in depth, and the value changes at once. The guard c does
// not defer the first assignment: depth becomes 4. i + 1 then reads 4 and stores 5.
TEST_F(assignments, integer_variables_take_their_value_at_compile_time) {
  symbol_entry* i = local("i", SYM_INTEGER, 32);
  symbol_entry* c = local("c", SYM_INPUT, 1);
  lower(assign(i, num(4)), c);
  EXPECT_EQ(i->depth, 4);
  lower(assign(i, make_int_expr_node(OP_ADD, {i, num(1)})));
  EXPECT_EQ(i->depth, 5);
  EXPECT_EQ(eval_int(i), 5);
}

TEST_F(assignments, a_variable_assigned_under_a_guard_keeps_its_value_elsewhere) {
  symbol_entry* v = local("v", SYM_VARIABLE, 4);
  symbol_entry* x = local("x", SYM_INPUT, 4);
  symbol_entry* c = local("c", SYM_INPUT, 1);
  // next_temp gives the number that the next generated net will take. The expected net names below
  // are counted from it.
  int n = next_temp();
  lower(assign(v, x), c);
  // _net_n carries the new value; reading v for the "else" makes _net_n+1,
  // its first value, 0.
  symbol_entry* carrier = as_symbol(v->definition);
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(carrier->name, net(n));
  std::vector<guarded> t = terms(carrier);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(show(t[0].guard), "NOTOP(c)");
  EXPECT_EQ(show(t[0].value), net(n + 1));
  // The terms are listed newest first. The term under c, written first, comes last, and the added
  // "else" term under NOTOP(c) comes first.
  EXPECT_EQ(t[1].guard, c);
  EXPECT_EQ(t[1].value, x);
  // The first value of v is its own net, holding zero sized to v's 4 bits.
  EXPECT_EQ(show(terms(find_symbol(net(n + 1).c_str()))[0].value), "'0000'");

  // Unconditionally: one term, no "else".
  symbol_entry* u = local("u", SYM_VARIABLE, 4);
  lower(assign(u, x));
  EXPECT_EQ(terms(as_symbol(u->definition)).size(), 1u);
  EXPECT_EQ(messages(), "");
}

TEST_F(assignments, a_concatenated_destination_slices_a_carrier) {
  symbol_entry* a = local("a", SYM_WIRE, 2);
  symbol_entry* b = local("b", SYM_WIRE, 3);
  symbol_entry* x = local("x", SYM_INPUT, 5);
  int n = next_temp();
  // {a,b} = x. The 5-bit x goes into carrier net n. The first listed destination takes the high
  // bits: a (2 bits) reads bits 4..3 and b (3 bits) reads bits 2..0.
  lower(assign(op(CONCAT, {chain(OP_LIST, {a, b})}), x));
  EXPECT_EQ(show(terms(a)[0].value), "OP_SELECT(" + net(n) + ",4,3)");
  EXPECT_EQ(show(terms(b)[0].value), "OP_SELECT(" + net(n) + ",2,0)");
  EXPECT_EQ(show(terms(find_symbol(net(n).c_str()))[0].value), "x");
  EXPECT_EQ(messages(), "");

  symbol_entry* y = local("y", SYM_INPUT, 4);
  cur_line = 3;
  // A 4-bit y against 5 destination bits is an error (AA082) at cur_line 3, not a warning.
  tree_node* stmt = assign(op(CONCAT, {chain(OP_LIST, {a, b})}), y);
  lower(stmt);
  EXPECT_NE(messages().find("top.velk:3:AA082:Operand width unmatch near (=)"), std::string::npos);
}

TEST_F(assignments, concatenated_registers) {
  module_with_clock();
  symbol_entry* a = local("a", SYM_REG, 1);
  symbol_entry* b = local("b", SYM_REG, 3);
  symbol_entry* x = local("x", SYM_INPUT, 4);
  int n = next_temp();
  // Register destinations slice the same way: the 1-bit a reads bit 3 and the 3-bit b reads bits
  // 2..0 of the 4-bit carrier.
  lower(setreg(op(CONCAT, {chain(OP_LIST, {a, b})}), x));
  EXPECT_EQ(show(terms(a)[0].value), "OP_SELECT(" + net(n) + ",3,3)");
  EXPECT_EQ(show(terms(b)[0].value), "OP_SELECT(" + net(n) + ",2,0)");
}

TEST_F(assignments, memory_addresses) {
  module_with_clock();
  symbol_entry* one = local("one", SYM_MEM, 8);
  one->depth = 1;
  symbol_entry* five = local("five", SYM_MEM, 8);
  five->depth = 5;
  symbol_entry* a8 = local("a8", SYM_INPUT, 8);
  symbol_entry* d = local("d", SYM_INPUT, 8);

  // A one-word memory: every address is word 0, constant or not.
  lower(op(SETMEM, {one, num(0), d}));
  // A non-constant address under a guard also lowers to address 0 on a one-word memory.
  lower(op(SETMEM, {one, a8, d}), local("c", SYM_INPUT, 1));
  // An expression address is likewise replaced by 0.
  lower(op(SETMEM, {one, op(OP_ADD, {a8, num(1), nullptr}), d}), local("c2", SYM_INPUT, 1));
  for (const guarded& t : terms(one)) EXPECT_EQ(show(t.address), "0");
  EXPECT_EQ(messages(), "");

  // Five words have 3 address bits.
  lower(op(SETMEM, {five, num(4), num(7)}));
  // Depth 5 needs 3 address bits, so address 4 becomes '100' and the data value 7 is sized to the
  // memory's 8 bits.
  EXPECT_EQ(show(terms(five)[0].address), "'100'");
  EXPECT_EQ(show(terms(five)[0].value), "'00000111'");

  // Beyond the last word.
  cur_line = 17;
  // Address 5 equals the depth, so it is past word 4. AA131 is reported at cur_line 17.
  tree_node* stmt = op(SETMEM, {five, num(5), d});
  lower(stmt);
  EXPECT_EQ(messages(), "top.velk:17:AA131:memory address out of range near (five)\n");
}

TEST_F(assignments, a_memory_address_of_another_width_goes_through_a_carrier) {
  module_with_clock();
  symbol_entry* m = local("m", SYM_MEM, 8);
  // 100 words need 7 address bits (2^7 = 128 >= 100), so the 8-bit address a8 is one bit too wide.
  m->depth = 100;
  symbol_entry* a8 = local("a8", SYM_INPUT, 8);
  symbol_entry* d = local("d", SYM_INPUT, 8);
  int n = next_temp();
  cur_line = 4;
  tree_node* stmt = op(SETMEM, {m, a8, d});
  lower(stmt);
  EXPECT_EQ(messages(),
            "top.velk:4:AW106:Warning: memory address width unmatch near (m)\n"
            "top.velk:4:AW096:Truncation will occur near (a8)\n");
  // The address becomes carrier net n, which is 7 bits wide. Both a width warning (AW106) and a
  // truncation warning (AW096) are reported.
  EXPECT_EQ(show(terms(m)[0].address), net(n));
  EXPECT_EQ(find_symbol(net(n).c_str())->width, 7);
}

TEST_F(assignments, range_assignment_of_a_variable) {
  symbol_entry* v = local("v", SYM_VARIABLE, 8);
  symbol_entry* x = local("x", SYM_INPUT, 2);
  int n = next_temp();
  // v[5:4] = x on an 8-bit variable. Three nets are made: v's old value, the 2-bit range, and the
  // whole new value.
  lower(op(RANGE, {v, op(OP_PAIR, {num(5), num(4)}), x}));
  // n: v's first value (0); n+1: the range; n+2: the whole new value.
  symbol_entry* whole = as_symbol(v->definition);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->name, net(n + 2));
  std::vector<guarded> t = terms(whole);
  ASSERT_EQ(t.size(), 1u) << "no term under the false guard";
  std::string old = net(n);
  // The new value is rebuilt as old[7:6], then the range, then old[3:0]: 2 + 2 + 4 = 8 bits.
  EXPECT_EQ(show(t[0].value),
            "CONCAT(OP_SELECT(" + old + ",7,6),CONCAT(" + net(n + 1) + ",OP_SELECT(" + old + ",3,0)))");

  struct bad_range {
    int msb, lsb;
  };
  // Each of these ranges is invalid. 3:4 has msb below lsb, 2:-1 has a negative lsb, and 8:7
  // reaches bit 8 of bits 0..7. Each one sets error_flag.
  for (bad_range r : {bad_range{3, 4}, bad_range{2, -1}, bad_range{8, 7}}) {
    error_flag = 0;
    lower(op(RANGE, {v, op(OP_PAIR, {num(r.msb), num(r.lsb)}), x}));
    EXPECT_EQ(error_flag, 1) << r.msb << ":" << r.lsb;
  }
  EXPECT_NE(messages().find("AA063:Wrong subrange value near (:)"), std::string::npos);
}

TEST_F(assignments, submodule_terminals) {
  module_with_clock();
  symbol_entry* u = local("u", SYM_SUBMODULE, 1);
  symbol_entry* a = local("a", SYM_INPUT, 4);
  symbol_entry* q = local("q", SYM_REG, 4);
  symbol_entry* t = local("t", SYM_INPUT, 4);
  symbol_entry* net_a = local("_u_a", SYM_WIRE, 4);
  local("_u_q", SYM_REG, 4);
  // Assigning to u's terminal a drives the net _u_a. The constant 9 is sized to its 4 bits:
  // '1001'.
  lower(op(OP_ASSIGN, {u, a, num(9)}));
  EXPECT_EQ(show(terms(net_a)[0].value), "'1001'");
  cur_line = 2;
  tree_node* to_register = op(OP_ASSIGN, {u, q, num(1)});
  lower(to_register);
  error_flag = 0;
  cur_line = 3;
  tree_node* missing = op(OP_ASSIGN, {u, t, num(1)});
  // No _u_t symbol exists, so the terminal t of u is reported as undeclared (AA016). The earlier
  // write to the register terminal q was refused with AA085.
  lower(missing);
  EXPECT_EQ(messages(),
            "top.velk:2:AA085:register/memory not allowed here near (_u_q)\n"
            "top.velk:3:AA016:(u).(t) is not declared near ()\n");
}

TEST_F(assignments, a_destination_that_cannot_be_resolved_stops_instead_of_spinning) {
  symbol_entry* w = local("w", SYM_WIRE, 1);
  cur_line = 5;
  // A DO node where a destination reference is expected cannot be resolved. lower returns 0 and
  // reports AF085 instead of looping.
  tree_node* stmt = assign(op(REFTERM, {w, op(DO, {})}), num(1));
  EXPECT_EQ(lower(stmt), 0);
  EXPECT_EQ(messages(), "top.velk:5:AF085:Internal Error near ()\n");

  // A structure element picked by a signal has no single carrier.
  symbol_entry* x = local("x", SYM_STRUCT_INST, 2);
  symbol_entry* sel = local("sel", SYM_INPUT, 1);
  cur_line = 6;
  tree_node* to_element = assign(op(STRUCT, {op(TAGNAME, {x, sel})}), num(1));
  error_flag = 0;
  // An element of a structure instance chosen by the signal sel has no single carrier. The
  // lowering exits with AA133.
  DIES_WITH(lower(to_element), "top.velk:6:AA133:structure instance index must be a constant");
}

TEST_F(assignments, scond_gives_compound_guards_a_net) {
  edit_options().opt_scond = 1;
  symbol_entry* w = local("w", SYM_WIRE, 1);
  symbol_entry* c = local("c", SYM_INPUT, 1);
  symbol_entry* d = local("d", SYM_INPUT, 1);
  int n = next_temp();
  // With opt_scond, the compound guard c & d moves into net n. The term's guard is that net, and
  // the net's value is the expression.
  lower(assign(w, c), op(ANDOP, {c, d}));
  EXPECT_EQ(show(terms(w)[0].guard), net(n));
  EXPECT_EQ(show(terms(find_symbol(net(n).c_str()))[0].value), "ANDOP(c,d)");
  // A plain symbol guard stays.
  symbol_entry* v = local("v", SYM_WIRE, 1);
  // A guard that is already a single symbol is kept as it is.
  lower(assign(v, c), d);
  EXPECT_EQ(terms(v)[0].guard, d);
}

TEST_F(assignments, sc_hook_holders) {
  edit_options().opt_sc_hook = 1;
  module_with_clock();
  symbol_entry* w = local("w", SYM_WIRE, 1);
  symbol_entry* r = local("r", SYM_REG, 1);
  symbol_entry* c = local("c", SYM_INPUT, 1);
  // r is given the module's clock, which the register hook net is expected to copy.
  r->clock = cur_clock;
  int n = next_temp();
  // Each guarded write makes one holder net: n for the wire (FOOKW) and n+1 for the register
  // (FOOKR). The register holder takes r's clock.
  lower(assign(w, c), c);
  lower(setreg(r, c), c);
  symbol_entry* write_hook = find_symbol(net(n).c_str());
  symbol_entry* reg_hook = find_symbol(net(n + 1).c_str());
  ASSERT_NE(write_hook, nullptr);
  ASSERT_NE(reg_hook, nullptr);
  EXPECT_EQ(write_hook->sym_class, SYM_SIM_NET);
  EXPECT_EQ(show(terms(write_hook)[0].value), "FOOKW(w,c)");
  EXPECT_EQ(show(terms(reg_hook)[0].value), "FOOKR(r,c)");
  EXPECT_EQ(reg_hook->clock, cur_clock);
  // No net n+2 exists, so the holders made no further holders of their own.
  EXPECT_EQ(find_symbol(net(n + 2).c_str()), nullptr) << "holders get no hooks of their own";
}

TEST_F(assignments, real_values_become_bit_patterns) {
  module_with_clock();
  symbol_entry* r = local("r", SYM_REG, 32);
  symbol_entry* s = local("s", SYM_REG, 16);
  lower(op(SETREGFLOAT, {r, make_real_node(1.0)}));
  // 1.0 becomes its 32-bit IEEE 754 single-precision pattern, 0x3F800000.
  EXPECT_EQ(show(terms(r)[0].value), "'00111111100000000000000000000000'");
  lower(op(SETREGFLOAT, {s, make_real_node(1.0)}));
  // 16 bits is neither 32 nor 64, so the write is refused with AA102.
  EXPECT_EQ(messages(), "top.velk:1:AA102:Destination must be 32 or 64bit near ()\n");
}

TEST_F(assignments, increment_and_decrement) {
  module_with_clock();
  symbol_entry* r = local("r", SYM_REG, 4);
  symbol_entry* c = local("c", SYM_INPUT, 1);
  // ++ lowers to r + 1 and -- to r - 1, with 1 sized to r's 4 bits. The terms come newest first,
  // so [0] is the decrement.
  lower(op(PP, {r}), c);
  lower(op(MM, {r}), op(NOTOP, {c}));
  EXPECT_EQ(show(terms(r)[0].value), "OP_SUB(r,'0001')");
  EXPECT_EQ(show(terms(r)[1].value), "OP_ADD(r,'0001')");
}

}  // namespace
