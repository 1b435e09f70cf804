#pragma once

#include <cstdint>

#include "core/NamedObject.h"

class CByteStream;

// An object placed on a map that carries state and can be named by a script: a map
// object's instance, a monster's object, and the start of the player record.
class CPlacedObject : public CNamedObject {
 public:
  // Flags.
  static constexpr uint8_t kFlagActive = 0x01;  // visible and active
  static constexpr uint8_t kFlagClosed = 0x02;  // closed, off, used; for a monster's object: dead
  static constexpr uint8_t kFlagMapObject = 0x04;
  static constexpr uint8_t kFlagMonster = 0x08;
  static constexpr uint8_t kFlagPlayer = 0x10;
  static constexpr uint8_t kFlagOpening = 0x20;
  static constexpr uint8_t kFlagClosing = 0x40;
  static constexpr uint8_t kFlagShaking = 0x80;
  static constexpr uint8_t kNoPosition = 255;

  CPlacedObject();
  ~CPlacedObject() override;
  CPlacedObject(const CPlacedObject&) = delete;
  CPlacedObject& operator=(const CPlacedObject&) = delete;

  // The entry in a map's world record. Reading copies the initial flags into the flags.
  using CNamedObject::Serialize;
  void Serialize(CByteStream* stream, int32_t version, int32_t writing);
  // The entry of a saved map state after the id: the fields that are not 0. Loading
  // sets an absent field to 0.
  void SaveState(CByteStream* stream);
  void LoadState(CByteStream* stream);

  // A travel target ("map#entry"), the text of a sign or table, or a door's key item;
  // for a character's object the character's name. Owned, may be null.
  char* m_firstText;
  // The name of the instance's own script; owned, may be null.
  char* m_secondText;
  // Travel transition in bits 0 to 2, lock level / 10 in 6 to 9, trap level / 10 in 10
  // to 13; traps keep their damage / 10 in 8 to 11 and spring phase in 12 to 15.
  uint16_t m_state;
  uint8_t m_id;
  uint8_t m_containerId;  // 0 none
  uint8_t m_flags;
  uint8_t m_x;  // 255 none
  uint8_t m_y;
  uint8_t m_stateByte;  // free for scripts; commands read it as signed
  // Kept in world files and copied into the flags when a map body is read.
  uint8_t m_initialFlags;
};
