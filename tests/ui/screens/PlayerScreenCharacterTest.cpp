/*
 * Drives the character page of the player screen the way a user would and checks both the player's
 * fields and the labels and buttons shown. The fixture seeds a player with known attributes,
 * skills and raise allowances. A test then adjusts that player, opens a sub page through a line
 * command, sends the command numbers of buttons and reads the results. Changes made directly on
 * the player are followed by another open or line command before the labels are read, because that
 * is what rebuilds them. The tests also cover the rename keyboard and the face picker, which are
 * separate pages that return here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Str.h"
#include "game/Game.h"
#include "support/PlayerScreenKit.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/screens/PlayerScreen.h"

namespace {

// Command numbers as m_kit.Command takes them. The two line numbers choose a sub page, and sending
// one again rebuilds that page.
constexpr int32_t kMainLine = 360;
constexpr int32_t kSkillsLine = 361;
constexpr int32_t kStrengthPlus = 373;
constexpr int32_t kAttributeUndo = 411;
// The "+" buttons of the skills are numbered by row: a primary is 454 plus its row, any other
// skill 460 plus its row less 6. The two ranges join, so skill 5 in row 6 has 460.
constexpr int32_t kFirstPrimaryPlus = 454;
constexpr int32_t kFirstOtherPlus = 460;
constexpr int32_t kSkillUndo = 474;

// Gives the expected text in the second digit font, which the page uses for values that are raised
// or modified. The encoder rewrites a buffer in place, so it works on a CStr copy and the argument
// stays as it was.
std::string High(const std::string& text) {
  CStr s(text.c_str());
  EncodeDigitGlyphsHigh(s.GetBuffer());
  return s.GetText();
}
// The same for the ordinary digit font. A label that mixes both fonts is expected as a Low part
// joined to a High part.
std::string Low(const std::string& text) {
  CStr s(text.c_str());
  EncodeDigitGlyphs(s.GetBuffer());
  return s.GetText();
}

// The constructor body may already use Player(), because m_kit is a member and is built before the
// body runs. Everything seeded here is in place before a page is opened.
class PlayerScreenCharacterTest : public ::testing::Test {
 protected:
  PlayerScreenCharacterTest() {
    CPlayer& player = Player();
    // Race 2 cannot have skill 12, which therefore reads zero and has no button unless a test
    // changes the race.
    player.m_race = 2;
    // Class skills: the primaries, then the others, skills 1 to 20 in a known order.
    const uint8_t order[20] = {3, 6, 4, 14, 1, 2, 5, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20};
    // The first six entries are the primaries, so skill 3 is in row 0 and skill 5, the first of
    // the others, is in row 6.
    for (int32_t i = 0; i < 20; ++i) player.m_skillOrder[i] = order[i];
    // Attributes count from 1 and get the distinct values 21 to 25, so a label showing the wrong
    // attribute is noticed. Each can be raised twice before its allowance is spent.
    for (int32_t a = 1; a <= 5; ++a) {
      player.m_attributes[a] = static_cast<uint16_t>(20 + a);
      player.m_attributeRaises[a] = 2;
    }
    // Skills count from 1 too. A base of 10 is below twice every attribute seeded above, so these
    // skills can be trained.
    for (int32_t s = 1; s <= 20; ++s) {
      player.m_skills[s] = 10;
      player.m_skillRaises[s] = 3;
    }
  }
  CPlayer& Player() { return m_kit.Game()->m_player; }
  CPlayerScreen& Screen() { return m_kit.Screen(); }
  // Opens the screen afresh on each call, so a test can call it again in a loop after changing the
  // profile, the race or the points.
  void OpenSubPage(int32_t line) {
    m_kit.OpenOnPlayer();
    m_kit.Command(CPlayerScreen::kTabCharacter);
    m_kit.Command(line);
  }
  // The index of a skill among the shown ones.
  int32_t RowOf(int32_t skill) {
    for (int32_t k = 0; k < 20; ++k) {
      if (Player().m_skillOrder[k] == skill) return k;
    }
    // The result is used directly as an array index, so callers must pass a skill from 1 to 20;
    // the constructor's order holds each of those once.
    return -1;
  }

  // Must stay ahead of m_png, which is built from this kit's host and is destroyed before it.
  CPlayerScreenKit m_kit{PlayerScreenPageLayouts()};
  CPngOnFailure m_png{m_kit.Host()};
};

// Two raises take Strength from 21 to 23, its allowance from 2 to 0 and the free points from 3 to
// 1, and a single undo reverses both. A raise can be undone only until the page is rebuilt.
TEST_F(PlayerScreenCharacterTest, UndoGivesRaisedAttributesBackAndARebuildMakesThemFinal) {
  Player().m_freeAttributePoints = 3;
  OpenSubPage(kMainLine);
  EXPECT_FALSE(Screen().m_attributeUndo.IsShown());
  EXPECT_TRUE(Screen().m_attributePlus[0].IsShown());
  m_kit.Command(kStrengthPlus);
  m_kit.Command(kStrengthPlus);
  EXPECT_EQ(Player().m_attributes[1], 23);
  EXPECT_EQ(Player().m_attributeRaises[1], 0);
  EXPECT_EQ(Player().m_freeAttributePoints, 1);
  EXPECT_TRUE(Screen().m_attributeUndo.IsShown());
  // The allowance is spent: Strength has no "+" any more, Dexterity still has one.
  EXPECT_FALSE(Screen().m_attributePlus[0].IsShown());
  EXPECT_TRUE(Screen().m_attributePlus[1].IsShown());
  m_kit.Command(kAttributeUndo);
  EXPECT_EQ(Player().m_attributes[1], 21);
  EXPECT_EQ(Player().m_attributeRaises[1], 2);
  EXPECT_EQ(Player().m_freeAttributePoints, 3);
  EXPECT_FALSE(Screen().m_attributeUndo.IsShown());

  // One more raise, to 22, and then a visit to the skills sub page. Coming back must not bring the
  // undo button with it.
  m_kit.Command(kStrengthPlus);
  m_kit.Command(kSkillsLine);
  EXPECT_EQ(Player().m_attributes[1], 22);
  EXPECT_FALSE(Screen().m_skillUndo.IsShown());
  m_kit.Command(kMainLine);
  EXPECT_FALSE(Screen().m_attributeUndo.IsShown());
  // The command is sent although its button is hidden, and it must change nothing: Strength stays
  // 22 and the points stay 3 - 1 = 2.
  m_kit.Command(kAttributeUndo);
  EXPECT_EQ(Player().m_attributes[1], 22);
  EXPECT_EQ(Player().m_freeAttributePoints, 2);
}

TEST_F(PlayerScreenCharacterTest, TheAttributeValueShowsTheTotalAndTheBase) {
  // The effect adds 4 to attribute 2, so Dexterity's total is 22 + 4 = 26 over a base of 22. Only
  // the total that differs from its base takes the second font; the base in brackets stays in the
  // first.
  Player().AppendEffect(CPlayer::kListFortifyAttribute, CPlayerEffect::kSourceNone, nullptr, 4, 0, 2, nullptr);
  OpenSubPage(kMainLine);
  // Strength is the twelfth row's value, the eleventh value label; Dexterity follows.
  EXPECT_EQ(Screen().m_mainValues[10].m_text.GetText(), Low("21") + Low("\v(21)"));
  EXPECT_EQ(Screen().m_mainValues[11].m_text.GetText(), High("26") + Low("\v(22)"));
  EXPECT_EQ(Screen().m_mainValues[0].m_text.GetText(), std::string(Player().GetRaceName()));
}

// The expected numbers come from the player's own getters, so this test fixes the font and the
// layout of the text, not the formulas behind the values.
TEST_F(PlayerScreenCharacterTest, PoolsAndResistancesTakeTheSecondFontWhenRaisedOrModified) {
  constexpr int32_t kHp = 7;
  constexpr int32_t kMagic = 16;
  constexpr int32_t kPoison = 17;
  Player().AppendEffect(CPlayer::kListFortifyHp, CPlayerEffect::kSourceNone, nullptr, 5, 0, 0, nullptr);
  Player().AppendEffect(CPlayer::kListResistMagic, CPlayerEffect::kSourceNone, nullptr, 130, 0, 0, nullptr);
  // Shared by the three getter calls below, each of which overwrites it, so each ASSERT has to
  // stand right after its own call.
  int32_t modified = 0;
  const int32_t maximum = Player().GetMaxHpEx(&modified);
  ASSERT_EQ(modified, 1);
  int32_t base = 0;
  const int32_t magic = Player().GetMagicResistance(&modified, &base);
  ASSERT_EQ(modified, 1);
  const int32_t poison = Player().GetPoisonResistance(&modified, &base);
  ASSERT_EQ(modified, 0);
  // One hit point is below the maximum, so the current half keeps the first font while the
  // fortified maximum takes the second.
  Player().m_hp = 1;
  OpenSubPage(kMainLine);
  EXPECT_EQ(Screen().m_mainValues[kHp].m_text.GetText(), Low("1/") + High(std::to_string(maximum)));
  EXPECT_EQ(Screen().m_mainValues[kMagic].m_text.GetText(), High(std::to_string(magic) + "%"));
  EXPECT_EQ(Screen().m_mainValues[kPoison].m_text.GetText(), Low(std::to_string(poison) + "%"));
  // One above the maximum turns the current half to the second font as well. The line command that
  // follows is needed for the label to pick up the new value.
  Player().m_hp = static_cast<uint16_t>(maximum + 1);
  m_kit.Command(kMainLine);
  EXPECT_EQ(Screen().m_mainValues[kHp].m_text.GetText(), High(std::to_string(maximum + 1) + "/") + High(std::to_string(maximum)));
  // A skill with an effect on it.
  Player().AppendEffect(CPlayer::kListFortifySkill, CPlayerEffect::kSourceNone, nullptr, 2, 0, 3, nullptr);
  m_kit.Command(kSkillsLine);
  EXPECT_EQ(Screen().m_skillValues[RowOf(3)].m_text.GetText(), High("12"));
  EXPECT_EQ(Screen().m_skillValues[RowOf(4)].m_text.GetText(), Low("10"));
}

// The experience 12345 is shown as "12K" while the 900 for the next level stays in full. Profiles
// 5 and 8 put the level into the same row, which changes its caption too, and profile 16 breaks
// the text over two lines.
TEST_F(PlayerScreenCharacterTest, TheExperienceTextByProfile) {
  Player().m_level = 7;
  Player().m_xp = 12345;
  Player().m_nextLevelXp = 900;
  struct Case {
    int32_t profile;
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {4, "Xp:", "12K (next level: 900)"},   {9, "Xp:", "12K (next level: 900)"},
      {5, "Level:", "7, xp: 12K (next lvl: 900)"}, {8, "Level:", "7, xp: 12K (next lvl: 900)"},
      {16, "Xp:", "12K\r(next lvl: 900)"},   {2, "Xp:", "12K (next lvl: 900)"},
      {13, "Xp:", "12K (next lvl: 900)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    // The profile is set before the page is opened, so the texts are built for it.
    m_kit.Host().SetProfile(c.profile);
    OpenSubPage(kMainLine);
    EXPECT_EQ(Screen().m_mainCaptions[2].m_text.GetText(), std::string(c.caption));
    EXPECT_EQ(Screen().m_mainValues[2].m_text.GetText(), std::string(c.text));
  }
}

TEST_F(PlayerScreenCharacterTest, ThePlusOfASkillByFreePointsAllowanceBaseAndCap) {
  // Skill 3 is primary, skill 5 another; both are governed by an attribute of about 20.
  struct Case {
    uint16_t freePoints;
    uint16_t allowance;
    uint16_t base;
    bool primaryShown;
    bool otherShown;
  };
  // A primary costs one point and another skill two, so a single free point shows only the
  // primary's button. No allowance or a base of 100 hides both, while a base of 99 still shows
  // them. The case with 99 must stay last, because the checks after the loop use the state it
  // leaves.
  const Case cases[] = {
      {0, 3, 10, false, false}, {1, 3, 10, true, false}, {2, 3, 10, true, true},
      {2, 0, 10, false, false}, {2, 3, 100, false, false}, {2, 3, 99, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.freePoints) + " " + std::to_string(c.allowance) + " " + std::to_string(c.base));
    Player().m_freeSkillPoints = c.freePoints;
    for (int32_t skill : {3, 5}) {
      Player().m_skillRaises[skill] = c.allowance;
      Player().m_skills[skill] = c.base;
    }
    OpenSubPage(kSkillsLine);
    EXPECT_EQ(Screen().m_skillPlus[RowOf(3)].IsShown(), c.primaryShown);
    EXPECT_EQ(Screen().m_skillPlus[RowOf(5)].IsShown(), c.otherShown);
  }
  // At 99 the skill is above twice its attribute: the capped picture, and raising it
  // explains why.
  CGame* game = m_kit.Game();
  // Skill 3 still has its base of 99 here. Its button is shown although it cannot be trained, and
  // only the picture set tells the two states apart.
  ASSERT_FALSE(Player().CanTrainSkill(3));
  EXPECT_EQ(Screen().m_skillPlus[RowOf(3)].m_pictures, game->GetInterfaceSet(CInterfaceRole::CappedSkill));
  Player().m_skills[3] = 10;
  // Sending the tab command again is enough to refresh the button after the base has changed.
  m_kit.Command(CPlayerScreen::kTabCharacter);
  EXPECT_EQ(Screen().m_skillPlus[RowOf(3)].m_pictures, game->GetInterfaceSet(CInterfaceRole::PlusSet));
}

TEST_F(PlayerScreenCharacterTest, ASkillThatCannotBeTrainedSaysWhyAndChangesNothing) {
  CGame* game = m_kit.Game();
  Player().m_freeSkillPoints = 5;
  // A base of 90 is far above twice the highest seeded attribute, 2 * 25 = 50, so the button's
  // command must open the message box instead of spending a point.
  Player().m_skills[3] = 90;
  OpenSubPage(kSkillsLine);
  m_kit.Command(kFirstPrimaryPlus + RowOf(3));
  EXPECT_EQ(Player().m_skills[3], 90);
  EXPECT_EQ(Player().m_freeSkillPoints, 5);
  EXPECT_EQ(Screen().GetChild(), &Screen().m_characterMessageBox);
  const CSkill* row = game->m_skillTable.GetEntry(3);
  std::string shown;
  const CTextBox& text = Screen().m_characterMessageText;
  // The box wraps its text and keeps the lines in two lists. Joining them with spaces lets the
  // searches below find a phrase that was split by a line break.
  for (const auto* lines : {&text.m_visible, &text.m_pending}) {
    for (int32_t i = 0; i < lines->GetCount(); ++i) {
      if (lines->GetAt(i)) shown += std::string(lines->GetAt(i)->text.GetText()) + " ";
    }
  }
  EXPECT_NE(shown.find("You can't improve this skill."), std::string::npos) << shown;
  EXPECT_NE(shown.find(std::string("The ") + game->m_skillTable.GetName(3) + " skill's base value"), std::string::npos);
  EXPECT_NE(shown.find(std::string("(") + game->m_attributeTable.GetName(row->m_attribute) + ")."), std::string::npos);
  // Answers the message box, which must then no longer be the screen's child.
  m_kit.Command(1);
  EXPECT_EQ(Screen().GetChild(), nullptr);
}

// Each raise of a skill that is not a primary costs two points: 5 - 2 - 2 = 1, while the skill
// goes from 10 to 12 and its allowance from 3 to 1.
TEST_F(PlayerScreenCharacterTest, RaisingAnotherSkillTwiceSpendsFourPointsAndUndoGivesThemBack) {
  Player().m_freeSkillPoints = 5;
  OpenSubPage(kSkillsLine);
  // Row 6 less the six primaries gives 0, the first of the other buttons.
  const int32_t other = RowOf(5) - 6;
  m_kit.Command(kFirstOtherPlus + other);
  m_kit.Command(kFirstOtherPlus + other);
  EXPECT_EQ(Player().m_freeSkillPoints, 1);
  EXPECT_EQ(Player().m_skills[5], 12);
  EXPECT_EQ(Player().m_skillRaises[5], 1);
  EXPECT_TRUE(Screen().m_skillUndo.IsShown());
  // One point left: primaries keep "+", the others lose it.
  EXPECT_TRUE(Screen().m_skillPlus[RowOf(3)].IsShown());
  EXPECT_FALSE(Screen().m_skillPlus[RowOf(5)].IsShown());
  // Spends the last point on a primary, so the undo below has raises of two different skills to
  // take back: 4 + 1 = 5 points.
  m_kit.Command(kFirstPrimaryPlus + RowOf(3));
  EXPECT_EQ(Player().m_freeSkillPoints, 0);
  m_kit.Command(kSkillUndo);
  EXPECT_EQ(Player().m_freeSkillPoints, 5);
  EXPECT_EQ(Player().m_skills[5], 10);
  EXPECT_EQ(Player().m_skillRaises[5], 3);
  EXPECT_EQ(Player().m_skills[3], 10);
  EXPECT_FALSE(Screen().m_skillUndo.IsShown());
}

TEST_F(PlayerScreenCharacterTest, TheMagicARaceCannotHaveReadsZeroWithoutAButton) {
  // With points and allowances to spare, a missing button can only come from the race.
  Player().m_freeSkillPoints = 5;
  struct Case {
    int32_t race;
    int32_t blocked;
    int32_t open;
  };
  for (const Case& c : {Case{1, 8, 12}, Case{2, 12, 8}}) {
    SCOPED_TRACE(c.race);
    Player().m_race = c.race;
    OpenSubPage(kSkillsLine);
    // The zero is in the second font, since it differs from the base of 10 the player still has.
    EXPECT_EQ(Screen().m_skillValues[RowOf(c.blocked)].m_text.GetText(), High("0"));
    EXPECT_FALSE(Screen().m_skillPlus[RowOf(c.blocked)].IsShown());
    EXPECT_EQ(Screen().m_skillValues[RowOf(c.open)].m_text.GetText(), Low("10"));
  }
}

TEST_F(PlayerScreenCharacterTest, EveryProfileNamesASkillByTheTablesOneName) {
  CGame* game = m_kit.Game();
  for (int32_t profile : {14, 3, 4, 10}) {
    SCOPED_TRACE(profile);
    m_kit.Host().SetProfile(profile);
    OpenSubPage(kSkillsLine);
    // Row 0 holds skill 3 by the fixture's order, and the label adds a colon to the table's name.
    EXPECT_EQ(Screen().m_skillNames[0].m_text.GetText(), std::string(game->m_skillTable.GetName(3)) + ":");
  }
}

TEST_F(PlayerScreenCharacterTest, EverySubPageDrawsAndTakesInputWithAndWithoutPictures) {
  Player().m_freeAttributePoints = 2;
  Player().m_freeSkillPoints = 2;
  // Gives the effects sub page a row to draw and tap.
  Player().AppendEffect(CPlayer::kListFortifyAc, 2, nullptr, 1, 3, 0, nullptr);
  // The pass without pictures has to come first, because nothing in the loop takes them away
  // again.
  for (bool filled : {false, true}) {
    if (filled) m_kit.Host().FillPictures();
    for (int32_t line : {360, 361, 363, 364, 362}) {
      SCOPED_TRACE(std::to_string(filled) + " " + std::to_string(line));
      OpenSubPage(line);
      TapPageControls(&m_kit);
      // Tapping the controls of a sub page must not lead away from the character page.
      EXPECT_EQ(Screen().m_page, CPlayerScreen::kCharacterPage);
    }
  }
}

TEST_F(PlayerScreenCharacterTest, TheKeyboardRenamesThePlayerAndTellsTheInspector) {
  Player().m_playerName.Assign("Arin");
  m_kit.OpenInspector();
  OpenSubPage(kSkillsLine);
  struct Case {
    int32_t answer;
    const char* typed;
    const char* name;
    std::vector<std::string> calls;
  };
  // The cancelled rename runs first because it expects "Arin" to be left; the accepted one then
  // replaces that name.
  const Case cases[] = {
      {CKeyboardDialog::kCancel, "Bran", "Arin", {}},
      {CKeyboardDialog::kOk, "Nora", "Nora", {"UpdateName"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Drops calls recorded earlier, so the comparison below sees only what this rename caused.
    m_kit.inspector.calls.clear();
    m_kit.Command(355);
    EXPECT_EQ(Screen().m_page, CPlayerScreen::kKeyboardPage);
    EXPECT_EQ(Screen().m_returnPage, CPlayerScreen::kCharacterPage);
    ASSERT_EQ(Screen().GetChild(), &Screen().m_keyboardDialog);
    EXPECT_EQ(std::string(Screen().m_keyboardDialog.GetText()), Player().m_playerName.GetText());
    Screen().m_keyboardDialog.SetText(c.typed);
    m_kit.Command(c.answer);
    EXPECT_EQ(Player().m_playerName.GetText(), std::string(c.name));
    EXPECT_EQ(m_kit.inspector.calls, c.calls);
    EXPECT_EQ(Screen().m_page, CPlayerScreen::kCharacterPage);
    // The dialog returns to the skills sub page it was opened from, not to the main one.
    EXPECT_EQ(Screen().m_characterSubPage, 1);
    EXPECT_EQ(Screen().GetChild(), nullptr);
    EXPECT_EQ(Screen().m_nameLabel.m_text.GetText(), std::string(c.name));
  }
  // Without an inspector the name still changes.
  m_kit.CloseInspector();
  m_kit.Command(355);
  Screen().m_keyboardDialog.SetText("Cade");
  m_kit.Command(CKeyboardDialog::kOk);
  EXPECT_EQ(Player().m_playerName.GetText(), std::string("Cade"));
}

TEST_F(PlayerScreenCharacterTest, TheFacePickerChangesTheFaceAndNoChoiceShowsTheDefaultPortrait) {
  CGame* game = m_kit.Game();
  // The order of adding fixes the picker's indexes: 0 is face_a and 1 is face_b.
  for (const char* name : {"face_a", "face_b"}) {
    CFace* face = new CFace;
    face->SetName(name);
    face->m_flag = 1;
    game->m_faceList.AddFace(face);
  }
  // Gives the interface roles real pictures, so the portrait comparisons below have something to
  // tell apart.
  m_kit.Host().FillPictures();
  Player().m_faceName.Assign("face_a");
  OpenSubPage(kMainLine);
  m_kit.Command(356);
  EXPECT_EQ(Screen().m_page, CPlayerScreen::kFacePage);
  ASSERT_EQ(Screen().GetChild(), &Screen().m_faceDialog);
  EXPECT_EQ(std::string(Screen().m_faceDialog.GetFaceName()), "face_a");
  // Moves the choice and then cancels: the player's face name must not follow the picker until Ok.
  Screen().m_faceDialog.m_faceIndex = 1;
  m_kit.Command(CFaceDialog::kCancel);
  EXPECT_EQ(Player().m_faceName.GetText(), std::string("face_a"));
  EXPECT_EQ(Screen().m_page, CPlayerScreen::kCharacterPage);

  m_kit.Command(356);
  Screen().m_faceDialog.m_faceIndex = 1;
  m_kit.Command(CFaceDialog::kOk);
  EXPECT_EQ(Player().m_faceName.GetText(), std::string("face_b"));
  EXPECT_EQ(Screen().GetChild(), nullptr);
  EXPECT_NE(Screen().m_portrait.m_picture, game->GetInterfacePicture(CInterfaceRole::DefaultPortrait));

  m_kit.Command(356);
  // An index of -1 stands for no choice. Ok then empties the face name, and the portrait falls
  // back to the default picture.
  Screen().m_faceDialog.m_faceIndex = -1;
  m_kit.Command(CFaceDialog::kOk);
  EXPECT_EQ(Player().m_faceName.GetText(), std::string());
  EXPECT_EQ(Screen().m_portrait.m_picture, game->GetInterfacePicture(CInterfaceRole::DefaultPortrait));
  // Rules out that the comparison above passed only because both pictures were null.
  EXPECT_NE(Screen().m_portrait.m_picture, nullptr);
}

}  // namespace
