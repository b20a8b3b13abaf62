// Stand-in for the grammar until it lands: reads the input to its end.
#include "token_value.h"

token_value yylval;

int yylex();

int yyparse() {
  while (yylex() != 0) {
  }
  return 0;
}
