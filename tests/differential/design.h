// The differential test's model of a generated Velk design: expression
// trees that carry the width velkc gives them, statements, modules, and the
// printer that writes a design as Velk source. The generator builds it, the
// minimiser shrinks it, and both print it with print_design.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace difftest {

struct Expr;
using ExprP = std::shared_ptr<Expr>;

enum class ExprKind {
  Ref,        // a terminal, register, wire or submodule terminal (text: its name, "u0.y" for a terminal)
  Const,      // a sized constant (text: as written, 8'h5a)
  Int,        // an integer literal (text: decimal); only where the grammar takes one
  Unary,      // text: ~ - ! & | ^
  Binary,     // text: the operator
  Concat,     // {a, b, ...}
  Repeat,     // count{a}
  SignExt,    // count#a
  Sized,      // count'a (also count'(a))
  Select,     // a[high:low] (high < low: an ascending range) or a[high] (bit true)
  VarSelect,  // a[b]
  IfValue,    // if (c) a else b
  MemRead,    // text: the memory; args: the address
};

struct Expr {
  ExprKind kind;
  std::string text;
  int width = 0;  // as velkc sizes it; -1 for an integer literal
  int high = 0, low = 0;  // Select bounds; Repeat, SignExt and Sized count in high
  bool bit = false;       // Select of one bit
  std::vector<ExprP> args;
};

ExprP make_ref(const std::string& name, int width);
ExprP make_const(const std::string& text, int width);
ExprP make_int(unsigned long long value);
ExprP make_unary(const std::string& op, ExprP a);
ExprP make_binary(const std::string& op, ExprP a, ExprP b);
ExprP make_concat(std::vector<ExprP> parts);
ExprP make_repeat(int count, ExprP a);
ExprP make_sign_ext(int count, ExprP a);
ExprP make_sized(int count, ExprP a);
ExprP make_select(ExprP a, int high, int low);  // lsb of a Ref is the caller's business
ExprP make_bit(ExprP a, int index);
ExprP make_var_select(ExprP a, ExprP index);
ExprP make_if_value(ExprP cond, ExprP a, ExprP b);
ExprP make_mem_read(const std::string& memory, int word_width, ExprP address);

// The width velkc's expression sizing gives a tree (-1 for an integer).
int velk_width(const Expr& e);

struct Stmt;
using StmtP = std::shared_ptr<Stmt>;

enum class StmtKind { Assign, SetReg, MemWrite, If, Alt, Any, Goto, Loop };

// A generate loop that gives a variable its value a bit a round, reading
// sources at the loop index, and then the destination the variable's value.
enum class LoopShape {
  BesideSelect,  // v[i] = a[i] OP b[K]: a select at the loop index beside another
  Neighbours,    // v[i - 1] = a[i] OP a[i - 1], for i from 1
  Carry,         // v[0] = 0; v[i + 1] = (a[i] & b[i]) | ((a[i] | b[i]) & v[i])
  Logical,       // if (a[i] && b[i]) v[i] = 1'b1; else v[i] = 1'b0
};

struct Loop {
  LoopShape shape = LoopShape::BesideSelect;
  int width = 0;         // of the variable and the destination
  std::string variable;  // declared `variable NAME[width]`
  std::string a, b;      // the sources read; b unused by Neighbours
  int a_lsb = 0, b_lsb = 0;
  int b_index = 0;       // BesideSelect: the constant index into b, as written
  std::string op;        // BesideSelect, Neighbours: & | ^
};

struct Arm {
  ExprP cond;
  std::vector<StmtP> body;
};

struct Stmt {
  StmtKind kind;
  std::string target;   // Assign, SetReg, MemWrite: the destination; Goto: the state
  ExprP address, value;
  std::vector<Arm> arms;          // If: one arm; Alt, Any: one per item
  std::vector<StmtP> otherwise;   // If: else; Alt, Any: else:
  bool has_else = false;
  Loop loop;                      // Loop; `target` is the destination
};

StmtP make_assign(StmtKind kind, const std::string& target, ExprP value);
StmtP make_mem_write(const std::string& memory, ExprP address, ExprP value);
StmtP make_goto(const std::string& state);
StmtP make_loop(const std::string& target, Loop loop);

struct Port {
  std::string name;
  int width = 1;
  int lsb = 0;  // x[11:4]: width 8, lsb 4
};

struct Reg {
  std::string name;
  int width = 1;
  std::string reset;  // the reset value as written
};

struct Mem {
  std::string name;
  int depth = 1, width = 1;
  std::vector<std::string> init;  // initial words, as written
};

struct State {
  std::string name;
  std::vector<StmtP> body;
};

struct Module {
  std::string name;
  std::vector<Port> inputs, outputs;
  std::vector<Reg> regs;
  std::vector<Port> wires;
  std::vector<Mem> mems;
  std::string sub_type, sub_instance;  // at most one submodule instance
  std::vector<State> states;           // a state machine; the first is first_state
  std::vector<StmtP> body;
};

struct Design {
  std::string name;
  std::string origin;          // a comment line: how to make the design again
  int sc_biglen = 64;          // the -sc_biglen of its SystemC run
  std::vector<std::string> options;  // velkc options of every run of the design (-O0, -und 1 ...)
  std::vector<Module> modules;  // submodules first, the top module (named like the design) last
};

// Destinations the design assigns a value of another width, named as
// velkc's messages name them (a register, output, wire or memory; _u0_a for
// the submodule terminal u0.a): VHDL refuses those with HC011, by rule.
std::vector<std::string> mismatched_targets(const Design& d);

// Wires and outputs that two statements able to act at once may both drive
// (items of one `any`, statements side by side, a state's body beside the
// module's), named as velkc's conflict messages name them (the instance
// for a submodule terminal): where their guards evidently overlap (an item
// whose condition is a constant), velkc refuses the design with AA088, by
// rule.
std::vector<std::string> concurrent_targets(const Design& d);

// The integer variable every generate loop of a design counts with.
inline constexpr const char* loop_index = "gi";

// The design as Velk source, with its header comments (origin, sc_biglen,
// velkc options, mismatched destinations) that the runner reads.
std::string print_design(const Design& d);
std::string print_expr(const Expr& e);

}  // namespace difftest
