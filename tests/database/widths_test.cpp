// Expression widths: the per-opcode rules, the errors reported at the line of
// the faulty node, and the instance terminal nets they look up.
#include "database_fixture.h"
#include "core/instances.h"

namespace {

using widths = database_test;

// Each row pairs a tree with the width expr_width must return. The trees share r8 (8 bits), r4 (4
// bits) and the memory m, so one operand object appears in several rows.
TEST_F(widths, rules_by_kind_and_opcode) {
  tree_node* r8 = local("r8", SYM_REG, 8);
  tree_node* r4 = local("r4", SYM_REG, 4);
  symbol_entry* mem = local("m", SYM_MEM, 16);
  // With this depth set, the memory-read row still expects 16, which is the word width of m.
  mem->depth = 256;
  // This is a reversed list. The innermost cell ends in nullptr and holds bits("101"), then b1,
  // then r8 at the head; the concatenation row expects 3 + 1 + 8 = 12 bits from it.
  tree_node* chain = op(OP_LIST, {op(OP_LIST, {op(OP_LIST, {nullptr, bits("101")}), local("b1")}), r8});

  struct width_case {
    const char* what;
    tree_node* tree;
    int expected;
  };
  const width_case cases[] = {
      {"null", nullptr, 0},
      {"integer literal", num(5), -1},
      {"bit string", bits("1010"), 4},
      {"register", r8, 8},
      {"sum of 8 and 4 bits", op(OP_ADD, {r8, r4}), 8},
      {"sum with a null third operand", op(OP_ADD, {r4, r8, nullptr}), 8},
      {"negation", op(OP_SUB, {r4}), 4},
      {"product of 8 and 4 bits", op(OP_MUL, {r8, r4}), 12},
      {"product with an integer literal", op(OP_MUL, {r8, num(3)}), 7},
      {"bit range [3:0]", op(OP_SELECT, {r8, num(3), num(0)}), 4},
      {"bit range [0:3]", op(OP_SELECT, {r8, num(0), num(3)}), 4},
      {"single bit", op(OP_SELECT, {r8, num(2), nullptr}), 1},
      {"sized value", op(OP_SIZED, {num(6), r8}), 6},
      {"concatenation list of 8, 1 and 3 bits", op(CONCAT, {chain}), 12},
      {"two-operand concatenation", op(CONCAT, {r8, r4}), 12},
      {"three-operand concatenation", op(CONCAT, {r8, r4, r4}), 0},
      {"comparison", op(EQ, {r8, r4}), 1},
      {"reduction", op(WXOR, {r8}), 1},
      {"no operation", op(NOP, {}), 1},
      {"simulation directive", op(DISPLAY, {string_literal("\"x\"")}), 1},
      {"hook", op(FOOKR, {r8}), 1},
      {"_time", op(VTIME, {}), 64},
      {"_random", op(RANDOM, {num(1)}), 32},
      {"shift", op(LSHIFT, {r8, num(2)}), 8},
      {"increment", op(PP, {r4}), 4},
      {"not", op(NOTOP, {r4}), 4},
      {"conditional value", op(IF, {r8, r4, r8}), 4},
      {"replication", op(REP, {num(3), r4}), 12},
      {"length", op(LEN, {r8, num(5)}), 5},
      {"sign extension to 16", op(SEXT, {num(16), r8}), 16},
      {"memory read", op(REFMEM, {mem, r4}), 16},
      {"control terminal return value", op(REFTERM, {r4, op(DO, {})}), 4},
      {"link", op(LINK, {num(1), op(OP_PAIR, {r8, r4})}), 4},
  };
  // Streaming c.what into each expectation names the failing row, since the loop gives every case
  // the same line.
  for (const width_case& c : cases) EXPECT_EQ(expr_width(c.tree), c.expected) << c.what;
  // No row may leave a message, including the three-operand concatenation that yields width 0.
  EXPECT_EQ(messages(), "");
}

// Each row builds one faulty node and expects width 0 and exactly one message, placed at the file
// and line that were current when the node was made.
TEST_F(widths, errors_are_reported_at_the_line_of_the_node) {
  tree_node* r8 = local("r8", SYM_REG, 8);
  tree_node* bad_var = local("v", SYM_WIRE, 1);
  struct error_case {
    const char* what;
    int opcode;
    std::vector<tree_node*> operands;
    const char* message;
  };
  const error_case cases[] = {
      {"replication count 0", REP, {num(0), r8}, "AA062:Integer must be greater than 0"},
      {"length 0", LEN, {r8, num(0)}, "AA062:Integer must be greater than 0"},
      {"sign extension to 0", SEXT, {num(0), r8}, "AA062:Integer must be greater than 0"},
      {"sized value of width 0", OP_SIZED, {num(0), r8}, "AA062:Integer must be greater than 0"},
      {"sized value of a signal width", OP_SIZED, {bad_var, r8}, "AA037:extension number must be an integer"},
      {"division", OP_DIV, {r8, r8}, "AA009:Invalid operator"},
      {"logical and", LANDOP, {r8, r8}, "AA009:Invalid operator"},
      {"logical or", LOROP, {r8, r8}, "AA009:Invalid operator"},
      {"list cell", OP_LIST, {nullptr, r8}, "AA009:Invalid operator"},
      {"reference without operands", REFTERM, {}, "AF085:Internal Error"},
  };
  for (const error_case& c : cases) {
    SCOPED_TRACE(c.what);
    cur_line = 30;
    cur_file = intern_file_name("alu.velk");
    tree_node* n = make_node(c.opcode, static_cast<int>(c.operands.size()), c.operands.data());
    cur_line = 99;
    cur_file = intern_file_name("other.velk");
    // Messages accumulate across rows, so only the text added after this point is compared.
    std::string before = messages();
    EXPECT_EQ(expr_width(n), 0);
    EXPECT_EQ(messages().substr(before.size()), std::string("alu.velk:30:") + c.message + " near ()\n");
    EXPECT_EQ(cur_line, 99);  // the position is restored
    EXPECT_STREQ(file_name(cur_file), "other.velk");
  }
}

TEST_F(widths, a_sign_extension_narrower_than_its_value_warns_and_keeps_the_value_width) {
  cur_line = 14;
  tree_node* n = op(SEXT, {num(4), local("r8", SYM_REG, 8)});
  cur_line = 20;
  EXPECT_EQ(expr_width(n), 8);
  EXPECT_EQ(messages(), "top.velk:14:AW095:Smaller expansion bit than the signal near ()\n");
  EXPECT_EQ(error_flag, 0);
}

TEST_F(widths, task_references) {
  symbol_entry* stage = local("pipe", SYM_STAGE);
  symbol_entry* task = local("fetch", SYM_TASK);
  symbol_entry* other = local("decode", SYM_TASK);
  local("_task_pipe_fetch", SYM_FUNC_SELF);
  EXPECT_EQ(expr_width(op(REFTASK, {stage, task})), 1);
  cur_line = 3;
  tree_node* missing = op(REFTASK, {stage, other});
  EXPECT_EQ(expr_width(missing), 0);
  EXPECT_EQ(messages(), "top.velk:3:AA036:task name pipe.decode is not defined near ()\n");
}

TEST_F(widths, struct_members_and_casts) {
  symbol_entry* type = toplevel("pair_t", SYM_STRUCT);
  symbol_entry* hi = local("hi", SYM_STRUCT_MEMBER);
  symbol_entry* lo = local("lo", SYM_STRUCT_MEMBER);
  // Reverse chain: the member declared last at the head.
  type->declaration = op(OP_LIST, {op(OP_LIST, {nullptr, op(TERM, {hi, num(5)})}), op(TERM, {lo, num(3)})});
  symbol_entry* use_lo = local("lo2", SYM_STRUCT_MEMBER);
  use_lo->name = "lo";  // the member named in a cast is another entry of that name
  symbol_entry* nothing = local("none", SYM_STRUCT_MEMBER);
  tree_node* value = local("v", SYM_WIRE, 8);
  // The cast's width is the declared width of the member with the cast's name: lo2 renamed lo
  // gives 3 and hi gives 5. A name absent from the declaration gives 0, and the final check shows
  // it adds no message.
  EXPECT_EQ(expr_width(op(CAST, {value, type, use_lo})), 3);
  EXPECT_EQ(expr_width(op(CAST, {value, type, hi})), 5);
  EXPECT_EQ(expr_width(op(CAST, {value, type, nothing})), 0);

  // Both struct instances are 8 bits. An element indexed through TAGNAME is expected to keep that
  // width, while a bare struct name has width 0.
  symbol_entry* inst = local("s", SYM_STRUCT_INST, 8);
  symbol_entry* array = local("sa", SYM_STRUCT_INST, 8);
  EXPECT_EQ(expr_width(op(STRUCT, {inst})), 8);
  EXPECT_EQ(expr_width(op(STRUCT, {op(TAGNAME, {array, num(2)})})), 8);
  EXPECT_EQ(expr_width(op(STRUCTNAME, {type})), 0);
  EXPECT_EQ(messages(), "");
}

// Each of these inputs ends the run with the internal error instead of returning a width: a real
// literal, a node built through ie, and an addition with a string operand.
TEST_F(widths, a_kind_without_a_width_stops_the_run) {
  DIES_WITH(expr_width(real_literal("1.0")), "AF120:internal error");
  DIES_WITH(expr_width(ie(OP_ADD, {num(1), num(1)})), "AF120:internal error");
  DIES_WITH(expr_width(op(OP_ADD, {string_literal("\"s\""), num(1)})), "AF120:internal error");
}

// Instance m, an array of 4, with terminal t: nets _m_t and _m_3_t.
class instance_terminals : public database_test {
 protected:
  // Only index 0 and index 3 of m get a net, so the tests can tell a found net from a missing one.
  // The net widths (7 and 5) differ from the terminal's 1 bit, which makes a width taken from the
  // net visible.
  void SetUp() override {
    database_test::SetUp();
    module = toplevel("Sub", SYM_MODULE);
    terminal = local("t", SYM_OUTPUT, 1);
    array = local("m", SYM_SUBMODULE, 4);
    single = local("u", SYM_SUBMODULE, 1);
    net0 = local("_m_t", SYM_WIRE, 7);
    net3 = local("_m_3_t", SYM_WIRE, 7);
    single_net = local("_u_t", SYM_WIRE, 5);
  }
  symbol_entry* module;
  symbol_entry* terminal;
  symbol_entry* array;
  symbol_entry* single;
  symbol_entry* net0;
  symbol_entry* net3;
  symbol_entry* single_net;
};

// Going by these expectations, a negative index falls back to the net of index 0. Index 2 lies
// within the array but has no net, so it returns nullptr without a message.
TEST_F(instance_terminals, names_of_terminal_nets) {
  EXPECT_EQ(find_instance_terminal(single, terminal), single_net);
  EXPECT_EQ(find_instance_terminal(op(SUBMODULENAME, {array, num(0)}), terminal), net0);
  EXPECT_EQ(find_instance_terminal(op(SUBMODULENAME, {array, num(3)}), terminal), net3);
  EXPECT_EQ(find_instance_terminal(op(SUBMODULENAME, {array, num(-2)}), terminal), net0);
  EXPECT_EQ(find_instance_terminal(op(SUBMODULENAME, {array, num(2)}), terminal), nullptr);  // no such net
  EXPECT_EQ(find_instance_terminal(single, local("q", SYM_INPUT)), nullptr);
  EXPECT_EQ(messages(), "");
  // A terminal reference takes the width of the instance's net, 5 for u and 7 for m[3], rather
  // than the 1 bit of t.
  EXPECT_EQ(expr_width(op(REFTERM, {single, terminal, nullptr})), 5);
  EXPECT_EQ(expr_width(op(REFTERM, {op(SUBMODULENAME, {array, num(3)}), terminal, nullptr})), 7);
}

TEST_F(instance_terminals, an_index_past_the_array_is_reported_at_the_reference) {
  cur_line = 50;
  tree_node* ref = op(SUBMODULENAME, {array, num(4)});
  cur_line = 60;
  EXPECT_EQ(find_instance_terminal(ref, terminal), nullptr);
  EXPECT_EQ(messages(), "top.velk:50:AA077:module instance index exceed near ()\n");
  EXPECT_EQ(cur_line, 60);
}

TEST_F(instance_terminals, missing_parts_are_a_sub_module_error) {
  EXPECT_EQ(find_instance_terminal(nullptr, terminal), nullptr);
  EXPECT_EQ(find_instance_terminal(single, nullptr), nullptr);
  EXPECT_EQ(find_instance_terminal(op(SUBMODULENAME, {array, nullptr}), terminal), nullptr);
  EXPECT_EQ(messages(),
            "top.velk:1:AF084:sub module error near ()\n"
            "top.velk:1:AF084:sub module error near ()\n"
            "top.velk:1:AF084:sub module error near ()\n");
}

}  // namespace
