// Module generation: lowers one module or circuit definition in a fixed
// order, builds its state machine, checks its nets, connects submodule
// clocks and resets, and hands the module to one writer. Modules are
// generated one at a time in source order; nothing of a module is written
// after an error.
#include <cinttypes>
#include <cstdint>
#include <unordered_set>

#include "core/diagnostics.h"
#include "core/module_view.h"
#include "core/output_target.h"
#include "core/lower.h"
#include "core/lower_internal.h"
#include "core/net_checks.h"
#include "core/options.h"
#include "core/overlap_index.h"
#include "core/state_machines.h"
#include "core/tokens.h"
#include "core/vhdl_prepare.h"
#include "core/widths.h"

tree_node* cur_module_node = nullptr;
int time_used = 0;

namespace {

// Width in bits of the counter behind _time.
constexpr int time_counter_bits = 64;

symbol_entry* module_symbol_of(op_node* node) {
  tree_node* first = node->count > 0 ? operand(node, 0) : nullptr;
  return is_symbol(first) ? as_symbol_entry(first) : nullptr;
}

// A terminal that the body declares but the module's port list does not
// hold would be used in the module's text and declared nowhere. The port
// list is the declare block's; a body may repeat a listed terminal (that is
// the listed entry itself, not a local one). A module without a declare
// block has its body's terminals as its port list.
void check_body_terminals(const symbol_entry* module) {
  tree_node* port_list = module->value ? operand_or_null(module->declaration, 0) : nullptr;
  if (!port_list) return;  // an empty declare block: the body's terminals stand in
  std::unordered_set<const symbol_entry*> ports;
  for (tree_node* declaration : terminal_declarations(port_list))
    for (const symbol_entry* t : declared_terminals(declaration)) ports.insert(t);
  const symbol_entry* clock = module_clock();
  const symbol_entry* reset = module_reset();
  for (symbol_entry* e = local_symbols; e; e = e->next) {
    if (e == clock || e == reset || ports.count(e)) continue;  // the implicit ones are in every port list
    switch (e->sym_class) {
      case SYM_INPUT:
      case SYM_OUTPUT:
      case SYM_INOUT:
      case SYM_FUNC_IN:
      case SYM_FUNC_OUT:
        push_linestack(e);
        report_error(format_text("SE021:terminal %s is not in the declare block of %s", e->name, module->name),
                     near_name{e->name});
        pop_linestack();
        break;
      default:
        break;
    }
  }
}

// Lowers operands [from, to) of the module node; 1 after an error.
int lower_operands(op_node* node, int from, int to) {
  for (int i = from; i < to && i < node->count; ++i) {
    lower_stmt(operand(node, i), const_one);
    if (error_flag) return 1;
  }
  return 0;
}

// -regreport: register and memory bits of the module, counted in 64 bits so
// that large memories cannot overflow the sums.
void print_register_report(const symbol_entry* module) {
  int64_t register_bits = 0;
  int64_t memory_bits = 0;
  for_module_symbols([&](symbol_entry* e) {
    near_text = e->name;
    if (is_register_class(e->sym_class)) register_bits += e->width;
    if (e->sym_class == SYM_MEM) memory_bits += static_cast<int64_t>(e->width) * e->depth;
  });
  if (symbol_entry* last = last_toplevel_symbol()) near_text = last->name;
  std::fprintf(info_stream, "module %s -> REG:%" PRId64 " bit, MEM:%" PRId64 " bit\n", module->name, register_bits,
               memory_bits);
  std::fflush(info_stream);
}

// The 64-bit _time register, counting up by one every clock.
void add_time_counter() {
  symbol_entry* time = add_symbol("_time");
  time->sym_class = SYM_REG_TIME;
  time->width = time_counter_bits;
  time->clock = module_clock();
  time->reset = module_reset();
  time->value = zero_bits(time_counter_bits);
  tree_node* next = make_node(OP_ADD, {time, one_bits(time_counter_bits)});
  lower_stmt(make_node(SETREG, {time, next}), const_one);
}

// At most one writer writes the module: the one the run selected. It reads
// the module through the view made here, once.
void call_writer(tree_node* node) {
  const output_target* target = output_targets().modules;
  if (!target || !target->write_module) return;
  width_memo widths;
  module_view view = build_module_view(node);
  target->write_module(view);
}

}  // namespace

void hookup_sub_clock_reset() {
  symbol_entry* clock = find_symbol(opts().clock_name.c_str());
  symbol_entry* reset = find_symbol(opts().reset_name.c_str());
  bool stopped = false;  // after the first missing clock or reset
  for_module_symbols([&](symbol_entry* e) {
    if (stopped || e->sym_class != SYM_WIRE || e->definition) return;
    if (e->flags & FLAG_SUB_CLOCK) {
      if (!clock) {
        report_errorf("AA116:clock_name is not defined for %s", e->name);
        stopped = true;
        return;
      }
      lower_stmt(make_node(OP_ASSIGN, {e, clock}), const_one);
    }
    if (e->flags & FLAG_SUB_RESET) {
      if (!reset) {
        report_errorf("AA117:reset_name is not defined for %s", e->name);
        stopped = true;
        return;
      }
      lower_stmt(make_node(OP_ASSIGN, {e, reset}), const_one);
    }
  });
}

int generate_module(tree_node* module_node, tree_node* /*guard*/) {
  if (!is_op_kind(module_node)) internal_error(module_node, "module node expected");
  op_node* node = as_op(module_node);
  symbol_entry* module = module_symbol_of(node);
  if (!module) internal_error(module_node, "module symbol expected");

  lowering().state_count = 0;
  reset_overlap_index();
  const arena_mark records_from = arena_position();
  if (opts().velk_input && (module->flags & FLAG_INTERFACE)) report_warning("AI115:module sentence for <interface> module");
  if (opts().velk_input && !module->declaration) {
    report_error("AA010:no declare statement module", near_name{module->name});
    return -1;
  }
  if (!body_fits_earlier_instances(module)) return -1;
  if (opts().opt_verbose) {
    std::fprintf(info_stream, "Generating MODULE(%s)\n", module->name);
    std::fflush(info_stream);
  }

  lowering_context& context = lowering();
  context.state_machine = new_state_machine();
  tree_node* facilities = node->count > 2 ? operand(node, 2) : nullptr;
  if (has_statename_decl(facilities)) {
    context.machine_owns_states = 1;
    as_op(context.state_machine)->operands[MACHINE_REGISTER] = new_control_register();
  } else {
    context.machine_owns_states = 0;
  }
  cur_module_node = module_node;

  // Declarations first, then the machine's codes, then behaviour: every
  // state block and goto finds its constant already coded.
  if (lower_operands(node, 0, 3)) return -1;
  check_body_terminals(module);
  if (context.state_count != 0) {
    op_node* machine = as_op(context.state_machine);
    build_state_machine(machine->operands[MACHINE_FIRST], machine->operands[MACHINE_STATES]);
  }
  if (lower_operands(node, 3, node->count)) return -1;

  if (module->saved_lists) {
    report_error("AA097:module redefined", near_name{module->name});
  }
  module->saved_lists = make_node(OP_PAIR, {module_terminals, local_symbols});

  if (opts().opt_regreport) print_register_report(module);
  run_net_checks(records_from);
  hookup_sub_clock_reset();
  if (error_flag) return -1;

  // Made after the checks and the register report, which do not see it.
  if (time_used) {
    add_time_counter();
    if (error_flag) return -1;
  }

  // Definitions in the form the selected language can print.
  const output_target& target = module_target();
  if (target.selector_nets && opts().opt_sel && opts().opt_vhdl) split_selectors();
  if (target.selector_nets && !opts().opt_sim) split_colliding_drivers();
  if (target.literal_nets) literals_to_module_nets();

  call_writer(module_node);
  if (opts().opt_verbose) {
    std::fprintf(info_stream, "MODULE(%s) FINISHED\n", module->name);
    std::fflush(info_stream);
  }
  time_used = 0;
  return error_flag ? -1 : 0;
}
