/*
 * Tests the two dialogs that edit a single enchantment entry: one picks an effect's kind, type,
 * data and value, the other a spell with its charges and skill. Opening either one copies the
 * given entry, commands change that copy, and GetEffect exposes it for checking. Ok and Cancel
 * merely report 25 or 26 to the parent, here a recorder. The context number decides which kinds
 * and types the effect dialog offers, and a rule per type sets the value range, the data list and
 * whether the value is shown.
 */
#include "ui/dialogs/EnchantEntryDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "support/DialogWorld.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "world/Effect.h"

namespace {

// Both entry dialogs on one host: the effect dialog's layout 24, the spell dialog's 23.
const std::vector<CHostLayout> kLayouts = {
    {24,
     200,
     200,
     {{19, 0, 0, 200, 200},    {16, 10, 2, 180, 12},   {266, 10, 16, 40, 10},  {267, 50, 16, 60, 10},
      {268, 120, 16, 60, 10},  {255, 10, 28, 90, 10},  {257, 10, 40, 90, 40},  {259, 102, 40, 12, 12},
      {260, 102, 68, 12, 12},  {269, 110, 28, 80, 10}, {270, 110, 40, 70, 40}, {271, 182, 40, 12, 12},
      {272, 182, 68, 12, 12},  {256, 10, 90, 40, 10},  {263, 50, 88, 30, 14},  {258, 52, 90, 26, 10},
      {261, 84, 88, 12, 12},   {262, 98, 88, 12, 12},  {264, 112, 88, 12, 12}, {265, 126, 88, 12, 12},
      {247, 10, 110, 120, 10}, {248, 140, 110, 40, 10}, {249, 10, 122, 120, 10}, {250, 140, 122, 40, 10},
      {25, 40, 170, 40, 20},   {26, 120, 170, 40, 20}},
     {}},
    {23,
     200,
     200,
     {{19, 0, 0, 200, 200},    {16, 10, 2, 180, 12},   {236, 10, 16, 60, 10},  {215, 10, 28, 120, 40},
      {241, 134, 28, 12, 12},  {242, 134, 56, 12, 12}, {237, 10, 80, 50, 10},  {251, 60, 78, 30, 14},
      {239, 62, 80, 26, 10},   {243, 94, 78, 12, 12},  {244, 108, 78, 12, 12}, {238, 10, 96, 50, 10},
      {252, 60, 94, 30, 14},   {240, 62, 96, 26, 10},  {245, 94, 94, 12, 12},  {246, 108, 94, 12, 12},
      {253, 122, 94, 12, 12},  {254, 136, 94, 12, 12}, {247, 10, 120, 120, 10}, {248, 140, 120, 40, 10},
      {249, 10, 132, 120, 10}, {250, 140, 132, 40, 10}, {25, 40, 170, 40, 20},  {26, 120, 170, 40, 20}},
     {}},
};

// Holds both dialogs attached to one game, so a test can open one after the other on the same
// entry. The host comes first among the members because the others are built from it.
class EnchantEntryDialogsTest : public ::testing::Test {
 protected:
  EnchantEntryDialogsTest() {
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_effectDialog.Attach(m_host.Game());
    m_spellDialog.Attach(m_host.Game());
  }
  void OpenEffect(const CEffect& entry, int32_t context) {
    m_effectDialog.Open(entry, 30, nullptr, context);
    m_parent.OpenChild(&m_effectDialog);
  }
  void OpenSpell(const CEffect& entry, bool scroll) {
    m_spellDialog.Open(entry, 30, nullptr, scroll);
    m_parent.OpenChild(&m_spellDialog);
  }
  // A plain row of the three fields most tests vary, which keeps the calls short. Fields not
  // listed here, such as the parameter, are set on a CEffect directly.
  struct EntrySpec {
    uint8_t kind;
    uint8_t type;
    int16_t value;
  };
  static EntrySpec Entry(uint8_t kind, uint8_t type, int16_t value) { return {kind, type, value}; }
  static void Fill(CEffect* effect, const EntrySpec& spec) {
    effect->m_kind = spec.kind;
    effect->m_type = spec.type;
    effect->m_baseValue = spec.value;
  }
  // The entry is a local that dies on return while the dialog stays open, so this helper relies on
  // Open having made its own copy.
  void OpenEffect(const EntrySpec& spec, int32_t context) {
    CEffect entry;
    Fill(&entry, spec);
    OpenEffect(entry, context);
  }
  // Reads the numbers keyed to the lines rather than their texts, which makes type lists
  // comparable by type.
  static std::vector<int32_t> Values(const CTextList& list) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i < list.GetItemCount(); ++i) values.push_back(list.GetItem(i)->value);
    return values;
  }
  // Takes both steps of a choice: SelectByValue moves the highlight, and the command makes the
  // dialog adopt the highlighted type.
  void TapType(int32_t type) {
    m_effectDialog.m_types.SelectByValue(type);
    m_effectDialog.OnCommand(CEnchantEffectDialog::kTypeList);
  }

  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CRecordingScreen m_parent{&m_host, "enchant"};
  CDialogWorld m_world{m_host.Game()};
  CEnchantEffectDialog m_effectDialog;
  CEnchantSpellDialog m_spellDialog;
};

// Needs no dialog: it checks the rule lookup that decides how the effect dialog treats a type.
TEST(EnchantTypeRules, EachTypeFollowsItsRow) {
  // The maximum is the largest value shown to the player. Where offset is true, the stored value
  // is 100 higher than the shown one, so a maximum of 100 is stored as 200.
  struct Case {
    int32_t type;
    CEnchantData data;
    bool shown;
    int32_t maximum;
    bool offset;
  };
  // Types 26, 30 and 32 hide their value and allow just 1. Types 3, 31 and 0 also hide it but keep
  // a maximum of 100, so a hidden value doesn't by itself mean a range of one.
  const Case cases[] = {
      {1, CEnchantData::Skills, true, 50, false},       {2, CEnchantData::Attributes, true, 20, false},
      {5, CEnchantData::None, true, 100, false},        {58, CEnchantData::None, true, 100, false},
      {11, CEnchantData::None, true, 10, false},        {15, CEnchantData::None, true, 100, true},
      {38, CEnchantData::None, true, 100, true},        {17, CEnchantData::Diseases, true, 100, true},
      {23, CEnchantData::MonsterSets, true, 50, false}, {24, CEnchantData::CreatureClasses, true, 50, false},
      {25, CEnchantData::None, true, 50, false},        {26, CEnchantData::None, false, 1, false},
      {30, CEnchantData::None, false, 1, false},        {32, CEnchantData::Diseases, false, 1, false},
      {3, CEnchantData::None, false, 100, false},       {31, CEnchantData::None, false, 100, false},
      {0, CEnchantData::None, false, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const CEnchantTypeRule& rule = GetEnchantTypeRule(c.type);
    EXPECT_EQ(rule.data, c.data);
    EXPECT_EQ(rule.valueShown, c.shown);
    EXPECT_EQ(rule.maximum, c.maximum);
    EXPECT_EQ(rule.offset, c.offset);
  }
}

// The offset is added once. An incoming 40 becomes 140 and shows as 40, ten more gives 150 shown
// as 50, and an incoming 140 is taken as already shifted. Adding it on every opening would raise a
// resist each time it is modified.
TEST_F(EnchantEntryDialogsTest, ResistValuesCarryTheOffsetButShowWithout) {
  // Weapons (context 2) take resists as constant effects.
  OpenEffect(Entry(kEffectKindConstant, 15, 40), 2);
  EXPECT_EQ(m_effectDialog.GetEffect()->m_baseValue, 140);
  EXPECT_STREQ(m_effectDialog.m_value.m_text.GetText(), "40");
  m_effectDialog.OnCommand(CEnchantEffectDialog::kPlusTen);
  EXPECT_EQ(m_effectDialog.GetEffect()->m_baseValue, 150);
  EXPECT_STREQ(m_effectDialog.m_value.m_text.GetText(), "50");
  // A stored 140 opened again shows 40.
  OpenEffect(Entry(kEffectKindConstant, 15, 140), 2);
  EXPECT_EQ(m_effectDialog.GetEffect()->m_baseValue, 140);
  EXPECT_STREQ(m_effectDialog.m_value.m_text.GetText(), "40");
}

// The 7 passed in must not survive: the rules of these types allow nothing but 1, so there is no
// choice to show, and the value goes out of sight together with its buttons.
TEST_F(EnchantEntryDialogsTest, HarmfulStrikeTypesStoreOneAndHideTheValue) {
  for (uint8_t type : {26, 27, 29, 30}) {
    SCOPED_TRACE(type);
    OpenEffect(Entry(kEffectKindStrike, type, 7), 3);
    EXPECT_EQ(m_effectDialog.GetEffect()->m_type, type);
    EXPECT_EQ(m_effectDialog.GetEffect()->m_baseValue, 1);
    EXPECT_FALSE(m_effectDialog.m_value.IsShown());
    EXPECT_FALSE(m_effectDialog.m_plusOne.IsShown());
  }
}

TEST_F(EnchantEntryDialogsTest, FortifySkillToFortifyHpDropsTheSkill) {
  CEffect entry;
  Fill(&entry, Entry(kEffectKindConstant, 1, 12));
  // Skill 4 is a valid line of the data list, so opening keeps it and highlights it.
  entry.m_parameter = 4;
  OpenEffect(entry, 2);
  EXPECT_TRUE(m_effectDialog.m_data.IsShown());
  EXPECT_EQ(m_effectDialog.m_data.GetItemCount(), 20);
  EXPECT_EQ(m_effectDialog.m_data.GetSelectedValue(), 4);
  EXPECT_EQ(m_effectDialog.GetEffect()->m_parameter, 4);
  // Type 5 has no data list. The parameter left over from the skill must be cleared, or the hp
  // effect would carry a stray 4.
  TapType(5);
  EXPECT_EQ(m_effectDialog.GetEffect()->m_type, 5);
  EXPECT_EQ(m_effectDialog.GetEffect()->m_parameter, 0);
  EXPECT_EQ(m_effectDialog.GetEffect()->m_targetName, nullptr);
  EXPECT_FALSE(m_effectDialog.m_data.IsShown());
  EXPECT_FALSE(m_effectDialog.m_dataUp.IsShown());
  // The value survives the change of type because 12 also lies within the new type's range of 1 to
  // 100.
  EXPECT_EQ(m_effectDialog.GetEffect()->m_baseValue, 12);
}

TEST_F(EnchantEntryDialogsTest, DataListsTakeTheParameterOrTheName) {
  // A skill index outside the list falls back to the first line.
  CEffect entry;
  Fill(&entry, Entry(kEffectKindConstant, 1, 5));
  // The list has 20 skills, so 40 matches no line and the parameter becomes 1, the key of the
  // first line.
  entry.m_parameter = 40;
  OpenEffect(entry, 2);
  EXPECT_EQ(m_effectDialog.GetEffect()->m_parameter, 1);
  m_effectDialog.m_data.Select(6);
  m_effectDialog.OnCommand(CEnchantEffectDialog::kDataList);
  EXPECT_EQ(m_effectDialog.GetEffect()->m_parameter, 7);
  // Creature classes are keyed 1 to 3 (context 3 takes damage types as strikes).
  OpenEffect(Entry(kEffectKindStrike, 24, 5), 3);
  EXPECT_EQ(m_effectDialog.m_data.GetItemCount(), 3);
  EXPECT_STREQ(m_effectDialog.m_data.GetItem(2)->text.GetText(), "Undeads");
  EXPECT_EQ(m_effectDialog.GetEffect()->m_parameter, 1);
}

// In context 3 both kinds are on offer and each has its own type list. Changing the kind refills
// the list, and a type the new list lacks is replaced by its first line.
TEST_F(EnchantEntryDialogsTest, KindChangeRebuildsTheTypeList) {
  OpenEffect(Entry(kEffectKindConstant, 2, 5), 3);
  EXPECT_TRUE(m_effectDialog.m_constant.IsShown());
  EXPECT_EQ(Values(m_effectDialog.m_types), (std::vector<int32_t>{1, 2, 5, 8, 10, 11, 58}));
  // The mark in front of the button shows the current kind. It has to move along with the kind, so
  // the other button's mark is checked to be empty afterwards.
  EXPECT_EQ(m_effectDialog.m_constant.m_mark[0], static_cast<char>(CMenuLine::kMarkCode));
  m_effectDialog.OnCommand(CEnchantEffectDialog::kStrike);
  EXPECT_EQ(m_effectDialog.GetEffect()->m_kind, kEffectKindStrike);
  EXPECT_EQ(Values(m_effectDialog.m_types), (std::vector<int32_t>{23, 24, 25, 26, 27, 29, 30, 32}));
  // Type 2 is no strike: the first line is taken.
  EXPECT_EQ(m_effectDialog.GetEffect()->m_type, 23);
  EXPECT_EQ(m_effectDialog.m_strike.m_mark[0], static_cast<char>(CMenuLine::kMarkCode));
  EXPECT_EQ(m_effectDialog.m_constant.m_mark[0], 0);
  // Choosing the kind already set keeps the type.
  TapType(25);
  m_effectDialog.OnCommand(CEnchantEffectDialog::kStrike);
  EXPECT_EQ(m_effectDialog.GetEffect()->m_type, 25);
  // Weapons offer no kind choice.
  OpenEffect(Entry(kEffectKindConstant, 2, 5), 2);
  EXPECT_FALSE(m_effectDialog.m_constant.IsShown());
  EXPECT_FALSE(m_effectDialog.m_strike.IsShown());
}

// Values are limited on opening as well as after each step. Type 2 with 25 is first cut to 20, so
// one step down gives 19, not 24; type 5 with 0 is first raised to 1.
TEST_F(EnchantEntryDialogsTest, ValueButtonsClampToTheTypesRange) {
  struct Case {
    uint8_t type;
    int16_t start;
    int32_t command;
    int16_t stored;
    bool plusEnabled;
    bool minusEnabled;
  };
  // The steps stop at the ends: 1 + 10 for type 11 gives 10, and 5 - 10 gives 1. Type 16 is shown
  // without its offset, so 95 + 10 stops at 100 and is stored as 200. At either end the buttons
  // pointing further out are disabled.
  const Case cases[] = {
      {11, 1, CEnchantEffectDialog::kPlusTen, 10, false, true},
      {11, 10, CEnchantEffectDialog::kPlusOne, 10, false, true},
      {11, 5, CEnchantEffectDialog::kMinusTen, 1, true, false},
      {2, 15, CEnchantEffectDialog::kPlusOne, 16, true, true},
      {2, 25, CEnchantEffectDialog::kMinusOne, 19, true, true},
      {5, 0, CEnchantEffectDialog::kMinusOne, 1, true, false},
      {16, 95, CEnchantEffectDialog::kPlusTen, 200, false, true},
  };
  for (const Case& c : cases) {
    // The cast to int is needed because a uint8_t would be streamed as a character.
    SCOPED_TRACE(testing::Message() << int{c.type} << " from " << c.start);
    OpenEffect(Entry(kEffectKindConstant, c.type, c.start), 2);
    m_effectDialog.OnCommand(c.command);
    EXPECT_EQ(m_effectDialog.GetEffect()->m_baseValue, c.stored);
    EXPECT_EQ(m_effectDialog.m_plusOne.IsEnabled(), c.plusEnabled);
    EXPECT_EQ(m_effectDialog.m_plusTen.IsEnabled(), c.plusEnabled);
    EXPECT_EQ(m_effectDialog.m_minusOne.IsEnabled(), c.minusEnabled);
  }
}

TEST_F(EnchantEntryDialogsTest, PagingTheTypesMovesOnlyTheHighlight) {
  OpenEffect(Entry(kEffectKindConstant, 1, 5), 2);
  // Paging means something only if the list is longer than its visible rows, so the test stops
  // here otherwise.
  ASSERT_GT(m_effectDialog.m_types.GetItemCount(), m_effectDialog.m_types.m_rows);
  m_effectDialog.OnCommand(CEnchantEffectDialog::kTypeDown);
  EXPECT_GT(m_effectDialog.m_types.m_selected, 0);
  // The highlight has moved, but the entry keeps its type until a kTypeList command adopts the
  // highlighted line.
  EXPECT_EQ(m_effectDialog.GetEffect()->m_type, 1);
}

// Ok is reported as 25 and Cancel as 26, the numbers by which the parent tells a finished entry
// from a dropped one.
TEST_F(EnchantEntryDialogsTest, OkAndCancelReachTheParent) {
  OpenEffect(Entry(kEffectKindConstant, 5, 5), 2);
  m_effectDialog.OnCommand(CEnchantEffectDialog::kOk);
  m_effectDialog.OnCommand(CEnchantEffectDialog::kCancel);
  EXPECT_EQ(m_parent.m_commands, (std::vector<int32_t>{25, 26}));
}

TEST_F(EnchantEntryDialogsTest, EachOpeningWorksOnItsOwnCopy) {
  CEffect entry;
  // Type 17 refers to its disease by name, so the copy has to duplicate a string as well as plain
  // numbers.
  Fill(&entry, Entry(kEffectKindStrike, 17, 30));
  entry.SetTargetName("plague");
  // Opened twice and destroyed: the sanitizers catch a leaked or doubly freed copy.
  OpenEffect(entry, 2);
  OpenEffect(entry, 2);
  EXPECT_NE(m_effectDialog.GetEffect(), &entry);
  EXPECT_STREQ(entry.m_targetName, "plague");
  EXPECT_EQ(entry.m_baseValue, 30);
  // The spell dialog gets the same effect entry in both its modes; whatever it makes of its copy,
  // the original must remain type 17.
  OpenSpell(entry, false);
  OpenSpell(entry, true);
  EXPECT_EQ(entry.m_type, 17);
}

TEST_F(EnchantEntryDialogsTest, ANewWandEntryCastsASpellWithOneChargeAtSkillOne) {
  CSpell* fire = m_world.AddSpell("fire", 1, "Fire bolt");
  CSpell* frost = m_world.AddSpell("frost", 2, "Frost");
  // Frost is learned first on purpose: the list must follow the schools, not the order of
  // learning.
  m_world.Know(frost);
  m_world.Know(fire);
  CEffect entry;
  entry.InitDefault(10);
  OpenSpell(entry, false);
  // Points at the dialog's working copy, so the checks after later commands see their changes
  // without fetching it again.
  const CEffect* effect = m_spellDialog.GetEffect();
  EXPECT_EQ(effect->m_kind, kEffectKindSpell);
  EXPECT_EQ(effect->m_type, 31);
  // For a wand spell the base value holds the charges and the value per level holds the skill;
  // both start at 1.
  EXPECT_EQ(effect->m_baseValue, 1);
  EXPECT_EQ(effect->m_valuePerLevel, 1);
  // Schools in order: the first line is the first school's spell.
  ASSERT_EQ(m_spellDialog.m_spells.GetItemCount(), 2);
  EXPECT_STREQ(effect->m_targetName, "fire");
  EXPECT_STREQ(m_spellDialog.m_charges.m_text.GetText(), "1");
  EXPECT_TRUE(m_spellDialog.m_charges.IsShown());
  // One charge is the least a wand entry can have, so there is no step down from here.
  EXPECT_FALSE(m_spellDialog.m_chargesMinus.IsEnabled());
  m_spellDialog.OnCommand(CEnchantSpellDialog::kChargesPlus);
  EXPECT_EQ(effect->m_baseValue, 2);
  m_spellDialog.m_spells.Select(1);
  m_spellDialog.OnCommand(CEnchantSpellDialog::kSpellList);
  EXPECT_STREQ(effect->m_targetName, "frost");
  m_spellDialog.OnCommand(CEnchantSpellDialog::kOk);
  EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{25});
}

// Hiding the charge buttons isn't enough: the command itself must be ignored for a scroll too, so
// the 4 stays as it was.
TEST_F(EnchantEntryDialogsTest, AScrollHasNoCharges) {
  m_world.Know(m_world.AddSpell("fire", 1, "Fire bolt"));
  CEffect entry;
  entry.InitDefault(11);
  entry.m_baseValue = 4;
  OpenSpell(entry, true);
  EXPECT_FALSE(m_spellDialog.m_charges.IsShown());
  EXPECT_FALSE(m_spellDialog.m_chargesPlus.IsShown());
  m_spellDialog.OnCommand(CEnchantSpellDialog::kChargesPlus);
  EXPECT_EQ(m_spellDialog.GetEffect()->m_baseValue, 4);
}

// No spell is known, so the list is empty and the entry has no target name. Ok then reports 26
// like Cancel, which keeps a spell entry without a spell from reaching the parent.
TEST_F(EnchantEntryDialogsTest, OkWithoutASpellCancels) {
  CEffect entry;
  entry.InitDefault(10);
  OpenSpell(entry, false);
  EXPECT_EQ(m_spellDialog.GetEffect()->m_targetName, nullptr);
  m_spellDialog.OnCommand(CEnchantSpellDialog::kOk);
  m_spellDialog.OnCommand(CEnchantSpellDialog::kCancel);
  EXPECT_EQ(m_parent.m_commands, (std::vector<int32_t>{26, 26}));
}

TEST_F(EnchantEntryDialogsTest, SkillStepsStopAtOneAndAHundred) {
  struct Case {
    int16_t start;
    int32_t command;
    int16_t result;
  };
  // Steps of ten stop at the limits instead of being refused: 95 + 10 becomes 100, and both 5 - 10
  // and 10 - 10 become 1. Steps within the range are exact, as in 85 + 10 = 95.
  const Case cases[] = {
      {85, CEnchantSpellDialog::kSkillPlusTen, 95},  {95, CEnchantSpellDialog::kSkillPlusTen, 100},
      {90, CEnchantSpellDialog::kSkillPlusTen, 100}, {5, CEnchantSpellDialog::kSkillPlusTen, 15},
      {85, CEnchantSpellDialog::kSkillMinusTen, 75}, {95, CEnchantSpellDialog::kSkillMinusTen, 85},
      {5, CEnchantSpellDialog::kSkillMinusTen, 1},   {15, CEnchantSpellDialog::kSkillMinusTen, 5},
      {10, CEnchantSpellDialog::kSkillMinusTen, 1},  {100, CEnchantSpellDialog::kSkillPlusOne, 100},
      {1, CEnchantSpellDialog::kSkillMinusOne, 1},   {50, CEnchantSpellDialog::kSkillPlusOne, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " command " << c.command);
    CEffect entry;
    entry.InitDefault(10);
    entry.m_valuePerLevel = c.start;
    // No spell is known here, which shows that the skill can be changed without a selected spell.
    OpenSpell(entry, false);
    m_spellDialog.OnCommand(c.command);
    EXPECT_EQ(m_spellDialog.GetEffect()->m_valuePerLevel, c.result);
  }
}

TEST_F(EnchantEntryDialogsTest, BothDialogsDrawAndTakeTapsWithAndWithoutPictures) {
  m_world.Know(m_world.AddSpell("fire", 1, "Fire bolt"));
  // Pictures are filled in for the second pass and stay, so the pass without them must run first.
  for (bool pictures : {false, true}) {
    SCOPED_TRACE(pictures);
    if (pictures) m_host.FillPictures();
    m_parent.m_commands.clear();
    OpenEffect(Entry(kEffectKindConstant, 1, 5), 3);
    m_effectDialog.Draw();
    // Taps two pixels inside the button's corner and goes in through the parent, so the route from
    // parent to child is tested as well. The effect dialog answers with 25 and the spell dialog
    // below with 26.
    m_host.Tap(m_effectDialog.m_ok.m_x + 2, m_effectDialog.m_ok.m_y + 2, &m_parent);
    m_parent.CloseChild();
    CEffect entry;
    entry.InitDefault(10);
    OpenSpell(entry, false);
    m_spellDialog.Draw();
    m_host.Tap(m_spellDialog.m_cancel.m_x + 2, m_spellDialog.m_cancel.m_y + 2, &m_parent);
    m_parent.CloseChild();
    // Buttons take their size from their pictures: empty ones give nothing to tap.
    const std::vector<int32_t> expected = pictures ? std::vector<int32_t>{25, 26} : std::vector<int32_t>{};
    EXPECT_EQ(m_parent.m_commands, expected);
  }
}

}  // namespace
