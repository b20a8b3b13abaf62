/*
 * Shrinks a generated design by trying one edit at a time on a deep copy of the best design so
 * far, pruning whatever the edit leaves unused, and keeping the copy only when the check command
 * still reports the wanted failure kind. Edits of each kind are numbered by walking every
 * statement list and expression slot in a fixed order, so edit i names one place and counting i
 * upward visits each in turn. The copies share no nodes with the original, because edits change
 * statements and expressions in place through pointers. The Checker writes each candidate to the
 * work directory, runs the command and counts tests against the request's limit.
 */
#include "minimise.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>

namespace difftest {

namespace {

// Copies the node, then replaces each argument with its own clone, so width rewrites in refresh
// never reach the design it was copied from. A null pointer comes back as null.
ExprP clone(const ExprP& e) {
  if (!e) return e;
  auto c = std::make_shared<Expr>(*e);
  for (ExprP& a : c->args) a = clone(a);
  return c;
}

// Declared ahead because statement cloning and list cloning call each other.
std::vector<StmtP> clone(const std::vector<StmtP>& body);

// s must not be null, since it is dereferenced. After the shallow copy, every field that holds
// pointers is rebuilt: address, value, each arm's condition and body, and otherwise.
StmtP clone(const StmtP& s) {
  auto c = std::make_shared<Stmt>(*s);
  c->address = clone(s->address);
  c->value = clone(s->value);
  for (Arm& arm : c->arms) {
    arm.cond = clone(arm.cond);
    arm.body = clone(arm.body);
  }
  c->otherwise = clone(s->otherwise);
  return c;
}

std::vector<StmtP> clone(const std::vector<StmtP>& body) {
  std::vector<StmtP> out;
  for (const StmtP& s : body) out.push_back(clone(s));
  return out;
}

// The value copy still shares statements with d, so each module body and state body is replaced
// with a cloned list.
Design clone(const Design& d) {
  Design c = d;
  for (Module& m : c.modules) {
    m.body = clone(m.body);
    for (State& st : m.states) st.body = clone(st.body);
  }
  return c;
}

// The top module is the last one, and prune erases modules.begin() as the submodule, so the
// submodule sits first.
Module& top(Design& d) { return d.modules.back(); }

// Every statement list of a module, outer lists first.
void lists_of(std::vector<StmtP>& body, std::vector<std::vector<StmtP>*>& out) {
  // The list is pushed before its nested lists, so every index walk over all_lists runs in
  // pre-order.
  out.push_back(&body);
  for (StmtP& s : body) {
    for (Arm& arm : s->arms) lists_of(arm.body, out);
    lists_of(s->otherwise, out);
  }
}

// Covers the body and every state body of every module, each expanded with its nested lists.
std::vector<std::vector<StmtP>*> all_lists(Design& d) {
  std::vector<std::vector<StmtP>*> out;
  for (Module& m : d.modules) {
    lists_of(m.body, out);
    for (State& st : m.states) lists_of(st.body, out);
  }
  return out;
}

// Collects pointers to the slots rather than the nodes, so ReplaceExpression can overwrite a slot.
// A parent comes before its arguments, and null slots are skipped.
void slots_of(ExprP& e, std::vector<ExprP*>& out) {
  if (!e) return;
  out.push_back(&e);
  for (ExprP& a : e->args) slots_of(a, out);
}

// For each statement, in list order: the value tree, then the address, then each arm condition.
// These are the only expression fields walked.
std::vector<ExprP*> all_slots(Design& d) {
  std::vector<ExprP*> out;
  for (std::vector<StmtP>* list : all_lists(d))
    for (StmtP& s : *list) {
      slots_of(s->value, out);
      slots_of(s->address, out);
      for (Arm& arm : s->arms) slots_of(arm.cond, out);
    }
  return out;
}

// Children are refreshed first, so velk_width sees the new operand widths. Ref, Const and MemRead
// keep their stored width.
void refresh(ExprP& e) {
  for (ExprP& a : e->args) refresh(a);
  if (e->kind != ExprKind::Ref && e->kind != ExprKind::Const && e->kind != ExprKind::MemRead) e->width = velk_width(*e);
}

// e must not be null. Only Ref and MemRead nodes add a name.
void read_names(const Expr& e, std::set<std::string>& out) {
  if (e.kind == ExprKind::Ref || e.kind == ExprKind::MemRead) out.insert(e.text);
  for (const ExprP& a : e.args) read_names(*a, out);
}

// Names read anywhere, and destinations written anywhere.
bool is_driver(const Stmt& s) {
  // These are the statements that drop_targets may remove and that uses counts as writing their
  // target.
  return s.kind == StmtKind::Assign || s.kind == StmtKind::SetReg || s.kind == StmtKind::MemWrite ||
         s.kind == StmtKind::Loop;
}

// Both sets only grow, so callers clear them before asking again. A loop reads loop.a, and it also
// reads loop.b unless its shape is Neighbours.
void uses(Design& d, std::set<std::string>& read, std::set<std::string>& written) {
  for (ExprP* slot : all_slots(d)) read_names(**slot, read);
  for (std::vector<StmtP>* list : all_lists(d))
    for (const StmtP& s : *list) {
      if (is_driver(*s)) written.insert(s->target);
      if (s->kind == StmtKind::Loop) {
        read.insert(s->loop.a);
        if (s->loop.shape != LoopShape::Neighbours) read.insert(s->loop.b);
      }
    }
}

// Only drivers with a doomed target go. A block whose contents were all dropped stays until prune
// removes empty blocks.
void drop_targets(Design& d, const std::function<bool(const std::string&)>& doomed) {
  for (std::vector<StmtP>* list : all_lists(d)) {
    std::vector<StmtP> kept;
    for (const StmtP& s : *list)
      if (!(is_driver(*s) && doomed(s->target)))
        kept.push_back(s);
    *list = kept;
  }
}

// Leaves out what nothing uses any more: inputs, registers, wires,
// memories not read, and the submodule when its output is not read.
void prune(Design& d) {
  std::set<std::string> read, written;
  uses(d, read, written);
  Module& t = top(d);
  // The submodule counts as used when any read name starts with "<instance>.", for example "u.y"
  // for instance "u". If it is unused, its driving statements and its module go, and the uses are
  // gathered again because those drops change what is read.
  if (!t.sub_instance.empty()) {
    bool used = false;
    for (const std::string& name : read)
      if (name.rfind(t.sub_instance + ".", 0) == 0) used = true;
    if (!used) {
      std::string prefix = t.sub_instance + ".";
      drop_targets(d, [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
      t.sub_instance.clear();
      t.sub_type.clear();
      d.modules.erase(d.modules.begin());
      read.clear();
      written.clear();
      uses(d, read, written);
    }
  }
  Module& m = top(d);
  // Inputs go when unread. Wires, registers and memories go only when neither read nor written.
  // Outputs stay here; only RemoveOutput takes them.
  std::erase_if(m.inputs, [&](const Port& p) { return !read.count(p.name); });
  std::erase_if(m.wires, [&](const Port& p) { return !read.count(p.name) && !written.count(p.name); });
  std::erase_if(m.regs, [&](const Reg& r) { return !read.count(r.name) && !written.count(r.name); });
  std::erase_if(m.mems, [&](const Mem& mem) { return !read.count(mem.name) && !written.count(mem.name); });
  // Blocks left empty.
  for (std::vector<StmtP>* list : all_lists(d))
    std::erase_if(*list, [](const StmtP& s) {
      // The lists are walked outer first, so an outer block whose only content is an inner block
      // that empties in this pass survives until a later prune.
      if (s->kind != StmtKind::If && s->kind != StmtKind::Alt && s->kind != StmtKind::Any) return false;
      for (const Arm& arm : s->arms)
        if (!arm.body.empty()) return false;
      return s->otherwise.empty();
    });
}

// The destinations a statement list gives a value on every path.
std::set<std::string> assigned_on_every_path(const std::vector<StmtP>& body) {
  // Only Assign and Loop count directly. An If, Alt or Any counts only with an else, as the
  // intersection of its else and every arm: arms giving {a,b} and {a} with an else giving {a,c}
  // yield {a}. SetReg and MemWrite never count.
  std::set<std::string> out;
  for (const StmtP& s : body) {
    if (s->kind == StmtKind::Assign || s->kind == StmtKind::Loop) {
      out.insert(s->target);
    } else if ((s->kind == StmtKind::If || s->kind == StmtKind::Alt || s->kind == StmtKind::Any) && s->has_else) {
      std::set<std::string> common = assigned_on_every_path(s->otherwise);
      for (const Arm& arm : s->arms) {
        std::set<std::string> here = assigned_on_every_path(arm.body), kept;
        for (const std::string& name : common)
          if (here.count(name)) kept.insert(name);
        common = kept;
      }
      out.insert(common.begin(), common.end());
    }
  }
  return out;
}

// Whether every wire read, and every input of a submodule, gets a value on
// every path: an edit that leaves one without gives x where the design had
// values, a failure of another kind.
bool well_driven(Design& d) {
  std::set<std::string> read, written;
  uses(d, read, written);
  // Only the top module is checked. Names assigned in every state (the intersection starting from
  // state 0) count as driven alongside its own body.
  const Module& t = top(d);
  std::set<std::string> driven = assigned_on_every_path(t.body);
  if (!t.states.empty()) {
    std::set<std::string> in_every_state = assigned_on_every_path(t.states[0].body);
    for (const State& st : t.states) {
      std::set<std::string> here = assigned_on_every_path(st.body), kept;
      for (const std::string& name : in_every_state)
        if (here.count(name)) kept.insert(name);
      in_every_state = kept;
    }
    driven.insert(in_every_state.begin(), in_every_state.end());
  }
  for (const Port& w : t.wires)
    if (read.count(w.name) && !driven.count(w.name)) return false;
  if (!t.sub_instance.empty() && d.modules.size() > 1)
    for (const Port& p : d.modules.front().inputs)
      if (!driven.count(t.sub_instance + "." + p.name)) return false;
  return true;
}

// The order in which the kinds are tried is set in minimise_design.
enum class Edit { RemoveOutput, RemoveStatement, Unwrap, RemoveStates, ReplaceExpression };

// For example, width 3 gives "3'b000". It both builds a zero constant and spots one, so a zero is
// not offered in place of itself.
std::string zeros(int width) { return std::to_string(width) + "'b" + std::string(static_cast<size_t>(width), '0'); }

// Applies edit number `i` of a kind; false when there is no such edit.
bool apply_edit(Design& d, Edit kind, int i) {
  switch (kind) {
    case Edit::RemoveOutput: {
      Module& m = top(d);
      // Removing an output also drops the statements driving it, and the later prune clears what
      // then goes unread.
      if (i >= static_cast<int>(m.outputs.size())) return false;
      std::string name = m.outputs[static_cast<size_t>(i)].name;
      m.outputs.erase(m.outputs.begin() + i);
      drop_targets(d, [&](const std::string& n) { return n == name; });
      return true;
    }
    // i counts across all lists laid end to end: with lists of sizes 3 and 2, i = 4 removes the
    // second statement of the second list. Removing a block also removes its contents.
    case Edit::RemoveStatement:
      for (std::vector<StmtP>* list : all_lists(d)) {
        if (i < static_cast<int>(list->size())) {
          list->erase(list->begin() + i);
          return true;
        }
        i -= static_cast<int>(list->size());
      }
      return false;
    // Each statement offers one choice per arm, plus its else body when has_else. Choice i
    // replaces the statement in place by that body.
    case Edit::Unwrap:
      for (std::vector<StmtP>* list : all_lists(d))
        for (size_t at = 0; at < list->size(); ++at) {
          StmtP s = (*list)[at];
          std::vector<std::vector<StmtP>> choices;
          for (const Arm& arm : s->arms) choices.push_back(arm.body);
          if (s->has_else) choices.push_back(s->otherwise);
          if (i < static_cast<int>(choices.size())) {
            std::vector<StmtP> inner = choices[static_cast<size_t>(i)];
            list->erase(list->begin() + static_cast<long>(at));
            list->insert(list->begin() + static_cast<long>(at), inner.begin(), inner.end());
            return true;
          }
          i -= static_cast<int>(choices.size());
        }
      return false;
    case Edit::RemoveStates:
      // There is one edit of this kind (i = 0), and it clears every state.
      if (i > 0 || top(d).states.empty()) return false;
      top(d).states.clear();
      return true;
    case Edit::ReplaceExpression:
      for (ExprP* slot : all_slots(d)) {
        const Expr& e = **slot;
        std::vector<ExprP> options;
        // An operand of the same width first, then one of another width (a
        // destination of another width is a rule of its own in VHDL, and the
        // kind of failure tells whether it still fails the same way).
        for (const ExprP& a : e.args)
          if (a->width == e.width && a->kind != ExprKind::Int) options.push_back(a);
        for (const ExprP& a : e.args)
          if (a->width != e.width && a->width >= 1) options.push_back(a);
        // The zero constant is offered unless the slot already holds that exact zero.
        if (e.width >= 1 && !(e.kind == ExprKind::Const && e.text == zeros(e.width))) options.push_back(make_const(zeros(e.width), e.width));
        if (e.kind == ExprKind::Int && e.text != "0") options.push_back(make_int(0));
        if (i < static_cast<int>(options.size())) {
          *slot = options[static_cast<size_t>(i)];
          // A replacement can change the widths of the expressions around it, so every tree is
          // refreshed.
          for (ExprP* root : all_slots(d)) refresh(*root);
          return true;
        }
        i -= static_cast<int>(options.size());
      }
      return false;
  }
  return false;
}

// Every candidate goes to work/<design name>.velk and overwrites the one before. A candidate fails
// only when some output line equals "KIND " + kind exactly.
class Checker {
 public:
  Checker(const MinimiseRequest& r, std::ostream& log) : r_(r), log_(log) {
    std::filesystem::create_directories(r.work);
  }

  bool fails(const Design& d) {
    // The count rises before the file is written, so a failed popen still uses up a test.
    ++tests_;
    std::string path = r_.work + "/" + d.name + ".velk";
    {
      std::ofstream out(path);
      out << print_design(d);
    }
    // The path is put in single quotes so that one containing spaces stays one argument. Standard
    // error is thrown away.
    std::string command = r_.check + " '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
      if (line == "KIND " + r_.kind) return true;
    return false;
  }

  int tests() const { return tests_; }

 private:
  const MinimiseRequest& r_;
  std::ostream& log_;
  int tests_ = 0;
};

}  // namespace

Design minimise_design(const MinimiseRequest& request, std::ostream& log) {
  Checker checker(request, log);
  Design best = generate_design(request.seed, request.index, request.knobs);
  best.origin = "minimised from: " + best.origin;
  // The pruned original is tried first. If only the unpruned one fails, that becomes the start. If
  // neither fails, the design comes back unchanged.
  Design pruned = clone(best);
  prune(pruned);
  if (checker.fails(pruned)) best = pruned;
  else if (!checker.fails(best)) {
    log << "minimise: the design does not fail with " << request.kind << "\n";
    return best;
  }
  const Edit order[] = {Edit::RemoveOutput, Edit::RemoveStates, Edit::RemoveStatement, Edit::Unwrap, Edit::ReplaceExpression};
  bool progress = true;
  // Each round tries every kind, each index until apply_edit has no more edits or the test limit
  // is reached. Rounds stop once a whole round keeps nothing.
  while (progress && checker.tests() < request.max_tests) {
    progress = false;
    for (Edit kind : order) {
      for (int i = 0; checker.tests() < request.max_tests; ++i) {
        Design candidate = clone(best);
        if (!apply_edit(candidate, kind, i)) break;
        prune(candidate);
        // These skips cost no test: an unwrap that prunes back to the same text, or an edit that
        // leaves a read wire without a value.
        if (!well_driven(candidate) || print_design(candidate) == print_design(best)) continue;
        if (checker.fails(candidate)) {
          best = candidate;
          progress = true;
          --i;  // the same position now holds the next candidate
          log << "minimise: " << checker.tests() << " tests, " << print_design(best).size() << " bytes\n";
        }
      }
    }
  }
  log << "minimise: done after " << checker.tests() << " tests\n";
  return best;
}

}  // namespace difftest
