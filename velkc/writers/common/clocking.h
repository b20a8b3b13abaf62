// The check every writer makes before it writes a register or memory: the
// clock and reset it names must be signals of the module.
#pragma once

struct symbol_entry;
struct writer_context;

// True when the module declares the clock (with_clock) and the reset
// (with_reset) of the register or memory s. Otherwise (an interface module
// whose register names a clock it does not have) reports
// "<code>:Clock Name %s is used unexpectedly" or "<code>:Reset Name %s is used
// unexpectedly" at s and returns false: the text would name a signal that
// does not exist.
bool clocking_declared(const writer_context& w, const symbol_entry* s, bool with_clock, bool with_reset,
                       const char* code);

// Whether s takes the clock edge opposite to the module's: a register of
// any kind (with or without a reset value) marked .rev_clk. Memories,
// simulation statements and checks follow the module's edge.
bool on_reversed_clock_edge(const symbol_entry* s);
