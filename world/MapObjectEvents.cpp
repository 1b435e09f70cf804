#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "media/PictureStore.h"
#include "world/CityDoorServices.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObjectKinds.h"
#include "world/MapObjectParts.h"
#include "world/PlayerServices.h"
#include "world/ScriptRunnerServices.h"
#include "world/SpellList.h"

// How the kinds react to events on their cell, whether they block the way, which
// ambient sound they give and how a new instance starts.

namespace {

constexpr uint8_t kVisible = CPlacedObject::kFlagActive;
constexpr uint8_t kUsed = CPlacedObject::kFlagClosed;

// Transitions of a move, as the game view plays them.
enum : int32_t {
  kTeleport = 1,
  kPlain = 2,
  kFall = 3,
  kLadderDown = 4,
  kStairDown = 6,
  kStairUp = 7,
};

// When a kind stands in the way.
enum class Blocking : uint8_t {
  Always,
  UnlessHidden,          // no instance, or a visible one
  FlaggedUnlessHidden,   // object flag 0x0040, and no instance or a visible one
  WhileVisibleAndWhole,  // a visible instance not cut or switched off; without one always
};

bool Blocks(Blocking rule, const CMapObject& object, const CPlacedObject* inst) {
  switch (rule) {
    case Blocking::Always:
      return true;
    case Blocking::UnlessHidden:
      return IsInstanceShown(inst);
    case Blocking::FlaggedUnlessHidden:
      return (object.m_objectFlags & kMapObjectBlocking) && IsInstanceShown(inst);
    case Blocking::WhileVisibleAndWhole:
      return !inst || ((inst->m_flags & kVisible) && !(inst->m_flags & kUsed));
  }
  return false;
}

// The instance defaults into a new instance's state word: a travel block's transition.
void AddInstanceDefaults(const CMapObject& object, CPlacedObject* inst) {
  if (inst) inst->m_state = static_cast<uint16_t>(inst->m_state | object.m_instanceDefaults);
}

// Switches start off.
void StartOff(CPlacedObject* inst) {
  if (!inst) return;
  inst->m_flags |= kUsed;
  inst->m_initialFlags |= kUsed;
}

// A switch toggled by use: the sound by the state before the toggle.
struct SwitchSounds {
  const char* on;
  const char* off;
};
constexpr SwitchSounds kLeverSounds = {"bsnd_switchlargeon", "bsnd_switchlargeoff"};
constexpr SwitchSounds kSecretSwitchSounds = {"bsnd_switchsecreton", "bsnd_switchsecretoff"};

// Less than this many hundredths on a floor switch let it turn off.
constexpr int32_t kSwitchWeight = 1000;

bool SameText(const char* a, const char* b) {
  return (TextLength(a) == 0 && TextLength(b) == 0) || CompareText(a, b) == 0;
}

}  // namespace

// Blocking.

bool CTextureObject::IsBlocking(CPlacedObject* inst) { return Blocks(Blocking::Always, *this, inst); }
bool CStairObject::IsBlocking(CPlacedObject* inst) { return Blocks(Blocking::Always, *this, inst); }
bool CWallObject::IsBlocking(CPlacedObject* inst) { return Blocks(Blocking::UnlessHidden, *this, inst); }
bool CTableObject::IsBlocking(CPlacedObject* inst) { return Blocks(Blocking::UnlessHidden, *this, inst); }
bool CStandObject::IsBlocking(CPlacedObject* inst) { return Blocks(Blocking::UnlessHidden, *this, inst); }
bool CBlockObject::IsBlocking(CPlacedObject* inst) { return Blocks(Blocking::FlaggedUnlessHidden, *this, inst); }
bool CTreeObject::IsBlocking(CPlacedObject* inst) { return Blocks(Blocking::FlaggedUnlessHidden, *this, inst); }
bool CBushObject::IsBlocking(CPlacedObject* inst) { return Blocks(Blocking::FlaggedUnlessHidden, *this, inst); }
bool CBlockAnimObject::IsBlocking(CPlacedObject* inst) { return Blocks(Blocking::FlaggedUnlessHidden, *this, inst); }
bool CWebObject::IsBlocking(CPlacedObject* inst) { return Blocks(Blocking::WhileVisibleAndWhole, *this, inst); }
bool CWallOfForceObject::IsBlocking(CPlacedObject* inst) {
  return Blocks(Blocking::WhileVisibleAndWhole, *this, inst);
}

// Ambient sounds.

const char* CBlockObject::GetAmbientSound(CPlacedObject* inst, CMapCell* cell) {
  if (IsInstanceUsed(inst) || !cell || GetCountA(cell->m_layer4Object) == 0) return nullptr;
  if (IsNightOnly() && IsOutdoorsByView() && !IsNight()) return nullptr;
  return m_sound;
}

const char* CBlockAnimObject::GetAmbientSound(CPlacedObject* inst, CMapCell* /*cell*/) {
  if (IsInstanceUsed(inst) || (IsNightOnly() && IsOutdoorsByView() && !IsNight())) return nullptr;
  return m_sound;
}

const char* CGroupObject::GetAmbientSound(CPlacedObject* inst, CMapCell* cell) {
  // The sound of the animated block the group shows.
  const CMapObject* object = cell ? cell->m_layer3Object : nullptr;
  if (GetKind(object) != 41 || IsInstanceUsed(inst)) return nullptr;
  if (object->IsNightOnly() && IsOutdoorsByView() && !IsNight()) return nullptr;
  return object->m_sound;
}

const char* CWallDecorObject::GetAmbientSound(CPlacedObject* inst, CMapCell* /*cell*/) {
  if (IsInstanceUsed(inst) || (IsNightOnly() && IsOutdoorsByView() && !IsNight())) return nullptr;
  return m_sound;
}

const char* CWallDecorObject::GetUpperAmbientSound(CPlacedObject* inst, CMapCellExtra* /*cell*/) {
  return GetAmbientSound(inst, nullptr);
}

const char* CWallFloorDecorObject::GetAmbientSound(CPlacedObject* inst, CMapCell* /*cell*/) {
  if (IsInstanceUsed(inst) || (IsNightOnly() && IsOutdoorsByMap() && !IsNight())) return nullptr;
  return m_sound;
}

const char* CWallFloorDecorObject::GetUpperAmbientSound(CPlacedObject* inst, CMapCellExtra* /*cell*/) {
  if (IsInstanceUsed(inst) || (IsNightOnly() && IsOutdoorsByView() && !IsNight())) return nullptr;
  return m_sound;
}

const char* CTextureDecorObject::GetAmbientSound(CPlacedObject* inst, CMapCell* cell) {
  if (IsInstanceUsed(inst) || !cell || GetCountA(cell->m_layer3Object) < 2) return nullptr;
  return m_sound;
}

const char* CTeleportObject::GetAmbientSound(CPlacedObject* inst, CMapCell* /*cell*/) {
  return IsInstanceUsed(inst) || m_frameCountA == 0 ? nullptr : m_sound;
}

const char* CWallOfForceObject::GetAmbientSound(CPlacedObject* inst, CMapCell* /*cell*/) {
  return IsInstanceUsed(inst) ? nullptr : m_sound;
}

const char* CStairObject::GetAmbientSound(CPlacedObject* /*inst*/, CMapCell* /*cell*/) { return GetTorchSound(); }

// New instances.

void CBlockObject::InitInstance(CPlacedObject* inst) { AddInstanceDefaults(*this, inst); }
void CWallDecorObject::InitInstance(CPlacedObject* inst) { AddInstanceDefaults(*this, inst); }
void CWallFloorDecorObject::InitInstance(CPlacedObject* inst) { AddInstanceDefaults(*this, inst); }
void CLeverObject::InitInstance(CPlacedObject* inst) { StartOff(inst); }
void CSecretSwitchObject::InitInstance(CPlacedObject* inst) { StartOff(inst); }
void CFloorSwitchObject::InitInstance(CPlacedObject* inst) { StartOff(inst); }

// Events. Every handler does nothing without an instance.

namespace {

// Use on a travel object: its target, with the transition of its state word.
bool IsTravelUse(uint32_t events, const CMapObject& object, const CPlacedObject* inst) {
  return (events & kMapEventUse) && inst && inst->m_firstText && (object.m_objectFlags & kMapObjectTravel);
}

// Use toggles the switch; true when it did.
bool ToggleOnUse(uint32_t events, CPlacedObject* inst, int32_t* changed, const char** sound,
                 const SwitchSounds& sounds) {
  if (!(events & kMapEventUse) || !inst) return false;
  *sound = (inst->m_flags & kUsed) ? sounds.on : sounds.off;
  inst->m_flags ^= kUsed;
  if (changed) *changed = 1;
  return true;
}

// Use opens the instance's container.
void OpenOnUse(CGameViewServices& view, uint32_t events, CMap* map, CPlacedObject* inst, CMapCell* cell,
               int32_t* changed) {
  if (!(events & kMapEventUse) || !inst) return;
  view.OpenContainer(map, inst, cell);
  if (changed) *changed = 1;
}

}  // namespace

int32_t CBlockObject::OnEvent(uint32_t events, CMap* /*map*/, CPlacedObject* inst, CMapCell* /*cell*/, int32_t /*x*/,
                              int32_t /*y*/, int32_t* /*changed*/) {
  if (IsTravelUse(events, *this, inst)) Travel(inst->m_firstText, inst->m_state & 7, inst->m_state & 7, 0);
  return 0;
}

int32_t CWallFloorDecorObject::OnEvent(uint32_t events, CMap* /*map*/, CPlacedObject* inst, CMapCell* /*cell*/,
                                       int32_t /*x*/, int32_t /*y*/, int32_t* /*changed*/) {
  if (IsTravelUse(events, *this, inst)) Travel(inst->m_firstText, inst->m_state & 7, inst->m_state & 7, 0);
  return 0;
}

int32_t CWallDecorObject::OnEvent(uint32_t events, CMap* /*map*/, CPlacedObject* inst, CMapCell* /*cell*/,
                                  int32_t /*x*/, int32_t /*y*/, int32_t* /*changed*/) {
  if (!(events & kMapEventUse) || !inst || !inst->m_firstText) return 0;
  if (IsTravelUse(events, *this, inst)) {
    Travel(inst->m_firstText, inst->m_state & 7, inst->m_state & 7, 0);
  } else {
    QueueExpandedMessage(inst->m_firstText);
  }
  return 0;
}

int32_t CCityDoorObject::OnEvent(uint32_t events, CMap* map, CPlacedObject* inst, CMapCell* /*cell*/, int32_t /*x*/,
                                 int32_t /*y*/, int32_t* /*changed*/) {
  if (!(events & kMapEventUse) || !inst) return 0;
  // The talk clears the flag when the house is open.
  int32_t closed = 1;
  int32_t screen = View().TalkToNpcObject(map, inst, this, &closed);
  if (closed == 1) {
    PlaySound("bsnd_cdoorclosed", 10);
  } else {
    if (m_game && m_game->m_cityDoorFlags) m_game->m_cityDoorFlags->SetCityDoorFlags(1);
    PlaySound("bsnd_cdooropen", 10);
  }
  return screen;
}

int32_t CNpcObject::OnEvent(uint32_t events, CMap* map, CPlacedObject* inst, CMapCell* /*cell*/, int32_t /*x*/,
                            int32_t /*y*/, int32_t* /*changed*/) {
  if (!inst) return 0;
  bool attacked = (events & kMapEventHit) ||
                  ((events & kMapEventSpell) && m_game && m_game->m_spellList.IsHostileSpell(Runner().GetSpellName()));
  if (attacked) {
    View().QueueMessage("You've tried to attack peaceful people!", 1, nullptr);
    Player().AddCrime(5, 1);
    return 0;
  }
  if (!(events & kMapEventUse)) return 0;
  int32_t flag = 0;
  return View().TalkToNpcObject(map, inst, this, &flag);
}

const CItemType* CFlowerObject::FindIngredient(const CMapCell* cell) const {
  // A flower needs its picked picture too.
  if (CountFilledSlots() == 1 || !m_itemGraphicsName || !m_game) return nullptr;
  const CPalette* colouring = cell ? cell->m_layer3Palette : nullptr;
  const CItemDatabase& items = m_game->m_itemDatabase;
  for (int32_t i = 0; i < items.m_itemTypes.GetCount(); ++i) {
    const CItemType* type = items.m_itemTypes.GetAt(i);
    if (!type || type->m_category != 7 || CompareText(type->m_graphicsName, m_itemGraphicsName) != 0) continue;
    // Text 5 names the palette the ingredient is coloured with, or none.
    if (!colouring) {
      if (TextLength(type->m_listPicture) == 0) return type;
      continue;
    }
    const CPalette* palette = m_game->m_pictureStore.FindPalette(type->m_listPicture);
    if (palette && SameText(palette->m_text, colouring->m_text)) return type;
  }
  return nullptr;
}

int32_t CFlowerObject::OnEvent(uint32_t events, CMap* /*map*/, CPlacedObject* inst, CMapCell* cell, int32_t /*x*/,
                               int32_t /*y*/, int32_t* changed) {
  if (!(events & kMapEventUse) || !inst || IsInstanceUsed(inst)) return 0;
  const CItemType* ingredient = FindIngredient(cell);
  if (!ingredient) return 0;
  inst->m_flags |= kUsed;
  Player().ReceiveItemsByName(ingredient->GetName(), 1, 0);
  PlaySound("bsnd_tearflower", 10);
  CStr text("You have found ");
  Player().DescribeItems(ingredient, 1, &text);
  text.Append(".");
  View().QueueMessage(text.GetText(), 1, nullptr);
  if (changed) *changed = 1;
  return 0;
}

int32_t CContainerObject::OnEvent(uint32_t events, CMap* map, CPlacedObject* inst, CMapCell* cell, int32_t /*x*/,
                                  int32_t /*y*/, int32_t* changed) {
  OpenOnUse(View(), events, map, inst, cell, changed);
  return 0;
}

int32_t CShelfObject::OnEvent(uint32_t events, CMap* map, CPlacedObject* inst, CMapCell* cell, int32_t /*x*/,
                              int32_t /*y*/, int32_t* changed) {
  OpenOnUse(View(), events, map, inst, cell, changed);
  return 0;
}

int32_t CHoleObject::OnEvent(uint32_t events, CMap* /*map*/, CPlacedObject* inst, CMapCell* /*cell*/, int32_t /*x*/,
                             int32_t /*y*/, int32_t* /*changed*/) {
  if (!(events & kMapEventStepOn) || !inst || !inst->m_firstText || !(m_objectFlags & kMapObjectTravel)) return 0;
  // Flag 0x02: no ladder, so the player drops.
  bool noLadder = inst->m_flags & kUsed;
  Travel(inst->m_firstText, noLadder ? kPlain : kLadderDown, noLadder ? kFall : kLadderDown, 1);
  return 0;
}

int32_t CLeverObject::OnEvent(uint32_t events, CMap* /*map*/, CPlacedObject* inst, CMapCell* /*cell*/, int32_t /*x*/,
                              int32_t /*y*/, int32_t* changed) {
  const char* sound = nullptr;
  if (ToggleOnUse(events, inst, changed, &sound, kLeverSounds)) PlaySound(sound, 10);
  return 0;
}

int32_t CSecretSwitchObject::OnEvent(uint32_t events, CMap* /*map*/, CPlacedObject* inst, CMapCell* /*cell*/,
                                     int32_t /*x*/, int32_t /*y*/, int32_t* changed) {
  const char* sound = nullptr;
  if (ToggleOnUse(events, inst, changed, &sound, kSecretSwitchSounds)) PlaySound(sound, 10);
  return 0;
}

int32_t CTableObject::OnEvent(uint32_t events, CMap* /*map*/, CPlacedObject* inst, CMapCell* /*cell*/, int32_t /*x*/,
                              int32_t /*y*/, int32_t* /*changed*/) {
  if ((events & kMapEventUse) && inst && inst->m_firstText) QueueExpandedMessage(inst->m_firstText);
  return 0;
}

int32_t CTeleportObject::OnEvent(uint32_t events, CMap* /*map*/, CPlacedObject* inst, CMapCell* /*cell*/,
                                 int32_t /*x*/, int32_t /*y*/, int32_t* /*changed*/) {
  if ((events & kMapEventStepOn) && inst && !IsInstanceUsed(inst) && inst->m_firstText) {
    Travel(inst->m_firstText, kTeleport, kTeleport, 1);
  }
  return 0;
}

int32_t CFloorSwitchObject::OnEvent(uint32_t events, CMap* map, CPlacedObject* inst, CMapCell* cell, int32_t /*x*/,
                                    int32_t /*y*/, int32_t* changed) {
  if (!inst) return 0;
  if (events & kMapEventStepOn) {
    if (inst->m_flags & kUsed) {
      PlaySound("bsnd_switchflooron", 10);
      inst->m_flags = static_cast<uint8_t>(inst->m_flags & ~kUsed);
    }
  } else if (events & kMapEventStepOff) {
    // Only stepping turns it on; enough weight left on it keeps it on.
    if (View().GetContainerWeight(map, inst, cell) < kSwitchWeight) {
      inst->m_flags |= kUsed;
      PlaySound("bsnd_switchflooroff", 10);
    }
  } else {
    return 0;
  }
  if (changed) *changed = 1;
  return 0;
}

int32_t CStairObject::OnEvent(uint32_t events, CMap* /*map*/, CPlacedObject* inst, CMapCell* /*cell*/, int32_t /*x*/,
                              int32_t /*y*/, int32_t* /*changed*/) {
  if ((events & kMapEventUse) && inst && inst->m_firstText) {
    int32_t transition = (inst->m_state & 0x01) ? kStairDown : kStairUp;
    Travel(inst->m_firstText, transition, transition, 0);
  }
  return 0;
}

int32_t CWebObject::OnEvent(uint32_t events, CMap* /*map*/, CPlacedObject* inst, CMapCell* /*cell*/, int32_t /*x*/,
                            int32_t /*y*/, int32_t* changed) {
  if (!(events & kMapEventHit) || !inst) return 0;
  inst->m_flags |= kUsed;
  if (changed) *changed = 1;
  return 0;
}

int32_t CTrapObject::OnEvent(uint32_t events, CMap* /*map*/, CPlacedObject* inst, CMapCell* /*cell*/, int32_t /*x*/,
                             int32_t /*y*/, int32_t* /*changed*/) {
  if (!(events & kMapEventStepOn) || !inst || IsInstanceUsed(inst)) return 0;
  // Phase 1 starts the spring animation.
  inst->m_state = static_cast<uint16_t>((inst->m_state & 0x0FFF) | 0x1000);
  int32_t damage = ((inst->m_state >> 8) & 0xF) * 10 - Player().GetArmorClass();
  if (damage > 0) {
    Player().ChangeHp(damage, -1);
  } else if (Random(100) > 50) {
    damage = Random(5);
    if (damage > 0) Player().ChangeHp(damage, -1);
  }
  PlaySound("bsnd_trap", 10);
  return 0;
}
