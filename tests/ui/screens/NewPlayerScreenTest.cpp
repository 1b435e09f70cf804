/*
 * Checks the screen that makes a new player: name, sex, race, face and six skill slots. The
 * helpers open a dialog from the screen, choose in it and answer with Ok or Cancel; the dialog
 * then reports to the screen, which takes over the choice or drops it. Race and skills depend on
 * each other, because the undead race holds skill 12 where the others hold 8. Ok writes the
 * choices into a fresh player and leads to the game view, while Cancel goes back to the menu.
 */
#include "ui/screens/NewPlayerScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FakeGameView.h"
#include "support/IdentityKit.h"
#include "support/ScreenHost.h"
#include "world/SkillTable.h"

namespace {

using Skills = std::vector<int32_t>;

class NewPlayerScreenTest : public ::testing::Test {
 protected:
  NewPlayerScreenTest() {
    m_host->m_gameView = &m_view;
    // A recorder takes the game view's slot with its stack mark set, so a test can see whether the
    // new player screen clears that mark.
    m_host.SetScreen(1, &m_gameView);
    m_gameView.SetKeepOnStack(1);
    // Three faces are offered and one is hidden; the tests expect a count of 3, so the hidden one
    // must not be listed.
    AddFaces(m_host.Game(), {"bres_head00_raceetherim", "bres_head00_raceseiry", "bres_head00_raceundead"},
             "bres_head00_hidden");
  }
  CNewPlayerScreen* Screen() { return static_cast<CNewPlayerScreen*>(m_host->m_fullScreens[8]); }
  // Opens through the host's switch, so opening again also takes the path that leaves the screen
  // before.
  void Open() { ASSERT_EQ(0, m_host.Switch(CNewPlayerScreen::kCode)); }
  Skills SkillsHeld() { return Skills(std::begin(Screen()->m_skills), std::end(Screen()->m_skills)); }
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (const CMenuLine& line : Screen()->m_slots) out.push_back(line.m_caption.GetText());
    return out;
  }
  // Takes the expected captions from the skill table, so the tests check that slots and captions
  // agree without repeating the names.
  std::vector<std::string> NamesOf(const Skills& skills) {
    std::vector<std::string> out;
    for (int32_t skill : skills) out.push_back(m_host->m_skillTable.GetName(skill));
    return out;
  }
  // Opens the race dialog, picks the race and answers with the command.
  void PickRace(int32_t race, int32_t answer) {
    Screen()->OnCommand(CNewPlayerScreen::kChangeRace);
    ASSERT_EQ(&Screen()->m_raceDialog, Screen()->GetChild());
    Screen()->m_raceDialog.m_list.SelectByValue(race);
    // Selecting changes just the list; the list's command makes the dialog take note of it before
    // the answer arrives.
    Screen()->m_raceDialog.OnCommand(CRaceDialog::kList);
    Screen()->m_raceDialog.OnCommand(answer);
  }
  void PickSkill(int32_t slot, int32_t skill, int32_t answer) {
    Screen()->OnCommand(CNewPlayerScreen::kFirstSlot + slot);
    ASSERT_EQ(&Screen()->m_skillDialog, Screen()->GetChild());
    // Skills count from 1 and the dialog's lines from 0, so skill 8 is the line with offset 7.
    Screen()->m_skillDialog.OnCommand(CSkillDialog::kFirstLine + skill - 1);
    Screen()->m_skillDialog.OnCommand(answer);
  }
  // Works like PickRace: select, let the list report, then answer.
  void PickClass(int32_t charClass, int32_t answer) {
    Screen()->OnCommand(CNewPlayerScreen::kSelectClass);
    Screen()->m_classDialog.m_list.SelectByValue(charClass);
    Screen()->m_classDialog.OnCommand(CClassDialog::kList);
    Screen()->m_classDialog.OnCommand(answer);
  }
  void Rename(const char* keys, int32_t answer) {
    Screen()->OnCommand(CNewPlayerScreen::kRename);
    ASSERT_EQ(&Screen()->m_keyboard, Screen()->GetChild());
    // The letter keys are numbered in this order, row by row: b is key 23 and j is key 16. The
    // names typed must consist of these small letters, as another character has no position here.
    const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
    // Emptied first, because the keyboard opens with the current name and the letters would be
    // added to it.
    Screen()->m_keyboard.SetText("");
    for (const char* c = keys; *c; ++c) {
      Screen()->m_keyboard.OnCommand(CKeyboardDialog::kFirstLetterKey + static_cast<int32_t>(letters.find(*c)));
    }
    Screen()->m_keyboard.OnCommand(answer);
  }
  // Name, is male, race, face name, skills.
  void ExpectDefaults() {
    CNewPlayerScreen* s = Screen();
    EXPECT_EQ("Player", std::string(s->m_name.GetText()));
    EXPECT_EQ("Player", std::string(s->m_nameLabel.m_text.GetText()));
    EXPECT_EQ(1, s->m_isMale);
    EXPECT_TRUE(s->m_male.IsChecked());
    EXPECT_FALSE(s->m_female.IsChecked());
    EXPECT_EQ(2, s->m_race);
    EXPECT_EQ("Etherim", std::string(s->m_raceLabel.m_text.GetText()));
    EXPECT_EQ("bres_head00_raceetherim", std::string(s->m_faceName.GetText()));
    EXPECT_EQ((Skills{2, 5, 1, 8, 15, 14}), SkillsHeld());
    EXPECT_EQ(NamesOf({2, 5, 1, 8, 15, 14}), Captions());
    EXPECT_EQ(CNewPlayerScreen::kScreen, s->m_state);
    EXPECT_EQ(nullptr, s->GetChild());
  }

  // Declared first, since the recording screen below takes its address.
  CScreenHost m_host{IdentityLayouts()};
  CFakeGameView m_view;
  CRecordingScreen m_gameView{&m_host, "view"};
};

TEST_F(NewPlayerScreenTest, InitCreatesTheScreenInItsSlotAndOpensOnTheDefaults) {
  ASSERT_NE(nullptr, Screen());
  Open();
  EXPECT_EQ(static_cast<CScreen*>(Screen()), m_host.Current());
  ExpectDefaults();
  // Offered faces only, sorted; the default face is the first of them.
  EXPECT_EQ(3, Screen()->m_faceNames.GetCount());
  EXPECT_EQ(0, Screen()->m_faceIndex);
  EXPECT_EQ(0, m_host->m_screenChangeFlag);
}

TEST_F(NewPlayerScreenTest, EachOpenStartsFromTheDefaults) {
  Open();
  // Changes the sex, race, name and face in turn, so that a value surviving the second opening
  // would show in ExpectDefaults.
  Screen()->OnCommand(CNewPlayerScreen::kFemale);
  PickRace(1, CRaceDialog::kOk);
  Rename("bo", CKeyboardDialog::kOk);
  Screen()->OnCommand(CNewPlayerScreen::kNextFace);
  Open();
  ExpectDefaults();
}

TEST_F(NewPlayerScreenTest, TheUndeadRaceTradesHealForUndeadMagicAndBack) {
  Open();
  PickRace(1, CRaceDialog::kOk);
  EXPECT_EQ(1, Screen()->m_race);
  // Just the fourth slot changes, from 8 to 12; the other skills keep their places.
  EXPECT_EQ((Skills{2, 5, 1, 12, 15, 14}), SkillsHeld());
  EXPECT_EQ(NamesOf({2, 5, 1, 12, 15, 14}), Captions());
  EXPECT_EQ("bres_head00_raceundead", std::string(Screen()->m_faceName.GetText()));
  EXPECT_EQ("Rasvim", std::string(Screen()->m_raceLabel.m_text.GetText()));
  // The face index stays where it was.
  EXPECT_EQ(0, Screen()->m_faceIndex);
  // The dialog releases its race pictures when it closes.
  for (CPicture* picture : Screen()->m_raceDialog.m_pictures) EXPECT_EQ(nullptr, picture);
  PickRace(2, CRaceDialog::kOk);
  EXPECT_EQ((Skills{2, 5, 1, 8, 15, 14}), SkillsHeld());
  // The label and the face follow the race picked, whatever the race table's numbering.
  EXPECT_EQ("Etherim", std::string(Screen()->m_raceLabel.m_text.GetText()));
  EXPECT_EQ("bres_head00_raceetherim", std::string(Screen()->m_faceName.GetText()));
  PickRace(5, CRaceDialog::kOk);
  EXPECT_EQ("Nogur", std::string(Screen()->m_raceLabel.m_text.GetText()));
  // No face of this name was added, so the name is built from the race and not looked up among the
  // offered faces.
  EXPECT_EQ("bres_head00_racenogur", std::string(Screen()->m_faceName.GetText()));
}

TEST_F(NewPlayerScreenTest, PickingASkillSwapsWithTheSlotHoldingIt) {
  struct Case {
    int32_t race;
    int32_t slot;
    int32_t skill;
    Skills skills;
  };
  const Case cases[] = {
      {2, 0, 15, {15, 5, 1, 8, 2, 14}},   // slot 4 held it: the two swap
      {2, 1, 5, {2, 5, 1, 8, 15, 14}},    // the slot's own skill
      {2, 2, 20, {2, 5, 20, 8, 15, 14}},  // a skill no slot holds
      {2, 0, 12, {8, 5, 1, 2, 15, 14}},   // 12 is 8 for a living race, which slot 3 held
      {1, 5, 8, {2, 5, 1, 14, 15, 12}},   // 8 is 12 for the undead, which slot 3 held
  };
  for (const Case& c : cases) {
    // Each case starts from the default skills, so the swaps do not build on one another.
    Open();
    if (c.race != 2) PickRace(c.race, CRaceDialog::kOk);
    // For race 2, slot 0 and skill 12, the 12 first becomes 8. Slot 3 holds the 8, so it receives
    // the 2 from slot 0, giving 8, 5, 1, 2, 15, 14.
    PickSkill(c.slot, c.skill, CSkillDialog::kOk);
    EXPECT_EQ(c.skills, SkillsHeld()) << c.slot << " " << c.skill;
    EXPECT_EQ(NamesOf(c.skills), Captions());
  }
}

TEST_F(NewPlayerScreenTest, TheSkillDialogOpensOnTheSlotsSkill) {
  Open();
  Screen()->OnCommand(CNewPlayerScreen::kFirstSlot + 3);
  EXPECT_EQ(CNewPlayerScreen::kSkillOpen, Screen()->m_state);
  EXPECT_EQ(8, Screen()->m_skillDialog.m_selected);
  EXPECT_TRUE(Screen()->m_skillDialog.m_lines[7].IsChecked());
}

TEST_F(NewPlayerScreenTest, AClassPresetReplacesTheSkills) {
  Open();
  PickClass(3, CClassDialog::kOk);  // Mage: 2, 8, 9, 10, 13, 16
  EXPECT_EQ((Skills{2, 8, 9, 10, 13, 16}), SkillsHeld());
  PickRace(1, CRaceDialog::kOk);
  PickClass(6, CClassDialog::kOk);  // Priest: 2, 5, 8, 9, 16, 17, for the undead
  // The preset's 8 becomes 12 and stays in its third place, so the order of the class is kept.
  EXPECT_EQ((Skills{2, 5, 12, 9, 16, 17}), SkillsHeld());
  EXPECT_EQ(NamesOf({2, 5, 12, 9, 16, 17}), Captions());
}

TEST_F(NewPlayerScreenTest, CancelInEachDialogChangesNothing) {
  Open();
  // Each helper makes a real choice before it cancels, so a dialog that applied the choice at once
  // would be noticed.
  PickRace(1, CRaceDialog::kCancel);
  PickClass(3, CClassDialog::kCancel);
  PickSkill(0, 20, CSkillDialog::kCancel);
  Rename("bo", CKeyboardDialog::kCancel);
  ExpectDefaults();
}

TEST_F(NewPlayerScreenTest, CancelReturnsToTheMenuWithTheOpenValues) {
  Open();
  // Set so that the 0 below shows that leaving clears it.
  Screen()->m_keepOnStack = 1;
  EXPECT_EQ(9, Screen()->OnCommand(CNewPlayerScreen::kCancel));
  int32_t value1 = -1, value2 = -1;
  // Any pointer that is not null will do: it shows that the objects are really set to null.
  void* object1 = this;
  void* object2 = this;
  Screen()->GetOpenValues(&value1, &object1, &value2, &object2);
  EXPECT_EQ(1, value1);
  EXPECT_EQ(nullptr, object1);
  EXPECT_EQ(0, value2);
  EXPECT_EQ(nullptr, object2);
  EXPECT_EQ(0, Screen()->GetKeepOnStack());
  // The game view keeps its mark and the music plays on, because a cancelled player must not
  // disturb a running game.
  EXPECT_EQ(1, m_gameView.GetKeepOnStack());
  EXPECT_EQ(0, m_view.stopMusicCalls);
}

TEST_F(NewPlayerScreenTest, OkStartsTheGameWithTheNewPlayer) {
  Open();
  // Gold of the old player, which has to be gone at the end.
  m_host->m_player.m_gold = 77;
  Screen()->OnCommand(CNewPlayerScreen::kFemale);
  Rename("ida", CKeyboardDialog::kOk);
  // Typed as "ida": the first letter of an empty name becomes a capital.
  EXPECT_EQ("Ida", std::string(Screen()->m_nameLabel.m_text.GetText()));
  PickRace(3, CRaceDialog::kOk);
  PickSkill(0, 20, CSkillDialog::kOk);
  // The race picked left the face index at 0, so one step leads to index 1, the second face in
  // sorted order.
  Screen()->OnCommand(CNewPlayerScreen::kNextFace);
  const std::string face = Screen()->m_faceName.GetText();
  EXPECT_EQ("bres_head00_raceseiry", face);
  Screen()->m_keepOnStack = 1;
  EXPECT_EQ(1, Screen()->OnCommand(CNewPlayerScreen::kOk));
  EXPECT_EQ(1, m_view.stopMusicCalls);
  EXPECT_EQ("Loading...", std::string(Screen()->m_progress.m_label.m_text.GetText()));
  EXPECT_EQ(nullptr, Screen()->GetChild());
  // With its mark cleared, the old game view is not kept on the stack for the new game.
  EXPECT_EQ(0, m_gameView.GetKeepOnStack());
  EXPECT_EQ(0, Screen()->GetKeepOnStack());
  int32_t value1 = -1, value2 = -1;
  void* object1 = this;
  void* object2 = this;
  Screen()->GetOpenValues(&value1, &object1, &value2, &object2);
  EXPECT_EQ((std::vector<int32_t>{1, 0}), (std::vector<int32_t>{value1, value2}));
  EXPECT_EQ(nullptr, object1);
  EXPECT_EQ(nullptr, object2);
  const CPlayer& player = m_host->m_player;
  EXPECT_EQ("Ida", std::string(player.m_playerName.GetText()));
  EXPECT_EQ(0, player.m_isMale);
  EXPECT_EQ(3, player.m_race);
  EXPECT_EQ(face, player.m_faceName.GetText());
  // Skill 20 was in no slot, so it replaces the 2 in the first one and the others stay as they
  // were.
  EXPECT_EQ((Skills{20, 5, 1, 8, 15, 14}), Skills(player.m_skillOrder, player.m_skillOrder + 6));
  // The rest of the player is new.
  EXPECT_EQ(0u, player.m_gold);
}

TEST_F(NewPlayerScreenTest, TheFaceArrowsStepThroughTheOfferedFaces) {
  Open();
  // At the first face the arrow has no effect; the index does not wrap round to the last.
  Screen()->OnCommand(CNewPlayerScreen::kPreviousFace);
  EXPECT_EQ(0, Screen()->m_faceIndex);
  EXPECT_FALSE(Screen()->m_previousFace.IsEnabled());
  Screen()->OnCommand(CNewPlayerScreen::kNextFace);
  Screen()->OnCommand(CNewPlayerScreen::kNextFace);
  // The third step goes beyond the last of three faces, so the index stays at 2 and the arrow is
  // disabled.
  Screen()->OnCommand(CNewPlayerScreen::kNextFace);
  EXPECT_EQ(2, Screen()->m_faceIndex);
  EXPECT_EQ("bres_head00_raceundead", std::string(Screen()->m_faceName.GetText()));
  EXPECT_TRUE(Screen()->m_previousFace.IsEnabled());
  EXPECT_FALSE(Screen()->m_nextFace.IsEnabled());
}

TEST_F(NewPlayerScreenTest, TheClassHintIsShortOnTheCompactProfiles) {
  for (int32_t profile = 1; profile <= 16; ++profile) {
    const bool compact = profile == 5 || profile == 6 || profile == 7 || profile == 8 || profile == 12 ||
                         profile == 13 || profile == 16;
    // Set before opening, because the hint is chosen then.
    m_host->m_deviceProfile = profile;
    Open();
    EXPECT_EQ(compact ? "a pre-defined class," : "select a pre-defined class:",
              std::string(Screen()->m_classHint.m_text.GetText()))
        << profile;
  }
}

TEST_F(NewPlayerScreenTest, DrawsAndTakesInputWithAndWithoutPictures) {
  // The first round runs without interface pictures, the second with them; taps must work the same
  // in both.
  for (bool filled : {false, true}) {
    if (filled) m_host.FillPictures();
    Open();
    m_host.ClearEvents();
    const CMenuLine& female = Screen()->m_female;
    m_host.Tap(female.m_x + 1, female.m_y + 1);
    EXPECT_EQ(0, Screen()->m_isMale) << filled;
    const CPushButton& rename = Screen()->m_rename;
    m_host.Tap(rename.m_x + 1, rename.m_y + 1);
    EXPECT_EQ(CNewPlayerScreen::kKeyboardOpen, Screen()->m_state) << filled;
    // A tap on a key reaches the keyboard through the screen.
    const CPushButton& j = Screen()->m_keyboard.m_letters[16];
    m_host.Tap(j.m_x + 1, j.m_y + 1);
    Screen()->m_keyboard.OnCommand(CKeyboardDialog::kOk);
    EXPECT_EQ(CNewPlayerScreen::kScreen, Screen()->m_state);
    // Opening has put the name back to "Player", so the second round also ends with a single j. It
    // stays small because it does not start the name.
    EXPECT_EQ("Playerj", std::string(Screen()->m_name.GetText())) << filled;
    Screen()->Draw();
  }
  // Checked after the round with pictures, when the arrow's own colour must appear on the screen.
  EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::RightArrowSet)), 0);
}

}  // namespace
