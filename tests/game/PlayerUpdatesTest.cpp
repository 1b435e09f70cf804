// Each player rule tells an open inspector what it changed; without one nothing is told.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Player.h"
#include "game/StateWatch.h"
#include "support/PlayerKit.h"
#include "support/PlayerWorld.h"
#include "support/RecordingServices.h"

namespace {

using namespace player_world;

// Runs player rules one by one and checks which update call each sends to an open inspector, then
// runs them again with none open. The table test goes through UpdatesDuring, which gives back the
// calls made while a rule runs, and a second test covers the hook through which tools open an
// inspector. The open inspector and the hook are globals, so they have to be cleared before
// another test starts. The fixture gives the player attributes of 10 and race 2.
class PlayerUpdatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetAttributes(10);
    world.Player().m_race = 2;
  }
  void TearDown() override { g_openInspector = nullptr; }

  CPlayerWorld world;
  CRecordingInspector inspector;
};

TEST_F(PlayerUpdatesTest, EachRuleCallsItsUpdate) {
  struct Row {
    const char* rule;
    std::function<void(CPlayer&)> run;
    const char* update;
  };
  // The player is not reset between rows, so the order matters: gold is added before it is
  // removed, a quest before it is solved, and the sword is received before it is removed by name.
  // LoseXp passes 1 as its last argument so that RestoreSavedXp has something to give back.
  const Row rows[] = {
      {"AddGold", [](CPlayer& p) { p.AddGold(5, 1, 0); }, "UpdateGold"},
      {"RemoveGold", [](CPlayer& p) { p.RemoveGold(5, 1); }, "UpdateGold"},
      {"SetHp", [](CPlayer& p) { p.SetHp(5, 0); }, "UpdateHp"},
      {"ChangeHpReported", [](CPlayer& p) { p.ChangeHpReported(5, 0, 0); }, "UpdateHp"},
      {"ChangeHp", [](CPlayer& p) { p.ChangeHp(3, 0); }, "UpdateHp"},
      {"RestoreFullHp", [](CPlayer& p) { p.RestoreFullHp(0); }, "UpdateHp"},
      {"SetMana", [](CPlayer& p) { p.SetMana(5, 0); }, "UpdateMana"},
      {"ChangeMana", [](CPlayer& p) { p.ChangeMana(5, 0, 0); }, "UpdateMana"},
      {"RestoreFullMana", [](CPlayer& p) { p.RestoreFullMana(0); }, "UpdateMana"},
      {"ChangeAttribute", [](CPlayer& p) { p.ChangeAttribute(2, 1, 0); }, "UpdateAttributes"},
      {"ChangeSkill", [](CPlayer& p) { p.ChangeSkill(2, 1, 0); }, "UpdateSkills"},
      {"AddXp", [](CPlayer& p) { p.AddXp(10, 0); }, "UpdateXp"},
      {"LoseXp", [](CPlayer& p) { p.LoseXp(10, 0, 1); }, "UpdateXp"},
      {"RestoreSavedXp", [](CPlayer& p) { p.RestoreSavedXp(); }, "UpdateXp"},
      {"AddFame", [](CPlayer& p) { p.AddFame(3, 0); }, "UpdateFame"},
      {"AddCrime", [](CPlayer& p) { p.AddCrime(3, 0); }, "UpdateCrime"},
      {"ClearCrime", [](CPlayer& p) { p.ClearCrime(0); }, "UpdateCrime"},
      {"AddQuest", [](CPlayer& p) { p.AddQuest(kQuest, 0); }, "RefreshList"},
      {"SolveQuest", [](CPlayer& p) { p.SolveQuest(kQuest, 0); }, "RefreshList"},
      {"FailQuest", [](CPlayer& p) { p.FailQuest(kQuest, 0); }, "RefreshList"},
      {"LearnSpell", [](CPlayer& p) { p.LearnSpell(kFireSpell, 0); }, "RefreshList"},
      {"GainAbility", [](CPlayer& p) { p.GainAbility(kAbility, 0); }, "RefreshList"},
      {"ReceiveItems", [](CPlayer& p) { p.ReceiveItems(kSword, 1, 0); }, "RefreshList"},
      {"RemoveItemsByName", [](CPlayer& p) { p.RemoveItemsByName(kSword, 1, 0); }, "RefreshList"},
  };
  for (const Row& row : rows) {
    // Comparing the whole list means that a second or repeated update fails the row as well as a
    // missing one.
    EXPECT_EQ(UpdatesDuring([&] { row.run(world.Player()); }), std::vector<std::string>{row.update}) << row.rule;
    // Without an open inspector the same rule tells nobody.
    inspector.calls.clear();
    // The rule runs once more on the same player, so each row takes effect twice: two AddXp calls
    // give 20, which covers both losses of 10.
    g_openInspector = nullptr;
    row.run(world.Player());
    EXPECT_TRUE(inspector.calls.empty()) << row.rule;
  }
}

TEST_F(PlayerUpdatesTest, TheOpenerIsTheToolsHook) {
  EXPECT_EQ(g_inspectorOpener, nullptr);
  // Without a hook nothing opens.
  OpenInspector(world.Game(), nullptr, nullptr, nullptr, nullptr);
  // Static, because a lambda can be stored in a plain function pointer only if it captures
  // nothing, and it still has to reach these variables.
  static int32_t opened;
  static void* openedData;
  // Set by hand, as a static keeps its value when the test is run again in the same process.
  opened = 0;
  g_inspectorOpener = [](CGame*, CMap*, CNamedObject*, CPlacedObject*, void* data) {
    ++opened;
    openedData = data;
  };
  int32_t container = 0;
  // The address only has to be recognisable: the hook must receive the very pointer that was
  // passed here.
  OpenInspector(world.Game(), nullptr, nullptr, nullptr, &container);
  // Cleared before the checks, so that later tests find no hook.
  g_inspectorOpener = nullptr;
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(openedData, &container);
}

}  // namespace
