// Symbol lists: look-up order, first entry wins, the AA118 rule, clearing
// between descriptions, and the name index staying right when list heads
// are repointed.
#include <cstring>
#include <string>
#include <vector>

#include "database_fixture.h"

namespace {

using symbols = database_test;

// Makes a module-local list of the given names and hands it over as the
// terminal list of the module being defined, as the scanners do.
symbol_entry* make_terminal_list(std::initializer_list<const char*> names) {
  // Each name is added as a SYM_INPUT entry, and the head is then read from local_symbols, so the
  // helper relies on add_symbol appending to the local list when it is called.
  for (const char* name : names) add_symbol(name)->sym_class = SYM_INPUT;
  // The head must be saved before the clear: clear_module_symbols sets local_symbols to null but
  // leaves the entries chained to one another.
  symbol_entry* saved = local_symbols;
  clear_module_symbols();
  // Clearing also nulls module_terminals, so the saved head can only be installed after the clear;
  // installing it first would lose it.
  module_terminals = saved;
  return saved;
}

TEST_F(symbols, look_up_prefers_local_then_top_level_then_terminals) {
  symbol_entry* top_n = toplevel("n", SYM_MODULE);
  symbol_entry* top_only = toplevel("top_only", SYM_PARAM_INT);
  // The helper leaves local_symbols empty, so the terminals form their own chain, with their own
  // entries named n and top_only.
  symbol_entry* terminals = make_terminal_list({"n", "top_only", "term_only"});
  symbol_entry* local_n = local("n");

  EXPECT_EQ(find_symbol("n"), local_n);
  // top_only is in both the top-level list and the terminal list, and the top-level entry comes
  // back, so the top level is searched before the terminals.
  EXPECT_EQ(find_symbol("top_only"), top_only);
  EXPECT_STREQ(find_symbol("term_only")->name, "term_only");
  // The entry found is the terminal list's own entry, not a copy of it.
  EXPECT_EQ(find_symbol("term_only"), find_symbol_in_list(terminals, "term_only"));
  EXPECT_EQ(find_symbol("nowhere"), nullptr);
  EXPECT_EQ(find_symbol_in_list(toplevel_symbols, "n"), top_n);
  // Entries made by the helper keep the local kind even after they become terminals.
  EXPECT_EQ(find_symbol_in_list(terminals, "n")->kind, NODE_LOCAL_SYMBOL);
  EXPECT_EQ(find_symbol_in_list(terminals, "local_only"), nullptr);
}

TEST_F(symbols, add_symbol_appends_to_the_list_chosen_by_toplevel_flag) {
  // Each new entry records the current line and file when it is made, as a->line and
  // source_file(a) show below.
  cur_line = 9;
  symbol_entry* a = local("a");
  symbol_entry* b = local("b");
  symbol_entry* m = toplevel("M", SYM_MODULE);
  EXPECT_EQ(local_symbols, a);
  // New entries are appended at the tail, so the first entry made stays the head.
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->next, nullptr);
  EXPECT_EQ(toplevel_symbols, m);
  EXPECT_EQ(a->kind, NODE_LOCAL_SYMBOL);
  EXPECT_EQ(m->kind, NODE_TOPLEVEL_SYMBOL);
  EXPECT_EQ(a->line, 9);
  EXPECT_STREQ(source_file(a), "top.velk");
  EXPECT_EQ(a->definition, nullptr);
  EXPECT_EQ(a->flags, 0u);

  // The array's positions are fixed as local, terminals, top level, and this is not the order
  // look-ups prefer.
  std::array<symbol_entry*, 3> tables = symbol_tables();
  EXPECT_EQ(tables[0], local_symbols);
  EXPECT_EQ(tables[1], module_terminals);
  EXPECT_EQ(tables[2], toplevel_symbols);
}

TEST_F(symbols, the_first_entry_of_a_name_wins) {
  cur_line = 3;
  symbol_entry* first = local("sub", SYM_MODULE);
  cur_line = 4;
  symbol_entry* second = local("sub", SYM_MODULE);  // a second entry for a local module name: a warning
  EXPECT_NE(first, second);
  // The duplicate is still appended, so the list holds both entries.
  EXPECT_EQ(first->next, second);
  // Look-ups stop at the first match, so the later entry of the same name is never returned.
  EXPECT_EQ(find_symbol("sub"), first);
  EXPECT_EQ(find_symbol_in_list(local_symbols, "sub"), first);
  EXPECT_EQ(messages(), "top.velk:3:AA118:Previous defined symbol (sub) near (sub)\n");
  EXPECT_EQ(error_flag, 0);
}

TEST_F(symbols, a_local_name_hiding_a_top_level_one_warns_at_the_earlier_declaration) {
  cur_line = 2;
  cur_file = intern_file_name("lib.velk");
  symbol_entry* module = toplevel("alu", SYM_MODULE);
  cur_line = 40;
  cur_file = intern_file_name("top.velk");
  symbol_entry* wire = local("alu");
  // The warning is placed at the earlier top-level declaration, lib.velk:2, while the new entry is
  // being made at top.velk:40.
  EXPECT_EQ(messages(), "lib.velk:2:AA118:Previous defined symbol (alu) near (alu)\n");
  EXPECT_EQ(error_flag, 0);
  // Reporting at the older position must put cur_line and cur_file back, or later messages would
  // name the wrong place.
  EXPECT_EQ(cur_line, 40);
  EXPECT_STREQ(file_name(cur_file), "top.velk");
  EXPECT_EQ(find_symbol("alu"), wire);
  EXPECT_EQ(find_symbol_in_list(toplevel_symbols, "alu"), module);
  // Later messages name later lines.
  cur_line = 41;
  report_warning("AW000:later");
  EXPECT_NE(messages().find("top.velk:41:AW000:later"), std::string::npos);
}

TEST_F(symbols, a_second_local_entry_or_top_level_entry_is_fatal) {
  cur_line = 7;
  local("r", SYM_REG);
  cur_line = 8;
  DIES_WITH(local("r"), "top.velk:7:AA118:Previous defined symbol \\(r\\) near \\(r\\)");
  toplevel("T", SYM_PARAM_INT);
  // A duplicate top-level entry is fatal too; the pattern checks only the code and the name.
  DIES_WITH(toplevel("T", SYM_PARAM_INT), "AA118:Previous defined symbol \\(T\\)");
}

// A null head is a fatal SF058 error, not a not-found result.
TEST_F(symbols, an_empty_list_is_refused) { DIES_WITH(find_symbol_in_list(nullptr, "x"), "SF058Empty Table"); }

TEST_F(symbols, clearing_starts_a_new_local_list_and_keeps_the_old_one_whole) {
  symbol_entry* top = toplevel("M", SYM_MODULE);
  top->definition = num(1);
  top->flags = FLAG_REFERENCED | FLAG_DECLARED;
  symbol_entry* a = local("a");
  symbol_entry* b = local("b");
  a->definition = num(2);
  a->flags = FLAG_REFERENCED;
  // Pointing module_terminals into the local list shows that clearing nulls it as well.
  module_terminals = a;

  clear_module_symbols();
  EXPECT_EQ(local_symbols, nullptr);
  EXPECT_EQ(module_terminals, nullptr);
  EXPECT_EQ(toplevel_symbols, top);
  // Clearing empties a top-level entry's definition and drops FLAG_REFERENCED but keeps
  // FLAG_DECLARED.
  EXPECT_EQ(top->definition, nullptr);
  EXPECT_EQ(top->flags, static_cast<uint32_t>(FLAG_DECLARED));
  // Entries of the old local list are reset in place, and the list itself stays chained.
  EXPECT_EQ(a->definition, nullptr);
  EXPECT_EQ(a->flags, 0u);

  // The next description's entries must not be chained onto the old list.
  symbol_entry* c = local("c");
  EXPECT_EQ(local_symbols, c);
  EXPECT_EQ(c->next, nullptr);
  // b stays the tail of the old list, so the new description starts a fresh chain instead of
  // extending the old one.
  EXPECT_EQ(b->next, nullptr);
  EXPECT_EQ(find_symbol("a"), nullptr);
  EXPECT_EQ(find_symbol_in_list(a, "b"), b);
  EXPECT_EQ(find_symbol_in_list(c, "b"), nullptr);
}

TEST_F(symbols, the_index_follows_lists_wherever_their_heads_are_repointed) {
  // Module A's list, saved in its entry, later read as the terminal list.
  symbol_entry* a_list = make_terminal_list({"p_reset", "clk", "din"});
  // With no terminals, x is a plain local entry of the next description and goes away at the
  // following clear.
  module_terminals = nullptr;
  local("x");
  clear_module_symbols();
  // This head is set by plain assignment and not through add_symbol, and the name index must still
  // answer for it.
  module_terminals = a_list;
  EXPECT_STREQ(find_symbol("din")->name, "din");
  EXPECT_EQ(find_symbol("x"), nullptr);

  // Appending to a list that a head was repointed to extends that list.
  local_symbols = a_list;
  // While local_symbols points at A's list, add_symbol appends to A's tail.
  symbol_entry* late = local("late");
  EXPECT_EQ(find_symbol_in_list(a_list, "late"), late);
  symbol_entry* last = a_list;
  while (last->next) last = last->next;
  EXPECT_EQ(last, late);
  local_symbols = nullptr;
  // With the local head nulled, the appended entry is still reached from the terminal head.
  EXPECT_EQ(find_symbol("late"), late);  // through the terminal list
}

TEST_F(symbols, a_search_from_inside_a_list_starts_there) {
  cur_line = 1;
  local("s", SYM_MODULE);
  symbol_entry* middle = local("m");
  symbol_entry* second_s = local("s", SYM_MODULE);
  EXPECT_EQ(find_symbol_in_list(local_symbols, "s"), local_symbols);
  // Starting at middle skips the first s, so only middle and the entries after it are searched.
  EXPECT_EQ(find_symbol_in_list(middle, "s"), second_s);
  // second_s is the tail, so the search starts at it, and m lies before it, so nothing is found.
  EXPECT_EQ(find_symbol_in_list(second_s->next ? second_s->next : second_s, "m"), nullptr);
}

TEST_F(symbols, the_index_agrees_with_a_walk_over_many_names) {
  constexpr int names = 20000;
  std::vector<symbol_entry*> made;
  for (int i = 0; i < names; ++i) made.push_back(local(format_text("sig_%d", i).c_str(), SYM_WIRE));
  // Stepping by 997 checks 21 names, sig_0 through sig_19940, against a plain walk of the list.
  for (int i = 0; i < names; i += 997) {
    std::string name = format_text("sig_%d", i);
    symbol_entry* walked = nullptr;
    // The walk stops at its first match, in keeping with the rule that the first entry wins.
    for (symbol_entry* e = local_symbols; e && !walked; e = e->next)
      if (name == e->name) walked = e;
    EXPECT_EQ(find_symbol(name.c_str()), walked);
    EXPECT_EQ(walked, made[static_cast<size_t>(i)]);
  }
}

TEST_F(symbols, local_symbol_lsb_reads_only_local_entries) {
  symbol_entry* l = local("l");
  l->lsb = 3;
  symbol_entry* t = toplevel("t", SYM_PARAM_INT);
  t->lsb = 3;
  EXPECT_EQ(local_symbol_lsb(l), 3);
  // lsb is read only from local entries, so a top-level entry, a number and null all give 0.
  EXPECT_EQ(local_symbol_lsb(t), 0);
  EXPECT_EQ(local_symbol_lsb(num(3)), 0);
  EXPECT_EQ(local_symbol_lsb(nullptr), 0);
}

TEST_F(symbols, clock_and_reset_inputs) {
  make_clock_reset();
  ASSERT_NE(cur_reset, nullptr);
  EXPECT_EQ(local_symbols, cur_reset);  // the reset stands first
  EXPECT_EQ(cur_reset->next, cur_clock);
  // Both names come from the edit options, not fixed strings.
  EXPECT_STREQ(cur_reset->name, edit_options().reset_name.c_str());
  EXPECT_STREQ(cur_clock->name, edit_options().clock_name.c_str());
  for (symbol_entry* s : {cur_reset, cur_clock}) {
    EXPECT_EQ(s->sym_class, SYM_INPUT);
    EXPECT_EQ(s->width, 1);
  }
  // Each entry carries exactly one of the two flags.
  EXPECT_EQ(cur_reset->flags, static_cast<uint32_t>(FLAG_RESET));
  EXPECT_EQ(cur_clock->flags, static_cast<uint32_t>(FLAG_CLOCK));
}

}  // namespace

namespace {

// A walk over one module's symbols sees what a walk over the three lists
// sees, in the same order, less the top level's modules and structures;
// clearing still empties every top-level entry a description reached.
TEST_F(symbols, module_walk_passes_over_modules_and_structures_only) {
  symbol_entry* m1 = toplevel("m1", SYM_MODULE);
  symbol_entry* p1 = toplevel("p1", SYM_PARAM_INT);
  symbol_entry* terminals = make_terminal_list({"x"});
  symbol_entry* s1 = toplevel("s1", SYM_STRUCT);
  symbol_entry* p2 = toplevel("p2", SYM_PARAM_STR);
  symbol_entry* w = local("w");

  std::vector<symbol_entry*> seen;
  for_module_symbols([&](symbol_entry* e) { seen.push_back(e); });
  // The local w comes first, then the terminal x, then the top-level entries in list order with m1
  // and s1 left out.
  EXPECT_EQ(seen, (std::vector<symbol_entry*>{w, terminals, p1, p2}));
  EXPECT_EQ(last_toplevel_symbol(), p2);

  // Entries appended during a walk are visited too, as on the lists.
  seen.clear();
  for_module_symbols([&](symbol_entry* e) {
    seen.push_back(e);
    // p3 is appended to the top-level list during the walk and is visited at the end, so the walk
    // reads next pointers as it goes.
    if (e == p1) toplevel("p3", SYM_PARAM_INT);
  });
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_STREQ(seen.back()->name, "p3");

  p1->definition = num(1);
  p1->flags |= FLAG_REFERENCED;
  // The walk skips m1, yet find_symbol still reaches it, and clearing resets it below.
  symbol_entry* found = find_symbol("m1");
  ASSERT_EQ(found, m1);
  m1->definition = num(2);
  m1->flags |= FLAG_REFERENCED;
  s1->flags |= FLAG_DECLARED;
  clear_module_symbols();
  EXPECT_EQ(p1->definition, nullptr);
  EXPECT_EQ(p1->flags & FLAG_REFERENCED, 0u);
  EXPECT_EQ(m1->definition, nullptr);
  EXPECT_EQ(m1->flags & FLAG_REFERENCED, 0u);
  // FLAG_DECLARED survives clearing, as on any top-level entry.
  EXPECT_EQ(s1->flags, static_cast<uint32_t>(FLAG_DECLARED));
}

}  // namespace
