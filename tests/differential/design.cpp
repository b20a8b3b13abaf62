/*
 * Builds the differential test's Velk design trees and prints them as Velk source. The factory
 * functions fill Expr and Stmt nodes and set each expression's width from its children's widths at
 * construction, so trees must be built bottom-up. print_design writes the header comments,
 * including the lists from mismatched_targets and concurrent_targets. It then prints each module
 * through print_module, print_stmts and print_expr, with atom and select_base choosing the
 * parentheses. All output goes into one ostringstream passed down the calls, and no other state is
 * shared.
 */
#include "design.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace difftest {

namespace {

// Generic allocator: width, high, low and bit keep their defaults, so each caller sets the width
// itself.
ExprP node(ExprKind kind, std::string text, std::vector<ExprP> args) {
  auto e = std::make_shared<Expr>();
  e->kind = kind;
  e->text = std::move(text);
  e->args = std::move(args);
  return e;
}

// The count is stored in high before velk_width reads it, e.g. a Repeat of 3 over a 4-bit operand
// gets width 12.
ExprP sized_node(ExprKind kind, int count, ExprP a) {
  ExprP e = node(kind, "", {std::move(a)});
  e->high = count;
  e->width = velk_width(*e);
  return e;
}

}  // namespace

ExprP make_ref(const std::string& name, int width) {
  ExprP e = node(ExprKind::Ref, name, {});
  e->width = width;
  return e;
}

// The width is taken as given; the constant's text is never parsed to check it.
ExprP make_const(const std::string& text, int width) {
  ExprP e = node(ExprKind::Const, text, {});
  e->width = width;
  return e;
}

// Width -1 marks an unsized integer; collect_mismatches skips values with a negative width.
ExprP make_int(unsigned long long value) {
  ExprP e = node(ExprKind::Int, std::to_string(value), {});
  e->width = -1;
  return e;
}

ExprP make_unary(const std::string& op, ExprP a) {
  ExprP e = node(ExprKind::Unary, op, {std::move(a)});
  e->width = velk_width(*e);
  return e;
}

ExprP make_binary(const std::string& op, ExprP a, ExprP b) {
  ExprP e = node(ExprKind::Binary, op, {std::move(a), std::move(b)});
  e->width = velk_width(*e);
  return e;
}

ExprP make_concat(std::vector<ExprP> parts) {
  ExprP e = node(ExprKind::Concat, "", std::move(parts));
  e->width = velk_width(*e);
  return e;
}

ExprP make_repeat(int count, ExprP a) { return sized_node(ExprKind::Repeat, count, std::move(a)); }
ExprP make_sign_ext(int count, ExprP a) { return sized_node(ExprKind::SignExt, count, std::move(a)); }
ExprP make_sized(int count, ExprP a) { return sized_node(ExprKind::Sized, count, std::move(a)); }

// Bounds may come in either order, e.g. [3:0] and the ascending [0:3] both give width 4.
ExprP make_select(ExprP a, int high, int low) {
  ExprP e = node(ExprKind::Select, "", {std::move(a)});
  e->high = high;
  e->low = low;
  e->width = velk_width(*e);
  return e;
}

// high equals low, so the width is 1; the bit flag only changes printing to a[i].
ExprP make_bit(ExprP a, int index) {
  ExprP e = make_select(std::move(a), index, index);
  e->bit = true;
  return e;
}

// Width is 1 whatever the operand or index widths.
ExprP make_var_select(ExprP a, ExprP index) {
  ExprP e = node(ExprKind::VarSelect, "", {std::move(a), std::move(index)});
  e->width = 1;
  return e;
}

// The width comes from the then-branch alone; the else-branch width is not consulted.
ExprP make_if_value(ExprP cond, ExprP a, ExprP b) {
  ExprP e = node(ExprKind::IfValue, "", {std::move(cond), std::move(a), std::move(b)});
  e->width = velk_width(*e);
  return e;
}

// The word width is used as given, and the address width plays no part.
ExprP make_mem_read(const std::string& memory, int word_width, ExprP address) {
  ExprP e = node(ExprKind::MemRead, memory, {std::move(address)});
  e->width = word_width;
  return e;
}

// Reads the children's stored widths, so every argument must already be sized. For example, 4 * 3
// bits gives 7, a shift keeps the left width, 8 + 3 gives 8, and ! or a reduction gives 1. Because
// max() is used, an integer operand's -1 never wins against a sized one.
int velk_width(const Expr& e) {
  auto w = [&](size_t i) { return e.args[i]->width; };
  switch (e.kind) {
    case ExprKind::Ref:
    case ExprKind::Const:
    case ExprKind::MemRead:
      return e.width;
    case ExprKind::Int:
      return -1;
    case ExprKind::Unary:
      return (e.text == "~" || e.text == "-") ? w(0) : 1;
    case ExprKind::Binary:
      if (e.text == "*") return w(0) + w(1);
      if (e.text == "<<" || e.text == ">>") return w(0);
      if (e.text == "+" || e.text == "-" || e.text == "|" || e.text == "&" || e.text == "^")
        return std::max(w(0), w(1));
      return 1;  // comparisons, && and ||
    case ExprKind::Concat: {
      int sum = 0;
      for (const ExprP& part : e.args) sum += part->width;
      return sum;
    }
    case ExprKind::Repeat:
      return e.high * w(0);
    case ExprKind::SignExt:
      // A sign extension never narrows, e.g. 4#(an 8-bit value) stays 8 wide.
      return std::max(e.high, w(0));
    case ExprKind::Sized:
      return e.high;
    case ExprKind::Select:
      return e.high >= e.low ? e.high - e.low + 1 : e.low - e.high + 1;
    case ExprKind::VarSelect:
      return 1;
    case ExprKind::IfValue:
      return w(1);
  }
  // Reached only for a value outside the enumerators.
  return 0;
}

// Also the base of make_mem_write. value may be null, which is why collect_mismatches checks it
// before reading the width.
StmtP make_assign(StmtKind kind, const std::string& target, ExprP value) {
  auto s = std::make_shared<Stmt>();
  s->kind = kind;
  s->target = target;
  s->value = std::move(value);
  return s;
}

StmtP make_mem_write(const std::string& memory, ExprP address, ExprP value) {
  StmtP s = make_assign(StmtKind::MemWrite, memory, std::move(value));
  s->address = std::move(address);
  return s;
}

// The state name travels in target; no value is set, so width checks skip it.
StmtP make_goto(const std::string& state) {
  auto s = std::make_shared<Stmt>();
  s->kind = StmtKind::Goto;
  s->target = state;
  return s;
}

// target is the destination that receives the whole variable once the loop has run.
StmtP make_loop(const std::string& target, Loop loop) {
  auto s = std::make_shared<Stmt>();
  s->kind = StmtKind::Loop;
  s->target = target;
  s->loop = std::move(loop);
  return s;
}

namespace {

// What may stand as an operand without parentheses: names, constants,
// selects of names, memory reads, concatenations.
bool atomic(const Expr& e) {
  // Unary, Binary, Repeat, SignExt, Sized and IfValue are never atomic, and neither is a select
  // whose base is not a plain name.
  switch (e.kind) {
    case ExprKind::Ref:
    case ExprKind::Const:
    case ExprKind::Int:
    case ExprKind::Concat:
    case ExprKind::MemRead:
      return true;
    case ExprKind::Select:
    case ExprKind::VarSelect:
      return e.args[0]->kind == ExprKind::Ref;
    default:
      return false;
  }
}

// Binary prints with atom on both sides and no precedence rules, so a nested binary is always
// bracketed, e.g. a + (b & c).
std::string atom(const Expr& e) { return atomic(e) ? print_expr(e) : "(" + print_expr(e) + ")"; }

// A select's operand: a name as it stands, anything else in parentheses
// (the grammar selects names and parenthesised expressions only).
std::string select_base(const Expr& e) {
  return e.kind == ExprKind::Ref ? e.text : "(" + print_expr(e) + ")";
}

}  // namespace

// Concatenation members use print_expr, not atom, since the braces and commas already delimit
// them.
std::string print_expr(const Expr& e) {
  switch (e.kind) {
    case ExprKind::Ref:
    case ExprKind::Const:
    case ExprKind::Int:
      return e.text;
    case ExprKind::Unary:
      return e.text + atom(*e.args[0]);
    case ExprKind::Binary:
      return atom(*e.args[0]) + " " + e.text + " " + atom(*e.args[1]);
    case ExprKind::Concat: {
      std::string text = "{";
      for (size_t i = 0; i < e.args.size(); ++i) text += (i ? ", " : "") + print_expr(*e.args[i]);
      return text + "}";
    }
    case ExprKind::Repeat:
      return std::to_string(e.high) + "{" + atom(*e.args[0]) + "}";
    case ExprKind::SignExt:
      return std::to_string(e.high) + "#" + atom(*e.args[0]);
    case ExprKind::Sized:
      // Always in parentheses: 8'b would read as a constant.
      return std::to_string(e.high) + "'(" + print_expr(*e.args[0]) + ")";
    case ExprKind::Select:
      if (e.bit) return select_base(*e.args[0]) + "[" + std::to_string(e.high) + "]";
      return select_base(*e.args[0]) + "[" + std::to_string(e.high) + ":" + std::to_string(e.low) + "]";
    case ExprKind::VarSelect:
      return select_base(*e.args[0]) + "[" + print_expr(*e.args[1]) + "]";
    case ExprKind::IfValue:
      // The condition is already inside the if's parentheses, so only the two values go through
      // atom.
      return "if (" + print_expr(*e.args[0]) + ") " + atom(*e.args[1]) + " else " + atom(*e.args[2]);
    case ExprKind::MemRead:
      return e.text + "[" + print_expr(*e.args[0]) + "]";
  }
  return "";
}

namespace {

// Width 1 at lsb 0 prints nothing, width 8 at lsb 0 prints [8], and width 8 at lsb 4 prints
// [11:4].
std::string range_of(int width, int lsb) {
  if (width == 1 && lsb == 0) return "";
  if (lsb == 0) return "[" + std::to_string(width) + "]";
  return "[" + std::to_string(lsb + width - 1) + ":" + std::to_string(lsb) + "]";
}

// Declared ahead because print_block and print_stmts recurse into each other.
void print_stmts(std::ostringstream& out, const std::vector<StmtP>& body, int indent);

// The bit of a source at the loop index plus `offset`, counted from its
// lowest bit.
std::string loop_bit(const std::string& source, int lsb, int offset) {
  // E.g. lsb 4 with offset -1 gives a[gi + 3], lsb 0 with offset -1 gives a[gi - 1], and lsb 0
  // with offset 0 gives a[gi].
  int shift = lsb + offset;
  std::string index = loop_index;
  if (shift > 0) index += " + " + std::to_string(shift);
  if (shift < 0) index += " - " + std::to_string(-shift);
  return source + "[" + index + "]";
}

// The header carries the indentation and the loop body follows on the same line.
void print_loop(std::ostringstream& out, const Stmt& s, const std::string& pad) {
  const Loop& l = s.loop;
  const std::string i = loop_index;
  const std::string v = l.variable;
  auto header = [&](int from, int to) {
    out << pad << "generate (" << i << " = " << from << "; " << i << " < " << to << "; " << i << "++) ";
  };
  switch (l.shape) {
    case LoopShape::BesideSelect:
      header(0, l.width);
      out << v << "[" << i << "] = " << loop_bit(l.a, l.a_lsb, 0) << " " << l.op << " " << l.b << "[" << l.b_index
          << "];\n";
      break;
    case LoopShape::Neighbours:
      // i runs from 1 to width, so v[i - 1] covers bits 0 to width-1 while a is read one bit above
      // each written bit.
      header(1, l.width + 1);
      out << v << "[" << i << " - 1] = " << loop_bit(l.a, l.a_lsb, 0) << " " << l.op << " " << loop_bit(l.a, l.a_lsb, -1)
          << ";\n";
      break;
    case LoopShape::Carry: {
      std::string a = loop_bit(l.a, l.a_lsb, 0), b = loop_bit(l.b, l.b_lsb, 0);
      // v[0] is set before the loop, which runs to width-1 and so fills v[1] to v[width-1] from
      // the carries below.
      out << pad << v << "[0] = 1'b0;\n";
      header(0, l.width - 1);
      out << v << "[" << i << " + 1] = (" << a << " & " << b << ") | ((" << a << " | " << b << ") & " << v << "[" << i
          << "]);\n";
      break;
    }
    case LoopShape::Logical:
      header(0, l.width);
      out << "if (" << loop_bit(l.a, l.a_lsb, 0) << " && " << loop_bit(l.b, l.b_lsb, 0) << ") " << v << "[" << i
          << "] = 1'b1; else " << v << "[" << i << "] = 1'b0;\n";
      break;
  }
  // Only this final assignment drives the destination, in every shape.
  out << pad << s.target << " = " << v << ";\n";
}

// The opening brace goes on the caller's line. The closing brace is indented at the caller's level
// with no newline, so the caller can append " else " or end the line.
void print_block(std::ostringstream& out, const std::vector<StmtP>& body, int indent) {
  out << "{\n";
  print_stmts(out, body, indent + 1);
  out << std::string(2 * indent, ' ') << "}";
}

// Each arm prints as "cond: { ... }" one level in from the keyword, and the else arm is printed
// only when has_else is set.
void print_arms(std::ostringstream& out, const Stmt& s, const char* keyword, int indent) {
  std::string pad(2 * indent, ' ');
  out << pad << keyword << " {\n";
  for (const Arm& arm : s.arms) {
    out << pad << "  " << print_expr(*arm.cond) << ": ";
    print_block(out, arm.body, indent + 1);
    out << "\n";
  }
  if (s.has_else) {
    out << pad << "  else: ";
    print_block(out, s.otherwise, indent + 1);
    out << "\n";
  }
  out << pad << "}\n";
}

// Two spaces of indentation per level; every statement ends its own line except the nested blocks'
// braces.
void print_stmts(std::ostringstream& out, const std::vector<StmtP>& body, int indent) {
  std::string pad(2 * indent, ' ');
  for (const StmtP& s : body) {
    switch (s->kind) {
      case StmtKind::Assign:
        out << pad << s->target << " = " << print_expr(*s->value) << ";\n";
        break;
      case StmtKind::SetReg:
        out << pad << s->target << " := " << print_expr(*s->value) << ";\n";
        break;
      case StmtKind::MemWrite:
        out << pad << s->target << "[" << print_expr(*s->address) << "] := " << print_expr(*s->value) << ";\n";
        break;
      case StmtKind::Goto:
        out << pad << "goto " << s->target << ";\n";
        break;
      case StmtKind::Loop:
        print_loop(out, *s, pad);
        break;
      case StmtKind::If:
        // Only arms[0] is printed; If relies on having exactly one arm.
        out << pad << "if (" << print_expr(*s->arms[0].cond) << ") ";
        print_block(out, s->arms[0].body, indent);
        if (s->has_else) {
          out << " else ";
          print_block(out, s->otherwise, indent);
        }
        out << "\n";
        break;
      case StmtKind::Alt:
        print_arms(out, *s, "alt", indent);
        break;
      case StmtKind::Any:
        print_arms(out, *s, "any", indent);
        break;
    }
  }
}

// An empty list prints nothing, so no bare keyword line appears.
void print_terminals(std::ostringstream& out, const char* keyword, const std::vector<Port>& ports) {
  if (ports.empty()) return;
  out << "  " << keyword << " ";
  for (size_t i = 0; i < ports.size(); ++i)
    out << (i ? ", " : "") << ports[i].name << range_of(ports[i].width, ports[i].lsb);
  out << ";\n";
}

void print_module(std::ostringstream& out, const Module& m) {
  out << "declare " << m.name << " {\n";
  print_terminals(out, "input", m.inputs);
  print_terminals(out, "output", m.outputs);
  out << "}\n";
  out << "module " << m.name << " {\n";
  for (const Reg& r : m.regs) out << "  reg " << r.name << range_of(r.width, 0) << " = " << r.reset << ";\n";
  print_terminals(out, "wire", m.wires);
  // One variable per Loop of the module body, each at lsb 0. The shared integer index is declared
  // only when at least one variable exists.
  std::vector<Port> variables;
  for (const StmtP& s : m.body)
    if (s->kind == StmtKind::Loop) variables.push_back({s->loop.variable, s->loop.width, 0});
  if (!variables.empty()) {
    out << "  integer " << loop_index << ";\n";
    print_terminals(out, "variable", variables);
  }
  for (const Mem& mem : m.mems) {
    out << "  mem " << mem.name << "[" << mem.depth << "]" << range_of(mem.width, 0);
    if (!mem.init.empty()) {
      out << " = {";
      for (size_t i = 0; i < mem.init.size(); ++i) out << (i ? ", " : "") << mem.init[i];
      out << "}";
    }
    out << ";\n";
  }
  // Printed only when sub_type is set, matching the single-instance rule of Module.
  if (!m.sub_type.empty()) out << "  " << m.sub_type << " " << m.sub_instance << ";\n";
  // first_state is always states[0].
  if (!m.states.empty()) {
    out << "  state_name ";
    for (size_t i = 0; i < m.states.size(); ++i) out << (i ? ", " : "") << m.states[i].name;
    out << ";\n  first_state " << m.states[0].name << ";\n";
  }
  print_stmts(out, m.body, 1);
  // State bodies come after the module body and are printed one level in.
  for (const State& st : m.states) {
    out << "  state " << st.name << " ";
    print_block(out, st.body, 1);
    out << "\n";
  }
  out << "}\n";
}

// The width of a destination, and the name velkc's messages give it (a
// submodule terminal u0.a is the net _u0_a).
int destination_width(const Design& d, const Module& m, const Stmt& s, std::string& net) {
  // Returns 0 when the destination is not found, and callers then skip the check. A memory write
  // uses the memory's word width. A dotted name is renamed, e.g. u0.a becomes _u0_a, and its width
  // is looked up among the inputs of the module named by sub_type.
  const std::string& name = s.target;
  net = name;
  if (s.kind == StmtKind::MemWrite) {
    for (const Mem& mem : m.mems)
      if (mem.name == name) return mem.width;
    return 0;
  }
  size_t dot = name.find('.');
  if (dot != std::string::npos) {
    net = "_" + name.substr(0, dot) + "_" + name.substr(dot + 1);
    for (const Module& sub : d.modules)
      if (sub.name == m.sub_type)
        for (const Port& p : sub.inputs)
          if (p.name == name.substr(dot + 1)) return p.width;
    return 0;
  }
  for (const Port& p : m.outputs)
    if (p.name == name) return p.width;
  for (const Port& p : m.wires)
    if (p.name == name) return p.width;
  for (const Reg& r : m.regs)
    if (r.name == name) return r.width;
  return 0;
}

// Skips statements with no value (Goto, Loop, null values) and integers (width -1). The set
// removes duplicate names, and the recursion covers arm bodies and else bodies to any depth.
void collect_mismatches(const Design& d, const Module& m, const std::vector<StmtP>& body, std::set<std::string>& out) {
  for (const StmtP& s : body) {
    if (s->value && s->value->width >= 0) {
      std::string net;
      int width = destination_width(d, m, *s, net);
      if (width > 0 && width != s->value->width) out.insert(net);
    }
    for (const Arm& arm : s->arms) collect_mismatches(d, m, arm.body, out);
    collect_mismatches(d, m, s->otherwise, out);
  }
}

}  // namespace

// Checks each module's body and every state body. The result is sorted because it comes from a
// std::set.
std::vector<std::string> mismatched_targets(const Design& d) {
  std::set<std::string> names;
  for (const Module& m : d.modules) {
    collect_mismatches(d, m, m.body, names);
    for (const State& st : m.states) collect_mismatches(d, m, st.body, names);
  }
  return {names.begin(), names.end()};
}

namespace {

// The wire destinations a statement list drives (registers and memories
// excepted: AA087 is accepted for them anyway), adding to `concurrent` each
// that two of them, able to act at once, both drive.
std::set<std::string> driven_wires(const std::vector<StmtP>& body, std::set<std::string>& concurrent);

// Assign and Loop drive the name up to its first dot, so u0.a counts as u0. SetReg, MemWrite and
// Goto drive nothing here. Conflicts inside an arm are found by the list overload; arms of If and
// Alt are only united.
std::set<std::string> driven_wires(const Stmt& s, std::set<std::string>& concurrent) {
  std::set<std::string> driven;
  switch (s.kind) {
    case StmtKind::Assign:
    case StmtKind::Loop:
      driven.insert(s.target.substr(0, s.target.find('.')));
      break;
    case StmtKind::If:
    case StmtKind::Alt:
      // One arm acts at a time.
      for (const Arm& arm : s.arms) driven.merge(driven_wires(arm.body, concurrent));
      driven.merge(driven_wires(s.otherwise, concurrent));
      break;
    case StmtKind::Any: {
      // Every item whose condition holds acts; the else part when none does.
      std::vector<StmtP> items;
      // Wrapping each arm as a one-arm If lets the list overload treat the items as side by side,
      // so a name in two items becomes concurrent.
      for (const Arm& arm : s.arms) {
        auto item = std::make_shared<Stmt>();
        item->kind = StmtKind::If;
        item->arms.push_back(arm);
        items.push_back(item);
      }
      driven = driven_wires(items, concurrent);
      // The else part is only merged, never checked against the items, since it acts only when
      // none of them does.
      driven.merge(driven_wires(s.otherwise, concurrent));
      break;
    }
    default:
      break;
  }
  return driven;
}

// A name already driven by an earlier statement of the same list is concurrent, e.g. two Ifs that
// both assign o1.
std::set<std::string> driven_wires(const std::vector<StmtP>& body, std::set<std::string>& concurrent) {
  std::set<std::string> driven;
  for (const StmtP& s : body)
    for (const std::string& name : driven_wires(*s, concurrent))
      if (!driven.insert(name).second) concurrent.insert(name);
  return driven;
}

}  // namespace

// The module body is checked against the union of the states, but states are not checked against
// each other because one state acts at a time. Names from all modules share one set without a
// module prefix.
std::vector<std::string> concurrent_targets(const Design& d) {
  std::set<std::string> concurrent;
  for (const Module& m : d.modules) {
    std::set<std::string> driven = driven_wires(m.body, concurrent);
    std::set<std::string> in_states;
    for (const State& st : m.states) in_states.merge(driven_wires(st.body, concurrent));
    for (const std::string& name : in_states)
      if (driven.count(name)) concurrent.insert(name);
  }
  return {concurrent.begin(), concurrent.end()};
}

// The origin, options, mismatch and concurrent lines appear only when non-empty, and modules print
// in vector order, submodules first.
std::string print_design(const Design& d) {
  std::ostringstream out;
  out << "// difftest design " << d.name << "\n";
  if (!d.origin.empty()) out << "// " << d.origin << "\n";
  out << "// difftest: sc_biglen " << d.sc_biglen << "\n";
  if (!d.options.empty()) {
    out << "// difftest: options";
    for (const std::string& option : d.options) out << " " << option;
    out << "\n";
  }
  std::vector<std::string> mismatched = mismatched_targets(d);
  if (!mismatched.empty()) {
    out << "// difftest: mismatch";
    for (const std::string& name : mismatched) out << " " << name;
    out << "\n";
  }
  std::vector<std::string> concurrent = concurrent_targets(d);
  if (!concurrent.empty()) {
    out << "// difftest: concurrent";
    for (const std::string& name : concurrent) out << " " << name;
    out << "\n";
  }
  for (const Module& m : d.modules) print_module(out, m);
  return out.str();
}

}  // namespace difftest
