/*
 * Reads a chain of attribute cells: clock and reset attributes that name a symbol store it through
 * the out pointers and mark it, while the other known attributes are gathered into the returned
 * flag mask.
 */
#include "core/lower.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"

unsigned apply_attributes(tree_node* attributes, symbol_entry** clock, symbol_entry** reset) {
  unsigned flags = 0;
  // Operand 0 of each cell is the attribute and operand 1 the rest of the chain; the walk stops at
  // the first non-operator cell.
  for (tree_node* cell = attributes; cell && cell->kind == NODE_OP; cell = operand(cell, 1)) {
    tree_node* attribute = operand(cell, 0);
    if (!attribute || attribute->kind != NODE_OP) continue;
    const op_node* a = as_op(attribute);
    // The declared input itself (no operand) leaves the clock or reset as it is.
    tree_node* named = a->count > 0 ? a->operands[0] : nullptr;
    switch (a->opcode) {
      case ATRCLOCK:
        // With several clock attributes, the last one read wins.
        if (is_symbol(named)) {
          *clock = as_symbol_entry(named);
          (*clock)->flags |= FLAG_CLOCK | FLAG_REFERENCED;
        }
        break;
      case ATRRESET:
        if (is_symbol(named)) {
          *reset = as_symbol_entry(named);
          (*reset)->flags |= FLAG_RESET | FLAG_REFERENCED;
        }
        break;
      case REVCLK: flags |= FLAG_REV_CLK; break;
      case LATCH: flags |= FLAG_LATCH; break;
      case RAM: flags |= FLAG_RAM; break;
      case ROM: flags |= FLAG_ROM; break;
      default: break;
    }
  }
  return flags;
}
