// The submodule design in every file layout: one file per module (-split),
// headers apart (-sc_split_header, with and without -split, with .cpp
// bodies), and the modules of a -scsim2 run, whose submodules take the
// parent's clock and reset directly.
#include "suite.h"


namespace fx_inst_split {
#include "inst_split/out/top.sc"
}
#undef top_H
#undef adder_H
#undef acc_H
namespace fx_inst_hdr {
#include "inst_hdr/design.sc"
}
#undef top_H
#undef adder_H
#undef acc_H
namespace fx_inst_split_hdr_cpp {
#include "inst_split_hdr_cpp/out/acc.cpp"
#include "inst_split_hdr_cpp/out/adder.cpp"
#include "inst_split_hdr_cpp/out/top.cpp"
}
#undef top_H
#undef adder_H
#undef acc_H
namespace fx_inst_direct {
#include "inst_direct/out/top.sc"
}

#include "inst_tb.h"

void add_layouts(std::vector<harness::entry>& suite) {
  auto add = [&suite](auto* b) { suite.push_back({&b->d, "inst"}); };
  add(new inst_tb<fx_inst_split::top>("inst_split"));
  add(new inst_tb<fx_inst_hdr::top>("inst_hdr"));
  add(new inst_tb<fx_inst_split_hdr_cpp::top>("inst_split_hdr_cpp"));
  add(new inst_tb<fx_inst_direct::top>("inst_direct"));
}
