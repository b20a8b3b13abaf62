#include "symbols.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "arena.h"
#include "diagnostics.h"
#include "driver.h"
#include "settings.h"

symbol_entry* local_symbols = nullptr;
symbol_entry* module_terminals = nullptr;
symbol_entry* toplevel_symbols = nullptr;
symbol_entry* cur_clock = nullptr;
symbol_entry* cur_reset = nullptr;

namespace {

// Look-up is by name within one list, first (oldest) entry wins. Every entry
// remembers the list it was appended to; an index maps (list, name) to the
// first entry, so a look-up costs the same whatever the design's size.
struct list_key {
  uint32_t list_id;
  std::string_view name;
  bool operator==(const list_key& other) const = default;
};

struct list_key_hash {
  std::size_t operator()(const list_key& key) const {
    return std::hash<std::string_view>()(key.name) * 31u + key.list_id;
  }
};

struct symbol_index {
  std::unordered_map<list_key, symbol_entry*, list_key_hash> first;
  symbol_entry* local_tail = nullptr;
  symbol_entry* toplevel_tail = nullptr;
  uint32_t last_list_id = 0;  // every list started from empty gets a fresh id
  int temp_counter = 0;                            // shared by all temporaries of the run
};

symbol_index& index() {
  static symbol_index state;
  return state;
}

void append(symbol_entry* entry, bool toplevel) {
  symbol_index& ix = index();
  symbol_entry*& head = toplevel ? toplevel_symbols : local_symbols;
  symbol_entry*& tail = toplevel ? ix.toplevel_tail : ix.local_tail;
  // The list heads are globals that other code may repoint; a tail that no
  // longer belongs to the head's chain start is found again from the head.
  if (head == nullptr) {
    tail = nullptr;
  } else if (tail == nullptr || tail->list_id != head->list_id || tail->next != nullptr) {
    tail = head;
    while (tail->next) tail = tail->next;
  }
  if (tail) {
    entry->list_id = head->list_id;
    tail->next = entry;
  } else {
    entry->list_id = ++ix.last_list_id;
    head = entry;
  }
  tail = entry;
  ix.first.try_emplace(list_key{entry->list_id, entry->name}, entry);
}

}  // namespace

std::array<symbol_entry*, 3> symbol_tables() { return {local_symbols, module_terminals, toplevel_symbols}; }

symbol_entry* find_symbol_in_list(symbol_entry* list, const char* name) {
  if (list == nullptr) report_fatal("SF058Empty Table");
  symbol_index& ix = index();
  auto it = ix.first.find(list_key{list->list_id, name});
  return it != ix.first.end() ? it->second : nullptr;
}

symbol_entry* find_symbol(const char* name) {
  if (local_symbols)
    if (symbol_entry* e = find_symbol_in_list(local_symbols, name)) return e;
  if (toplevel_symbols)
    if (symbol_entry* e = find_symbol_in_list(toplevel_symbols, name)) return e;
  if (module_terminals)
    if (symbol_entry* e = find_symbol_in_list(module_terminals, name)) return e;
  return nullptr;
}

symbol_entry* add_symbol(const char* name) {
  if (symbol_entry* earlier = find_symbol(name)) {
    near_text = name;
    bool fatal = (earlier->kind == NODE_TOPLEVEL_SYMBOL && toplevel_flag) ||
                 (earlier->kind == NODE_LOCAL_SYMBOL && earlier->sym_class != SYM_MODULE);
    std::string message = format_text("AA118:Previous defined symbol (%s)", name);
    if (fatal) {
      fatal_flag = 1;
      report_error_at(message, earlier->line);
    } else {
      report_warning_at(message, earlier->line);
    }
  }
  symbol_entry* entry = arena_new<symbol_entry>();
  entry->kind = toplevel_flag ? NODE_TOPLEVEL_SYMBOL : NODE_LOCAL_SYMBOL;
  entry->line = cur_line;
  entry->file = cur_file;
  entry->name = arena_strdup(name);
  append(entry, toplevel_flag != 0);
  return entry;
}

symbol_entry* temp_symbol(int sym_class) {
  int n = index().temp_counter++;
  bool is_reg = sym_class == SYM_REG || sym_class == SYM_REG_INIT || sym_class == SYM_REG_OTHER;
  name_buffer = format_text(is_reg ? "_reg_%d" : "_net_%d", n);
  symbol_entry* entry = add_symbol(name_buffer.c_str());
  entry->kind = NODE_LOCAL_SYMBOL;
  entry->sym_class = sym_class;
  entry->width = 1;
  entry->lsb = 0;
  entry->flags = 0;
  entry->definition = nullptr;
  entry->clock = nullptr;
  entry->reset = nullptr;
  entry->line = cur_line;
  entry->file = cur_file;
  if (is_reg) entry->clock = cur_clock;
  if (sym_class == SYM_REG_INIT) entry->reset = cur_reset;
  return entry;
}

void make_clock_reset() {
  cur_reset = add_symbol(reset_name.c_str());
  cur_reset->sym_class = SYM_INPUT;
  cur_reset->width = 1;
  cur_reset->flags |= FLAG_RESET;
  cur_clock = add_symbol(clock_name.c_str());
  cur_clock->sym_class = SYM_INPUT;
  cur_clock->width = 1;
  cur_clock->flags |= FLAG_CLOCK;
  if (debug_flag) std::fprintf(info_stream, "%s\n", core_revision_line());
}

void clear_module_symbols() {
  symbol_index& ix = index();
  module_terminals = nullptr;
  for (symbol_entry* e = local_symbols; e; e = e->next) {
    e->definition = nullptr;
    e->flags &= ~FLAG_REFERENCED;
  }
  local_symbols = nullptr;
  ix.local_tail = nullptr;
  for (symbol_entry* e = toplevel_symbols; e; e = e->next) {
    e->definition = nullptr;
    e->flags &= ~FLAG_REFERENCED;
  }
}

int local_symbol_lsb(const tree_node* node) {
  if (node && node->kind == NODE_LOCAL_SYMBOL) return static_cast<const symbol_entry*>(node)->lsb;
  return 0;
}
