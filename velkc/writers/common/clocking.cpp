/*
 * Guards the writing of registers and memories: checks that the module declares the clock and
 * reset a symbol names, and tells whether a register takes the reversed edge.
 */
#include "writers/common/clocking.h"

#include "core/diagnostics.h"
#include "core/module_view.h"
#include "core/symbols.h"
#include "writers/common/emit.h"

bool clocking_declared(const writer_context& w, const symbol_entry* s, bool with_clock, bool with_reset,
                       const char* code) {
  const char* missing_what = nullptr;
  const char* missing = nullptr;
  // The clock is checked first, so when both are missing only the clock is reported.
  if (with_clock && !w.module->declares(clock_name_of(s))) {
    missing_what = "Clock Name";
    missing = clock_name_of(s);
  } else if (with_reset && !w.module->declares(reset_name_of(s))) {
    missing_what = "Reset Name";
    missing = reset_name_of(s);
  }
  if (!missing) return true;
  // The error is reported at the symbol's position, and the previous position is restored
  // afterwards.
  push_linestack(s);
  report_error(format_text("%s:%s %s is used unexpectedly", code, missing_what, missing), near_name{s->name});
  pop_linestack();
  return false;
}

bool on_reversed_clock_edge(const symbol_entry* s) {
  return s && is_register_class(s->sym_class) && (s->flags & FLAG_REV_CLK);
}
