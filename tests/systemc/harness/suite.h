// The designs of one harness program: each translation unit includes the
// generated text of its designs (each in a namespace of its own, so that one
// module name can stand for several variants) and adds a bench per variant.
#pragma once

#include <type_traits>
#include <string>
#include <vector>

#include "engine.h"

namespace harness {

// The port and signal type of W bits for a given -sc_biglen.
template <int W, int BIG = 64>
using bits = std::conditional_t<(W > BIG), sc_biguint<W>, sc_uint<W> >;
template <int W, int BIG = 64>
using sig = sc_signal<bits<W, BIG> >;

struct entry {
  design* d;
  std::string vectors;  // the vector file's name, without ".vec"
};

// Fills a design from a bench that has m_clock and p_reset signals.
template <class B>
design clocked(const std::string& name, B& b, bool neg_clk = false, bool neg_res = false) {
  design d;
  d.name = name;
  d.neg_clk = neg_clk;
  d.neg_res = neg_res;
  d.clock = &b.m_clock;
  d.reset = &b.p_reset;
  return d;
}

}  // namespace harness

void add_core_a(std::vector<harness::entry>& suite);
void add_core_b(std::vector<harness::entry>& suite);
void add_layouts(std::vector<harness::entry>& suite);
