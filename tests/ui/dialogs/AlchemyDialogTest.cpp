/*
 * Drives CAlchemyDialog through its commands, and in one test through screen taps, and checks its
 * lists, ingredient slots, potion matches and brewing. The fixture sets up a display layout, a
 * handful of item types and three recipes. A test then fills the player's pack and sets the skill
 * before it calls Open, because the dialog's lists are compared with what the pack held at that
 * moment. Slots hold indices into the ingredient list, and the potion rows run parallel to
 * m_matches. Where an outcome depends on chance, the host's generator is seeded just before the
 * brew and a twin generator shows how many numbers were drawn.
 */
#include "ui/dialogs/AlchemyDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Text.h"
#include "game/Inventory.h"
#include "support/DialogWorld.h"
#include "support/MessageLines.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/RecipeList.h"

namespace {

// Slots stand 150 apart. Within one, the description starts at +55 and is 90 wide, so slot 0 ends
// at 155, short of slot 1 at 160.
constexpr int32_t kSlotX[CAlchemyDialog::kSlotCount] = {10, 160, 310};
// Shared by the layout and by the taps and pixel counts below, so that moving a button here moves
// both.
constexpr CHostRect kCancelRect{380, 290, 40, 20};
constexpr CHostRect kOkRect{330, 290, 40, 20};

// The whole display, so the controls stand where the layout puts them.
std::vector<CHostLayout> AlchemyLayout() {
  CHostLayout layout{38, 480, 320, {}, {}};
  auto add = [&](uint16_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    layout.items.push_back(
        {id, static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(w), static_cast<uint16_t>(h)});
  };
  add(19, 0, 0, 480, 320);
  add(476, 10, 4, 200, 12);
  add(497, 5, 20, 470, 70);
  add(496, 5, 95, 470, 95);
  add(495, 5, 195, 470, 90);
  add(492, 10, 22, 200, 12);
  add(475, 10, 36, 50, 50);
  add(478, 70, 40, 16, 12);
  add(479, 90, 40, 16, 12);
  add(477, 110, 36, 200, 50);
  add(493, 10, 97, 300, 12);
  constexpr uint16_t kPictures[3] = {480, 484, 488};
  constexpr uint16_t kDescriptions[3] = {481, 485, 489};
  // Each slot gets a picture, two arrows and a description. Slot 2, for example, has its picture
  // at 310, its next arrow at 330 and its description at 365.
  for (int32_t s = 0; s < CAlchemyDialog::kSlotCount; ++s) {
    add(kPictures[s], kSlotX[s], 110, 50, 50);
    add(CAlchemyDialog::kSlotPrevious[s], kSlotX[s], 165, 16, 12);
    add(CAlchemyDialog::kSlotNext[s], kSlotX[s] + 20, 165, 16, 12);
    add(kDescriptions[s], kSlotX[s] + 55, 110, 90, 50);
  }
  add(494, 10, 197, 300, 12);
  add(226, 10, 212, 300, 60);
  add(25, kOkRect.x, kOkRect.y, kOkRect.w, kOkRect.h);
  add(26, kCancelRect.x, kCancelRect.y, kCancelRect.w, kCancelRect.h);
  return {layout};
}

// Effect types of the fixture's ingredients; none that compares a parameter or a name.
enum : uint8_t { kHealEffect = 3, kVigourEffect = 4, kLeafEffect = 5, kMossEffect = 6 };

// The description's body, its wrapped lines and pages joined by spaces.
std::string BodyOf(const CDescriptionBox& box) {
  // A box without pages gives an empty string. Turning the line breaks into spaces lets a test
  // search for a phrase wherever the wrapping happened to cut it.
  std::string text;
  for (int32_t i = 0; i < box.m_pages.GetCount(); ++i) {
    if (!text.empty()) text += " ";
    text += box.m_pages.GetAt(i);
  }
  std::replace(text.begin(), text.end(), '\r', ' ');
  return text;
}

std::string TitleOf(const CDescriptionBox& box) {
  const char* title = box.m_title.GetText();
  // A std::string must not be built from a null pointer, so a missing title is compared as an
  // empty one.
  return title ? title : "";
}

class AlchemyDialogTest : public ::testing::Test {
 protected:
  AlchemyDialogTest() {
    // The owner is registered as screen 4 before the switch to it, and the dialog is later opened
    // as its child.
    m_host.SetScreen(4, &m_owner);
    m_host.Switch(4);
    m_dialog.Attach(m_host.Game());
    // Root: heal, then vigour as its second effect (unknown below skill 30).
    m_root = m_world.AddType("root", kItemIngredient, 0, "Root");
    m_world.AddTypeEffect(m_root, kHealEffect, 5);
    m_world.AddTypeEffect(m_root, kVigourEffect, 5);
    m_leaf = m_world.AddType("leaf", kItemIngredient, 0, "Leaf");
    m_world.AddTypeEffect(m_leaf, kLeafEffect, 5);
    m_moss = m_world.AddType("moss", kItemIngredient, 0, "Moss");
    m_world.AddTypeEffect(m_moss, kMossEffect, 5);
    m_mortar = m_world.AddType("mortar", kItemAlchemy, 0, "Mortar");
    m_pestle = m_world.AddType("pestle", kItemAlchemy, 0, "Pestle");
    // Same kind as the other ingredients and with a working effect. The final 0x10 is what sets it
    // apart, so its absence from the ingredient list can be put down to that value.
    m_hidden = m_world.AddType("hiddenroot", kItemIngredient, 0, "Hidden root", 0, 0x10);
    m_world.AddTypeEffect(m_hidden, kLeafEffect, 5);
    m_healing = m_world.AddType("healing", kItemPotion, 0, "Healing");
    m_vigour = m_world.AddType("vigour", kItemPotion, 0, "Vigour");
    m_strength = m_world.AddType("strength", kItemPotion, 0, "Strength");
    // The one recipe with a level above 0: the chance and mark tests work around its 40. Root
    // supplies the first effect and leaf the second. The tests expect matches in the order in
    // which these three recipes are added.
    m_heal = AddRecipe("r_heal", {kHealEffect, kLeafEffect}, "healing", 40);
    m_vigourRecipe = AddRecipe("r_vigour", {kVigourEffect}, "vigour", 0);
    m_strong = AddRecipe("r_strong", {kHealEffect, kVigourEffect}, "strength", 0);
  }

  // The types go into m_types from index 0, without a bounds check, so the caller must not pass
  // more than it holds. The pointer returned is the one that tests compare with a match's
  // m_recipe.
  CRecipe* AddRecipe(const char* name, const std::vector<uint8_t>& types, const char* result, uint8_t level) {
    CRecipe* recipe = new CRecipe;
    recipe->SetName(name);
    for (size_t i = 0; i < types.size(); ++i) recipe->m_types[i] = types[i];
    recipe->m_resultName = DuplicateText(result);
    recipe->m_requiredLevel = level;
    m_host->m_recipeList.Add(recipe);
    return recipe;
  }
  // Writes the stored skill and then checks the total the game computes from it, so a bonus or a
  // value that does not fit 16 bits shows up here. ASSERT_EQ leaves only this helper; the calling
  // test goes on.
  void SetSkill(int32_t skill) {
    m_host->m_player.m_skills[CAlchemyDialog::kAlchemySkill] = static_cast<uint16_t>(skill);
    ASSERT_EQ(m_host->m_player.GetSkillTotal(CAlchemyDialog::kAlchemySkill), skill);
  }
  // Adds the items one at a time, each with the same condition of 500, since CountOf counts pack
  // entries and not a quantity within an entry.
  void Carry(CItemType* type, int32_t n) {
    for (int32_t i = 0; i < n; ++i) m_world.Carry(type, 500);
  }
  int32_t CountOf(const CItemType* type) {
    int32_t n = 0;
    const CInventory& pack = m_host->m_player.m_inventory;
    for (int32_t i = 0; i < pack.GetCount(); ++i) n += pack.GetAt(i)->m_type == type ? 1 : 0;
    return n;
  }
  // The dialog is set up before it becomes the owner's child. A second call on the same dialog
  // starts over with empty slots, which the loops below rely on. Without an apparatus none is
  // selected.
  void Open(CItemInstance* apparatus = nullptr) {
    m_dialog.Open(apparatus);
    m_owner.OpenChild(&m_dialog);
  }
  // The slot stepped to the ingredient at the index from empty.
  void Choose(int32_t slot, int32_t index) {
    // An empty slot is at -1, so reaching the index takes one step more than its value: index 2
    // needs three commands. The slot must be empty when this is called, or the assertion fails.
    for (int32_t i = 0; i <= index; ++i) m_dialog.OnCommand(CAlchemyDialog::kSlotNext[slot]);
    ASSERT_EQ(m_dialog.m_slots[slot], index);
  }
  std::vector<std::string> PotionLines() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < m_dialog.m_potions.GetItemCount(); ++i) {
      lines.push_back(m_dialog.m_potions.GetItem(i)->text.GetText());
    }
    return lines;
  }
  std::vector<bool> Marks() const {
    std::vector<bool> marks;
    // One entry per slot picture, in slot order, whether or not the slot is filled.
    for (const CScaledPicture& picture : m_dialog.m_slotPictures) marks.push_back(picture.m_mark);
    return marks;
  }
  // Without the blank line the box ends with.
  std::string MessageText() const {
    std::string text = MessageLines(m_dialog.m_messageText);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // A seed whose first draw of 0..99 is the roll, set on the host; the twin follows it.
  std::unique_ptr<CRandom> SeedForRoll(int32_t roll) {
    // Each try draws from a twin, which leaves the host's own generator undrawn. The twin that
    // found the roll has moved on by one number, so a new one is taken before returning and both
    // stand just before the roll.
    for (uint32_t seed = 1; seed < 100000; ++seed) {
      m_host.Seed(seed);
      std::unique_ptr<CRandom> twin = m_host.Twin();
      if (twin->Next(100) != roll) continue;
      twin = m_host.Twin();
      return twin;
    }
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded and the
    // test continues with the last seed tried.
    ADD_FAILURE() << "no seed for " << roll;
    return m_host.Twin();
  }

  // Members are constructed in this order and destroyed in reverse. The host must come first,
  // because the ones after it are built from it.
  CScreenHost m_host{AlchemyLayout()};
  CPngOnFailure m_png{m_host};
  CRecordingScreen m_owner{&m_host, "player"};
  CDialogWorld m_world{m_host.Game()};
  CAlchemyDialog m_dialog;
  CItemType* m_root = nullptr;
  CItemType* m_leaf = nullptr;
  CItemType* m_moss = nullptr;
  CItemType* m_mortar = nullptr;
  CItemType* m_pestle = nullptr;
  CItemType* m_hidden = nullptr;
  CItemType* m_healing = nullptr;
  CItemType* m_vigour = nullptr;
  CItemType* m_strength = nullptr;
  CRecipe* m_heal = nullptr;
  CRecipe* m_vigourRecipe = nullptr;
  CRecipe* m_strong = nullptr;
};

// The pack mixes kinds on purpose. Two mortars stay two entries because they are separate
// instances, while roots carried before and after other items merge into one entry of 1 + 2 = 3 at
// the place of the first. The potion and the two hidden roots appear in neither list.
TEST_F(AlchemyDialogTest, ListsTakeApparatusPerInstanceAndIngredientsPerTypeNeverFlagged) {
  Carry(m_root, 1);
  CItemInstance* mortar = m_world.Carry(m_mortar, 700);
  Carry(m_leaf, 1);
  Carry(m_hidden, 2);
  CItemInstance* pestle = m_world.Carry(m_pestle, 900);
  Carry(m_root, 2);
  m_world.Carry(m_mortar, 100);
  m_world.Carry(m_healing, 1);
  Open(pestle);
  ASSERT_EQ(m_dialog.m_apparatus.size(), 3u);
  EXPECT_EQ(m_dialog.m_apparatus[0].item, mortar);
  EXPECT_EQ(m_dialog.m_apparatus[1].item, pestle);
  EXPECT_EQ(m_dialog.m_apparatus[2].type, m_mortar);
  ASSERT_EQ(m_dialog.m_ingredients.size(), 2u);
  EXPECT_EQ(m_dialog.m_ingredients[0].type, m_root);
  EXPECT_EQ(m_dialog.m_ingredients[0].count, 3);
  EXPECT_EQ(m_dialog.m_ingredients[1].type, m_leaf);
  EXPECT_EQ(m_dialog.m_ingredients[1].count, 1);
  // The apparatus given is selected and described; both arrows lead somewhere.
  EXPECT_EQ(m_dialog.m_selectedApparatus, 1);
  EXPECT_EQ(TitleOf(m_dialog.m_apparatusDescription), "Pestle");
  CStr condition;
  // The expected wording comes from the type itself, so this checks that the dialog passes on the
  // instance's condition of 900, not what the name for it is.
  condition.Format("Condition: %s", m_pestle->GetConditionName(900));
  EXPECT_EQ(BodyOf(m_dialog.m_apparatusDescription), std::string(condition.GetText()));
  EXPECT_TRUE(m_dialog.m_previousApparatus.IsEnabled());
  EXPECT_TRUE(m_dialog.m_nextApparatus.IsEnabled());
  m_dialog.OnCommand(CAlchemyDialog::kNextApparatus);
  EXPECT_EQ(m_dialog.m_selectedApparatus, 2);
  EXPECT_FALSE(m_dialog.m_nextApparatus.IsEnabled());
  // OnCommand bypasses the disabled arrow, so the handler itself has to stop at the last entry.
  m_dialog.OnCommand(CAlchemyDialog::kNextApparatus);
  EXPECT_EQ(m_dialog.m_selectedApparatus, 2);
  // Slots start empty, nothing to brew.
  for (int32_t s = 0; s < CAlchemyDialog::kSlotCount; ++s) {
    EXPECT_EQ(m_dialog.m_slots[s], -1) << s;
    EXPECT_FALSE(m_dialog.m_slotPreviousButtons[s].IsEnabled()) << s;
    EXPECT_TRUE(m_dialog.m_slotNextButtons[s].IsEnabled()) << s;
  }
  EXPECT_TRUE(PotionLines().empty());

  // An apparatus that is not listed selects none, and then the first is next.
  Open(nullptr);
  EXPECT_EQ(m_dialog.m_selectedApparatus, -1);
  EXPECT_EQ(m_dialog.m_apparatusPicture.m_picture, nullptr);
  EXPECT_FALSE(m_dialog.m_previousApparatus.IsEnabled());
  // From -1 a step forward lands on index 0, where the previous arrow is still disabled.
  m_dialog.OnCommand(CAlchemyDialog::kNextApparatus);
  EXPECT_EQ(m_dialog.m_selectedApparatus, 0);
  EXPECT_FALSE(m_dialog.m_previousApparatus.IsEnabled());
}

// Uses the middle slot, with root at index 0 and leaf at index 1. Two steps back from the leaf go
// 1, 0, -1, and the last one must clear picture, count and title together.
TEST_F(AlchemyDialogTest, SlotStepsShowTheIngredientAndPreviousFromTheFirstEmptiesTheSlot) {
  SetSkill(10);
  Carry(m_root, 2);
  Carry(m_leaf, 1);
  Open();
  m_dialog.OnCommand(CAlchemyDialog::kSlotNext[1]);
  EXPECT_EQ(m_dialog.m_slots[1], 0);
  // The count shown is the number carried, here two roots.
  EXPECT_EQ(m_dialog.m_slotPictures[1].m_count, 2u);
  EXPECT_EQ(TitleOf(m_dialog.m_slotDescriptions[1]), "Root");
  // Below skill 30 the second effect is a question mark after a comma.
  const std::string body = BodyOf(m_dialog.m_slotDescriptions[1]);
  EXPECT_NE(body.find(", ?"), std::string::npos) << body;
  EXPECT_EQ(body.find("Unknown effect"), std::string::npos) << body;
  EXPECT_TRUE(m_dialog.m_slotPreviousButtons[1].IsEnabled());
  EXPECT_TRUE(m_dialog.m_slotNextButtons[1].IsEnabled());
  m_dialog.OnCommand(CAlchemyDialog::kSlotNext[1]);
  EXPECT_EQ(m_dialog.m_slots[1], 1);
  EXPECT_FALSE(m_dialog.m_slotNextButtons[1].IsEnabled());
  m_dialog.OnCommand(CAlchemyDialog::kSlotNext[1]);
  EXPECT_EQ(m_dialog.m_slots[1], 1);
  m_dialog.OnCommand(CAlchemyDialog::kSlotPrevious[1]);
  m_dialog.OnCommand(CAlchemyDialog::kSlotPrevious[1]);
  EXPECT_EQ(m_dialog.m_slots[1], -1);
  EXPECT_EQ(m_dialog.m_slotPictures[1].m_picture, nullptr);
  EXPECT_EQ(m_dialog.m_slotPictures[1].m_count, 0u);
  EXPECT_EQ(TitleOf(m_dialog.m_slotDescriptions[1]), "");
  EXPECT_FALSE(m_dialog.m_slotPreviousButtons[1].IsEnabled());
  EXPECT_TRUE(PotionLines().empty());
}

// S - L against the roll R: the chance is (S - L + 20) x 5 below the level, 90 at it
// and 100 above; the brew succeeds when R is not above it. The ingredients go either way.
TEST_F(AlchemyDialogTest, ChanceTableAgainstTheRollWithTheIngredientsUsedEitherWay) {
  struct Case {
    int32_t difference;
    int32_t roll;
    bool success;
  };
  // With level 40 the skills are 19, 20, 39, 40 and 41. A difference of -20 gives a chance of 0,
  // which a roll of 0 still meets and 1 does not. At -1 the chance is 19 x 5 = 95, yet at 0 it
  // drops to 90, so the rolls on both sides of each limit are tried. At -21 it is -5, which even a
  // roll of 0 exceeds.
  const Case cases[] = {
      {-21, 0, false}, {-20, 0, true},  {-20, 1, false}, {-1, 95, true},
      {-1, 96, false}, {0, 90, true},   {0, 91, false},  {1, 99, true},
  };
  const int32_t level = m_heal->m_requiredLevel;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.difference) + " roll " + std::to_string(c.roll));
    // The previous case leaves a leaf and perhaps a potion behind, which would upset the counts
    // below.
    m_host->m_player.m_inventory.Clear();
    // One root and two leaves, so that the brew uses up one type and leaves some of the other.
    // This gives list index 0 to root and 1 to leaf.
    Carry(m_root, 1);
    Carry(m_leaf, 2);
    SetSkill(level + c.difference);
    Open();
    Choose(0, 0);
    Choose(1, 1);
    ASSERT_FALSE(PotionLines().empty());
    EXPECT_EQ(PotionLines()[0], "Healing");
    EXPECT_EQ(m_dialog.m_matches.GetAt(m_dialog.m_potions.m_selected)->m_recipe, m_heal);
    // Seeded after the dialog is open and the slots are chosen, so that the brew's roll is the
    // next number drawn.
    std::unique_ptr<CRandom> twin = SeedForRoll(c.roll);
    const uint16_t uses = m_host->m_player.m_skillUses[CAlchemyDialog::kAlchemySkill];
    const size_t sounds = m_host.Sounds().size();
    m_dialog.OnCommand(CAlchemyDialog::kOk);
    if (c.difference < 0) {
      // Too little skill asks first and takes nothing yet.
      EXPECT_EQ(m_dialog.m_state, CAlchemyDialog::kQuery);
      EXPECT_EQ(MessageText(),
                "Your alchemy skill seems too low to create this potion. Do you want to try it anyway?");
      EXPECT_EQ(CountOf(m_root), 1);
      // The answer comes back through the dialog's own OnCommand, and the brew goes ahead from
      // there.
      m_dialog.OnCommand(CMessageBox::kYes);
    }
    EXPECT_EQ(m_dialog.m_state, CAlchemyDialog::kResult);
    EXPECT_EQ(m_dialog.GetChild(), &m_dialog.m_messageBox);
    // The twin takes the one draw the brew should have made. If the dialog had drawn a different
    // number of times, the two generators would no longer agree on the next raw value.
    EXPECT_EQ(twin->Next(100), c.roll);
    EXPECT_EQ(m_host->m_random->NextRaw(), twin->NextRaw());
    // A failed brew counts as a use of the skill as well.
    EXPECT_EQ(m_host->m_player.m_skillUses[CAlchemyDialog::kAlchemySkill], uses + 1);
    EXPECT_EQ(CountOf(m_root), 0);
    EXPECT_EQ(CountOf(m_leaf), 1);
    EXPECT_EQ(CountOf(m_healing), c.success ? 1 : 0);
    EXPECT_EQ(MessageText(), c.success ? "You have successfully created a potion of Healing."
                                       : "You have failed to create the potion.");
    ASSERT_EQ(m_host.Sounds().size(), sounds + 1);
    EXPECT_EQ(m_host.Sounds().back(), c.success ? "bsnd_fillpotion" : "bsnd_alchemyfailed");
    // The used-up root leaves its slot; the leaf stays in its own, moved up the list.
    EXPECT_EQ(m_dialog.m_slots[0], -1);
    EXPECT_EQ(m_dialog.m_slots[1], 0);
    EXPECT_EQ(m_dialog.m_slotPictures[1].m_count, 1u);
    // Leaf alone completes no recipe: healing still lacks the heal effect that root supplied.
    EXPECT_TRUE(PotionLines().empty());
    // Any command closes the message.
    m_dialog.OnCommand(CAlchemyDialog::kOk);
    EXPECT_EQ(m_dialog.m_state, CAlchemyDialog::kIdle);
    EXPECT_EQ(m_dialog.GetChild(), nullptr);
    // The OK that closed the message must not also start another brew.
    EXPECT_EQ(CountOf(m_leaf), 1);
  }
  // The chance is not clamped at 0: (19 - 40 + 20) x 5 = -5.
  EXPECT_EQ(CAlchemyDialog::Chance(19, 40), -5);
  EXPECT_EQ(CAlchemyDialog::Chance(20, 40), 0);
}

TEST_F(AlchemyDialogTest, AnUnknownRecipeAlwaysAsksAndYesBrewsIt) {
  struct Case {
    int32_t answer;
    bool brewed;
  };
  // The question is answered both ways from the same start. No must leave the pack as it was and
  // return to idle.
  for (const Case c : {Case{CMessageBox::kNo, false}, Case{CMessageBox::kYes, true}}) {
    SCOPED_TRACE(c.answer);
    m_host->m_player.m_inventory.Clear();
    Carry(m_root, 2);
    // Far above the level, but the vigour comes through the root's second effect.
    SetSkill(29);
    Open();
    Choose(0, 0);
    // Both recipes that root can make need its second effect, so neither name is shown. They keep
    // their places, and the match behind row 0 can still be told by its recipe.
    EXPECT_EQ(PotionLines(), (std::vector<std::string>{"? Unknown", "? Unknown"}));
    EXPECT_EQ(m_dialog.m_matches.GetAt(0)->m_recipe, m_vigourRecipe);
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));
    m_dialog.OnCommand(CAlchemyDialog::kOk);
    EXPECT_EQ(m_dialog.m_state, CAlchemyDialog::kQuery);
    EXPECT_EQ(CountOf(m_root), 2);
    // Skill 29 against level 0 gives a chance of 100, so a confirmed brew succeeds on any roll and
    // no seed is needed.
    m_dialog.OnCommand(c.answer);
    EXPECT_EQ(m_dialog.m_state, c.brewed ? CAlchemyDialog::kResult : CAlchemyDialog::kIdle);
    EXPECT_EQ(CountOf(m_root), c.brewed ? 1 : 2);
    EXPECT_EQ(CountOf(m_vigour), c.brewed ? 1 : 0);
    // The same recipe is selected again after the brew.
    EXPECT_EQ(m_dialog.m_matches.GetAt(m_dialog.m_potions.m_selected)->m_recipe, m_vigourRecipe);
  }
  // Known from skill 30: no question.
  m_host->m_player.m_inventory.Clear();
  // One skill point more than in the loop above. At 30 the names appear and OK leads straight to
  // the result.
  Carry(m_root, 1);
  SetSkill(30);
  Open();
  Choose(0, 0);
  EXPECT_EQ(PotionLines(), (std::vector<std::string>{"Vigour", "Strength"}));
  m_dialog.OnCommand(CAlchemyDialog::kOk);
  EXPECT_EQ(m_dialog.m_state, CAlchemyDialog::kResult);
  EXPECT_EQ(CountOf(m_vigour), 1);
}

TEST_F(AlchemyDialogTest, OneTypeInTwoSlotsMatchesAsOneAndIsTakenOnce) {
  Carry(m_root, 3);
  SetSkill(50);
  Open();
  Choose(0, 0);
  Choose(2, 0);
  // Root alone makes vigour and, through both of its effects, strength.
  EXPECT_EQ(PotionLines(), (std::vector<std::string>{"Vigour", "Strength"}));
  // The row is changed directly in the list, and the command then tells the dialog about it before
  // the marks are read.
  m_dialog.m_potions.Select(1);
  m_dialog.OnCommand(CAlchemyDialog::kPotionList);
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true}));
  const CRecipeMatch* strength = m_dialog.m_matches.GetAt(1);
  // Both of the recipe's effects come from root, so it is named twice. The count below must still
  // fall from 3 to 2, not to 1.
  EXPECT_EQ(strength->m_ingredients[0], m_root);
  EXPECT_EQ(strength->m_ingredients[1], m_root);
  m_dialog.OnCommand(CAlchemyDialog::kOk);
  EXPECT_EQ(CountOf(m_root), 2);
  EXPECT_EQ(CountOf(m_strength), 1);
  // Two roots remain, so both slots keep their index and the recipe in row 1 can be selected
  // again.
  EXPECT_EQ(m_dialog.m_slots[0], 0);
  EXPECT_EQ(m_dialog.m_slots[2], 0);
  EXPECT_EQ(m_dialog.m_matches.GetAt(m_dialog.m_potions.m_selected)->m_recipe, m_strong);
}

// The marks go to the slots whose ingredient the match uses, not by the match's order.
TEST_F(AlchemyDialogTest, MarksShowTheSlotsAKnownRecipeWithinTheSkillUses) {
  Carry(m_leaf, 1);
  Carry(m_moss, 1);
  Carry(m_root, 1);
  struct Case {
    int32_t skill;
    std::vector<bool> marks;
  };
  // Skill 40 just meets the healing recipe's level and 39 just misses it. In both cases the
  // effects are known, so the level alone decides whether marks appear.
  for (const Case& c : {Case{40, {true, false, true}}, Case{39, {false, false, false}}}) {
    SCOPED_TRACE(c.skill);
    SetSkill(c.skill);
    Open();
    Choose(0, 0);  // leaf
    Choose(1, 1);  // moss
    Choose(2, 2);  // root
    ASSERT_FALSE(PotionLines().empty());
    EXPECT_EQ(m_dialog.m_matches.GetAt(0)->m_recipe, m_heal);
    // Root is the match's first ingredient but sits in the last slot. Marking by the match's order
    // would give slots 0 and 1 instead of 0 and 2.
    EXPECT_EQ(m_dialog.m_matches.GetAt(0)->m_ingredients[0], m_root);
    EXPECT_EQ(Marks(), c.marks);
  }
}

TEST_F(AlchemyDialogTest, PlacesDrawsAndTakesInputWithThePicturesEmptyAndFilled) {
  Carry(m_root, 1);
  Carry(m_leaf, 1);
  m_world.Carry(m_mortar, 100);
  SetSkill(45);
  // The empty pass has to come first, since FillPictures is not undone between passes.
  for (const bool filled : {false, true}) {
    SCOPED_TRACE(filled ? "filled" : "empty");
    if (filled) m_host.FillPictures();
    m_owner.m_commands.clear();
    Open();
    EXPECT_EQ(m_dialog.m_title.m_text.GetText(), std::string("Alchemy"));
    EXPECT_EQ(m_dialog.m_ingredientsCaption.m_text.GetText(), std::string("2. Select the alchemy ingredients"));
    EXPECT_EQ(m_dialog.m_potionCaption.m_text.GetText(), std::string("3. Select the potion to be created"));
    m_dialog.OnCommand(CAlchemyDialog::kSlotNext[0]);
    m_dialog.OnCommand(CAlchemyDialog::kSlotNext[1]);
    m_dialog.OnCommand(CAlchemyDialog::kSlotNext[1]);
    // A known colour is laid down and watched before drawing, so that the changed pixels are those
    // the dialog painted.
    m_host.Fill(0x1234);
    m_host.Watch();
    m_dialog.Invalidate();
    m_owner.Draw();
    EXPECT_GT(m_host.Changed().count, 0);
    EXPECT_GT(m_host.Count(CHostRect{10, 4, 200, 12}, 0xFFFF), 0);  // the title's glyph blocks
    if (filled) {
      EXPECT_GT(m_host.Count(kOkRect, CScreenHost::RoleColour(CInterfaceRole::OkSet)), 0);
      // A tap on a slot's next arrow goes through the dialog.
      m_host.Tap(kSlotX[2] + 22, 167);
      EXPECT_EQ(m_dialog.m_slots[2], 0);
      m_host.Tap(kCancelRect.x + 5, kCancelRect.y + 5);
    } else {
      m_dialog.OnCommand(CAlchemyDialog::kCancel);
    }
    EXPECT_EQ(m_owner.m_commands, std::vector<int32_t>{CAlchemyDialog::kCancel});
    // Closes the child so that the next pass opens it afresh.
    m_owner.CloseChild();
  }
  // The compact profiles take the short captions.
  m_host.SetProfile(2);
  Open();
  EXPECT_EQ(m_dialog.m_ingredientsCaption.m_text.GetText(), std::string("2. Select the ingredients"));
  EXPECT_EQ(m_dialog.m_potionCaption.m_text.GetText(), std::string("3. Select the potion"));
}

}  // namespace
