// The SystemC row of the writer table.
#include "core/output_target.h"
#include "writers/systemc/bench.h"
#include "writers/systemc/module.h"
#include "writers/systemc/reserved_words.h"
#include "writers/writers.h"

// The bench entry is write_systemc_testbench, which writes no test bench: it only reports error
// AA121, that SystemC bench output is not available in this build.
const output_target systemc_target{
    .name = "SystemC",
    .extension = "sc",
    .reserved_words = systemc_reserved_words,
    .reserved_message = "L8017:SystemC(C++) reserved word",
    .random_register = true,
    .output_lv_nets = true,
    .write_module = write_systemc_module,
    .write_bench = write_systemc_testbench,
};
