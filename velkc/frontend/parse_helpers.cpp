#include "frontend/parse_helpers.h"

#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/arena.h"
#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/lower.h"
#include "core/tokens.h"
#include "frontend/velk_scanner.h"

int label_decl_count = 0;
int state_decl_count = 0;

namespace {

// The widths a real value can be stored in (IEEE single and double).
constexpr int single_width = 32;
constexpr int double_width = 64;
// _time is a 64-bit counter; the register that waits for it is as wide.
constexpr int time_width = 64;
// A _delay of n clocks waits n - delay_setup_steps clocks at its label.
constexpr int delay_setup_steps = 2;

tree_node* op(int opcode, std::initializer_list<tree_node*> operands) { return make_node(opcode, operands); }

void set_operand(tree_node* n, int i, tree_node* value) { as_op(n)->operands[i] = value; }

// The last cell of every forward chain being built, by its head, so that
// appending never walks the chain: the lists of nested blocks are built in
// turns, and one remembered tail would be lost to every inner block. The
// map is emptied now and then; a chain whose tail is forgotten is walked
// once and remembered again.
class append_tails {
 public:
  tree_node* tail_of(tree_node* head) {
    auto it = tails_.find(head);
    tree_node* tail = it == tails_.end() ? head : it->second;
    while (operand(tail, 0)) tail = operand(tail, 0);
    return tail;
  }
  void remember(tree_node* head, tree_node* tail) {
    if (tails_.size() >= max_remembered) tails_.clear();
    tails_[head] = tail;
  }

 private:
  static constexpr std::size_t max_remembered = std::size_t{1} << 16;
  std::unordered_map<tree_node*, tree_node*> tails_;
};
append_tails chain_tails;

// The step statement S in the last step of a step list, or S as a step of
// its own when the last step is a jump target, a procedure call or a jump.
tree_node* merge_into_last_step(tree_node* steps, tree_node* statement) {
  tree_node* last = steps ? operand(steps, 1) : nullptr;
  if (last && last->kind == NODE_OP && !is_opcode(last, PROC) && !is_opcode(last, LABEL) && !contains_goto(last)) {
    set_operand(steps, 1, wrap_par(last, statement));
    return steps;
  }
  return append_step(steps, statement);
}

// The cell of a step list that holds the first step.
tree_node* first_step_cell(tree_node* steps) {
  tree_node* cell = steps;
  while (cell && operand(cell, 0)) cell = operand(cell, 0);
  return cell;
}

// Puts the loop's exit test before the body's first step and links the body
// after the steps before the loop. Abandons when the body has no first step.
bool merge_exit_test(tree_node* body, tree_node* before, tree_node* cond, symbol_entry* exit_label) {
  tree_node* cell = first_step_cell(body);
  tree_node* first = cell ? operand(cell, 1) : nullptr;
  if (!first) {
    report_error("Y9007:syntax error");
    return false;
  }
  tree_node* leave = op(GOTO, {exit_label});
  if (!is_opcode(first, PROC) && !is_opcode(first, LABEL)) {
    set_operand(cell, 1, op(IF, {op(NOTOP, {cond}), leave, first}));
  } else {
    before = append_step(before, op(IF, {op(NOTOP, {cond}), leave}));
  }
  set_operand(cell, 0, before);
  return true;
}

symbol_entry* label_temporary(bool marked) {
  symbol_entry* label = temp_symbol(SYM_LABEL);
  if (marked) label->flags |= FLAG_MARK;
  return label;
}

// A new operator record like source (kind, position, opcode, operand count)
// whose operands are still to be filled.
op_node* blank_copy(const op_node* source) {
  op_node* copy = new_op_node(source->count);
  copy->kind = source->kind;
  copy->line = source->line;
  copy->file = source->file;
  copy->opcode = source->opcode;
  copy->count = source->count;
  return copy;
}

// Deep trees (long operator chains) are walked with a stack of their own, not
// the call stack.
tree_node* copy_op_tree(tree_node* tree, const tree_node* old_leaf, tree_node* new_leaf) {
  struct pending {
    const op_node* source;
    op_node* copy;
    int next;  // the next operand to fill
  };
  op_node* root = blank_copy(as_op(tree));
  std::vector<pending> work{{as_op(tree), root, 0}};
  while (!work.empty()) {
    pending& top = work.back();
    if (top.next == top.source->count) {
      work.pop_back();
      continue;
    }
    int i = top.next++;
    tree_node* operand_node = top.source->operands[i];
    if (operand_node && operand_node->kind == NODE_OP) {
      op_node* copy = blank_copy(as_op(operand_node));
      top.copy->operands[i] = copy;
      work.push_back({as_op(operand_node), copy, 0});  // invalidates top
    } else {
      top.copy->operands[i] = operand_node == old_leaf ? new_leaf : operand_node;
    }
  }
  return root;
}

}  // namespace

tree_node* initial_values_in_written_order(tree_node* reversed) {
  tree_node* written = nullptr;
  while (is_opcode(reversed, INITVAL) && as_op(reversed)->count == 2) {
    tree_node* earlier = as_op(reversed)->operands[1];
    as_op(reversed)->operands[1] = written;
    written = reversed;
    reversed = earlier;
  }
  return written;
}

tree_node* list_append(int opcode, tree_node* list, tree_node* item) {
  tree_node* cell = op(opcode, {nullptr, item});
  if (!list) {
    chain_tails.remember(cell, cell);
    return cell;
  }
  set_operand(chain_tails.tail_of(list), 0, cell);
  chain_tails.remember(list, cell);
  return list;
}

tree_node* wrap_par(tree_node* a, tree_node* b) {
  return op(PAR, {nullptr, op(OP_SEQ, {op(OP_SEQ, {nullptr, a}), b})});
}

int contains_goto(const tree_node* tree) {
  std::vector<const tree_node*> work{tree};
  while (!work.empty()) {
    const tree_node* n = work.back();
    work.pop_back();
    if (!n || n->kind != NODE_OP) continue;
    const op_node* o = as_op(n);
    if (o->opcode == GOTO) return 1;
    for (int i = 0; i < o->count; ++i) work.push_back(o->operands[i]);
  }
  return 0;
}

tree_node* copy_tree_subst(tree_node* tree, const tree_node* old_leaf, tree_node* new_leaf) {
  if (!tree) return nullptr;
  if (tree->kind != NODE_OP) return tree == old_leaf ? new_leaf : tree;
  try {
    return copy_op_tree(tree, old_leaf, new_leaf);
  } catch (const std::bad_alloc&) {
    report_fatal("YF005:out of memory");
  }
}

tree_node* append_step(tree_node* steps, tree_node* step) { return op(OP_SEQ, {steps, step, nullptr}); }

tree_node* lower_for(tree_node* body, tree_node* step, tree_node* cond, symbol_entry* label) {
  tree_node* statement;
  if (is_opcode(step, PP) || is_opcode(step, MM)) {
    // The loop-back test reads the incremented value through a wire, in the
    // same step that sets the register to it.
    tree_node* reg = operand(step, 0);
    symbol_entry* next = temp_symbol(SYM_WIRE);
    next->width = -1;
    tree_node* test = copy_tree_subst(cond, reg, next);
    int arithmetic = is_opcode(step, PP) ? OP_ADD : OP_SUB;
    tree_node* again = op(IF, {test, op(GOTO, {label})});
    tree_node* update = op(OP_ASSIGN, {next, op(arithmetic, {reg, make_int_node(1)})});
    statement = wrap_par(wrap_par(again, update), op(SETREG, {reg, next}));
  } else {
    statement = wrap_par(step, op(IF, {cond, op(GOTO, {label})}));
  }
  return merge_into_last_step(body, statement);
}

action_result lower_while_loop(tree_node* before, tree_node* cond, tree_node* body) {
  symbol_entry* head = label_temporary(true);
  symbol_entry* exit = label_temporary(true);
  if (!body) {
    report_error("Y9008:no action at while");
    return std::nullopt;
  }
  before = append_step(before, op(LABEL, {head}));
  body = merge_into_last_step(body, op(IF, {cond, op(GOTO, {head})}));
  if (!merge_exit_test(body, before, cond, exit)) return std::nullopt;
  return append_step(body, op(LABEL, {exit}));
}

action_result lower_for_loop(tree_node* before, tree_node* start, tree_node* cond, tree_node* step,
                             tree_node* body) {
  symbol_entry* head = label_temporary(false);
  symbol_entry* exit = label_temporary(false);
  if (!body) {
    report_error("Y9010:no action at for");
    return std::nullopt;
  }
  body = lower_for(body, step, cond, head);
  before = append_step(append_step(before, start), op(LABEL, {head}));
  if (!merge_exit_test(body, before, cond, exit)) return std::nullopt;
  return append_step(body, op(LABEL, {exit}));
}

action_result lower_counting_for(tree_node* before, tree_node* reg, tree_node* start, tree_node* end,
                                 tree_node* body) {
  symbol_entry* head = label_temporary(false);
  label_temporary(false);  // made for the exit, which this loop never needs
  if (!body) {
    report_error("Y9010:no action at for");
    return std::nullopt;
  }
  if (!operand(body, 1)) {
    report_error("Y9007:syntax error");
    return std::nullopt;
  }
  bool up = eval_int(start) < eval_int(end);
  tree_node* step = op(up ? PP : MM, {reg});
  tree_node* test = op(up ? LT : GT, {reg, end});
  body = merge_into_last_step(body, op(IF, {test, wrap_par(op(GOTO, {head}), step)}));
  before = append_step(append_step(before, op(SETREG, {reg, start})), op(LABEL, {head}));
  set_operand(first_step_cell(body), 0, before);
  return body;
}

tree_node* lower_delay(tree_node* before, tree_node* count) {
  int32_t n = eval_int(count);
  if (n < 1) {
    report_error("Y9083:Invalid value");
    return nullptr;
  }
  if (n == 1) return before;
  if (n == delay_setup_steps) return append_step(before, op(NOP, {}));
  symbol_entry* until = temp_symbol(SYM_REG);
  until->clock = module_clock();
  until->width = time_width;
  symbol_entry* wait = label_temporary(true);
  // The steps read _time: the module needs its time counter.
  ++time_used;
  tree_node* steps = append_step(before, op(SETREG, {until, op(OP_ADD, {op(VTIME, {}), make_int_node(n - delay_setup_steps)})}));
  steps = append_step(steps, op(LABEL, {wait}));
  return append_step(steps, op(IF, {op(LT, {op(VTIME, {}), until}), op(GOTO, {wait})}));
}

tree_node* pack_struct_init(tree_node* members, tree_node* values) {
  std::vector<tree_node*> reversed;
  for (tree_node* v = values; v; v = operand(v, 1)) reversed.push_back(operand(v, 0));
  std::string bits;
  auto value = reversed.rbegin();
  tree_node* member = members;
  for (; member && value != reversed.rend(); member = operand(member, 0), ++value) {
    tree_node* term = operand(member, 1);
    tree_node* width_expr = term ? operand(term, 1) : nullptr;
    int32_t width;
    if (is_opcode(width_expr, BITLEFT)) {
      // A range member [msb:lsb] holds msb - lsb + 1 bits.
      int64_t w = static_cast<int64_t>(eval_int(operand(width_expr, 0))) - eval_int(operand(width_expr, 1)) + 1;
      width = w < 1 || w > INT32_MAX ? 0 : static_cast<int32_t>(w);
    } else {
      width = eval_int(width_expr);
    }
    if (width < 1) {
      report_error("AA062:Integer must be greater than 0");
      return nullptr;
    }
    tree_node* part;
    if (!*value) {
      report_error("Y9007:syntax error");
      return nullptr;
    }
    if (is_real_node(*value)) {
      if (width != single_width && width != double_width) {
        report_error("Y9084:Destination must be 32 or 64bit");
        return nullptr;
      }
      part = real_to_bits(width, *value);
    } else {
      part = resize_constant(*value, width);
    }
    bits.insert(0, as_bits(part)->text, static_cast<std::size_t>(as_bits(part)->count));
  }
  if (member || value != reversed.rend()) {
    report_error("Y9082:Number of struct initializer is not fit");
    return nullptr;
  }
  return bits_from_binary(bits.c_str());
}

void clear_label_marks() {
  for (symbol_entry* e = local_symbols; e; e = e->next)
    if (e->sym_class == SYM_LABEL) e->flags &= ~FLAG_MARK;
  label_decl_count = 0;
}

void clear_state_marks() {
  for (symbol_entry* e = local_symbols; e; e = e->next)
    if (e->sym_class == SYM_STATE) e->flags &= ~FLAG_MARK;
  state_decl_count = 0;
}
