// The Velk scanner: its entry points and the state it keeps besides the
// declaration state (classify.h) and the instance contexts (module_stack.h),
// which it shares with the SFL scanner.
#pragma once

#include <cstdio>

#include "frontend/classify.h"
#include "frontend/module_stack.h"

// Input stream of the scanner (standard input when null).
extern FILE* velk_in;

// Declaration mode saved at each "[" and restored at the matching "]".
constexpr int smode_stack_slots = 65536;
extern int smode_stack_top;

// Source identification printed at the end of the input under -d.
extern const char* const velk_scanner_revision_line;

int velk_lex();
extern "C" int velk_wrap();
void velk_restart(FILE* input);

// Starts the scanner afresh on `input`: buffers, start conditions, the
// bracket stack, the declaration state and the module stack.
void velk_scanner_reset(FILE* input);
