// The bench of the submodule design, shared by its layouts.
#pragma once

#include "suite.h"

// Wires design M to its own clock, reset and six 4-bit signals, then describes it to the engine: x
// and y are inputs after the reset column, s0 to s3 outputs, with positive clock and reset.
template <class M>
struct inst_tb {
  sc_signal<bool> m_clock, p_reset;
  harness::sig<4> x, y, s0, s1, s2, s3;
  M dut;
  harness::design d;
  explicit inst_tb(const char* name) : dut(name) {
    dut.m_clock(m_clock);
    dut.p_reset(p_reset);
    dut.x(x), dut.y(y), dut.s0(s0), dut.s1(s1), dut.s2(s2), dut.s3(s3);
    d = harness::clocked(name, *this);
    d.inputs = {harness::col("x", x), harness::col("y", y)};
    d.outputs = {harness::col("s0", s0), harness::col("s1", s1), harness::col("s2", s2), harness::col("s3", s3)};
  }
};
