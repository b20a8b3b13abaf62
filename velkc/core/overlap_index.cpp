#include "core/overlap_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "core/consteval.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"

namespace {

// ---- Structural keys: two trees that same_expr finds equal have one key ----

// A key is taken from the first nodes of a tree in a walk in text order:
// equal trees walk alike and share it, and a key costs a bounded walk
// however large the tree (a net's definition may be a whole value).
constexpr int key_nodes = 32;

uint64_t mix(uint64_t seed, uint64_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}

uint64_t text_key(const char* text) { return std::hash<std::string_view>{}(text ? std::string_view(text) : ""); }

// Whether a constant's value may change while terms stay filed: one that
// reads an integer variable (or is too large to look through).
bool value_may_change(tree_node* constant) {
  std::vector<tree_node*> work{constant};
  for (int seen = 0; !work.empty(); ++seen) {
    if (seen >= key_nodes) return true;
    tree_node* t = work.back();
    work.pop_back();
    if (!t) continue;
    if (t->kind == NODE_LOCAL_SYMBOL && as_symbol(t)->sym_class == SYM_INTEGER) return true;
    if (t->kind == NODE_INT_EXPR || t->kind == NODE_OP)
      for (int i = 0; i < as_op(t)->count; ++i) work.push_back(as_op(t)->operands[i]);
  }
  return false;
}

// A key and whether it holds for as long as the tree is filed: same_expr
// compares constants by their values, which a constant that reads an
// integer variable does not keep.
struct tree_key {
  uint64_t key = 0;
  bool lasting = true;
};

// A constant is equal to another by value; one that cannot be evaluated is
// equal only to itself.
uint64_t constant_key(tree_node* t, bool& lasting) {
  if (value_may_change(t)) {
    lasting = false;
    return 0xc0457;
  }
  int32_t value = 0;
  if (eval_int_quietly(t, value)) return mix(0xc0457, static_cast<uint32_t>(value));
  return mix(0xbad, reinterpret_cast<uintptr_t>(t));
}

uint64_t node_key(tree_node* t, bool& lasting) {
  if (!t) return 0x51ed27;
  if (is_const(t)) return constant_key(t, lasting);
  uint64_t key = mix(0x6b1d, static_cast<uint64_t>(t->kind));
  switch (t->kind) {
    case NODE_LOCAL_SYMBOL:
    case NODE_TOPLEVEL_SYMBOL:
      return mix(key, reinterpret_cast<uintptr_t>(t));
    case NODE_BITS:
      return mix(key, text_key(as_bits(t)->text));
    case NODE_STRING:
      return mix(key, text_key(as_string(t)->text));
    case NODE_REAL: {
      double v = as_real(t)->value;
      if (v == 0.0) v = 0.0;  // -0.0 equals 0.0
      uint64_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      return mix(key, bits);
    }
    case NODE_OP:
    case NODE_REAL_EXPR: {
      const op_node* op = as_op(t);
      return mix(mix(key, static_cast<uint64_t>(op->opcode)), static_cast<uint64_t>(op->count));
    }
    default:
      return key;
  }
}

tree_key structural_key(tree_node* tree) {
  tree_key k;
  k.key = 0x5eed;
  std::vector<tree_node*> work{tree};
  for (int seen = 0; !work.empty() && seen < key_nodes; ++seen) {
    tree_node* t = work.back();
    work.pop_back();
    k.key = mix(k.key, node_key(t, k.lasting));
    if (t && !is_const(t) && (t->kind == NODE_OP || t->kind == NODE_REAL_EXPR))
      for (int i = as_op(t)->count - 1; i >= 0; --i) work.push_back(as_op(t)->operands[i]);
  }
  return k;
}

bool is_or(const tree_node* n) { return is_opcode(n, OROP) || is_opcode(n, LOROP); }
bool is_and(const tree_node* n) { return is_opcode(n, ANDOP) || is_opcode(n, LANDOP); }
tree_node* first_operand(tree_node* n) { return as_op(n)->count > 0 ? as_op(n)->operands[0] : nullptr; }
tree_node* second_operand(tree_node* n) { return as_op(n)->count > 1 ? as_op(n)->operands[1] : nullptr; }

// The names temp_symbol gives the nets the compiler makes for a value or a
// condition. Such a net has all its definitions by the time a guard holds
// it; a net the user declared may still get more (a wire used before it is
// assigned).
bool settled_when_used(const symbol_entry* net) {
  const char* name = net->name;
  if (!name || std::strncmp(name, "_net_", 5) != 0 || !name[5]) return false;
  for (const char* c = name + 5; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

// What guards_overlap can match in a guard: the keys of its parts (the
// guard and, through its ORs, each part) and of the operands of the parts
// that are ANDs (a part overlaps the AND of itself and anything); whether a
// part is the constant one (which overlaps everything); the parts that are
// nets and no register or memory (two such with definitions are compared by
// their definitions). A guard with a key that may change (a constant that
// reads an integer variable) is compared with everything.
struct guard_keys {
  std::vector<uint64_t> parts;
  std::vector<uint64_t> and_operands;
  bool one = false;
  bool lasting = true;
  std::vector<symbol_entry*> nets;
};

void sort_unique(std::vector<uint64_t>& keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

guard_keys keys_of(tree_node* guard) {
  guard_keys k;
  auto add = [&k](std::vector<uint64_t>& to, tree_node* tree) {
    tree_key key = structural_key(tree);
    to.push_back(key.key);
    k.lasting = k.lasting && key.lasting;
  };
  std::vector<tree_node*> parts{guard};
  while (!parts.empty()) {
    tree_node* p = parts.back();
    parts.pop_back();
    if (!p) continue;
    add(k.parts, p);
    if (same_expr(p, const_one)) k.one = true;
    if (p->kind == NODE_LOCAL_SYMBOL) {
      int c = as_symbol_entry(p)->sym_class;
      if (c < SYM_REG || c > SYM_MEM) k.nets.push_back(as_symbol_entry(p));
    }
    if (is_or(p)) {
      parts.push_back(first_operand(p));
      parts.push_back(second_operand(p));
    } else if (is_and(p)) {
      add(k.and_operands, first_operand(p));
      add(k.and_operands, second_operand(p));
    }
  }
  sort_unique(k.parts);
  sort_unique(k.and_operands);
  return k;
}

// ---- One signal's filed terms ----

// A signal with fewer terms than this is compared with all of them; the
// index pays from a few dozen terms on.
constexpr std::size_t terms_compared_without_index = 8;

// A net in the guards of filed terms, with the key of its definition list.
// A net that may still get definitions is keyed again whenever the list's
// head is not the one it was keyed from.
struct guard_net {
  symbol_entry* net;
  tree_node* keyed_head = nullptr;
  uint64_t definition_key = 0;
  std::vector<uint32_t> numbers;  // the terms whose guards hold it
};

struct signal_index {
  tree_node* newest_filed = nullptr;  // the head cell of the list when last filed
  std::vector<tree_node*> terms;      // by filing number: oldest first
  std::unordered_map<const tree_node*, uint32_t> number_of;
  std::unordered_map<uint64_t, std::vector<uint32_t>> by_part;         // the keys of their guards' parts
  std::unordered_map<uint64_t, std::vector<uint32_t>> by_and_operand;  // of the operands of the parts that are ANDs
  std::vector<uint32_t> always;  // guards that hold the constant one or a key that may change
  std::vector<guard_net> nets;
  std::unordered_map<const symbol_entry*, std::size_t> net_of;
  // Settled nets by the key of their definitions; the others are looked at
  // one by one.
  std::unordered_map<uint64_t, std::vector<std::size_t>> settled_by_definition;
  std::vector<std::size_t> unsettled;
};

uint64_t definition_key(guard_net& n) {
  if (n.keyed_head != n.net->definition || n.keyed_head == nullptr) {
    n.keyed_head = n.net->definition;
    // Two definitions whose keys may change are not told apart by them.
    tree_key k = structural_key(n.net->definition);
    n.definition_key = k.lasting ? k.key : 0;
  }
  return n.definition_key;
}

std::unordered_map<const symbol_entry*, signal_index>& indexes() {
  static std::unordered_map<const symbol_entry*, signal_index> all;
  return all;
}

tree_node* cell_next(tree_node* cell) { return as_op(cell)->operands[0]; }
tree_node* cell_term(tree_node* cell) { return as_op(cell)->operands[1]; }
tree_node* guard_of(tree_node* term) { return is_op_kind(term) && as_op(term)->count > 0 ? as_op(term)->operands[0] : nullptr; }

void file_net(signal_index& ix, symbol_entry* net, uint32_t number) {
  auto [at, added] = ix.net_of.try_emplace(net, ix.nets.size());
  if (added) {
    ix.nets.push_back(guard_net{net, nullptr, 0, {}});
    if (net->definition && settled_when_used(net) && definition_key(ix.nets.back()) != 0)
      ix.settled_by_definition[ix.nets.back().definition_key].push_back(at->second);
    else
      ix.unsettled.push_back(at->second);
  }
  ix.nets[at->second].numbers.push_back(number);
}

void file_keys(signal_index& ix, uint32_t number, tree_node* guard) {
  guard_keys k = keys_of(guard);
  if (k.one || !k.lasting) ix.always.push_back(number);
  for (uint64_t key : k.parts) ix.by_part[key].push_back(number);
  for (uint64_t key : k.and_operands) ix.by_and_operand[key].push_back(number);
  for (symbol_entry* net : k.nets) file_net(ix, net, number);
}

// Files the cells put in front of the list since the last call; a list that
// no longer holds the last head filed was made anew, and is filed whole.
void file_new_terms(signal_index& ix, const symbol_entry* signal) {
  std::vector<tree_node*> fresh;  // newest first
  tree_node* cell = signal->definition;
  for (; cell && cell != ix.newest_filed; cell = cell_next(cell)) fresh.push_back(cell);
  if (!cell && ix.newest_filed) {
    ix = signal_index{};
    return file_new_terms(ix, signal);
  }
  for (auto c = fresh.rbegin(); c != fresh.rend(); ++c) {
    uint32_t number = static_cast<uint32_t>(ix.terms.size());
    ix.terms.push_back(cell_term(*c));
    ix.number_of[cell_term(*c)] = number;
    file_keys(ix, number, guard_of(cell_term(*c)));
  }
  ix.newest_filed = signal->definition;
}

void append(std::vector<uint32_t>& to, const std::vector<uint32_t>& from) { to.insert(to.end(), from.begin(), from.end()); }

}  // namespace

std::vector<tree_node*> overlap_candidates(symbol_entry* signal, tree_node* guard) {
  // Most signals have a term or two (every net the compiler makes has one):
  // those are compared with all their terms, and get no index.
  auto existing = indexes().find(signal);
  if (existing == indexes().end()) {
    std::vector<tree_node*> terms;
    for (tree_node* cell = signal->definition; cell; cell = cell_next(cell)) {
      if (terms.size() == terms_compared_without_index) break;
      terms.push_back(cell_term(cell));
    }
    if (terms.size() < terms_compared_without_index) return terms;
  }
  signal_index& ix = existing != indexes().end() ? existing->second : indexes()[signal];
  file_new_terms(ix, signal);
  std::vector<uint32_t> found;
  guard_keys k = keys_of(guard);
  if (k.one || !k.lasting) {
    for (uint32_t n = 0; n < ix.terms.size(); ++n) found.push_back(n);
  } else {
    found = ix.always;
    // Two nets with definitions are compared by them.
    for (symbol_entry* net : k.nets) {
      if (!net->definition) continue;
      tree_key key = structural_key(net->definition);
      if (!key.lasting) {
        for (guard_net& filed : ix.nets)
          if (filed.net->definition) append(found, filed.numbers);
        continue;
      }
      auto settled = ix.settled_by_definition.find(key.key);
      if (settled != ix.settled_by_definition.end())
        for (std::size_t n : settled->second) append(found, ix.nets[n].numbers);
      for (std::size_t n : ix.unsettled) {
        guard_net& filed = ix.nets[n];
        if (filed.net->definition && (definition_key(filed) == key.key || definition_key(filed) == 0))
          append(found, filed.numbers);
      }
    }
    // A part of the guard against the parts and AND operands of the filed
    // guards; an AND operand of it against their parts.
    auto look_up = [&found](const std::unordered_map<uint64_t, std::vector<uint32_t>>& filed, uint64_t key) {
      auto at = filed.find(key);
      if (at != filed.end()) append(found, at->second);
    };
    for (uint64_t key : k.parts) {
      look_up(ix.by_part, key);
      look_up(ix.by_and_operand, key);
    }
    for (uint64_t key : k.and_operands) look_up(ix.by_part, key);
  }
  // Newest first, as the list stands.
  std::sort(found.begin(), found.end(), std::greater<>());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<tree_node*> terms;
  terms.reserve(found.size());
  for (uint32_t n : found) terms.push_back(ix.terms[n]);
  return terms;
}

void refile_term(symbol_entry* signal, tree_node* term, tree_node* added_guard) {
  // A signal without an index files its terms as they stand once it gets one.
  auto existing = indexes().find(signal);
  if (existing == indexes().end()) return;
  signal_index& ix = existing->second;
  file_new_terms(ix, signal);
  auto filed = ix.number_of.find(term);
  if (filed == ix.number_of.end()) return;
  // The new guard's own key, and what the added part brings through the OR;
  // the older part is filed already.
  tree_key own = structural_key(guard_of(term));
  ix.by_part[own.key].push_back(filed->second);
  if (!own.lasting) ix.always.push_back(filed->second);
  file_keys(ix, filed->second, added_guard);
}

void reset_overlap_index() { indexes().clear(); }
