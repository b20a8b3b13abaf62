// Test fixture for the SFL scanner: the Velk scanner's fixture (dumps,
// message capture, hand-made symbol lists) with the SFL scanner and SFL input.
#pragma once

#include "../scanner/scan_fixture.h"
#include "frontend/sfl_scanner.h"

namespace sfl_test {

class SflScannerTest : public scan_test::ScannerTest {
 protected:
  void SetUp() override {
    ScannerTest::SetUp();
    fresh_run();
  }

  void TearDown() override {
    sfl_scanner_reset(nullptr);
    ScannerTest::TearDown();
  }

  void restart_scanner(FILE* input) override { sfl_scanner_reset(input); }
  int lex() override { return sfl_lex(); }
  // Messages print the SFL near text.
  void fresh_run() override {
    reset_state();
    edit_options().velk_input = 0;
    sfl_near_text.clear();
  }
};

}  // namespace sfl_test
