// The SystemC writer's context: the common writer context and the one piece
// of state the SystemC text needs while it is written, the bool mode of the
// body of a clock or reset net (its one-bit casts and port types print as
// bool, matching the bool signals these nets are declared as).
#pragma once

#include "writers/common/emit.h"

struct sc_writer {
  writer_context& w;
  int bool_mode = 0;  // non-zero only while such a net's body is written
};
