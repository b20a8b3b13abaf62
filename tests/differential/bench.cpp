/*
 * Turns Velk designs into test-bench text that drives them with identical stimulus in Verilog,
 * VHDL or SystemC. read_bench_design scans a source file for the declare block of the module named
 * after the file and collects its input and output terminals. vector_bits derives an input's bits
 * for a cycle from a hash of the design, input and cycle alone, so every generated bench applies
 * the same values. write_bench picks the generator: the Verilog and VHDL writers put all designs
 * in one bench, while SystemC gets one unit per design plus a main that reaches each unit only
 * through its make_NAME function.
 */
#include "bench.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace difftest {

namespace {

// Strips the directory and the last extension: "tests/alu.velk" gives "alu", "a.b.velk" gives
// "a.b", and a name without a dot is kept whole.
std::string stem_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.find_last_of('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

// Parses a comma-separated terminal list into out. "a, b[8], c[7:4]" gives a (width 1, lsb 0), b
// (width 8, lsb 0) and c (width 4, lsb 4). Any item the pattern rejects, an empty one included,
// throws with that item in the message.
void read_terminals(const std::string& list, std::vector<Terminal>& out) {
  // The pattern is static, so it is compiled once for all calls. Group 2 is the first bracketed
  // number and group 3 is the optional low index after a colon.
  static const std::regex term(R"(\s*([A-Za-z][A-Za-z0-9_]*)\s*(?:\[\s*(\d+)\s*(?::\s*(\d+)\s*)?\])?\s*)");
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    std::smatch m;
    if (!std::regex_match(item, m, term)) throw std::runtime_error("cannot read terminal '" + item + "'");
    Terminal t;
    t.name = m[1];
    // With both numbers the brackets hold high:low, so width is high - low + 1. With one number it
    // is the width itself and lsb stays 0.
    if (m[3].matched) {
      int high = std::stoi(m[2]), low = std::stoi(m[3]);
      t.lsb = low;
      t.width = high - low + 1;
    } else if (m[2].matched) {
      t.width = std::stoi(m[2]);
    }
    out.push_back(t);
  }
}

// Scrambles a 64-bit value with xor-shifts and multiplications so that nearby inputs give
// unrelated outputs; it keeps no state between calls.
uint64_t mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

BenchDesign read_bench_design(const std::string& velk_path) {
  std::ifstream in(velk_path);
  if (!in) throw std::runtime_error("cannot open " + velk_path);
  BenchDesign d;
  d.name = stem_of(velk_path);
  d.path = velk_path;
  std::string line;
  bool inside = false, found = false;
  // The trailing space keeps module alu from matching a line that declares alu2.
  const std::string head = "declare " + d.name + " ";
  while (std::getline(in, line)) {
    if (!inside) {
      // This is a prefix test; every line before the header, and the header line itself, is
      // skipped.
      if (line.rfind(head, 0) == 0) inside = found = true;
      continue;
    }
    // Reading stops at the first line that holds a closing brace anywhere, so a terminal written
    // on that line is not read. A block with no brace runs to the end of the file.
    if (line.find('}') != std::string::npos) break;
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    // For a blank line, keyword is empty and find returns 0, so rest is the whole line. The empty
    // keyword is then passed over rather than rejected.
    std::string rest = line.substr(line.find(keyword) + keyword.size());
    size_t semi = rest.find(';');
    if (semi != std::string::npos) rest = rest.substr(0, semi);
    if (keyword == "input") read_terminals(rest, d.inputs);
    else if (keyword == "output") read_terminals(rest, d.outputs);
    else if (!keyword.empty()) throw std::runtime_error(velk_path + ": cannot read declare line '" + line + "'");
  }
  if (!found) throw std::runtime_error(velk_path + ": no declare block of module " + d.name);
  return d;
}

// Hashes the string "design/input/cycle" byte by byte into a seed, so the bits depend on nothing
// else the design holds.
std::string vector_bits(const std::string& design, const std::string& input, int cycle, int width) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : design + "/" + input + "/" + std::to_string(cycle)) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  uint64_t state = mix(h);
  // Each call advances a counter by a fixed step and mixes it, giving a fresh value from the seed.
  auto next = [&] { return mix(state += 0x9e3779b97f4a7c15ull); };
  std::string bits(static_cast<size_t>(width), '0');
  // The first draw picks a shape out of 100: 0-7 all zeros, 8-15 all ones, 16-23 one set bit,
  // 24-39 a value from 0 to 7, and the rest uniformly random bits.
  uint64_t mode = next() % 100;
  if (mode < 8) return bits;                                  // zero
  if (mode < 16) return std::string(bits.size(), '1');        // all ones
  if (mode < 24) {                                            // one bit
    bits[static_cast<size_t>(next() % static_cast<uint64_t>(width))] = '1';
    return bits;
  }
  if (mode < 40) {                                            // a small value
    uint64_t v = next() % 8;
    // The string puts the most significant bit first, so bit i of v lands i places from the end: v
    // = 5 at width 8 gives "00000101". A width below 3 keeps only the low bits.
    for (int i = 0; i < width && i < 3; ++i) bits[static_cast<size_t>(width - 1 - i)] = ((v >> i) & 1) ? '1' : '0';
    return bits;
  }
  for (char& b : bits) b = (next() & 1) ? '1' : '0';
  return bits;
}

namespace {

// lsb 4 with width 4 gives "[7:4] " with its trailing space. Only a one-bit terminal at lsb 0 is
// declared without a range.
std::string verilog_range(const Terminal& t) {
  if (t.width == 1 && t.lsb == 0) return "";
  return "[" + std::to_string(t.lsb + t.width - 1) + ":" + std::to_string(t.lsb) + "] ";
}

std::string verilog_bench(const std::vector<BenchDesign>& designs, int cycles) {
  std::ostringstream out;
  out << "`timescale 1ns/1ns\nmodule tb;\n  reg p_reset, m_clock;\n";
  for (const BenchDesign& d : designs) {
    // Names get the design name as a prefix so that designs with terminals of the same name can
    // share the one tb module.
    for (const Terminal& t : d.inputs) out << "  reg " << verilog_range(t) << d.name << "_" << t.name << ";\n";
    for (const Terminal& t : d.outputs) out << "  wire " << verilog_range(t) << d.name << "_" << t.name << ";\n";
    out << "  " << d.name << " u_" << d.name << "(.p_reset(p_reset), .m_clock(m_clock)";
    for (const Terminal& t : d.inputs) out << ", ." << t.name << "(" << d.name << "_" << t.name << ")";
    for (const Terminal& t : d.outputs) out << ", ." << t.name << "(" << d.name << "_" << t.name << ")";
    out << ");\n";
  }
  out << "  initial begin\n    p_reset = 1; m_clock = 0;\n";
  // From the second cycle on, the falling edge and reset release come 1 ns after the previous
  // display, 10 ns into the cycle. The vector is set at that same moment, the rising edge follows
  // 5 ns later, and the display 4 ns after that.
  for (int c = 0; c < cycles; ++c) {
    if (c > 0) out << "    #1 m_clock = 0; p_reset = 0;\n";
    for (const BenchDesign& d : designs)
      for (const Terminal& t : d.inputs)
        out << "    " << d.name << "_" << t.name << " = " << t.width << "'b" << vector_bits(d.name, t.name, c, t.width) << ";\n";
    out << "    #5 m_clock = 1;\n    #4;\n";
    for (const BenchDesign& d : designs)
      for (const Terminal& t : d.outputs)
        out << "    $display(\"" << d.name << " " << c << " " << t.name << " %b\", " << d.name << "_" << t.name << ");\n";
  }
  // $finish comes right after the last cycle's displays, with no closing falling edge.
  out << "    $finish;\n  end\nendmodule\n";
  return out.str();
}

// ieee selects numeric_std unsigned instead of std_logic_vector. The range runs from lsb + width -
// 1 down to lsb.
std::string vhdl_type(const Terminal& t, bool ieee) {
  if (t.width == 1 && t.lsb == 0) return "std_logic";
  return std::string(ieee ? "unsigned" : "std_logic_vector") + "(" + std::to_string(t.lsb + t.width - 1) + " downto " +
         std::to_string(t.lsb) + ")";
}

// A one-bit value needs a character literal such as '1'; wider values use a string literal.
std::string vhdl_value(const std::string& bits) {
  return bits.size() == 1 ? "'" + bits + "'" : "\"" + bits + "\"";
}

// Each design stands in a generate statement of its own, chosen by the
// generic `only` (-1: all), so that a design that stops the simulation can
// be run alone.
std::string vhdl_bench(const std::vector<BenchDesign>& designs, int cycles, bool ieee) {
  // Only the clocking process drives the clock and reset. Each loop pass waits 5 ns, raises the
  // clock, waits 5 ns, lowers it and releases the reset; after the last cycle the process waits
  // forever.
  std::ostringstream out;
  out << "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\nuse std.textio.all;\n\n"
      << "entity tb is\n  generic (only : integer := -1);\nend tb;\n\n"
      << "architecture sim of tb is\n  signal p_reset : std_logic := '1';\n  signal m_clock : std_logic := '0';\n"
      << "  procedure emit(text : string) is\n    variable l : line;\n  begin\n    write(l, text);\n"
      << "    writeline(output, l);\n  end procedure;\nbegin\n"
      << "  clocking : process\n  begin\n    for c in 0 to " << cycles - 1 << " loop\n"
      << "      wait for 5 ns;\n      m_clock <= '1';\n      wait for 5 ns;\n      m_clock <= '0';\n"
      << "      p_reset <= '0';\n    end loop;\n    wait;\n  end process;\n";
  for (size_t i = 0; i < designs.size(); ++i) {
    const BenchDesign& d = designs[i];
    out << "  g_" << d.name << " : if only < 0 or only = " << i << " generate\n";
    // Signals are declared inside each generate block, so unlike in the Verilog bench they need no
    // design prefix.
    for (const Terminal& t : d.inputs) out << "    signal " << t.name << " : " << vhdl_type(t, ieee) << ";\n";
    for (const Terminal& t : d.outputs) out << "    signal " << t.name << " : " << vhdl_type(t, ieee) << ";\n";
    out << "  begin\n    dut : entity work." << d.name << " port map (p_reset => p_reset, m_clock => m_clock";
    for (const Terminal& t : d.inputs) out << ", " << t.name << " => " << t.name;
    for (const Terminal& t : d.outputs) out << ", " << t.name << " => " << t.name;
    out << ");\n    stimulus : process\n    begin\n";
    // The stimulus process mirrors the clock. After the first cycle it waits 1 ns to reach the
    // falling edge, applies the vector, and prints 9 ns later, after the rising edge at 5 ns.
    for (int c = 0; c < cycles; ++c) {
      if (c > 0) out << "      wait for 1 ns;\n";
      for (const Terminal& t : d.inputs) out << "      " << t.name << " <= " << vhdl_value(vector_bits(d.name, t.name, c, t.width)) << ";\n";
      out << "      wait for 9 ns;\n";
      for (const Terminal& t : d.outputs)
        out << "      emit(\"" << d.name << " " << c << " " << t.name << " \" & to_string(" << t.name << "));\n";
    }
    out << "      wait;\n    end process;\n  end generate;\n";
  }
  out << "end sim;\n";
  return out.str();
}

// What every SystemC translation unit of a bench shares.
const char* const systemc_common = R"(#include <systemc.h>
#include <cstring>
#include <iostream>
#include <memory>
#include <type_traits>
#include <vector>

namespace tbx {
template <class P>
using data_of = typename std::decay_t<P>::data_type;
template <int W, class T>
void put(sc_signal<T>& s, const char* bits) {
  sc_bv<W> b(bits);
  T v;
  v = b;
  s.write(v);
}
template <int W>
void put(sc_signal<bool>& s, const char* bits) { s.write(bits[0] == '1'); }
template <int W, class T>
std::string bits_of(const T& v) {
  sc_bv<W> b;
  b = v;
  return b.to_string();
}
template <int W>
std::string bits_of(const bool& v) { return v ? "1" : "0"; }
struct design {
  virtual ~design() {}
  virtual void apply(int cycle) = 0;
  virtual void dump(int cycle) = 0;
};
}  // namespace tbx
)";

// One design: velkc's text and the part of the bench that drives it, in a
// translation unit of its own (so that a text g++ refuses costs its own
// compile only); make_NAME builds it. The signal types come from the ports
// themselves (whatever velkc chose: bool, sc_uint, sc_biguint), so the bench
// never restates the writer's rules.
std::string systemc_unit(const BenchDesign& d, const std::string& text, int cycles) {
  // The unit pastes the common text and then includes velkc's file by the name given in text.
  std::ostringstream out;
  out << systemc_common << "#include \"" << text << "\"\n";
  out << "\nstruct tb_" << d.name << " : tbx::design {\n  " << d.name << " dut;\n";
  // Each signal takes the data_type of the dut port it is bound to, read through decltype, so the
  // signal matches whatever port type the port declares.
  for (const Terminal& t : d.inputs) out << "  sc_signal<tbx::data_of<decltype(dut." << t.name << ")> > " << t.name << ";\n";
  for (const Terminal& t : d.outputs) out << "  sc_signal<tbx::data_of<decltype(dut." << t.name << ")> > " << t.name << ";\n";
  out << "  tb_" << d.name << "(sc_signal<bool>& reset, sc_signal<bool>& clock) : dut(\"" << d.name << "\") {\n"
      << "    dut.p_reset(reset);\n    dut.m_clock(clock);\n";
  for (const Terminal& t : d.inputs) out << "    dut." << t.name << "(" << t.name << ");\n";
  for (const Terminal& t : d.outputs) out << "    dut." << t.name << "(" << t.name << ");\n";
  // apply holds one case per cycle with the vectors written in as strings. A cycle past the
  // generated ones matches no case and writes nothing.
  out << "  }\n  void apply(int cycle) override {\n    switch (cycle) {\n";
  for (int c = 0; c < cycles; ++c) {
    out << "      case " << c << ":\n";
    for (const Terminal& t : d.inputs)
      out << "        tbx::put<" << t.width << ">(" << t.name << ", \"" << vector_bits(d.name, t.name, c, t.width) << "\");\n";
    out << "        break;\n";
  }
  out << "    }\n  }\n  void dump(int cycle) override {\n";
  for (const Terminal& t : d.outputs)
    out << "    std::cout << \"" << d.name << " \" << cycle << \" " << t.name << " \" << tbx::bits_of<" << t.width << ">("
        << t.name << ".read()) << \"\\n\";\n";
  // make_NAME returns a new object, and the generated main stores it in a unique_ptr that owns it.
  out << "  }\n};\n\ntbx::design* make_" << d.name << "(sc_signal<bool>& reset, sc_signal<bool>& clock) {\n"
      << "  return new tb_" << d.name << "(reset, clock);\n}\n";
  return out.str();
}

// sc_main: builds the designs (only the one named on the command line, when
// one is) and runs the cycles.
std::string systemc_main(const std::vector<BenchDesign>& designs, int cycles) {
  // Only the make_NAME declarations go into this text; their definitions come from the per-design
  // units built beside this main.
  std::ostringstream out;
  out << systemc_common << "\n";
  for (const BenchDesign& d : designs)
    out << "tbx::design* make_" << d.name << "(sc_signal<bool>& reset, sc_signal<bool>& clock);\n";
  out << "\nint sc_main(int argc, char* argv[]) {\n"
      << "  sc_signal<bool> p_reset(\"p_reset\"), m_clock(\"m_clock\");\n"
      << "  std::vector<std::unique_ptr<tbx::design> > designs;\n"
      << "  auto wanted = [&](const char* name) { return argc < 2 || std::strcmp(argv[1], name) == 0; };\n";
  // wanted is true for every design when no argument is given, and otherwise only for the design
  // named by the first argument, so one design can be run alone.
  for (const BenchDesign& d : designs)
    out << "  if (wanted(\"" << d.name << "\")) designs.emplace_back(make_" << d.name << "(p_reset, m_clock));\n";
  // Before cycle 0, reset is high and the clock low. Each later cycle first lowers the clock and
  // releases the reset, then applies vectors, runs 5 ns, raises the clock, runs 4 ns, dumps the
  // outputs and runs the last 1 ns.
  out << "  p_reset.write(true);\n  m_clock.write(false);\n"
      << "  for (int c = 0; c < " << cycles << "; ++c) {\n"
      << "    if (c > 0) {\n      m_clock.write(false);\n      p_reset.write(false);\n    }\n"
      << "    for (auto& d : designs) d->apply(c);\n"
      << "    sc_start(5, SC_NS);\n    m_clock.write(true);\n    sc_start(4, SC_NS);\n"
      << "    for (auto& d : designs) d->dump(c);\n    sc_start(1, SC_NS);\n  }\n"
      << "  std::cout.flush();\n  return 0;\n}\n";
  return out.str();
}

}  // namespace

std::string write_bench(BenchLanguage language, const std::vector<BenchDesign>& designs,
                        const std::vector<std::string>& texts, int cycles) {
  switch (language) {
    case BenchLanguage::Verilog: return verilog_bench(designs, cycles);
    case BenchLanguage::Vhdl: return vhdl_bench(designs, cycles, false);
    case BenchLanguage::Ieee: return vhdl_bench(designs, cycles, true);
    // A SystemC unit uses only the first design and its text; at throws std::out_of_range when
    // either vector is empty.
    case BenchLanguage::SystemCUnit: return systemc_unit(designs.at(0), texts.at(0), cycles);
    case BenchLanguage::SystemCMain: return systemc_main(designs, cycles);
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

}  // namespace difftest
