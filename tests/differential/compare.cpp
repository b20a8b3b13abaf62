#include "compare.h"

#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

namespace difftest {

namespace {

// design -> cycle -> (output, bits) in the order printed
using Cycles = std::map<int, std::vector<std::pair<std::string, std::string>>>;

struct Log {
  std::map<std::string, Cycles> designs;
  // The last cycle of a design before its Verilog text's simulation checks
  // reported two drivers at once (an assign collision or a register hazard):
  // the Verilog text then writes x into the register, and values computed
  // from it through an if or ?: are x semantics, not the design's meaning.
  std::map<std::string, int> trusted_until;
};

// The design a module of the check's message belongs to: the design itself,
// or a submodule named after it ("d3_s").
const std::string* design_of_module(const Log& log, const std::string& module) {
  for (const auto& [design, cycles] : log.designs)
    if (module == design || module.rfind(design + "_", 0) == 0) return &design;
  return nullptr;
}

void note_check(Log& log, const std::string& line) {
  static const char* const kChecks[] = {"Warning: assign collision(", "Warning: register set hazard(",
                                         "Warning: control hazard("};
  for (const char* check : kChecks) {
    std::string prefix(check);
    if (line.rfind(prefix, 0) != 0) continue;
    std::string module = line.substr(prefix.size(), line.find(':', prefix.size()) - prefix.size());
    const std::string* design = design_of_module(log, module);
    // Before the first cycle is printed the design is held in reset, and a
    // check during reset changes no register.
    if (!design || log.designs.at(*design).empty()) return;
    int last = log.designs.at(*design).rbegin()->first;
    auto [it, fresh] = log.trusted_until.emplace(*design, last);
    if (!fresh && last < it->second) it->second = last;
    return;
  }
}

Log read_log(const std::string& path) {
  Log log;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Warning: ", 0) == 0) {
      note_check(log, line);
      continue;
    }
    std::istringstream words(line);
    std::string design, output, bits;
    int cycle;
    if (!(words >> design >> cycle >> output >> bits)) continue;  // anything a simulator prints besides
    log.designs[design][cycle].push_back({output, bits});
  }
  return log;
}

bool undetermined(char bit) { return bit == 'x' || bit == 'X' || bit == 'z' || bit == 'Z'; }

bool same(const std::string& reference, const std::string& value) {
  if (reference.size() != value.size()) return false;
  for (size_t i = 0; i < reference.size(); ++i)
    if (!undetermined(reference[i]) && reference[i] != value[i]) return false;
  return true;
}

// True where an alternative reference (the design with its x and z digits
// read as 0, or as 1) gives another value than the reference: the value
// depends on what the design left undetermined.
bool undetermined_by_design(const std::vector<Log>& alternatives, const std::string& design, int cycle, size_t index,
                            const std::string& value) {
  for (const Log& alt : alternatives) {
    auto d = alt.designs.find(design);
    if (d == alt.designs.end()) continue;  // no x or z digit, or its text was not run
    auto c = d->second.find(cycle);
    if (c == d->second.end() || index >= c->second.size() || c->second[index].second != value) return true;
  }
  return false;
}

}  // namespace

int compare_logs(const References& references, const std::string& log_path, const std::string& language,
                 const std::vector<std::string>& designs, std::ostream& out) {
  Log reference = read_log(references.reference);
  std::vector<Log> alternatives;
  for (const std::string& path : references.alternatives) alternatives.push_back(read_log(path));
  Log two_state;
  if (!references.two_state.empty()) two_state = read_log(references.two_state);
  const std::vector<Log> none;
  Log log = read_log(log_path);
  int bad = 0;
  for (const std::string& d : designs) {
    bool strict = two_state.designs.count(d) != 0;
    Log& ref = strict ? two_state : reference;
    const std::vector<Log>& alts = strict ? none : alternatives;
    const auto& want = ref.designs[d];
    const auto& got = log.designs[d];
    auto trusted = ref.trusted_until.find(d);
    std::string verdict = "ok";
    std::ostringstream detail;
    // An output that once depended on how an x resolves may go on doing so
    // through the state behind it (a register set under an x guard), even
    // at a cycle where the alternatives happen to agree: it stays free.
    std::vector<bool> free;
    for (const auto& [cycle, outputs] : want) {
      if (trusted != ref.trusted_until.end() && cycle > trusted->second) break;
      auto it = got.find(cycle);
      if (it == got.end() || it->second.size() != outputs.size()) {
        verdict = "missing";
        detail << "  cycle " << cycle << ": " << (it == got.end() ? 0 : it->second.size()) << " of "
               << outputs.size() << " outputs printed\n";
        break;
      }
      free.resize(outputs.size(), false);
      bool differs = false;
      for (size_t i = 0; i < outputs.size(); ++i) {
        if (!free[i]) free[i] = undetermined_by_design(alts, d, cycle, i, outputs[i].second);
        if (outputs[i].first != it->second[i].first) differs = true;
        if (!free[i] && !same(outputs[i].second, it->second[i].second)) differs = true;
      }
      if (!differs) continue;
      verdict = "differs";
      std::string first;
      for (size_t i = 0; i < outputs.size(); ++i) {
        bool bad_here = outputs[i].first != it->second[i].first ||
                        (!free[i] && !same(outputs[i].second, it->second[i].second));
        if (bad_here && first.empty()) first = outputs[i].first;
        detail << "  cycle " << cycle << " " << outputs[i].first << ": verilog " << outputs[i].second << "  "
               << language << " " << it->second[i].second
               << (bad_here ? "   <- differs" : free[i] ? "   (x-dependent)" : "") << "\n";
      }
      verdict += " cycle " + std::to_string(cycle) + " output " + first;
      break;
    }
    if (want.empty()) verdict = "noreference";
    out << "RESULT " << d << " " << language << " " << verdict << "\n" << detail.str();
    if (verdict != "ok") ++bad;
  }
  return bad;
}

}  // namespace difftest
