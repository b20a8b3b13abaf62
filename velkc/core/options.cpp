/*
 * Keeps the run's one settings object; opts() reads it and edit_options() changes that same object
 * in place.
 */
#include "core/options.h"

namespace {
options settings;
}  // namespace

const options& opts() { return settings; }

options& edit_options() { return settings; }
