// The SFL writer (-velk2sfl): each module declaration as an SFL declare
// block, written at once, and each generated module as an SFL module or
// circuit whose one par block holds every driver of every net, register,
// memory and control terminal.
#pragma once

struct module_view;
struct tree_node;
struct writer_context;

// A DECLARE node as "declare NAME { ... }"; anything else writes nothing.
void write_sfl_declare(writer_context& w, tree_node* declare_node);

// A generated module. From the first module on every error of the run ends
// it (the fatal flag is raised): SFL output is complete or not at all.
void write_sfl_module(writer_context& w);
