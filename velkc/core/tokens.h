// Token codes: the parser's terminals, the scanners' return values and the
// opcodes of operator nodes share one numbering.
#pragma once

enum token_code : int {
  TOKEN_END = 0,
  TOKEN_ERROR_TOKEN = 256,   // the parser's error token
  TOKEN_INVALID = 257,       // a character that is no token of the grammar
#define VELK_TOKEN(name, code) name = code,
#include "core/tokens.def"
#undef VELK_TOKEN
};

constexpr int first_named_token = FLOAT;
constexpr int last_named_token = SEXT;

// Character codes that double as opcodes with a fixed role.
enum char_opcode : int {
  OP_SIZED = '\'',   // sized value: (width, value)
  OP_MUL = '*',
  OP_ADD = '+',
  OP_LIST = ',',     // list cell: (next cell, element)
  OP_SUB = '-',      // subtraction; with one operand, negation
  OP_PAIR = '.',     // tuple
  OP_DIV = '/',
  OP_COND = ':',     // condition and action of an alt/any item
  OP_SEQ = ';',      // sequence of two statements or declarations
  OP_SELECT = '<',   // (operand, index, null) or (operand, msb, lsb)
  OP_ASSIGN = '=',   // (destination, source) or (instance, terminal, source)
};

static_assert(SETREG == 319 && MODULE == 340 && OROP == 427 && SEXT == 443,
              "token codes must keep their fixed numbering");

// Name of a token code (for traces and dumps); character codes give "'c'".
const char* token_name(int code);
