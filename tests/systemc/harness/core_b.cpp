// Submodules, memories, datapath operators, wide signals, reductions, sign
// extension, structures, parameters, undriven or constant nets, and an SFL
// stage whose segment is called twice.
#include "suite.h"

namespace fx_inst {
#include "inst/design.sc"
}
namespace fx_memdemo {
#include "memdemo/design.sc"
}
namespace fx_mem2 {
#include "mem2/design.sc"
}
namespace fx_datapath {
#include "datapath/design.sc"
}
namespace fx_wide {
#include "wide/design.sc"
}
#undef wide_H
namespace fx_wide_biglen {
#include "wide_biglen/design.sc"
}
namespace fx_reduce {
#include "reduce/design.sc"
}
namespace fx_ext {
#include "ext/design.sc"
}
namespace fx_segments {
#include "segments/design.sc"
}
namespace fx_sdemo {
#include "sdemo/design.sc"
}
namespace fx_params {
#include "params/design.sc"
}
namespace fx_misc {
#include "misc/design.sc"
}

#include "inst_tb.h"

using harness::col;
using harness::sig;

namespace {

// Binds the clock and reset of a bench to its design.
#define CLOCKED(name) \
  dut.m_clock(m_clock); \
  dut.p_reset(p_reset); \
  d = harness::clocked(name, *this)

// Members are constructed in declaration order, so dut, built by its default member initializer,
// exists before the constructor body binds its ports. The comma expressions only chain the port
// bindings.
struct memdemo_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<1> we;
  sig<3> wa, ra;
  sig<8> wd, rd;
  fx_memdemo::memdemo dut{"memdemo"};
  harness::design d;
  memdemo_tb() {
    // CLOCKED binds m_clock and p_reset and sets d before the remaining ports are bound and the
    // columns are listed.
    CLOCKED("memdemo");
    dut.we(we), dut.wa(wa), dut.ra(ra), dut.wd(wd), dut.rd(rd);
    d.inputs = {col("we", we), col("wa", wa), col("ra", ra), col("wd", wd)};
    d.outputs = {col("rd", rd)};
  }
};

// All seven inputs are listed, so the mem2 vectors drive every one of them, and both q and q3 are
// outputs.
struct mem2_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<1> we1, we2;
  sig<3> a1, a2, ra;
  sig<8> d1, d2, q, q3;
  fx_mem2::mem2 dut{"mem2"};
  harness::design d;
  mem2_tb() {
    CLOCKED("mem2");
    dut.we1(we1), dut.we2(we2), dut.a1(a1), dut.a2(a2), dut.ra(ra), dut.d1(d1), dut.d2(d2);
    dut.q(q), dut.q3(q3);
    d.inputs = {col("we1", we1), col("we2", we2), col("a1", a1), col("a2", a2), col("ra", ra), col("d1", d1),
                col("d2", d2)};
    d.outputs = {col("q", q), col("q3", q3)};
  }
};

// Only a, b and c are inputs; the other eight signals are design outputs, each listed as a column
// under its port name.
struct datapath_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<8> a, b, c, shr;
  sig<9> cat;
  sig<1> lt, gt, rsum, rdiff;
  sig<12> ext;
  sig<16> pair;
  fx_datapath::datapath dut{"datapath"};
  harness::design d;
  datapath_tb() {
    CLOCKED("datapath");
    dut.a(a), dut.b(b), dut.c(c), dut.cat(cat), dut.lt(lt), dut.gt(gt), dut.shr(shr), dut.rsum(rsum);
    dut.rdiff(rdiff), dut.ext(ext), dut.pair(pair);
    d.inputs = {col("a", a), col("b", b), col("c", c)};
    d.outputs = {col("cat", cat), col("lt", lt),     col("gt", gt),   col("shr", shr),
                 col("rsum", rsum), col("rdiff", rdiff), col("ext", ext), col("pair", pair)};
  }
};

// One bench serves wide and wide_biglen. BIG is the second argument of every sig here, 64 for wide
// and 32 for wide_biglen, and both benches are checked against the wide vectors.
template <class M, int BIG>
struct wide_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<65, BIG> a, s;
  sig<100, BIG> b, t, cat, r;
  sig<36, BIG> hi;
  sig<1, BIG> en;
  M dut;
  harness::design d;
  explicit wide_tb(const char* name) : dut(name) {
    CLOCKED(name);
    dut.a(a), dut.b(b), dut.en(en), dut.s(s), dut.t(t), dut.hi(hi), dut.cat(cat), dut.r(r);
    d.inputs = {col("a", a), col("b", b), col("en", en)};
    d.outputs = {col("s", s), col("t", t), col("hi", hi), col("cat", cat), col("r", r)};
  }
};

// Two eight-bit inputs feed eleven one-bit results and one two-bit result, and all twelve are
// listed as outputs.
struct reduce_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<8> x, m;
  sig<1> ra, ro, rx, nra, nro, rxh, rol, rom, rac, rsum, cond;
  sig<2> alt2;
  fx_reduce::reduce dut{"reduce"};
  harness::design d;
  reduce_tb() {
    CLOCKED("reduce");
    dut.x(x), dut.m(m), dut.ra(ra), dut.ro(ro), dut.rx(rx), dut.nra(nra), dut.nro(nro), dut.rxh(rxh);
    dut.rol(rol), dut.rom(rom), dut.rac(rac), dut.rsum(rsum), dut.cond(cond), dut.alt2(alt2);
    d.inputs = {col("x", x), col("m", m)};
    d.outputs = {col("ra", ra),   col("ro", ro),   col("rx", rx),     col("nra", nra),   col("nro", nro),
                 col("rxh", rxh), col("rol", rol), col("rom", rom),   col("rac", rac),   col("rsum", rsum),
                 col("cond", cond), col("alt2", alt2)};
  }
};

// The four-bit a is the only input; s, l and r are eight bits wide.
struct ext_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<4> a;
  sig<8> s, l, r;
  fx_ext::ext dut{"ext"};
  harness::design d;
  ext_tb() {
    CLOCKED("ext");
    dut.a(a), dut.s(s), dut.l(l), dut.r(r);
    d.inputs = {col("a", a)};
    d.outputs = {col("s", s), col("l", l), col("r", r)};
  }
};

struct sdemo_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<8> a, both;
  sig<4> sx, sy;
  fx_sdemo::sdemo dut{"sdemo"};
  harness::design d;
  sdemo_tb() {
    CLOCKED("sdemo");
    dut.a(a), dut.sx(sx), dut.sy(sy), dut.both(both);
    d.inputs = {col("a", a)};
    d.outputs = {col("sx", sx), col("sy", sy), col("both", both)};
  }
};

// The design's class is ptop, while the harness name and the vector set are both params.
struct params_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<4> x, y, z;
  fx_params::ptop dut{"ptop"};
  harness::design d;
  params_tb() {
    CLOCKED("params");
    dut.x(x), dut.y(y), dut.z(z);
    d.inputs = {col("x", x)};
    d.outputs = {col("y", y), col("z", z)};
  }
};

struct misc_tb {
  sc_signal<bool> m_clock, p_reset;
  sig<1> a, we, idle;
  // dd carries the design's port d, as d names the harness::design member; its column keeps the
  // name d.
  sig<4> dd, r, k, m2;
  fx_misc::misc dut{"misc"};
  harness::design d;
  misc_tb() {
    CLOCKED("misc");
    dut.a(a), dut.we(we), dut.d(dd), dut.idle(idle), dut.r(r), dut.k(k), dut.m2(m2);
    d.inputs = {col("a", a), col("we", we), col("d", dd)};
    d.outputs = {col("idle", idle), col("r", r), col("k", k), col("m2", m2)};
  }
};

// Same as in core_a.cpp, in this file's own unnamed namespace: the entry points into the bench,
// which must outlive the suite.
template <class B>
void add(std::vector<harness::entry>& suite, B* b, const char* vectors) {
  suite.push_back({&b->d, vectors});
}

// segments (SFL): start runs the stage, whose segment adds to the
// accumulator and counts its calls.
struct segments_tb {
  sc_signal<bool> m_clock, p_reset;
  // data is bound to the design's port d and listed under that name, since d is the
  // harness::design member.
  sig<4> data, q, calls;
  sig<1> start, busy;
  fx_segments::segments dut;
  harness::design d;
  // This bench builds dut in the initializer list instead of using CLOCKED, and it calls
  // harness::clocked only after every port is bound.
  segments_tb() : dut("segments") {
    dut.m_clock(m_clock);
    dut.p_reset(p_reset);
    dut.d(data);
    dut.q(q);
    dut.calls(calls);
    dut.busy(busy);
    dut.start(start);
    d = harness::clocked("segments", *this);
    d.inputs = {col("start", start), col("d", data)};
    d.outputs = {col("q", q), col("calls", calls), col("busy", busy)};
  }
};

}  // namespace

// Follows the same pattern as add_core_a. The inst bench comes from inst_tb.h and is given the top
// class of the inst fixture.
void add_core_b(std::vector<harness::entry>& suite) {
  add(suite, new inst_tb<fx_inst::top>("inst"), "inst");
  add(suite, new memdemo_tb(), "memdemo");
  add(suite, new mem2_tb(), "mem2");
  add(suite, new datapath_tb(), "datapath");
  add(suite, new wide_tb<fx_wide::wide, 64>("wide"), "wide");
  // wide_biglen reuses the wide vectors with BIG set to 32.
  add(suite, new wide_tb<fx_wide_biglen::wide, 32>("wide_biglen"), "wide");
  add(suite, new reduce_tb(), "reduce");
  add(suite, new ext_tb(), "ext");
  add(suite, new sdemo_tb(), "sdemo");
  add(suite, new params_tb(), "params");
  add(suite, new misc_tb(), "misc");
  add(suite, new segments_tb(), "segments");
}
