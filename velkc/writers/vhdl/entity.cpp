// VHDL entities, component declarations and instances. The generic and
// port clauses are built as text: the entity prints them, and the component
// declaration, made once per module declaration, keeps them on the module.
#include "writers/vhdl/entity.h"

#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/instances.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "writers/common/emit.h"
#include "writers/common/header.h"
#include "writers/vhdl/expr.h"
#include "writers/vhdl/names.h"

namespace {

tree_node* arg(const tree_node* n, int i) { return operand_or_null(n, i); }

// The elements of a chain (next in operand 0, element in operand 1) from
// its head; a node that is no cell of `cell_opcode` is an element itself.
std::vector<tree_node*> chain_elements(tree_node* chain, int cell_opcode) {
  std::vector<tree_node*> elements;
  for (tree_node* cell = chain; cell; cell = is_opcode(cell, cell_opcode) ? arg(cell, 0) : nullptr) {
    tree_node* element = is_opcode(cell, cell_opcode) ? arg(cell, 1) : cell;
    if (element) elements.push_back(element);
  }
  return elements;
}

// The terminal declaration statements of a port list from its head: the
// declare block's last statement first. Other facility definitions of a
// body list are passed over.
std::vector<tree_node*> port_declarations(tree_node* ports) {
  std::vector<tree_node*> declarations;
  for (tree_node* d : chain_elements(ports, OP_SEQ))
    if (is_terminal_declaration(d)) declarations.push_back(d);
  return declarations;
}

// The port list of a module: its declaration's, or else the body list.
tree_node* port_source(const symbol_entry* module, tree_node* body) {
  return module->declaration ? arg(module->declaration, 0) : body;
}

bool is_interface(const symbol_entry* module) { return (module->flags & FLAG_INTERFACE) != 0; }

const char* port_mode(const tree_node* declaration) {
  if (is_opcode(declaration, INPUT) || is_opcode(declaration, FUNC_IN)) return "in";
  if (is_opcode(declaration, INOUT)) return "inout";
  return "out";
}

std::string xref_text(const tree_node* item) { return opts().opt_xref ? xref_comment_text("--", item) : ""; }

}  // namespace

std::vector<const symbol_entry*> vhdl_port_terminals(const symbol_entry* module, tree_node* body) {
  std::vector<const symbol_entry*> terminals;
  for (tree_node* d : port_declarations(port_source(module, body)))
    for (const symbol_entry* t : declared_terminals(d)) terminals.push_back(t);
  return terminals;
}

namespace {

// Ports written as unconstrained vectors: in a component declaration, the
// data terminals to which the parameters of an instance in the architecture
// give another width than the module's own values do. Only a module that
// velkc does not write can be so resized (its text, from elsewhere, takes
// the parameters); the net of each instance gives the port its bits.
using port_set = std::unordered_set<const symbol_entry*>;

std::string port_clause(const symbol_entry* module, tree_node* body, const port_set& unconstrained) {
  std::vector<tree_node*> declarations = port_declarations(port_source(module, body));
  bool any_terminal = false;
  for (tree_node* d : declarations) any_terminal = any_terminal || !declared_terminals(d).empty();
  if (!any_terminal && is_interface(module)) return "";
  std::string text = "\n    port(";
  bool first = true;
  if (!is_interface(module)) {
    text += vhdl_declared_name(opts().reset_name.c_str()) + ": in std_logic; " +
            vhdl_declared_name(opts().clock_name.c_str()) + ": in std_logic";
    first = false;
  }
  for (tree_node* d : declarations) {
    for (const symbol_entry* t : declared_terminals(d)) {
      text += xref_text(t);
      if (!first) text += ";\n";
      first = false;
      text += " " + vhdl_port_name(t) + ": " + port_mode(d);
      if (unconstrained.count(t))
        text += std::string(" ") + vhdl_vector_type();
      else if (t->width < 2)
        text += " std_logic";
      else
        text += format_text(" %s(%lld downto %d)", vhdl_vector_type(), static_cast<long long>(t->lsb) + t->width - 1,
                            t->lsb);
    }
  }
  return text + ");\n";
}

// A string literal's stored text (quotes included) as a VHDL string: a
// newline kept from the source is joined in as the character LF, since a
// VHDL string stands on one line.
std::string vhdl_string_text(const char* stored) {
  std::string text;
  for (const char* p = stored ? stored : "\"\""; *p; ++p) {
    if (*p == '\n')
      text += "\" & LF & \"";
    else
      text += *p;
  }
  return text;
}

}  // namespace

std::vector<symbol_entry*> vhdl_generics(const symbol_entry* module) {
  std::vector<symbol_entry*> parameters;
  tree_node* list = module->declaration ? arg(module->declaration, 2) : nullptr;
  for (tree_node* statement : chain_elements(list, OP_SEQ)) {
    if (!is_opcode(statement, PARAM_INT) && !is_opcode(statement, PARAM_STR)) continue;
    for (tree_node* p : chain_elements(arg(statement, 0), OP_LIST))
      if (symbol_entry* s = as_symbol(p)) parameters.push_back(s);
  }
  return parameters;
}

namespace {

// The generic clause, each generic with its declared value as default (0 or
// "" without one): the entity and its components carry the same clause, so
// that an instance binds with or without a generic map.
std::string generic_clause(const std::vector<symbol_entry*>& parameters) {
  std::string text = "generic (\n";
  bool first = true;
  for (const symbol_entry* p : parameters) {
    if (!first) text += "; \n    ";
    first = false;
    std::string name = vhdl_declared_name(p->name);
    if (p->sym_class == SYM_PARAM_STR) {
      bool has_text = p->value && p->value->kind == NODE_STRING;
      text += " " + name + " : string := " + (has_text ? vhdl_string_text(as_string(p->value)->text) : "\"\"") + " ";
    } else {
      text += format_text(" %s : integer := %d ", name.c_str(), p->value && is_const(p->value) ? eval_int(p->value) : 0);
    }
  }
  return text + ") ; \n";
}

// The generic and port clauses of a module.
std::string interface_clauses(const symbol_entry* module, tree_node* body, const port_set& unconstrained = {}) {
  std::vector<symbol_entry*> parameters = vhdl_generics(module);
  std::string text = parameters.empty() ? "" : generic_clause(parameters);
  return text + port_clause(module, body, unconstrained);
}

// The instances of a module type in the module being written.
std::vector<const symbol_entry*> instances_of(const writer_context& w, const symbol_entry* type) {
  std::vector<const symbol_entry*> instances;
  for (tree_node* node : w.module->instances) {
    if (as_symbol(arg(node, 0)) != type) continue;
    for (tree_node* element : chain_elements(arg(node, 1), OP_LIST))
      if (const symbol_entry* instance = as_symbol(element)) instances.push_back(instance);
  }
  return instances;
}

// The ports of a module type that an instance in the module being written
// resized (see port_set).
port_set resized_ports(const writer_context& w, const symbol_entry* type) {
  port_set resized;
  std::vector<const symbol_entry*> instances = instances_of(w, type);
  for (const symbol_entry* t : vhdl_port_terminals(type, nullptr)) {
    for (const symbol_entry* instance : instances)
      if (resized_by_instance(instance, t)) resized.insert(t);
  }
  return resized;
}

void write_context_clause(writer_context& w) {
  emit_text(w, "library ieee;\nuse ieee.std_logic_1164.all;\n");
  if (opts().opt_ieee) {
    emit_text(w, "use ieee.numeric_std.all;\n\n");
    return;
  }
  emit_text(w, "use ieee.std_logic_unsigned.all;\nuse ieee.std_logic_arith.all;\nuse ieee.numeric_std.all;\n\n");
  if (!opts().opt_vasy) emit_text(w, "use ieee.std_logic_misc.all;\n");
}

// The binding of a submodule's clock or reset: the parent's signal itself
// when it drives the net directly, else the net.
void write_clock_or_reset_binding(writer_context& w, const symbol_entry* instance, const std::string& port) {
  std::string net_name = format_text("_%s_%s", instance->name, port.c_str());
  emit(w, "%s => ", vhdl_declared_name(port.c_str()).c_str());
  symbol_entry* net = find_symbol(net_name.c_str());
  tree_node* term = net && is_opcode(net->definition, OP_LIST) ? arg(net->definition, 1) : nullptr;
  if (opts().subclock_direct && term && same_expr(arg(term, 0), const_one))
    print_vhdl_expr(w, arg(term, 1), const_one);
  else
    emit_text(w, net ? vhdl_name(net) : vhdl_identifier("v" + net_name));
}

void write_generic_map(writer_context& w, const symbol_entry* instance) {
  // " NAME => value " for each binding: an integer, or a string literal with
  // its quotes.
  std::vector<std::string> maps;
  for (tree_node* b : chain_elements(instance->definition, OP_LIST)) {
    symbol_entry* parameter = as_symbol(arg(b, 0));
    tree_node* value = arg(b, 1);
    if (!parameter || !value) continue;
    std::string name = vhdl_declared_name(parameter->name);
    if (is_opcode(b, PARAM_STR) && value->kind == NODE_STRING)
      maps.push_back(" " + name + " => " + vhdl_string_text(as_string(value)->text) + " ");
    else if (is_const(value))
      maps.push_back(format_text(" %s => %d ", name.c_str(), eval_int(value)));
  }
  if (maps.empty()) return;
  emit_text(w, "generic map( \n    ");
  for (size_t i = 0; i < maps.size(); ++i) {
    if (i) emit_text(w, ", \n    ");
    emit_text(w, maps[i]);
  }
  emit_text(w, " )\n    ");
}

void write_port_map(writer_context& w, const symbol_entry* type, const symbol_entry* instance,
                    const port_set& unconstrained) {
  emit_text(w, " port map (");
  bool first = true;
  if (!is_interface(type)) {
    write_clock_or_reset_binding(w, instance, opts().clock_name);
    emit_text(w, ", ");
    write_clock_or_reset_binding(w, instance, opts().reset_name);
  }
  bool after_reset = !is_interface(type);
  for (tree_node* d : port_declarations(port_source(type, nullptr))) {
    for (const symbol_entry* t : declared_terminals(d)) {
      if (after_reset || !first) emit_text(w, ", ");
      after_reset = false;
      first = false;
      std::string net_name = format_text("_%s_%s", instance->name, t->name);
      symbol_entry* net = instance_net(instance, t);
      // A one-bit net is a std_logic: it is bound to the vector port's bit.
      const char* bit = unconstrained.count(t) && net && net->width < 2 ? "(0)" : "";
      emit(w, "%s%s => %s", vhdl_port_name(t).c_str(), bit,
           (net ? vhdl_name(net) : vhdl_identifier("v" + net_name)).c_str());
    }
  }
  emit_text(w, ");\n");
}

bool has_terminals(const symbol_entry* type) {
  for (tree_node* d : port_declarations(port_source(type, nullptr)))
    if (!declared_terminals(d).empty()) return true;
  return false;
}

void write_instance(writer_context& w, const symbol_entry* type, const symbol_entry* instance,
                    const port_set& unconstrained) {
  emit(w, "%s: %s \n    ", vhdl_instance_label(instance).c_str(), vhdl_declared_name(type->name).c_str());
  write_generic_map(w, instance);
  if (has_terminals(type) || !is_interface(type))
    write_port_map(w, type, instance, unconstrained);
  else
    emit_text(w, ";\n");
}

}  // namespace

void write_vhdl_entity(writer_context& w) {
  const symbol_entry* module = w.module->module;
  write_context_clause(w);
  std::string name = vhdl_declared_name(module->name);
  emit(w, "entity %s is ", name.c_str());
  emit_text(w, interface_clauses(module, w.module->ports));
  emit(w, "end %s;\n", name.c_str());
}

namespace {

std::string component_text(const symbol_entry* module, const port_set& unconstrained) {
  return "component " + vhdl_declared_name(module->name) + " " + interface_clauses(module, nullptr, unconstrained) +
         "end component;\n";
}

}  // namespace

std::string vhdl_component_text(const symbol_entry* module) { return component_text(module, {}); }

void make_vhdl_component(tree_node* declare_node) {
  symbol_entry* module = as_symbol(arg(declare_node, 0));
  if (!module) return;
  writer_state().vhdl_components[module] = vhdl_component_text(module);
}

bool vhdl_writes_instances_of(const symbol_entry* type) { return type && !(type->flags & FLAG_SIMULATION); }

void write_vhdl_components(writer_context& w, std::unordered_set<const symbol_entry*>& printed) {
  for (tree_node* node : w.module->instances) {
    const symbol_entry* type = as_symbol(arg(node, 0));
    if (!vhdl_writes_instances_of(type) || !printed.insert(type).second) continue;
    // A type declared where no component text was made (no declare block
    // seen under VHDL output), or one that an instance here resized, gets
    // one from its declaration now.
    port_set resized = resized_ports(w, type);
    auto made = writer_state().vhdl_components.find(type);
    if (made != writer_state().vhdl_components.end() && resized.empty())
      emit(w, "\n%s\n", made->second.c_str());
    else
      emit(w, "\n%s\n", component_text(type, resized).c_str());
  }
}

void write_vhdl_instances(writer_context& w) {
  for (tree_node* node : w.module->instances) {
    const symbol_entry* type = as_symbol(arg(node, 0));
    if (!vhdl_writes_instances_of(type)) continue;
    push_linestack(node);
    port_set resized = resized_ports(w, type);
    for (tree_node* element : chain_elements(arg(node, 1), OP_LIST))
      if (const symbol_entry* instance = as_symbol(element)) write_instance(w, type, instance, resized);
    pop_linestack();
  }
}
