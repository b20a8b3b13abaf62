// velkpp's input layer: line ends, and a look ahead that sees only the text
// not yet handed to the scanner.
#include "scan_input.h"
#include "scan_input_checks.h"

namespace {

TEST(VelkppScanInput, EveryLineEndIsReadAsLf) { scan_input_checks::check_line_ends(velkpp::read_source); }

TEST(VelkppScanInput, LookSeesOnlyTheTextNotHandedOver) {
  velkpp::ScanInput input;
  scan_input_checks::check_look_sees_only_what_is_not_handed(input);
}

}  // namespace
