// The entry contract of the module writers: what a writer's write_module
// does before and after it writes a module's text.
#pragma once

struct module_view;
struct writer_context;

// Checks the view's node and, for a MODULE or CIRCUIT node, calls `write`
// with a context on the run's output stream and the node's position
// current; any other node writes nothing. Returns what `write` returned,
// else 0.
int write_module_entry(const module_view& view, int (*write)(writer_context& w));
