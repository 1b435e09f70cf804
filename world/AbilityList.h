#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "world/Effect.h"

class CByteStream;
class CGame;
class CPdbDatabase;
class CPdbWriter;
class CPlayerServices;
class CStr;
class CWorld;

// A permanent trait of the player character: constant effects, and spells it teaches.
class CAbility : public CNamedObject {
 public:
  static constexpr uint8_t kTag = 11;

  CAbility();
  ~CAbility() override;

  // Every effect, one per line, digits in the number font; appended to the text.
  void Describe(CGame* game, CStr* text) const;
  // The effects start to end - 1, worded for the device profile's screen.
  void DescribeEffectRange(CGame* game, CStr* text, int32_t start, int32_t end) const;
  // Spell effects teach their spell; every other effect becomes the player's.
  void ApplyToPlayer(CPlayerServices* player);
  void SerializeEntry(CByteStream* stream, int32_t version);

  char* m_displayName;
  CEffectPointerList m_effects;
};

// Something the player catches; its effects apply while it lasts.
class CDisease : public CNamedObject {
 public:
  static constexpr uint8_t kTag = 13;

  CDisease();
  ~CDisease() override;

  void Describe(CGame* game, CStr* text) const;
  void ApplyToPlayer(CPlayerServices* player);
  void SerializeEntry(CByteStream* stream, int32_t version);

  char* m_displayName;
  CEffectPointerList m_effects;
  // Scales the enchant cost of resisting or passing on the disease.
  uint8_t m_strength;
  uint8_t m_secondValue;
};

// The abilities of every loaded world, read from and written to one record.
class CAbilityList : public CNamedList {
 public:
  static constexpr uint8_t kListTag = 10;

  CAbility* GetAbility(int32_t index) const { return static_cast<CAbility*>(GetAt(index)); }
  // Appends the abilities of the record at the counter; counter + 1. False when the
  // record is missing or malformed.
  bool Load(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own abilities as one record at the counter; counter + 1.
  bool Save(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t version);
};

// The diseases of every loaded world, read from and written to one record.
class CDiseaseList : public CNamedList {
 public:
  static constexpr uint8_t kListTag = 12;

  CDisease* GetDisease(int32_t index) const { return static_cast<CDisease*>(GetAt(index)); }
  bool Load(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  bool Save(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t version);
};
