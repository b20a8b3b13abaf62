// Lowering of declarations: the final class, width and low index of every
// declared name, clock and reset of registers, attribute flags, reset
// values, memory geometry and initial values, structure widths and the
// reset values of structure instances; and the module declare block, which
// is handed on to the VHDL or SFL declaration writer.
#include <cstring>
#include <string>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/limits.h"
#include "core/lower.h"
#include "core/lower_internal.h"
#include "core/options.h"
#include "core/tokens.h"
#include "core/widths.h"
#include "core/output_target.h"

// The module being defined keeps its terminals (the implicit clock and
// reset among them) in module_terminals; the names are looked up the way
// the submodule clock hookup looks them up.
symbol_entry* module_clock() { return find_symbol(opts().clock_name.c_str()); }
symbol_entry* module_reset() { return find_symbol(opts().reset_name.c_str()); }

namespace {

constexpr const char* not_positive = "AA062:Integer must be greater than 0";
constexpr const char* not_scalar = "AA114:width must be scalar";

// Walks a chain of list cells (operand 0 the next cell, operand 1 the
// element); `each` returns false to end the statement.
template <typename F>
bool each_element(tree_node* list, F each) {
  for (tree_node* cell = list; cell; cell = operand(cell, 0)) {
    if (!is_op_kind(cell) || as_op(cell)->count < 2) internal_error(cell, "malformed declaration list");
    if (!each(cell, operand(cell, 1))) return false;
  }
  return true;
}

symbol_entry* term_symbol(tree_node* cell, tree_node* term) {
  if (!is_opcode(term, TERM) || as_op(term)->count < 2 || !is_symbol(operand(term, 0)))
    internal_error(term ? term : cell, "malformed name definition");
  return as_symbol_entry(operand(term, 0));
}

symbol_entry* listed_symbol(tree_node* cell, tree_node* element) {
  if (!is_symbol(element)) internal_error(element ? element : cell, "malformed name list");
  return as_symbol_entry(element);
}

// Widths of wires, registers, variables and memory words: a constant of at
// least 1.
bool scalar_width(tree_node* expr, int line, int32_t& width) {
  if (!is_const(expr)) {
    report_error_at(not_scalar, line);
    return false;
  }
  width = eval_int(expr);
  if (width < 1) {
    report_error_at(not_positive, line);
    return false;
  }
  if (width > max_width_bits) {
    report_error_at(width_too_large, line);
    return false;
  }
  return true;
}

}  // namespace

bool range_bits(tree_node* expr, int line, int32_t& width, int32_t& lsb) {
  int64_t msb_value = 0;
  int64_t lsb_value = 0;
  if (is_const(expr)) {
    msb_value = int64_t{eval_int(expr)} - 1;
  } else if (is_opcode(expr, BITLEFT) && as_op(expr)->count >= 2 && is_const(operand(expr, 0)) &&
             is_const(operand(expr, 1))) {
    msb_value = eval_int(operand(expr, 0));
    lsb_value = eval_int(operand(expr, 1));
  } else {
    report_error_at(not_scalar, line);
    return false;
  }
  int64_t bits = msb_value - lsb_value + 1;
  if (bits < 1) {
    report_error_at(not_positive, line);
    return false;
  }
  if (bits > max_width_bits) {
    report_error_at(width_too_large, line);
    return false;
  }
  width = static_cast<int32_t>(bits);
  lsb = static_cast<int32_t>(lsb_value);
  return true;
}

namespace {

// A data terminal or structure member takes its width, and from a range its
// low index too.
bool range_width(tree_node* expr, int line, symbol_entry* s) {
  int32_t width = 0;
  int32_t lsb = 0;
  if (!range_bits(expr, line, width, lsb)) return false;
  s->width = width;
  if (!is_const(expr)) s->lsb = lsb;
  return true;
}

bool require_clock(symbol_entry* reg, symbol_entry* clock, int line) {
  if (clock) return true;
  report_error_at("AA130:register needs a clock, but the module has no clock input", line, near_name{reg->name});
  return false;
}

int lower_data_terminals(op_node* stmt, int sym_class) {
  bool ok = each_element(operand(stmt, 0), [&](tree_node* cell, tree_node* term) {
    symbol_entry* s = term_symbol(cell, term);
    s->sym_class = sym_class;
    near_text = s->name;
    if (!range_width(operand(term, 1), cell->line, s)) return false;
    s->line = cell->line;
    s->file = cell->file;
    return true;
  });
  return ok ? 0 : 1;
}

int lower_control_terminals(op_node* stmt, int sym_class, bool take_position) {
  each_element(operand(stmt, 0), [&](tree_node* cell, tree_node* element) {
    symbol_entry* s = listed_symbol(cell, element);
    s->sym_class = sym_class;
    s->width = 1;
    if (take_position) {
      s->line = cell->line;
      s->file = cell->file;
    }
    return true;
  });
  return 0;
}

// BUS, SEL, BUSV, SELV become wires; VAR keeps the scanner's class.
int lower_scalar_names(op_node* stmt, bool make_wire) {
  bool ok = each_element(operand(stmt, 0), [&](tree_node* cell, tree_node* term) {
    symbol_entry* s = term_symbol(cell, term);
    if (make_wire) s->sym_class = SYM_WIRE;
    near_text = s->name;
    int32_t width = 0;
    if (!scalar_width(operand(term, 1), cell->line, width)) return false;
    s->width = width;
    return true;
  });
  return ok ? 0 : 1;
}

int lower_registers(op_node* stmt) {
  symbol_entry* clock = module_clock();
  symbol_entry* reset = module_reset();
  uint32_t attribute_flags = 0;
  if (stmt->count >= 2 && stmt->operands[1]) attribute_flags = apply_attributes(stmt->operands[1], &clock, &reset);
  bool ok = each_element(operand(stmt, 0), [&](tree_node* cell, tree_node* term) {
    symbol_entry* r = term_symbol(cell, term);
    r->clock = clock;
    r->reset = reset;
    r->flags |= attribute_flags;
    if (!require_clock(r, clock, cell->line)) return false;
    r->sym_class = r->value ? SYM_REG_INIT : SYM_REG;
    near_text = r->name;
    // The width first: the initial value is extended to it, and a width past
    // the limit would be gigabytes of bits before it is refused.
    int32_t width = 0;
    if (!scalar_width(operand(term, 1), cell->line, width)) return false;
    r->width = width;
    if (r->value) r->value = elaborate_expr(r->value, const_one, nullptr);
    return true;
  });
  return ok ? 0 : 1;
}

// SFL reg_ws / reg_wr: registers reset to all ones / all zeros.
int lower_preset_registers(op_node* stmt) {
  symbol_entry* clock = module_clock();
  symbol_entry* reset = module_reset();
  bool ones = stmt->opcode == REGWS;
  bool ok = each_element(operand(stmt, 0), [&](tree_node* cell, tree_node* term) {
    symbol_entry* r = term_symbol(cell, term);
    r->sym_class = SYM_REG_INIT;
    r->clock = clock;
    r->reset = reset;
    if (!require_clock(r, clock, cell->line)) return false;
    near_text = r->name;
    int32_t width = 0;
    if (!scalar_width(operand(term, 1), cell->line, width)) return false;
    r->width = width;
    if (r->value)
      r->value = elaborate_expr(r->value, const_one, nullptr);
    else
      r->value = ones ? bits_from_binary(std::string(static_cast<size_t>(width), '1').c_str()) : zero_bits(width);
    return true;
  });
  return ok ? 0 : 1;
}

int lower_memories(op_node* stmt, tree_node* guard) {
  symbol_entry* clock = module_clock();
  symbol_entry* reset = module_reset();
  uint32_t attribute_flags = 0;
  if (stmt->count >= 2 && stmt->operands[1]) attribute_flags = apply_attributes(stmt->operands[1], &clock, &reset);
  bool ok = each_element(operand(stmt, 0), [&](tree_node* cell, tree_node* element) {
    if (!is_opcode(element, DEFMEM) || as_op(element)->count < 3 || !is_symbol(operand(element, 0)))
      internal_error(element ? element : cell, "malformed memory definition");
    lower_stmt(element, guard);
    if (error_flag) return false;
    symbol_entry* m = as_symbol_entry(operand(element, 0));
    m->clock = clock;
    m->reset = reset;
    m->flags |= attribute_flags;
    return true;
  });
  return ok ? 0 : 1;
}

int lower_memory_definition(op_node* stmt) {
  if (stmt->count < 3 || !is_symbol(stmt->operands[0])) internal_error(stmt, "malformed memory definition");
  symbol_entry* m = as_symbol_entry(stmt->operands[0]);
  near_text = m->name;
  int32_t width = 0;
  if (!scalar_width(stmt->operands[2], stmt->line, width)) return 1;
  m->lsb = 0;
  m->width = width;
  int32_t words = eval_int(stmt->operands[1]);
  if (words < 1) {
    report_error_at(not_positive, stmt->line);
    return 1;
  }
  if (words > max_memory_words) {
    report_error_at(memory_too_large, stmt->line);
    return 1;
  }
  m->depth = words;
  m->sym_class = SYM_MEM;
  if (stmt->count >= 4) {
    int64_t values = 0;
    for (tree_node* cell = stmt->operands[3]; is_opcode(cell, INITVAL) && as_op(cell)->count >= 1;
         cell = as_op(cell)->count >= 2 ? operand(cell, 1) : nullptr) {
      // A value past the last word would be lost from the text without a
      // word: it is an address out of range.
      if (++values > words) {
        report_error_at("AA131:memory address out of range", stmt->line, near_name{m->name});
        return 1;
      }
      as_op(cell)->operands[0] = elaborate_expr(operand(cell, 0), const_one, nullptr);
    }
    m->value = stmt->operands[3];
  }
  return 0;
}

int lower_structure_type(op_node* stmt) {
  if (stmt->count < 2 || !is_symbol(stmt->operands[0])) internal_error(stmt, "malformed structure declaration");
  symbol_entry* type = as_symbol_entry(stmt->operands[0]);
  int64_t total = 0;
  bool ok = each_element(stmt->operands[1], [&](tree_node*, tree_node* term) {
    if (!is_opcode(term, TERM) || as_op(term)->count < 2 || !is_symbol(operand(term, 0)) || !operand(term, 1)) {
      report_error("AF007:Internal Error");
      return false;
    }
    symbol_entry* member = as_symbol_entry(operand(term, 0));
    near_text = member->name;
    if (!range_width(operand(term, 1), term->line, member)) return false;
    total += member->width;
    return true;
  });
  if (!ok) return 1;
  if (total > max_width_bits) {
    near_text = type->name;
    report_error_at(width_too_large, stmt->line);
    return 1;
  }
  type->width = static_cast<int32_t>(total);
  return 0;
}

// A structure instance: each member net takes the member's width, and with
// an initial value its slice of the value, the member declared last in the
// lowest bits.
int lower_structure_instance(op_node* stmt) {
  if (stmt->count < 2 || !is_symbol(stmt->operands[0]) || !is_symbol(stmt->operands[1]))
    internal_error(stmt, "malformed structure instance");
  symbol_entry* type = as_symbol_entry(stmt->operands[0]);
  symbol_entry* instance = as_symbol_entry(stmt->operands[1]);
  tree_node* init = stmt->count >= 4 ? stmt->operands[3] : nullptr;
  near_text = type->name;

  std::string bits;
  if (init) {
    int type_width = expr_width(type);
    tree_node* pattern = nullptr;
    if (type_width < 1) {
      pattern = nullptr;
    } else if (is_const(init)) {
      pattern = resize_constant(make_int_node(eval_int(init)), type_width);
    } else if (is_real_node(init)) {
      pattern = real_to_bits(type_width, init);
      if (!pattern) {
        report_error("AA102:Destination must be 32 or 64bit");
        return 1;
      }
    } else if (init->kind == NODE_BITS) {
      pattern = init;
    }
    if (!pattern || as_bits(pattern)->count != type_width) {
      report_error("AF007:Internal Error");
      return 1;
    }
    bits = as_bits(pattern)->text;
  }

  size_t end = bits.size();  // bits not yet given out, from the high end
  bool ok = each_element(type->declaration, [&](tree_node*, tree_node* term) {
    if (!is_opcode(term, TERM) || as_op(term)->count < 2 || !is_symbol(operand(term, 0))) {
      report_error("AF007:Internal Error");
      return false;
    }
    symbol_entry* member = as_symbol_entry(operand(term, 0));
    std::string net_name = format_text("_%s_%s", instance->name, member->name);
    symbol_entry* own_list = is_symbol(type->value) ? as_symbol_entry(type->value) : nullptr;
    if (!own_list || !find_symbol_in_list(own_list, member->name)) {
      report_error(format_text("AA083:struct(%s).member(%s) is not declared", instance->name, member->name));
      return false;
    }
    symbol_entry* net = find_symbol(net_name.c_str());
    if (!net) {
      report_error("AF007:Internal Error");
      return false;
    }
    net->width = member->width;
    net->lsb = member->lsb;
    // Members of a register instance are registers like any declared one.
    bool is_register = net->sym_class == SYM_REG || net->sym_class == SYM_REG_INIT;
    if (is_register && !require_clock(net, net->clock, stmt->line)) return false;
    if (init) {
      size_t w = static_cast<size_t>(member->width);
      if (member->width < 1 || w > end) {
        report_error("AF007:Internal Error");
        return false;
      }
      net->value = bits_from_binary(bits.substr(end - w, w).c_str());
      net->sym_class = SYM_REG_INIT;
      end -= w;
    }
    return true;
  });
  return ok ? 0 : 1;
}

int lower_declare_block(op_node* stmt) {
  if (stmt->count < 2) internal_error(stmt, "malformed declare block");
  lower_stmt(stmt->operands[1], const_one);
  if (error_flag) return 1;
  // The VHDL writer keeps a component text per declared module; the SFL
  // writer writes a declare block at once.
  const output_target* target = output_targets().declarations;
  if (target && target->on_declare) target->on_declare(stmt);
  return error_flag;
}

}  // namespace

int lower_declaration(op_node* stmt, tree_node* guard) {
  switch (stmt->opcode) {
    case INPUT:
      return lower_data_terminals(stmt, SYM_INPUT);
    case OUTPUT:
      return lower_data_terminals(stmt, SYM_OUTPUT);
    case INOUT:
      return lower_data_terminals(stmt, SYM_INOUT);
    case FUNC_IN:
      return lower_control_terminals(stmt, SYM_FUNC_IN, true);
    case FUNC_OUT:
      return lower_control_terminals(stmt, SYM_FUNC_OUT, true);
    case FUNC_SELF:
      return lower_control_terminals(stmt, SYM_FUNC_SELF, false);
    case BUS:
    case SEL:
    case BUSV:
    case SELV:
      return lower_scalar_names(stmt, true);
    case VAR:
      return lower_scalar_names(stmt, false);
    case REG:
      return lower_registers(stmt);
    case REGWS:
    case REGWR:
      return lower_preset_registers(stmt);
    case MEM:
      return lower_memories(stmt, guard);
    case DEFMEM:
      return lower_memory_definition(stmt);
    case STRUCT:
      return lower_structure_type(stmt);
    case STRUCTNAME:
      return lower_structure_instance(stmt);
    case DECLARE:
      return lower_declare_block(stmt);
    default:
      internal_error(stmt, "not a declaration");
  }
}
