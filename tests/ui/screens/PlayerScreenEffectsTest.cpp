/*
 * Checks the character page's lists of effects, abilities and diseases and the description beside
 * them. A test appends effects to the game's player, or adds abilities and diseases to it, opens
 * the sub page with a line command and reads the row keys and the description text. Effects are
 * grouped by kind, one row for each kind, with one description line for each effect. A filter
 * narrows them by the source of the effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "support/PlayerScreenKit.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/screens/PlayerScreen.h"
#include "world/AbilityList.h"
#include "world/ItemDatabase.h"
#include "world/SpellList.h"

namespace {

// Puts expected text into the digit font of the descriptions. The encoder works in place, so it
// gets a CStr copy.
std::string Glyphs(const std::string& text) {
  CStr s(text.c_str());
  EncodeDigitGlyphs(s.GetBuffer());
  return s.GetText();
}

enum : int32_t { kDynamic = 0, kConstant = 1, kAll = 2 };
// Indexed by the filter values above, which are also the indexes of the screen's filter lines. The
// command numbers do not follow that order: dynamic is 508 and constant 507.
constexpr int32_t kFilterLines[3] = {508, 507, 509};

class PlayerScreenEffectsTest : public ::testing::Test {
 protected:
  CPlayer& Player() { return m_kit.Game()->m_player; }
  void OpenSubPage(int32_t line) {
    m_kit.OpenOnPlayer();
    m_kit.Command(CPlayerScreen::kTabCharacter);
    m_kit.Command(line);
  }
  // Reopens the effects sub page before choosing the filter, so effects appended since the last
  // call are listed.
  void ShowEffects(int32_t filter) {
    OpenSubPage(362);
    m_kit.Command(kFilterLines[filter]);
  }
  CListDescriptionPage& Effects() { return m_kit.Screen().m_effects; }
  // The keys in row order. For effects the key is the number of the effect kind as text; for
  // abilities and diseases it is the name.
  std::vector<std::string> Keys(const CListDescriptionPage& page) {
    std::vector<std::string> keys;
    for (int32_t i = 0; i < page.m_list.GetItemCount(); ++i) keys.push_back(page.m_list.GetItem(i)->key.GetText());
    return keys;
  }
  // The description of the effect list's row.
  std::string Describe(int32_t list) {
    // Selects the row from code and then sends the list's command, so that the page describes the
    // new selection before the text is read.
    Effects().m_list.SelectByKey(std::to_string(list).c_str());
    m_kit.Command(501);
    return PageDescriptionBody(Effects().m_description);
  }
  // Enters the disease in the game's list under its name, with the title as display text. The
  // player does not have it until a test adds it there; the returned pointer also serves as the
  // record of an effect.
  CDisease* AddDisease(const char* name, const char* title) {
    CDisease* disease = new CDisease;
    disease->SetName(name);
    disease->m_displayName = DuplicateText(title);
    m_kit.Game()->m_diseaseList.Add(disease);
    return disease;
  }
  CAbility* AddAbility(const char* name) {
    CAbility* ability = new CAbility;
    ability->SetName(name);
    m_kit.Game()->m_abilityList.Add(ability);
    return ability;
  }

  CPlayerScreenKit m_kit{PlayerScreenPageLayouts()};
  CPngOnFailure m_png{m_kit.Host()};
};

TEST_F(PlayerScreenEffectsTest, TheValueTextByEffectKind) {
  CGame* game = m_kit.Game();
  AddDisease("plague", "Plague");
  m_kit.world.AddSpell("fire", 2, "Fireball");
  const std::string strength = game->m_attributeTable.GetName(1);
  const std::string skill = game->m_skillTable.GetName(3);
  struct Case {
    int32_t list;
    int16_t value;
    uint8_t parameter;
    const char* name;
    std::string text;
  };
  // Percentages above 100 in size lose 100 and keep their sign: 130 gives +30%, 101 gives +1% and
  // -101 gives -1%, while 100 and 20 stay as they are. Kind 19 shows no plus sign, kind 24 turns 7
  // into -7, and kinds 17, 18, 21 and 22 show fixed words. Skills 0 and 21, attribute 6 and names
  // that were never added give the "unknown" texts.
  const Case cases[] = {
      {1, 5, 3, nullptr, "+5 " + skill},
      {1, -2, 0, nullptr, "-2 unknown skill"},
      {1, 2, 21, nullptr, "+2 unknown skill"},
      {2, 3, 1, nullptr, "+3 " + strength},
      {2, 3, 6, nullptr, "+3 unknown attribute"},
      {3, -4, 0, nullptr, "-4"},
      {6, 2, 0, nullptr, "+2"},
      {7, 130, 0, nullptr, "+30%"},
      {7, -130, 0, nullptr, "-30%"},
      {7, 100, 0, nullptr, "+100%"},
      {7, 101, 0, nullptr, "+1%"},
      {7, -100, 0, nullptr, "-100%"},
      {7, -101, 0, nullptr, "-1%"},
      {9, 120, 0, "plague", "+20% Plague"},
      {9, 20, 0, "pox", "+20% unknown disease"},
      {13, 150, 0, "fire", "+50% Fireball"},
      {14, -150, 0, "ice", "-50% unknown spell"},
      {16, 110, 0, nullptr, "+10%"},
      {17, 1, 0, nullptr, "Immunity"},
      {18, 1, 0, nullptr, "Detect secrets"},
      {19, 150, 0, nullptr, "50%"},
      {19, -120, 0, nullptr, "-20%"},
      {21, 1, 0, nullptr, "Paralysis"},
      {22, 1, 0, nullptr, "Curse"},
      {23, -7, 0, nullptr, "-7 hp/turn"},
      {24, 7, 0, nullptr, "-7 hp/turn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.list) + ": " + c.text);
    // Without this the effects of earlier cases would add their own lines to the description.
    for (auto& list : Player().m_effects) list.DeleteAll();
    Player().AppendEffect(c.list, CPlayerEffect::kSourceNone, nullptr, c.value, 0, c.parameter, c.name);
    ShowEffects(kAll);
    // The separator ends the line because this effect has neither rounds nor a source to name
    // after it.
    EXPECT_EQ(Describe(c.list), Glyphs(c.text + ", "));
  }
}

TEST_F(PlayerScreenEffectsTest, EachFilterListsTheKindsWithAnEffectOfItsSources) {
  struct Case {
    uint8_t source;
    bool dynamic;
  };
  // The source alone decides the filter: 2, 3 and 6 are dynamic even with no rounds left, as here,
  // and 1, 4 and 5 are constant.
  const Case cases[] = {{1, false}, {2, true}, {3, true}, {4, false}, {5, false}, {6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    for (auto& list : Player().m_effects) list.DeleteAll();
    Player().AppendEffect(CPlayer::kListFortifyAc, c.source, nullptr, 1, 0, 0, nullptr);
    for (int32_t filter : {kDynamic, kConstant, kAll}) {
      ShowEffects(filter);
      // For source 2 under the constant filter both parts are false, so no row is expected; under
      // the dynamic filter the second part is true.
      const bool shown = filter == kAll || (filter == kDynamic) == c.dynamic;
      EXPECT_EQ(Keys(Effects()), shown ? std::vector<std::string>{"6"} : std::vector<std::string>{}) << filter;
      for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(m_kit.Screen().m_effectsFilterLines[i].IsChecked(), i == filter);
    }
  }
}

TEST_F(PlayerScreenEffectsTest, LinesNameTheirSourcesAndTheRoundsLeftOfDynamicEffects) {
  CGame* game = m_kit.Game();
  CItemType* ring = m_kit.Type("ring", kItemAccessory, 2, "Ring of Skill");
  CItemType* potion = m_kit.Type("potion", kItemPotion, 0, "Skill");
  CSpell* spell = m_kit.world.AddSpell("focus", 2, "Focus");
  CDisease* disease = AddDisease("fever", "Fever");
  CAbility* ability = AddAbility("keen");
  struct Line {
    uint8_t source;
    void* record;
    uint8_t rounds;
  };
  // The record is passed as a void pointer, so its type must match the source beside it. The ring
  // and the ability get rounds on purpose: their effects are constant, so no rounds may be shown.
  const Line lines[] = {{1, ring, 4}, {2, potion, 1}, {3, spell, 3}, {4, disease, 0}, {5, ability, 2}, {6, nullptr, 0},
                        {2, potion, 0}};
  for (const Line& line : lines) {
    Player().AppendEffect(CPlayer::kListFortifySkill, line.source, line.record, 5, line.rounds, 3, nullptr);
  }
  const std::string skill = game->m_skillTable.GetName(3);
  ShowEffects(kAll);
  const std::string v = "+5 " + skill;
  // Lines follow the order of appending. Rounds appear only for dynamic effects with some left,
  // with "1 round" in the singular. The ring and the potion are named by their titles, the spell,
  // disease and ability by their plain names, and source 6 names nothing.
  EXPECT_EQ(Describe(1), Glyphs(v + ", (Ring of Skill)\r" + v + ", 1 round, (Skill potion)\r" + v +
                                ", 3 rounds, (focus spell)\r" + v + ", (fever disease)\r" + v + ", (keen ability)\r" +
                                v + ", \r" + v + ", (Skill potion)"));
  EXPECT_EQ(Effects().m_description.m_title.GetText(), std::string("Fortify skill"));
  // The worn ring's effect is constant: only it, the disease's and the ability's.
  m_kit.Command(507);
  EXPECT_EQ(Describe(1),
            Glyphs(v + ", (Ring of Skill)\r" + v + ", (fever disease)\r" + v + ", (keen ability)"));
}

TEST_F(PlayerScreenEffectsTest, AbilitiesAndDiseasesAreListedAndDescribedByName) {
  CAbility* keen = AddAbility("keen");
  // AddAbility only enters it in the game's list; the page shows what the player has.
  Player().m_abilities.Add(keen);
  OpenSubPage(363);
  CListDescriptionPage& abilities = m_kit.Screen().m_abilities;
  EXPECT_EQ(Keys(abilities), std::vector<std::string>{"keen"});
  CStr text;
  // The expected body comes from the ability itself, so the test checks that the page passes it on
  // unchanged, not its wording.
  keen->Describe(m_kit.Game(), &text);
  EXPECT_EQ(abilities.m_description.m_title.GetText(), std::string("keen"));
  EXPECT_EQ(PageDescriptionBody(abilities.m_description), text.GetText());

  // Without diseases the list, the description and the four buttons are empty.
  OpenSubPage(364);
  CListDescriptionPage& diseases = m_kit.Screen().m_diseases;
  EXPECT_EQ(diseases.m_list.GetItemCount(), 0);
  EXPECT_EQ(diseases.m_description.m_title.GetText(), std::string());
  EXPECT_EQ(PageDescriptionBody(diseases.m_description), "");
  for (const CPushButton* button : {&diseases.m_listUp, &diseases.m_listDown, &diseases.m_pageUp, &diseases.m_pageDown}) {
    EXPECT_FALSE(button->IsEnabled());
  }
  // The line command that follows rebuilds the page; the reference taken above stays good because
  // the page is a member of the screen.
  Player().m_diseases.Add(AddDisease("fever", "Fever"));
  m_kit.Command(364);
  EXPECT_EQ(Keys(diseases), std::vector<std::string>{"fever"});
  EXPECT_EQ(diseases.m_description.m_title.GetText(), std::string("fever"));
}

TEST_F(PlayerScreenEffectsTest, TheSmallProfilesLeaveTheTitleEmptyAndShortenTheFilterCaptions) {
  struct Case {
    int32_t profile;
    const char* dynamicCaption;
    const char* title;
  };
  // The two changes do not go together: profile 3 already shortens the caption but keeps the
  // title, while 5 and 16 do both.
  const Case cases[] = {{4, "Dynamic only", "Fortify ac"}, {1, "Dynamic only", "Fortify ac"},
                        {3, "Dynamic", "Fortify ac"},      {5, "Dynamic", ""},
                        {16, "Dynamic", ""}};
  // Source 2 puts a row under the dynamic filter. With an empty list the title would be empty for
  // every profile and the test would prove nothing.
  Player().AppendEffect(CPlayer::kListFortifyAc, 2, nullptr, 1, 0, 0, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    m_kit.Host().SetProfile(c.profile);
    ShowEffects(kDynamic);
    EXPECT_EQ(m_kit.Screen().m_effectsFilterLines[0].m_caption.GetText(), std::string(c.dynamicCaption));
    EXPECT_EQ(Effects().m_description.m_title.GetText(), std::string(c.title));
  }
}

}  // namespace
