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

// Below this depth a tree's key is its operator alone: equal trees still
// share it, and a key costs a bounded walk however deep the guard.
constexpr int key_depth = 6;

uint64_t mix(uint64_t seed, uint64_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}

uint64_t text_key(const char* text) { return std::hash<std::string_view>{}(text ? std::string_view(text) : ""); }

uint64_t structural_key(tree_node* t, int depth) {
  if (!t) return 0x51ed27;
  // Constants are equal by value (an integer, a parameter, a variable): one
  // key holds them all rather than evaluating any.
  if (is_const(t)) return 0xc0457;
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
      key = mix(mix(key, static_cast<uint64_t>(op->opcode)), static_cast<uint64_t>(op->count));
      if (depth < key_depth)
        for (int i = 0; i < op->count; ++i) key = mix(key, structural_key(op->operands[i], depth + 1));
      return key;
    }
    default:
      return key;
  }
}

bool is_or(const tree_node* n) { return is_opcode(n, OROP) || is_opcode(n, LOROP); }
bool is_and(const tree_node* n) { return is_opcode(n, ANDOP) || is_opcode(n, LANDOP); }
tree_node* first_operand(tree_node* n) { return as_op(n)->count > 0 ? as_op(n)->operands[0] : nullptr; }
tree_node* second_operand(tree_node* n) { return as_op(n)->count > 1 ? as_op(n)->operands[1] : nullptr; }

// What guards_overlap can match in a guard: through its ORs, each part's own
// key and, for an AND, its operands' keys; whether a part is the constant
// one (which overlaps everything); the parts that are nets and no register
// or memory (two such with definitions are compared by their definitions).
struct guard_keys {
  std::vector<uint64_t> keys;
  bool one = false;
  std::vector<symbol_entry*> nets;
};

guard_keys keys_of(tree_node* guard) {
  guard_keys k;
  std::vector<tree_node*> parts{guard};
  while (!parts.empty()) {
    tree_node* p = parts.back();
    parts.pop_back();
    if (!p) continue;
    k.keys.push_back(structural_key(p, 0));
    if (same_expr(p, const_one)) k.one = true;
    if (p->kind == NODE_LOCAL_SYMBOL) {
      int c = as_symbol_entry(p)->sym_class;
      if (c < SYM_REG || c > SYM_MEM) k.nets.push_back(as_symbol_entry(p));
    }
    if (is_or(p)) {
      parts.push_back(first_operand(p));
      parts.push_back(second_operand(p));
    } else if (is_and(p)) {
      k.keys.push_back(structural_key(first_operand(p), 0));
      k.keys.push_back(structural_key(second_operand(p), 0));
    }
  }
  return k;
}

// ---- One signal's filed terms ----

// A net in the guards of filed terms. Its definitions may still grow (a
// wire used before it is assigned): the key of its definition list is taken
// again whenever the list's head is not the one it was taken from.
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
  std::unordered_map<uint64_t, std::vector<uint32_t>> by_key;
  std::vector<uint32_t> with_one;
  std::vector<guard_net> nets;
  std::unordered_map<const symbol_entry*, std::size_t> net_of;
};

uint64_t definition_key(guard_net& n) {
  if (n.keyed_head != n.net->definition || n.keyed_head == nullptr) {
    n.keyed_head = n.net->definition;
    n.definition_key = structural_key(n.net->definition, 0);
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

void file_keys(signal_index& ix, uint32_t number, tree_node* guard) {
  guard_keys k = keys_of(guard);
  std::sort(k.keys.begin(), k.keys.end());
  k.keys.erase(std::unique(k.keys.begin(), k.keys.end()), k.keys.end());
  for (uint64_t key : k.keys) ix.by_key[key].push_back(number);
  if (k.one) ix.with_one.push_back(number);
  for (symbol_entry* net : k.nets) {
    auto [at, added] = ix.net_of.try_emplace(net, ix.nets.size());
    if (added) ix.nets.push_back(guard_net{net, nullptr, 0, {}});
    ix.nets[at->second].numbers.push_back(number);
  }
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

}  // namespace

std::vector<tree_node*> overlap_candidates(symbol_entry* signal, tree_node* guard) {
  signal_index& ix = indexes()[signal];
  file_new_terms(ix, signal);
  std::vector<uint32_t> found;
  guard_keys k = keys_of(guard);
  if (k.one) {
    for (uint32_t n = 0; n < ix.terms.size(); ++n) found.push_back(n);
  } else {
    found = ix.with_one;
    // Two nets with definitions are compared by them: a pointer and a key
    // for every net of the filed guards.
    for (symbol_entry* net : k.nets) {
      if (!net->definition) continue;
      uint64_t key = structural_key(net->definition, 0);
      for (guard_net& filed : ix.nets)
        if (filed.net->definition && definition_key(filed) == key)
          found.insert(found.end(), filed.numbers.begin(), filed.numbers.end());
    }
    for (uint64_t key : k.keys) {
      auto filed = ix.by_key.find(key);
      if (filed != ix.by_key.end()) found.insert(found.end(), filed->second.begin(), filed->second.end());
    }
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
  signal_index& ix = indexes()[signal];
  file_new_terms(ix, signal);
  auto filed = ix.number_of.find(term);
  if (filed == ix.number_of.end()) return;
  // The new guard's own key, and what the added part brings through the OR;
  // the older part is filed already.
  ix.by_key[structural_key(guard_of(term), 0)].push_back(filed->second);
  file_keys(ix, filed->second, added_guard);
}

void reset_overlap_index() { indexes().clear(); }
