/*
 * Checks the spells page of the player screen, which lists either the known spells of one school
 * or the magic items the player carries, and describes the selected row. Tests set up spells, item
 * types, inventory and skills through the kit, open the page and pick a list by command. Expected
 * names and effect lines come from the game's own GetDisplayName and Describe, so the tests pin
 * down how the page puts them together and with which values, not their wording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "support/PlayerKit.h"
#include "support/PlayerScreenKit.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/screens/PlayerScreen.h"
#include "world/ItemDatabase.h"
#include "world/SpellList.h"

namespace {

// Effect type for the magic items below; SetTargetName on such an effect names the spell it casts.
constexpr uint8_t kCastSpell = 31;
// One byte that starts the text of each scroll row, as kWandMark does for wands. The cast is there
// because 181 does not fit a signed char.
const std::string kScrollMark(1, static_cast<char>(181));
const std::string kWandMark(1, static_cast<char>(182));

// The text with its digits in the first number font.
std::string Glyphs(const std::string& text) {
  // The digits are rewritten in place in the buffer of s, and the result is copied into a
  // std::string before s goes away.
  CStr s(text.c_str());
  EncodeDigitGlyphs(s.GetBuffer());
  return s.GetText();
}

// A healing effect, which spells describe at a skill value.
CEffect* HealEffect(int16_t base, int16_t perLevel) {
  // The caller hands the effect to a spell and keeps the pointer, so that it can ask for the same
  // description the page should show.
  CEffect* effect = NewEffect(3, 2, base);
  effect->m_valuePerLevel = perLevel;
  return effect;
}

class PlayerScreenSpellsTest : public ::testing::Test {
 protected:
  // m_kit is already built when this body runs, so the player exists. Race 2 may use the healing
  // items further down, while race 1 may not.
  PlayerScreenSpellsTest() { Player().m_race = 2; }
  void OpenSpells() {
    m_kit.OpenOnPlayer();
    m_kit.Command(CPlayerScreen::kTabSpells);
  }
  CPlayer& Player() { return m_kit.Game()->m_player; }
  CListDescriptionPage& Page() { return m_kit.Screen().m_spells; }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < Page().m_list.GetItemCount(); ++i) {
      const CTextListItem* item = Page().m_list.GetItem(i);
      rows.push_back(std::string(item->key.GetText()) + "|" + item->text.GetText());
    }
    return rows;
  }
  std::string Title() { return Page().m_description.m_title.GetText(); }
  std::string Body() { return PageDescriptionBody(Page().m_description); }

  CPlayerScreenKit m_kit{PlayerScreenPageLayouts()};
  CPngOnFailure m_png{m_kit.Host()};
};

TEST_F(PlayerScreenSpellsTest, EveryBuildStartsAtTheFirstSchoolAndAnEmptySchoolShowsNothing) {
  CSpell* fire = m_kit.world.AddSpell("fire", 2, "Fireball");
  m_kit.world.Know(fire);
  OpenSpells();
  CPlayerScreen& screen = m_kit.Screen();
  // Schools count from 1 but their buttons from 0, so school 1 belongs to m_schoolButtons[0]. The
  // only known spell is in school 2, which leaves this first list empty.
  EXPECT_EQ(screen.m_spellSchool, 1);
  EXPECT_TRUE(screen.m_schoolButtons[0].IsChecked());
  EXPECT_EQ(Rows(), std::vector<std::string>{});
  EXPECT_EQ(Title(), "");
  EXPECT_EQ(Body(), "");
  EXPECT_EQ(screen.m_schoolName.m_text.GetText(), std::string(m_kit.Game()->m_spellList.GetSchoolName(1)));
  m_kit.Command(209);
  EXPECT_EQ(screen.m_spellSchool, 2);
  EXPECT_TRUE(screen.m_schoolButtons[1].IsChecked());
  EXPECT_FALSE(screen.m_schoolButtons[0].IsChecked());
  // Key and text are both the spell's name; "Fireball" does not appear in the row.
  EXPECT_EQ(Rows(), std::vector<std::string>{"fire|fire"});
  EXPECT_EQ(screen.m_schoolName.m_text.GetText(), std::string(m_kit.Game()->m_spellList.GetSchoolName(2)));
  // Leaving the tab and coming back is enough to return to school 1, without opening the screen
  // again.
  m_kit.Command(CPlayerScreen::kTabQuests);
  m_kit.Command(CPlayerScreen::kTabSpells);
  EXPECT_EQ(screen.m_spellSchool, 1);
}

TEST_F(PlayerScreenSpellsTest, TheCostLineFollowsTheEffectsAtTheSchoolSkillsTotalWithItsEffects) {
  CGame* game = m_kit.Game();
  CSpell* fire = m_kit.world.AddSpell("fire", 2, "Fireball");
  fire->m_description = DuplicateText("Burns.");
  fire->m_costBase = 5;
  // Counts as a percentage of the skill total: 30 * 50 / 100 = 15, which with the base of 5 makes
  // the 20 sp expected below.
  fire->m_costPerSkill = 50;
  CEffect* effect = HealEffect(7, 3);
  fire->m_effects.AddEffect(effect);
  m_kit.world.Know(fire);
  const int32_t skill = fire->GetSchoolSkill(game);
  // The skill is used as an index into m_skills and as the target of the ring's effect, so the
  // test stops here if the school has none.
  ASSERT_GT(skill, 0);
  Player().m_skills[skill] = 20;
  // A worn ring's +10 counts: the total is 30, the cost 5 + 30 / 2.
  Player().AppendEffect(CPlayer::kListFortifySkill, CPlayerEffect::kSourceNone, nullptr, 10, 0,
                        static_cast<uint8_t>(skill), nullptr);
  OpenSpells();
  m_kit.Command(209);
  CStr line;
  // Described at 30, the total with the ring, not at the bare skill of 20.
  effect->Describe(game, 5, 30, &line, false, false);
  ASSERT_FALSE(line.IsEmpty());
  std::string expected = "Burns.\r- " + Glyphs(line.GetText());
  // The body is the spell's own text, one "- " line for the effect and the cost last, parted by
  // carriage returns. Digits in the effect and cost lines are in glyph form, so both go through
  // Glyphs.
  expected += Glyphs("\rCosts 20 sp");
  EXPECT_EQ(Title(), "fire");
  EXPECT_EQ(Body(), expected);
}

TEST_F(PlayerScreenSpellsTest, EqualScrollsMakeOneRowKeyedByTheFirstAndWandsShowTheirCharges) {
  CItemType* light = m_kit.Type("light", kItemMagic, 1, "Light");
  CItemType* ward = m_kit.Type("ward", kItemMagic, 1, "Ward");
  CItemType* blank = m_kit.Type("blank", kItemMagic, 3, "Blank");
  CItemType* wand = m_kit.Type("wand", kItemMagic, 4, "Wand");
  CItemType* empty = m_kit.Type("empty", kItemMagic, 5, "Hollow");
  CItemType* book = m_kit.Type("book", kItemMagic, 2, "Tome");
  // The 10 is the full charge of this wand type, the second number in "4/10 ch".
  m_kit.world.AddTypeEffect(wand, kCastSpell, 10);
  // The order of these calls fixes the inventory indices, which are the row keys and the arguments
  // of GetInventoryItem below.
  m_kit.Carry(book, 0);                                                  // 0: spellbooks are not listed
  m_kit.Carry(light, 0);                                                 // 1
  m_kit.Carry(blank, 0);                                                 // 2: a blank without effects
  m_kit.Carry(ward, 0);                                                  // 3
  m_kit.Carry(light, 0);                                                 // 4
  m_kit.Carry(wand, 10);                                                 // 5: full
  m_kit.Carry(light, 0);                                                 // 6
  m_kit.Carry(wand, 4);                                                  // 7: used
  m_kit.Carry(wand, 0);                                                  // 8: exhausted
  m_kit.Carry(empty, 3);                                                 // 9: no effects of its own
  m_kit.world.AddOwnEffect(m_kit.Carry(blank, 0), kCastSpell, 1);        // 10: an enchanted blank
  m_kit.world.AddOwnEffect(m_kit.Carry(empty, 2), kCastSpell, 5);        // 11: a charged empty wand
  OpenSpells();
  m_kit.Command(214);
  CStr lightName, wardName, blankName, wandName, emptyName;
  light->GetDisplayName(nullptr, &lightName, 1);
  ward->GetDisplayName(nullptr, &wardName, 1);
  // The enchanted blank and the charged empty wand have effects of their own, so their names are
  // asked for with the item and not from the type alone.
  blank->GetDisplayName(Player().GetInventoryItem(10), &blankName, 1);
  wand->GetDisplayName(Player().GetInventoryItem(5), &wandName, 1);
  empty->GetDisplayName(Player().GetInventoryItem(11), &emptyName, 1);
  // Scrolls come before wands, each group in inventory order. The lights at 1, 4 and 6 become one
  // row with key 1 and "(3)", while a single ward shows no count. Wands of one type stay apart:
  // the full one shows "10 ch", the used one "4/10 ch", and the exhausted one is left out. Item 11
  // takes its maximum of 5 from its own effect. Items 2 and 9 have no effects and get no row.
  const std::vector<std::string> expected = {
      "1|" + kScrollMark + lightName.GetText() + " (3)",
      "3|" + kScrollMark + wardName.GetText(),
      "10|" + kScrollMark + blankName.GetText(),
      "5|" + kWandMark + wandName.GetText() + " (10 ch)",
      "7|" + kWandMark + wandName.GetText() + " (4/10 ch)",
      "11|" + kWandMark + emptyName.GetText() + " (2/5 ch)",
  };
  EXPECT_EQ(Rows(), expected);
}

TEST_F(PlayerScreenSpellsTest, MagicItemsThePlayerMayNotUseAreLeftOut) {
  m_kit.world.AddSpell("heal", 1, "Heal");
  CItemType* scroll = m_kit.Type("healscroll", kItemMagic, 1, "Heal scroll");
  m_kit.world.AddTypeEffect(scroll, kCastSpell, 1)->SetTargetName("heal");
  CItemType* wand = m_kit.Type("healwand", kItemMagic, 4, "Heal wand");
  m_kit.world.AddTypeEffect(wand, kCastSpell, 5)->SetTargetName("heal");
  m_kit.Carry(scroll, 0);
  m_kit.Carry(wand, 5);
  // The inventory stays the same in both rounds, so only the race can change the result: two rows
  // for race 2, none for race 1.
  for (int32_t race : {2, 1}) {
    SCOPED_TRACE(race);
    Player().m_race = race;
    OpenSpells();
    m_kit.Command(214);
    EXPECT_EQ(Rows().size(), race == 1 ? 0u : 2u);
  }
}

TEST_F(PlayerScreenSpellsTest, AMagicItemIsDescribedByItsEffectsAndTheSpellItCastsAtItsPower) {
  CGame* game = m_kit.Game();
  CSpell* bolt = m_kit.world.AddSpell("bolt", 2, "Bolt");
  CEffect* hit = HealEffect(4, 2);
  bolt->m_effects.AddEffect(hit);
  CItemType* scroll = m_kit.Type("boltscroll", kItemMagic, 1, "Bolt scroll");
  CEffect* cast = m_kit.world.AddTypeEffect(scroll, kCastSpell, 1);
  cast->SetTargetName("bolt");
  // The power the scroll casts at. The spell's effect is described at this 12 below, not at a
  // skill of the player, who does not even know the spell.
  cast->m_valuePerLevel = 12;
  CItemInstance* item = m_kit.Carry(scroll, 0);
  OpenSpells();
  m_kit.Command(214);
  CStr title;
  // The title is the name asked for with 0 as the last argument, where the list rows use 1.
  scroll->GetDisplayName(item, &title, 0);
  CStr effects;
  scroll->m_effects->Describe(game, scroll->GetEffectContext(), 0, &effects, false);
  CStr line;
  hit->Describe(game, 5, 12, &line, false, false);
  ASSERT_FALSE(line.IsEmpty());
  // The item's effects come first, then an empty line, then the effects of the spell it casts.
  const std::string expected = Glyphs(effects.GetText()) + "\r\r- " + Glyphs(line.GetText());
  EXPECT_EQ(Title(), title.GetText());
  EXPECT_EQ(Body(), expected);
  // Using the item shows no spell cost, unlike a known spell.
  EXPECT_EQ(Body().find("Costs"), std::string::npos);
}

TEST_F(PlayerScreenSpellsTest, TheQuestsAndSpellsPagesDrawAndTakeInputWithAndWithoutPictures) {
  m_kit.world.Know(m_kit.world.AddSpell("heal", 1, "Heal"));
  m_kit.Carry(m_kit.Type("light", kItemMagic, 1, "Light"), 0);
  CPlayerQuest* quest = new CPlayerQuest;
  // This quest is not defined in the world, so the quest page is also drawn and tapped with an
  // entry that has no title or text.
  quest->SetName("q_rats");
  Player().m_quests.Add(quest);
  for (bool filled : {false, true}) {
    // The first round runs without pictures; they are filled only for the second, on the same
    // host.
    if (filled) m_kit.Host().FillPictures();
    for (int32_t tab : {CPlayerScreen::kTabQuests, CPlayerScreen::kTabSpells}) {
      SCOPED_TRACE(std::to_string(filled) + " " + std::to_string(tab));
      m_kit.OpenOnPlayer();
      m_kit.Command(tab);
      TapPageControls(&m_kit);
      // Page numbers follow the tab commands, counted from kTabItems. Tapping the page's controls
      // must not lead away from it.
      EXPECT_EQ(m_kit.Screen().m_page, tab - CPlayerScreen::kTabItems);
    }
  }
}

}  // namespace
