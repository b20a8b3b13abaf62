// Stand-in for the Velk scanner until it lands: consumes the input.
#include <cstdio>

#include "token_value.h"

FILE* velk_in = nullptr;

int velk_lex() {
  FILE* in = velk_in ? velk_in : stdin;
  while (std::fgetc(in) != EOF) {
  }
  return 0;
}
