// Stand-ins for writers that are not built yet: a run that asks for them
// fails with a clear message instead of producing partial or empty output.
#pragma once

// Reports "AA121:<what> output is not available in this build".
void report_not_built(const char* what);
