// Temporary names: one counter for the whole run, starting at 0 and never
// reset between modules.
#include "database_fixture.h"

namespace {

using temporaries = database_test;

TEST_F(temporaries, numbering_starts_at_zero_and_keeps_rising_across_modules) {
  make_clock_reset();
  cur_line = 21;
  symbol_entry* n0 = temp_symbol(SYM_WIRE);
  symbol_entry* n1 = temp_symbol(SYM_WIRE);
  symbol_entry* r2 = temp_symbol(SYM_REG);
  EXPECT_STREQ(n0->name, "_net_0");
  EXPECT_STREQ(n1->name, "_net_1");
  EXPECT_STREQ(r2->name, "_reg_2");

  EXPECT_EQ(n0->sym_class, SYM_WIRE);
  EXPECT_EQ(n0->width, 1);
  EXPECT_EQ(n0->line, 21);
  EXPECT_EQ(n0->clock, nullptr);
  EXPECT_EQ(r2->clock, cur_clock);
  EXPECT_EQ(r2->reset, nullptr);

  symbol_entry* r3 = temp_symbol(SYM_REG_INIT);
  EXPECT_STREQ(r3->name, "_reg_3");
  EXPECT_EQ(r3->clock, cur_clock);
  EXPECT_EQ(r3->reset, cur_reset);
  EXPECT_STREQ(temp_symbol(SYM_REG_OTHER)->name, "_reg_4");
  EXPECT_STREQ(temp_symbol(SYM_TRISTATE)->name, "_net_5");
  EXPECT_STREQ(temp_symbol(SYM_SIM_NET)->name, "_net_6");

  clear_module_symbols();
  EXPECT_STREQ(temp_symbol(SYM_WIRE)->name, "_net_7");

  // Made while top-level entries are being made: still a module-local kind.
  toplevel_flag = 1;
  symbol_entry* t = temp_symbol(SYM_WIRE);
  EXPECT_EQ(t->kind, NODE_LOCAL_SYMBOL);
  EXPECT_EQ(find_symbol_in_list(toplevel_symbols, "_net_8"), t);
  EXPECT_EQ(messages(), "");
}

}  // namespace
