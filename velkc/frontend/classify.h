// Identifier classification: the declaration state both scanners share, the
// token of each symbol class, and the identifier and terminal rules of each
// scanner that create, classify and look up the entries of names.
#pragma once

struct symbol_entry;

// Declaration state.
extern int smode;                        // 1 while names read are declared
extern int decl_class;                   // class a name declared now receives
extern symbol_entry* decl_type_symbol;   // module or structure type of an instance declaration
extern int module_def_pending;           // from "module" to the module's name
extern int stage_decl_flag;              // SFL: inside a stage_name block; "}" clears it
// The module being read: set at its name (the writers set it again).
extern symbol_entry* cur_module;

// The head of the symbol list kept in a module, instance or structure entry
// (null for a null entry or an empty list).
symbol_entry* own_symbol_list(const symbol_entry* entry);

// The token of an entry's class, or 0 when the class has none in that input
// language (the name is then undefined).
int velk_class_token(const symbol_entry* entry);
int sfl_class_token(const symbol_entry* entry);

// What a name rule hands back to the scanner: the token (yylval is set) and
// the start condition to make current, or -1 to stay.
struct name_result {
  int token;
  int next_condition;
};

// The Velk identifier rule for a name read in `condition` (INITIAL, MODA,
// MODP, MODB or ATTRPA).
name_result velk_identifier_rule(const char* name, int condition);

// The Velk terminal rule for a name read in `condition` (MODS, MODPA, TAGS):
// looked up in the instance's list only; sets yylval.
int velk_terminal_rule(const char* name, int condition);

// What the SFL rules hand back when the name gives no token: the error is
// reported and the scanner goes on with the next lexeme.
constexpr int sfl_no_token = -1;

// The SFL identifier rule for a name read in `condition` (INITIAL, MODA or
// MODP).
name_result sfl_identifier_rule(const char* name, int condition);

// The SFL terminal rule for a name read in MODS or MODPA: looked up in the
// instance's list only; sets yylval, or gives sfl_no_token.
int sfl_terminal_rule(const char* name);

// Clears the declaration state and cur_module (a fresh input).
void reset_declaration_state();
