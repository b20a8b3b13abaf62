// Adds and finds N module-local names and prints the time per operation; the
// figures must stay flat as N grows.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/options.h"
#include "core/symbols.h"

namespace {

using bench_clock = std::chrono::steady_clock;

// Turns the span between two steady-clock readings into nanoseconds as a double and divides it by
// the operation count; for example, 2,000,000 ns over 100,000 operations gives 20.0. The count is
// never zero here, since every size in the table is positive.
double ns_per_op(bench_clock::time_point start, bench_clock::time_point end, std::size_t ops) {
  return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(ops);
}

}  // namespace

int main() {
  constexpr std::size_t sizes[] = {10'000, 100'000, 1'000'000};
  toplevel_flag = 0;
  std::printf("%10s %14s %14s %14s\n", "names", "add ns/op", "find ns/op", "miss ns/op");
  for (std::size_t n : sizes) {
    // Without this reset, the names from the previous size would still be in the table, and the
    // adds for the next size would land on them.
    clear_module_symbols();  // a fresh description for each size
    std::vector<std::string> names;
    names.reserve(n);
    // The names are built before the first clock reading, so string formatting is not part of the
    // add or find timings.
    for (std::size_t i = 0; i < n; ++i) names.push_back("sig_" + std::to_string(i));

    bench_clock::time_point t0 = bench_clock::now();
    for (const std::string& name : names) add_symbol(name.c_str());
    bench_clock::time_point t1 = bench_clock::now();
    std::size_t found = 0;
    for (const std::string& name : names) found += find_symbol(name.c_str()) != nullptr;
    bench_clock::time_point t2 = bench_clock::now();
    std::size_t missed = 0;
    // No name of the form "sig_<digits>" ends in "_x", so every one of these look-ups should miss.
    // Building the key happens inside the timed loop, so the miss column includes that cost.
    for (const std::string& name : names) missed += find_symbol((name + "_x").c_str()) == nullptr;
    bench_clock::time_point t3 = bench_clock::now();

    // A row is printed only when all n names were found, all n misses missed and no error was
    // flagged; otherwise the run ends with status 1 before printing it.
    if (found != n || missed != n || error_flag) {
      std::fprintf(stderr, "symbol_lookup: look-up failed (%zu found, %zu missed of %zu)\n", found, missed, n);
      return 1;
    }
    std::printf("%10zu %14.1f %14.1f %14.1f\n", n, ns_per_op(t0, t1, n), ns_per_op(t1, t2, n),
                ns_per_op(t2, t3, n));
  }
  return 0;
}
