/*
 * Keeps one instance-context stack per scanner; each entry pairs the symbol list of an instance's
 * module or structure with the start condition to return to, and names read after the instance are
 * looked up in the top list. The exported functions only forward to the matching stack, so each
 * scanner gets its own message codes, and every failure (empty stack, failed allocation) goes to
 * report_fatal. reset_module_stacks empties both stacks and zeroes the three counters before a
 * fresh input.
 */
#include "frontend/module_stack.h"

#include <cstdio>
#include <new>
#include <vector>

#include "core/diagnostics.h"
#include "core/symbols.h"

int oldsmode = 0;
int paren_depth = 0;
int cast_count = 0;

namespace {

struct module_stack_entry {
  symbol_entry* symbols;  // list head of the instance's module or structure
  int saved;              // start condition current at the push
};

// One stack per scanner with that scanner's messages. A missing entry leaves
// the scanner nothing to look names up in, so every failure ends the run.
struct module_stack {
  std::vector<module_stack_entry> entries;
  const char* out_of_memory;
  const char* empty_back;
  const char* empty_pop;
  const char* empty_find;
  // Only the Velk stack prints its back target, and only when debug_flag is set.
  bool trace_back;

  void push(symbol_entry* symbols, int start_condition) {
    try {
      entries.push_back({symbols, start_condition});
    } catch (const std::bad_alloc&) {
      report_fatal(out_of_memory);
    }
  }
  void pop() {
    if (entries.empty()) report_fatal(empty_pop);
    entries.pop_back();
  }
  // The entry stays in place; the caller pops it separately once the context closes.
  int back() {
    if (entries.empty()) report_fatal(empty_back);
    int saved = entries.back().saved;
    if (trace_back && debug_flag) std::fprintf(info_stream, "mod_back to %d\n", saved);
    return saved;
  }
  // A null list on top makes every name unknown (null) rather than a failure.
  symbol_entry* find(const char* name) {
    if (entries.empty()) report_fatal(empty_find);
    symbol_entry* list = entries.back().symbols;
    return list ? find_symbol_in_list(list, name) : nullptr;
  }
};

// The messages follow the field order: out of memory, then empty back, pop and find, so LF001 is
// back, LF002 pop and LF003 find.
module_stack velk_stack{{}, "LF000:Out of memory", "LF001:Module Stack empty", "LF002:Module Stack empty",
                        "LF003:Module Stack empty", true};
module_stack sfl_stack{{}, "SF054:Out of memory", "SF055:Module Stack empty", "SF056:Module Stack empty",
                       "SF057:Module Stack empty", false};

}  // namespace

void velk_mod_push(symbol_entry* symbols, int start_condition) { velk_stack.push(symbols, start_condition); }
void velk_mod_pop() { velk_stack.pop(); }
int velk_mod_back() { return velk_stack.back(); }
symbol_entry* velk_mod_find(const char* name) { return velk_stack.find(name); }

void sfl_mod_push(symbol_entry* symbols, int start_condition) { sfl_stack.push(symbols, start_condition); }
void sfl_mod_pop() { sfl_stack.pop(); }
int sfl_mod_back() { return sfl_stack.back(); }
symbol_entry* sfl_mod_find(const char* name) { return sfl_stack.find(name); }

int velk_mod_depth() { return static_cast<int>(velk_stack.entries.size()); }
int sfl_mod_depth() { return static_cast<int>(sfl_stack.entries.size()); }

void reset_module_stacks() {
  velk_stack.entries.clear();
  sfl_stack.entries.clear();
  oldsmode = 0;
  paren_depth = 0;
  cast_count = 0;
}
