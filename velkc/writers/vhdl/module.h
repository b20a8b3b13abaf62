// The VHDL module writer: its entry point (the VHDL row's write_module).
#pragma once

struct module_view;

// Writes one generated module as an entity and its architecture RTL. Only a
// MODULE or CIRCUIT node writes anything; its position is current
// meanwhile. A simulation module is skipped (HI075).
int write_vhdl_module(const module_view& module);
