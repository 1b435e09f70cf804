#pragma once

#include <cstdint>

#include "core/PointerList.h"

class CByteStream;
class CMonsterType;

// A monster standing on a map.
class CMonster {
 public:
  static constexpr uint8_t kFlagScript = 0x01;      // created by a script
  static constexpr uint8_t kFlagHostile = 0x02;     // aggressive when its type says so
  static constexpr uint8_t kFlagAggressive = 0x04;
  static constexpr uint8_t kFlagPoisoned = 0x80;    // while poison hurts it
  // Flags that the game view keeps below the poisoned bit.
  static constexpr uint8_t kFlagsKeptByPoison = 0x1F;
  static constexpr uint8_t kPoisonDisplayTurns = 10;

  CMonster();

  // The type's maximum hit points; 0 for a monster whose type is unknown.
  int32_t GetMaxHp() const;
  // Hit points v, then cut to 0 .. the maximum.
  void SetHp(int32_t v);
  void AddHp(int32_t d);
  void SetFullHp();
  // 0 to 100; 0 when the maximum is 0.
  int32_t GetHpPercent() const;
  // Never for city people.
  bool IsAggressive() const;
  void SetAggressive();
  void SetPeaceful();

  // The entry of the world's monsters record; the type through table E of the game's
  // current world (null when it names none).
  void Serialize(CByteStream* stream, int32_t version, int32_t writing);
  // The entry of a saved map state after the id and type: the fields that are not 0.
  // Loading sets an absent field to 0.
  void SaveState(CByteStream* stream);
  void LoadState(CByteStream* stream);

  CMonsterType* m_type;  // null when no loaded world defines it
  uint16_t m_viewSlot;   // entry in the game view's creature table
  int16_t m_hp;
  uint8_t m_id;
  uint8_t m_flags;
  uint8_t m_startFlags;  // as the world file stores them
  uint8_t m_boundInstanceId;
  uint8_t m_containerId;
  uint8_t m_poisonDisplayCounter;  // counted down by the game view
  uint8_t m_x;
  uint8_t m_y;
  uint8_t m_homeX;
  uint8_t m_homeY;
};

// Kinds of effect entries.
enum : uint8_t {
  kMapEffectDisease = 1,
  kMapEffectEffect = 2,
};

// One active effect or disease of a monster.
class CMapEffect {
 public:
  CMapEffect();
  ~CMapEffect();
  CMapEffect(const CMapEffect&) = delete;
  CMapEffect& operator=(const CMapEffect&) = delete;

  // A copy of the text (null for none).
  void SetName(const char* name);
  // Both absent, or equal texts.
  bool HasName(const char* name) const;

  char* m_name;  // the disease, or the effect's target; owned heap text
  int16_t m_value;
  int8_t m_duration;  // turns left; 0 lasts until removed
  int8_t m_type;
  uint8_t m_kind;
  uint8_t m_subId;  // the effect's parameter
};

// The active effects of one monster of a map.
class CMapEffectList {
 public:
  explicit CMapEffectList(uint8_t monsterId = 0) : m_monsterId(monsterId), m_entries(4) {}

  // The entry of a saved map state; loading appends the entries.
  void SaveState(CByteStream* stream);
  void LoadState(CByteStream* stream);

  uint8_t m_monsterId;
  TPointerList<CMapEffect> m_entries;
};

// The value a stored percent-like effect value stands for: values beyond +-100 carry an
// offset of 100.
int32_t EffectiveValue(int32_t stored);
