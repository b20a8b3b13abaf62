// The rewrites a module's definitions get before they are written in a
// language that cannot print them as they stand: nets and registers of
// several drivers turned into an OR of one net per driver (the and-or
// selector form), and multi-bit literals inside definitions turned into
// named constant nets. The module generator runs them when the output
// target asks for them (output_target: selector_nets, literal_nets).
#pragma once

struct tree_node;

// Every module-local wire, tristate net and control terminal the source
// declared, and every register, with two or more guarded terms keeps one
// term: the OR of its guards, under which it takes the OR of new nets
// ("_net_N", one per old term, each defined by that term alone, its
// auxiliary link naming the net it is split off).
void split_selectors();

// Without simulation support the Verilog text ORs the values of a net's
// terms that hold at once, and under -opt_reg those of a register whose
// newest term is guarded, where VHDL's conditional assignment and if chain
// take the newest: every output, wire and register (under -opt_reg) of
// several terms two of which may hold at once (terms_may_collide) is split
// as split_selectors splits it. Terms that exclude each other keep their
// chain, which gives the OR's value.
void split_colliding_drivers();

// Replaces every bit-string literal of more than one bit among the operands
// of `tree`, at any depth, by a new SYM_CONSTANT net holding it. A literal
// that is the tree itself is left alone. `width` is not used.
void literals_to_nets(tree_node* tree, int width);

// literals_to_nets over the definitions of every net, register, memory and
// control terminal of the module being generated.
void literals_to_module_nets();
