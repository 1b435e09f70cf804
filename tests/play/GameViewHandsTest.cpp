#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/Player.h"
#include "media/Picture.h"
#include "play/GameView.h"
#include "support/ScreenHost.h"
#include "support/UiPictures.h"
#include "support/ViewWorld.h"
#include "world/AnimationList.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/SpellList.h"
#include "support/MessageLines.h"

namespace {

constexpr int32_t kCentre = 0x8000;

class GameViewHandsTest : public ::testing::Test {
 protected:
  GameViewHandsTest() : world(host.Game()) {
    view = dynamic_cast<CGameView*>(host->m_gameViewScreen);
    host->m_gameView = view;
    // A full-size 3-D area: the hands' positions are their percentages.
    host->m_viewRecord.viewWidth = 380;
    host->m_viewRecord.viewHeight = 320;
    host.Advance(1000);
  }

  // Pictures named "<name>0", "<name>1", ... of the given width with ids first, first + 1, ...
  CFirstPersonAnimation* AddAnimation(const char* name, int32_t frames, uint16_t firstId, int32_t width = 40,
                                      bool withPictures = true) {
    auto* animation = new CFirstPersonAnimation;
    animation->SetName(name);
    for (int32_t i = 0; i < frames; ++i) {
      const std::string frame = std::string(name) + std::to_string(i);
      animation->m_frames.Add(DuplicateText(frame.c_str()));
      if (!withPictures) continue;
      CPicture* picture = AddStorePicture(host.Game(), frame.c_str(), width, 30, 0x1234);
      picture->m_pictureId = static_cast<uint16_t>(firstId + i);
    }
    host->m_itemDatabase.m_animations.Add(animation);
    return animation;
  }
  CSpell* AddSpell(const char* name, uint8_t targetKind) {
    auto* spell = new CSpell;
    spell->SetName(name);
    spell->m_targetKind = targetKind;
    spell->m_castSound = DuplicateText("visg_castsound");
    spell->m_hitSound = DuplicateText("visg_hitsound");
    host->m_spellList.Add(spell);
    return spell;
  }
  // A magic item of the subtype whose first spell effect names the spell, shown by an
  // animation of its own.
  CItemInstance* AddMagicItem(const char* name, uint8_t subtype, const char* spell, int16_t magnitude,
                              uint16_t value = 3) {
    auto* graphics = new CItemGraphics;
    graphics->SetName(name);
    graphics->m_animationName = DuplicateText((std::string(name) + "_fp").c_str());
    host->m_itemDatabase.m_graphics.Add(graphics);
    AddAnimation(graphics->m_animationName, 6, 60);
    auto* type = new CItemType;
    type->SetName(name);
    type->m_game = host.Game();
    type->m_graphicsName = DuplicateText(name);
    type->m_category = kItemMagic;
    type->m_subtype = subtype;
    auto* list = new CEffectList;
    auto* strike = new CEffect;
    strike->m_kind = kEffectKindStrike;
    strike->SetTargetName("visg_other");
    list->AddEffect(strike);
    auto* effect = new CEffect;
    effect->m_kind = kEffectKindSpell;
    effect->m_baseValue = magnitude;
    effect->SetTargetName(spell);
    list->AddEffect(effect);
    host->m_itemDatabase.m_itemTypes.Add(type);
    auto* item = new CItemInstance;
    item->m_type = type;
    item->m_value = value;
    if (subtype == 1 || subtype == 4) {
      type->m_effects = list;
    } else {
      item->m_effects = list;
    }
    host->m_player.m_inventory.Add(item);
    return item;
  }
  void AddCastAnimations() {
    AddAnimation("bres_fpscastself", 4, 10);
    AddAnimation("bres_fpscasttouch", 4, 20);
    AddAnimation("bres_fpscastother", 4, 30);
  }
  CAttackRecord* Last() { return view->m_effects.GetAt(view->m_effects.GetCount() - 1); }
  int32_t Count(int32_t kind) {
    int32_t n = 0;
    for (int32_t i = 0; i < view->m_effects.GetCount(); ++i) n += view->m_effects.GetAt(i)->kind == kind;
    return n;
  }
  // The handler once more after the time passed.
  int32_t Step(int32_t (CGameView::*handler)(CAttackRecord*), CAttackRecord* record, uint32_t ms = 50) {
    host.Advance(ms);
    return (view->*handler)(record);
  }
  int32_t CastSounds() {
    const auto& sounds = host.Sounds();
    return static_cast<int32_t>(std::count(sounds.begin(), sounds.end(), std::string("bsnd_spellcast0")));
  }
  // The swing's strike leaves its record as the attack being carried out.
  int32_t Struck() { return view->m_attackRecord.kind == CAttackRecord::kSwing ? 1 : 0; }

  CScreenHost host;
  CViewWorld world;
  CGameView* view = nullptr;
};

// Where a spell is cast from: the step it leaves the hand at (the call that casts) and
// the call that finds the hands down again.
struct CastCase {
  const char* name;
  uint8_t subtype;  // 0: the spell book
  int32_t releaseCall;
  int32_t endCall;
  bool itemGone;
};

class GameViewCastTest : public GameViewHandsTest, public ::testing::WithParamInterface<CastCase> {};

TEST_P(GameViewCastTest, ReleasesAtItsStepAndLowers) {
  const CastCase& c = GetParam();
  AddCastAnimations();
  CSpell* spell = AddSpell("visg_heal", 1);
  CItemInstance* item = c.subtype ? AddMagicItem("visg_magic", c.subtype, "visg_heal", 7) : nullptr;
  if (item) {
    view->StartItemCast(item);
  } else {
    view->StartSpellCast(spell);
  }
  ASSERT_EQ(view->m_effects.GetCount(), 1);
  CAttackRecord* record = Last();
  EXPECT_EQ(record->kind, CAttackRecord::kCastAnimation);
  if (item) {
    EXPECT_EQ(record->power, 7);
  }
  int32_t released = 0;
  int32_t ended = 0;
  std::vector<int32_t> vertical;
  for (int32_t call = 1; call <= 30 && !ended; ++call) {
    if (Step(&CGameView::StepCastAnimation, record)) {
      ended = call;
      break;
    }
    if (!released && CastSounds() > 0) released = call;
    vertical.push_back(host->m_viewRecord.rightHeightPercent);
    EXPECT_EQ(host->m_viewRecord.rightWidthPercent, 96);
    EXPECT_EQ(host->m_viewRecord.leftWidthPercent, 96);
    EXPECT_EQ(host->m_viewRecord.leftPicture, 10) << call;  // the self cast's first picture
  }
  EXPECT_EQ(released, c.releaseCall);
  EXPECT_EQ(ended, c.endCall);
  EXPECT_EQ(CastSounds(), 1);
  const auto& sounds = host.Sounds();
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.front(), "visg_castsound");
  // Raised by 20 a step up to 100, held, and down again.
  ASSERT_GE(vertical.size(), 6u);
  EXPECT_EQ(std::vector<int32_t>(vertical.begin(), vertical.begin() + 6), (std::vector<int32_t>{0, 20, 40, 60, 80, 100}));
  EXPECT_EQ(vertical.back(), 20);
  if (item) {
    const bool carried = host->m_player.m_inventory.GetCount() > 0;
    EXPECT_EQ(carried, !c.itemGone);
    if (!c.itemGone) {
      EXPECT_EQ(item->m_value, 2) << "one charge used";
    }
  }
  view->m_effects.DeleteAll();
}

INSTANTIATE_TEST_SUITE_P(Sources, GameViewCastTest,
                         ::testing::Values(CastCase{"book", 0, 9, 17, false}, CastCase{"wand", 4, 10, 19, false},
                                           CastCase{"scroll", 1, 9, 17, true}),
                         [](const ::testing::TestParamInfo<CastCase>& info) { return std::string(info.param.name); });

// The weapon hand's picture through a cast: the book shows frame 1 throughout, a wand
// its own frames up to the last and frame 0 while lowering.
TEST_F(GameViewHandsTest, CastWeaponHandPictures) {
  AddCastAnimations();
  CSpell* spell = AddSpell("visg_heal", 1);
  view->StartSpellCast(spell);
  CAttackRecord* book = Last();
  std::vector<uint16_t> pictures;
  while (!Step(&CGameView::StepCastAnimation, book)) pictures.push_back(host->m_viewRecord.rightPicture);
  EXPECT_EQ(pictures, std::vector<uint16_t>(16, 11));
  view->m_effects.DeleteAll();

  CItemInstance* wand = AddMagicItem("visg_wand", 4, "visg_heal", 5);
  view->StartItemCast(wand);
  CAttackRecord* record = Last();
  pictures.clear();
  while (!Step(&CGameView::StepCastAnimation, record)) pictures.push_back(host->m_viewRecord.rightPicture);
  const std::vector<uint16_t> expected = {60, 61, 62, 63, 64, 65, 65, 65, 65, 60, 60, 60, 60, 60, 60, 60, 60, 60};
  EXPECT_EQ(pictures, expected);
  view->m_effects.DeleteAll();
}

// The time between steps: nothing before 50 ms, and the hands hold meanwhile.
TEST_F(GameViewHandsTest, CastStepsEvery50Ms) {
  AddCastAnimations();
  view->StartSpellCast(AddSpell("visg_heal", 1));
  CAttackRecord* record = Last();
  EXPECT_EQ(Step(&CGameView::StepCastAnimation, record, 10), 0);
  EXPECT_EQ(record->step, 1);
  EXPECT_EQ(Step(&CGameView::StepCastAnimation, record, 49), 0);
  EXPECT_EQ(record->step, 1);
  EXPECT_EQ(Step(&CGameView::StepCastAnimation, record, 1), 0);
  EXPECT_EQ(record->step, 2);
  view->m_effects.DeleteAll();
}

// A paralyzed player's wand of a touch spell only bounces the view forward and back; a
// self spell from the same kind of wand is cast.
TEST_F(GameViewHandsTest, ParalyzedWandBouncesUnlessSelf) {
  AddCastAnimations();
  AddSpell("visg_touch", 2);
  AddSpell("visg_heal", 1);
  host->m_player.m_paralysisStatus = 1;
  view->m_heading = 270;  // east
  view->StartItemCast(AddMagicItem("visg_wand1", 4, "visg_touch", 5));
  ASSERT_EQ(view->m_effects.GetCount(), 1);
  CAttackRecord* bounce = Last();
  EXPECT_EQ(bounce->kind, CAttackRecord::kBounce);
  std::vector<int32_t> xs;
  int32_t finishedAt = 0;
  for (int32_t call = 1; call <= 8 && !finishedAt; ++call) {
    if (Step(&CGameView::StepBounce, bounce)) finishedAt = call;
    xs.push_back(view->m_subX);
    EXPECT_EQ(view->m_subY, kCentre);
  }
  EXPECT_EQ(finishedAt, 6);
  EXPECT_EQ(xs, (std::vector<int32_t>{kCentre, kCentre + 2000, kCentre + 4000, kCentre + 4000, kCentre + 2000, kCentre}));
  view->m_effects.DeleteAll();

  view->StartItemCast(AddMagicItem("visg_wand2", 4, "visg_heal", 5));
  ASSERT_EQ(view->m_effects.GetCount(), 1);
  EXPECT_EQ(Last()->kind, CAttackRecord::kCastAnimation);
  view->m_effects.DeleteAll();
}

// The bounce goes along the facing: north moves y down, west moves x down.
TEST_F(GameViewHandsTest, BounceFollowsTheFacing) {
  struct Case {
    int32_t heading;
    int32_t dx;
    int32_t dy;
  };
  const Case cases[] = {{0, 0, -1}, {90, -1, 0}, {180, 0, 1}, {270, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    view->m_heading = c.heading;
    view->StartBounce(view->GetFacing());
    CAttackRecord* record = Last();
    Step(&CGameView::StepBounce, record);
    Step(&CGameView::StepBounce, record);
    Step(&CGameView::StepBounce, record);
    EXPECT_EQ(view->m_subX, kCentre + c.dx * 4000);
    EXPECT_EQ(view->m_subY, kCentre + c.dy * 4000);
    view->m_effects.DeleteAll();
  }
}

// A shield block: from 60 % out by 10 a step to 100, held, back by 5 a step to 65; the
// vertical from 80 by 5 and back by 2 (halves truncated).
TEST_F(GameViewHandsTest, HandShakeOutHoldAndBack) {
  view->m_overlaySources[1] = 60;
  view->m_overlaySources[0] = 80;
  view->StartHandShake(5, 1);
  CAttackRecord* record = Last();
  EXPECT_EQ(record->kind, CAttackRecord::kHandShake);
  // It waits 4 x 5 ms first.
  EXPECT_EQ(Step(&CGameView::StepHandShake, record, 19), 0);
  EXPECT_EQ(record->step, 0);
  std::vector<int32_t> horizontal;
  std::vector<int32_t> vertical;
  int32_t finishedAt = 0;
  for (int32_t call = 1; call <= 30 && !finishedAt; ++call) {
    if (Step(&CGameView::StepHandShake, record, call == 1 ? 51 : 50)) finishedAt = call;
    horizontal.push_back(host->m_viewRecord.leftWidthPercent);
    vertical.push_back(host->m_viewRecord.leftHeightPercent);
  }
  EXPECT_EQ(finishedAt, 26);
  std::vector<int32_t> expectH(26, 100), expectV(26, 100);
  std::fill(expectH.begin(), expectH.begin() + 6, 0);  // not yet drawn by the block
  std::fill(expectV.begin(), expectV.begin() + 6, 0);
  const int32_t outH[] = {70, 80, 90, 100}, outV[] = {85, 90, 95, 100};
  for (int32_t i = 0; i < 4; ++i) expectH[6 + i] = outH[i], expectV[6 + i] = outV[i];
  for (int32_t i = 0; i < 7; ++i) expectH[19 + i] = 95 - 5 * i, expectV[19 + i] = 98 - 2 * i;
  EXPECT_EQ(horizontal, expectH);
  EXPECT_EQ(vertical, expectV);
  view->m_effects.DeleteAll();
}

// Two successive steps sway the hands in opposite directions, each hand against the
// other; the first frame moves the weapon hand by 1 %.
TEST_F(GameViewHandsTest, WalkSwayAlternatesBySteps) {
  // Other vertical and horizontal, weapon vertical and horizontal (remembered as 95).
  const uint16_t start[4] = {70, 40, 60, 99};
  std::copy(std::begin(start), std::end(start), view->m_overlaySources);
  const int32_t h[] = {1, 2, 3, 3, 4, 4, 5, 5};
  const int32_t v[] = {1, 2, 3, 4, 4, 3, 2, 1};
  // Signs of the weapon hand's horizontal and vertical sway for steps 1 to 5.
  const int32_t signs[5][2] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (int32_t step = 0; step < 5; ++step) {
    SCOPED_TRACE(step);
    view->StartWalkSway();
    for (int32_t f = 0; f < 8; ++f) {
      view->StepWalkSway();
      EXPECT_EQ(view->m_weaponHand.horizontal, 95 + signs[step][0] * h[f]);
      EXPECT_EQ(view->m_weaponHand.vertical, 60 + signs[step][1] * v[f]);
      EXPECT_EQ(view->m_otherHand.horizontal, 40 - signs[step][0] * h[f]);
      EXPECT_EQ(view->m_otherHand.vertical, 70 - signs[step][1] * v[f]);
    }
    // Each step starts where the hands stand: back at the start here.
    std::copy(std::begin(start), std::end(start), view->m_overlaySources);
  }
  EXPECT_EQ(host->m_viewRecord.rightWidthPercent, 100);
}

// A step with more movement ticks than the sway tables hold keeps the last frame.
TEST_F(GameViewHandsTest, WalkSwayPastTheTablesKeepsTheLastFrame) {
  view->m_overlaySources[3] = 50;
  view->StartWalkSway();
  for (int32_t f = 0; f < 12; ++f) view->StepWalkSway();
  EXPECT_EQ(view->m_weaponHand.horizontal, 55);
}

// A hit marks a kind-7 record with its amount and side, sounds the shield raised on that
// side and starts the fight timer; poison and disease hits come from no side.
TEST_F(GameViewHandsTest, HitsMarkTheirSide) {
  auto* graphics = new CItemGraphics;
  graphics->SetName("visg_shield");
  graphics->m_animationName = DuplicateText("visg_shield_fp");
  host->m_itemDatabase.m_graphics.Add(graphics);
  CFirstPersonAnimation* shieldAnimation = AddAnimation("visg_shield_fp", 2, 90);
  shieldAnimation->m_soundName = DuplicateText("visg_block");
  auto* type = new CItemType;
  type->SetName("visg_shield");
  type->m_graphicsName = DuplicateText("visg_shield");
  type->m_category = kItemLightArmour;
  type->m_subtype = 1;
  host->m_itemDatabase.m_itemTypes.Add(type);
  auto* shield = new CItemInstance;
  shield->m_type = type;
  host->m_player.m_inventory.Add(shield);
  host->m_player.m_equipment[CPlayer::kSlotOffHand] = shield;

  view->StartHandShake(0, 2);
  view->ShowPlayerHit(7, 1);
  EXPECT_EQ(std::count(host.Sounds().begin(), host.Sounds().end(), std::string("visg_block")), 0);
  view->ShowPlayerHit(9, 2);
  EXPECT_EQ(std::count(host.Sounds().begin(), host.Sounds().end(), std::string("visg_block")), 1);
  EXPECT_EQ(view->m_fightTimer, 4);
  view->ShowPoisonHit(3);
  view->ShowDiseaseHit(4);
  struct Mark {
    int32_t amount;
    uint8_t side;
  };
  std::vector<Mark> marks;
  for (int32_t i = 0; i < view->m_effects.GetCount(); ++i) {
    const CAttackRecord* r = view->m_effects.GetAt(i);
    if (r->kind == CAttackRecord::kHitMarker) marks.push_back({r->amount, static_cast<uint8_t>(r->direction)});
  }
  ASSERT_EQ(marks.size(), 4u);
  const Mark expected[] = {{7, 1}, {9, 2}, {3, 255}, {4, 255}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(marks[i].amount, expected[i].amount) << i;
    EXPECT_EQ(marks[i].side, expected[i].side) << i;
  }
  host->m_player.m_equipment[CPlayer::kSlotOffHand] = nullptr;
  view->m_effects.DeleteAll();
}

// A spell on the player: without an animation only its sound; with one, its sound at
// the first frame and the record done after the last, a frame every 100 ms.
TEST_F(GameViewHandsTest, SelfSpellVisual) {
  CSpell* plain = AddSpell("visg_plain", 1);
  view->StartSelfSpellVisual(plain);
  EXPECT_EQ(view->m_effects.GetCount(), 0);
  ASSERT_EQ(host.Sounds().size(), 1u);
  EXPECT_EQ(host.Sounds()[0], "visg_hitsound");

  auto* animation = new CAnimation;
  animation->SetName("visg_glow");
  for (const char* frame : {"g0", "g1", "g2"}) animation->m_texts.Add(DuplicateText(frame));
  host->m_animationList.Add(animation);
  CSpell* shown = AddSpell("visg_shown", 1);
  shown->m_hitAnimation = DuplicateText("visg_glow");
  view->StartSelfSpellVisual(shown);
  ASSERT_EQ(view->m_effects.GetCount(), 1);
  CAttackRecord* record = Last();
  EXPECT_EQ(record->spellAnimation, animation);
  EXPECT_EQ(Step(&CGameView::StepSelfSpellVisual, record), 0);
  EXPECT_EQ(host.Sounds().size(), 2u);
  EXPECT_EQ(Step(&CGameView::StepSelfSpellVisual, record, 50), 0);
  EXPECT_EQ(record->step, 1);
  int32_t calls = 0;
  while (!Step(&CGameView::StepSelfSpellVisual, record, 100) && calls < 10) ++calls;
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(host.Sounds().size(), 2u);
  view->m_effects.DeleteAll();
}

// Missing animations (none found, no frames, no loaded picture) draw nothing and never
// divide by a width or count of 0; the cast still goes off.
TEST_F(GameViewHandsTest, MissingAnimationsDrawNothing) {
  view->StartSpellCast(AddSpell("visg_heal", 1));
  CAttackRecord* cast = Last();
  int32_t calls = 0;
  while (!Step(&CGameView::StepCastAnimation, cast) && calls < 40) ++calls;
  EXPECT_EQ(calls, 16);
  EXPECT_EQ(CastSounds(), 1);
  EXPECT_EQ(host->m_viewRecord.rightPicture, 0);
  EXPECT_EQ(host->m_viewRecord.leftPicture, 0);
  view->m_effects.DeleteAll();

  CFirstPersonAnimation* empty = AddAnimation("visg_empty", 0, 0);
  CFirstPersonAnimation* unloaded = AddAnimation("visg_unloaded", 3, 0, 40, false);
  struct Case {
    const char* name;
    CFirstPersonAnimation* main;
    CFirstPersonAnimation* second;
    uint8_t crossbow;
    uint8_t offHandState;
  };
  const Case cases[] = {
      {"crossbow without a loaded picture", unloaded, unloaded, 1, 1},
      {"crossbow without frames", empty, empty, 1, 2},
      {"melee without frames", empty, empty, 0, 1},
      {"melee without an animation", nullptr, nullptr, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* swing = new CAttackRecord;
    swing->kind = CAttackRecord::kSwing;
    swing->mainRunning = 1;
    swing->offHandState = c.offHandState;
    swing->crossbowShot = c.crossbow;
    swing->mainAnimation = c.main;
    swing->secondAnimation = c.second;
    view->m_effects.Add(swing);
    int32_t steps = 0;
    while (!Step(&CGameView::StepSwing, swing, 200) && steps < 40) ++steps;
    EXPECT_LT(steps, 40);
    EXPECT_EQ(host->m_viewRecord.rightPicture, 0);
    EXPECT_EQ(view->m_subX, kCentre);
    view->m_effects.DeleteAll();
  }
}

// The effect list steps the hand records and drops each once it is done: a hit marker at
// its first step, a cast after its last.
TEST_F(GameViewHandsTest, EffectListRunsTheHands) {
  view->ShowPoisonHit(2);
  view->StartSpellCast(AddSpell("visg_heal", 1));
  host.Advance(50);
  view->RunEffects();
  ASSERT_EQ(view->m_effects.GetCount(), 1);
  EXPECT_EQ(Last()->kind, CAttackRecord::kCastAnimation);
  int32_t runs = 1;
  while (view->m_effects.GetCount() > 0 && runs < 40) {
    host.Advance(50);
    view->RunEffects();
    ++runs;
  }
  EXPECT_EQ(runs, 17);
  EXPECT_EQ(CastSounds(), 1);
}

// A magic staff in the main hand is a held focus: the spell leaves at step 9 and the
// weapon hand shows the staff's own frames. The power is the school's skill total.
TEST_F(GameViewHandsTest, StaffCastIsHeldFocus) {
  AddCastAnimations();
  CSpell* spell = AddSpell("visg_heal", 1);
  spell->m_school = 2;
  host->m_spellList.m_schoolSkills[2] = 7;
  host->m_player.m_skills[7] = 40;
  CItemInstance* staff = AddMagicItem("visg_staff", 7, "visg_heal", 1);
  staff->m_type->m_category = kItemWeapon;
  host->m_player.m_equipment[CPlayer::kSlotMainHand] = staff;
  view->StartSpellCast(spell);
  CAttackRecord* record = Last();
  EXPECT_EQ(record->power, 40);
  std::vector<uint16_t> pictures;
  int32_t releasedAt = 0;
  for (int32_t call = 1; call <= 12; ++call) {
    Step(&CGameView::StepCastAnimation, record);
    pictures.push_back(host->m_viewRecord.rightPicture);
    if (!releasedAt && CastSounds()) releasedAt = call;
  }
  EXPECT_EQ(releasedAt, 10);
  EXPECT_EQ(pictures, (std::vector<uint16_t>{60, 61, 62, 63, 64, 65, 65, 65, 65, 60, 60, 60}));
  EXPECT_EQ(host->m_player.m_inventory.GetCount(), 1) << "a focus is not used up";
  host->m_player.m_equipment[CPlayer::kSlotMainHand] = nullptr;
  view->m_effects.DeleteAll();
}

// A plain melee swing: rises over frames 0..4 lunging 2000 a frame along the facing,
// strikes and turns at frame 5, lowers and is done at frame 1 with the view centred.
TEST_F(GameViewHandsTest, MeleeSwingStrikesAtFrameFive) {
  CFirstPersonAnimation* sword = AddAnimation("visg_sword", 6, 70);
  sword->m_bytes[0] = 2;  // the strike frame's picture
  sword->m_value1 = 30;
  view->m_heading = 270;  // east
  auto* swing = new CAttackRecord;
  swing->kind = CAttackRecord::kSwing;
  swing->mainRunning = 1;
  swing->mainAnimation = sword;
  view->m_effects.Add(swing);
  struct Pose {
    int32_t subX;
    uint16_t vertical;
    uint16_t horizontal;
    int32_t strikes;
  };
  std::vector<Pose> poses;
  int32_t finishedAt = 0;
  for (int32_t call = 1; call <= 12 && !finishedAt; ++call) {
    if (Step(&CGameView::StepSwing, swing)) finishedAt = call;
    poses.push_back({view->m_subX - kCentre, host->m_viewRecord.rightHeightPercent,
                     host->m_viewRecord.rightWidthPercent, Struck()});
    EXPECT_EQ(view->m_subY, kCentre);
    if (!finishedAt) {
      EXPECT_EQ(host->m_viewRecord.rightPicture, 72);
    }
  }
  EXPECT_EQ(finishedAt, 10);
  const Pose expected[] = {{0, 0, 50, 0},       {2000, 16, 58, 0},  {4000, 33, 66, 0}, {6000, 50, 75, 0},
                           {8000, 66, 83, 0},   {10000, 96, 85, 1}, {8000, 93, 85, 1}, {6000, 90, 80, 1},
                           {4000, 86, 75, 1},   {0, 86, 75, 1}};
  ASSERT_EQ(poses.size(), std::size(expected));
  for (size_t i = 0; i < poses.size(); ++i) {
    EXPECT_EQ(poses[i].subX, expected[i].subX) << i;
    EXPECT_EQ(poses[i].vertical, expected[i].vertical) << i;
    EXPECT_EQ(poses[i].horizontal, expected[i].horizontal) << i;
    EXPECT_EQ(poses[i].strikes, expected[i].strikes) << i;
  }
  view->m_effects.DeleteAll();
}

// A bow shot shows the drawing hand at frame 0, holds frame 1 for 150 ms and looses the
// arrow at frame 2, hiding that hand.
TEST_F(GameViewHandsTest, BowShotHoldsThenLooses) {
  CFirstPersonAnimation* bow = AddAnimation("visg_bow", 4, 80);
  bow->m_soundName = DuplicateText("visg_twang");
  CFirstPersonAnimation* string = AddAnimation("visg_string", 2, 90);
  string->m_bytes[3] = 44;
  string->m_bytes[4] = 55;
  auto* shot = new CAttackRecord;
  shot->kind = CAttackRecord::kSwing;
  shot->mainRunning = 1;
  shot->bowShot = 1;
  shot->mainAnimation = bow;
  shot->secondAnimation = string;
  view->m_effects.Add(shot);
  Step(&CGameView::StepSwing, shot);
  EXPECT_EQ(host.Sounds().back(), "visg_twang");
  EXPECT_EQ(host->m_viewRecord.leftPicture, 90);
  EXPECT_EQ(host->m_viewRecord.leftWidthPercent, 44);
  EXPECT_EQ(host->m_viewRecord.leftHeightPercent, 55);
  EXPECT_EQ(host->m_viewRecord.rightWidthPercent, 80);
  Step(&CGameView::StepSwing, shot);  // frame 1
  EXPECT_EQ(shot->step, 2);
  Step(&CGameView::StepSwing, shot, 99);  // frame 1 is held
  EXPECT_EQ(shot->step, 2);
  EXPECT_EQ(Count(CAttackRecord::kMissile), 0);
  Step(&CGameView::StepSwing, shot, 51);
  EXPECT_EQ(Count(CAttackRecord::kMissile), 1);
  EXPECT_EQ(host->m_viewRecord.leftPicture, 0);
  EXPECT_EQ(view->m_subX, kCentre) << "a shot does not lunge";
  int32_t calls = 0;
  while (!Step(&CGameView::StepSwing, shot) && calls < 20) ++calls;
  EXPECT_EQ(Count(CAttackRecord::kMissile), 1);
  view->m_effects.DeleteAll();
}

}  // namespace

// The player's cast from the spell book: a spell of the spells tab costs its mana and
// trains its school, an item of the item tab costs nothing; each passes a minute. A
// refusal queues its message and changes nothing.
TEST_F(GameViewHandsTest, CastingTheBooksSelection) {
  AddCastAnimations();
  CSpell* heal = AddSpell("visg_heal", 1);
  CSpell* touch = AddSpell("visg_touch", 2);
  heal->m_school = touch->m_school = 2;
  heal->m_costBase = touch->m_costBase = 7;
  host->m_spellList.m_schoolSkills[2] = 14;
  CItemInstance* wand = AddMagicItem("visg_wand", 4, "visg_touch", 5);
  view->m_spellBookDialog.Attach(host.Game());
  const std::string wandKey = std::to_string(host->m_player.m_inventory.GetCount() - 1);
  struct Case {
    const char* what;
    int32_t tab;
    const char* key;  // null: nothing selected
    uint16_t mana;
    int32_t paralysis;
    const char* message;  // null: the cast starts
    int32_t manaLeft;
  };
  const Case cases[] = {
      {"a spell", 1, "visg_heal", 10, 0, nullptr, 3},
      {"the mana exactly", 1, "visg_touch", 7, 0, nullptr, 0},
      {"too little mana", 1, "visg_heal", 6, 0, "You don't have enough mana.", 6},
      {"paralyzed, on oneself", 1, "visg_heal", 10, 1, nullptr, 3},
      {"paralyzed, at another", 1, "visg_touch", 10, 1, "You can cast spells only on yourself when you're paralyzed.",
       10},
      {"nothing selected", 1, nullptr, 10, 0, "", 10},
      {"a wand", CSpellBookDialog::kItemTab, wandKey.c_str(), 10, 0, nullptr, 10},
      {"a paralyzed wand", CSpellBookDialog::kItemTab, wandKey.c_str(), 10, 1,
       "You can cast spells only on yourself when you're paralyzed.", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->m_effects.DeleteAll();
    view->m_actionQueue.DeleteAll();
    view->m_clock = 600;
    CPlayer& player = host->m_player;
    player.m_mana = c.mana;
    player.m_paralysisStatus = c.paralysis;
    player.m_skillUses[14] = 0;
    view->m_spellBookDialog.m_tab = c.tab;
    view->m_spellBookDialog.m_list.Clear();
    if (c.key) {
      view->m_spellBookDialog.m_list.AddItem(c.key, c.key, 0);
      view->m_spellBookDialog.m_list.m_selected = 0;
    }
    view->CastSelected();
    const bool cast = c.message == nullptr;
    EXPECT_EQ(player.m_mana, c.manaLeft);
    EXPECT_EQ(view->m_clock, cast ? 601u : 600u);
    EXPECT_EQ(player.m_skillUses[14], cast && c.tab == 1 ? 1 : 0);
    ASSERT_EQ(view->m_effects.GetCount(), cast ? 1 : 0);
    if (cast) {
      EXPECT_EQ(Last()->kind, CAttackRecord::kCastAnimation);
      EXPECT_EQ(Last()->item, c.tab == 1 ? nullptr : wand);
    }
    const bool queued = c.message && c.message[0];
    ASSERT_EQ(view->m_actionQueue.GetCount(), queued ? 1 : 0);
    if (queued) {
      const CTextBox* box = view->m_actionQueue.GetAt(0)->textBox;
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(MessageLines(*box), c.message);
    }
  }
  host->m_player.m_paralysisStatus = 0;
  view->m_effects.DeleteAll();
  view->m_actionQueue.DeleteAll();
}
