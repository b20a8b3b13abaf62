#include "frontend/classify.h"

#include <cstdio>

#include "core/diagnostics.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "frontend/lexical.h"
#include "frontend/module_stack.h"
#include "frontend/reserved_words.h"
#include "frontend/token_value.h"

int smode = 0;
int decl_class = 0;
symbol_entry* decl_type_symbol = nullptr;
int module_def_pending = 0;
int stage_decl_flag = 0;
symbol_entry* cur_module = nullptr;

namespace {

// Token of a class in either language; 0 where the class has none.
int class_token(const symbol_entry* entry, bool velk) {
  switch (entry->sym_class) {
    case SYM_FUNC_SELF: return FUNC_SELF_NAME;
    case SYM_FUNC_IN: return FUNC_IN_NAME;
    case SYM_FUNC_OUT: return FUNC_OUT_NAME;
    case SYM_INPUT: return INPUTNAME;
    case SYM_PARAM_INT: return PARAM_INT;
    case SYM_PARAM_STR: return PARAM_STR;
    case SYM_PROC: return PROCNAME;
    case SYM_LABEL: return velk ? LABEL : 0;
    case SYM_INTEGER: return velk ? INTVARNAME : 0;
    case SYM_VARIABLE: return velk ? VARNAME : 0;
    case SYM_MODULE: return MODULENAME;
    case SYM_SUBMODULE: return SUBMODULENAME;
    case SYM_STATE: return STATED;
    case SYM_SEGMENT: return SEGMENTD;
    case SYM_TASK: return TASKNAME;
    case SYM_STRUCT_INST:
      if (!velk) return 0;
      return (entry->flags & FLAG_STRUCT_ARRAY) ? STRUCTINAME : STRUCTNAME;
    case SYM_STRUCT_MEMBER: return velk ? TAGMEMBER : 0;
    case SYM_STRUCT: return velk ? TAGNAME : 0;
    case SYM_OUTPUT: return OUTPUTNAME;
    case SYM_INOUT: return INOUTNAME;
    case SYM_REG: return REGNAME;
    case SYM_MEM: return MEMNAME;
    case SYM_WIRE: return TERMNAME;
    case SYM_STAGE: return STAGED;
    default: return 0;
  }
}

const char* identifier_trace_name(int condition) {
  switch (condition) {
    case SC_MODA: return "MODA";
    case SC_MODB: return "MODB";
    case SC_MODP: return "MODP";
    case SC_ATTRPA: return "ATTRPA";
    default: return "INITIAL";
  }
}

const char* terminal_trace_name(int condition) {
  switch (condition) {
    case SC_MODPA: return "MODPA";
    case SC_TAGS: return "TAGS";
    default: return "MODS";
  }
}

// The classes a terminal rule takes from an instance's list: its module's
// terminals and parameters (Velk: also the members of a structure).
bool terminal_rule_takes(const symbol_entry* entry, bool velk) {
  switch (entry->sym_class) {
    case SYM_FUNC_IN:
    case SYM_FUNC_OUT:
    case SYM_INPUT:
    case SYM_PARAM_INT:
    case SYM_PARAM_STR:
    case SYM_OUTPUT:
    case SYM_INOUT:
      return true;
    case SYM_STRUCT_MEMBER:
      return velk;
    default:
      return false;
  }
}

// The name declared after the module keyword: the module being read, whose
// terminals are looked up from now on.
void take_pending_module(symbol_entry* entry) {
  module_def_pending = 0;
  if (entry->sym_class != SYM_MODULE) return;
  cur_module = entry;
  if (symbol_entry* list = own_symbol_list(entry)) module_terminals = list;
}

name_result refuse(const char* message) {
  report_error(message);
  yylval = token_value::empty();
  return {ERROR, -1};
}

// The declaration of a name that already has a class: whether it may take
// decl_class now. Refusals are reported; a top-level name redeclared with
// another class in a module is replaced by a new local entry.
bool redeclaration_accepted(const char* name, symbol_entry*& entry) {
  int cls = entry->sym_class;
  if (toplevel_flag && cls != decl_class) {
    report_error("L8004:Unmatched Global Attribute");
    return false;
  }
  if (entry->kind == NODE_TOPLEVEL_SYMBOL && cls != decl_class) {
    report_warning("LW015:Override Global Attribute");
    entry = add_symbol(name);
    entry->flags |= FLAG_DECLARED;
    yylval = token_value::of_symbol(entry);
    return true;
  }
  switch (cls) {
    case SYM_FUNC_SELF:
    case SYM_FUNC_IN:
    case SYM_FUNC_OUT:
    case SYM_INPUT:
    case SYM_OUTPUT:
    case SYM_INOUT:
      report_error("L8006:Previous defined identifier");
      return false;
    case SYM_LABEL:
    case SYM_STATE:
    case SYM_SEGMENT:
    case SYM_TASK:
      // A label or state may be declared again in a later behaviour, but not
      // once it has been used in the current one (the mark).
      if (cls == decl_class && !(entry->flags & FLAG_MARK)) return true;
      report_error("L8006:Previous defined identifier");
      return false;
    case SYM_MODULE:
      if (!toplevel_flag) return true;
      report_error("L8005:Previous defined module name");
      return false;
    default:
      report_error("L8007:Previous defined identifier");
      return false;
  }
}

}  // namespace

symbol_entry* own_symbol_list(const symbol_entry* entry) {
  return entry && entry->value ? as_symbol_entry(entry->value) : nullptr;
}

int velk_class_token(const symbol_entry* entry) { return class_token(entry, true); }
int sfl_class_token(const symbol_entry* entry) { return class_token(entry, false); }

name_result velk_identifier_rule(const char* name, int condition) {
  if (debug_flag) {
    std::fprintf(info_stream, "smode=(%d)\n", smode);
    std::fprintf(info_stream, "%s(%s)\n", identifier_trace_name(condition), name);
  }
  symbol_entry* entry = find_symbol(name);
  if (!entry && (condition == SC_MODA || cast_count > 0)) {
    if (debug_flag) std::fprintf(info_stream, "YY_START=%d(%s) cast=%d\n", condition, name, cast_count);
    entry = velk_mod_find(name);
    // The first unknown name after a cast is its member: the cast's list is done.
    if (cast_count > 0) {
      velk_mod_pop();
      --cast_count;
    }
  }
  if (!entry) {
    if (!reserved_word_check(name)) {
      yylval = token_value::empty();
      return {ERROR, -1};
    }
    entry = add_symbol(name);
    entry->flags |= FLAG_DECLARED;
  }
  yylval = token_value::of_symbol(entry);
  if (decl_class == SYM_STRUCT_MEMBER) smode = 1;

  if (smode == 0) {
    // A use; a module or structure type name opens an instance declaration.
    if (entry->sym_class == SYM_MODULE) {
      if (debug_flag)
        std::fprintf(info_stream, "submodule define:%s:%p at %d\n", name,
                     static_cast<void*>(own_symbol_list(cur_module)), cur_line);
      smode = 1;
      decl_class = SYM_SUBMODULE;
      decl_type_symbol = entry;
    } else if (entry->sym_class == SYM_STRUCT) {
      if (debug_flag)
        std::fprintf(info_stream, "structname define:%s:%p at %d\n", name,
                     static_cast<void*>(own_symbol_list(cur_module)), cur_line);
      smode = 1;
      decl_class = SYM_STRUCT_INST;
      decl_type_symbol = entry;
    }
  } else {
    if (entry->sym_class != SYM_NONE && !redeclaration_accepted(name, entry)) {
      yylval = token_value::empty();
      return {ERROR, -1};
    }
    entry->sym_class = decl_class;
    if (decl_class == SYM_STRUCT) {
      smode = 1;
      decl_class = SYM_STRUCT_MEMBER;
    }
    toplevel_flag = 0;
    if (module_def_pending) {
      if (debug_flag) std::fprintf(info_stream, "moduledef:%s at %d\n", name, cur_line);
      take_pending_module(entry);
    }
  }

  int token = velk_class_token(entry);
  if (token == 0) return refuse("L8008:Undefined symbol");
  name_result result{token, -1};
  switch (entry->sym_class) {
    case SYM_LABEL:
    case SYM_STATE:
      entry->flags |= FLAG_MARK;
      break;
    case SYM_SUBMODULE:
      if (smode == 0) {
        velk_mod_push(own_symbol_list(entry), condition);
        result.next_condition = SC_MODS;
        if (debug_flag) std::fprintf(info_stream, "START MODS %s at %d\n", name, cur_line);
      } else {
        velk_mod_push(own_symbol_list(decl_type_symbol), condition);
        result.next_condition = SC_MODP;
        if (debug_flag) std::fprintf(info_stream, "START MODP %s at %d\n", name, cur_line);
      }
      break;
    case SYM_STRUCT_INST:
      if (smode == 0) {
        velk_mod_push(own_symbol_list(entry), condition);
        result.next_condition = SC_TAGS;
        if (debug_flag) std::fprintf(info_stream, "START TAGS %s at %d\n", name, cur_line);
      }
      break;
    default:
      break;
  }
  return result;
}

int velk_terminal_rule(const char* name, int condition) {
  if (debug_flag) std::fprintf(info_stream, "%s(%s)\n", terminal_trace_name(condition), name);
  symbol_entry* entry = velk_mod_find(name);
  if (!entry) return refuse("L8001:Undefined terminal").token;
  yylval = token_value::of_symbol(entry);
  if (condition == SC_TAGS) {
    if (entry->sym_class == SYM_STRUCT_MEMBER) return TAGMEMBER;
    return refuse("L8012:struct member requuired").token;
  }
  if (!terminal_rule_takes(entry, true)) return refuse("L8002:I/O terminal required").token;
  return velk_class_token(entry);
}

namespace {

// A name declared in SFL that already has a class: whether the declaration
// goes on, and with which entry. Refusals are reported.
enum class sfl_redeclaration { accepted, refused };

sfl_redeclaration sfl_redeclare(const char* name, symbol_entry*& entry) {
  int cls = entry->sym_class;
  if (toplevel_flag && cls != decl_class) {
    // The name is classified all the same.
    report_error("SE003:Unmatched Global Attribute");
    return sfl_redeclaration::accepted;
  }
  if (entry->kind == NODE_TOPLEVEL_SYMBOL && cls != decl_class) {
    // A module-local entry hides the top-level one in this module.
    std::fprintf(info_stream, "%s:%d:Warning: Override Global Attribute(%s)\n", file_name(cur_file), cur_line, name);
    std::fflush(info_stream);
    entry = add_symbol(name);
    yylval = token_value::of_symbol(entry);
    return sfl_redeclaration::accepted;
  }
  if (cls != decl_class) {
    // Another class: the name keeps the one it has and gives no token.
    report_error("SE004:Previous defined identifier");
    return sfl_redeclaration::refused;
  }
  switch (cls) {
    case SYM_FUNC_SELF:
    case SYM_FUNC_IN:
    case SYM_FUNC_OUT:
    case SYM_INPUT:
    case SYM_MODULE:
    case SYM_STATE:
    case SYM_SEGMENT:
    case SYM_TASK:
    case SYM_OUTPUT:
    case SYM_INOUT:
    case SYM_PARAM_INT:
      // Terminals of a declare block written again in the module, states,
      // segments and tasks named in more than one stage.
      return sfl_redeclaration::accepted;
    default:
      report_error("SE004:Previous defined identifier");
      return sfl_redeclaration::accepted;
  }
}

}  // namespace

name_result sfl_identifier_rule(const char* name, int condition) {
  if (debug_flag) std::fprintf(info_stream, "%s(%s)\n", condition == SC_MODA ? "MODA" : "INITIAL", name);
  symbol_entry* entry = find_symbol(name);
  if (!entry && condition == SC_MODA) entry = sfl_mod_find(name);
  if (!entry) entry = add_symbol(name);
  yylval = token_value::of_symbol(entry);

  if (smode == 0) {
    // A use; a module name opens an instance declaration.
    if (entry->sym_class == SYM_MODULE) {
      smode = 1;
      decl_class = SYM_SUBMODULE;
      decl_type_symbol = entry;
    }
  } else {
    if (entry->sym_class != SYM_NONE && sfl_redeclare(name, entry) == sfl_redeclaration::refused) {
      yylval = token_value::empty();
      return {sfl_no_token, -1};
    }
    entry->sym_class = decl_class;
    toplevel_flag = 0;
    if (module_def_pending) take_pending_module(entry);
  }

  int token = sfl_class_token(entry);
  if (token == 0) {
    report_error("SE005:Undefined symbol");
    yylval = token_value::empty();
    return {sfl_no_token, -1};
  }
  name_result result{token, -1};
  if (entry->sym_class == SYM_SUBMODULE) {
    sfl_mod_push(own_symbol_list(smode == 0 ? entry : decl_type_symbol), condition);
    result.next_condition = smode == 0 ? SC_MODS : SC_MODP;
  }
  return result;
}

int sfl_terminal_rule(const char* name) {
  if (debug_flag) std::fprintf(info_stream, "MODS(%s)\n", name);
  symbol_entry* entry = sfl_mod_find(name);
  if (!entry) {
    report_error("SE001:Undefined submodule terminal");
    yylval = token_value::empty();
    return sfl_no_token;
  }
  if (!terminal_rule_takes(entry, false)) {
    report_error("SE002:Not an I/O terminal");
    yylval = token_value::empty();
    return sfl_no_token;
  }
  yylval = token_value::of_symbol(entry);
  return sfl_class_token(entry);
}

void reset_declaration_state() {
  smode = 0;
  decl_class = 0;
  decl_type_symbol = nullptr;
  module_def_pending = 0;
  stage_decl_flag = 0;
  cur_module = nullptr;
}
