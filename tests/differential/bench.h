// Test benches that run many designs side by side with the same random
// input vectors in each language, and print every output after every clock
// edge as "DESIGN CYCLE OUTPUT BITS" (most significant bit first).
//
// Every bench does the same: cycle 0 holds the reset (active high) and the
// first vector; each cycle is 10 ns: a rising clock edge at 5 ns, the
// outputs printed at 9 ns, at 10 ns the falling edge, the reset released
// and the next vector applied.
#pragma once

#include <string>
#include <vector>

namespace difftest {

struct Terminal {
  std::string name;
  int width = 1;
  int lsb = 0;
};

struct BenchDesign {
  std::string name;  // the top module, named like its file
  std::string path;  // the Velk source
  std::vector<Terminal> inputs, outputs;
};

// Reads the declare block of the module named like the file (its stem).
// Throws std::runtime_error when there is none.
BenchDesign read_bench_design(const std::string& velk_path);

// The bits of an input in a cycle: the same for the same design, input and
// cycle, whatever else the design holds.
std::string vector_bits(const std::string& design, const std::string& input, int cycle, int width);

// SystemC: a unit per design (velkc's text and its driver) and a main.
enum class BenchLanguage { Verilog, Vhdl, Ieee, SystemCUnit, SystemCMain };

// `texts`: per design, the file velkc wrote (a SystemC unit includes it).
std::string write_bench(BenchLanguage language, const std::vector<BenchDesign>& designs,
                        const std::vector<std::string>& texts, int cycles);

}  // namespace difftest
