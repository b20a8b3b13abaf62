// VHDL entities, component declarations and instances: the interface of a
// module as the entity of the module itself, as the component declaration
// in every architecture that instantiates it, and as the generic and port
// maps of each instance.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

struct module_view;
struct symbol_entry;
struct tree_node;
struct writer_context;

// The context clause of the dialect, then the entity of the module being
// written with its generic and port clauses.
void write_vhdl_entity(writer_context& w);

// The terminals of a module's port clause in port order (its declaration's,
// or those the body list declares) and its generics: the parameters of its
// declaration, the last statement first.
std::vector<const symbol_entry*> vhdl_port_terminals(const symbol_entry* module, tree_node* body);
std::vector<symbol_entry*> vhdl_generics(const symbol_entry* module);

// The component declaration of a module, made from its declaration (the
// VHDL row's act at each module declaration keeps it in writer_state()).
std::string vhdl_component_text(const symbol_entry* module);
void make_vhdl_component(tree_node* declare_node);

// Whether instances of a module type are written: a simulation module is
// not written (HI075), and its instances are left out with it.
bool vhdl_writes_instances_of(const symbol_entry* type);

// The component declaration of every module type instantiated in the
// module, once per type: `printed` holds the types declared so far.
void write_vhdl_components(writer_context& w, std::unordered_set<const symbol_entry*>& printed);

// Every instance of the module with its generic map and port map.
void write_vhdl_instances(writer_context& w);
