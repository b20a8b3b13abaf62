// The SFL scanner: its entry points and the state it keeps besides the
// declaration state (classify.h) and the instance contexts (module_stack.h),
// which it shares with the Velk scanner.
#pragma once

#include <cstdio>

#include "frontend/classify.h"
#include "frontend/module_stack.h"

// Input stream of the scanner (standard input when null).
extern FILE* sfl_in;

int sfl_lex();
extern "C" int sfl_wrap();

// Starts the scanner afresh on `input`: buffers, start conditions, comment
// depth, the declaration state and the module stacks.
void sfl_scanner_reset(FILE* input);
