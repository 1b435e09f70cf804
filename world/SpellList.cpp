/*
 * Holds the spells of the loaded worlds, moves them to and from records, and answers questions
 * about them: school, cost, strength and harm to a monster. Most answers come from walking a
 * spell's effects and looking up their types in the small tables below. The cost joins three
 * sources: the spell's own numbers, the skill that the list assigns to its school, and the
 * player's total in that skill. Init has to run before school names and skills can be had.
 */
#include "world/SpellList.h"

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Game.h"
#include "world/MapMonster.h"
#include "world/MonsterCatalogue.h"
#include "world/PlayerServices.h"
#include "world/RowRecord.h"

namespace {

constexpr uint8_t kRechargeWand = 49;

struct School {
  const char* name;
  int32_t skill;
};
// The row number is the school byte stored with a spell, so the order is part of the data format.
// Skill 0 means that no skill applies, as for the first and last rows.
const School kSchools[kSpellSchoolCount] = {
    {"", 0},
    {"Heal spells", 8},
    {"Protection spells", 9},
    {"Attack spells", 10},
    {"Mind spells", 11},
    {"Undead spells", 12},
    {"Environment spells", 13},
    {"Magic items", 0},
};

// The effect types whose strength means nothing.
const uint8_t kNoMagnitude[] = {4, 7, 12, 13, 14, 19, 21, 27, 37, 41, 46, 47, 48, 49, 52, 55};

bool IsWithoutMagnitude(uint8_t type) {
  for (uint8_t t : kNoMagnitude) {
    if (t == type) return true;
  }
  return false;
}

// How an effect type adds to the harm a spell does to a monster.
enum class Harm : uint8_t {
  None,
  Always,        // the value, also without a monster
  Undead,        // the value, on undead
  UndeadAll,     // all but one hit point, on undead
  UndeadCapped,  // the value up to all but one hit point, on undead
  Living,
  LivingAll,
  LivingCapped,
  Graphics,  // the value when the target name is the monster's graphics set
  BaseType,  // the value when the parameter is the monster's base type
};

struct HarmRule {
  uint8_t type;
  Harm harm;
};
// A type without a row does no harm as far as GetEffectOnMonster is concerned.
const HarmRule kHarmRules[] = {
    {25, Harm::Always},      {26, Harm::Always},       {29, Harm::Always},    {40, Harm::Always},
    {3, Harm::Undead},       {4, Harm::UndeadAll},     {5, Harm::UndeadCapped},
    {6, Harm::Living},       {7, Harm::LivingAll},     {8, Harm::LivingCapped},
    {23, Harm::Graphics},    {24, Harm::BaseType},
};

Harm HarmOf(uint8_t type) {
  for (const HarmRule& rule : kHarmRules) {
    if (rule.type == type) return rule.harm;
  }
  return Harm::None;
}

// Gives one effect's harm before magic resistance.
int64_t HarmOfEffect(const CEffect& effect, int32_t power, const CMonster* monster) {
  Harm harm = HarmOf(effect.m_type);
  if (harm == Harm::None) return 0;
  int64_t e = effect.GetValueAt(power);
  // This must come before the test for a monster, since these effects count without one.
  if (harm == Harm::Always) return e;
  if (!monster || !monster->m_type) return 0;
  const CMonsterType* type = monster->m_type;
  const bool undead = type->IsUndead();
  // Against a monster with 30 hit points this is 29: a capped effect worth 50 does 29, one worth
  // 10 does 10.
  int64_t allButOne = static_cast<int64_t>(monster->m_hp) - 1;
  switch (harm) {
    case Harm::Undead:
      return undead ? e : 0;
    case Harm::UndeadAll:
      return undead ? allButOne : 0;
    case Harm::UndeadCapped:
      return undead ? (allButOne < e ? allButOne : e) : 0;
    case Harm::Living:
      return undead ? 0 : e;
    case Harm::LivingAll:
      return undead ? 0 : allButOne;
    case Harm::LivingCapped:
      return undead ? 0 : (allButOne < e ? allButOne : e);
    case Harm::Graphics:
      return effect.m_targetName && type->m_graphicsName &&
                     CompareText(effect.m_targetName, type->m_graphicsName) == 0
                 ? e
                 : 0;
    case Harm::BaseType:
      return effect.m_parameter == type->m_baseKind ? e : 0;
    default:
      return 0;
  }
}

}  // namespace

CSpell::CSpell()
    : m_displayName(nullptr),
      m_description(nullptr),
      m_missileAnimation(nullptr),
      m_hitAnimation(nullptr),
      m_missilePicture(nullptr),
      m_hitPicture(nullptr),
      m_castSound(nullptr),
      m_hitSound(nullptr),
      m_text9(nullptr),
      m_enchantValue(0),
      m_costBase(0),
      m_costPerSkill(0),
      m_effects(4),
      m_school(3),
      m_targetKind(kTargetMissile),
      m_byte1(0),
      m_byte2(0) {}

CSpell::~CSpell() {
  for (char* text : {m_displayName, m_description, m_missileAnimation, m_hitAnimation, m_missilePicture,
                     m_hitPicture, m_castSound, m_hitSound, m_text9}) {
    FreeText(text);
  }
}

int32_t CSpell::GetSchoolSkill(const CGame* game) const {
  // A school byte beyond the table has no skill.
  if (!game || m_school >= kSpellSchoolCount) return 0;
  return game->m_spellList.m_schoolSkills[m_school];
}

// The second number is the cost added per 100 points of skill. With base 5, 25 per 100 and skill
// 30, the addition is 750 / 100, cut to 7, and the cost is 12. The product is formed in 64 bits so
// that it cannot overflow.
int32_t CSpell::GetCostAt(int32_t skill) const {
  return m_costBase + static_cast<int32_t>(static_cast<int64_t>(skill) * m_costPerSkill / 100);
}

int32_t CSpell::GetCost(const CGame* game) const {
  int32_t skill = GetSchoolSkill(game);
  CPlayerServices* player = game ? game->GetPlayerServices() : nullptr;
  // Without a game, a player or a skill for the school, the cost is just the base.
  return GetCostAt(player && skill ? player->GetSkillTotal(skill) : 0);
}

// One effect whose strength counts is enough. A spell without effects, or with effects of type 49
// alone, gives false.
bool CSpell::HasMagnitude() const {
  for (int32_t i = 0; i < m_effects.GetCount(); ++i) {
    if (!IsWithoutMagnitude(m_effects.GetEffect(i)->m_type)) return true;
  }
  return false;
}

bool CSpell::HasAreaEffect() const {
  for (int32_t i = 0; i < m_effects.GetCount(); ++i) {
    if (m_effects.GetEffect(i)->m_area) return true;
  }
  return false;
}

bool CSpell::HasRechargeEffect() const {
  for (int32_t i = 0; i < m_effects.GetCount(); ++i) {
    if (m_effects.GetEffect(i)->m_type == kRechargeWand) return true;
  }
  return false;
}

// Adds up the harm of the effects, then takes off the monster's magic resistance once, from the
// sum.
int32_t CSpell::GetEffectOnMonster(int32_t power, const CMap* map, const CMonster* monster) const {
  int64_t total = 0;
  for (int32_t i = 0; i < m_effects.GetCount(); ++i) total += HarmOfEffect(*m_effects.GetEffect(i), power, monster);
  if (monster && monster->m_type) {
    int64_t r = monster->m_type->GetMagicResistance(map, monster);
    // The part resisted is rounded toward zero: of 10 points at 25 percent, 250 / 100 gives 2, and
    // 8 remain. Taking it off each effect separately would round differently.
    total -= total * r / 100;
  }
  // The sum is kept in 64 bits and limited only here, so large effects do not wrap around to the
  // opposite sign.
  if (total > INT32_MAX) return INT32_MAX;
  if (total < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(total);
}

// Writing ignores the version limits tested here and puts out every current field; the version
// still goes to the effects.
void CSpell::SerializeEntry(CByteStream* stream, int32_t version) {
  bool writing = stream->IsWriting();
  stream->Tag(kTag);
  stream->Object(this);
  stream->CharStr(&m_displayName);
  stream->CharStr(&m_description);
  stream->CharStr(&m_missileAnimation);
  // Pictures alternate with animations here, unlike the order in the constructor. This order is
  // the record's layout and must stay.
  stream->CharStr(&m_missilePicture);
  stream->CharStr(&m_hitAnimation);
  stream->CharStr(&m_hitPicture);
  if (writing || version >= kVersionSpellSound) {
    stream->CharStr(&m_castSound);
    stream->CharStr(&m_hitSound);
  }
  if (!writing && version < kVersionSpellBlockDropped) {
    uint8_t* block = nullptr;
    uint16_t length = 0;
    // Older entries hold a block that is no longer kept. It still has to be read, or the fields
    // after it would be taken from its bytes.
    stream->Blob(&block, &length);
    FreeBytes(block);
  }
  stream->U16(&m_enchantValue);
  stream->U16(&m_costBase);
  stream->U16(&m_costPerSkill);
  m_effects.SerializeEffects(stream, version, 0);
  stream->U8(&m_school);
  stream->U8(&m_targetKind);
  stream->U8(&m_byte1);
  stream->U8(&m_byte2);
  if (writing || version >= kVersionSpellText9) stream->CharStr(&m_text9);
  // The school indexes tables of eight; a byte beyond them reads as none.
  if (!writing && m_school >= kSpellSchoolCount) m_school = 0;
}

CSpellList::CSpellList() : m_schoolNames(), m_schoolSkills() {}

// Until this has run, the constructor's zeros stand: every school has skill 0, so GetCost gives
// the base alone, and GetSchoolName answers "?".
void CSpellList::Init(CGame* game) {
  m_game = game;
  for (int32_t i = 0; i < kSpellSchoolCount; ++i) {
    m_schoolNames[i] = kSchools[i].name;
    m_schoolSkills[i] = kSchools[i].skill;
  }
}

bool CSpellList::Load(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  return ReadRecordPerRow<CSpell>(&m_records, database, counter, stream, kListTag,
                                  [version](CSpell* spell, CByteStream* s) {
                                    spell->SerializeEntry(s, version);
                                    return true;
                                  });
}

bool CSpellList::Save(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                      int32_t version) {
  return WriteRecordPerRow<CSpell>(m_records, world, writer, counter, stream, kListTag,
                                   [version](CSpell* spell, CByteStream* s) { spell->SerializeEntry(s, version); });
}

const char* CSpellList::GetSchoolName(int32_t school) const {
  // School 0 has an empty name in the table and gets the question mark like a number out of range.
  if (school < 1 || school >= kSpellSchoolCount || !m_schoolNames[school]) return "?";
  return m_schoolNames[school];
}

// One harmful effect makes the spell hostile; a name that no spell has counts as not hostile.
bool CSpellList::IsHostileSpell(const char* name) const {
  const CSpell* spell = FindSpell(name);
  if (!spell) return false;
  for (int32_t i = 0; i < spell->m_effects.GetCount(); ++i) {
    if (spell->m_effects.GetEffect(i)->IsHarmful()) return true;
  }
  return false;
}

bool CEffectPointerList::HasSpellOfSchool(CGame* game, int32_t school) const {
  if (!game) return false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const CEffect* effect = GetAt(i);
    // Only effects of the spell kind have a spell's name as their target name, so the others are
    // passed over before the lookup. A name not found in the list is skipped as well.
    if (effect->m_kind != kEffectKindSpell) continue;
    const CSpell* spell = game->m_spellList.FindSpell(effect->m_targetName);
    if (spell && spell->m_school == school) return true;
  }
  return false;
}
