// The value that the scanners hand to the parser with each token: a literal or
// string node, a symbol entry, or a line number; tokens without a value carry
// an empty one, so no grammar action can read a stale value.
#pragma once

#include <cstdint>

#include "core/symbols.h"
#include "core/tree.h"

struct token_value {
  enum class tag : uint8_t { none, node, symbol, line };
  tag kind = tag::none;
  tree_node* node = nullptr;
  int line = 0;

  static token_value empty() { return {}; }
  static token_value of_node(tree_node* n) { return {tag::node, n, 0}; }
  static token_value of_symbol(symbol_entry* s) { return {tag::symbol, s, 0}; }
  static token_value of_line(int l) { return {tag::line, nullptr, l}; }

  // The symbol entry when the value holds one, else null.
  symbol_entry* symbol() const { return kind == tag::symbol ? as_symbol_entry(node) : nullptr; }
};

extern token_value yylval;

// The parser's token source: the Velk or the SFL scanner by input language.
int yylex();
int velk_lex();
int sfl_lex();
int yyparse();
