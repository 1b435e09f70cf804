#pragma once

#include <cstdint>

#include "game/PlacedObject.h"
#include "world/MapMonster.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"

// The map-object kinds the game view's rules tell apart, and how it reads an instance.
// Shared by the view's source files only.
namespace view_objects {

constexpr uint8_t kKindTexture = 1;
constexpr uint8_t kKindTextureAnim = 3;
constexpr uint8_t kKindTextureDecor = 4;
constexpr uint8_t kKindWall = 5;
constexpr uint8_t kKindNpcObject = 12;
constexpr uint8_t kKindHole = 15;
constexpr uint8_t kKindShelf = 17;
constexpr uint8_t kKindDoor = 20;
constexpr uint8_t kKindHighDoor = 22;
constexpr uint8_t kKindStair = 33;
constexpr uint8_t kKindWeb = 35;
constexpr uint8_t kKindAnimatedBlock = 41;
constexpr uint8_t kKindTrap = 42;
constexpr uint8_t kKindSoundPosition = 43;

inline bool IsKind(const CMapObject* object, uint8_t kind) { return object && object->m_kind == kind; }
inline bool IsInstanceActive(const CPlacedObject* instance) {
  return instance && (instance->m_flags & CPlacedObject::kFlagActive);
}
// Absent or active: the instance does not hide what stands on the cell.
inline bool IsShown(const CPlacedObject* instance) { return !instance || IsInstanceActive(instance); }
// A city person (monster types of base kind 4): talks, walks and never fights.
inline bool IsCityPerson(const CMonster* creature) {
  return creature && creature->m_type && creature->m_type->IsCityNpc();
}

}  // namespace view_objects
