// The vector engine of the SystemC harness: a design under test is a clock,
// a reset and columns of input and output signals; a vector file gives, line
// by line, the inputs of one clock cycle and the outputs expected after its
// active edge. The engine applies each line, checks every expected value,
// and prints the outputs it saw (one line per vector line, hexadecimal, as
// the Verilog bench of the cross-check prints them).
//
// Vector lines: "[flags] in1 in2 ... : out1 out2 ...", values in hexadecimal,
// "-" for an output not checked. Flags: "~" applies the inputs without a
// clock edge; "!" marks a line whose outputs the cross-check does not
// compare (a case where the two languages differ by design). '#' begins a
// comment.
#pragma once

#include <systemc.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace harness {

inline std::string normal_hex(std::string hex) {
  for (char& ch : hex) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  size_t first = hex.find_first_not_of('0');
  return first == std::string::npos ? "0" : hex.substr(first);
}

template <int W>
sc_biguint<W> parse_hex(const std::string& hex) {
  sc_biguint<W> v = 0;
  for (char ch : hex) {
    int d = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10;
    v = (v << 4) + d;
  }
  return v;
}

// Zero-padded hexadecimal of W bits, as Verilog's %h prints it.
template <int W>
std::string hex_of(const sc_biguint<W>& v) {
  std::string text;
  for (int low = ((W - 1) / 4) * 4; low >= 0; low -= 4) {
    int high = low + 3 < W ? low + 3 : W - 1;
    text += "0123456789abcdef"[v.range(high, low).to_uint()];
  }
  return text;
}

inline std::string hex_of_lv(const std::string& bits) {
  std::string text;
  int w = static_cast<int>(bits.size());
  for (int end = w; end > 0; end -= 4) {
    int begin = end - 4 < 0 ? 0 : end - 4;
    std::string nibble = bits.substr(begin, end - begin);
    if (nibble.find_first_of("xXzZ") != std::string::npos)
      text.insert(text.begin(), nibble.find_first_of("01") == std::string::npos ? (nibble[0] == 'Z' || nibble[0] == 'z' ? 'z' : 'x') : 'X');
    else
      text.insert(text.begin(), "0123456789abcdef"[std::stoi(nibble, nullptr, 2)]);
  }
  return text;
}

struct column {
  std::string name;
  std::function<void(const std::string&)> set;
  std::function<std::string()> get;
};

// Columns of every signal type a module's ports use.
inline column col(const char* name, sc_signal<bool>& s) {
  return {name, [&s](const std::string& h) { s = normal_hex(h) != "0"; }, [&s] { return std::string(s.read() ? "1" : "0"); }};
}
template <int W>
column col(const char* name, sc_signal<sc_uint<W> >& s) {
  return {name, [&s](const std::string& h) { s = sc_uint<W>(parse_hex<W>(h)); },
          [&s] { return hex_of<W>(sc_biguint<W>(s.read())); }};
}
template <int W>
column col(const char* name, sc_signal<sc_biguint<W> >& s) {
  return {name, [&s](const std::string& h) { s = parse_hex<W>(h); }, [&s] { return hex_of<W>(s.read()); }};
}
template <int W>
column col(const char* name, sc_signal<sc_lv<W> >& s) {
  return {name, [&s](const std::string& h) { s = sc_lv<W>(parse_hex<W>(h)); },
          [&s] { return hex_of_lv(s.read().to_string()); }};
}

// A design under test: its clock (driven here, not by sc_clock, so that each
// line is one edge), its reset as a logical column (1: asserted, whatever
// the polarity), its inputs and outputs.
struct design {
  std::string name;
  bool neg_clk = false;
  bool neg_res = false;
  sc_signal<bool>* clock = nullptr;
  sc_signal<bool>* reset = nullptr;
  std::vector<column> inputs;
  std::vector<column> outputs;
};

// Clock at its idle level, reset asserted: the state every process finds at
// start-up (processes run once then).
inline void prepare(design& d) {
  if (d.clock) d.clock->write(d.neg_clk);
  if (d.reset) d.reset->write(!d.neg_res);
}

inline std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

const sc_time settle(1, SC_NS);

// Runs one vector file; returns the number of failed checks. The outputs
// seen go to `log` (one line per vector line).
inline int run(design& d, const std::string& vectors, const std::string& log_path) {
  std::ifstream in(vectors);
  std::ofstream log(log_path);
  if (!in) {
    std::printf("FAIL: %s: cannot read %s\n", d.name.c_str(), vectors.c_str());
    return 1;
  }
  int failures = 0;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    line = line.substr(0, line.find('#'));
    size_t colon = line.find(':');
    if (words(line).empty()) continue;
    bool clocked = true;
    size_t p = line.find_first_not_of(" \t");
    while (p < colon && (line[p] == '~' || line[p] == '!')) {
      if (line[p] == '~') clocked = false;
      line[p] = ' ';
      p = line.find_first_not_of(" \t");
    }
    std::vector<std::string> ins = words(line.substr(0, colon));
    std::vector<std::string> outs = colon == std::string::npos ? std::vector<std::string>() : words(line.substr(colon + 1));
    size_t reset_column = d.reset ? 1 : 0;
    if (ins.size() != d.inputs.size() + reset_column || outs.size() != d.outputs.size()) {
      std::printf("FAIL: %s:%d: %zu inputs and %zu outputs, expected %zu and %zu\n", vectors.c_str(), number,
                  ins.size(), outs.size(), d.inputs.size() + reset_column, d.outputs.size());
      return failures + 1;
    }
    if (d.reset) d.reset->write((normal_hex(ins[0]) != "0") != d.neg_res);
    for (size_t i = 0; i < d.inputs.size(); ++i) d.inputs[i].set(ins[i + reset_column]);
    sc_start(settle);
    if (clocked && d.clock) {
      d.clock->write(!d.neg_clk);
      sc_start(settle);
    }
    std::string seen;
    for (size_t i = 0; i < d.outputs.size(); ++i) {
      std::string value = d.outputs[i].get();
      seen += (i ? " " : "") + value;
      if (outs[i] != "-" && normal_hex(outs[i]) != normal_hex(value)) {
        std::printf("FAIL: %s:%d: %s is %s, expected %s\n", vectors.c_str(), number, d.outputs[i].name.c_str(),
                    value.c_str(), outs[i].c_str());
        ++failures;
      }
    }
    log << seen << "\n";
    if (clocked && d.clock) {
      d.clock->write(d.neg_clk);
      sc_start(settle);
    }
  }
  return failures;
}

}  // namespace harness
