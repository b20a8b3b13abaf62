/* The Velk and SFL grammar: one LALR(1) grammar for both source languages.
 *
 * The rules stand in a fixed order (the trace numbers them) and every
 * description is reduced, and lowered, before the token after it is read:
 * the scanners empty the module-local symbol lists at the keyword that opens
 * the next description. So no rule that ends a description may need a
 * lookahead, and there are no mid-rule actions.
 */

%code requires {
#include "frontend/token_value.h"
}

%code top {
#include "core/diagnostics.h"
// The generated parser runs under another name: yyparse switches the trace on
// first, so that even its first line follows -d.
#define yyparse velk_grammar_parse
// The parser's stacks have the fixed size of the compiler's other stacks and
// never grow; a deeper parse ends with "memory exhausted".
#define YYINITDEPTH stack_slots
#define YYMAXDEPTH stack_slots
}

%code {
#include "core/options.h"
#include "core/tokens.h"
#include "frontend/grammar_actions.h"

// The grammar declares every token of the list with the code the rest of the
// compiler uses.
#define VELK_TOKEN(name, code) \
  static_assert(static_cast<int>(TOK_##name) == (code) && (code) == static_cast<int>(name), #name);
#include "core/tokens.def"
#undef VELK_TOKEN

void yyerror(const char* message);

namespace {

tree_node* N(const token_value& v) { return node_of(v); }
token_value V(tree_node* n) { return value_of(n); }
token_value none() { return token_value::empty(); }

// Signal expressions and statements (simplified by make_node).
tree_node* op(int opcode, std::initializer_list<tree_node*> operands) { return make_node(opcode, operands); }
// Integer and real constant expressions (evaluated later).
tree_node* iop(int opcode, std::initializer_list<tree_node*> operands) {
  return make_int_expr_node(opcode, operands);
}
tree_node* rop(int opcode, std::initializer_list<tree_node*> operands) {
  return make_real_expr_node(opcode, operands);
}
tree_node* one() { return make_int_node(1); }

// Chains: a first cell, a forward chain append, a reverse chain cell.
tree_node* first(int opcode, tree_node* item) { return op(opcode, {nullptr, item}); }
tree_node* append(int opcode, tree_node* list, tree_node* item) { return list_append(opcode, list, item); }
tree_node* chain(int opcode, tree_node* list, tree_node* item) { return op(opcode, {list, item}); }

// Errors of constructs that one language lacks: the value becomes null.
tree_node* refuse(const char* message) {
  report_error(message);
  return nullptr;
}

}  // namespace
}

%define api.value.type {token_value}
%define api.token.prefix {TOK_}
%define parse.error verbose
%define parse.trace
%expect 0
%start velk_description_list

/* Every token with its fixed code, and no alias, so that messages name them.
 * The build puts one %token line per entry of core/tokens.def here. */
@VELK_TOKENS@

/* Precedence, loosest first. IFX marks the if without else, so that an else
 * belongs to the nearest if and the conditional expression binds looser than
 * every operator; WAIT, a declared token that no scanner returns, marks the
 * unary minus of constant expressions, which binds tightest. */
%precedence IFX
%precedence ELSE
%left LOROP
%left LANDOP
%left OROP
%left ANDOP XOROP
%left EQ NE
%left LT LE GT GE
%left RSHIFT LSHIFT
%left '+' '-'
%left '*' '/'
%left CONCAT
%precedence WAIT

%%

/* ---- Top-level descriptions ------------------------------------------- */

velk_description_list
  : %empty                                        { $$ = none(); }
  | velk_description_list velk_description        { $$ = none(); }
  ;

velk_description
  : module_declaration                            { lower_description(N($1), false); $$ = none(); }
  | struct_declaration                            { lower_description(N($1), true); $$ = none(); }
  | module_definition                             { lower_description(N($1), false); $$ = none(); }
  | circuit_definition                            { lower_description(N($1), false); $$ = none(); }
  | param_definition                              { lower_description(N($1), true); $$ = none(); }
  ;

/* ---- String arguments and attributes ---------------------------------- */

stringarg
  : STRING
  | PARAM_STR                                     { if (!keep($$, act_param_str_value($1))) YYERROR; }
  ;

attribute
  : ATTRIBUTE '(' property_list ')'               { $$ = $3; }
  ;

attributew
  : ATTRIBUTE '(' propertyw_list ')'              { $$ = $3; }
  ;

property_list
  : property                                      { $$ = V(op(OP_LIST, {N($1), nullptr})); }
  | property property_list                        { $$ = V(op(OP_LIST, {N($1), N($2)})); }
  ;

propertyw_list
  : propertyw                                     { $$ = V(op(OP_LIST, {N($1), nullptr})); }
  | propertyw propertyw_list                      { $$ = V(op(OP_LIST, {N($1), N($2)})); }
  ;

prop_term
  : data_internal_term
  | data_input_term
  ;

property
  : ATRCLOCK '=' prop_term                        { $$ = V(op(ATRCLOCK, {N($3)})); }
  | ATRRESET '=' prop_term                        { $$ = V(op(ATRRESET, {N($3)})); }
  | REVCLK                                        { $$ = V(op(REVCLK, {})); }
  | LATCH                                         { $$ = V(op(LATCH, {})); }
  | ROM                                           { $$ = V(op(ROM, {})); }
  | RAM                                           { $$ = V(op(RAM, {})); }
  ;

propertyw
  : ATRCLOCK                                      { $$ = V(op(ATRCLOCK, {})); }
  | ATRRESET                                      { $$ = V(op(ATRRESET, {})); }
  ;

/* ---- Simulation directives -------------------------------------------- */

display
  : DISPLAY '(' stringarg ')'                     { $$ = V(op(DISPLAY, {N($3)})); }
  | DISPLAY '(' stringarg ',' vexpr_list ')'      { $$ = V(op(DISPLAY, {N($3), N($5)})); }
  | DISPLAY '(' error ')'                         { $$ = V(nullptr); yyerrok; }
  | WRITE '(' stringarg ')'                       { $$ = V(op(WRITE, {N($3)})); }
  | WRITE '(' stringarg ',' vexpr_list ')'        { $$ = V(op(WRITE, {N($3), N($5)})); }
  | WRITE '(' error ')'                           { $$ = V(nullptr); yyerrok; }
  ;

monitor
  : MONITOR '(' stringarg ',' vexpr_list ')'      { $$ = V(op(MONITOR, {N($3), N($5)})); }
  | MONITOR '(' error ')'                         { $$ = V(nullptr); yyerrok; }
  ;

/* A message goes into the finishing node itself: a separate display on the
 * same clock edge would race with the finish. */
vfinish
  : VFINISH '(' ')'                               { $$ = V(op(VFINISH, {})); }
  | VFINISH                                       { $$ = V(op(VFINISH, {})); }
  | VFINISH '(' stringarg ',' vexpr_list ')'      { $$ = V(op(VFINISH, {N($3), N($5)})); }
  | VFINISH '(' stringarg ')'                     { $$ = V(op(VFINISH, {N($3)})); }
  | VSTOP '(' ')'                                 { $$ = V(op(VSTOP, {})); }
  | VSTOP                                         { $$ = V(op(VSTOP, {})); }
  | VSTOP '(' stringarg ',' vexpr_list ')'        { $$ = V(op(VSTOP, {N($3), N($5)})); }
  | VSTOP '(' stringarg ')'                       { $$ = V(op(VSTOP, {N($3)})); }
  ;

readmemh
  : READMEMH '(' stringarg ',' memory_name ')'    { $$ = V(op(READMEMH, {N($3), N($5)})); }
  | READMEMH '(' stringarg ',' memory_name ',' address ')'
                                                  { $$ = V(op(READMEMH, {N($3), N($5), N($7)})); }
  | READMEMH '(' stringarg ',' memory_name ',' address ',' address ')'
                                                  { $$ = V(op(READMEMH, {N($3), N($5), N($7), N($9)})); }
  ;

readmemb
  : READMEMB '(' stringarg ',' memory_name ')'    { $$ = V(op(READMEMB, {N($3), N($5)})); }
  | READMEMB '(' stringarg ',' memory_name ',' address ')'
                                                  { $$ = V(op(READMEMB, {N($3), N($5), N($7)})); }
  | READMEMB '(' stringarg ',' memory_name ',' address ',' address ')'
                                                  { $$ = V(op(READMEMB, {N($3), N($5), N($7), N($9)})); }
  ;

/* ---- Structure and module declarations -------------------------------- */

struct_declaration
  : STRUCT tag_name '{' tag_list '}' ';'          { if (!keep($$, act_struct_declaration($2, N($4)))) YYERROR; }
  ;

interface_def
  : %empty                                        { $$ = V(nullptr); }
  | INTERFACE                                     { $$ = V(op(INTERFACE, {})); }
  | SIMULATION                                    { $$ = V(velk_only(op(SIMULATION, {}))); }
  ;

module_declaration
  : SFLDECLARE module_name interface_def '{' param_definition_list io_terminal_definition_list
      special_argument_definition_list '}'
      { if (!keep($$, act_module_declaration(false, $1, $2, N($3), N($5), N($6), N($7)))) YYERROR; }
  | VELKDECLARE module_name interface_def '{' param_definition_list io_terminal_definition_list '}'
      { if (!keep($$, act_module_declaration(true, $1, $2, N($3), N($5), N($6), nullptr))) YYERROR; }
  ;

io_terminal_definition
  : INPUT datainputdef_list ';'                   { $$ = V(op(INPUT, {N($2)})); }
  | INPUT attributew datainputdef_list ';'        { $$ = V(op(INPUT, {N($3), N($2)})); }
  | OUTPUT dataoutputdef_list ';'                 { $$ = V(op(OUTPUT, {N($2)})); }
  | INOUT databidirectdef_list ';'                { $$ = V(op(INOUT, {N($2)})); }
  | FUNC_IN control_input_term_list ';'           { $$ = V(op(FUNC_IN, {N($2)})); }
  | FUNC_OUT control_output_term_list ';'         { $$ = V(op(FUNC_OUT, {N($2)})); }
  ;

io_terminal_definition_list
  : %empty                                        { $$ = V(nullptr); }
  | io_terminal_definition_list io_terminal_definition
                                                  { $$ = V(chain(OP_SEQ, N($1), N($2))); }
  ;

param_definition
  : PARAM_INT paramintdef_list ';'                { $$ = V(op(PARAM_INT, {N($2)})); }
  | PARAM_STR paramstrdef_list ';'                { $$ = V(op(PARAM_STR, {N($2)})); }
  ;

param_definition_list
  : %empty                                        { $$ = V(nullptr); }
  | param_definition_list param_definition        { $$ = V(chain(OP_SEQ, N($1), N($2))); }
  ;

special_argument_definition
  : INSTRARG control_input_term '(' ')' ';'       { $$ = V(nullptr); }
  | INSTRARG control_input_term '(' mapping_input_term_list ')' ';'
                                                  { if (!keep($$, act_instrarg(OP_PAIR, $2, SYM_FUNC_IN, N($4)))) YYERROR; }
  | INSTRARG control_output_term '(' ')' ';'      { $$ = V(nullptr); }
  | INSTRARG control_output_term '(' mapping_output_term_list ')' ';'
                                                  { if (!keep($$, act_instrarg(OP_PAIR, $2, SYM_FUNC_OUT, N($4)))) YYERROR; }
  ;

special_argument_definition_list
  : %empty                                        { $$ = V(nullptr); }
  | special_argument_definition_list special_argument_definition
                                                  { $$ = V(chain(OP_LIST, N($1), N($2))); }
  ;

/* ---- Module and circuit definitions ----------------------------------- */

module_definition
  : SFLMODULE module_name '{' module_declaration_list io_facility__definition_list
      normal_argument_definition_list stage_definition_list action_list stage_behavior_list '}'
      { if (!keep($$, act_module_definition(MODULE, $2, {N($4), N($5), N($6), N($7), N($8), N($9)}))) YYERROR; }
  | VELKMODULE module_name '{' facility_definition_list velk_action_list '}'
      { if (!keep($$, act_velk_module_definition($1, $2, N($4), N($5)))) YYERROR; }
  ;

circuit_definition
  : CIRCUIT circuit_name '{' module_declaration_list io_facility__definition_list
      normal_argument_definition_list stage_definition_list action_list stage_behavior_list '}'
      { if (!keep($$, act_module_definition(CIRCUIT, $2, {N($4), N($5), N($6), N($7), N($8), N($9)}))) YYERROR; }
  ;

/* ---- Structure instances and facility definitions --------------------- */

struct_type
  : BUS                                           { $$ = V(op(BUS, {})); }
  | REG                                           { $$ = V(op(REG, {})); }
  | REG attribute                                 { $$ = V(op(REG, {N($2)})); }
  ;

init_val
  : %empty                                        { $$ = V(nullptr); }
  | '=' constant                                  { $$ = $2; }
  | '=' int_expr                                  { $$ = $2; }
  | '=' float_expr                                { $$ = $2; }
  | '=' '{' mem_init_list '}'                     { $$ = V(initial_values_in_written_order(N($3))); }
  ;

struct_namedef_list
  : struct_dname init_val                         { if (!keep($$, act_struct_namedef(nullptr, N($1), N($2)))) YYERROR; }
  | struct_namedef_list ',' struct_dname init_val { if (!keep($$, act_struct_namedef(N($1), N($3), N($4)))) YYERROR; }
  ;

facility_definition
  : FUNC_SELF control_internal_term_list ';'      { $$ = V(op(FUNC_SELF, {N($2)})); }
  | PROCDEF proc_name_def_list ';'                { $$ = $2; }
  | LABELDEF label_name_def_list ';'              { $$ = $2; ++label_decl_count; }
  | FIRSTSTATE state_name ';'                     { $$ = V(op(FIRSTSTATE, {N($2)})); }
  | STATENAME state_definition ';'                { $$ = V(op(STATENAME, {N($2)})); ++state_decl_count; }
  | BUS data_internal_termdef_list ';'            { $$ = V(op(BUS, {N($2)})); }
  | BUSV data_internal_termdef_list ';'           { $$ = V(op(BUSV, {N($2)})); }
  | SEL data_internal_termdef_list ';'            { $$ = V(op(SEL, {N($2)})); }
  | SEL attributew data_internal_termdef_list ';' { $$ = V(op(SEL, {N($3), N($2)})); }
  | SELV data_internal_termdef_list ';'           { $$ = V(op(SELV, {N($2)})); }
  | REG reg_namedef_list ';'                      { $$ = V(op(REG, {N($2)})); }
  | REG attribute reg_namedef_list ';'            { $$ = V(op(REG, {N($3), N($2)})); }
  | REGWS reg_namedef_list ';'                    { $$ = V(op(REGWS, {N($2)})); }
  | REGWR reg_namedef_list ';'                    { $$ = V(op(REGWR, {N($2)})); }
  | MEM mem_namedef_list ';'                      { $$ = V(op(MEM, {N($2)})); }
  | MEM attribute mem_namedef_list ';'            { $$ = V(op(MEM, {N($3), N($2)})); }
  | INTVAR intvar_namedef_list ';'                { $$ = V(op(INTVAR, {N($2)})); }
  | FLOATVAR floatvar_namedef_list ';'            { $$ = V(op(FLOATVAR, {N($2)})); }
  | VAR var_namedef_list ';'                      { $$ = V(op(VAR, {N($2)})); }
  | tag_name struct_type struct_namedef_list ';'  { if (!keep($$, act_struct_instances($1, N($2), N($3)))) YYERROR; }
  | module_name submodule_name_list ';'           { if (!keep($$, act_submodule_instances($1, N($2)))) YYERROR; }
  ;

/* ---- Argument definitions, stages, procedures and labels -------------- */

normal_argument_definition
  : INSTRARG control_output_term '(' ')' ';'      { $$ = V(nullptr); }
  | INSTRARG control_internal_term '(' ')' ';'    { $$ = V(nullptr); }
  | INSTRARG control_output_term '(' mapping_output_term_list ')' ';'
                                                  { if (!keep($$, act_instrarg(INSTRARG, $2, SYM_FUNC_OUT, N($4)))) YYERROR; }
  | INSTRARG submodule_name '.' control_input_term '(' mapping_input_term_list ')' ';'
                                                  { if (!keep($$, act_instrarg_submodule($2, $4, N($6)))) YYERROR; }
  | INSTRARG control_internal_term '(' data_internal_term_list ')' ';'
                                                  { if (!keep($$, act_instrarg(INSTRARG, $2, SYM_FUNC_SELF, N($4)))) YYERROR; }
  ;

mapping_input_term
  : data_input_term
  | data_bidirectional_term
  ;

mapping_output_term
  : data_output_term
  | data_bidirectional_term
  ;

stage_definition
  : STAGENAME stage_name '{' task_list '}'        { if (!keep($$, act_set_declaration(STAGENAME, $2, SYM_STAGE, N($4)))) YYERROR; }
  ;

proc_args
  : %empty                                        { $$ = V(nullptr); }
  | '(' ')'                                       { $$ = V(nullptr); }
  | '(' reg_name_list ')'                         { $$ = $2; }
  | '(' error ')'                                 { YYERROR; }
  ;

proc_name_def
  : proc_name proc_args                           { if (!keep($$, act_set_declaration(PROCNAME, $1, SYM_PROC, N($2)))) YYERROR; }
  ;

proc_name_def_list
  : proc_name_def                                 { $$ = V(op(OP_LIST, {N($1), nullptr})); }
  | proc_name_def ',' proc_name_def_list          { $$ = V(op(OP_LIST, {N($1), N($3)})); }
  ;

label_name_def_list
  : label_name                                    { $$ = V(op(OP_LIST, {N($1), nullptr})); }
  | label_name ',' label_name_def_list            { $$ = V(op(OP_LIST, {N($1), N($3)})); }
  ;

/* ---- Behaviours ------------------------------------------------------- */

control_behavior
  : FUNC control_input_term action                { $$ = V(act_control_behavior(op(FUNC, {N($2), N($3)}), $1)); }
  | FUNC control_internal_term action             { $$ = V(act_control_behavior(op(FUNC, {N($2), N($3)}), $1)); }
  | PROC proc_name action                         { $$ = V(act_control_behavior(op(PROCDEF, {N($2), N($3)}), $1)); }
  | FUNC submodule_name '.' control_output_term action
                                                  { $$ = V(act_control_behavior(op(FUNC, {N($2), N($4), N($5)}), $1)); }
  ;

stage_behavior
  : STAGE stage_name '{' facility_definition_list normal_argument_definition_list
      segment_definition_list action_list segment_behavior_list task_behavior_list '}'
      { if (!keep($$, act_behavior(STAGE, $2, SYM_STAGE, {N($4), N($5), N($6), N($7), N($8), N($9)}))) YYERROR; }
  ;

segment_behavior
  : SEGMENT segment_name '{' facility_definition_list action_list '}'
      { if (!keep($$, act_behavior(SEGMENT, $2, SYM_SEGMENT, {N($4), N($5)}))) YYERROR; }
  ;

state_definition
  : state_name                                    { $$ = V(first(OP_LIST, N($1))); }
  | state_definition ',' state_name               { $$ = V(append(OP_LIST, N($1), N($3))); }
  ;

segment_definition
  : segment_name                                  { $$ = V(first(OP_LIST, N($1))); }
  | segment_definition ',' segment_name           { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

state_behavior
  : STATE state_name action
      { tree_node* n = op(STATE, {N($2), N($3)}); set_keyword_line(n, $1); $$ = V(n); }
  ;

task_behavior
  : TASK task_name action                         { report_error("Y9002:syntax error"); $$ = V(op(TASKBEH, {N($2), N($3)})); }
  ;

/* ---- Actions ---------------------------------------------------------- */

int_for_action
  : GENERATE '(' write_intvar ';' int_expr ';' write_intvar ')' action
      { tree_node* n = op(INTFOR, {N($3), N($5), N($7), N($9)}); set_keyword_line(n, $1); $$ = V(n); }
  ;

action
  : par_block                                     { $$ = V(act_block_action(N($1))); }
  | seq_block                                     { $$ = V(velk_only(N($1))); }
  | alt_block                                     { $$ = V(act_block_action(N($1))); }
  | any_block                                     { $$ = V(act_block_action(N($1))); }
  | int_for_action                                { $$ = V(velk_only(N($1))); }
  | if_block
  | element_action ';'
  | display ';'                                   { $$ = V(velk_only(N($1))); }
  | monitor ';'                                   { $$ = V(velk_only(N($1))); }
  | vfinish ';'                                   { $$ = V(velk_only(N($1))); }
  | readmemh ';'                                  { $$ = V(velk_only(N($1))); }
  | readmemb ';'                                  { $$ = V(velk_only(N($1))); }
  | control_behavior
  | state_behavior
  | write_intvar ';'                              { $$ = V(velk_only(N($1))); }
  | write_floatvar ';'                            { $$ = V(velk_only(N($1))); }
  | write_var ';'                                 { $$ = V(velk_only(N($1))); }
  | error ';'                                     { $$ = V(nullptr); yyerrok; }
  ;

action_list
  : %empty                                        { $$ = V(nullptr); }
  | action_list action                            { $$ = V(append(OP_SEQ, N($1), N($2))); }
  ;

velk_action_list
  : %empty                                        { $$ = V(nullptr); }
  | velk_action_list action                       { $$ = V(append(OP_SEQ, N($1), N($2))); }
  | velk_action_list init_block                   { $$ = V(append(OP_SEQ, N($1), N($2))); }
  ;

for_action
  : par_block
  | element_action
  ;

label_transition
  : GOTO label_name                               { $$ = V(op(GOTO, {N($2)})); }
  ;

seq_action
  : action
  | label_name ':'                                { $$ = V(op(LABEL, {N($1)})); }
  ;

loop_action
  : '{' seq_action_list '}'                       { $$ = $2; }
  ;

constOrint
  : int_expr
  | constant                                      { $$ = V(make_int_node(bits_to_int(N($1)))); }
  ;

seq_action_list
  : %empty                                        { $$ = V(nullptr); }
  | seq_action_list seq_action                    { $$ = V(append_step(N($1), N($2))); }
  | seq_action_list VDELAY '(' int_expr ')'
      { $$ = V(opts().velk_input ? lower_delay(N($1), N($4)) : refuse("Y9007:syntax error")); }
  | seq_action_list WHILE '(' condition ')' loop_action
      {
        if (!opts().velk_input) $$ = V(refuse("Y9007:syntax error"));
        else if (!keep($$, lower_while_loop(N($1), N($4), N($6)))) YYERROR;
      }
  | seq_action_list FOR '(' for_action ';' condition ';' for_action ')' '{' seq_action_list '}'
      {
        if (!opts().velk_input) $$ = V(refuse("Y9009:syntax error"));
        else if (!keep($$, lower_for_loop(N($1), N($4), N($6), N($8), N($11)))) YYERROR;
      }
  | seq_action_list FOR '(' reg_name SETREG constOrint ',' constOrint ')' '{' seq_action_list '}'
      {
        if (!opts().velk_input) $$ = V(refuse("Y9009:syntax error"));
        else if (!keep($$, lower_counting_for(N($1), N($4), N($6), N($8), N($11)))) YYERROR;
      }
  ;

/* ---- Blocks and conditions -------------------------------------------- */

par_block
  : '{' facility_definition_list action_list '}'  { $$ = V(velk_only(op(PAR, {N($2), N($3)}))); }
  | PAR '{' facility_definition_list action_list '}'
      { $$ = V(!opts().velk_input && N($3) ? refuse("Y9003:syntax error") : op(PAR, {N($3), N($4)})); }
  ;

seq_block
  : SEQ '{' facility_definition_list seq_action_list '}'
      { tree_node* n = op(SEQ, {N($4), N($3)}); set_keyword_line(n, $1); $$ = V(n); }
  ;

init_block
  : INIT '{' facility_definition_list seq_action_list '}'
      {
        tree_node* when = op(EQ, {op(VTIME, {}), make_int_node(opts().start_init)});
        tree_node* n = op(IF, {when, op(INIT, {N($4), N($3)})});
        set_keyword_line(n, $1);
        $$ = V(n);
      }
  ;

alt_block
  : ALT '{' facility_definition_list cond_action_list '}'
      { $$ = V(act_alt_any(ALT, $1, N($3), N($4), nullptr)); }
  | ALT '{' facility_definition_list cond_action_list else_action '}'
      { $$ = V(act_alt_any(ALT, $1, N($3), N($4), N($5))); }
  ;

any_block
  : ANY '{' facility_definition_list cond_action_list '}'
      { $$ = V(act_alt_any(ANY, $1, N($3), N($4), nullptr)); }
  | ANY '{' facility_definition_list cond_action_list else_action '}'
      { $$ = V(act_alt_any(ANY, $1, N($3), N($4), N($5))); }
  ;

if_block
  : IF '(' condition ')' action %prec IFX         { if (!keep($$, act_if(N($3), N($5), nullptr, false))) YYERROR; }
  | IF '(' condition ')' action ELSE action       { if (!keep($$, act_if(N($3), N($5), N($7), true))) YYERROR; }
  ;

cond_action_list
  : %empty                                        { $$ = V(nullptr); }
  | cond_action_list cond_action                  { $$ = V(chain(OP_SEQ, N($1), N($2))); }
  ;

cond_action
  : condition ':' action                          { $$ = V(op(OP_COND, {N($1), N($3)})); }
  ;

else_action
  : ELSECOLON action                              { $$ = V(op(ELSE, {N($2)})); }
  ;

condition
  : expr
  | int_expr                                      { if (!opts().velk_input && N($1)) $$ = V(refuse("Y9003:syntax error")); }
  | stringarg EQ stringarg
      {
        if (!keep($$, act_string_compare(N($1), N($3), true))) YYERROR;
        if (!opts().velk_input && N($1)) $$ = V(refuse("Y9003:syntax error"));
      }
  | stringarg NE stringarg
      {
        if (!keep($$, act_string_compare(N($1), N($3), false))) YYERROR;
        if (!opts().velk_input && N($1)) $$ = V(refuse("Y9003:syntax error"));
      }
  ;

/* ---- Element actions -------------------------------------------------- */

element_action
  : write_data_term
  | write_reg
  | write_memory
  | write_concat                                  { $$ = V(velk_only(N($1))); }
  | write_concat_reg                              { $$ = V(velk_only(N($1))); }
  | state_transition
  | label_transition
  | segment_call
  | special_segment_call
  | task_generate
  | task_relay
  | proc_do                                       { $$ = V(velk_only(N($1))); }
  | task_finish
  | control_action
  | nop_action
  | return_exec
  ;

write_concat
  : '.' '{' writable_ident_list '}' '=' expr      { $$ = V(op(OP_ASSIGN, {op(CONCAT, {N($3)}), N($6)})); }
  ;

write_concat_reg
  : '.' '{' reg_list '}' SETREG expr              { $$ = V(op(SETREG, {op(CONCAT, {N($3)}), N($6)})); }
  ;

expr_or_int
  : int_expr
  | expr
  ;

write_intvar
  : INTVARNAME '=' int_expr                       { $$ = V(op(OP_ASSIGN, {N($1), N($3)})); }
  | INTVARNAME PP                                 { $$ = V(op(OP_ASSIGN, {N($1), iop(OP_ADD, {N($1), one()})})); }
  | INTVARNAME MM                                 { $$ = V(op(OP_ASSIGN, {N($1), iop(OP_SUB, {N($1), one()})})); }
  ;

write_floatvar
  : FLOATVARNAME '=' float_expr                   { $$ = V(op(OP_ASSIGN, {N($1), N($3)})); }
  ;

write_var
  : VARNAME '=' expr_or_int                       { $$ = V(op(OP_ASSIGN, {N($1), N($3)})); }
  | VARNAME range '=' expr_or_int                 { $$ = V(op(RANGE, {N($1), N($2), N($4)})); }
  | VARNAME bitsel '=' expr_or_int                { $$ = V(op(RANGE, {N($1), op(OP_PAIR, {N($2), N($2)}), N($4)})); }
  ;

write_data_term
  : data_internal_term '=' expr_or_int            { $$ = V(op(OP_ASSIGN, {N($1), N($3)})); }
  | data_internal_term '=' float_expr             { $$ = V(op(SETFLOAT, {N($1), N($3)})); }
  | data_output_term '=' expr_or_int              { $$ = V(op(OP_ASSIGN, {N($1), N($3)})); }
  | data_bidirectional_term '=' expr_or_int       { $$ = V(op(OP_ASSIGN, {N($1), N($3)})); }
  | submodule_name '.' data_input_term '=' expr_or_int
                                                  { $$ = V(op(OP_ASSIGN, {N($1), N($3), N($5)})); }
  | submodule_name '.' data_bidirectional_term '=' expr_or_int
                                                  { $$ = V(op(OP_ASSIGN, {N($1), N($3), N($5)})); }
  | struct_name '.' tag_member '=' expr_or_int    { $$ = V(op(OP_ASSIGN, {N($1), N($3), N($5)})); }
  | struct_name '=' expr_or_int                   { $$ = V(op(OP_ASSIGN, {op(STRUCT, {N($1)}), N($3)})); }
  | struct_name '=' float_expr                    { $$ = V(op(SETFLOAT, {op(STRUCT, {N($1)}), N($3)})); }
  ;

write_reg
  : reg_name SETREG expr_or_int                   { $$ = V(op(SETREG, {N($1), N($3)})); }
  | reg_name SETREG float_expr                    { $$ = V(op(SETREGFLOAT, {N($1), N($3)})); }
  | reg_name PP                                   { $$ = V(velk_only(op(PP, {N($1)}))); }
  | reg_name MM                                   { $$ = V(velk_only(op(MM, {N($1)}))); }
  | PP reg_name                                   { $$ = V(velk_only(op(PP, {N($2)}))); }
  | MM reg_name                                   { $$ = V(velk_only(op(MM, {N($2)}))); }
  | struct_name '.' tag_member SETREG expr_or_int { $$ = V(velk_only(op(SETREG, {N($1), N($3), N($5)}))); }
  | struct_name '.' tag_member PP
      {
        tree_node* member = op(REFTERM, {N($1), N($3), nullptr});
        $$ = V(velk_only(op(SETREG, {N($1), N($3), op(OP_ADD, {member, one()})})));
      }
  | struct_name '.' tag_member MM
      {
        tree_node* member = op(REFTERM, {N($1), N($3), nullptr});
        $$ = V(velk_only(op(SETREG, {N($1), N($3), op(OP_SUB, {member, one()})})));
      }
  | struct_name SETREG expr_or_int                { $$ = V(velk_only(op(SETREG, {op(STRUCT, {N($1)}), N($3)}))); }
  | struct_name SETREG float_expr                 { $$ = V(velk_only(op(SETREGFLOAT, {op(STRUCT, {N($1)}), N($3)}))); }
  | struct_name PP
      {
        tree_node* sum = op(OP_ADD, {op(STRUCT, {N($1)}), one()});
        $$ = V(velk_only(op(SETREG, {op(STRUCT, {N($1)}), sum})));
      }
  | struct_name MM
      {
        tree_node* difference = op(OP_SUB, {op(STRUCT, {N($1)}), one()});
        $$ = V(velk_only(op(SETREG, {op(STRUCT, {N($1)}), difference})));
      }
  ;

write_memory
  : memory_name MEMLEFT address MEMRIGHT SETREG expr_or_int
                                                  { $$ = V(op(SETMEM, {N($1), N($3), N($6)})); }
  | memory_name IDXLEFT address IDXRIGHT SETREG expr_or_int
                                                  { $$ = V(op(SETMEM, {N($1), N($3), N($6)})); }
  ;

state_transition
  : GOTO state_name                               { $$ = V(op(GOTO, {N($2)})); }
  ;

segment_call
  : CALL segment_name '(' return_state_name ')'   { $$ = V(op(CALL, {N($2), N($4)})); }
  ;

special_segment_call
  : CALL segment_name '(' ')'                     { $$ = V(op(CALL, {N($2)})); }
  ;

return_exec
  : RETURN                                        { $$ = V(op(RETURN, {})); }
  | RETURN expr_or_int                            { $$ = V(opts().velk_input ? op(RETURN, {N($2)}) : refuse("Y9012:syntax error")); }
  ;

task_generate
  : GENERATE stage_name '.' task_name '(' proc_arg_list ')'
                                                  { $$ = V(op(GENERATE, {N($2), N($4), N($6)})); }
  | GENERATE stage_name '.' task_name '(' ')'     { $$ = V(op(GENERATE, {N($2), N($4), nullptr})); }
  ;

task_relay
  : RELAY stage_name '.' task_name '(' proc_arg_list ')'
                                                  { $$ = V(op(OP_SEQ, {op(GENERATE, {N($2), N($4), N($6)}), op(FINISH, {})})); }
  | RELAY stage_name '.' task_name '(' ')'        { $$ = V(op(OP_SEQ, {op(GENERATE, {N($2), N($4), nullptr}), op(FINISH, {})})); }
  | stage_name '.' task_name '(' proc_arg_list ')'
                                                  { $$ = V(op(RELAY, {N($1), N($3), N($5)})); }
  | stage_name '.' task_name '(' ')'              { $$ = V(op(RELAY, {N($1), N($3), nullptr})); }
  ;

proc_do
  : proc_name '(' proc_arg_list ')'               { $$ = V(op(PROC, {N($1), N($3)})); }
  | proc_name '(' ')'                             { $$ = V(op(PROC, {N($1), nullptr})); }
  | proc_name '.' INVOKE '(' proc_arg_list ')'    { $$ = V(op(PROC, {N($1), N($5), nullptr})); }
  | proc_name '.' INVOKE '(' ')'                  { $$ = V(op(PROC, {N($1), nullptr, nullptr})); }
  ;

task_finish
  : FINISH                                        { $$ = V(op(FINISH, {})); }
  | FINISH '(' ')'                                { $$ = V(velk_only(op(FINISH, {}))); }
  | proc_name '.' FINISH '(' ')'                  { $$ = V(velk_only(op(FINISH, {N($1)}))); }
  ;

proc_arg_list
  : proc_arg                                      { $$ = V(first(OP_LIST, N($1))); }
  | proc_arg_list ',' proc_arg                    { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

input_arg_list
  : input_arg                                     { $$ = V(first(OP_LIST, N($1))); }
  | input_arg_list ',' input_arg                  { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

output_arg_list
  : output_arg                                    { $$ = V(first(OP_LIST, N($1))); }
  | output_arg_list ',' output_arg                { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

internal_arg_list
  : internal_arg                                  { $$ = V(first(OP_LIST, N($1))); }
  | internal_arg_list ',' internal_arg            { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

control_action
  : control_output_term '(' output_arg_list ')'
      { if (!keep($$, act_control_activation($1, N($3), SYM_FUNC_OUT, "Y9013:output argument is not declared"))) YYERROR; }
  | control_output_term '(' ')'                   { $$ = V(op(DO, {N($1), nullptr})); }
  | submodule_name '.' control_input_term '(' input_arg_list ')'
                                                  { $$ = V(op(DO, {N($1), N($3), N($5)})); }
  | submodule_name '.' control_input_term '(' ')' { $$ = V(op(DO, {N($1), N($3), nullptr})); }
  | control_internal_term '(' internal_arg_list ')'
      { if (!keep($$, act_control_activation($1, N($3), SYM_FUNC_SELF, "Y9014:argument is not declared"))) YYERROR; }
  | control_internal_term '(' ')'                 { $$ = V(op(DO, {N($1), nullptr})); }
  ;

nop_action
  : %empty                                        { $$ = V(op(NOP, {})); }
  ;

return_state_name
  : state_name
  ;

proc_arg
  : expr_or_int
  | reg_name SETREG expr                          { $$ = V(op(SETREG, {N($1), N($3)})); }
  | struct_name SETREG expr                       { $$ = V(op(SETREG, {op(STRUCT, {N($1)}), N($3)})); }
  ;

input_arg
  : expr_or_int
  | mapping_input_term '=' expr                   { $$ = V(op(OP_ASSIGN, {N($1), N($3)})); }
  ;

output_arg
  : expr_or_int
  | mapping_output_term '=' expr                  { $$ = V(op(OP_ASSIGN, {N($1), N($3)})); }
  ;

internal_arg
  : expr_or_int
  | data_internal_term '=' expr                   { $$ = V(op(OP_ASSIGN, {N($1), N($3)})); }
  ;

expr_list
  : expr                                          { $$ = V(first(OP_LIST, N($1))); }
  | expr_list ',' expr                            { $$ = V(append(OP_LIST, N($1), N($3))); }
  ;

vexpr_list
  : vexpr                                         { $$ = V(first(OP_LIST, N($1))); }
  | vexpr_list ',' vexpr                          { $$ = V(append(OP_LIST, N($1), N($3))); }
  ;

vexpr
  : expr_or_int
  | float_expr
  ;

/* ---- Signal expressions ----------------------------------------------- */

expr
  : expr OROP expr                                { $$ = V(op(OROP, {N($1), N($3)})); }
  | expr XOROP expr                               { $$ = V(op(XOROP, {N($1), N($3)})); }
  | expr ANDOP expr                               { $$ = V(op(ANDOP, {N($1), N($3)})); }
  | expr CONCAT expr                              { $$ = V(op(CONCAT, {N($1), N($3)})); }
  | expr '*' expr                                 { $$ = V(op(OP_MUL, {N($1), N($3)})); }
  | expr '+' expr                                 { $$ = V(op(OP_ADD, {N($1), N($3), nullptr})); }
  | expr '-' expr                                 { $$ = V(op(OP_SUB, {N($1), N($3), nullptr})); }
  | expr RSHIFT expr                              { $$ = V(op(RSHIFT, {N($1), N($3)})); }
  | expr RSHIFT int_expr                          { $$ = V(op(RSHIFT, {N($1), N($3)})); }
  | expr LSHIFT expr                              { $$ = V(op(LSHIFT, {N($1), N($3)})); }
  | expr LSHIFT int_expr                          { $$ = V(op(LSHIFT, {N($1), N($3)})); }
  | expr LANDOP expr
      { $$ = V(op(ANDOP, {op(WOR, {N($1), nullptr, nullptr}), op(WOR, {N($3), nullptr, nullptr})})); }
  | expr LOROP expr
      { $$ = V(op(OROP, {op(WOR, {N($1), nullptr, nullptr}), op(WOR, {N($3), nullptr, nullptr})})); }
  | expr LT expr                                  { $$ = V(op(LT, {N($1), N($3), nullptr})); }
  | expr LE expr                                  { $$ = V(op(LE, {N($1), N($3), nullptr})); }
  | expr GT expr                                  { $$ = V(op(GT, {N($1), N($3), nullptr})); }
  | expr GE expr                                  { $$ = V(op(GE, {N($1), N($3), nullptr})); }
  | expr EQ expr                                  { $$ = V(op(EQ, {N($1), N($3), nullptr})); }
  | expr NE expr                                  { $$ = V(op(NE, {N($1), N($3), nullptr})); }
  | expr '+' int_expr                             { $$ = V(op(OP_ADD, {N($1), N($3), nullptr})); }
  | expr '-' int_expr                             { $$ = V(op(OP_SUB, {N($1), N($3), nullptr})); }
  | expr LT int_expr                              { $$ = V(op(LT, {N($1), N($3), nullptr})); }
  | expr LE int_expr                              { $$ = V(op(LE, {N($1), N($3), nullptr})); }
  | expr GT int_expr                              { $$ = V(op(GT, {N($1), N($3), nullptr})); }
  | expr GE int_expr                              { $$ = V(op(GE, {N($1), N($3), nullptr})); }
  | expr EQ int_expr                              { $$ = V(op(EQ, {N($1), N($3), nullptr})); }
  | expr NE int_expr                              { $$ = V(op(NE, {N($1), N($3), nullptr})); }
  | expr OROP int_expr                            { $$ = V(op(OROP, {N($1), N($3)})); }
  | expr XOROP int_expr                           { $$ = V(op(XOROP, {N($1), N($3)})); }
  | expr ANDOP int_expr                           { $$ = V(op(ANDOP, {N($1), N($3)})); }
  | IF '(' expr_or_int ')' expr_or_int ELSE expr
      { $$ = V(opts().velk_input ? op(IF, {N($3), N($5), N($7)}) : refuse("Y9016:syntax error")); }
  | IF '(' expr_or_int ')' expr_or_int ELSE int_expr
      { $$ = V(opts().velk_input ? op(IF, {N($3), N($5), N($7)}) : refuse("Y9016:syntax error")); }
  | extension_number unary_expr                   { $$ = V(op(SEXT, {N($1), N($2)})); }
  | int_expr '\'' unary_expr                      { $$ = V(act_sized(OP_SIZED, N($1), N($3))); }
  | int_expr NVALUE                               { $$ = V(act_sized(OP_SIZED, N($1), N($2))); }
  | int_expr '{' unary_expr '}'                   { $$ = V(act_sized(REP, N($1), N($3))); }
  | unary_expr
  ;

unary_expr
  : NOTOP unary_expr                              { $$ = V(op(NOTOP, {N($2)})); }
  | '-' unary_expr                                { $$ = V(op(OP_SUB, {N($2)})); }
  | VTIME                                         { $$ = V(op(VTIME, {})); }
  | LNOTOP unary_expr                             { $$ = V(op(NOTOP, {op(WOR, {N($2), nullptr, nullptr}), nullptr})); }
  | WOR unary_expr                                { $$ = V(op(WOR, {N($2), nullptr})); }
  | WXOR unary_expr                               { $$ = V(op(WXOR, {N($2), nullptr})); }
  | WAND unary_expr                               { $$ = V(op(WAND, {N($2), nullptr})); }
  | OROP unary_expr                               { $$ = V(op(WOR, {N($2), nullptr})); }
  | XOROP unary_expr                              { $$ = V(op(WXOR, {N($2), nullptr})); }
  | ANDOP unary_expr                              { $$ = V(op(WAND, {N($2), nullptr})); }
  | '{' expr_list '}'                             { $$ = V(opts().velk_input ? op(CONCAT, {N($2)}) : refuse("Y9015:syntax error")); }
  | ident IDXLEFT expr IDXRIGHT                   { $$ = V(op(OP_SELECT, {N($1), N($3), nullptr})); }
  | '(' expr ')' IDXLEFT expr IDXRIGHT            { $$ = V(op(OP_SELECT, {N($2), N($5), nullptr})); }
  | '(' expr ')' bitsel                           { $$ = V(op(OP_SELECT, {N($2), N($4), nullptr})); }
  | '(' expr ')' range                            { if (!keep($$, act_select_range(N($2), N($4)))) YYERROR; }
  | ident bitsel                                  { $$ = V(op(OP_SELECT, {N($1), N($2), nullptr})); }
  | ident range                                   { if (!keep($$, act_select_range(N($1), N($2)))) YYERROR; }
  | ident
  | '(' expr ')'                                  { $$ = $2; }
  | '(' error ')'                                 { YYERROR; }
  | constant
  | reg_name PP                                   { $$ = V(velk_only(op(PP, {N($1)}))); }
  | reg_name MM                                   { $$ = V(velk_only(op(MM, {N($1)}))); }
  | PP reg_name                                   { $$ = V(velk_only(act_pre_increment(N($2), OP_ADD))); }
  | MM reg_name                                   { $$ = V(velk_only(act_pre_increment(N($2), OP_SUB))); }
  ;

writable_ident_list
  : writable_ident                                { $$ = V(first(OP_LIST, N($1))); }
  | writable_ident_list ',' writable_ident        { $$ = V(append(OP_LIST, N($1), N($3))); }
  ;

reg_list
  : reg_name                                      { $$ = V(first(OP_LIST, N($1))); }
  | reg_list ',' reg_name                         { $$ = V(append(OP_LIST, N($1), N($3))); }
  | struct_name                                   { $$ = V(first(OP_LIST, op(STRUCT, {N($1)}))); }
  | reg_list ',' struct_name                      { $$ = V(append(OP_LIST, N($1), op(STRUCT, {N($3)}))); }
  ;

writable_ident
  : VARNAME
  | data_internal_term
  | data_output_term
  | data_bidirectional_term
  | submodule_name '.' data_bidirectional_term    { $$ = V(op(REFTERM, {N($1), N($3), nullptr})); }
  | submodule_name '.' data_input_term            { $$ = V(op(REFTERM, {N($1), N($3), nullptr})); }
  ;

/* ---- Names in expressions --------------------------------------------- */

ident
  : reg_name
  | VARNAME
  | struct_name                                   { $$ = V(op(STRUCT, {N($1)})); }
  | '(' tag_name ')' '(' expr ')' '.' tag_member  { $$ = V(op(CAST, {N($5), N($2), N($8)})); }
  | data_internal_term
  | data_output_term                              { if (!keep($$, act_read_check(read_kind::own_output, N($1)))) YYERROR; }
  | data_bidirectional_term
  | submodule_name '.' data_bidirectional_term    { $$ = V(op(REFTERM, {N($1), N($3), nullptr})); }
  | submodule_name '.' data_input_term
      {
        tree_node* ref = op(REFTERM, {N($1), N($3), nullptr});
        if (!keep($$, act_read_check(read_kind::submodule_input, ref))) YYERROR;
      }
  | proc_name
  | RANDOM                                        { $$ = V(act_random()); }
  | memory_name IDXLEFT address IDXRIGHT          { $$ = V(op(REFMEM, {N($1), N($3)})); }
  | memory_name MEMLEFT address MEMRIGHT          { $$ = V(op(REFMEM, {N($1), N($3)})); }
  | stage_name '.' task_name                      { $$ = V(op(REFTASK, {N($1), N($3)})); }
  | control_internal_term
  | data_input_term
  | control_input_term
  | control_output_term                           { if (!keep($$, act_read_check(read_kind::own_func_out, N($1)))) YYERROR; }
  | struct_name '.' tag_member                    { $$ = V(op(REFTERM, {N($1), N($3), nullptr})); }
  | submodule_name '.' data_output_term           { $$ = V(op(REFTERM, {N($1), N($3), nullptr})); }
  | submodule_name '.' control_output_term        { $$ = V(op(REFTERM, {N($1), N($3), nullptr})); }
  | submodule_name '.' control_input_term
      {
        tree_node* ref = op(REFTERM, {N($1), N($3), nullptr});
        if (!keep($$, act_read_check(read_kind::submodule_func_in, ref))) YYERROR;
      }
  | submodule_name '.' control_input_term '(' input_arg_list ')'
                                                  { if (!keep($$, act_call_value(N($1), $3, SYM_FUNC_IN, N($5)))) YYERROR; }
  | submodule_name '.' control_input_term '(' ')' { if (!keep($$, act_call_value(N($1), $3, SYM_FUNC_IN, nullptr))) YYERROR; }
  | submodule_name '.' control_input_term '(' input_arg_list ')' '.' data_output_term
      { $$ = V(op(REFTERM, {N($1), N($8), op(DO, {N($1), N($3), N($5)})})); }
  | submodule_name '.' control_input_term '(' ')' '.' data_output_term
      { $$ = V(op(REFTERM, {N($1), N($7), op(DO, {N($1), N($3), nullptr})})); }
  | submodule_name '.' control_input_term '(' input_arg_list ')' '.' control_output_term
      { $$ = V(op(REFTERM, {N($1), N($8), op(DO, {N($1), N($3), N($5)})})); }
  | submodule_name '.' control_input_term '(' ')' '.' control_output_term
      { $$ = V(op(REFTERM, {N($1), N($7), op(DO, {N($1), N($3), nullptr})})); }
  | submodule_name '.' control_input_term '(' input_arg_list ')' '.' data_bidirectional_term
      { $$ = V(op(REFTERM, {N($1), N($8), op(DO, {N($1), N($3), N($5)})})); }
  | submodule_name '.' control_input_term '(' ')' '.' data_bidirectional_term
      { $$ = V(op(REFTERM, {N($1), N($7), op(DO, {N($1), N($3), nullptr})})); }
  | control_internal_term '(' internal_arg_list ')'
                                                  { if (!keep($$, act_call_value(nullptr, $1, SYM_FUNC_SELF, N($3)))) YYERROR; }
  | control_internal_term '(' ')'                 { if (!keep($$, act_call_value(nullptr, $1, SYM_FUNC_SELF, nullptr))) YYERROR; }
  | control_internal_term '(' internal_arg_list ')' '.' data_internal_term
      { $$ = V(op(REFTERM, {N($6), op(DO, {N($1), N($3)})})); }
  | control_internal_term '(' ')' '.' data_internal_term
      { $$ = V(op(REFTERM, {N($5), op(DO, {N($1), nullptr})})); }
  | control_output_term '(' output_arg_list ')'   { if (!keep($$, act_call_value(nullptr, $1, SYM_FUNC_OUT, N($3)))) YYERROR; }
  | control_output_term '(' ')'                   { if (!keep($$, act_call_value(nullptr, $1, SYM_FUNC_OUT, nullptr))) YYERROR; }
  | control_output_term '(' output_arg_list ')' '.' data_input_term
      { $$ = V(op(REFTERM, {N($6), op(DO, {N($1), N($3)})})); }
  | control_output_term '(' ')' '.' data_input_term
      { $$ = V(op(REFTERM, {N($5), op(DO, {N($1), nullptr})})); }
  | control_output_term '(' output_arg_list ')' '.' data_bidirectional_term
      { $$ = V(op(REFTERM, {N($6), op(DO, {N($1), N($3)})})); }
  | control_output_term '(' ')' '.' data_bidirectional_term
      { $$ = V(op(REFTERM, {N($5), op(DO, {N($1), nullptr})})); }
  ;

address
  : expr
  | int_expr
  ;

/* ---- Lists of definitions --------------------------------------------- */

module_declaration_list
  : %empty                                        { $$ = V(nullptr); }
  | module_declaration_list module_declaration    { $$ = V(chain(OP_SEQ, N($1), N($2))); }
  ;

facility_definition_list
  : %empty                                        { $$ = V(nullptr); }
  | facility_definition_list facility_definition  { $$ = V(append(OP_SEQ, N($1), N($2))); }
  ;

io_facility__definition_list
  : %empty                                        { $$ = V(nullptr); }
  | io_facility__definition_list io_terminal_definition
                                                  { $$ = V(append(OP_SEQ, N($1), N($2))); }
  | io_facility__definition_list facility_definition
                                                  { $$ = V(append(OP_SEQ, N($1), N($2))); }
  ;

submodule_name_list
  : submodule_dname                               { $$ = V(first(OP_LIST, N($1))); }
  | submodule_name_list ',' submodule_dname       { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

normal_argument_definition_list
  : %empty                                        { $$ = V(nullptr); }
  | normal_argument_definition_list normal_argument_definition
                                                  { $$ = V(chain(OP_SEQ, N($1), N($2))); }
  ;

control_input_term_list
  : control_input_term_def                        { $$ = V(first(OP_LIST, N($1))); }
  | control_input_term_list ',' control_input_term_def
                                                  { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

control_internal_term_list
  : control_internal_term_def                     { $$ = V(first(OP_LIST, N($1))); }
  | control_internal_term_list ',' control_internal_term_def
                                                  { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

control_output_term_list
  : control_output_term_def                       { $$ = V(first(OP_LIST, N($1))); }
  | control_output_term_list ',' control_output_term_def
                                                  { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

data_internal_termdef
  : data_internal_term                            { $$ = V(op(TERM, {N($1), one()})); }
  | data_internal_term width                      { if (!keep($$, act_record_width($1, SYM_WIRE, N($2)))) YYERROR; }
  ;

data_internal_termdef_list
  : data_internal_termdef                         { $$ = V(first(OP_LIST, N($1))); }
  | data_internal_termdef_list ',' data_internal_termdef
                                                  { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

data_internal_term_list
  : data_internal_term                            { $$ = V(first(OP_LIST, N($1))); }
  | data_bidirectional_term                       { $$ = V(first(OP_LIST, N($1))); }
  | data_output_term                              { $$ = V(first(OP_LIST, N($1))); }
  | data_internal_term_list ',' data_internal_term
                                                  { $$ = V(chain(OP_LIST, N($1), N($3))); }
  | data_internal_term_list ',' data_bidirectional_term
                                                  { $$ = V(chain(OP_LIST, N($1), N($3))); }
  | data_internal_term_list ',' data_output_term  { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

/* ---- Parameters and terminal definitions ------------------------------ */

paramstrtermdef
  : param_str_term
  ;

paramstrdef_list
  : paramstrtermdef                               { $$ = V(first(OP_LIST, N($1))); }
  | paramstrtermdef '=' stringarg                 { if (!keep($$, act_param_def($1, SYM_PARAM_STR, N($3)))) YYERROR; }
  | paramstrdef_list ',' paramstrtermdef          { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

paraminttermdef
  : param_int_term
  ;

paramintdef_list
  : paraminttermdef                               { $$ = V(first(OP_LIST, N($1))); }
  | paraminttermdef '=' int_expr                  { if (!keep($$, act_param_def($1, SYM_PARAM_INT, N($3)))) YYERROR; }
  | paramintdef_list ',' paraminttermdef          { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

datainputtermdef
  : data_input_term                               { $$ = V(op(TERM, {N($1), one()})); }
  | data_input_term width                         { if (!keep($$, act_record_width($1, SYM_INPUT, N($2)))) YYERROR; }
  ;

datainputdef_list
  : datainputtermdef                              { $$ = V(first(OP_LIST, N($1))); }
  | datainputdef_list ',' datainputtermdef        { $$ = V(append(OP_LIST, N($1), N($3))); }
  ;

dataoutputtermdef
  : data_output_term                              { $$ = V(op(TERM, {N($1), one()})); }
  | data_output_term width                        { if (!keep($$, act_record_width($1, SYM_OUTPUT, N($2)))) YYERROR; }
  ;

dataoutputdef_list
  : dataoutputtermdef                             { $$ = V(first(OP_LIST, N($1))); }
  | dataoutputdef_list ',' dataoutputtermdef      { $$ = V(append(OP_LIST, N($1), N($3))); }
  ;

databidirecttermdef
  : data_bidirectional_term                       { $$ = V(op(TERM, {N($1), one()})); }
  | data_bidirectional_term width                 { if (!keep($$, act_record_width($1, SYM_INOUT, N($2)))) YYERROR; }
  ;

databidirectdef_list
  : databidirecttermdef                           { $$ = V(first(OP_LIST, N($1))); }
  | databidirectdef_list ',' databidirecttermdef  { $$ = V(append(OP_LIST, N($1), N($3))); }
  ;

mapping_input_term_list
  : mapping_input_term                            { $$ = V(first(OP_LIST, N($1))); }
  | mapping_input_term_list ',' mapping_input_term
                                                  { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

mapping_output_term_list
  : mapping_output_term                           { $$ = V(first(OP_LIST, N($1))); }
  | mapping_output_term_list ',' mapping_output_term
                                                  { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

/* ---- Stages, tasks and segments (SFL) --------------------------------- */

task
  : TASKDEF task_name '(' ')' ';'                 { $$ = V(op(TASK, {N($2), nullptr})); }
  | TASKDEF task_name '(' reg_name_list ')' ';'   { $$ = V(op(TASK, {N($2), N($4)})); }
  ;

task_list
  : %empty                                        { $$ = V(nullptr); }
  | task_list task                                { $$ = V(chain(OP_LIST, N($1), N($2))); }
  ;

stage_definition_list
  : %empty                                        { $$ = V(nullptr); }
  | stage_definition_list stage_definition        { $$ = V(chain(OP_SEQ, N($1), N($2))); }
  ;

stage_behavior_list
  : %empty                                        { $$ = V(nullptr); }
  | stage_behavior_list stage_behavior            { $$ = V(chain(OP_SEQ, N($1), N($2))); }
  ;

segment_behavior_list
  : %empty                                        { $$ = V(nullptr); }
  | segment_behavior_list segment_behavior        { $$ = V(chain(OP_SEQ, N($1), N($2))); }
  ;

task_behavior_list
  : %empty                                        { $$ = V(nullptr); }
  | task_behavior_list task_behavior              { $$ = V(chain(OP_SEQ, N($1), N($2))); }
  ;

segment_definition_list
  : %empty                                        { $$ = V(nullptr); }
  | segment_definition_list SEGMENTNAME segment_definition ';'
                                                  { $$ = V(chain(OP_SEQ, N($1), op(SEGMENTNAME, {N($3)}))); }
  ;

/* ---- Registers, memories and variables -------------------------------- */

/* Read as a reverse chain (left recursion: the parser's stack stays flat for
   a ROM image of any length), put in written order where it ends. */
mem_init_list
  : constant                                      { $$ = V(op(INITVAL, {N($1), nullptr})); }
  | int_expr                                      { $$ = V(op(INITVAL, {N($1), nullptr})); }
  | float_expr                                    { $$ = V(op(INITVAL, {N($1), nullptr})); }
  | mem_init_list ',' constant                    { $$ = V(op(INITVAL, {N($3), N($1)})); }
  | mem_init_list ',' int_expr                    { $$ = V(op(INITVAL, {N($3), N($1)})); }
  | mem_init_list ',' float_expr                  { $$ = V(op(INITVAL, {N($3), N($1)})); }
  ;

mem_namedef
  : memory_name word_number                       { if (!keep($$, act_mem_namedef($1, N($2), nullptr, nullptr))) YYERROR; }
  | memory_name word_number width                 { if (!keep($$, act_mem_namedef($1, N($2), N($3), nullptr))) YYERROR; }
  | memory_name word_number '=' '{' mem_init_list '}'
      { if (!keep($$, act_mem_namedef($1, N($2), nullptr, initial_values_in_written_order(N($5))))) YYERROR; }
  | memory_name word_number width '=' '{' mem_init_list '}'
      { if (!keep($$, act_mem_namedef($1, N($2), N($3), initial_values_in_written_order(N($6))))) YYERROR; }
  ;

intvar_namedef_list
  : INTVARNAME                                    { $$ = V(first(OP_LIST, N($1))); }
  | intvar_namedef_list ',' INTVARNAME            { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

floatvar_namedef_list
  : FLOATVARNAME                                  { $$ = V(first(OP_LIST, N($1))); }
  | floatvar_namedef_list ',' FLOATVARNAME        { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

var_namedef
  : VARNAME                                       { $$ = V(op(TERM, {N($1), one()})); }
  | VARNAME width
      {
        symbol_entry* var = symbol_of($1, SYM_VARIABLE);
        if (!var) {
          bad_symbol();
          YYERROR;
        }
        var->flags |= FLAG_VECTOR;
        $$ = V(op(TERM, {N($1), N($2)}));
      }
  ;

var_namedef_list
  : var_namedef                                   { $$ = V(first(OP_LIST, N($1))); }
  | var_namedef_list ',' var_namedef              { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

mem_namedef_list
  : mem_namedef                                   { $$ = V(first(OP_LIST, N($1))); }
  | mem_namedef_list ',' mem_namedef              { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

reg_namedef
  : reg_name                                      { $$ = V(op(TERM, {N($1), one()})); }
  | reg_name '=' constant                         { if (!keep($$, act_reg_namedef($1, nullptr, N($3), false))) YYERROR; }
  | reg_name '=' int_expr                         { if (!keep($$, act_reg_namedef($1, nullptr, N($3), true))) YYERROR; }
  | reg_name width                                { if (!keep($$, act_record_width($1, SYM_REG, N($2)))) YYERROR; }
  | reg_name width '=' constant                   { if (!keep($$, act_reg_namedef($1, N($2), N($4), false))) YYERROR; }
  | reg_name width '=' int_expr                   { if (!keep($$, act_reg_namedef($1, N($2), N($4), true))) YYERROR; }
  | reg_name width '=' float_expr                 { if (!keep($$, act_reg_real_namedef($1, N($2), N($4)))) YYERROR; }
  ;

reg_namedef_list
  : reg_namedef                                   { $$ = V(first(OP_LIST, N($1))); }
  | reg_namedef_list ',' reg_namedef              { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

reg_name_list
  : reg_name                                      { $$ = V(first(OP_LIST, N($1))); }
  | struct_name                                   { $$ = V(first(OP_LIST, op(STRUCT, {N($1)}))); }
  | reg_name_list ',' reg_name                    { $$ = V(chain(OP_LIST, N($1), N($3))); }
  | reg_name_list ',' struct_name                 { $$ = V(chain(OP_LIST, N($1), op(STRUCT, {N($3)}))); }
  ;

tag_list
  : tag_member ';'                                { $$ = V(first(OP_LIST, op(TERM, {N($1), one()}))); }
  | tag_member width ';'                          { $$ = V(first(OP_LIST, op(TERM, {N($1), N($2)}))); }
  | tag_list tag_member ';'                       { $$ = V(chain(OP_LIST, N($1), op(TERM, {N($2), one()}))); }
  | tag_list tag_member width ';'                 { $$ = V(chain(OP_LIST, N($1), op(TERM, {N($2), N($3)}))); }
  ;

/* ---- Module, instance and structure names ----------------------------- */

module_name
  : MODULENAME
  ;

param_value
  : param_int_term '=' int_expr                   { $$ = V(op(PARAM_INT, {N($1), N($3)})); }
  | param_str_term '=' stringarg                  { $$ = V(op(PARAM_STR, {N($1), N($3)})); }
  ;

param_value_list
  : param_value                                   { $$ = V(first(OP_LIST, N($1))); }
  | param_value_list ',' param_value              { $$ = V(chain(OP_LIST, N($1), N($3))); }
  ;

submodule_dname
  : SUBMODULENAME                                 { if (!keep($$, act_submodule_dname($1, nullptr, nullptr))) YYERROR; }
  | SUBMODULENAME width                           { if (!keep($$, act_submodule_dname($1, nullptr, N($2)))) YYERROR; }
  | SUBMODULENAME '(' ')'                         { if (!keep($$, act_submodule_dname($1, nullptr, nullptr))) YYERROR; }
  | SUBMODULENAME '(' param_value_list ')'        { if (!keep($$, act_submodule_dname($1, N($3), nullptr))) YYERROR; }
  | SUBMODULENAME '(' ')' width                   { if (!keep($$, act_submodule_dname($1, nullptr, N($4)))) YYERROR; }
  | SUBMODULENAME '(' param_value_list ')' width  { if (!keep($$, act_submodule_dname($1, N($3), N($5)))) YYERROR; }
  ;

submodule_name
  : SUBMODULENAME
  | SUBMODULENAME bitsel                          { $$ = V(op(SUBMODULENAME, {N($1), N($2)})); }
  ;

circuit_name
  : MODULENAME
  ;

struct_name
  : STRUCTNAME
  | STRUCTINAME bitsel                            { $$ = V(op(TAGNAME, {N($1), N($2)})); }
  ;

struct_dname
  : STRUCTNAME
  | STRUCTNAME width                              { if (!keep($$, act_struct_dname_array($1, N($2)))) YYERROR; }
  ;

tag_name : TAGNAME ;
tag_member : TAGMEMBER ;
data_input_term : INPUTNAME ;
data_output_term : OUTPUTNAME ;
data_bidirectional_term : INOUTNAME ;
data_internal_term : TERMNAME ;
control_input_term : FUNC_IN_NAME ;

/* ---- Control terminals ------------------------------------------------ */

control_term
  : %empty                                        { $$ = V(nullptr); }
  | ':' data_output_term                          { $$ = $2; }
  | ':' data_bidirectional_term                   { $$ = $2; }
  ;

control_in_term
  : %empty                                        { $$ = V(nullptr); }
  | ':' data_input_term                           { $$ = $2; }
  | ':' data_bidirectional_term                   { $$ = $2; }
  ;

control_self_term
  : %empty                                        { $$ = V(nullptr); }
  | ':' data_internal_term                        { $$ = $2; }
  ;

control_input_term_def
  : FUNC_IN_NAME control_term                     { if (!keep($$, act_control_term_def($1, SYM_FUNC_IN, nullptr, N($2)))) YYERROR; }
  | FUNC_IN_NAME '(' ')' control_term             { if (!keep($$, act_control_term_def($1, SYM_FUNC_IN, nullptr, N($4)))) YYERROR; }
  | FUNC_IN_NAME '(' mapping_input_term_list ')' control_term
                                                  { if (!keep($$, act_control_term_def($1, SYM_FUNC_IN, N($3), N($5)))) YYERROR; }
  ;

control_output_term : FUNC_OUT_NAME ;

control_output_term_def
  : FUNC_OUT_NAME control_in_term                 { if (!keep($$, act_control_term_def($1, SYM_FUNC_OUT, nullptr, N($2)))) YYERROR; }
  | FUNC_OUT_NAME '(' ')' control_in_term         { if (!keep($$, act_control_term_def($1, SYM_FUNC_OUT, nullptr, N($4)))) YYERROR; }
  | FUNC_OUT_NAME '(' mapping_output_term_list ')' control_in_term
                                                  { if (!keep($$, act_control_term_def($1, SYM_FUNC_OUT, N($3), N($5)))) YYERROR; }
  ;

control_internal_term : FUNC_SELF_NAME ;

control_internal_term_def
  : FUNC_SELF_NAME control_self_term              { if (!keep($$, act_control_term_def($1, SYM_FUNC_SELF, nullptr, N($2)))) YYERROR; }
  | FUNC_SELF_NAME '(' ')' control_self_term      { if (!keep($$, act_control_term_def($1, SYM_FUNC_SELF, nullptr, N($4)))) YYERROR; }
  | FUNC_SELF_NAME '(' data_internal_term_list ')' control_self_term
                                                  { if (!keep($$, act_control_term_def($1, SYM_FUNC_SELF, N($3), N($5)))) YYERROR; }
  ;

reg_name : REGNAME ;
memory_name : MEMNAME ;
stage_name : STAGED ;
label_name : LABEL ;
proc_name : PROCNAME ;
task_name : TASKNAME ;
segment_name : SEGMENTD ;
state_name : STATED ;

/* ---- Constant expressions, widths and selects ------------------------- */

c_int_val
  : INTEGER
  | INTVARNAME
  | '(' int_expr ')'                              { $$ = $2; }
  ;

float_val
  : FLOAT
  ;

int_expr
  : c_int_val
  | param_int_term                                { if (!keep($$, act_param_int_expr($1))) YYERROR; }
  | '-' int_expr %prec WAIT                       { $$ = V(iop(OP_SUB, {N($2)})); }
  | INT '(' float_expr ')'                        { $$ = V(iop(INT, {N($3)})); }
  | INT '(' constant ')'                          { $$ = V(iop(INT, {N($3)})); }
  | int_expr '-' int_expr                         { $$ = V(iop(OP_SUB, {N($1), N($3)})); }
  | int_expr '+' int_expr                         { $$ = V(iop(OP_ADD, {N($1), N($3)})); }
  | int_expr '*' int_expr                         { $$ = V(iop(OP_MUL, {N($1), N($3)})); }
  | int_expr '/' int_expr                         { $$ = V(iop(OP_DIV, {N($1), N($3)})); }
  | int_expr ANDOP int_expr                       { $$ = V(iop(ANDOP, {N($1), N($3)})); }
  | int_expr OROP int_expr                        { $$ = V(iop(OROP, {N($1), N($3)})); }
  | int_expr XOROP int_expr                       { $$ = V(iop(XOROP, {N($1), N($3)})); }
  | int_expr RSHIFT int_expr                      { $$ = V(iop(RSHIFT, {N($1), N($3)})); }
  | int_expr LSHIFT int_expr                      { $$ = V(iop(LSHIFT, {N($1), N($3)})); }
  | int_expr LANDOP int_expr                      { $$ = V(iop(LANDOP, {N($1), N($3)})); }
  | int_expr LOROP int_expr                       { $$ = V(iop(LOROP, {N($1), N($3)})); }
  | int_expr LT int_expr                          { $$ = V(iop(LT, {N($1), N($3)})); }
  | int_expr LE int_expr                          { $$ = V(iop(LE, {N($1), N($3)})); }
  | int_expr GT int_expr                          { $$ = V(iop(GT, {N($1), N($3)})); }
  | int_expr GE int_expr                          { $$ = V(iop(GE, {N($1), N($3)})); }
  | int_expr EQ int_expr                          { $$ = V(iop(EQ, {N($1), N($3)})); }
  | int_expr NE int_expr                          { $$ = V(iop(NE, {N($1), N($3)})); }
  ;

float_expr
  : float_val
  | '(' float_expr ')'                            { $$ = $2; }
  | '-' float_expr %prec WAIT                     { $$ = V(rop(OP_SUB, {N($2)})); }
  | float_expr '-' float_expr                     { $$ = V(rop(OP_SUB, {N($1), N($3)})); }
  | float_expr '+' float_expr                     { $$ = V(rop(OP_ADD, {N($1), N($3)})); }
  | float_expr '*' float_expr                     { $$ = V(rop(OP_MUL, {N($1), N($3)})); }
  | float_expr '/' float_expr                     { $$ = V(rop(OP_DIV, {N($1), N($3)})); }
  | REAL '(' int_expr ')'                         { $$ = V(rop(REAL, {N($3)})); }
  | ACOS '(' float_expr ')'                       { $$ = V(rop(ACOS, {N($3)})); }
  | ASIN '(' float_expr ')'                       { $$ = V(rop(ASIN, {N($3)})); }
  | ATAN '(' float_expr ')'                       { $$ = V(rop(ATAN, {N($3)})); }
  | CEIL '(' float_expr ')'                       { $$ = V(rop(CEIL, {N($3)})); }
  | COS '(' float_expr ')'                        { $$ = V(rop(COS, {N($3)})); }
  | COSH '(' float_expr ')'                       { $$ = V(rop(COSH, {N($3)})); }
  | EXP '(' float_expr ')'                        { $$ = V(rop(EXP, {N($3)})); }
  | FABS '(' float_expr ')'                       { $$ = V(rop(FABS, {N($3)})); }
  | FLOOR '(' float_expr ')'                      { $$ = V(rop(FLOOR, {N($3)})); }
  | LOG '(' float_expr ')'                        { $$ = V(rop(LOG, {N($3)})); }
  | LOG10 '(' float_expr ')'                      { $$ = V(rop(LOG10, {N($3)})); }
  | SIN '(' float_expr ')'                        { $$ = V(rop(SIN, {N($3)})); }
  | SINH '(' float_expr ')'                       { $$ = V(rop(SINH, {N($3)})); }
  | SQRT '(' float_expr ')'                       { $$ = V(rop(SQRT, {N($3)})); }
  | TAN '(' float_expr ')'                        { $$ = V(rop(TAN, {N($3)})); }
  | TANH '(' float_expr ')'                       { $$ = V(rop(TANH, {N($3)})); }
  | ATAN2 '(' float_expr ',' float_expr ')'       { $$ = V(rop(ATAN2, {N($3), N($5)})); }
  | FMOD '(' float_expr ',' float_expr ')'        { $$ = V(rop(FMOD, {N($3), N($5)})); }
  | POW '(' float_expr ',' float_expr ')'         { $$ = V(rop(POW, {N($3), N($5)})); }
  ;

bitsel
  : IDXLEFT int_expr IDXRIGHT                     { $$ = $2; }
  ;

width
  : MEMLEFT int_expr MEMRIGHT                     { $$ = $2; }
  | BITLEFT int_expr BITRIGHT                     { $$ = $2; }
  | BITLEFT constant BITRIGHT                     { $$ = V(iop(INT, {N($2)})); }
  | BITLEFT int_expr ':' int_expr BITRIGHT        { $$ = V(op(BITLEFT, {N($2), N($4)})); }
  ;

word_number
  : MEMLEFT int_expr MEMRIGHT                     { $$ = $2; }
  | BITLEFT int_expr BITRIGHT                     { $$ = $2; }
  | BITLEFT constant BITRIGHT                     { $$ = V(iop(INT, {N($2)})); }
  ;

extension_number
  : int_expr SEXT                                 { $$ = V(act_constant_width(N($1))); }
  ;

range
  : IDXLEFT int_expr ':' int_expr IDXRIGHT        { $$ = V(op(OP_PAIR, {N($2), N($4)})); }
  ;

constant
  : VALUE
  ;

param_str_term
  : PARAM_STR                                     { if (!keep($$, act_param_term($1, SYM_PARAM_STR))) YYERROR; }
  ;

param_int_term
  : PARAM_INT                                     { if (!keep($$, act_param_term($1, SYM_PARAM_INT))) YYERROR; }
  ;

%%

void yyerror(const char* message) { report_error(message); }

#undef yyparse
int yyparse() {
  yydebug = debug_flag;
  return velk_grammar_parse();
}
