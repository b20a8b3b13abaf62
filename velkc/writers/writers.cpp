/*
 * Each of the three slots takes the first matching option in a fixed priority order and stays null
 * when no option matches.
 */
#include "writers/writers.h"

#include "core/options.h"

output_selection choose_output_targets(const options& o) {
  output_selection s;
  if (o.out_systemc)
    s.modules = &systemc_target;
  else if (o.out_vhdl)
    s.modules = &vhdl_target;
  else if (o.out_verilog)
    s.modules = &verilog_target;
  else if (o.opt_sfl2velk)
    s.modules = &velk_declaration_target;
  else if (o.opt_velk2sfl)
    s.modules = &sfl_target;

  if (o.out_vhdl)
    s.declarations = &vhdl_target;
  else if (o.opt_velk2sfl)
    s.declarations = &sfl_target;

  if (o.opt_scsim)
    s.bench = &systemc_target;
  else if (o.opt_verisim)
    s.bench = &verilog_target;
  return s;
}
