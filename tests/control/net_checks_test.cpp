// Net checks at the database level: each warning at the symbol's own line,
// in symbol-list order, the flags that silence them, the -verbose rule for
// unused symbols, and the combinational-loop walk.
#include "control_fixture.h"

namespace {

// Fixture adding one helper that declares a module-local symbol at a chosen source line, so each
// expected warning can be matched to that line.
class net_checks : public control_test {
 public:
  // A module-local symbol declared in the source at the given line.
  symbol_entry* declared(const char* name, int sym_class, int line, uint32_t flags = FLAG_DECLARED) {
    // Set before local() so the symbol records this line; the loop table later reads it back
    // through find_symbol(name)->line.
    cur_line = line;
    symbol_entry* s = local(name, sym_class);
    // Flags are replaced, not combined, so passing a flag such as FLAG_NO_UNUSED_WARN alone leaves
    // FLAG_DECLARED and FLAG_REFERENCED clear.
    s->flags = flags;
    return s;
  }
};

// Expected per symbol: b is an unreferenced input (AW093); w is unused and one-pin; _u_x keeps
// only its one-pin warning; r is referenced but never defined (AW101); q is defined but never read
// (AW092); o, f and s draw one warning each; a, _u_y, t, mem, k and d draw none. Messages come in
// symbol-list order, each at its symbol's declared line.
TEST_F(net_checks, every_warning_in_symbol_list_order_at_the_symbols_line) {
  symbol_entry* used_in = declared("a", SYM_INPUT, 2, FLAG_DECLARED | FLAG_REFERENCED);
  declared("b", SYM_INPUT, 3);
  declared("w", SYM_WIRE, 4);
  declared("_u_x", SYM_WIRE, 5, FLAG_NO_UNUSED_WARN);
  declared("_u_y", SYM_WIRE, 6, FLAG_NO_ONEPIN_WARN);
  declared("_u_m_clock", SYM_WIRE, 7, FLAG_SUB_CLOCK);
  declared("_u_p_reset", SYM_WIRE, 8, FLAG_SUB_RESET);
  declared("r", SYM_REG, 9, FLAG_DECLARED | FLAG_REFERENCED);
  symbol_entry* set_only = declared("q", SYM_REG_INIT, 10);
  // q's only term reads a, so a is read while q itself stays unreferenced.
  define(set_only, used_in);
  declared("o", SYM_OUTPUT, 11);
  declared("f", SYM_FUNC_IN, 12);
  declared("s", SYM_FUNC_SELF, 13);
  declared("t", SYM_TRISTATE, 14, FLAG_NO_ONEPIN_WARN);
  declared("mem", SYM_MEM, 15);
  declared("k", SYM_PARAM_INT, 16);
  symbol_entry* driven = declared("d", SYM_WIRE, 17, FLAG_DECLARED | FLAG_REFERENCED);
  define(driven, used_in);
  // A line no symbol uses, to show that run_net_checks puts cur_line back after printing each
  // warning at a symbol's own line.
  cur_line = 99;
  run_net_checks();
  EXPECT_EQ(messages(),
            "top.velk:3:AW093:Unused input signal b near (b)\n"
            "top.velk:4:AW081:Unused net w near (w)\n"
            "top.velk:4:AW084:one pin net w near (w)\n"
            "top.velk:5:AW084:one pin net _u_x near (_u_x)\n"
            "top.velk:9:AW101:Unset register(r) near (r)\n"
            "top.velk:10:AW092:Unused register q near (q)\n"
            "top.velk:11:AW094:one pin output/inout/func_out o near (o)\n"
            "top.velk:12:AW098:Unused func_in signal f near (f)\n"
            "top.velk:13:AW084:one pin net s near (s)\n");
  EXPECT_EQ(error_flag, 0);
  EXPECT_EQ(cur_line, 99);  // the position is restored after each symbol
}

TEST_F(net_checks, clock_and_reset_are_never_unused_and_made_names_are_not_unused) {
  // The fixture made p_reset and m_clock; neither is referenced.
  find_symbol("p_reset")->flags |= FLAG_DECLARED;
  find_symbol("m_clock")->flags |= FLAG_DECLARED;
  // A temp_symbol register with no source name, given a term so it is not unset; it must not count
  // as unused.
  symbol_entry* made = temp_symbol(SYM_REG);
  define(made, const_zero);
  EXPECT_EQ(is_unused_symbol(find_symbol("m_clock")), 0);
  EXPECT_EQ(is_unused_symbol(find_symbol("p_reset")), 0);
  EXPECT_EQ(is_unused_symbol(made), 0);
  run_net_checks();
  EXPECT_EQ(messages(), "");
}

// Under opt_verbose a symbol is unused unless some definition reads it, and FLAG_REFERENCED no
// longer counts. Every symbol in the list, the fixture's p_reset and m_clock first, gets a
// Checking net line before its own warnings.
TEST_F(net_checks, verbose_counts_a_read_in_any_definition_and_names_each_symbol) {
  edit_options().opt_verbose = 1;
  symbol_entry* i = declared("i", SYM_INPUT, 2);
  symbol_entry* j = declared("j", SYM_INPUT, 3, FLAG_DECLARED | FLAG_REFERENCED);
  symbol_entry* w = declared("w", SYM_WIRE, 4);
  // w's single term reads i twice; w has no reader, yet i still counts as used.
  define(w, make_node(ANDOP, {i, i}));
  // A top-level module symbol appears in the verbose trace with no warning.
  toplevel("M", SYM_MODULE);
  EXPECT_EQ(is_unused_symbol(i), 0);  // read by the definition of w, itself unused
  EXPECT_EQ(is_unused_symbol(j), 1);  // only the definitions count under -verbose
  run_net_checks();
  EXPECT_EQ(messages(),
            "Checking net:p_reset\n"
            "Checking net:m_clock\n"
            "Checking net:i\n"
            "Checking net:j\n"
            "top.velk:3:AW093:Unused input signal j near (j)\n"
            "Checking net:w\n"
            "top.velk:4:AW081:Unused net w near (w)\n"
            "Checking net:M\n");
}

// tree_refers_to searches operands recursively, skips null operands and treats the symbol itself
// as a match.
TEST_F(net_checks, tree_refers_to_finds_a_symbol_at_any_depth) {
  symbol_entry* a = local("a");
  symbol_entry* b = local("b");
  // a sits four levels down, behind a null first operand, a constant and a NOT.
  tree_node* deep = make_node(OP_LIST, {nullptr, make_node(OP_PAIR, {const_one, make_node(NOTOP, {make_node(OROP, {b, a})})})});
  EXPECT_NE(tree_refers_to(a, deep), 0);
  EXPECT_NE(tree_refers_to(a, a), 0);
  EXPECT_EQ(tree_refers_to(a, b), 0);
  EXPECT_EQ(tree_refers_to(a, nullptr), 0);
  EXPECT_EQ(tree_refers_to(local("c"), deep), 0);
}

// Each row rebuilds the database, builds its nets, runs the checks and compares the full message
// text; a row with no expected messages asserts that nothing is printed.
TEST_F(net_checks, logic_loops_are_reported_once_at_the_first_symbol_reached) {
  struct row {
    const char* name;
    std::vector<std::string> expected;
    void (*build)(net_checks*);
  };
  const std::vector<row> rows = {
      {"two wires defined by each other: reported for the first",
       {"AA089:logic loop detected for a"},
       [](net_checks* t) {
         symbol_entry* a = t->declared("a", SYM_WIRE, 1, FLAG_DECLARED | FLAG_REFERENCED);
         symbol_entry* b = t->declared("b", SYM_WIRE, 2, FLAG_DECLARED | FLAG_REFERENCED);
         define(a, b);
         define(b, make_node(NOTOP, {a}));
       }},
      {"a wire defined by itself",
       {"AA089:logic loop detected for a"},
       [](net_checks* t) {
         symbol_entry* a = t->declared("a", SYM_WIRE, 1, FLAG_DECLARED | FLAG_REFERENCED);
         symbol_entry* c = t->declared("c", SYM_INPUT, 2, FLAG_DECLARED | FLAG_REFERENCED);
         define(a, make_node(ANDOP, {a, c}));
       }},
      {"a path through a register is no loop",
       {},
       [](net_checks* t) {
         symbol_entry* x = t->declared("x", SYM_WIRE, 1, FLAG_DECLARED | FLAG_REFERENCED);
         symbol_entry* r = t->declared("r", SYM_REG, 2, FLAG_DECLARED | FLAG_REFERENCED);
         define(x, r);
         define(r, x);
       }},
      {"a loop through a guard and an output",
       {"AA089:logic loop detected for o"},
       [](net_checks* t) {
         symbol_entry* o = t->declared("o", SYM_OUTPUT, 1, FLAG_DECLARED | FLAG_REFERENCED);
         symbol_entry* s = t->declared("s", SYM_FUNC_SELF, 2, FLAG_DECLARED | FLAG_REFERENCED);
         // s reaches o only through o's guard operand and o reaches s through s's value, so the
         // loop is followed along guards as well as values.
         define(o, const_one, s);
         define(s, const_one, make_node(NOTOP, {o}));
       }},
      {"a net outside the loop that the walk meets first",
       {"AA089:logic loop detected for x"},
       [](net_checks* t) {
         // The walk starts at x, which only feeds the a-b loop, and the report names x, not a or
         // b.
         symbol_entry* x = t->declared("x", SYM_WIRE, 1, FLAG_DECLARED | FLAG_REFERENCED);
         symbol_entry* a = t->declared("a", SYM_WIRE, 2, FLAG_DECLARED | FLAG_REFERENCED);
         symbol_entry* b = t->declared("b", SYM_WIRE, 3, FLAG_DECLARED | FLAG_REFERENCED);
         define(x, a);
         define(a, b);
         define(b, a);
       }},
      {"the nets of a submodule's outputs are not walked",
       {},
       [](net_checks* t) {
         // Even defined by itself, this _u_ net yields no loop report.
         symbol_entry* y = t->declared("_u_y", SYM_WIRE, 1, FLAG_NO_ONEPIN_WARN);
         define(y, y);
       }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Reset the database between rows so symbols from an earlier row cannot join this row's walk
    // or its messages.
    database_test::TearDown();
    database_test::SetUp();
    r.build(this);
    run_net_checks();
    std::string expected;
    for (const std::string& m : r.expected) {
      const char* name = m.c_str() + m.rfind(' ') + 1;
      expected += "top.velk:" + std::to_string(find_symbol(name)->line) + ":" + m + " near (" + name + ")\n";
    }
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(error_flag, 0);  // a loop is only a warning
  }
}

TEST_F(net_checks, a_long_chain_of_wires_does_not_exhaust_the_stack) {
  // Each wire is defined by the next one; the last closes the loop. A walk
  // that recursed once per wire would overflow the native stack.
  constexpr int chain_length = 100000;
  std::vector<symbol_entry*> wires;
  wires.reserve(chain_length);
  for (int i = 0; i < chain_length; ++i) {
    std::string name = "w" + std::to_string(i);
    wires.push_back(declared(name.c_str(), SYM_WIRE, 1, FLAG_DECLARED | FLAG_REFERENCED));
  }
  // w0 is defined by w1, w1 by w2 and so on; w99999 defined by w0 closes one loop through every
  // wire.
  for (int i = 0; i + 1 < chain_length; ++i) define(wires[i], wires[i + 1]);
  define(wires[chain_length - 1], wires[0]);
  run_net_checks();
  // A single report, for the first wire in symbol-list order.
  EXPECT_EQ(messages(), "top.velk:1:AA089:logic loop detected for w0 near (w0)\n");
  // After the walk every wire has its in-progress mark cleared and its done mark set.
  for (symbol_entry* w : wires) {
    EXPECT_EQ(w->flags & FLAG_VISITING, 0u);
    ASSERT_NE(w->flags & FLAG_VISITED, 0u);
  }
}

}  // namespace
