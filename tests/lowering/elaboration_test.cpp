// Expression elaboration: references (memory reads, casts, instance
// elements, replications, variables) and the rewriting of operators.
#include <optional>

#include "lowering_fixture.h"

namespace {

using elaboration = lowering_test;

// Elaborates e under the guard const_one; a width of 0 passes no width node, so the expression
// gets no context width.
tree_node* elab(tree_node* e, int width = 0) { return elaborate_expr(e, const_one, width ? make_int_node(width) : nullptr); }

TEST_F(elaboration, integers_are_sized_only_for_a_width) {
  // With an 8-bit context the integer 5 becomes the 8-bit constant '00000101'; with none it stays
  // the bare integer 5.
  EXPECT_EQ(show(elab(num(5), 8)), "'00000101'");
  EXPECT_EQ(show(elab(num(5))), "5");
  symbol_entry* i = local("i", SYM_INTEGER, 32);
  // The integer symbol elaborates to its stored value, so i reads as 5, and as the 4-bit '0101'
  // under a width of 4.
  i->value = num(5);
  i->depth = 5;
  EXPECT_EQ(show(elab(i)), "5");
  EXPECT_EQ(show(elab(i, 4)), "'0101'");
}

// A constant operand is sized to its context in the copy, and the copy folds
// as make_node would have folded it with that constant in place.
TEST_F(elaboration, copies_with_constants_in_place_fold_again) {
  symbol_entry* g = local("g", SYM_WIRE, 1);
  symbol_entry* i = local("i", SYM_INTEGER, 1);
  i->value = num(1);
  i->depth = 1;
  // With i holding 1, OROP(g,1) folds to 1 and ANDOP(g,1) folds to g, so the whole copy comes back
  // as the symbol g itself.
  tree_node* e = op(ANDOP, {g, op(OROP, {g, i})});
  EXPECT_EQ(show(e), "ANDOP(g,OROP(g,i))");
  EXPECT_EQ(elaborate_expr(e, const_one, nullptr), g);
  // The fold does not depend on the depth set above: with depth 0 the copy still folds to g.
  i->depth = 0;
  EXPECT_EQ(elaborate_expr(e, const_one, nullptr), g);
  EXPECT_EQ(elaborate_expr(op(NOTOP, {op(NOTOP, {op(XOROP, {g, i})})}), const_one, nullptr), g);
  // Folding is silent: no width warning is issued for the 1-bit constant.
  EXPECT_EQ(messages(), "");
}

TEST_F(elaboration, the_given_tree_is_not_changed_and_results_are_separate) {
  symbol_entry* x = local("x", SYM_WIRE, 8);
  // The trailing nullptr fills the third operand slot of OP_ADD, shown as "-" in the printed tree.
  tree_node* e = op(OP_ADD, {x, num(1), nullptr});
  tree_node* first = elab(e, 8);
  tree_node* second = elab(e, 8);
  // Each call builds a fresh copy: the two results are distinct nodes with the same text, and e
  // keeps its unsized 1.
  EXPECT_NE(first, second);
  EXPECT_EQ(show(first), show(second));
  EXPECT_EQ(show(e), "OP_ADD(x,1,-)");
  EXPECT_EQ(show(first), "OP_ADD(x,'00000001',-)");
  // Elaboration marks each symbol it reads as referenced.
  EXPECT_TRUE(x->flags & FLAG_REFERENCED);
  EXPECT_EQ(messages(), "");
}

TEST_F(elaboration, a_velk_variable_reads_through_its_net_made_at_first_use) {
  symbol_entry* v = local("v", SYM_VARIABLE, 4);
  // next_temp() gives the number the next generated net will take, so net(n) names the net this
  // call makes.
  int n = next_temp();
  tree_node* first = elab(v);
  EXPECT_EQ(show(first), net(n));
  // The second read reuses the net made at first use, and that net's first term drives it with a
  // 4-bit zero.
  EXPECT_EQ(elab(v), first);
  EXPECT_EQ(show(terms(as_symbol(first))[0].value), "'0000'");
}

TEST_F(elaboration, memory_reads) {
  symbol_entry* m = local("m", SYM_MEM, 8);
  // 100 words need 7 address bits (2^7 = 128 covers 0..99), so the address 5 is sized to
  // '0000101'.
  m->depth = 100;
  symbol_entry* a8 = local("a8", SYM_INPUT, 8);
  int n = next_temp();
  tree_node* read = elab(op(REFMEM, {m, num(5)}));
  EXPECT_EQ(show(read), net(n));
  // The read goes through a generated net as wide as a word, whose term is the REFMEM with the
  // sized address.
  EXPECT_EQ(as_symbol(read)->width, 8);
  EXPECT_TRUE(as_symbol(read)->flags & FLAG_GENERATED);
  EXPECT_EQ(show(terms(as_symbol(read))[0].value), "REFMEM(m,'0000101')");

  // cur_line sets the line that the messages of the following elaboration carry.
  cur_line = 12;
  tree_node* through_wire = op(REFMEM, {m, a8});
  n = next_temp();
  tree_node* read2 = elab(through_wire);
  // An 8-bit address for a 7-bit address space warns of the width and of the truncation to its low
  // bits.
  EXPECT_EQ(messages(),
            "top.velk:12:AW106:Warning: memory address width unmatch near (m)\n"
            "top.velk:12:AW096:Truncation will occur near (a8)\n");
  // The read first, then the 7-bit carrier, then the sizing's own temporary.
  EXPECT_EQ(show(read2), net(n));
  EXPECT_EQ(show(terms(as_symbol(read2))[0].value), "REFMEM(m," + net(n + 1) + ")");
  EXPECT_EQ(find_symbol(net(n + 1).c_str())->width, 7);
  EXPECT_EQ(show(terms(find_symbol(net(n + 1).c_str()))[0].value), "OP_SELECT(" + net(n + 2) + ",6,0)");
}

TEST_F(elaboration, one_word_memories_and_addresses_beyond_the_last_word) {
  symbol_entry* one = local("one", SYM_MEM, 8);
  // A memory of depth 1 has only word 0, so any address, even a computed sum, becomes the constant
  // 0 with no message.
  one->depth = 1;
  symbol_entry* a8 = local("a8", SYM_INPUT, 8);
  EXPECT_EQ(show(terms(as_symbol(elab(op(REFMEM, {one, a8}))))[0].value), "REFMEM(one,0)");
  EXPECT_EQ(show(terms(as_symbol(elab(op(REFMEM, {one, op(OP_ADD, {a8, a8, nullptr})}))))[0].value), "REFMEM(one,0)");
  EXPECT_EQ(messages(), "");

  symbol_entry* m = local("m", SYM_MEM, 8);
  m->depth = 4;
  cur_line = 3;
  // The address 4 (bits "100") passes the last word 3 of a 4-word memory and is refused with
  // AA131.
  tree_node* beyond = op(REFMEM, {m, bits("100")});
  elab(beyond);
  EXPECT_EQ(messages(), "top.velk:3:AA131:memory address out of range near (m)\n");
}

TEST_F(elaboration, instance_elements_in_expressions) {
  // u is an instance array of 2; element 0 reads through the net _u_b and element 1 through
  // _u_1_b, named from the element u_1.
  symbol_entry* u = local("u", SYM_SUBMODULE, 2);
  symbol_entry* b = local("b", SYM_OUTPUT, 4);
  local("u_1", SYM_SUBMODULE, 2);
  symbol_entry* net0 = local("_u_b", SYM_WIRE, 4);
  symbol_entry* net1 = local("_u_1_b", SYM_WIRE, 4);
  EXPECT_EQ(elab(op(REFTERM, {op(SUBMODULENAME, {u, num(0)}), b, nullptr})), net0);
  EXPECT_EQ(elab(op(REFTERM, {op(SUBMODULENAME, {u, num(1)}), b, nullptr})), net1);
  EXPECT_TRUE(net1->flags & FLAG_REFERENCED);
  cur_line = 4;
  // Index 2 is beyond the two elements 0 and 1; the message names the element u_2.
  tree_node* beyond = op(REFTERM, {op(SUBMODULENAME, {u, num(2)}), b, nullptr});
  elab(beyond);
  EXPECT_EQ(messages(), "top.velk:4:AA077:module instance index exceed near (u_2)\n");
}

TEST_F(elaboration, a_cast_selects_a_member_with_the_first_member_most_significant) {
  symbol_entry* a = local("a", SYM_STRUCT_MEMBER, 4);
  symbol_entry* b = local("b", SYM_STRUCT_MEMBER, 4);
  symbol_entry* s = toplevel("s", SYM_STRUCT);
  // Members are listed a then b, 4 bits each, so s is 8 bits and a takes v's bits 7..4, b bits
  // 3..0.
  s->declaration = make_node(OP_LIST, {make_node(OP_LIST, {nullptr, term(a, num(4))}), term(b, num(4))});
  symbol_entry* v = local("v", SYM_INPUT, 8);
  int n = next_temp();
  tree_node* ra = elab(op(CAST, {v, s, a}));
  tree_node* rb = elab(op(CAST, {v, s, b}));
  EXPECT_EQ(show(ra), net(n));
  EXPECT_EQ(show(terms(as_symbol(ra))[0].value), "OP_SELECT(v,7,4)");
  EXPECT_EQ(show(terms(as_symbol(rb))[0].value), "OP_SELECT(v,3,0)");

  symbol_entry* v7 = local("v7", SYM_INPUT, 7);
  // A 7-bit value does not match the 8-bit struct, and a member c outside s's list is refused.
  DIES_WITH(elab(op(CAST, {v7, s, a})), "AA105:Struct size unmatch");
  symbol_entry* c = local("c", SYM_STRUCT_MEMBER, 4);
  DIES_WITH(elab(op(CAST, {v, s, c})), "AA083:struct\\(s\\).member\\(c\\) is not declared");
}

TEST_F(elaboration, replications) {
  symbol_entry* x = local("x", SYM_INPUT, 2);
  // A count of 3 on the 2-bit x gives a concatenation list of three x, 6 bits wide.
  tree_node* r = elab(op(REP, {num(3), x}));
  EXPECT_EQ(show(r), "CONCAT(OP_LIST(OP_LIST(OP_LIST(-,x),x),x))");
  EXPECT_EQ(expr_width(r), 6);
  cur_line = 8;
  // A count of 0 is refused at the replication's line.
  DIES_WITH(elab(op(REP, {num(0), x})), "top.velk:8:AA062:Integer must be greater than 0");
}

TEST_F(elaboration, additions_in_a_concatenation_get_their_own_net) {
  symbol_entry* x = local("x", SYM_INPUT, 4);
  symbol_entry* y = local("y", SYM_INPUT, 4);
  int n = next_temp();
  // The sum inside the concatenation is moved to net n, and the list holds that net in its place.
  tree_node* r = elab(op(CONCAT, {chain(OP_LIST, {op(OP_ADD, {x, y, nullptr}), x})}));
  EXPECT_EQ(show(r), "CONCAT(OP_LIST(OP_LIST(-,x)," + net(n) + "))");
  EXPECT_EQ(show(terms(find_symbol(net(n).c_str()))[0].value), "OP_ADD(x,y,-)");
}

// Elaborated nodes are work of the module: an expression that just fits the
// bound is elaborated; a step more ends the run, reported at the
// expression's line near a name written in it, as the module's total. A
// replication past the bound alone is refused before a copy of its value is
// made.
TEST_F(elaboration, elaborated_nodes_count_in_the_work_of_the_run) {
  symbol_entry* x = local("x", SYM_INPUT, 8);
  cur_line = 7;
  tree_node* e = op(OP_ADD, {x, op(OP_SUB, {x, op(RSHIFT, {x, num(1)}), nullptr}), nullptr});
  cur_line = 1;
  // A first run measures the steps this expression costs; six nodes are elaborated, hence at least
  // 6.
  elab(e, 8);
  int64_t steps = work_done();
  EXPECT_GE(steps, 6);

  reset_work();
  // Preloading the work to the bound minus those steps leaves exactly room enough, and the
  // expression elaborates without a message.
  add_work(work_bound() - steps);
  EXPECT_TRUE(is_opcode(elab(e, 8), OP_ADD));
  EXPECT_EQ(messages(), "");

  reset_work();
  // One step more passes the bound; the trailing elab(x) runs after the error is recorded, which
  // ends the run as in the next test.
  add_work(work_bound() - steps + 1);
  DIES_WITH({ elab(e, 8); elab(x); },
            "top.velk:7:AA144:Expression too large to elaborate \\(the work of its module passes 8388608 steps here\\) "
            "near \\(x\\)");

  reset_work();
  symbol_entry* b = local("b", SYM_INPUT, 1);
  cur_line = 9;
  tree_node* copies = op(REP, {num(9000000), b});
  DIES_WITH({ elab(copies); elab(x); },
            "top.velk:9:AA144:Expression too large to elaborate \\(more than 8388608 steps\\) near \\(b\\)");
}

TEST_F(elaboration, elaborating_after_an_error_ends_the_run) {
  // With an error already recorded, the next elaboration exits with status 1.
  error_flag = 1;
  EXPECT_EXIT(elab(num(1)), ::testing::ExitedWithCode(1), "");
}

// ---- Operators ----

TEST_F(elaboration, sized_values) {
  symbol_entry* x = local("x", SYM_INPUT, 8);
  symbol_entry* y = local("y", SYM_INPUT, 4);
  int n = next_temp();
  cur_line = 2;
  // Sizing the 8-bit x to 4 bits takes bits 3..0 of a temporary holding x and warns of truncation
  // near x.
  EXPECT_EQ(show(elab(op(OP_SIZED, {num(4), x}))), "OP_SELECT(" + net(n) + ",3,0)");
  EXPECT_EQ(messages(), "top.velk:2:AW096:Truncation will occur near (x)\n");
  // Sizing the 4-bit y to 8 bits puts four zero bits above a temporary holding y; a constant is
  // simply resized.
  EXPECT_EQ(show(elab(op(OP_SIZED, {num(8), y}))), "CONCAT('0000'," + net(n + 1) + ")");
  EXPECT_EQ(show(elab(op(OP_SIZED, {num(8), num(5)}))), "'00000101'");
}

TEST_F(elaboration, additions) {
  symbol_entry* x = local("x", SYM_INPUT, 8);
  symbol_entry* p = local("p", SYM_INPUT, 1);
  symbol_entry* q = local("q", SYM_INPUT, 1);
  symbol_entry* y = local("y", SYM_INPUT, 4);
  // In an 8-bit context the constant 1 of the sum is sized to 8 bits.
  EXPECT_EQ(show(elab(op(OP_ADD, {x, num(1), nullptr}), 8)), "OP_ADD(x,'00000001',-)");
  EXPECT_EQ(messages(), "");
  cur_line = 3;
  // A sum of two 1-bit operands becomes their XOR, with a warning near the second operand that the
  // carry is lost.
  EXPECT_EQ(show(elab(op(OP_ADD, {p, q, nullptr}))), "XOROP(p,q,-)");
  EXPECT_EQ(messages(), "top.velk:3:AW108:Warning: 1bit add will lost higher bit near (q)\n");
  cur_line = 4;
  // ANDing the 8-bit x with the 4-bit y warns of the width mismatch.
  elab(op(ANDOP, {x, y}));
  EXPECT_NE(messages().find("top.velk:4:AW069:Warning: Operand width unmatch"), std::string::npos);
}

TEST_F(elaboration, negation) {
  symbol_entry* x = local("x", SYM_INPUT, 4);
  symbol_entry* p = local("p", SYM_INPUT, 1);
  int n = next_temp();
  // Unary minus on x becomes a net n driven by '0000' minus x, the zero as wide as x.
  EXPECT_EQ(show(elab(op(OP_SUB, {x}))), net(n));
  EXPECT_EQ(show(terms(find_symbol(net(n).c_str()))[0].value), "OP_SUB('0000',x)");
  // A one-bit operand in a 4-bit context is first sized to 4 bits (through
  // a temporary holding p): 0000 - 000p.
  tree_node* wide = elab(op(OP_SUB, {p}), 4);
  EXPECT_EQ(show(wide), net(n + 2));
  EXPECT_EQ(as_symbol(wide)->width, 4);
  EXPECT_EQ(show(terms(as_symbol(wide))[0].value), "OP_SUB('0000',CONCAT('000'," + net(n + 1) + "))");
  cur_line = 6;
  int before = next_temp();
  // Without a context width, the negation of the 1-bit p is p itself, returned with a width
  // warning.
  EXPECT_EQ(elab(op(OP_SUB, {p})), p);
  EXPECT_EQ(messages(), "top.velk:6:AW069:Warning: Operand width unmatch near (p)\n");
  EXPECT_EQ(next_temp(), before + 1) << "no net without a driver is left behind";
}

TEST_F(elaboration, shifts_by_constants) {
  symbol_entry* x = local("x", SYM_INPUT, 8);
  symbol_entry* k = local("k", SYM_INPUT, 3);
  int n = next_temp();
  // x>>2 puts 8 zeros above x (16 bits, x in 7..0) and selects bits 9..2: two zeros over x's bits
  // 7..2.
  EXPECT_EQ(show(elab(op(RSHIFT, {x, num(2)}))), "OP_SELECT(" + net(n) + ",9,2)");
  EXPECT_EQ(show(terms(find_symbol(net(n).c_str()))[0].value), "CONCAT('00000000',x)");
  // x<<2 puts x above 8 zeros (x in 15..8) and selects bits 13..6: x's bits 5..0 over two zeros.
  EXPECT_EQ(show(elab(op(LSHIFT, {x, num(2)}))), "OP_SELECT(" + net(n + 1) + ",13,6)");
  EXPECT_EQ(show(terms(find_symbol(net(n + 1).c_str()))[0].value), "CONCAT(x,'00000000')");
  // A shift by the full width of x leaves an 8-bit zero constant.
  EXPECT_EQ(show(elab(op(LSHIFT, {x, num(8)}))), "'00000000'");
  cur_line = 7;
  // A shift amount held in a signal stays an RSHIFT node and warns that it is no integer
  // expression.
  EXPECT_EQ(show(elab(op(RSHIFT, {x, k}))), "RSHIFT(x,k)");
  EXPECT_EQ(messages(), "top.velk:7:AW109:Warning: SHIFT AMOUNT is not an integer expression near (k)\n");
  cur_line = 8;
  elab(op(RSHIFT, {x, num(-1)}));
  EXPECT_NE(messages().find("top.velk:8:AA132:shift amount must not be negative"), std::string::npos);
}

TEST_F(elaboration, selects) {
  symbol_entry* x = local("x", SYM_INPUT, 8);
  symbol_entry* b = local("b", SYM_INPUT, 4);
  b->lsb = 4;
  // An ascending range is one flat concatenation of its bits, the first
  // most significant: its depth does not grow with the range.
  EXPECT_EQ(show(elab(op(OP_SELECT, {x, num(0), num(3)}))),
            "CONCAT(OP_LIST(OP_LIST(OP_LIST(OP_LIST(-,OP_SELECT(x,3,-)),OP_SELECT(x,2,-)),OP_SELECT(x,1,-)),"
            "OP_SELECT(x,0,-)))");
  // Reversing all 20000 bits keeps the width 20000, and deeper_than(reversed, 2) finds no node.
  symbol_entry* wide = local("wide", SYM_INPUT, 20000);
  tree_node* reversed = elab(op(OP_SELECT, {wide, num(0), num(19999)}));
  EXPECT_EQ(expr_width(reversed), 20000);
  EXPECT_EQ(deeper_than(reversed, 2), nullptr);
  // b is declared 7..4 through lsb 4, so b[7:4] stays a plain select; x[8] is one past x's top bit
  // 7.
  EXPECT_EQ(show(elab(op(OP_SELECT, {b, num(7), num(4)}))), "OP_SELECT(b,7,4)");
  EXPECT_EQ(messages(), "");
  cur_line = 5;
  elab(op(OP_SELECT, {x, num(8), nullptr}));
  EXPECT_EQ(messages(), "top.velk:5:AA099:index exceed near (x)\n");
}

// A sign extension stays one node, which every writer prints with the top
// bit of the declared range repeated in front (b[7] for b[7:4]): a part per
// copied bit would be millions of parts for a wide one. An operand that is
// no symbol, constant or select gets a net of its own.
TEST_F(elaboration, sign_extension_stays_one_node) {
  symbol_entry* x = local("x", SYM_INPUT, 4);
  symbol_entry* b = local("b", SYM_INPUT, 4);
  b->lsb = 4;
  tree_node* r = elab(op(SEXT, {num(8), x}));
  EXPECT_EQ(show(r), "SEXT(8,x)");
  EXPECT_EQ(expr_width(r), 8);
  // A select operand stays inside the SEXT; the sum is not a symbol, constant or select, so it
  // goes to net n.
  EXPECT_EQ(show(elab(op(SEXT, {num(6), op(OP_SELECT, {b, num(6), num(4)})}))), "SEXT(6,OP_SELECT(b,6,4))");
  int n = next_temp();
  tree_node* sum = elab(op(SEXT, {num(16), op(OP_ADD, {x, b, nullptr})}));
  EXPECT_EQ(show(sum), "SEXT(16," + net(n) + ")");
  EXPECT_EQ(show(terms(find_symbol(net(n).c_str()))[0].value), "OP_ADD(x,b,-)");
  tree_node* wide = elab(op(SEXT, {num(16777216), x}));
  EXPECT_EQ(show(wide), "SEXT(16777216,x)");
  EXPECT_EQ(messages(), "");
  cur_line = 9;
  // Extending the 4-bit x to 2 bits keeps the node and warns that the target is smaller than the
  // signal.
  EXPECT_EQ(show(elab(op(SEXT, {num(2), x}))), "SEXT(2,x)");
  EXPECT_EQ(messages(), "top.velk:9:AW095:Smaller expansion bit than the signal near (x)\n");
  cur_line = 10;
  elab(op(SEXT, {num(4), x}));  // nothing to put in front
  EXPECT_EQ(messages(), "top.velk:9:AW095:Smaller expansion bit than the signal near (x)\n"
                        "top.velk:10:AA062:Integer must be greater than 0 near (x)\n");
}

TEST_F(elaboration, reductions) {
  symbol_entry* x = local("x", SYM_INPUT, 8);
  symbol_entry* p = local("p", SYM_INPUT, 1);
  // A 1-bit OR reduction returns p without a message, while a 1-bit AND reduction returns p with
  // AA003.
  EXPECT_EQ(elab(op(WOR, {p, nullptr, nullptr})), p);
  EXPECT_EQ(messages(), "");
  cur_line = 2;
  EXPECT_EQ(elab(op(WAND, {p, nullptr})), p);
  EXPECT_EQ(messages(), "top.velk:2:AA003:Reduction operator for single bit near (p)\n");
  // The error flag is cleared so that later elaborations do not end the run; VHDL output is then
  // selected.
  error_flag = 0;
  edit_options().out_vhdl = 1;
  select_outputs();
  int n = next_temp();
  // For VHDL the XOR reduction gets a second operand: net n, driven by x.
  EXPECT_EQ(show(elab(op(WXOR, {x, nullptr}))), "WXOR(x," + net(n) + ")");
  EXPECT_EQ(show(terms(find_symbol(net(n).c_str()))[0].value), "x");
}

TEST_F(elaboration, vhdl_comparisons_and_products) {
  edit_options().out_vhdl = 1;
  select_outputs();
  symbol_entry* a = local("a", SYM_INPUT, 4);
  symbol_entry* g = local("g", SYM_INPUT, 1);
  symbol_entry* p = local("p", SYM_INPUT, 1);
  int n = next_temp();
  // For VHDL the comparison becomes a SYM_FUNC_SELF net n: its term is guarded by the comparison,
  // with 3 sized to 4 bits, and carries g as its value.
  tree_node* c = elaborate_expr(op(EQ, {a, num(3), nullptr}), g, nullptr);
  EXPECT_EQ(show(c), net(n));
  EXPECT_EQ(as_symbol(c)->sym_class, SYM_FUNC_SELF);
  EXPECT_EQ(show(terms(as_symbol(c))[0].guard), "EQ(a,'0011',-)");
  EXPECT_EQ(terms(as_symbol(c))[0].value, g);
  // A one-bit factor stays as it is: the writer widens it.
  EXPECT_EQ(show(elab(op(OP_MUL, {a, p}))), "OP_MUL(a,p)");
  // With opt_vasy set, a multiplication is refused with AA004.
  edit_options().opt_vasy = 1;
  elab(op(OP_MUL, {a, p}));
  EXPECT_NE(messages().find("AA004:vasy does not support *"), std::string::npos);
}

TEST_F(elaboration, conditional_values) {
  symbol_entry* a = local("a", SYM_INPUT, 4);
  symbol_entry* b = local("b", SYM_INPUT, 4);
  symbol_entry* c = local("c", SYM_INPUT, 1);
  int n = next_temp();
  tree_node* r = elab(op(IF, {c, a, num(3)}));
  // The conditional becomes a 4-bit net, as wide as a, with two terms: the else value '0011'
  // first, then a.
  EXPECT_EQ(show(r), net(n));
  EXPECT_EQ(as_symbol(r)->width, 4);
  std::vector<guarded> t = terms(as_symbol(r));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(show(t[0].value), "'0011'");
  EXPECT_EQ(t[1].value, a);
  // A constant condition picks its branch directly: 1 gives a and 0 gives b.
  EXPECT_EQ(elab(op(IF, {num(1), a, b})), a);
  EXPECT_EQ(elab(op(IF, {num(0), a, b})), b);
  EXPECT_EQ(messages(), "");
  cur_line = 4;
  // With constants on both branches and no context width, no width can be taken, and AA091 is
  // reported.
  elab(op(IF, {c, num(3), num(5)}));
  EXPECT_NE(messages().find("top.velk:4:AA091:Cannot assume operand width"), std::string::npos);
}

// A select names the declared indices of its operand: x (8 bits) has 7 down
// to 0, b (declared [11:4]) 11 down to 4. An index outside them, on either
// side, is refused at the select's line; negative ones once passed unseen.
TEST_F(elaboration, select_indices_outside_the_declared_bits_are_refused) {
  symbol_entry* x = local("x", SYM_INPUT, 8);
  symbol_entry* b = local("b", SYM_INPUT, 8);
  b->lsb = 4;
  const struct {
    symbol_entry* operand;
    int index;  // or msb
    std::optional<int> lsb;
    bool refused;
  } cases[] = {
      {x, 7, {}, false},  {x, 0, {}, false},  {x, 7, 0, false},   {x, 8, {}, true},   {x, -1, {}, true},
      {x, -1, -8, true},  {x, 3, -2, true},   {x, -1, 6, true},   {x, 8, 1, true},    {b, 11, 4, false},
      {b, 4, {}, false},  {b, 11, {}, false}, {b, 3, {}, true},   {b, 12, {}, true},  {b, 3, 0, true},
      {b, 11, 3, true},   {b, 12, 5, true},   {b, 0, {}, true},   {b, -1, {}, true},  {x, 0, 7, false},
      {b, 4, 11, false},  {x, -2, 3, true},   {b, 3, 11, true},
  };
  for (const auto& c : cases) {
    // error_flag is cleared before each case, so a refused case does not end the run at the next
    // elaboration; substr(before) checks only this case's message.
    error_flag = 0;
    cur_line = 9;
    const std::size_t before = messages().size();
    elab(op(OP_SELECT, {c.operand, num(c.index), c.lsb ? num(*c.lsb) : nullptr}));
    const std::string expected =
        c.refused ? "top.velk:9:AA099:index exceed near (" + std::string(c.operand->name) + ")\n" : "";
    EXPECT_EQ(messages().substr(before), expected) << c.operand->name << "[" << c.index << (c.lsb ? ":" + std::to_string(*c.lsb) : "")
                                    << "]";
  }
  // The flag is cleared again after the last case, which is a refused one.
  error_flag = 0;
}

TEST_F(elaboration, an_increment_in_an_expression_assigns_the_register) {
  // The module gets a clock first, since a register needs one.
  module_with_clock();
  symbol_entry* r = local("r", SYM_REG, 4);
  symbol_entry* g = local("g", SYM_INPUT, 1);
  // r++ returns r and adds one term to r, guarded by g, with value r + '0001'.
  EXPECT_EQ(elaborate_expr(op(PP, {r}), g, nullptr), r);
  ASSERT_EQ(terms(r).size(), 1u);
  EXPECT_EQ(terms(r)[0].guard, g);
  EXPECT_EQ(show(terms(r)[0].value), "OP_ADD(r,'0001')");
}

}  // namespace
