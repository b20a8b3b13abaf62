// The differential test's helper program: generates designs, writes benches,
// compares logs and minimises a failing design. The runner (run.sh) drives
// velkc and the simulators with it.
//
//   difftest gen --seed S --count N [--first I] [--knobs K] --out DIR
//   difftest print --seed S --index I [--knobs K]
//   difftest bench --lang verilog|vhdl|ieee|systemc-unit|systemc-main [--cycles C] --out FILE DESIGN.velk:TEXT...
//   difftest compare --lang L --ref REF.log --log LOG.log DESIGN...
//   difftest minimise --seed S --index I [--knobs K] --kind KIND --check CMD [--work DIR] [--max-tests N]
//   difftest knobs
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench.h"
#include "compare.h"
#include "design.h"
#include "generate.h"
#include "minimise.h"

namespace {

using namespace difftest;

// Number of clock cycles a bench runs for when `bench` is given no `--cycles`.
constexpr int default_cycles = 24;

// Options are keyed by their name without the leading dashes; `rest` keeps the positional words,
// such as the design paths of `bench` and `compare`, in their given order.
struct Args {
  std::map<std::string, std::string> options;
  std::vector<std::string> rest;

  // An empty fallback marks the option as required, so a missing one throws; a caller that wants
  // "absent" to mean empty passes a non-empty placeholder instead (see `compare`).
  std::string get(const std::string& name, const std::string& fallback = "") const {
    auto it = options.find(name);
    if (it != options.end()) return it->second;
    if (fallback.empty()) throw std::invalid_argument("missing option --" + name);
    return fallback;
  }
  // std::stoll throws on text that is not a number or is out of range, and `main` reports that as
  // an error.
  long long number(const std::string& name, const std::string& fallback = "") const { return std::stoll(get(name, fallback)); }
};

// Starts at 2 to skip the program name and the command word. A `--name` takes the next word as its
// value, and a repeated option keeps the last value; a `--name` at the very end has no value and
// goes to `rest`.
Args parse(int argc, char** argv) {
  Args a;
  for (int i = 2; i < argc; ++i) {
    std::string word = argv[i];
    if (word.rfind("--", 0) == 0 && i + 1 < argc) {
      a.options[word.substr(2)] = argv[++i];
    } else {
      a.rest.push_back(word);
    }
  }
  return a;
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  // The stream is checked after writing, so both a failed open and a failed write throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

int gen(const Args& a) {
  uint64_t seed = static_cast<uint64_t>(a.number("seed"));
  int count = static_cast<int>(a.number("count"));
  int first = static_cast<int>(a.number("first", "0"));
  Knobs knobs = parse_knobs(a.get("knobs", "all"));
  std::string dir = a.get("out");
  std::filesystem::create_directories(dir);
  // Indices run from first to first+count-1; for example `--first 5 --count 3` writes the designs
  // for indices 5, 6 and 7, each to its own file in the directory.
  for (int i = first; i < first + count; ++i) {
    Design d = generate_design(seed, i, knobs);
    write_file(dir + "/" + d.name + ".velk", print_design(d));
  }
  return 0;
}

int print(const Args& a) {
  Knobs knobs = parse_knobs(a.get("knobs", "all"));
  std::cout << print_design(generate_design(static_cast<uint64_t>(a.number("seed")), static_cast<int>(a.number("index")), knobs));
  return 0;
}

int bench(const Args& a) {
  static const std::map<std::string, BenchLanguage> languages = {
      {"verilog", BenchLanguage::Verilog}, {"vhdl", BenchLanguage::Vhdl},
      {"ieee", BenchLanguage::Ieee}, {"systemc-unit", BenchLanguage::SystemCUnit},
      {"systemc-main", BenchLanguage::SystemCMain}};
  auto it = languages.find(a.get("lang"));
  if (it == languages.end()) throw std::invalid_argument("unknown --lang " + a.get("lang"));
  std::vector<BenchDesign> designs;
  std::vector<std::string> texts;
  for (const std::string& item : a.rest) {
    // Splits at the first colon: "a.velk:xyz" gives the path "a.velk" and the text "xyz". An item
    // without a colon is taken whole as the path, with empty text.
    size_t colon = item.find(':');
    designs.push_back(read_bench_design(item.substr(0, colon)));
    texts.push_back(colon == std::string::npos ? "" : item.substr(colon + 1));
  }
  int cycles = static_cast<int>(a.number("cycles", std::to_string(default_cycles)));
  write_file(a.get("out"), write_bench(it->second, designs, texts, cycles));
  return 0;
}

int compare(const Args& a) {
  References references;
  references.reference = a.get("ref");
  // The fallback "," cannot be empty, since that would make `--alts` required; it splits into
  // empty items, which are skipped, so the result is no alternatives.
  std::istringstream list(a.get("alts", ","));
  for (std::string path; std::getline(list, path, ',');)
    if (!path.empty()) references.alternatives.push_back(path);
  // A single space stands for "no option given" for the same reason, and it is cleared back to
  // empty just below.
  references.two_state = a.get("two-state", " ");
  if (references.two_state == " ") references.two_state.clear();
  compare_logs(references, a.get("log"), a.get("lang"), a.rest, std::cout);
  return 0;
}

int minimise(const Args& a) {
  MinimiseRequest r;
  r.seed = static_cast<uint64_t>(a.number("seed"));
  r.index = static_cast<int>(a.number("index"));
  r.knobs = parse_knobs(a.get("knobs", "all"));
  r.kind = a.get("kind");
  r.check = a.get("check");
  r.work = a.get("work", "minimise.work");
  r.max_tests = static_cast<int>(a.number("max-tests", "400"));
  // Progress goes to stderr so that stdout holds only the printed smallest design.
  Design smallest = minimise_design(r, std::cerr);
  std::cout << print_design(smallest);
  return 0;
}

int knobs() {
  // Each name is padded to 10 columns so that the meanings line up.
  for (const Knob& k : all_knobs()) std::cout << "  " << k.name << std::string(10 - std::string(k.name).size(), ' ') << k.meaning << "\n";
  return 0;
}

}  // namespace

// Exit status is 2 when no command is given, when the command is unknown, or when any
// std::exception escapes; otherwise it is the command's own result.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: difftest gen|print|bench|compare|minimise|knobs ...\n";
    return 2;
  }
  std::string command = argv[1];
  try {
    Args a = parse(argc, argv);
    if (command == "gen") return gen(a);
    if (command == "print") return print(a);
    if (command == "bench") return bench(a);
    if (command == "compare") return compare(a);
    if (command == "minimise") return minimise(a);
    if (command == "knobs") return knobs();
    std::cerr << "difftest: unknown command " << command << "\n";
  } catch (const std::exception& e) {
    std::cerr << "difftest " << command << ": " << e.what() << "\n";
  }
  return 2;
}
