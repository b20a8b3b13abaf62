/*
 * Reports that a requested output writer is absent from this build.
 */
#include "writers/common/not_built.h"

#include "core/diagnostics.h"

void report_not_built(const char* what) {
  report_error(format_text("AA121:%s output is not available in this build", what));
}
