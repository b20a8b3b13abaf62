// The SystemC writer's context: the common writer context and what the
// SystemC text needs while it is written: the bool mode of the body of a
// clock or reset net (its one-bit casts and port types print as bool,
// matching the bool signals these nets are declared as), and the Verilog
// sizes of the expressions printed so far, whether each carries
// logic-vector values, and how many concatenation proxies each makes.
#pragma once

#include <unordered_map>

#include "writers/common/emit.h"
#include "writers/common/verilog_size.h"

struct sc_writer {
  writer_context& w;
  int bool_mode = 0;  // non-zero only while such a net's body is written
  verilog_sizer sizes = {};
  std::unordered_map<const tree_node*, bool> keeps_lv = {};
  std::unordered_map<const tree_node*, int> concat_proxies = {};
};
