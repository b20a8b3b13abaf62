// The Verilog row of the writer table.
#include "core/output_target.h"
#include "writers/verilog/bench.h"
#include "writers/verilog/module.h"
#include "writers/verilog/text.h"
#include "writers/writers.h"

// Ties the Verilog dialect to its "v" extension, its keyword list with the L8003 message for a
// clashing name, and its module and test-bench writers.
const output_target verilog_target{
    .name = "Verilog",
    .extension = "v",
    .reserved_words = verilog_reserved_words,
    .reserved_message = "L8003:VerilogHDL reserved word",
    .random_register = true,
    .write_module = write_verilog_module,
    .write_bench = write_verilog_testbench,
};
