#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "world/Effect.h"

class CByteStream;
class CGame;
class CMap;
class CMonster;
class CPdbDatabase;
class CPdbWriter;
class CWorld;

// Schools 1 to 7; 0 is none.
constexpr int32_t kSpellSchoolCount = 8;

// One spell: its school, cost, way of casting, pictures and sounds, and its effects.
class CSpell : public CNamedObject {
 public:
  static constexpr uint8_t kTag = 4;

  // Target kinds.
  enum : uint8_t { kTargetSelf = 1, kTargetTouch = 2, kTargetMissile = 3, kTargetLine = 4 };

  CSpell();
  ~CSpell() override;

  // The skill id that trains the spell's school; 0 for none.
  int32_t GetSchoolSkill(const CGame* game) const;
  // Mana at a skill level: base + skill x per-skill hundredths.
  int32_t GetCostAt(int32_t skill) const;
  // Mana for the player, at the player's total in the school skill.
  int32_t GetCost(const CGame* game) const;
  bool HasMagnitude() const;
  bool HasAreaEffect() const;
  bool HasRechargeEffect() const;
  // The harm the spell does at a power to a monster of the map, less the monster's
  // magic resistance; a null monster counts only the plain damage.
  int32_t GetEffectOnMonster(int32_t power, const CMap* map, const CMonster* monster) const;
  // The world form; the same calls read and write.
  void SerializeEntry(CByteStream* stream, int32_t version);

  char* m_displayName;
  char* m_description;
  char* m_missileAnimation;
  char* m_hitAnimation;
  char* m_missilePicture;
  char* m_hitPicture;
  char* m_castSound;
  char* m_hitSound;
  char* m_text9;
  uint16_t m_enchantValue;
  uint16_t m_costBase;
  uint16_t m_costPerSkill;
  CEffectPointerList m_effects;
  uint8_t m_school;
  uint8_t m_targetKind;
  uint8_t m_byte1;
  uint8_t m_byte2;
};

// The spells of every loaded world and the table of schools.
class CSpellList : public CNamedList {
 public:
  static constexpr uint8_t kListTag = 3;

  CSpellList();

  void Init(CGame* game);
  // Appends the spells of the list record at the counter and of the records after it;
  // the counter passes them all. False when a record is missing or malformed.
  bool Load(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own spells: the list record, then one record each.
  bool Save(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t version);

  CSpell* GetSpell(int32_t index) const { return static_cast<CSpell*>(GetAt(index)); }
  CSpell* FindSpell(const char* name) const { return static_cast<CSpell*>(FindByName(name)); }
  // "?" outside 1 to 7.
  const char* GetSchoolName(int32_t school) const;
  bool IsHostileSpell(const char* name) const;

  const char* m_schoolNames[kSpellSchoolCount];
  int32_t m_schoolSkills[kSpellSchoolCount];
};
