// The game-state inspector: headless, without a template, on the player's state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/ScriptValue.h"
#include "game/StateWatch.h"
#include "platform/Dialog.h"
#include "support/PlayerWorld.h"
#include "support/RecordingServices.h"
#include "tool/GameStateDialog.h"
#include "tool/MainFrame.h"
#include "world/VariableList.h"

namespace {

using namespace player_world;

// Exercises an inspector dialog on a player's state without any window, by reading its controls'
// texts, rows and enabled states directly. A fixture builds a player world, a frame that points at
// the world's game, and one dialog on that frame. Player rules reach a dialog only through the
// global open-inspector pointer, so tests that want those updates set it themselves, while others
// call the dialog's methods directly. The later tests replace the game's screen stack with logging
// screens and check how ending the dialog unwinds it. Globals and the shared headless backend
// outlive a test, so they are reset around each one.
class InspectorDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetHeadlessDialogBackend()->Reset();
    frame.m_game = world.Game();
    // The cast picks the constructor that takes a named object; a bare nullptr would fit the
    // container constructor just as well and not compile.
    dialog = std::make_unique<CInspectorDialog>(&frame, nullptr, static_cast<CNamedObject*>(nullptr), nullptr);
  }
  void TearDown() override {
    // The dialog goes first, while the frame it was built on still holds the game. The globals are
    // cleared afterwards so that the next test cannot reach an object of this one.
    dialog.reset();
    frame.m_game = nullptr;
    g_openInspector = nullptr;
    g_inspectorOpener = nullptr;
    GetHeadlessDialogBackend()->Reset();
  }
  CPlayer& P() { return world.Player(); }
  // Chooses the list kind in the combo as the user does (0: nothing chosen).
  void ChooseKind(int32_t kind) {
    // Emptying the combo leaves no selection, which is how kind 0 is made. For other kinds the
    // item data carries the number; the text "kind" is the same for all.
    dialog->m_listKindCombo.ResetContent();
    if (kind == 0) return;
    dialog->m_listKindCombo.AddString("kind");
    dialog->m_listKindCombo.SetItemData(0, static_cast<uintptr_t>(kind));
    dialog->m_listKindCombo.SetCurSel(0);
  }
  struct Row {
    std::string first;
    std::string second;
    uintptr_t data;
    // Lets whole vectors of rows be compared, so a wrong order, text or pointer fails alike.
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    const CListCtrl& list = dialog->m_list;
    for (int32_t i = 0; i < list.GetItemCount(); ++i) {
      rows.push_back({list.GetItemText(i, 0), list.GetItemText(i, 1), list.GetItemData(i)});
    }
    return rows;
  }
  // List rows carry the address of the object they show as item data; this gives the expected
  // value in the same form.
  static uintptr_t Data(const void* p) { return reinterpret_cast<uintptr_t>(p); }

  // Members are destroyed in reverse order, so the world outlasts the frame and the frame outlasts
  // the dialog that points to it.
  CPlayerWorld world;
  CMainFrame frame;
  std::unique_ptr<CInspectorDialog> dialog;
};

TEST_F(InspectorDialogTest, OpeningShowsNothingAndLeavesNoOpenInspector) {
  bool ran = false;
  // The step stays queued through the whole test, so a modal loop started by either opening or by
  // DoModal would set the flag.
  GetHeadlessDialogBackend()->QueueStep([&ran](CDialog*) { ran = true; });
  g_inspectorOpener = &OpenInspectorDialog;
  CInventory container;
  OpenInspector(world.Game(), nullptr, nullptr, nullptr, nullptr);
  OpenInspector(world.Game(), nullptr, nullptr, nullptr, &container);
  EXPECT_EQ(g_openInspector, nullptr);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(GetHeadlessDialogBackend()->Messages().empty());
  // A later change reaches no dialog.
  P().AddGold(10, 0, 0);
  P().AddQuest(kQuest, 0);
  EXPECT_EQ(P().m_gold, 10u);
  EXPECT_EQ(dialog->DoModal(), -1);
  EXPECT_FALSE(ran);
}

TEST_F(InspectorDialogTest, TheTwoConstructors) {
  CPlacedObject object;
  CNamedObject character;
  CInventory container;
  CInspectorDialog talk(&frame, nullptr, &character, &object);
  CInspectorDialog chest(&frame, nullptr, &container, &object);
  EXPECT_EQ(talk.GetNamedObject(), &character);
  EXPECT_EQ(talk.GetData(), nullptr);
  EXPECT_EQ(chest.GetNamedObject(), nullptr);
  EXPECT_EQ(chest.GetData(), &container);
  EXPECT_EQ(chest.GetPlacedObject(), &object);
  // The container constructor leaves the named object null and the other leaves the data null, so
  // the two getters tell which kind of dialog it is.
  EXPECT_EQ(chest.m_reserved, 0);
  EXPECT_EQ(chest.GetTemplate(), nullptr);
  EXPECT_EQ(talk.OnInitDialog(), 0);
}

TEST_F(InspectorDialogTest, TheDestructorClearsTheOpenInspector) {
  g_openInspector = dialog.get();
  dialog.reset();
  EXPECT_EQ(g_openInspector, nullptr);
  // The second half checks the opposite case: a dialog that is not the registered inspector must
  // leave the pointer alone when it is destroyed.
  CRecordingInspector other;
  g_openInspector = &other;
  { CInspectorDialog another(&frame, nullptr, static_cast<CNamedObject*>(nullptr), nullptr); }
  EXPECT_EQ(g_openInspector, &other);
}

TEST_F(InspectorDialogTest, UpdatesShowThePlayersValues) {
  world.SetAttributes(10);
  // Attributes are stored from index 1 but shown from field 0, so the 12 set here is expected in
  // field 2.
  P().m_attributes[3] = 12;
  P().m_playerName.Assign("Ann\rLee");
  P().m_fame = -7;
  P().m_crime = 300;
  P().m_hp = 21;
  P().m_mana = 33;
  P().m_gold = 1000000000;
  // Larger than a signed 32-bit integer holds (2147483647), so the text comes out right only if
  // the value is formatted as unsigned.
  P().m_xp = 3000000000u;
  // Skills keep their index in the fields: skill 20 holds 20 * 3 = 60 and shows in field 20, while
  // field 0 stays blank.
  for (int32_t i = 1; i <= 20; ++i) P().m_skills[i] = static_cast<uint16_t>(i * 3);
  g_openInspector = dialog.get();
  // Adding nothing leaves the gold at 1000000000 but still runs the rule, which finds the dialog
  // through the pointer set just before.
  P().AddGold(0, 0, 0);
  dialog->UpdateName();
  dialog->UpdateFame();
  dialog->UpdateCrime();
  dialog->UpdateSkills();
  dialog->UpdateAttributes();
  dialog->UpdateXp();
  // The name's lone carriage return is expected as a full line break, CR and LF.
  EXPECT_EQ(dialog->m_nameField.GetWindowText(), "Ann\r\nLee");
  EXPECT_EQ(dialog->m_fameField.GetWindowText(), "-7");
  EXPECT_EQ(dialog->m_crimeField.GetWindowText(), "300");
  EXPECT_EQ(dialog->m_goldField.GetWindowText(), "1000000000");
  EXPECT_EQ(dialog->m_attributeFields[0].GetWindowText(), "10");
  EXPECT_EQ(dialog->m_attributeFields[2].GetWindowText(), "12");
  EXPECT_EQ(dialog->m_hpFields[0].GetWindowText(), "21");
  EXPECT_EQ(dialog->m_hpFields[1].GetWindowText(), "48");
  EXPECT_EQ(dialog->m_manaFields[0].GetWindowText(), "33");
  EXPECT_EQ(dialog->m_manaFields[1].GetWindowText(), "50");
  EXPECT_EQ(dialog->m_skillFields[0].GetWindowText(), "");
  EXPECT_EQ(dialog->m_skillFields[1].GetWindowText(), "3");
  EXPECT_EQ(dialog->m_skillFields[20].GetWindowText(), "60");
  EXPECT_EQ(dialog->m_xpText.GetWindowText(), "3000000000");
  // A rule updates the dialog while it is the open inspector.
  P().SetHp(7, 0);
  EXPECT_EQ(dialog->m_hpFields[0].GetWindowText(), "7");
}

TEST_F(InspectorDialogTest, RefreshListByKind) {
  CItemInstance* sword = world.Carry(kSword, 30);
  CItemInstance* ring = world.Carry(kRing, 1);
  const char* quests[] = {kQuest, kOtherQuest};
  // Status 3 is expected to read "solved" and 2 "failed"; the third quest keeps the status it was
  // constructed with and reads "active".
  const uint8_t statuses[] = {3, 2};
  for (int32_t i = 0; i < 2; ++i) {
    CPlayerQuest* quest = new CPlayerQuest;
    quest->SetName(quests[i]);
    quest->m_status = statuses[i];
    P().m_quests.Add(quest);
  }
  CPlayerQuest* active = new CPlayerQuest;
  active->SetName("test_active");
  P().m_quests.Add(active);
  CGame* game = world.Game();
  CSpell* heal = game->m_spellList.FindSpell(kHealSpell);
  CSpell* fire = game->m_spellList.FindSpell(kFireSpell);
  // Fire goes in first but under index 2, and heal second under index 1. The expected rows list
  // heal first, so the order follows the spell index and not the time of adding.
  P().m_spells[2].Add(fire);
  P().m_spells[1].Add(heal);
  CAbility* ability = static_cast<CAbility*>(game->m_abilityList.FindByName(kAbility));
  CDisease* disease = static_cast<CDisease*>(game->m_diseaseList.FindByName(kDisease));
  P().m_abilities.Add(ability);
  P().m_diseases.Add(disease);
  CVariable* variable = new CVariable;
  variable->SetName("test_var");
  variable->GetValue()->SetInt(42);
  game->m_variableList.Add(variable);

  struct KindRow {
    int32_t kind;
    std::vector<Row> rows;
  };
  const KindRow kinds[] = {
      {0, {}},
      {1, {{kSword, "1", Data(sword)}, {kRing, "1", Data(ring)}}},
      {2,
       {{kQuest, "solved", Data(P().m_quests.GetAt(0))},
        {kOtherQuest, "failed", Data(P().m_quests.GetAt(1))},
        {"test_active", "active", Data(active)}}},
      {3, {{kHealSpell, "", Data(heal)}, {kFireSpell, "", Data(fire)}}},
      {4, {{kAbility, "", Data(ability)}}},
      {5, {{kDisease, "", Data(disease)}}},
      {6, {{"test_var", "42", Data(variable)}}},
      {7, {}},
  };
  // One dialog serves all kinds in turn, so kind 7 also proves that the variable row left by kind
  // 6 is cleared.
  for (const KindRow& row : kinds) {
    ChooseKind(row.kind);
    // Set beforehand to show that a refresh finishes with the flag at 0 even when it was already
    // raised.
    dialog->m_updating = 1;
    dialog->RefreshList();
    EXPECT_EQ(Rows(), row.rows) << "kind " << row.kind;
    EXPECT_EQ(dialog->m_updating, 0);
  }
}

TEST_F(InspectorDialogTest, TheButtonsFollowTheKindAndTheSelection) {
  // Kinds 1 to 6 each get one entry, so that there is a row to select in the second half of each
  // round.
  world.Carry(kSword, 1);
  CPlayerQuest* quest = new CPlayerQuest;
  quest->SetName(kQuest);
  P().m_quests.Add(quest);
  P().m_spells[2].Add(world.Game()->m_spellList.FindSpell(kFireSpell));
  P().m_abilities.Add(static_cast<CAbility*>(world.Game()->m_abilityList.FindByName(kAbility)));
  P().m_diseases.Add(static_cast<CDisease*>(world.Game()->m_diseaseList.FindByName(kDisease)));
  CVariable* variable = new CVariable;
  variable->SetName("test_var");
  world.Game()->m_variableList.Add(variable);
  // E enabled, D disabled, for the first three buttons; '-' where the kind leaves them.
  struct Row {
    int32_t kind;
    const char* unselected;
    const char* selected;
  };
  // Quests (2) are the one kind where a selection enables all three buttons. Variables (6) never
  // enable the first, and only the second follows the selection.
  const Row rows[] = {
      {1, "EDD", "EDE"}, {2, "EDD", "EEE"}, {3, "EDD", "EDE"}, {4, "EDD", "EDE"},
      {5, "EDD", "EDE"}, {6, "DDD", "DED"}, {0, "---", "---"}, {7, "---", "---"},
  };
  auto states = [this] {
    std::string s;
    for (int32_t i = 0; i < 3; ++i) s += dialog->m_listButtons[i].IsWindowEnabled() ? 'E' : 'D';
    return s;
  };
  for (const Row& row : rows) {
    // A pattern the unchanging kinds keep.
    dialog->m_listButtons[0].ModifyStyle(0, WS_DISABLED);
    dialog->m_listButtons[1].ModifyStyle(WS_DISABLED, 0);
    dialog->m_listButtons[2].ModifyStyle(0, WS_DISABLED);
    // The three style changes always give "DED", which differs from every unselected pattern in
    // the table. A kind marked '-' must still show it after the refresh and after the update.
    const std::string kept = states();
    ChooseKind(row.kind);
    // The button states are checked straight after this call, so the refresh must update the
    // buttons by itself.
    dialog->RefreshList();
    EXPECT_EQ(states(), row.unselected[0] == '-' ? kept : std::string(row.unselected)) << row.kind;
    if (dialog->m_list.GetItemCount() > 0) dialog->m_list.SetSelectedIndex(0);
    dialog->UpdateButtons();
    EXPECT_EQ(states(), row.selected[0] == '-' ? kept : std::string(row.selected)) << row.kind;
    // The other four buttons are never touched.
    for (int32_t i = 3; i < CInspectorDialog::kListButtons; ++i) EXPECT_TRUE(dialog->m_listButtons[i].IsWindowEnabled());
  }
  // While updating, nothing changes.
  ChooseKind(6);
  // Kind 6 would disable this button, so finding it still enabled shows that the raised flag
  // stopped the update.
  dialog->m_listButtons[0].ModifyStyle(WS_DISABLED, 0);
  dialog->m_updating = 1;
  dialog->UpdateButtons();
  EXPECT_TRUE(dialog->m_listButtons[0].IsWindowEnabled());
}

// A suspended screen that logs its resumption; a restless one suspends itself again.
class CStackedScreen : public CGameScreen {
 public:
  CStackedScreen(CGame* game, std::vector<std::string>* log, const char* name, bool restless)
      : m_game(game), m_log(log), m_name(name), m_restless(restless) {}
  int32_t Open(int32_t, void*, int32_t, void*) override { return m_log->push_back(m_name + ".Open"), 0; }
  void Close() override { m_log->push_back(m_name + ".Close"); }
  int32_t Resume() override {
    m_log->push_back(m_name + ".Resume");
    if (m_restless) {
      // Keeping itself on the stack while being resumed means the next step back finds this same
      // screen again, and it is not closed in between.
      m_keep = 1;
      m_game->m_screenStack->Add(this);
    }
    return 0;
  }
  int32_t GetKeepOnStack() const override { return m_keep; }
  void SetKeepOnStack(int32_t keep) override { m_keep = keep; }
  void GetOpenValues(int32_t* v1, void** o1, int32_t* v2, void** o2) const override {
    *v1 = *v2 = 0;
    *o1 = *o2 = nullptr;
  }
  int32_t m_keep = 1;

 private:
  CGame* m_game;
  std::vector<std::string>* m_log;
  std::string m_name;
  bool m_restless;
};

TEST_F(InspectorDialogTest, OkGoesBackThroughTheSuspendedScreensThenEnds) {
  struct Case {
    bool restless;
    std::vector<std::string> log;
  };
  // With the stack [bottom, top], going back closes the current screen and resumes top, then
  // closes top and resumes bottom. The last screen resumed stays open, so bottom has no Close
  // entry.
  const Case cases[] = {
      {false, {"current.Close", "top.Resume", "top.Close", "bottom.Resume"}},
      // A screen that suspends itself again is not resumed more often than the stack held.
      {true, {"current.Close", "top.Resume", "top.Resume"}},
  };
  // In the restless case the stack never empties: top puts itself back each time. The stack held
  // two screens at the start, so top is resumed twice and bottom is never reached.
  for (const Case& c : cases) {
    CGame* game = world.Game();
    std::vector<std::string> log;
    CStackedScreen bottom(game, &log, "bottom", c.restless);
    CStackedScreen top(game, &log, "top", c.restless);
    CStackedScreen current(game, &log, "current", false);
    // Without this the current screen would ask to be kept, and its Close would not be the first
    // entry of the log.
    current.m_keep = 0;
    // The screens are locals of the loop body, so the list must not own them. Each case starts
    // with a stack of its own.
    game->m_screenStack = new TPointerList<CGameScreen, CScreenNoDelete>(4);
    game->m_screenStack->Add(&bottom);
    game->m_screenStack->Add(&top);
    game->m_currentScreen = &current;
    dialog->OnOK();
    EXPECT_EQ(log, c.log) << c.restless;
    EXPECT_TRUE(dialog->IsEnded());
    EXPECT_EQ(dialog->GetResult(), IDOK);
    delete game->m_screenStack;
    // The game outlives this round's screens and list, so its pointers are cleared before they
    // dangle.
    game->m_screenStack = nullptr;
    game->m_currentScreen = nullptr;
  }
}

// The conversation and the inn end the open dialog with 1 when the player leaves.
TEST_F(InspectorDialogTest, LeavingAHostedScreenEndsTheOpenDialog) {
  g_openInspector = dialog.get();
  // Ending only marks the dialog and stores the result; the object stays alive, so both can be
  // read after the global is cleared.
  EndOpenInspector(1);
  g_openInspector = nullptr;
  EXPECT_TRUE(dialog->IsEnded());
  EXPECT_EQ(dialog->GetResult(), 1);
}

}  // namespace
