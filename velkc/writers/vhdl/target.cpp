// The VHDL row of the writer table.
#include "core/output_target.h"
#include "writers/vhdl/entity.h"
#include "writers/vhdl/module.h"
#include "writers/vhdl/reserved_words.h"
#include "writers/writers.h"

// Designated initializers fill the row by field name, and unnamed fields keep their default
// initializers. reserved_ignore_case makes the reserved-word check ignore case, as VHDL names
// require.
const output_target vhdl_target{
    .name = "VHDL",
    .extension = "vhdl",
    .reserved_words = vhdl_reserved_words,
    .reserved_message = "L8016:VHDL reserved word",
    .reserved_ignore_case = true,
    .header_lead = "--",
    .comparison_nets = true,
    .vasy_refuses_products = true,
    .reduction_nets = true,
    .state_mark = "v",
    .selector_nets = true,
    .literal_nets = true,
    .write_module = write_vhdl_module,
    .on_declare = make_vhdl_component,
};
