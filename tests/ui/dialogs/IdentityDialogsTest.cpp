/*
 * Checks the dialogs for choosing a race, a class and a skill, which share one fixture and one
 * recording owner. Each dialog's own Open sets its starting choice, and the fixture's Open then
 * makes it the owner's child so that it can be drawn and tapped. Choices are made by selecting in
 * a list or sending a command, and the labels, checks and pictures are read back. Many expected
 * texts are built from the game's own abilities and skill table, so these tests fix which entry is
 * shown and not its wording.
 */
#include "ui/dialogs/IdentityDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Str.h"
#include "support/IdentityKit.h"
#include "support/ScreenHost.h"
#include "world/AbilityList.h"
#include "world/SkillTable.h"

namespace {

class IdentityDialogsTest : public ::testing::Test {
 protected:
  IdentityDialogsTest() {
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    for (CScreen* dialog : std::vector<CScreen*>{&m_race, &m_class, &m_skill}) dialog->Attach(m_host.Game());
  }
  template <class T>
  void Open(T* dialog) {
    // Only hands the dialog to the owner. The dialog's own Open takes different arguments in each
    // class and has to be called separately.
    m_parent.OpenChild(dialog);
  }
  static std::string Text(const CTextLabel& label) { return label.m_text.GetText(); }
  // Builds the expected text for the effects from start up to, but not including, end: for three
  // effects, (0, 1) and (1, 3) together cover them all.
  std::string Range(const CAbility* ability, int32_t start, int32_t end) {
    CStr text;
    ability->DescribeEffectRange(m_host.Game(), &text, start, end);
    return text.GetText();
  }

  CScreenHost m_host{IdentityLayouts()};
  CRecordingScreen m_parent{&m_host, "owner"};
  CRaceDialog m_race;
  CClassDialog m_class;
  CSkillDialog m_skill;
};

TEST_F(IdentityDialogsTest, TheRaceShowsItsDescriptionAndAbilityInTwoHalves) {
  // With 0, 1 and 3 effects the first half gets the count divided by two, rounded down: 0, 0 and
  // 1. The second half gets the rest.
  const CAbility* none = AddIdentityAbility(m_host.Game(), "ab_none", 0);
  const CAbility* one = AddIdentityAbility(m_host.Game(), "ab_one", 1);
  const CAbility* three = AddIdentityAbility(m_host.Game(), "ab_three", 3);
  SetRaceTexts(m_host.Game(), 1, "Risen dead", "ab_none");
  SetRaceTexts(m_host.Game(), 2, "Tall folk", "ab_one");
  SetRaceTexts(m_host.Game(), 3, "Sea folk", "ab_three");
  // No ability of this name is added, so the lookup has to fail; race 5 below has no ability name
  // at all.
  SetRaceTexts(m_host.Game(), 4, "Hill folk", "ab_missing");
  SetRaceTexts(m_host.Game(), 5, "Forest folk", nullptr);
  // If the ranges came out empty, the comparisons below would also pass for a dialog that shows no
  // effects.
  ASSERT_NE("", Range(three, 1, 3));
  struct Case {
    int32_t race;
    const char* description;
    std::string first;
    std::string second;
  };
  const Case cases[] = {
      {1, "Risen dead", "", ""},
      {2, "Tall folk", "", Range(one, 0, 1)},  // one effect: all in the second half
      {3, "Sea folk", Range(three, 0, 1), Range(three, 1, 3)},
      {4, "Hill folk", "", ""},  // an ability that is not found shows nothing
      {5, "Forest folk", "", ""},
  };
  (void)none;
  // Opening on race 3 makes the first case, race 1, a real change of selection.
  m_race.Open(3);
  Open(&m_race);
  for (const Case& c : cases) {
    // A selection from the list shows the race at once.
    m_race.m_list.SelectByValue(c.race);
    m_race.OnCommand(CRaceDialog::kList);
    EXPECT_EQ(c.race, m_race.m_race);
    EXPECT_EQ(c.description, Text(m_race.m_description)) << c.race;
    EXPECT_EQ(c.first, Text(m_race.m_effects1)) << c.race;
    EXPECT_EQ(c.second, Text(m_race.m_effects2)) << c.race;
    // Races count from 1 and pictures from 0, so race 3 shows m_pictures[2].
    EXPECT_EQ(m_race.m_pictures[c.race - 1], m_race.m_picture.m_picture) << c.race;
  }
}

TEST_F(IdentityDialogsTest, TheRaceListOpensOnTheOwnersRaceAndThePicturesComeAndGo) {
  m_race.Open(4);
  EXPECT_EQ(4, m_race.m_race);
  EXPECT_EQ(4, m_race.m_list.GetSelectedValue());
  EXPECT_EQ(5, m_race.m_list.GetItemCount());
  EXPECT_EQ("Rasvim", std::string(m_race.m_list.GetItem(0)->text.GetText()));
  for (CPicture* picture : m_race.m_pictures) EXPECT_NE(nullptr, picture);
  // Freeing must also null the pointers, and the next Open must fetch the pictures again, so one
  // dialog object can be reopened.
  m_race.FreePictures();
  for (CPicture* picture : m_race.m_pictures) EXPECT_EQ(nullptr, picture);
  m_race.Open(1);
  for (CPicture* picture : m_race.m_pictures) EXPECT_NE(nullptr, picture);
}

TEST_F(IdentityDialogsTest, TheClassDialogStartsAtTheFirstClassAndShowsItsSkills) {
  const CSkillTable& skills = m_host->m_skillTable;
  m_class.Open();
  Open(&m_class);
  EXPECT_EQ(1, m_class.m_class);
  // Fighter: 3, 6, 4, 14, 1, 2.
  const int32_t fighter[] = {3, 6, 4, 14, 1, 2};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(skills.GetName(fighter[i]), Text(m_class.m_skills[i]));
  m_class.m_list.SelectByValue(3);
  m_class.OnCommand(CClassDialog::kList);
  const int32_t mage[] = {2, 8, 9, 10, 13, 16};
  EXPECT_EQ(3, m_class.m_class);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(skills.GetName(mage[i]), Text(m_class.m_skills[i]));
  // Reopening goes back to class 1 and does not keep the 3 chosen above.
  m_class.Open();
  EXPECT_EQ(1, m_class.m_class);
}

TEST_F(IdentityDialogsTest, TheSkillDialogChecksTheLineOfTheSkill) {
  m_skill.Open(8);
  Open(&m_skill);
  // The command of a skill's line is 62 plus the skill: skill 8 has 70, and 63 below selects skill
  // 1. Exactly that one line may be checked.
  for (int32_t i = 0; i < CSkillDialog::kSkillCount; ++i) {
    EXPECT_EQ(m_skill.m_lines[i].m_command == 70, m_skill.m_lines[i].IsChecked()) << i;
  }
  EXPECT_EQ(8, m_skill.m_selected);
  m_skill.OnCommand(63);
  EXPECT_EQ(1, m_skill.m_selected);
  EXPECT_TRUE(m_skill.m_lines[0].IsChecked());
  // Index 7 is the line of skill 8, which has to lose its check when another skill is chosen.
  EXPECT_FALSE(m_skill.m_lines[7].IsChecked());
}

TEST_F(IdentityDialogsTest, SkillNamesAreShortOnlyOnTheCompactProfiles) {
  const CSkillTable& skills = m_host->m_skillTable;
  for (int32_t profile = 1; profile <= 16; ++profile) {
    const bool compact = profile == 5 || profile == 6 || profile == 7 || profile == 8 || profile == 12 ||
                         profile == 13 || profile == 16;
    // The profile is set before Open because the captions are read straight after it.
    m_host->m_deviceProfile = profile;
    m_skill.Open(1);
    for (int32_t i = 0; i < CSkillDialog::kSkillCount; ++i) {
      // A compact profile still shows the full name where the short one is null or empty.
      const char* expected = compact && skills.GetShortName(i + 1) && skills.GetShortName(i + 1)[0]
                                 ? skills.GetShortName(i + 1)
                                 : skills.GetName(i + 1);
      EXPECT_EQ(std::string(expected), m_skill.m_lines[i].m_caption.GetText()) << profile << " " << i;
    }
  }
}

TEST_F(IdentityDialogsTest, OkAndCancelGoToTheOwnerOnly) {
  m_race.Open(2);
  m_class.Open();
  m_skill.Open(2);
  for (CScreen* dialog : std::vector<CScreen*>{&m_race, &m_class, &m_skill}) {
    m_parent.OpenChild(dialog);
    m_parent.m_commands.clear();
    dialog->OnCommand(25);
    dialog->OnCommand(26);
    // Neither a confirm nor a cancel: 7 must not reach the owner, so the exact list below has no
    // third entry.
    dialog->OnCommand(7);
    EXPECT_EQ((std::vector<int32_t>{25, 26}), m_parent.m_commands);
  }
}

TEST_F(IdentityDialogsTest, EachDialogDrawsAndTakesATapWithAndWithoutPictures) {
  // The round without pictures comes first, since nothing here empties them again once they are
  // filled.
  for (bool filled : {false, true}) {
    if (filled) m_host.FillPictures();
    m_race.Open(2);
    Open(&m_race);
    m_parent.Draw();
    m_parent.m_commands.clear();
    m_host.Tap(m_race.m_ok.m_x + 1, m_race.m_ok.m_y + 1);
    // Picture buttons take their pictures' size: empty ones cannot be hit.
    EXPECT_EQ(filled ? std::vector<int32_t>{25} : std::vector<int32_t>{}, m_parent.m_commands) << filled;
    m_parent.CloseChild();

    m_skill.Open(2);
    Open(&m_skill);
    m_parent.Draw();
    // Unlike the picture buttons, a line can be hit without pictures. Index 4 is skill 5, a change
    // from the 2 set at opening.
    m_host.Tap(m_skill.m_lines[4].m_x + 1, m_skill.m_lines[4].m_y + 1);
    EXPECT_EQ(5, m_skill.m_selected) << filled;
    m_parent.CloseChild();

    m_class.Open();
    Open(&m_class);
    m_parent.Draw();
    m_parent.CloseChild();
  }
  EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::OkSet)), 0);
}

}  // namespace
