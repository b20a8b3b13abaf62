// The Velk scanner's input layer: line ends, and a look ahead that sees only
// the text not yet handed to the scanner.
#include "frontend/lexical.h"
#include "scan_input_checks.h"

namespace {

TEST(ScanInput, EveryLineEndIsReadAsLf) { scan_input_checks::check_line_ends(read_source); }

TEST(ScanInput, LookSeesOnlyTheTextNotHandedOver) {
  scan_input input;
  scan_input_checks::check_look_sees_only_what_is_not_handed(input);
}

}  // namespace
