// Which wires a design drives from statements that may act at once: the
// differential run accepts velkc's AA088 at those alone, so a list that
// holds too much hides a refusal of a valid design, and one that holds too
// little fails designs velkc refuses by rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design.h"

namespace {

using difftest::Arm;
using difftest::Design;
using difftest::Module;
using difftest::StmtKind;
using difftest::StmtP;

// A null value is enough here, since driven_wires reads only kind, target and the arms.
StmtP assign(const std::string& target) { return difftest::make_assign(StmtKind::Assign, target, nullptr); }
StmtP set_reg(const std::string& target) { return difftest::make_assign(StmtKind::SetReg, target, nullptr); }

// Arms get null conditions; has_else is true only when an else body is given.
StmtP block(StmtKind kind, std::vector<std::vector<StmtP>> arms, std::vector<StmtP> otherwise = {}) {
  auto s = std::make_shared<difftest::Stmt>();
  s->kind = kind;
  for (auto& body : arms) s->arms.push_back(Arm{nullptr, std::move(body)});
  s->has_else = !otherwise.empty();
  s->otherwise = std::move(otherwise);
  return s;
}

// concurrent holds the expected names in sorted order, as concurrent_targets returns them from a
// std::set.
struct Case {
  const char* name;
  std::vector<StmtP> body;
  std::vector<difftest::State> states;
  std::vector<std::string> concurrent;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ConcurrentTargets : public testing::TestWithParam<Case> {};

// Wraps the case in a single module inside a one-module design, so only body and states vary
// between cases.
TEST_P(ConcurrentTargets, AreTheWiresTwoStatementsAtOnceMayDrive) {
  Module m;
  m.name = "d0";
  m.body = GetParam().body;
  m.states = GetParam().states;
  Design d;
  d.name = "d0";
  d.modules.push_back(m);
  EXPECT_EQ(difftest::concurrent_targets(d), GetParam().concurrent);
}

// Names are the wires expected concurrent; u0.a and u0.b collapse to u0, and registers never
// appear because set_reg drives nothing.
const Case kCases[] = {
    {"OneDriverEachPath", {block(StmtKind::If, {{assign("o1")}}, {assign("o1")}), assign("o2")}, {}, {}},
    {"AltItemsActOneAtATime", {block(StmtKind::Alt, {{assign("o1")}, {assign("o1")}}, {assign("o1")})}, {}, {}},
    {"AnyItemsActAtOnce", {block(StmtKind::Any, {{assign("o1"), assign("o2")}, {assign("o1")}}, {assign("o2")})}, {}, {"o1"}},
    {"AnyItemsNested", {block(StmtKind::If, {{block(StmtKind::Any, {{assign("o1")}, {assign("o1")}})}})}, {}, {"o1"}},
    {"StatementsSideBySide", {block(StmtKind::If, {{assign("o1")}}), block(StmtKind::If, {{assign("o1")}})}, {}, {"o1"}},
    {"ASubmoduleTerminalByItsInstance", {block(StmtKind::Any, {{assign("u0.a")}, {assign("u0.b")}})}, {}, {"u0"}},
    {"RegistersAreNotListed", {block(StmtKind::Any, {{set_reg("r0")}, {set_reg("r0")}})}, {}, {}},
    {"StatesOneAtATime", {}, {{"S0", {assign("o1")}}, {"S1", {assign("o1")}}}, {}},
    {"AStateBesideTheModuleBody", {assign("o1")}, {{"S0", {assign("o1")}}}, {"o1"}},
};

// Each case's name becomes the test's suffix; names must be valid test identifiers and unique.
INSTANTIATE_TEST_SUITE_P(Table, ConcurrentTargets, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
