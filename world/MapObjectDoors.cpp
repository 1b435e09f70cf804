/*
 * Runs the door as a small state machine: the instance's flags say whether it is closed, opening,
 * closing or shaking, while the position of the leaf is kept in the render record. UseDoor only
 * sets a flag through StartOpening or StartClosing; AnimateDoor then moves the position call by
 * call and settles the closed flag at the end. CastOnDoor clears the lock or trap level in the
 * instance's state and starts a shake that AnimateDoor counts down. DescribeBlock has to fill the
 * record before AnimateBlock, which redraws the torches by what the record shows.
 */
#include "core/Str.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "world/Effect.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObjectKinds.h"
#include "world/MapObjectParts.h"
#include "world/PlayerServices.h"
#include "world/ScriptRunnerServices.h"
#include "world/SpellList.h"

// The dungeon door: its pictures and torches, its 63 steps of opening and closing, and
// what using it or casting at it does.

namespace {

constexpr uint8_t kClosed = CPlacedObject::kFlagClosed;
constexpr uint8_t kOpening = CPlacedObject::kFlagOpening;
constexpr uint8_t kClosing = CPlacedObject::kFlagClosing;
constexpr uint8_t kShaking = CPlacedObject::kFlagShaking;

// The shift leaves six bits of a 16-bit word, so 63 is also the largest position the record can
// hold.
constexpr int32_t kOpenPosition = 63;
constexpr int32_t kPositionShift = 10;  // of the record's first word
constexpr uint16_t kBelowPosition = 0x03FF;
constexpr uint16_t kShakeBit = 0x0001;  // of the record's extra word
constexpr int32_t kShakeSteps = 10;

// Lock kinds, bits 2 and 3 of the cell's layer-3 state.
enum : int32_t { kNoWay = 0, kLock = 1, kFree = 2, kNone = 3 };

constexpr int32_t kDisarmSkill = 19;
constexpr uint8_t kUnlockEffect = 45;
constexpr uint8_t kDisarmEffect = 44;

// A missing cell counts as kNoWay, so a closed door without one cannot be opened by using it.
int32_t GetLockKind(const CMapCell* cell) { return cell ? (cell->m_layer3State >> 2) & 3 : kNoWay; }
// Lock and trap levels are stored as tens in neighbouring 4-bit fields. A state of 0x0D40 gives
// lock 5, or 50, and trap 3, or 30.
int32_t GetLockLevel(uint16_t state) { return ((state >> 6) & 0xF) * 10; }
int32_t GetTrapLevel(uint16_t state) { return ((state >> 10) & 0xF) * 10; }
int32_t GetPosition(const RenderObjectRecord* record) { return record->kind >> kPositionShift; }
void SetPosition(RenderObjectRecord* record, int32_t position) {
  record->kind = static_cast<uint16_t>((record->kind & kBelowPosition) | (position << kPositionShift));
}

// The largest value at the level of the spell's effects of the type; 0 when none.
int32_t GetLargestEffect(const CSpell* spell, uint8_t type, int32_t level) {
  int32_t largest = 0;
  bool found = false;
  for (int32_t i = 0; i < spell->m_effects.GetEffectCount(); ++i) {
    const CEffect* effect = spell->m_effects.GetEffect(i);
    if (!effect || effect->m_type != type) continue;
    int32_t value = effect->GetValueAt(level);
    // The found flag lets the first match count even when it is negative; comparing with the
    // initial 0 alone would lose it.
    if (!found || value > largest) largest = value;
    found = true;
  }
  return largest;
}

}  // namespace

// An opening door keeps its closed flag until the leaf is fully open, so the opening flag has to
// override it. The door can thus be passed from the first step of opening and blocks from the
// first step of closing.
bool CDoorObject::IsBlocking(CPlacedObject* inst) {
  uint8_t flags = GetInstanceFlags(inst);
  return (flags & (kClosed | kClosing)) && !(flags & kOpening);
}

const char* CDoorObject::GetAmbientSound(CPlacedObject* /*inst*/, CMapCell* /*cell*/) { return GetTorchSound(); }

void CDoorObject::StartOpening(CMap* /*map*/, CPlacedObject* inst, int32_t x, int32_t y) {
  if (!inst) return;
  // The closed flag and the position stay as they are, so a door caught while closing turns back
  // from where its leaf stands.
  inst->m_flags = static_cast<uint8_t>((inst->m_flags & ~kClosing) | kOpening);
  if (m_sound) PlaySound(m_sound, View().GetVolumeAt(x, y));
}

void CDoorObject::StartClosing(CMap* /*map*/, CPlacedObject* inst, int32_t x, int32_t y) {
  if (!inst) return;
  inst->m_flags = static_cast<uint8_t>((inst->m_flags & ~kOpening) | kClosing);
  if (m_closingSound) PlaySound(m_closingSound, View().GetVolumeAt(x, y));
}

void CDoorObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record, uint16_t* light) {
  if (!cell || !record) return;
  if (View().IsPlayerCell(cell)) {
    DescribeInside(record, cell, light);
  } else {
    DescribeOutside(inst, cell, record, light);
  }
  record->category = View().GetBuildCellOrientation() == 0 ? 16 : 15;
}

void CDoorObject::DescribeInside(RenderObjectRecord* record, const CMapCell* cell, uint16_t* light) {
  SetRenderKind(record, 9);
  SetLayer(record, 0, GetFrameId(2), GetPaletteId(cell->m_layer3Palette), 0, 0);
  LightInsideTorches(record, !IsOutdoorsByMap() || IsNight(), light);
}

void CDoorObject::DescribeOutside(CPlacedObject* inst, const CMapCell* cell, RenderObjectRecord* record,
                                  uint16_t* light) {
  bool high = m_kind == 22;
  int32_t y = high ? 71 : 43;
  uint16_t palette = GetPaletteId(cell->m_layer3Palette);
  const CMapObject* inner = cell->m_layer4Object;
  uint16_t innerPalette = GetPaletteId(cell->m_layer4Palette);
  // The back centred behind the opening, the inner panels, then the front.
  SetLayer(record, 0, GetFrameId(1), palette, high ? 55 : 43, y);
  SetLayer(record, 1, GetFrameOf(inner, 0), innerPalette, 43, y);
  SetLayer(record, 2, inner && inner->CountFilledSlots() > 1 ? inner->GetFrameId(1) : 0, innerPalette, 43, y);
  SetLayer(record, 3, GetFrameId(0), palette, 0, 0);
  // The front must already be in layer 3, because the right torch is placed by that picture's
  // width.
  LightOutsideTorches(record, !IsOutdoorsByMap() || IsNight(), false, light);
  ShowKeyhole(record, GetLockKind(cell));
  // A record rebuilt during a movement starts again from one end: a door opening from shut still
  // has the closed flag and gets 0, one closing from open does not have it yet and gets 63.
  int32_t position = GetInstanceFlags(inst) & kClosed ? 0 : kOpenPosition;
  record->kind = static_cast<uint16_t>(3 | (cell->m_layer3State & 3) << 8 | position << kPositionShift);
}

void CDoorObject::LightInsideTorches(RenderObjectRecord* record, bool burning, uint16_t* light) {
  const CMapObject* torch = FindTorchAnimation();
  if (!torch || !burning) return;
  LightTorch(light, 3);
  const uint16_t* p = m_parameters;
  uint16_t first = GetGroupFrame(torch, 0, CounterA(), GetCountA(torch));
  SetLayer(record, 1, first, 0, p[2], p[3] + 10);
  // The second torch runs two counts ahead so that the pair does not flicker in step. Its x
  // mirrors the first: with a picture 200 wide, an offset of 20 and a torch 16 wide it is 200 - 20
  // - 16 = 164, which leaves 20 on the right too.
  SetLayer(record, 2, GetGroupFrame(torch, 0, CounterA() + 2, GetCountA(torch)), 0,
           GetPictureWidth(record->pictures[0]) - p[2] - GetPictureWidth(first), p[3] + 10);
}

void CDoorObject::LightOutsideTorches(RenderObjectRecord* record, bool burning, bool wideFlicker, uint16_t* light) {
  const CMapObject* torch = FindTorchAnimation();
  if (!torch || !burning) return;
  int32_t n = GetCountA(torch);
  // With wideFlicker the range follows the animation's length: 3 frames give 3, 5 give 2 and 8
  // give 4.
  LightTorch(light, wideFlicker ? (n <= 3 ? n : n / 2) : 3);
  const uint16_t* p = m_parameters;
  uint16_t first = GetGroupFrame(torch, 0, CounterA(), n);
  SetLayer(record, 4, first, 0, p[0], p[1]);
  SetLayer(record, 6, GetGroupFrame(torch, 0, CounterA() + 2, n), 0,
           GetPictureWidth(record->pictures[3]) - p[0] - GetPictureWidth(first), p[1]);
}

void CDoorObject::ShowKeyhole(RenderObjectRecord* record, int32_t lockKind) {
  // A zero in either coordinate means that this door shows no keyhole.
  if (!m_parameters[4] || !m_parameters[5]) return;
  uint16_t keyhole = View().GetKeyholePicture(lockKind);
  if (keyhole) SetLayer(record, 5, keyhole, 0, m_parameters[4], m_parameters[5]);
}

void CDoorObject::AnimateBlock(CPlacedObject* /*inst*/, CMapCell* cell, RenderObjectRecord* record,
                               uint16_t* light) {
  if (!cell || !record) return;
  // Picture 3 is empty in the view from inside the door cell.
  if ((View().IsPlayerCell(cell) && !View().IsStepping()) || record->pictures[3] == 0) {
    LightInsideTorches(record, !IsOutdoorsByView() || IsNight(), light);
  } else {
    LightOutsideTorches(record, !IsOutdoorsByMap() || IsNight(), true, light);
  }
}

void CDoorObject::AnimateDoor(CPlacedObject* inst, int32_t x, int32_t y, CMapCell* cell, RenderObjectRecord* record,
                              uint16_t* /*light*/) {
  // The movement flags are settled only below, so a door without a record stays opening or
  // closing.
  if (!inst || !record) return;
  int32_t position = GetPosition(record);
  // Kind 22 needs 21 calls for the 63 positions, the others 13, the last one cut short. One
  // further call then settles the flags.
  int32_t step = m_kind == 22 ? 3 : 5;
  int32_t lockKind = GetLockKind(cell);
  if (inst->m_flags & kOpening) {
    if (position >= kOpenPosition) {
      inst->m_flags = static_cast<uint8_t>(inst->m_flags & ~(kOpening | kClosed));
      return;
    }
    // A free door shows its second keyhole picture while the leaf is nearly shut.
    ShowKeyhole(record, lockKind == kFree && position < 20 ? kNone : lockKind);
    SetPosition(record, position + step < kOpenPosition ? position + step : kOpenPosition);
  } else if (inst->m_flags & kClosing) {
    if (position == 0) {
      PlaySound("bsnd_ddoorcloseok", View().GetVolumeAt(x, y));
      inst->m_flags = static_cast<uint8_t>((inst->m_flags & ~kClosing) | kClosed);
      return;
    }
    ShowKeyhole(record, lockKind == kFree && position > 53 ? kNone : lockKind);
    // Stops at 0: from position 3 with step 5 a negative value would spill into the other bits of
    // the word.
    SetPosition(record, position > step ? position - step : 0);
  } else if (inst->m_flags & kShaking) {
    // The counter belongs to the view, not to the door. From 10 the shake bit is set for ten calls
    // and the eleventh clears it; a door that is moving finishes that first.
    int32_t counter = View().GetShakeCounter();
    if (counter == 0) {
      inst->m_flags = static_cast<uint8_t>(inst->m_flags & ~kShaking);
      record->extra = static_cast<uint16_t>(record->extra & ~kShakeBit);
    } else {
      View().SetShakeCounter(counter - 1);
      record->extra |= kShakeBit;
    }
  }
}

int32_t CDoorObject::OnEvent(uint32_t events, CMap* map, CPlacedObject* inst, CMapCell* cell, int32_t x, int32_t y,
                             int32_t* /*changed*/) {
  if (!inst) return 0;
  // When both events arrive together, only the spell is handled.
  if (events & kMapEventSpell) {
    CastOnDoor(map, inst);
  } else if (events & kMapEventUse) {
    UseDoor(map, inst, cell, x, y);
  }
  return 0;
}

void CDoorObject::UseDoor(CMap* map, CPlacedObject* inst, CMapCell* cell, int32_t x, int32_t y) {
  if (!inst) return;
  int32_t lockKind = GetLockKind(cell);
  int32_t lock = GetLockLevel(inst->m_state);
  int32_t trap = GetTrapLevel(inst->m_state);
  int32_t skill = Player().GetSkillTotal(kDisarmSkill);
  // A third of the trap's level is enough to notice it: a trap of 50 needs skill 16. Below the
  // full level the text adds the warning.
  bool noticed = trap > 0 && skill >= trap / 3;
  const char* const kSkillWarning = "\rYour disarm skill may not be enough.";

  // A door still opening has its closed flag set and therefore takes the path for closed doors
  // further down.
  if (!(inst->m_flags & kClosed)) {
    if (lockKind == kFree) {
      StartClosing(map, inst, View().GetPlayerX(), View().GetPlayerY());
    } else {
      PlaySound("bsnd_ddoorlocked", 10);
      View().QueueMessage("You can't close the door.", 1, nullptr);
    }
    return;
  }
  if (lockKind == kNoWay) {
    View().QueueMessage("You can't see any method of opening this door.", 1, nullptr);
    PlaySound("bsnd_ddoorlocked", 10);
    return;
  }
  // A lock of level 0 counts as open, which is how a door unlocked by CastOnDoor can be used
  // without a key.
  if (lockKind == kFree || (lockKind == kLock && lock == 0)) {
    if (!noticed) {
      StartOpening(map, inst, x, y);
      return;
    }
    CStr text("The door seems to be trapped.");
    if (skill < trap) text.Append(kSkillWarning);
    View().QueueTrapQuestion(text.GetText(), map, inst, cell, this, 20, 1, 0, 1);
    PlaySound("bsnd_ddoorlocked", 10);
    return;
  }
  // Only kNone leaves here, without message or sound.
  if (lockKind != kLock) return;

  const char* key = inst->m_firstText;
  // The key is tried before any trap text is built, so with the right key the door opens without a
  // warning.
  if (m_game && m_game->m_itemDatabase.FindItemType(key) && Player().CountItemByName(key) >= 1) {
    PlaySound("bsnd_lockout", 10);
    Player().RemoveItemsByName(key, 1, 1);
    StartOpening(map, inst, x, y);
    return;
  }
  bool lockpicks = Player().HasItemClass11Kind2();
  CStr text(lockpicks ? "The door is locked,\rand you don't have the right key."
                      : "The door is locked,\rand you don't have the right key nor any lockpicks.");
  if (noticed) {
    text.Append("\rAlso, it seems to be trapped...");
    if (skill < trap) text.Append(kSkillWarning);
  }
  PlaySound("bsnd_ddoorlocked", 10);
  // A question is asked only when there is something to try, a noticed trap or lockpicks;
  // otherwise the text is a plain message.
  if (noticed || lockpicks) {
    View().QueueTrapQuestion(text.GetText(), map, inst, cell, this, 20, noticed ? 1 : 0, lockpicks ? 1 : 0, 0);
  } else {
    View().QueueMessage(text.GetText(), 1, nullptr);
  }
}

void CDoorObject::CastOnDoor(CMap* /*map*/, CPlacedObject* inst) {
  if (!inst || !m_game) return;
  const CSpell* spell = m_game->m_spellList.FindSpell(Runner().GetSpellName());
  if (!spell) return;
  int32_t level = Runner().GetSpellLevel();
  int32_t unlock = GetLargestEffect(spell, kUnlockEffect, level);
  int32_t disarm = GetLargestEffect(spell, kDisarmEffect, level);
  // A spell beats a level up to 100 when its value, less up to a tenth, reaches it;
  // a value below 10 has no random part.
  auto beats = [this](int32_t value, int32_t levelToBeat) {
    // Levels from 110 up withstand every spell. The door's script command can set a lock to 110,
    // but a trap to no more than 100.
    if (levelToBeat > 100) return false;
    int32_t roll = value / 10 > 0 ? Random(value / 10) : 0;
    // A value of 50 has 45 assured and rolls for the rest. A value of 9 gives 81 / 10 = 8, too
    // little for even the lowest stored level, 10.
    return roll + value * 9 / 10 >= levelToBeat;
  };
  bool succeeded = false;
  // These masks must cover the same fields that GetTrapLevel and GetLockLevel read.
  constexpr uint16_t kTrapBits = 0x3C00;
  constexpr uint16_t kLockBits = 0x03C0;
  // The test of the bits keeps a door without a trap from counting as a success, since any value
  // beats level 0. Trap and lock are judged apart, so one spell can clear both.
  if (disarm > 0 && (inst->m_state & kTrapBits) && beats(disarm, GetTrapLevel(inst->m_state))) {
    inst->m_state = static_cast<uint16_t>(inst->m_state & ~kTrapBits);
    succeeded = true;
  }
  if (unlock > 0 && (inst->m_state & kLockBits) && beats(unlock, GetLockLevel(inst->m_state))) {
    inst->m_state = static_cast<uint16_t>(inst->m_state & ~kLockBits);
    succeeded = true;
  }
  if (succeeded) {
    inst->m_flags |= kShaking;
    View().SetShakeCounter(kShakeSteps);
  }
}
