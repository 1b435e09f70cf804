/*
 * Moves the player's two first-person hands and the small view offsets that go with them. Casts,
 * blocks, bounces and swings are records in m_effects; a Step method advances its record and
 * returns 1 once it is finished. Walking sway has no record and runs from m_swayBase and
 * m_swayFrame instead. Hand state is shared in m_weaponHand and m_otherHand: LoadHands fills the
 * positions from m_overlaySources, a step changes them, and ApplyHands or ApplyHandPictures writes
 * them back. A spell, strike or missile goes off partway through its animation, inside the Step
 * method, not when the record is added.
 */
#include <algorithm>
#include <new>

#include "core/Clock.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/Player.h"
#include "media/Picture.h"
#include "media/PictureStore.h"
#include "play/GameView.h"
#include "world/AnimationList.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/SoundCatalogue.h"
#include "world/SpellList.h"

namespace {

// Rest value of m_subX and m_subY. The bounce and the swing's lunge are offsets from it, and both
// put it back when they end.
constexpr int32_t kCentre = 0x8000;
constexpr int32_t kStepMs = 50;
constexpr int32_t kSelfSpellStepMs = 100;
constexpr int32_t kBowHoldMs = 150;
constexpr int32_t kSoundVolume = 10;
constexpr int32_t kLungePerFrame = 2000;
constexpr int32_t kFightTimerOnHit = 4;

// Walking sway by frame, in percent.
constexpr int32_t kSwayHorizontal[CGameView::kSwayFrames] = {1, 2, 3, 3, 4, 4, 5, 5};
constexpr int32_t kSwayVertical[CGameView::kSwayFrames] = {1, 2, 3, 4, 4, 3, 2, 1};
// By (step count - 1) mod 4: the sign of the weapon hand's horizontal and vertical sway.
struct SwaySigns {
  int32_t horizontal;
  int32_t vertical;
};
// One entry per walking step, repeating after four. The other hand uses the opposite signs, so the
// two hands part and meet.
constexpr SwaySigns kSwaySigns[4] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}};

// The casting animation by the spell's target kind (1 self, 2 touch, 3 projectile, 4 ray).
constexpr const char* kCastAnimations[] = {nullptr, "bres_fpscastself", "bres_fpscasttouch", "bres_fpscastother",
                                           "bres_fpscastother"};

// Item subtypes the casts and swings go by.
constexpr uint8_t kSubtypeMagicStaff = 7;   // weapon
constexpr uint8_t kSubtypeShield = 1;       // armour
constexpr uint8_t kSubtypeScroll = 1;       // magic: the type's spell
constexpr uint8_t kSubtypeBlankScroll = 3;  // magic: the instance's spell
constexpr uint8_t kSubtypeWand = 4;         // magic: the type's spell, held
constexpr uint8_t kSubtypeEmptyWand = 5;    // magic: the instance's spell, held

// Casting steps: released when the step passes 5 + k.
constexpr int32_t kCastRelease = 5;
// Added to kCastRelease. A held staff or wand is released at step 9 (the first above 5 + 3), other
// casts at step 8 (the first above 5 + 2).
constexpr int32_t kCastLeadHeld = 3;
constexpr int32_t kCastLead = 2;
constexpr int32_t kCastRaisedStep = 5;
constexpr int32_t kCastPercentPerStep = 20;
constexpr int32_t kCastHorizontal = 96;

// The bounce: out over steps 0..2, back over 3 and 4, centred at step 5.
constexpr int32_t kBounceOut[] = {0, 1, 2, 2, 1};
constexpr int32_t kBounceSteps = 5;

// The shield block: moves out at steps 6..9, back in half steps at 19..25.
constexpr int32_t kShakeOutFirst = 6;
constexpr int32_t kShakeOutLast = 9;
constexpr int32_t kShakeBackFirst = 19;
constexpr int32_t kShakeLast = 25;
// Steps 6 to 9 are four moves, so the distance to the full level is divided by four.
constexpr int32_t kShakeStepsToEdge = 4;

// What the first-person animation's stored values mean to the hands.
uint8_t StrikeFrame(const CFirstPersonAnimation* a) { return a->m_bytes[0]; }
uint8_t RestFrame(const CFirstPersonAnimation* a) { return a->m_bytes[1]; }
int32_t Offset1(const CFirstPersonAnimation* a) { return a->m_value1; }
int32_t Offset2(const CFirstPersonAnimation* a) { return a->m_value2; }
int32_t OtherHorizontal(const CFirstPersonAnimation* a) { return a->m_bytes[3]; }
int32_t OtherVertical(const CFirstPersonAnimation* a) { return a->m_bytes[4]; }
// A null animation counts as zero frames, so callers can test the count alone before they divide
// by it or index with it.
int32_t FrameCount(const CFirstPersonAnimation* a) { return a ? a->m_frames.GetCount() : 0; }

// The picture id of a frame; 0 (nothing drawn) for a missing animation, frame or picture.
uint16_t FramePicture(CGame* game, const CFirstPersonAnimation* a, int32_t frame) {
  if (!game || !a || frame < 0 || frame >= a->m_frames.GetCount()) return 0;
  const CPicture* picture = game->m_pictureStore.FindPicture(a->m_frames.GetAt(frame));
  return picture ? picture->m_pictureId : 0;
}

// Palette id for a name. An empty name or an unknown palette gives 0, the same value the hands use
// for no palette.
uint16_t PaletteId(CGame* game, const char* name) {
  if (!game || !name || !*name) return 0;
  const CPalette* palette = game->m_pictureStore.FindPalette(name);
  return palette ? palette->m_paletteId : 0;
}

// What an equipped item shows in the first-person view.
CFirstPersonAnimation* ItemAnimation(CGame* game, const CItemInstance* item) {
  // Two lookups by name: the item type's graphics name finds the graphics entry, whose animation
  // name finds the animation. A failure at either one gives null, which callers treat as no
  // frames.
  if (!game || !item || !item->m_type) return nullptr;
  const CItemGraphics* graphics = game->m_itemDatabase.FindItemGraphics(item->m_type->m_graphicsName);
  return graphics ? game->m_itemDatabase.FindFirstPersonAnimation(graphics->m_animationName) : nullptr;
}
uint16_t ItemPalette(CGame* game, const CItemInstance* item) {
  return item && item->m_type ? PaletteId(game, item->m_type->m_listPicture) : 0;
}

CFirstPersonAnimation* CastAnimation(CGame* game, const CSpell* spell) {
  const size_t kind = spell->m_targetKind;
  // Kind 0 has a null entry and larger kinds fall outside the table; both give null. The spell
  // itself must not be null.
  if (kind >= std::size(kCastAnimations) || !kCastAnimations[kind]) return nullptr;
  return game->m_itemDatabase.FindFirstPersonAnimation(kCastAnimations[kind]);
}

// The category has to be tested along with the subtype because subtype numbers repeat: 1 is a
// shield among armour and a scroll among magic items.
bool IsSubtype(const CItemInstance* item, uint8_t category, uint8_t subtype) {
  return item && item->m_type && item->m_type->m_category == category && item->m_type->m_subtype == subtype;
}

}  // namespace

uint16_t CGameView::FramePictureId(const CFirstPersonAnimation* animation, int32_t frame) {
  return FramePicture(m_game, animation, frame);
}

// The overlay's sources are what the hands stand at; a move starts from them.
void CGameView::LoadHands() {
  // The order of the four sources is fixed: other hand vertical, horizontal, then weapon hand
  // vertical, horizontal. ApplyHands must write them in the same order.
  m_otherHand.vertical = m_overlaySources[0];
  m_otherHand.horizontal = m_overlaySources[1];
  m_weaponHand.vertical = m_overlaySources[2];
  m_weaponHand.horizontal = m_overlaySources[3];
}

void CGameView::ApplyHands() {
  if (!m_view) return;
  // Sway and swing arithmetic can leave the percent range, and a negative value would wrap to a
  // large one in uint16_t. Only the stored source is clamped; the hand keeps its raw value until
  // the next LoadHands.
  auto percent = [](int32_t value) { return static_cast<uint16_t>(std::clamp(value, 0, kFullLevel)); };
  m_overlaySources[0] = percent(m_otherHand.vertical);
  m_overlaySources[1] = percent(m_otherHand.horizontal);
  m_overlaySources[2] = percent(m_weaponHand.vertical);
  m_overlaySources[3] = percent(m_weaponHand.horizontal);
  UpdateOverlayScale();
}

// The pictures too, for the animations that choose them.
void CGameView::ApplyHandPictures() {
  if (!m_view) return;
  // The weapon hand is the view's right picture and the other hand its left. Positions follow
  // through ApplyHands, so a caller needs only this one call.
  m_view->rightPicture = m_weaponHand.picture;
  m_view->rightPalette = m_weaponHand.palette;
  m_view->leftPicture = m_otherHand.picture;
  m_view->leftPalette = m_otherHand.palette;
  m_view->attached = m_otherHandShown;
  m_view->leftMirrored = m_handDrawOrder;
  ApplyHands();
}

// Unlike IsEffectDue, a record never stepped (last tick 0) is due at once whatever the
// clock reads: a clock past 2^31 ms would otherwise hold it back for good.

CAttackRecord* CGameView::AddHandRecord(int32_t kind) {
  // Returns null when memory runs out, so callers test the result before filling in their own
  // fields. The record is already in m_effects by then.
  CAttackRecord* record = new (std::nothrow) CAttackRecord;
  if (!record) return nullptr;
  record->kind = kind;
  record->byPlayer = 1;
  m_effects.Add(record);
  return record;
}

// Walking sway.

void CGameView::StartWalkSway() {
  ++m_inputCalls.startWalkSway;
  LoadHands();
  // Counted before the first frame is drawn, which is why StepWalkSway subtracts one to find its
  // signs.
  ++m_swayStepCount;
  m_swayFrame = 0;
  // Each frame is worked out from these saved positions and not from the previous frame, so
  // offsets don't pile up within a step. The horizontal ones are capped before any sway is added.
  m_swayBase[0] = std::min(m_weaponHand.horizontal, kSwayBaseCap);
  m_swayBase[1] = m_weaponHand.vertical;
  m_swayBase[2] = std::min(m_otherHand.horizontal, kSwayBaseCap);
  m_swayBase[3] = m_otherHand.vertical;
}

void CGameView::StepWalkSway() {
  ++m_inputCalls.stepWalkSway;
  // The second modulo keeps the index within 0 to 3 for a count of zero or less: a count of 0
  // gives -1, then 3.
  const SwaySigns& signs = kSwaySigns[(((m_swayStepCount - 1) % 4) + 4) % 4];
  // A step of more movement ticks than the tables hold keeps the last frame.
  const int32_t f = std::clamp(m_swayFrame, 0, kSwayFrames - 1);
  // On the first step (signs 1, 1) at frame 3, the weapon hand moves by +3 horizontally and +4
  // vertically while the other hand moves by -3 and -4.
  m_weaponHand.horizontal = m_swayBase[0] + signs.horizontal * kSwayHorizontal[f];
  m_weaponHand.vertical = m_swayBase[1] + signs.vertical * kSwayVertical[f];
  m_otherHand.horizontal = m_swayBase[2] - signs.horizontal * kSwayHorizontal[f];
  m_otherHand.vertical = m_swayBase[3] - signs.vertical * kSwayVertical[f];
  ApplyHands();
  ++m_swayFrame;
}

// Casting.

void CGameView::StartSpellCast(CSpell* spell) {
  if (!spell || !m_game) return;
  CPlayer& player = m_game->m_player;
  CAttackRecord* record = AddHandRecord(CAttackRecord::kCastAnimation);
  if (!record) return;
  record->spell = spell;
  const int32_t skill = player.GetSkillTotal(spell->GetSchoolSkill(m_game));
  // The resistance sum acts as a percentage bonus on skill: skill 50 with a sum of 20 gives 50 +
  // 50 * 20 / 100 = 60. A negative total becomes 0.
  record->power = std::max(0, skill + skill * player.GetResistanceSum() / 100);
  CItemInstance* weapon = player.m_equipment[CPlayer::kSlotMainHand];
  // A magic staff in the main hand is a held focus that shows itself.
  PoseCastHands(record, IsSubtype(weapon, kItemWeapon, kSubtypeMagicStaff) ? weapon : nullptr);
}

// Scrolls and wands cast the spell of their type, blank scrolls and empty wands the one
// written into the instance.
CSpell* CGameView::FindItemSpell(const CItemInstance* item, const CEffect** named) {
  // Cleared first so that every early return leaves the caller with a defined value.
  if (named) *named = nullptr;
  if (!item || !item->m_type || !m_game) return nullptr;
  const uint8_t subtype = item->m_type->m_subtype;
  const CEffectList* effects = nullptr;
  // Type effects are shared by all items of the type, instance effects belong to this one item.
  // Any other subtype leaves the list null, the loop is skipped and no spell is found.
  if (subtype == kSubtypeScroll || subtype == kSubtypeWand) effects = item->m_type->m_effects;
  if (subtype == kSubtypeBlankScroll || subtype == kSubtypeEmptyWand) effects = item->m_effects;
  const CEffect* first = nullptr;
  // Stops at the first effect of the spell kind; later ones are ignored.
  for (int32_t i = 0; effects && i < effects->GetCount() && !first; ++i) {
    if (effects->GetAt(i)->m_kind == kEffectKindSpell) first = effects->GetAt(i);
  }
  if (named) *named = first;
  return first ? m_game->m_spellList.FindSpell(first->m_targetName) : nullptr;
}

void CGameView::StartItemCast(CItemInstance* item) {
  const CEffect* named = nullptr;
  CSpell* spell = FindItemSpell(item, &named);
  // A spell is only returned when its effect was found too, so past this point named, the item,
  // its type and m_game are all non-null.
  if (!spell) return;
  CPlayer& player = m_game->m_player;
  const uint8_t subtype = item->m_type->m_subtype;
  const bool paralyzed = player.IsParalyzed() != 0;
  // A paralyzed player can still use an item on himself. For other targets the view bounces and no
  // cast record is made, so no charge is spent and no scroll is used up.
  if (spell->m_targetKind != CSpell::kTargetSelf && paralyzed) {
    StartBounce(GetFacing());
    return;
  }
  CAttackRecord* record = AddHandRecord(CAttackRecord::kCastAnimation);
  if (!record) return;
  record->spell = spell;
  record->item = item;
  // An item's power is the base value of its effect; the player's skill plays no part, unlike in
  // StartSpellCast.
  record->power = named->m_baseValue;
  record->castFromItem = 1;
  // A wand is held in the hand and shows itself.
  PoseCastHands(record, (subtype == kSubtypeWand || subtype == kSubtypeEmptyWand) ? item : nullptr);
}

// The other hand shows the casting animation of the spell's target kind, the weapon hand
// the held item's own animation or the casting animation too; a paralyzed player's hands
// take the animations' alternative palettes.
void CGameView::PoseCastHands(CAttackRecord* record, CItemInstance* held) {
  // Needs a non-null m_game and record->spell, which both callers have checked.
  CFirstPersonAnimation* cast = CastAnimation(m_game, record->spell);
  record->secondAnimation = cast;
  uint16_t weaponPalette = 0;
  if (held) {
    record->mainAnimation = ItemAnimation(m_game, held);
    weaponPalette = ItemPalette(m_game, held);
    // Tells StepCastAnimation that the weapon hand holds an item, which lengthens the lead by one
    // step and lets the item's own frames play.
    record->castFromItem2 = 1;
  } else {
    record->mainAnimation = cast;
  }
  if (m_game->m_player.IsParalyzed()) {
    // Replaced only if there is an animation to name the palette; otherwise a held item keeps its
    // own.
    if (record->mainAnimation) weaponPalette = PaletteId(m_game, record->mainAnimation->m_paralyzedPicture);
    m_otherHand.palette = cast ? PaletteId(m_game, cast->m_paralyzedPicture) : 0;
  }
  m_weaponHand.palette = weaponPalette;
}

// The step counts up to the release, then back down to 0, where the record ends. A cast without a
// held item draws steps 0 to 7 on the way out, casts at step 8 and returns from there.
int32_t CGameView::StepCastAnimation(CAttackRecord* record) {
  if (!IsEffectDue(record, kStepMs)) return 0;
  CSpell* spell = record->spell;
  const bool held = record->castFromItem2 != 0;
  // The returning flag matters because the step passes through 0 again at the end, where the sound
  // must not repeat.
  if (!record->returning && record->step == 0 && spell && spell->m_castSound && *spell->m_castSound && m_game) {
    m_game->m_soundCatalogue.PlaySound(spell->m_castSound, kSoundVolume);
  }
  // Setting returning here makes the release happen once: the test can't pass again as the step
  // falls.
  if (!record->returning && record->step > kCastRelease + (held ? kCastLeadHeld : kCastLead)) {
    record->returning = 1;
    if (spell) CastPlayerSpell(spell, record->power, 0, 0, 0, 0, 0);
    CItemInstance* item = record->item;
    // The spell is cast before the charge is used and before a scroll is destroyed. The player
    // lets go of the scroll before the delete, and the record's pointer is cleared so that later
    // steps don't touch freed memory.
    if (record->castFromItem && item && item->m_type && item->m_type->m_category == kItemMagic) {
      item->UseCharge();
      const uint8_t subtype = item->m_type->m_subtype;
      if (subtype == kSubtypeScroll || subtype == kSubtypeBlankScroll) {
        if (m_game) m_game->m_player.DropEquippedItem(item);
        delete item;
        record->item = nullptr;
      }
    }
  } else if (record->returning && record->step <= 0) {
    return 1;
  }
  const int32_t step = record->step;
  const bool plain = !record->castFromItem && !held;
  // A bare-handed cast stays on frame 1. Others play forward and hold the last frame, then show
  // frame 0 on the return: with 4 frames, step 6 shows frame 3. With no animation the index is -1,
  // for which FramePicture gives 0.
  const int32_t frame = plain ? 1 : (record->returning ? 0 : std::min(step, FrameCount(record->mainAnimation) - 1));
  m_otherHand.picture = FramePicture(m_game, record->secondAnimation, 0);
  m_weaponHand.picture = FramePicture(m_game, record->mainAnimation, frame);
  m_weaponHand.palette = m_otherHand.palette = 0;
  m_thirdHandPicture = 0;
  m_weaponHand.horizontal = m_otherHand.horizontal = kCastHorizontal;
  // The hands rise 20 percent a step and stop at 100: step 3 gives 60, step 5 and above 100. The
  // falling step lowers them the same way.
  m_weaponHand.vertical = m_otherHand.vertical = std::min(step, kCastRaisedStep) * kCastPercentPerStep;
  m_otherHandShown = m_handDrawOrder = 0;
  ApplyHandPictures();
  record->step = static_cast<int8_t>(step + (record->returning ? -1 : 1));
  return 0;
}

// The spell on the player.

void CGameView::StartSelfSpellVisual(CSpell* spell) {
  if (!spell || !m_game) return;
  CAnimation* animation = m_game->m_animationList.FindAnimation(spell->m_hitAnimation);
  // Without an animation there is nothing to time, so the sound plays now and no record is added.
  // Otherwise the first step plays it.
  if (!animation) {
    PlaySpellSound(spell, kSoundVolume);
    return;
  }
  CAttackRecord* record = AddHandRecord(CAttackRecord::kSelfSpell);
  if (!record) return;
  record->spell = spell;
  record->spellAnimation = animation;
  record->spellPicture = m_game->m_pictureStore.FindPicture(spell->m_hitPicture);
}

int32_t CGameView::StepSelfSpellVisual(CAttackRecord* record) {
  if (!IsEffectDue(record, kSelfSpellStepMs)) return 0;
  if (record->step == 0 && record->spell) PlaySpellSound(record->spell, kSoundVolume);
  // One step per animation text. With no texts the sound still plays, and the record ends in the
  // same call.
  const int32_t frames = record->spellAnimation ? record->spellAnimation->m_texts.GetCount() : 0;
  if (record->step >= frames) return 1;
  record->step = static_cast<int8_t>(record->step + 1);
  return 0;
}

// Hit markers.

void CGameView::AddHitMarker(int32_t damage, int32_t side) {
  CAttackRecord* record = AddHandRecord(CAttackRecord::kHitMarker);
  if (!record) return;
  record->amount = damage;
  record->direction = static_cast<int8_t>(side);
}

void CGameView::ShowPlayerHit(int32_t damage, int32_t direction) {
  AddHitMarker(damage, direction);
  // Only a real direction plays the block sound; kSideNone or another value outside the range just
  // leaves the marker.
  if (direction >= 0 && direction < kDirectionCount) PlayEffectRecordSound(CAttackRecord::kHandShake, direction);
  m_fightTimer = kFightTimerOnHit;
  UpdateMusic();
}

// Finished at its first step, without waiting for a due time.
int32_t CGameView::StepHitMarker(CAttackRecord* /*record*/) { return 1; }

// Poison and disease add a marker without a side and, unlike ShowPlayerHit, leave the sound, the
// fight timer and the music alone.
void CGameView::ShowPoisonHit(int32_t damage) { AddHitMarker(damage, kSideNone); }
void CGameView::ShowDiseaseHit(int32_t damage) { AddHitMarker(damage, kSideNone); }

// The bounce of a cast that could not be made.

void CGameView::StartBounce(int32_t direction) {
  CAttackRecord* record = AddHandRecord(CAttackRecord::kBounce);
  // The mask keeps the direction within 0 to 3 for the move tables: 4 becomes 0 and -1 becomes 3.
  if (record) record->direction = static_cast<int8_t>(direction & 3);
}

int32_t CGameView::StepBounce(CAttackRecord* record) {
  if (!IsEffectDue(record, kStepMs)) return 0;
  const int32_t direction = record->direction & 3;
  // This test also guards the table lookup below, which has entries for steps 0 to 4 only.
  if (record->step >= kBounceSteps || record->step < 0) {
    m_subX = m_subY = kCentre;
    return 1;
  }
  // Distances over the five steps are 0, 2000, 4000, 4000 and 2000, taken along the move
  // direction; the sixth call centres the view.
  const int32_t d = kBounceOut[record->step] * 2000;
  m_subX = kCentre + m_moveDX[direction] * d;
  m_subY = kCentre + m_moveDY[direction] * d;
  record->step = static_cast<int8_t>(record->step + 1);
  return 0;
}

// The shield block.

void CGameView::StartHandShake(int32_t delay, int32_t side) {
  CAttackRecord* record = AddHandRecord(CAttackRecord::kHandShake);
  if (!record) return;
  LoadHands();
  // In this record power and amount hold the horizontal and vertical move per step. With a full
  // level of 100, a hand at 60 moves 10 a step and reaches the edge after four.
  record->power = (kFullLevel - m_otherHand.horizontal) / kShakeStepsToEdge;
  record->amount = (kFullLevel - m_otherHand.vertical) / kShakeStepsToEdge;
  // Stamped ahead of the clock by 4 ms for each unit of delay, so 50 means 200 ms. A negative
  // delay counts as none.
  record->lastTick = GetTickCountMs() + static_cast<uint32_t>(4 * std::max(delay, 0));
  record->direction = static_cast<int8_t>(side);
  if (m_game) record->mainAnimation = ItemAnimation(m_game, m_game->m_player.m_equipment[CPlayer::kSlotOffHand]);
}

int32_t CGameView::StepHandShake(CAttackRecord* record) {
  if (!IsEffectDue(record, kStepMs)) return 0;
  const int32_t step = record->step;
  // Moves are relative, so the position is read afresh each time and picks up whatever else has
  // moved the hand since. Steps 0 to 5 and 10 to 18 change nothing and serve as pauses.
  LoadHands();
  if (step >= kShakeOutFirst && step <= kShakeOutLast) {
    m_otherHand.horizontal += record->power;
    m_otherHand.vertical += record->amount;
    ApplyHands();
  } else if (step >= kShakeBackFirst && step <= kShakeLast) {
    m_otherHand.horizontal -= record->power / 2;
    m_otherHand.vertical -= record->amount / 2;
    ApplyHands();
  }
  // Tested after the move, so step 25 still makes its half step before the record ends.
  if (step >= kShakeLast) return 1;
  record->step = static_cast<int8_t>(step + 1);
  return 0;
}

// The weapon swing. Nothing in this system creates one (attacks strike at once); a
// caller that wants the animation adds the record with its animations and flags.

void CGameView::PoseSwingWeapon(CAttackRecord* record, bool rising) {
  const CFirstPersonAnimation* animation = record->mainAnimation;
  const int32_t frames = FrameCount(animation);
  const int32_t frame = record->step;
  // A missing animation has no frames or width to place by: the hand is not drawn.
  if (frames == 0) {
    m_weaponHand.picture = 0;
    return;
  }
  if (record->crossbowShot) {
    const int32_t width = animation->GetFrameWidth(m_game);
    // The width is a divisor below, so a frame without one hides the hand instead.
    if (width == 0) {
      m_weaponHand.picture = 0;
      return;
    }
    // The rise ends at frame 3: vertical goes 80, 86, 93, 100 in whole numbers.
    const int32_t i = std::min(frame, 3);
    m_weaponHand.vertical = 80 + i * 20 / 3;
    // Works in pixels, then converts to a percentage of the picture's width. At i = 3 the pixel
    // position is half the scene plus half the picture: a scene of 400 and a picture of 300 give
    // 350, or 116 percent, which ApplyHands limits.
    m_weaponHand.horizontal = ((m_sceneWidth / 2 - 40 + width / 2) * i / 3 + 40) * 100 / width;
    if (frame == 0) m_weaponHand.horizontal = 10 - Offset1(animation);
    m_weaponHand.picture = FramePicture(m_game, animation, 2);
  } else if (record->hitAtFrame3 || record->bowShot || record->thrown) {
    m_weaponHand.vertical = (!rising && record->item) ? 80 : 100;
    m_weaponHand.horizontal = record->bowShot ? 80 : 96;
    // The step can run past the last frame before the swing turns, so the last picture is held.
    m_weaponHand.picture = FramePicture(m_game, animation, std::clamp(frame, 0, frames - 1));
  } else {
    const int32_t o = Offset1(animation);
    if (rising) {
      // Rising covers frames 0 to 4, taking vertical from 0 to 66 and horizontal from 50 to 83.
      m_weaponHand.vertical = frame * 100 / 6;
      m_weaponHand.horizontal = 50 + frame * 50 / 6;
    } else {
      m_weaponHand.vertical = 80 + frame * 20 / 6;
      // With an offset of 30, frame 5 gives 25 - 30 + 95 = 90, cut to 85, and frame 2 gives 75, so
      // the hand moves sideways as it falls.
      m_weaponHand.horizontal = std::min(frame * o / 6 - o + 95, 85);
    }
    m_weaponHand.picture = FramePicture(m_game, animation, StrikeFrame(animation));
  }
}

void CGameView::PoseSwingOtherHand(CAttackRecord* record, bool lowering) {
  const CFirstPersonAnimation* second = record->secondAnimation;
  const CItemInstance* shield = m_game ? m_game->m_player.m_equipment[CPlayer::kSlotOffHand] : nullptr;
  // State 1 plays the second animation by its own counter, offHandStep. State 2 has no counter and
  // drifts with the weapon hand's step.
  if (record->offHandState == 1) {
    const int32_t n = FrameCount(second);
    if (n == 0) {
      m_otherHand.picture = 0;
      return;
    }
    // The counter runs past the frame count before it turns, so it is limited here; n is also the
    // divisor below.
    const int32_t h = std::clamp<int32_t>(record->offHandStep, 0, n);
    if (IsSubtype(shield, kItemHeavyArmour, kSubtypeShield) || IsSubtype(shield, kItemLightArmour, kSubtypeShield)) {
      m_otherHand.vertical = (lowering && record->item) ? 80 : 100;
      m_otherHand.horizontal = 100 - Offset1(second);
    } else {
      // With 6 frames, h = 3 gives vertical 70 and horizontal 90; h = n gives 100 for both.
      m_otherHand.vertical = 40 + h * 60 / n;
      m_otherHand.horizontal = 80 + h * 20 / n;
    }
    m_otherHand.picture = FramePicture(m_game, second, std::min(h, n - 1));
  } else if (record->offHandState == 2) {
    const int32_t g = FrameCount(record->mainAnimation);
    // g is a divisor, and the second animation is needed only when no item supplies the starting
    // place.
    if (g == 0 || (!record->item && !second)) {
      m_otherHand.picture = 0;
      return;
    }
    int32_t l = 0, b = 0, m = 0, d = 0;
    if (record->item) {
      l = (record->item->m_type && record->item->m_type->m_category == kItemWeapon) ? 100 : 70;
      b = 10, m = 5, d = 80;
    } else {
      l = 100 - Offset1(second), b = 50, m = 20, d = 100 - Offset2(second);
    }
    // The hand sinks as the step grows: with an item and 5 frames, step 5 gives 80 - 10 = 70. The
    // picture is left as it was.
    m_otherHand.vertical = std::min(d - record->step * b / g, 100);
    m_otherHand.horizontal = l - record->step * m / g;
  }
}

// The other hand at the string or stock: the second animation's first picture at its
// place.
void CGameView::ShowBowHand(const CAttackRecord* record) {
  const CFirstPersonAnimation* second = record->secondAnimation;
  m_otherHand.picture = FramePicture(m_game, second, 0);
  m_otherHand.palette = record->palette ? record->palette->m_paletteId : 0;
  m_otherHandShown = 1;
  // Without a second animation the picture is 0 and the hand keeps its place.
  if (second) {
    m_otherHand.horizontal = OtherHorizontal(second);
    m_otherHand.vertical = OtherVertical(second);
  }
}

// Runs the weapon hand and the other hand as two separate motions on one record; the result is 1
// only when both have stopped.
int32_t CGameView::StepSwing(CAttackRecord* record) {
  const bool shot = record->bowShot || record->crossbowShot;
  // Frame 1 was drawn: it stays up longer before frame 2.
  const bool holding = shot && record->mainRunning && !record->returning && record->step == 2;
  if (!IsEffectDue(record, holding ? kBowHoldMs : kStepMs)) return 0;
  LoadHands();
  const bool plain = !record->hitAtFrame3 && !shot && !record->thrown;
  const CFirstPersonAnimation* animation = record->mainAnimation;
  const int32_t frames = FrameCount(animation);
  const int32_t direction = GetFacing();

  if (record->mainRunning) {
    const int32_t frame = record->step;
    bool rising = !record->returning;
    // Must come before the turn below: a plain swing strikes at frame 5 and turns in the same
    // call, which clears rising. The step moves on each time, so the strike happens once.
    if (rising && ((record->hitAtFrame3 && frame == 3) || (plain && frame == 5))) AttackFront(0, record);
    // The turn: at frame count + 1 for a swing that hits at frame 3, past frame 4 for the
    // others (a crossbow's frame 4 then steps back instead of shooting again).
    if (rising && (record->hitAtFrame3 ? frame >= frames + 1 : frame > 4)) {
      record->returning = 1;
      rising = false;
    }
    // The fall ends at step 1 for a plain swing, 0 for a crossbow and the animation's rest frame
    // for the others.
    const int32_t end = plain ? 1 : (record->crossbowShot ? 0 : (animation ? RestFrame(animation) : 0));
    if (!rising && (frame <= end || frame <= 0)) {
      record->mainRunning = 0;
      // State 2 follows the weapon's step and stops with it; state 1 is left to finish its own
      // fall.
      if (record->offHandState == 2) record->offHandState = 0;
      m_subX = m_subY = kCentre;
    } else {
      PoseSwingWeapon(record, rising);
      if (plain || record->hitAtFrame3) {
        // The view lunges along the facing by 2000 for each frame, 8000 at frame 4, and comes back
        // as the step counts down.
        m_subX = kCentre + m_moveDX[direction] * frame * kLungePerFrame;
        m_subY = kCentre + m_moveDY[direction] * frame * kLungePerFrame;
      }
      if (record->bowShot && rising) {
        if (frame == 0) {
          if (animation) animation->PlaySound(m_game);
          ShowBowHand(record);
        } else if (frame == 2) {
          // The arrow leaves on the first step after the long hold, and the hand at the string
          // disappears with it.
          LaunchPlayerMissile();
          m_otherHand.picture = 0;
          m_otherHandShown = 0;
        }
      } else if (record->crossbowShot) {
        const CFirstPersonAnimation* second = record->secondAnimation;
        if (frame == 1 && rising) {
          if (animation) animation->PlaySound(m_game);
          ShowBowHand(record);
        } else if (frame == 3 && rising && second) {
          m_otherHand.horizontal = 100 - Offset1(second);
          m_otherHand.vertical = 100 - Offset2(second);
        } else if (frame == 4 && rising) {
          LaunchPlayerMissile();
          m_weaponHand.picture = FramePicture(m_game, animation, 2);
        }
      } else if (record->thrown && rising && frame == 0) {
        // A thrown weapon leaves at once, on the first frame; the rest of the swing is only
        // follow-through.
        if (animation) animation->PlaySound(m_game);
        LaunchPlayerMissile();
      }
      record->step = static_cast<int8_t>(frame + (rising ? 1 : -1));
    }
  }

  if (record->offHandState == 1) {
    const int32_t n = FrameCount(record->secondAnimation);
    const int32_t rest = record->secondAnimation ? RestFrame(record->secondAnimation) : 0;
    PoseSwingOtherHand(record, record->returning != 0);
    // The other hand's rise and fall; the arrived flag marks the fall.
    if (!record->arrived) {
      record->offHandStep = static_cast<int8_t>(record->offHandStep + 1);
      // With 4 frames the counter climbs to 6 before the fall starts. Poses are limited to 4, so
      // the hand lingers at the top for a few steps.
      if (record->offHandStep > n + 1) record->arrived = 1;  // the other hand falls from here
    } else {
      record->offHandStep = static_cast<int8_t>(record->offHandStep - 1);
      if (record->offHandStep <= rest || record->offHandStep <= 0) record->offHandState = 0;
    }
  } else if (record->offHandState == 2) {
    PoseSwingOtherHand(record, record->returning != 0);
  }
  // Called once, after both hands are posed, so the view gets them together.
  ApplyHandPictures();
  return !record->mainRunning && record->offHandState == 0 ? 1 : 0;
}
