#include "generate.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace difftest {

const std::vector<Knob>& all_knobs() {
  static const std::vector<Knob> knobs = {
      {"arith", "+ and - (binary and unary)"},
      {"mul", "*"},
      {"logic", "& | ^ ~ on values"},
      {"shift", "shifts by a constant (an integer)"},
      {"vshift", "shifts by a variable amount"},
      {"compare", "== != < <= > >="},
      {"logical", "&& || !"},
      {"reduce", "reductions & | ^ (also under ~)"},
      {"concat", "concatenations"},
      {"repeat", "replications n{x}"},
      {"sext", "sign extensions n#x"},
      {"sized", "sized values n'(x)"},
      {"select", "bit and range selects at constant indices"},
      {"vselect", "bit selects at a variable index"},
      {"exprsel", "selects of an expression (x + y)[3:1]"},
      {"ascend", "ascending ranges x[0:3]"},
      {"bitcat", "concatenations of one-bit parts alone (also n#x and n{x} of one bit, x[0:3])"},
      {"catop", "concatenations (n#x, n{x}, x[0:3], a widening n'(x)) as operands, indices, addresses"},
      {"int", "unsized integer literals"},
      {"nvalue", "unsized bit strings sized by a width in front (8 'hff)"},
      {"xz", "constants holding x or z digits"},
      {"ifvalue", "conditional values if (c) a else b"},
      {"ifself", "conditional values under a guard of their own condition (if (c) (if (c) a else b) else d)"},
      {"genloop", "generate loops over the bits of a destination (selects at the loop index, a carry chain)"},
      {"if", "if statements"},
      {"alt", "alt blocks"},
      {"any", "any blocks"},
      {"reg", "registers with reset values"},
      {"mem", "memories (read and written)"},
      {"memwrite", "memory writes (without it memories are read only)"},
      {"npow2", "memory depths that are no power of two"},
      {"depth1", "memories of one word"},
      {"sub", "a submodule instance"},
      {"fsm", "a state machine"},
      {"lsb", "terminals with a low index other than 0 (x[11:4])"},
      {"wide", "widths above 64"},
      {"mixw", "operands of different widths in one operator"},
      {"bit1", "one-bit operands of arithmetic, comparisons and shifts"},
      {"addrw", "memory addresses of another width than the memory's address"},
      {"mismatch", "assignments of a value of another width than the destination"},
      {"biglen", "SystemC runs with an -sc_biglen below 64 (widths around it)"},
      {"partial", "outputs and wires driven on some paths only (designs without simulation support)"},
      {"overlap", "destinations driven by separate statements that may act at once (without simulation support)"},
      {"nosim", "designs compiled without simulation support (-O0, -O1, -O2)"},
      {"und", "-und 0, 1, x or z, on designs without simulation support"},
  };
  return knobs;
}

bool Knobs::has(const std::string& name) const {
  auto it = on.find(name);
  return it != on.end() && it->second;
}

Knobs parse_knobs(const std::string& text) {
  Knobs knobs;
  auto set_all = [&](bool value) {
    for (const Knob& k : all_knobs()) knobs.on[k.name] = value;
  };
  set_all(true);
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (item.empty() || item == "all") {
      if (item == "all") set_all(true);
      continue;
    }
    if (item == "none") {
      set_all(false);
      continue;
    }
    bool value = item[0] != '-';
    std::string name = (item[0] == '-' || item[0] == '+') ? item.substr(1) : item;
    if (!knobs.on.count(name)) throw std::invalid_argument("no knob named '" + name + "'");
    knobs.on[name] = value;
  }
  return knobs;
}

std::string knob_text(const Knobs& knobs) {
  std::string text;
  for (const Knob& k : all_knobs())
    if (!knobs.has(k.name)) text += (text.empty() ? "-" : ",-") + std::string(k.name);
  return text.empty() ? "all" : text;
}

namespace {

uint64_t splitmix(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() { return splitmix(state_); }
  int range(int lo, int hi) {
    if (hi < lo) throw std::logic_error("empty range " + std::to_string(lo) + ".." + std::to_string(hi));
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool chance(int percent) { return range(0, 99) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& items) { return items[static_cast<size_t>(range(0, static_cast<int>(items.size()) - 1))]; }

 private:
  uint64_t state_;
};

// Widest value an expression is built to (a product of two 70-bit values).
constexpr int max_expr_width = 140;
// Depth of operator nesting in one expression.
constexpr int max_expr_depth = 3;
// Clock cycles are few: a few states and small memories are reached.
constexpr int max_states = 4;
// Bits an index is widened by before a low index (at most 8) is added to it.
constexpr int index_headroom = 4;

// A value an expression may read, with the order that keeps the design free
// of combinational loops: an expression of a destination of level L reads
// sources below L only.
struct Source {
  std::string name;
  int width;
  int lsb;
  int level;  // inputs and registers 0, submodule outputs 1, wire k 2 + k
};

constexpr int level_any = 1000;

// A destination of a driver statement.
struct Target {
  std::string name;
  int width;
  int level;
  StmtKind kind;  // Assign, SetReg or MemWrite
};

class Generator {
 public:
  Generator(Rng& rng, const Knobs& knobs, int biglen, bool without_simulation)
      : rng_(rng),
        k_(knobs),
        biglen_(biglen),
        without_simulation_(without_simulation),
        mismatch_design_(knobs.has("mismatch") && rng.chance(25)),
        use_mul_(knobs.has("mul") && rng.chance(50)),
        use_vshift_(knobs.has("vshift") && rng.chance(50)) {}

  int pick_width() {
    int cap = k_.has("wide") ? 70 : 64;
    int r = rng_.range(0, 99);
    int w;
    if (r < 35) {
      w = rng_.range(1, 8);
    } else if (r < 55) {
      w = rng_.range(9, 40);
    } else if (r < 80) {
      std::vector<int> edges = {16, 17, 31, 32, 33, 63, 64, 65, biglen_ - 1, biglen_, biglen_ + 1};
      w = rng_.pick(edges);
    } else {
      w = rng_.range(41, 70);
    }
    return std::clamp(w, 1, cap);
  }

  // The submodule: two inputs, one output, perhaps a register.
  Module make_submodule(const std::string& name) {
    Module m;
    m.name = name;
    m.inputs = {{"a", pick_width(), 0}, {"b", pick_width(), 0}};
    m.outputs = {{"y", pick_width(), 0}};
    module_ = &m;
    sources_.clear();
    mem_ = nullptr;
    for (const Port& p : m.inputs) sources_.push_back({p.name, p.width, 0, 0});
    if (k_.has("reg") && rng_.chance(60)) {
      Reg r{"sr0", pick_width(), ""};
      r.reset = reset_value(r.width);
      m.regs.push_back(r);
      sources_.push_back({r.name, r.width, 0, 0});
      m.body.push_back(make_assign(StmtKind::SetReg, r.name, value_for(r.width, level_any)));
    }
    m.body.push_back(make_assign(StmtKind::Assign, "y", value_for(m.outputs[0].width, level_any)));
    module_ = nullptr;
    return m;
  }

  Module make_top(const std::string& name, const Module* sub) {
    Module m;
    m.name = name;
    module_ = &m;
    sources_.clear();
    mem_ = nullptr;
    int data_inputs = rng_.range(2, 4);
    for (int i = 0; i < data_inputs; ++i) m.inputs.push_back(port("i" + std::to_string(i)));
    int conditions = rng_.range(1, 3);
    for (int i = 0; i < conditions; ++i) m.inputs.push_back({"c" + std::to_string(i), rng_.range(1, 3), 0});
    int outputs = rng_.range(1, 4);
    for (int i = 0; i < outputs; ++i) m.outputs.push_back(port("o" + std::to_string(i)));
    for (const Port& p : m.inputs) sources_.push_back({p.name, p.width, p.lsb, 0});

    if (k_.has("reg")) {
      int regs = rng_.range(0, 2);
      for (int i = 0; i < regs; ++i) {
        Reg r{"r" + std::to_string(i), pick_width(), ""};
        r.reset = reset_value(r.width);
        m.regs.push_back(r);
        sources_.push_back({r.name, r.width, 0, 0});
      }
    }
    if (k_.has("mem") && rng_.chance(50)) m.mems.push_back(make_memory("m0"));
    mem_ = m.mems.empty() ? nullptr : &m.mems[0];

    std::vector<Target> comb;
    if (sub) {
      m.sub_type = sub->name;
      m.sub_instance = "u0";
      for (const Port& p : sub->inputs) comb.push_back({"u0." + p.name, p.width, 1, StmtKind::Assign});
      for (const Port& p : sub->outputs) sources_.push_back({"u0." + p.name, p.width, 0, 1});
    }
    int wires = rng_.range(0, 2);
    for (int i = 0; i < wires; ++i) {
      Port w{"w" + std::to_string(i), pick_width(), 0};
      m.wires.push_back(w);
      comb.push_back({w.name, w.width, 2 + i, StmtKind::Assign});
      sources_.push_back({w.name, w.width, 0, 2 + i});
    }
    for (const Port& p : m.outputs) comb.push_back({p.name, p.width, level_any, StmtKind::Assign});

    std::vector<Target> held;  // registers and memory writes: may keep their value
    for (const Reg& r : m.regs) held.push_back({r.name, r.width, level_any, StmtKind::SetReg});
    if (mem_ && k_.has("memwrite")) {
      int writes = rng_.range(1, 2);
      for (int i = 0; i < writes; ++i) held.push_back({mem_->name, mem_->width, level_any, StmtKind::MemWrite});
    }

    // A state machine drives a few of the destinations in every state.
    std::vector<Target> fsm_comb, fsm_held;
    if (k_.has("fsm") && rng_.chance(35)) {
      take_some(comb, fsm_comb, rng_.range(1, 2));
      take_some(held, fsm_held, rng_.range(0, 2));
    }
    // A destination or two given their values by generate loops.
    if (k_.has("genloop") && rng_.chance(40)) {
      std::vector<Target> looped;
      for (const Target& t : comb)
        if (t.width >= 2 && t.name.find('.') == std::string::npos) looped.push_back(t);
      shuffle(looped);
      int loops = 0;
      for (const Target& t : looped) {
        if (loops == 2) break;
        if (StmtP loop = loop_for(t, loops)) {
          m.body.push_back(loop);
          ++loops;
          std::erase_if(comb, [&t](const Target& c) { return c.name == t.name; });
        }
      }
    }
    // Destinations driven by several statements, each under a guard of its
    // own: their definitions may act at once (a net takes the OR of their
    // values without simulation support).
    std::vector<Target> overlapped;
    if (k_.has("overlap") && without_simulation_ && rng_.chance(40)) {
      take_some(comb, overlapped, rng_.range(0, 1));
      take_some(held, overlapped, 1);
    }
    for (const auto& group : groups(comb, 2)) {
      bool partial = k_.has("partial") && without_simulation_ && rng_.chance(25);
      add(m.body, partial ? guarded_block(group) : complete_block(group, 0));
    }
    for (const auto& group : groups(held, 3)) add(m.body, partial_block(group, 0));
    for (const Target& t : overlapped) {
      int drivers = rng_.range(2, 3);
      for (int i = 0; i < drivers; ++i) add(m.body, guarded_block({t}));
    }
    if (!fsm_comb.empty() || !fsm_held.empty()) make_states(m, fsm_comb, fsm_held);
    shuffle(m.body);
    module_ = nullptr;
    return m;
  }

 private:
  Rng& rng_;
  const Knobs& k_;
  int biglen_;
  // Compiled without simulation support: a net that no definition drives,
  // and two definitions at once, have a value in the Verilog text. With
  // it they are x, which an `if` reads in its own way in each language:
  // the designs that may have them are made without it only.
  bool without_simulation_;
  bool mismatch_design_;  // some values of this design have another width than their destination
  // Half the designs leave out what -vasy refuses, so that -vasy sees designs too.
  bool use_mul_, use_vshift_;
  Module* module_ = nullptr;
  const Mem* mem_ = nullptr;
  std::vector<Source> sources_;
  int max_level_ = level_any;  // the level of the destination being built

  template <class T>
  void shuffle(std::vector<T>& items) {
    for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[static_cast<size_t>(rng_.range(0, static_cast<int>(i) - 1))]);
  }

  // The targets in a random order, cut into groups of 1 to `most`: a group
  // shares its conditions.
  std::vector<std::vector<Target>> groups(std::vector<Target> targets, int most) {
    shuffle(targets);
    std::vector<std::vector<Target>> out;
    for (size_t i = 0; i < targets.size();) {
      size_t n = std::min(targets.size() - i, static_cast<size_t>(rng_.range(1, most)));
      out.emplace_back(targets.begin() + static_cast<long>(i), targets.begin() + static_cast<long>(i + n));
      i += n;
    }
    return out;
  }

  void take_some(std::vector<Target>& from, std::vector<Target>& to, int count) {
    shuffle(from);
    for (int i = 0; i < count && !from.empty(); ++i) {
      to.push_back(from.back());
      from.pop_back();
    }
  }

  static void add(std::vector<StmtP>& body, std::vector<StmtP> more) {
    body.insert(body.end(), more.begin(), more.end());
  }

  Port port(const std::string& name) {
    Port p{name, pick_width(), 0};
    if (k_.has("lsb") && p.width >= 2 && rng_.chance(25)) p.lsb = rng_.range(1, 8);
    return p;
  }

  // Bits of a constant, most significant first.
  std::string const_bits(int width) {
    std::string bits(static_cast<size_t>(width), '0');
    switch (rng_.range(0, 5)) {
      case 0: break;                                        // zero
      case 1: bits.assign(bits.size(), '1'); break;         // all ones
      case 2: bits.back() = '1'; break;                     // one
      case 3: bits.front() = '1'; break;                    // the top bit
      default:
        for (char& b : bits) b = rng_.chance(50) ? '1' : '0';
    }
    return bits;
  }

  std::string const_text(int width, bool allow_xz, int xz_percent = 20) {
    std::string bits = const_bits(width);
    bool xz = allow_xz && k_.has("xz") && rng_.chance(xz_percent);
    if (xz) {
      int digits = rng_.range(1, std::min(3, width));
      for (int i = 0; i < digits; ++i) bits[static_cast<size_t>(rng_.range(0, width - 1))] = rng_.chance(80) ? 'x' : 'z';
    }
    if (allow_xz && !xz && k_.has("nvalue") && rng_.chance(10) && xz_percent > 0) {
      // An unsized literal sized by the width in front of it: its digits may
      // be fewer or more than the width holds.
      std::string digits;
      int count = rng_.range(1, (width + 3) / 4 + 1);
      for (int i = 0; i < count; ++i) digits += "0123456789abcdef"[rng_.range(0, 15)];
      return "(" + std::to_string(width) + " 'h" + digits + ")";
    }
    if (width <= 12 || xz) return std::to_string(width) + "'b" + bits;
    std::string hex;
    for (int end = width; end > 0; end -= 4) {
      int begin = std::max(0, end - 4);
      int digit = std::stoi(bits.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)), nullptr, 2);
      hex.insert(hex.begin(), "0123456789abcdef"[digit]);
    }
    return std::to_string(width) + "'h" + hex;
  }

  // An initial word of a memory: now and then with x or z digits.
  std::string mem_word(int width) {
    if (k_.has("xz") && rng_.chance(10)) return const_text(width, true, 100);
    return const_text(width, false);
  }

  std::string reset_value(int width) {
    if (k_.has("int") && rng_.chance(30)) return std::to_string(int_value(width));
    return const_text(width, false);
  }

  unsigned long long int_value(int width) {
    int bits = std::min(width, 30);
    switch (rng_.range(0, 9)) {
      case 0: case 1: case 2: case 3: case 4: return static_cast<unsigned long long>(rng_.range(0, 9));
      case 5: case 6: case 7: return rng_.next() % (1ull << bits);
      case 8: return 1ull << rng_.range(0, bits - 1);
      default: return rng_.next() % (1ull << 31);
    }
  }

  Mem make_memory(const std::string& name) {
    Mem mem;
    mem.name = name;
    std::vector<int> powers = {1, 2, 4, 8, 16};
    if (!k_.has("depth1")) powers.erase(powers.begin());
    std::vector<int> others = {3, 5, 6, 7, 12};
    mem.depth = (k_.has("npow2") && rng_.chance(50)) ? rng_.pick(others) : rng_.pick(powers);
    mem.width = pick_width();
    // Every word gets a value (a word without one reads x in Verilog); a
    // shorter list leaves the rest to the zeros every output writes.
    int words = rng_.chance(70) ? mem.depth : rng_.range(1, mem.depth);
    for (int i = 0; i < words; ++i) mem.init.push_back(k_.has("int") && rng_.chance(50) ? std::to_string(int_value(mem.width)) : mem_word(mem.width));
    return mem;
  }

  static int address_bits(int depth) {
    int a = 0;
    while ((1 << a) < depth) ++a;
    return a;
  }

  static bool power_of_two(int n) { return (n & (n - 1)) == 0; }

  // An address always within the memory: a constant; a value of the address
  // width (a power-of-two depth); under `addrw` a wider value, cut to the
  // address width (a power-of-two depth), or a narrower one; a value held
  // below the depth by a conditional value.
  ExprP address(const Mem& mem, int depth_left) {
    int a = address_bits(mem.depth);
    bool pow2 = power_of_two(mem.depth);
    std::vector<int> ways = {0};
    if (a >= 1 && pow2) ways.push_back(1);
    if (a >= 1 && pow2 && k_.has("addrw")) ways.push_back(2);
    if (a >= 1 && !pow2 && k_.has("ifvalue")) ways.insert(ways.end(), {3, 3});
    if (a >= 2 && k_.has("addrw")) ways.push_back(4);
    int saved = max_level_;
    max_level_ = std::min(max_level_, 1);  // inputs and registers only
    ExprP result;
    switch (rng_.pick(ways)) {
      case 0:
        result = make_int(static_cast<unsigned long long>(rng_.range(0, mem.depth - 1)));
        break;
      case 1:
        result = operand(depth_left, a);
        break;
      case 2:
        result = operand(depth_left, rng_.range(a + 1, a + 4));
        // A constant address beyond the last word is refused (AA131).
        if (result->kind == ExprKind::Const) result = make_int(static_cast<unsigned long long>(rng_.range(0, mem.depth - 1)));
        break;
      case 3: {
        ExprP v = expr(0, a);
        ExprP in_range = make_binary("<", v, make_int(static_cast<unsigned long long>(mem.depth)));
        result = make_if_value(in_range, v, make_int(static_cast<unsigned long long>(rng_.range(0, mem.depth - 1))));
        break;
      }
      default:
        result = operand(depth_left, rng_.range(1, a - 1));
    }
    max_level_ = saved;
    return result;
  }

  std::vector<const Source*> usable() const {
    std::vector<const Source*> out;
    for (const Source& s : sources_)
      if (s.level < max_level_) out.push_back(&s);
    return out;
  }

  ExprP ref(const Source& s) { return make_ref(s.name, s.width); }

  // Bits [low + width - 1 : low] of a value, counted from its lowest bit.
  ExprP slice(ExprP e, int width, int low) {
    int base = e->kind == ExprKind::Ref ? lsb_of(e->text) : 0;
    if (width == 1) return make_bit(e, base + low);
    return make_select(e, base + low + width - 1, base + low);
  }

  int lsb_of(const std::string& name) const {
    for (const Source& s : sources_)
      if (s.name == name) return s.lsb;
    return 0;
  }

  // A value of exactly `width` bits made of a name, a constant or a memory read.
  ExprP leaf(int width) {
    std::vector<const Source*> pool = usable();
    int r = rng_.range(0, 99);
    if (pool.empty() || r < 12) return make_const(const_text(width, true), width);
    if (r < 22 && mem_ && max_level_ > 1) {
      ExprP read = make_mem_read(mem_->name, mem_->width, address(*mem_, 1));
      if (mem_->width == width) return read;
      if (mem_->width > width && k_.has("exprsel")) return slice(read, width, rng_.range(0, mem_->width - width));
    }
    // Mostly a source at least as wide: a select of it, not a widened bit.
    std::vector<const Source*> wide_enough;
    for (const Source* s : pool)
      if (s->width >= width) wide_enough.push_back(s);
    if (!wide_enough.empty() && rng_.chance(75)) pool = wide_enough;
    const Source& s = *rng_.pick(pool);
    if (s.width == width) return ref(s);
    if (s.width > width) {
      if (k_.has("select")) {
        if (k_.has("ascend") && k_.has("bitcat") && width >= 2 && rng_.chance(5)) {
          int low = rng_.range(0, s.width - width) + s.lsb;
          return make_select(ref(s), low, low + width - 1);
        }
        return slice(ref(s), width, rng_.range(0, s.width - width));
      }
      if (k_.has("sized")) return make_sized(width, ref(s));
      return make_const(const_text(width, true), width);
    }
    std::vector<std::function<ExprP()>> ways;
    // Without `bitcat` no concatenation of one-bit parts alone (an ascending
    // range, a sign extension or replication of one bit are such too).
    bool vector_part = k_.has("bitcat") || s.width >= 2 || width - s.width >= 2;
    if (k_.has("concat") && vector_part) ways.push_back([&] { return make_concat({ref(s), leaf(width - s.width)}); });
    if (k_.has("sized")) ways.push_back([&] { return make_sized(width, ref(s)); });
    // A long sign extension or replication is as many bit copies in the
    // SystemC text (and g++ time): mostly short ones.
    bool short_copy = (width - s.width <= 12 || rng_.chance(20)) && (k_.has("bitcat") || s.width >= 2);
    if (k_.has("sext") && short_copy) ways.push_back([&] { return make_sign_ext(width, ref(s)); });
    if (k_.has("repeat") && width % s.width == 0 && short_copy) ways.push_back([&] { return make_repeat(width / s.width, ref(s)); });
    if (ways.empty()) return make_const(const_text(width, true), width);
    return rng_.pick(ways)();
  }

  // The narrowest operand of arithmetic, comparisons and shifts.
  int least() const { return k_.has("bit1") ? 1 : 2; }

  int other_width(int width, int lowest) {
    if (!k_.has("mixw") || rng_.chance(50) || width <= lowest) return width;
    return rng_.range(lowest, width);
  }

  int operand_width() { return std::max(least(), pick_width()); }

  ExprP int_or_expr(int depth, int width, int int_percent) {
    if (k_.has("int") && rng_.chance(int_percent)) return make_int(int_value(width));
    return expr(depth, width);
  }

  ExprP condition(int depth) {
    int width = rng_.chance(60) ? 1 : rng_.range(2, 3);
    return expr(depth, width);
  }

  // Whether the writers print a value as a concatenation at its top: VHDL
  // gives such a value no type of its own where an operator or function is
  // overloaded.
  static bool cat_rooted(const Expr& e) {
    switch (e.kind) {
      case ExprKind::Concat:
      case ExprKind::Repeat:
      case ExprKind::SignExt:
        return true;
      case ExprKind::Sized:
        return e.args[0]->width < e.width;
      case ExprKind::Select:
        return !e.bit && e.high < e.low;
      case ExprKind::Const:
        return e.text[0] == '(';  // 8 'hff
      default:
        return false;
    }
  }

  // A name, a select of it or a plain constant of `width` bits.
  ExprP plain_leaf(int width) {
    std::vector<const Source*> pool;
    for (const Source* s : usable())
      if (s->width >= width) pool.push_back(s);
    if (pool.empty()) return make_const(const_text(width, false), width);
    const Source& s = *rng_.pick(pool);
    return s.width == width ? ref(s) : slice(ref(s), width, rng_.range(0, s.width - width));
  }

  // An operand of an operator, an index, an address or a shift amount:
  // without `catop` not a concatenation at its top.
  ExprP operand(int depth, int width) {
    if (k_.has("catop")) return expr(depth, width);
    for (int attempt = 0; attempt < 8; ++attempt) {
      ExprP e = expr(depth, width);
      if (!cat_rooted(*e)) return e;
    }
    return plain_leaf(width);
  }

  // An expression of exactly `width` bits (as velkc sizes it).
  ExprP expr(int depth, int width) {
    if (depth <= 0 || rng_.chance(15)) return leaf(width);
    int d = depth - 1;
    std::vector<std::pair<int, std::function<ExprP()>>> ways;  // weight, builder
    auto binary_max = [&](const std::string& op, int int_percent, int lowest) {
      int narrow = other_width(width, lowest);
      ExprP a = operand(d, width), b;
      if (k_.has("int") && rng_.chance(int_percent)) return make_binary(op, a, make_int(int_value(width)));
      b = operand(d, narrow);
      if (rng_.chance(50)) std::swap(a, b);
      return make_binary(op, a, b);
    };
    if (k_.has("logic")) {
      ways.push_back({6, [&] { return binary_max(rng_.pick(std::vector<std::string>{"&", "|", "^"}), 20, 1); }});
      ways.push_back({2, [&] { return make_unary("~", operand(d, width)); }});
    }
    if (k_.has("arith") && width >= least()) {
      ways.push_back({6, [&] { return binary_max(rng_.chance(50) ? "+" : "-", 20, least()); }});
      if (width >= 2) ways.push_back({1, [&] { return make_unary("-", operand(d, width)); }});
    }
    if (use_mul_ && width >= 2 * least()) {
      ways.push_back({3, [&] {
        int wa = rng_.range(least(), width - least());
        return make_binary("*", operand(d, wa), operand(d, width - wa));
      }});
    }
    if (k_.has("shift") && width >= least()) {
      ways.push_back({3, [&] {
        return make_binary(rng_.chance(50) ? "<<" : ">>", operand(d, width), make_int(static_cast<unsigned long long>(rng_.range(0, width + 1))));
      }});
    }
    if (use_vshift_ && width >= least()) {
      ways.push_back({3, [&] { return make_binary(rng_.chance(50) ? "<<" : ">>", operand(d, width), operand(d, rng_.range(1, 7))); }});
    }
    if (k_.has("concat") && width >= (k_.has("bitcat") ? 2 : 3)) {
      ways.push_back({3, [&] {
        int parts = std::min(k_.has("bitcat") ? width : width - 1, rng_.range(2, 3));
        std::vector<ExprP> items;
        int left = width;
        for (int i = parts; i > 0; --i) {
          int lowest = (i == parts && !k_.has("bitcat")) ? 2 : 1;  // a vector part first
          int w = i == 1 ? left : rng_.range(lowest, left - (i - 1));
          items.push_back(expr(d, w));
          left -= w;
        }
        return make_concat(items);
      }});
    }
    if (k_.has("repeat") && width >= 2) {
      std::vector<int> parts;
      for (int p = k_.has("bitcat") ? 1 : 2; p < width; ++p)
        if (width % p == 0) parts.push_back(p);
      if (!parts.empty()) ways.push_back({1, [&, parts] {
        int p = parts.back() >= 2 && rng_.chance(70) ? parts[static_cast<size_t>(rng_.range(static_cast<int>(parts.size()) / 2, static_cast<int>(parts.size()) - 1))] : rng_.pick(parts);
        return make_repeat(width / p, expr(d, p));
      }});
    }
    if (k_.has("sext") && width >= (k_.has("bitcat") ? 2 : 3)) {
      int lowest = k_.has("bitcat") ? 1 : 2;
      ways.push_back({2, [&, lowest] { return make_sign_ext(width, expr(d, rng_.range(rng_.chance(80) ? std::max(lowest, width - 12) : lowest, width - 1))); }});
    }
    if (k_.has("sized")) {
      ways.push_back({2, [&] { return make_sized(width, expr(d, pick_width())); }});
    }
    if (k_.has("exprsel") && width < max_expr_width) {
      ways.push_back({2, [&] {
        int base = rng_.range(width + 1, std::min(max_expr_width, width + 24));
        return slice(expr(d, base), width, rng_.range(0, base - width));
      }});
    }
    if (k_.has("ifvalue")) {
      ways.push_back({2, [&] {
        ExprP c = condition(d);
        ExprP a = expr(d, width);
        ExprP b = int_or_expr(d, width, 20);
        // Under a guard of its own condition one of the inner values is
        // never taken.
        if (k_.has("ifself") && rng_.chance(25)) {
          if (rng_.chance(50))
            a = make_if_value(c, a, expr(d, width));
          else
            b = make_if_value(c, expr(d, width), b);
        }
        return make_if_value(c, a, b);
      }});
    }
    if (width == 1) {
      if (k_.has("compare")) {
        ways.push_back({8, [&] {
          static const std::vector<std::string> ops = {"==", "!=", "<", "<=", ">", ">="};
          int wa = operand_width();
          int wb = k_.has("mixw") ? operand_width() : wa;
          ExprP a = operand(d, wa);
          ExprP b = (k_.has("int") && rng_.chance(25)) ? make_int(int_value(wa)) : operand(d, wb);
          return make_binary(rng_.pick(ops), a, b);
        }});
      }
      if (k_.has("reduce")) {
        ways.push_back({5, [&] {
          ExprP r = make_unary(rng_.pick(std::vector<std::string>{"&", "|", "^"}), operand(d, std::max(2, pick_width())));
          return rng_.chance(25) ? make_unary("~", r) : r;
        }});
      }
      if (k_.has("logical")) {
        ways.push_back({3, [&] {
          if (rng_.chance(30)) return make_unary("!", operand(d, pick_width()));
          return make_binary(rng_.chance(50) ? "&&" : "||", operand(d, pick_width()), operand(d, pick_width()));
        }});
      }
      if (k_.has("vselect")) {
        std::vector<const Source*> bases;
        for (const Source* s : usable())
          // Not a submodule terminal: the scanner takes no [ inside u0.y[...].
          // Without `bit1` an index of two bits or more.
          if (s->width >= 2 * least() && s->name.find('.') == std::string::npos) bases.push_back(s);
        if (!bases.empty()) {
          ways.push_back({3, [&, bases] {
            const Source& s = *rng_.pick(bases);
            int bits = 0;
            while ((2 << bits) <= s.width) ++bits;  // 2^bits <= width: the index stays within
            ExprP index = operand(d, bits);
            // A base declared x[11:4] is indexed from 4: the index is
            // widened first, so that adding the low index cannot wrap.
            if (s.lsb != 0) index = make_binary("+", make_sized(bits + index_headroom, index), make_int(static_cast<unsigned>(s.lsb)));
            return make_var_select(ref(s), index);
          }});
        }
      }
    }
    if (ways.empty()) return leaf(width);
    int total = 0;
    for (const auto& w : ways) total += w.first;
    int r = rng_.range(0, total - 1);
    for (const auto& w : ways) {
      if (r < w.first) return w.second();
      r -= w.first;
    }
    return leaf(width);
  }

  int depth() { return rng_.range(0, max_expr_depth); }

  // A value for a destination of `width` bits; under the mismatch knob now
  // and then one of another width.
  ExprP value_for(int width, int level) {
    int saved = max_level_;
    max_level_ = level;
    ExprP v;
    if (mismatch_design_ && rng_.chance(10)) {
      int other = pick_width();
      // Not a conditional value: velkc gives it a net of the destination's
      // width, and VHDL names that net, not the destination, in HC011.
      do {
        v = expr(depth(), other == width ? (width > 1 ? width - 1 : 2) : other);
      } while (v->kind == ExprKind::IfValue);
    } else if (k_.has("int") && rng_.chance(5)) {
      v = make_int(int_value(width));
    } else {
      v = expr(depth(), width);
    }
    max_level_ = saved;
    return v;
  }

  StmtP write(const Target& t) {
    if (t.kind == StmtKind::MemWrite) {
      int saved = max_level_;
      max_level_ = t.level;
      ExprP a = address(*mem_, rng_.range(0, 1));
      max_level_ = saved;
      return make_mem_write(t.name, a, value_for(t.width, t.level));
    }
    return make_assign(t.kind, t.name, value_for(t.width, t.level));
  }

  int lowest_level(const std::vector<Target>& targets) {
    int level = level_any;
    for (const Target& t : targets) level = std::min(level, t.level);
    return level;
  }

  ExprP guard(const std::vector<Target>& targets) {
    int saved = max_level_;
    max_level_ = lowest_level(targets);
    ExprP c = condition(rng_.range(0, 2));
    max_level_ = saved;
    return c;
  }

  // `if (c) t = if (c) a else b;`: the inner else value is never taken.
  StmtP own_condition_value(const Target& t, ExprP c) {
    int saved = max_level_;
    max_level_ = t.level;
    ExprP a = expr(depth(), t.width);
    ExprP b = expr(depth(), t.width);
    max_level_ = saved;
    return make_assign(StmtKind::Assign, t.name, make_if_value(c, a, b));
  }

  // Sources a generate loop may index: not a submodule terminal (the
  // scanner takes no [ inside u0.y[...]).
  std::vector<const Source*> indexable(int level, int least_width) {
    int saved = max_level_;
    max_level_ = level;
    std::vector<const Source*> out;
    for (const Source* s : usable())
      if (s->width >= least_width && s->name.find('.') == std::string::npos) out.push_back(s);
    max_level_ = saved;
    return out;
  }

  // A generate loop that gives the destination its value a bit a round:
  // null where no source is wide enough for any shape.
  StmtP loop_for(const Target& t, int number) {
    int w = t.width;
    std::vector<LoopShape> shapes;
    if (!indexable(t.level, w).empty() && !indexable(t.level, 2).empty()) shapes.push_back(LoopShape::BesideSelect);
    if (!indexable(t.level, w + 1).empty()) shapes.push_back(LoopShape::Neighbours);
    if (!indexable(t.level, w - 1).empty()) shapes.push_back(LoopShape::Carry);
    if (!indexable(t.level, w).empty()) shapes.push_back(LoopShape::Logical);
    if (shapes.empty()) return nullptr;
    Loop l;
    l.shape = rng_.pick(shapes);
    l.width = w;
    l.variable = "gv" + std::to_string(number);
    l.op = rng_.pick(std::vector<std::string>{"&", "|", "^"});
    int a_width = l.shape == LoopShape::Neighbours ? w + 1 : l.shape == LoopShape::Carry ? w - 1 : w;
    const Source& a = *rng_.pick(indexable(t.level, a_width));
    l.a = a.name;
    l.a_lsb = a.lsb;
    const Source& b = *rng_.pick(indexable(t.level, l.shape == LoopShape::BesideSelect ? 2 : a_width));
    l.b = b.name;
    l.b_lsb = b.lsb;
    l.b_index = b.lsb + rng_.range(0, b.width - 1);
    return make_loop(t.name, l);
  }

  // Statements that give every target a value on every path.
  std::vector<StmtP> complete_block(const std::vector<Target>& targets, int nesting) {
    std::vector<int> kinds = {0};
    if (nesting < 2 && k_.has("if")) kinds.insert(kinds.end(), {1, 1});
    if (nesting < 2 && k_.has("alt")) kinds.push_back(2);
    int kind = rng_.pick(kinds);
    std::vector<StmtP> out;
    if (kind == 0) {
      for (const Target& t : targets) out.push_back(write(t));
    } else if (kind == 1) {
      auto s = std::make_shared<Stmt>();
      s->kind = StmtKind::If;
      ExprP c = guard(targets);
      if (k_.has("ifself") && k_.has("ifvalue") && targets.size() == 1 && targets[0].kind == StmtKind::Assign &&
          rng_.chance(20))
        s->arms.push_back({c, {own_condition_value(targets[0], c)}});
      else
        s->arms.push_back({c, complete_block(targets, nesting + 1)});
      s->has_else = true;
      s->otherwise = complete_block(targets, nesting + 1);
      out.push_back(s);
    } else {
      auto s = std::make_shared<Stmt>();
      s->kind = StmtKind::Alt;
      int arms = rng_.range(1, 3);
      for (int i = 0; i < arms; ++i) s->arms.push_back({guard(targets), complete_block(targets, nesting + 1)});
      s->has_else = true;
      s->otherwise = complete_block(targets, nesting + 1);
      out.push_back(s);
    }
    return out;
  }

  std::vector<Target> some_of(const std::vector<Target>& targets) {
    std::vector<Target> out;
    for (const Target& t : targets)
      if (rng_.chance(70)) out.push_back(t);
    if (out.empty()) out.push_back(rng_.pick(targets));
    return out;
  }

  // Statements that may leave a target as it is (registers, memories).
  std::vector<StmtP> partial_block(const std::vector<Target>& targets, int nesting) {
    std::vector<int> kinds = {0};
    if (nesting < 2 && k_.has("if")) kinds.insert(kinds.end(), {1, 1});
    if (nesting < 2 && k_.has("alt")) kinds.push_back(2);
    if (nesting < 2 && k_.has("any")) kinds.push_back(3);
    int kind = rng_.pick(kinds);
    std::vector<StmtP> out;
    if (kind == 0) {
      for (const Target& t : targets) out.push_back(write(t));
      return out;
    }
    auto s = std::make_shared<Stmt>();
    if (kind == 1) {
      s->kind = StmtKind::If;
      s->arms.push_back({guard(targets), partial_block(some_of(targets), nesting + 1)});
      s->has_else = rng_.chance(40);
      if (s->has_else) s->otherwise = partial_block(some_of(targets), nesting + 1);
    } else {
      s->kind = kind == 2 ? StmtKind::Alt : StmtKind::Any;
      int arms = rng_.range(1, 3);
      for (int i = 0; i < arms; ++i) s->arms.push_back({guard(targets), partial_block(some_of(targets), nesting + 1)});
      s->has_else = rng_.chance(40);
      if (s->has_else) s->otherwise = partial_block(some_of(targets), nesting + 1);
    }
    out.push_back(s);
    return out;
  }

  // A partial block under a guard at its top (an if, alt or any), so that
  // another driver of the same targets is no evident overlap, which velkc
  // refuses.
  std::vector<StmtP> guarded_block(const std::vector<Target>& targets) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      std::vector<StmtP> block = partial_block(targets, 0);
      if (block.size() == 1 && block[0]->kind != StmtKind::Assign && block[0]->kind != StmtKind::SetReg &&
          block[0]->kind != StmtKind::MemWrite)
        return block;
    }
    auto s = std::make_shared<Stmt>();
    s->kind = StmtKind::If;
    s->arms.push_back({guard(targets), partial_block(targets, 1)});
    return {s};
  }

  void make_states(Module& m, const std::vector<Target>& comb, const std::vector<Target>& held) {
    int count = rng_.range(2, max_states);
    for (int i = 0; i < count; ++i) m.states.push_back({"S" + std::to_string(i), {}});
    for (State& st : m.states) {
      if (!comb.empty()) add(st.body, complete_block(comb, 1));
      if (!held.empty() && rng_.chance(70)) add(st.body, partial_block(some_of(held), 1));
      int next = rng_.range(0, count - 1);
      int saved = max_level_;
      max_level_ = 1;
      if (rng_.chance(30)) {
        st.body.push_back(make_goto(m.states[static_cast<size_t>(next)].name));
      } else if (k_.has("alt") && rng_.chance(30)) {
        auto s = std::make_shared<Stmt>();
        s->kind = StmtKind::Alt;
        s->arms.push_back({condition(1), {make_goto(m.states[static_cast<size_t>(next)].name)}});
        s->arms.push_back({condition(1), {make_goto(m.states[static_cast<size_t>(rng_.range(0, count - 1))].name)}});
        st.body.push_back(s);
      } else {
        auto s = std::make_shared<Stmt>();
        s->kind = StmtKind::If;
        s->arms.push_back({condition(1), {make_goto(m.states[static_cast<size_t>(next)].name)}});
        st.body.push_back(s);
      }
      max_level_ = saved;
    }
  }
};

}  // namespace

Design generate_design(uint64_t seed, int index, const Knobs& knobs) {
  uint64_t mix = seed * 0x100000001b3ull + static_cast<uint64_t>(index);
  Rng rng(splitmix(mix));
  Design d;
  d.name = "d" + std::to_string(index);
  d.origin = "difftest print --seed " + std::to_string(seed) + " --index " + std::to_string(index) + " --knobs " + knob_text(knobs);
  if (knobs.has("biglen") && rng.chance(40)) d.sc_biglen = rng.pick(std::vector<int>{32, 40, 48, 63});
  // Without simulation support the Verilog text gives every undriven bit
  // and every collision a value, which every output must give too (with
  // it, x, which is compared with nothing).
  if (knobs.has("nosim") && rng.chance(40)) {
    d.options.push_back(rng.pick(std::vector<std::string>{"-O0", "-O1", "-O2"}));
    if (knobs.has("und") && rng.chance(60)) {
      d.options.push_back("-und");
      d.options.push_back(rng.pick(std::vector<std::string>{"0", "1", "x", "z"}));
    }
  }
  Generator gen(rng, knobs, d.sc_biglen, !d.options.empty());
  if (knobs.has("sub") && rng.chance(40)) {
    d.modules.push_back(gen.make_submodule(d.name + "_s"));
    d.modules.push_back(gen.make_top(d.name, &d.modules[0]));
  } else {
    d.modules.push_back(gen.make_top(d.name, nullptr));
  }
  return d;
}

}  // namespace difftest
