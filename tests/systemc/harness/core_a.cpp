// Counters under every clock and reset option, guarded nets, register
// collisions, state machines, a seq block and a procedure.
#include "suite.h"

namespace fx_counter {
#include "counter/design.sc"
}
#undef counter_H
namespace fx_counter_sync {
#include "counter_sync/design.sc"
}
#undef counter_H
namespace fx_counter_negres {
#include "counter_negres/design.sc"
}
#undef counter_H
namespace fx_counter_negclk {
#include "counter_negclk/design.sc"
}
#undef counter_H
namespace fx_counter_bool {
#include "counter_bool/design.sc"
}
namespace fx_guarded {
#include "guarded/design.sc"
}
namespace fx_choose {
#include "choose/design.sc"
}
namespace fx_regcoll {
#include "regcoll/design.sc"
}
#undef regcoll_H
namespace fx_regcoll_O1 {
#include "regcoll_O1/design.sc"
}
namespace fx_fsm {
#include "fsm/design.sc"
}
#undef fsm_H
namespace fx_fsm_gray {
#include "fsm_gray/design.sc"
}
namespace fx_seqdemo {
#include "seqdemo/design.sc"
}
namespace fx_procdemo {
#include "procdemo/design.sc"
}

using harness::col;
using harness::sig;

namespace {

// Bench for the counter variants. Bit is the type of the en signal, so counter_bool drives en as
// bool while the others use sc_uint<1>.
template <class M, class Bit = sc_uint<1> >
struct counter_tb {
  // Every bench in this file declares its clock and reset under these same two names and binds
  // them to the design's m_clock and p_reset ports.
  sc_signal<bool> m_clock, p_reset;
  sc_signal<Bit> en;
  sig<4> q;
  M dut;
  harness::design d;
  // neg_clk and neg_res are passed on to harness::clocked together with the bench; add_core_a sets
  // them only for counter_negclk and counter_negres.
  counter_tb(const char* name, bool neg_clk, bool neg_res) : dut(name) {
    dut.m_clock(m_clock);
    dut.p_reset(p_reset);
    dut.en(en);
    dut.q(q);
    d = harness::clocked(name, *this, neg_clk, neg_res);
    d.inputs = {col("en", en)};
    d.outputs = {col("q", q)};
  }
};

// guarded (outputs y and w) and regcoll (output q): two selects, two values.
template <class M, bool Register>
struct two_source_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<1> s1, s2;
  sig<8> a, b, y, w;
  M dut;
  harness::design d;
  // The inputs s1, s2, a and b are common to guarded and regcoll, so both designs share this
  // binding and the same input columns.
  explicit two_source_tb(const char* name) : dut(name) {
    dut.m_clock(m_clock);
    dut.p_reset(p_reset);
    dut.s1(s1);
    dut.s2(s2);
    dut.a(a);
    dut.b(b);
    d = harness::clocked(name, *this);
    d.inputs = {col("s1", s1), col("s2", s2), col("a", a), col("b", b)};
    // With Register the design has a single output q, which is bound to w and listed under the
    // name q. Otherwise y and w are both bound and listed.
    if constexpr (Register) {
      dut.q(w);
      d.outputs = {col("q", w)};
    } else {
      dut.y(y);
      dut.w(w);
      d.outputs = {col("y", y), col("w", w)};
    }
  }
};

struct choose_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<4> a, b, alt_q, any_q;
  // dd carries the design's port d, because d already names the harness::design member; its column
  // is still called d.
  sig<1> c, dd;
  fx_choose::choose dut;
  harness::design d;
  choose_tb() : dut("choose") {
    dut.m_clock(m_clock);
    dut.p_reset(p_reset);
    dut.a(a);
    dut.b(b);
    dut.c(c);
    dut.d(dd);
    dut.alt_q(alt_q);
    dut.any_q(any_q);
    d = harness::clocked("choose", *this);
    d.inputs = {col("a", a), col("b", b), col("c", c), col("d", dd)};
    d.outputs = {col("alt_q", alt_q), col("any_q", any_q)};
  }
};

// One bench serves fsm and fsm_gray: both designs take go and give a two-bit code and busy, and
// both are checked against the fsm vectors.
template <class M>
struct fsm_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<1> go, busy;
  sig<2> code;
  M dut;
  harness::design d;
  fsm_tb(const char* name) : dut(name) {
    dut.m_clock(m_clock);
    dut.p_reset(p_reset);
    dut.go(go);
    dut.code(code);
    dut.busy(busy);
    d = harness::clocked(name, *this);
    d.inputs = {col("go", go)};
    d.outputs = {col("code", code), col("busy", busy)};
  }
};

struct seqdemo_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<1> start;
  sig<4> limit, q;
  sig<2> phase;
  fx_seqdemo::seqdemo dut;
  harness::design d;
  seqdemo_tb() : dut("seqdemo") {
    dut.m_clock(m_clock);
    dut.p_reset(p_reset);
    dut.start(start);
    dut.limit(limit);
    dut.q(q);
    dut.phase(phase);
    d = harness::clocked("seqdemo", *this);
    d.inputs = {col("start", start), col("limit", limit)};
    d.outputs = {col("q", q), col("phase", phase)};
  }
};

struct procdemo_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<1> go, busy;
  sig<8> q;
  fx_procdemo::procdemo dut;
  harness::design d;
  procdemo_tb() : dut("procdemo") {
    dut.m_clock(m_clock);
    dut.p_reset(p_reset);
    dut.go(go);
    dut.q(q);
    dut.busy(busy);
    d = harness::clocked("procdemo", *this);
    d.inputs = {col("go", go)};
    d.outputs = {col("q", q), col("busy", busy)};
  }
};

// The entry keeps a pointer to the bench's design member, not a copy, so the bench must stay alive
// for as long as the suite is used; each caller passes a bench made with new.
template <class B>
void add(std::vector<harness::entry>& suite, B* b, const char* vectors) {
  suite.push_back({&b->d, vectors});
}

}  // namespace

// Appends the benches in a fixed order. The second argument names the vector set, so variants that
// must behave alike share one: counter_negres, counter_negclk and counter_bool are checked against
// counter, and fsm_gray against fsm. counter_sync and regcoll_O1 have vector sets of their own.
void add_core_a(std::vector<harness::entry>& suite) {
  // Each dut is named after its fixture, and that name also reaches harness::clocked.
  add(suite, new counter_tb<fx_counter::counter>("counter", false, false), "counter");
  add(suite, new counter_tb<fx_counter_sync::counter>("counter_sync", false, false), "counter_sync");
  add(suite, new counter_tb<fx_counter_negres::counter>("counter_negres", false, true), "counter");
  add(suite, new counter_tb<fx_counter_negclk::counter>("counter_negclk", true, false), "counter");
  add(suite, new counter_tb<fx_counter_bool::counter, bool>("counter_bool", false, false), "counter");
  add(suite, new two_source_tb<fx_guarded::guarded, false>("guarded"), "guarded");
  add(suite, new choose_tb(), "choose");
  add(suite, new two_source_tb<fx_regcoll::regcoll, true>("regcoll"), "regcoll");
  add(suite, new two_source_tb<fx_regcoll_O1::regcoll, true>("regcoll_O1"), "regcoll_O1");
  add(suite, new fsm_tb<fx_fsm::fsm>("fsm"), "fsm");
  add(suite, new fsm_tb<fx_fsm_gray::fsm>("fsm_gray"), "fsm");
  add(suite, new seqdemo_tb(), "seqdemo");
  add(suite, new procdemo_tb(), "procdemo");
}
