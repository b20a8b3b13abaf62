#include "symbols.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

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
//
// The index is an open-addressing table of (hash, entry) slots: entries are
// never removed, the entry itself holds the key, and the stored hash spares
// most comparisons a visit to the entry.
class name_index {
 public:
  // The first entry of that name in list `list_id`, or null.
  symbol_entry* find(uint32_t list_id, std::string_view name) const {
    if (slots_.empty()) return nullptr;
    uint64_t hash = hash_of(list_id, name);
    for (std::size_t i = hash & mask(); slots_[i].entry; i = (i + 1) & mask())
      if (slots_[i].hash == hash && matches(slots_[i].entry, list_id, name)) return slots_[i].entry;
    return nullptr;
  }

  // Records the entry unless its list already has one of that name.
  void add_first(symbol_entry* entry) {
    if ((used_ + 1) * max_load_denominator > slots_.size() * max_load_numerator) grow();
    std::string_view name = entry->name;
    uint64_t hash = hash_of(entry->list_id, name);
    std::size_t i = hash & mask();
    for (; slots_[i].entry; i = (i + 1) & mask())
      if (slots_[i].hash == hash && matches(slots_[i].entry, entry->list_id, name)) return;
    slots_[i] = {hash, entry};
    ++used_;
  }

 private:
  struct slot {
    uint64_t hash;
    symbol_entry* entry;  // null: free
  };

  static constexpr std::size_t initial_slots = 1024;  // a power of two
  static constexpr std::size_t max_load_numerator = 1;
  static constexpr std::size_t max_load_denominator = 2;

  static uint64_t hash_of(uint32_t list_id, std::string_view name) {
    constexpr uint64_t golden_ratio = 0x9e3779b97f4a7c15ull;
    constexpr uint64_t mix_multiplier = 0xbf58476d1ce4e5b9ull;
    constexpr int mix_shift_first = 31;
    constexpr int mix_shift_second = 29;
    uint64_t h = std::hash<std::string_view>()(name) ^ (list_id * golden_ratio);
    // A final mix spreads the bits into the low ones the table uses.
    h ^= h >> mix_shift_first;
    h *= mix_multiplier;
    h ^= h >> mix_shift_second;
    return h;
  }

  static bool matches(const symbol_entry* e, uint32_t list_id, std::string_view name) {
    return e->list_id == list_id && name == e->name;
  }

  std::size_t mask() const { return slots_.size() - 1; }

  void grow() {
    std::vector<slot> old = std::move(slots_);
    slots_.assign(old.empty() ? initial_slots : old.size() * 2, slot{0, nullptr});
    for (const slot& s : old) {
      if (!s.entry) continue;
      std::size_t i = s.hash & mask();
      while (slots_[i].entry) i = (i + 1) & mask();
      slots_[i] = s;
    }
  }

  std::vector<slot> slots_;
  std::size_t used_ = 0;
};

struct symbol_index {
  name_index first;
  // The entry each list started with, by list id (slot 0 unused): the index
  // answers only for a search from a list's start.
  std::vector<symbol_entry*> list_start{nullptr};
  symbol_entry* local_tail = nullptr;
  symbol_entry* toplevel_tail = nullptr;
  int temp_counter = 0;  // shared by all temporaries of the run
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
    entry->list_id = static_cast<uint32_t>(ix.list_start.size());
    ix.list_start.push_back(entry);
    head = entry;
  }
  tail = entry;
  ix.first.add_first(entry);
}

}  // namespace

std::array<symbol_entry*, 3> symbol_tables() { return {local_symbols, module_terminals, toplevel_symbols}; }

symbol_entry* find_symbol_in_list(symbol_entry* list, const char* name) {
  if (list == nullptr) report_fatal("SF058Empty Table");
  symbol_index& ix = index();
  if (list->list_id == 0 || list->list_id >= ix.list_start.size() || ix.list_start[list->list_id] != list) {
    // A search that starts inside a list (or on a chain made by hand) walks.
    for (symbol_entry* e = list; e; e = e->next)
      if (std::strcmp(e->name, name) == 0) return e;
    return nullptr;
  }
  return ix.first.find(list->list_id, name);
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
    // The report names the earlier declaration, in its own file.
    push_linestack(earlier);
    if (fatal) {
      fatal_flag = 1;
      report_error(message);
    } else {
      report_warning(message);
    }
    pop_linestack();
  }
  symbol_entry* entry;
  try {
    entry = arena_new<symbol_entry>();
  } catch (const std::bad_alloc&) {
    report_fatal("SF059:Out of memory");
  }
  entry->kind = toplevel_flag ? NODE_TOPLEVEL_SYMBOL : NODE_LOCAL_SYMBOL;
  entry->line = cur_line;
  entry->file = cur_file;
  try {
    entry->name = arena_strdup(name);
  } catch (const std::bad_alloc&) {
    report_fatal("SF060:Out of memory");
  }
  try {
    append(entry, toplevel_flag != 0);
  } catch (const std::bad_alloc&) {
    report_fatal("SF059:Out of memory");
  }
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
