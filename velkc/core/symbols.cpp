#include "core/symbols.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/arena.h"
#include "core/diagnostics.h"
#include "core/version.h"
#include "core/options.h"
#include "core/work_bound.h"

symbol_entry* local_symbols = nullptr;
symbol_entry* module_terminals = nullptr;
symbol_entry* toplevel_symbols = nullptr;
int toplevel_flag = 1;
symbol_entry* cur_clock = nullptr;
symbol_entry* cur_reset = nullptr;

namespace {

// Look-up is by name within one list, first (oldest) entry wins. Every entry
// remembers the list it was appended to; an index maps (list, name) to the
// first entry, so a look-up costs the same whatever the design's size.
//
// The index is a hash table whose buckets are chains through the entries
// themselves (index_next): it costs one pointer per bucket and nothing per
// entry beyond the link, which matters for designs of millions of names.
class name_index {
 public:
  // The first entry of that name in list `list_id`, or null.
  symbol_entry* find(uint32_t list_id, std::string_view name) const {
    if (buckets_.empty()) return nullptr;
    for (symbol_entry* e = buckets_[hash_of(list_id, name) & mask()]; e; e = e->index_next)
      if (matches(e, list_id, name)) return e;
    return nullptr;
  }

  // Records the entry unless its list already has one of that name.
  void add_first(symbol_entry* entry) {
    if (used_ + 1 > buckets_.size() * max_load) grow();
    std::string_view name = entry->name;
    symbol_entry*& head = buckets_[hash_of(entry->list_id, name) & mask()];
    for (symbol_entry* e = head; e; e = e->index_next)
      if (matches(e, entry->list_id, name)) return;
    entry->index_next = head;
    head = entry;
    ++used_;
  }

 private:
  static constexpr std::size_t initial_buckets = 1024;  // a power of two
  static constexpr std::size_t max_load = 1;            // entries per bucket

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

  std::size_t mask() const { return buckets_.size() - 1; }

  void grow() {
    std::vector<symbol_entry*> old = std::move(buckets_);
    buckets_.assign(old.empty() ? initial_buckets : old.size() * 2, nullptr);
    for (symbol_entry* chain : old) {
      while (chain) {
        symbol_entry* e = chain;
        chain = e->index_next;
        symbol_entry*& head = buckets_[hash_of(e->list_id, e->name) & mask()];
        e->index_next = head;
        head = e;
      }
    }
  }

  std::vector<symbol_entry*> buckets_;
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
  // The top-level entries module walks see (toplevel_walk_entries), taken
  // from the list up to `walk_scanned` while its head was `walk_head`.
  std::vector<symbol_entry*> walk_entries;
  symbol_entry* walk_head = nullptr;
  symbol_entry* walk_scanned = nullptr;
  // Top-level entries that a look-up or add_symbol handed out since the
  // last clear_module_symbols: with the walk entries, the only ones whose
  // definitions or marks a description can have changed.
  std::vector<symbol_entry*> touched;
  // Modules defined without a declare block, oldest first: their entries
  // belong to their own description's local list, which the next
  // description empties.
  std::vector<symbol_entry*> undeclared_modules;
};

symbol_index& index() {
  static symbol_index state;
  return state;
}

// The entry a look-up found: a top-level one is remembered for the clearing.
symbol_entry* found(symbol_entry* entry) {
  if (entry && entry->kind == NODE_TOPLEVEL_SYMBOL) index().touched.push_back(entry);
  return entry;
}

// The tail of a list whose remembered tail may be stale: the list heads are
// globals that other code may repoint.
symbol_entry* list_tail(symbol_entry* head, symbol_entry*& tail) {
  if (head == nullptr) {
    tail = nullptr;
  } else if (tail == nullptr || tail->list_id != head->list_id || tail->next != nullptr) {
    tail = head;
    while (tail->next) tail = tail->next;
  }
  return tail;
}

void append(symbol_entry* entry, bool toplevel) {
  symbol_index& ix = index();
  symbol_entry*& head = toplevel ? toplevel_symbols : local_symbols;
  symbol_entry*& tail = toplevel ? ix.toplevel_tail : ix.local_tail;
  if (list_tail(head, tail)) {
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
      if (std::strcmp(e->name, name) == 0) return found(e);
    return nullptr;
  }
  return found(ix.first.find(list->list_id, name));
}

const std::vector<symbol_entry*>& toplevel_walk_entries() {
  symbol_index& ix = index();
  if (toplevel_symbols != ix.walk_head) {
    ix.walk_entries.clear();
    ix.walk_head = toplevel_symbols;
    ix.walk_scanned = nullptr;
  }
  // Entries are only ever appended, and an entry has its class by the time a
  // module is walked; a module or structure entry keeps its class.
  symbol_entry* e = ix.walk_scanned ? ix.walk_scanned->next : toplevel_symbols;
  for (; e; e = e->next) {
    if (e->sym_class != SYM_MODULE && e->sym_class != SYM_STRUCT) ix.walk_entries.push_back(e);
    ix.walk_scanned = e;
  }
  return ix.walk_entries;
}

symbol_entry* last_toplevel_symbol() { return list_tail(toplevel_symbols, index().toplevel_tail); }

symbol_entry* find_symbol(const char* name) {
  if (local_symbols)
    if (symbol_entry* e = find_symbol_in_list(local_symbols, name)) return e;
  if (toplevel_symbols)
    if (symbol_entry* e = find_symbol_in_list(toplevel_symbols, name)) return e;
  if (module_terminals)
    if (symbol_entry* e = find_symbol_in_list(module_terminals, name)) return e;
  return nullptr;
}

namespace {

// A new entry of that name, appended to the list toplevel_flag chooses.
symbol_entry* new_symbol_entry(const char* name) {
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
    found(entry);
  } catch (const std::bad_alloc&) {
    report_fatal("SF059:Out of memory");
  }
  return entry;
}

}  // namespace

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
  return new_symbol_entry(name);
}

symbol_entry* temp_symbol(int sym_class) {
  int n = index().temp_counter++;
  bool is_reg = sym_class == SYM_REG || sym_class == SYM_REG_INIT || sym_class == SYM_REG_OTHER;
  // Named in a buffer on the stack: a temporary is made per round of an
  // unrolled loop, and a string per name showed in the time of such runs.
  constexpr std::size_t temp_name_bytes = 32;  // "_net_" and any int
  char name[temp_name_bytes];
  std::snprintf(name, sizeof name, is_reg ? "_reg_%d" : "_net_%d", n);
  // No entry has this name yet: the counter is the run's, and no other name
  // is "_net_" or "_reg_" and a number (the user's never begin with '_').
  symbol_entry* entry = new_symbol_entry(name);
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
  cur_reset = add_symbol(opts().reset_name.c_str());
  cur_reset->sym_class = SYM_INPUT;
  cur_reset->width = 1;
  cur_reset->flags |= FLAG_RESET;
  cur_clock = add_symbol(opts().clock_name.c_str());
  cur_clock->sym_class = SYM_INPUT;
  cur_clock->width = 1;
  cur_clock->flags |= FLAG_CLOCK;
  if (debug_flag) std::fprintf(info_stream, "%s\n", core_revision_line);
}

void clear_module_symbols() {
  start_description_work();  // a description's work is bounded on its own
  symbol_index& ix = index();
  module_terminals = nullptr;
  for (symbol_entry* e = local_symbols; e; e = e->next) {
    e->definition = nullptr;
    e->flags &= ~FLAG_REFERENCED;
  }
  local_symbols = nullptr;
  ix.local_tail = nullptr;
  // Of the top-level entries only these can have changed since the last
  // clearing; the others are already clear (entries start clear).
  auto clear = [](symbol_entry* e) {
    e->definition = nullptr;
    e->flags &= ~FLAG_REFERENCED;
  };
  for (symbol_entry* e : toplevel_walk_entries()) clear(e);
  for (symbol_entry* e : ix.touched) clear(e);
  ix.touched.clear();
}

int local_symbol_lsb(const tree_node* node) {
  if (node && node->kind == NODE_LOCAL_SYMBOL) return static_cast<const symbol_entry*>(node)->lsb;
  return 0;
}

symbol_entry* find_module(const char* name) {
  if (symbol_entry* e = toplevel_symbols ? find_symbol_in_list(toplevel_symbols, name) : nullptr) return e;
  for (symbol_entry* e : index().undeclared_modules)
    if (e->sym_class == SYM_MODULE && std::strcmp(e->name, name) == 0) return e;
  return nullptr;
}

void record_undeclared_module(symbol_entry* module) { index().undeclared_modules.push_back(module); }
