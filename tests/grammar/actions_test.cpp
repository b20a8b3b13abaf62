// Grammar actions and tree helpers called in-process: the SFL side of the
// actions (no SFL scanner feeds the grammar yet) and the helpers whose
// failure would corrupt a list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/diagnostics.h"
#include "frontend/grammar_actions.h"
#include "core/lower.h"
#include "frontend/parse_helpers.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "writers/writers.h"

namespace {

class GrammarActions : public ::testing::Test {
 protected:
  // Clears the flags and the symbol lists so each test starts with nothing in scope. It also sends
  // info_stream to a memory stream, so messages() can compare the exact text reported.
  void SetUp() override {
    error_flag = 0;
    fatal_flag = 0;
    edit_options().velk_input = 1;
    toplevel_flag = 1;
    cur_line = 1;
    cur_file = intern_file_name("t.sfl");
    local_symbols = nullptr;
    module_terminals = nullptr;
    toplevel_symbols = nullptr;
    capture_ = open_memstream(&buffer_, &length_);
    info_stream = capture_;
  }

  // info_stream goes back to stderr before the memory stream is closed, so no message written
  // after the test reaches a closed stream. buffer_ is freed only after fclose, which finishes it.
  void TearDown() override {
    edit_options().velk_input = 1;
    info_stream = stderr;
    std::fclose(capture_);
    std::free(buffer_);
  }

  // open_memstream updates buffer_ and length_ only on a flush or close, so the flush must come
  // first.
  std::string messages() {
    std::fflush(capture_);
    return std::string(buffer_, length_);
  }

  static tree_node* op(int opcode, std::initializer_list<tree_node*> operands) { return make_node(opcode, operands); }

  static symbol_entry* entry(const char* name, int sym_class) {
    symbol_entry* e = add_symbol(name);
    e->sym_class = sym_class;
    return e;
  }

  // Whether the chain of a module's symbol list holds an entry of that name.
  static bool lists(const symbol_entry* head, const char* name) {
    // Follows the next links from head; an empty list gives false.
    for (const symbol_entry* e = head; e; e = e->next)
      if (std::string(e->name) == name) return true;
    return false;
  }

  FILE* capture_ = nullptr;
  char* buffer_ = nullptr;
  size_t length_ = 0;
};

// In SFL, act_if with an else yields no value and reports Y9011. Without else, a constant
// condition of 1 still gives an IF node rather than being folded.
TEST_F(GrammarActions, SflRefusesElseAndKeepsConstantConditions) {
  edit_options().velk_input = 0;
  tree_node* action = op(NOP, {});
  EXPECT_FALSE(act_if(make_int_node(1), action, action, true).has_value());
  EXPECT_EQ(messages(), "t.sfl:1:Y9011:syntax error near ()\n");
  // Without else the IF is built even for a known condition.
  action_result r = act_if(make_int_node(1), action, nullptr, false);
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(is_opcode(*r, IF));
}

// A facilities list holding a BUS is refused, just as velk_only is, so two Y9003 messages are
// expected. An empty facilities list is accepted without a message.
TEST_F(GrammarActions, SflRefusesVelkOnlyConstructs) {
  edit_options().velk_input = 0;
  EXPECT_EQ(velk_only(op(NOP, {})), nullptr);
  tree_node* facilities = op(OP_SEQ, {nullptr, op(BUS, {nullptr})});
  EXPECT_EQ(act_alt_any(ALT, token_value::empty(), facilities, nullptr, nullptr), nullptr);
  EXPECT_NE(act_alt_any(ALT, token_value::empty(), nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(messages(), "t.sfl:1:Y9003:syntax error near ()\nt.sfl:1:Y9003:syntax error near ()\n");
}

// With no terminal list, the module's symbol list still names the clock and reset taken from the
// options.
TEST_F(GrammarActions, SflDeclarationWithoutTerminalsListsClockAndReset) {
  edit_options().velk_input = 0;
  symbol_entry* m = entry("m", SYM_MODULE);
  toplevel_flag = 0;
  action_result r = act_module_declaration(false, token_value::empty(), token_value::of_symbol(m), nullptr,
                                           nullptr, nullptr, nullptr);
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(lists(as_symbol_entry(m->value), edit_options().clock_name.c_str()));
  EXPECT_TRUE(lists(as_symbol_entry(m->value), edit_options().reset_name.c_str()));
  EXPECT_EQ(messages(), "");
}

TEST_F(GrammarActions, SflModuleWithoutDeclareKeepsTheScannersClockAndReset) {
  edit_options().velk_input = 0;
  symbol_entry* m = entry("c", SYM_MODULE);
  // The SFL scanner makes the clock and reset at the circuit keyword.
  toplevel_flag = 0;
  make_clock_reset();
  // The body: input, reg, output (a chain whose head holds the first).
  tree_node* input = op(INPUT, {nullptr});
  tree_node* output = op(OUTPUT, {nullptr});
  tree_node* facilities =
      op(OP_SEQ, {op(OP_SEQ, {op(OP_SEQ, {nullptr, output}), op(REG, {nullptr})}), input});
  // REG is not a terminal, so it is left out of the port list built below.
  action_result r = act_module_definition(CIRCUIT, token_value::of_symbol(m),
                                          {nullptr, facilities, nullptr, nullptr, nullptr, nullptr});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(as_op(*r)->count, 7);
  EXPECT_EQ(messages(), "") << "no second clock or reset";
  ASSERT_TRUE(is_opcode(m->declaration, OP_PAIR));
  // Its port list: the terminal statements shaped as a declare block's (the
  // head holds the last), so that every writer reads them in text order.
  tree_node* ports = operand(m->declaration, 0);
  ASSERT_TRUE(is_opcode(ports, OP_SEQ));
  EXPECT_EQ(operand(ports, 1), output);
  ASSERT_TRUE(is_opcode(operand(ports, 0), OP_SEQ));
  EXPECT_EQ(operand(operand(ports, 0), 1), input);
  EXPECT_EQ(operand(operand(ports, 0), 0), nullptr);
  // The module's symbol list becomes the local list current at its definition.
  EXPECT_EQ(m->value, local_symbols);
  // A later definition keeps the first declaration.
  tree_node* first = m->declaration;
  ASSERT_TRUE(act_module_definition(MODULE, token_value::of_symbol(m), {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr})
                  .has_value());
  EXPECT_EQ(m->declaration, first);
}

// Two Velk-only descriptions are lowered, yet one Y9003 message is expected, and toplevel_flag
// must still be 1 afterwards.
TEST_F(GrammarActions, SflDescriptionsThatOnlyVelkHasAreLoweredThenRefused) {
  edit_options().velk_input = 0;
  lower_description(op(PARAM_INT, {nullptr}), true);
  lower_description(op(DECLARE, {nullptr, nullptr}), false);
  EXPECT_EQ(messages(), "t.sfl:1:Y9003:syntax error near ()\n");
  EXPECT_EQ(toplevel_flag, 1);
}

// A name of the wrong class is refused quietly by symbol_of. act_param_term reports it, so only
// one Y9007 message is expected.
TEST_F(GrammarActions, LineValuesAreNeverReadAsSymbols) {
  // Keywords carry a line number, not an entry.
  EXPECT_EQ(node_of(token_value::of_line(12)), nullptr);
  EXPECT_EQ(symbol_of(token_value::of_line(12), SYM_PARAM_INT), nullptr);
  symbol_entry* p = entry("p", SYM_PARAM_STR);
  EXPECT_EQ(symbol_of(token_value::of_symbol(p), SYM_PARAM_INT), nullptr) << "a name of another class";
  EXPECT_FALSE(act_param_term(token_value::of_symbol(p), SYM_PARAM_INT).has_value());
  EXPECT_EQ(messages(), "t.sfl:1:Y9007:syntax error near ()\n");
}

// Each list_append call returns the head. Walking operand 0 from the head gives the values in
// append order. Appending to a and b in turn shows that neither chain picks up cells of the other.
TEST_F(GrammarActions, InterleavedForwardChainsKeepTheirOrder) {
  tree_node* a = list_append(OP_LIST, nullptr, make_int_node(1));
  tree_node* b = list_append(OP_LIST, nullptr, make_int_node(10));
  a = list_append(OP_LIST, a, make_int_node(2));
  b = list_append(OP_LIST, b, make_int_node(20));
  a = list_append(OP_LIST, a, make_int_node(3));
  std::string order;
  for (tree_node* cell = a; cell; cell = operand(cell, 0)) order += std::to_string(as_int(operand(cell, 1))->value) + " ";
  for (tree_node* cell = b; cell; cell = operand(cell, 0)) order += std::to_string(as_int(operand(cell, 1))->value) + " ";
  EXPECT_EQ(order, "1 2 3 10 20 ");
}

// Every occurrence of r, at any depth, becomes w. Nodes without r are shared, not copied, and the
// copy keeps the original's line.
TEST_F(GrammarActions, CopyWithSubstitutionReplacesTheRecordOnly) {
  symbol_entry* r = entry("r", SYM_REG);
  symbol_entry* w = entry("w", SYM_WIRE);
  tree_node* same_value = make_int_node(3);
  tree_node* cond = op(LT, {r, op(OP_ADD, {r, same_value, nullptr}), nullptr});
  tree_node* copy = copy_tree_subst(cond, r, w);
  ASSERT_NE(copy, cond);
  EXPECT_EQ(operand(copy, 0), w);
  EXPECT_EQ(operand(operand(copy, 1), 0), w);
  EXPECT_EQ(operand(operand(copy, 1), 1), same_value) << "leaves are shared";
  EXPECT_EQ(operand(cond, 0), r) << "the original is unchanged";
  EXPECT_EQ(copy->line, cond->line);
  EXPECT_EQ(copy_tree_subst(nullptr, r, w), nullptr);
  // contains_goto finds a GOTO nested under PAR and OP_SEQ.
  EXPECT_EQ(contains_goto(op(PAR, {nullptr, op(OP_SEQ, {nullptr, op(GOTO, {r})})})), 1);
  EXPECT_EQ(contains_goto(cond), 0);
}

// 400000 levels, deep enough that a walk recursing once per level could exhaust the call stack.
TEST_F(GrammarActions, DeepTreesAreWalkedWithoutRecursion) {
  symbol_entry* r = entry("r", SYM_REG);
  symbol_entry* w = entry("w", SYM_WIRE);
  constexpr int depth = 200000;
  tree_node* tree = r;
  for (int i = 0; i < depth; ++i) tree = make_int_expr_node(OP_SUB, {tree});  // leaves: copied as they are
  for (int i = 0; i < depth; ++i) tree = op(NOTOP, {tree});
  EXPECT_EQ(contains_goto(tree), 0);
  tree_node* copy = copy_tree_subst(op(NOTOP, {op(OP_ADD, {r, tree, nullptr})}), r, w);
  EXPECT_EQ(operand(operand(copy, 0), 0), w);
}

TEST_F(GrammarActions, AttributeListsNameClockResetAndFlags) {
  symbol_entry* c1 = entry("c1", SYM_INPUT);
  symbol_entry* c2 = entry("c2", SYM_INPUT);
  symbol_entry* rs = entry("rs", SYM_INPUT);
  symbol_entry* clock = nullptr;
  symbol_entry* reset = nullptr;
  // .clock = c1 .rev_clk .clock = c2 .reset = rs .latch .ram: the last clock wins.
  tree_node* list = nullptr;
  // Each attribute is prepended, so the list reads in text order: c1, rev_clk, c2, rs, latch, ram.
  for (tree_node* attribute : {op(RAM, {}), op(LATCH, {}), op(ATRRESET, {rs}), op(ATRCLOCK, {c2}), op(REVCLK, {}),
                               op(ATRCLOCK, {c1})})
    list = op(OP_LIST, {attribute, list});
  // Only the plain flags come back; clock and reset go through the pointers. c1 keeps its clock
  // and referenced flags even though c2 replaced it.
  EXPECT_EQ(apply_attributes(list, &clock, &reset), static_cast<unsigned>(FLAG_REV_CLK | FLAG_LATCH | FLAG_RAM));
  EXPECT_EQ(clock, c2);
  EXPECT_EQ(reset, rs);
  EXPECT_EQ(c1->flags & (FLAG_CLOCK | FLAG_REFERENCED), static_cast<unsigned>(FLAG_CLOCK | FLAG_REFERENCED));
  EXPECT_EQ(rs->flags & FLAG_RESET, static_cast<unsigned>(FLAG_RESET));
  // A declared input marked as the clock itself names no other entry.
  symbol_entry* kept = c1;
  // An ATRCLOCK without an operand leaves *clock as it was and adds no flag.
  EXPECT_EQ(apply_attributes(op(OP_LIST, {op(ATRCLOCK, {}), nullptr}), &kept, &reset), 0u);
  EXPECT_EQ(kept, c1);
}

// declare m { ... }  declare n { ... }  module m { pt reg p; ... _random ... _delay(5) ... }:
// the registers the grammar makes while module m is read take m's clock and
// reset, not those of n, the declare block read last.
TEST_F(GrammarActions, RegistersTakeTheClockOfTheModuleBeingRead) {
  symbol_entry* type = entry("pt", SYM_STRUCT);
  toplevel_flag = 0;
  make_clock_reset();
  // The first make_clock_reset gives m's terminals. After local_symbols is cleared, the second
  // makes n's. A different clock lets the test tell which one a register took.
  symbol_entry* m_terminals = local_symbols;
  symbol_entry* m_clock = cur_clock;
  symbol_entry* m_reset = cur_reset;
  local_symbols = nullptr;
  make_clock_reset();
  ASSERT_NE(cur_clock, m_clock);
  local_symbols = nullptr;
  // module_terminals is what marks m as the module being read.
  module_terminals = m_terminals;

  symbol_entry* x = entry("x", SYM_STRUCT_MEMBER);
  type->declaration = op(OP_LIST, {nullptr, op(TERM, {x, make_int_node(4)})});
  type->value = local_symbols;
  symbol_entry* p = entry("p", SYM_STRUCT_INST);
  p->width = 1;
  tree_node* instances = op(OP_LIST, {nullptr, op(OP_PAIR, {p, nullptr})});
  ASSERT_TRUE(act_struct_instances(token_value::of_symbol(type), op(REG, {}), instances).has_value());
  // The member register is named from the instance and member names: p and x give _p_x.
  symbol_entry* member = find_symbol("_p_x");
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->clock, m_clock);
  EXPECT_EQ(member->reset, m_reset);

  edit_options().out_verilog = 1;
  select_output_targets(choose_output_targets(opts()));
  tree_node* random = act_random();
  ASSERT_TRUE(is_symbol(random));
  EXPECT_EQ(as_symbol_entry(random)->clock, m_clock);
  ASSERT_NE(lower_delay(nullptr, make_int_node(5)), nullptr);
  int generated = 0;
  // Registers made by act_random and lower_delay have names starting with _reg_; both must carry
  // m's clock.
  for (symbol_entry* e = local_symbols; e; e = e->next)
    if (e->sym_class == SYM_REG && std::string(e->name).rfind("_reg_", 0) == 0) {
      ++generated;
      EXPECT_EQ(e->clock, m_clock) << e->name;
    }
  EXPECT_EQ(generated, 2) << "the _random and the _delay registers";
  EXPECT_EQ(messages(), "");
}

TEST_F(GrammarActions, PackedStructureValues) {
  toplevel_flag = 0;
  symbol_entry* hi = entry("hi", SYM_STRUCT_MEMBER);
  symbol_entry* f = entry("f", SYM_STRUCT_MEMBER);
  // Members hi[7:4] then f[32]: a reverse chain, the last member first.
  tree_node* members = op(OP_LIST, {op(OP_LIST, {nullptr, op(TERM, {hi, op(BITLEFT, {make_int_node(7), make_int_node(4)})})}),
                                    op(TERM, {f, make_int_node(32)})});
  // hi takes 5 in 4 bits, 0101. f takes 1.0 as an IEEE single, 0x3F800000. hi's bits come first,
  // as in the text.
  tree_node* values = op(INITVAL, {make_int_node(5), op(INITVAL, {real_literal("1.0"), nullptr})});
  tree_node* packed = pack_struct_init(members, values);
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(std::string(as_bits(packed)->text), "0101" "00111111100000000000000000000000");
  EXPECT_EQ(messages(), "");
}

}  // namespace
