#include "core/output_target.h"

namespace {

// A run that writes no module text (-dump, a bench alone) still elaborates:
// by the rules of no language in particular.
constexpr output_target no_language{.name = "no"};

output_selection selected;

}  // namespace

void select_output_targets(const output_selection& selection) { selected = selection; }

const output_selection& output_targets() { return selected; }

const output_target& module_target() { return selected.modules ? *selected.modules : no_language; }
