// The SystemC module writer: one SC_MODULE class per generated module, in
// the current output stream or in files of its own (-split,
// -sc_split_header, -sc_ext_cpp).
#pragma once

struct module_view;

int write_systemc_module(const module_view& view);

// The extension of the files that hold member-function bodies: "cpp" under
// -sc_ext_cpp, else "sc".
const char* systemc_body_extension();
