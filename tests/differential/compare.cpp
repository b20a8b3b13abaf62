#include "compare.h"

#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

namespace difftest {

namespace {

// design -> cycle -> (output, bits) in the order printed
using Log = std::map<std::string, std::map<int, std::vector<std::pair<std::string, std::string>>>>;

Log read_log(const std::string& path) {
  Log log;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string design, output, bits;
    int cycle;
    if (!(words >> design >> cycle >> output >> bits)) continue;  // anything a simulator prints besides
    log[design][cycle].push_back({output, bits});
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

}  // namespace

int compare_logs(const std::string& reference_log, const std::string& log_path, const std::string& language,
                 const std::vector<std::string>& designs, std::ostream& out) {
  Log reference = read_log(reference_log);
  Log log = read_log(log_path);
  int bad = 0;
  for (const std::string& d : designs) {
    const auto& want = reference[d];
    const auto& got = log[d];
    std::string verdict = "ok";
    std::ostringstream detail;
    for (const auto& [cycle, outputs] : want) {
      auto it = got.find(cycle);
      if (it == got.end() || it->second.size() != outputs.size()) {
        verdict = "missing";
        detail << "  cycle " << cycle << ": " << (it == got.end() ? 0 : it->second.size()) << " of "
               << outputs.size() << " outputs printed\n";
        break;
      }
      bool differs = false;
      for (size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i].first != it->second[i].first || !same(outputs[i].second, it->second[i].second)) differs = true;
      if (!differs) continue;
      verdict = "differs";
      std::string first;
      for (size_t i = 0; i < outputs.size(); ++i) {
        bool bad_here = !same(outputs[i].second, it->second[i].second);
        if (bad_here && first.empty()) first = outputs[i].first;
        detail << "  cycle " << cycle << " " << outputs[i].first << ": verilog " << outputs[i].second << "  "
               << language << " " << it->second[i].second << (bad_here ? "   <- differs" : "") << "\n";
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
