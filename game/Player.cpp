/*
 * Builds, resets and tears down the player and passes its messages on to the game. The constructor
 * fills the experience thresholds and the map from effect type to effect list out of constant
 * tables, and Reset leaves both as they are. Init has to supply the game context first, since the
 * message methods do nothing without it. The constructor and Reset each spell out the starting
 * values, so a new field needs a line in both.
 */
#include "game/Player.h"

#include "core/Text.h"
#include "game/Game.h"
#include "game/StateWatch.h"
#include "world/GameViewServices.h"
#include "world/ScriptRunnerServices.h"

namespace {

// The effect lists: the effect type each collects and its name. Types not listed go to
// list 0.
struct EffectListRow {
  int32_t list;
  int32_t type;
  const char* name;
};
// The constructor uses list and type as array indexes, so a type must stay below kEffectTypeSlots.
// The row {21, 28, "Paralysis"} sends type 28 to list 21.
constexpr EffectListRow kEffectListRows[] = {
    {1, 1, "Fortify skill"},      {2, 2, "Fortify attribute"}, {3, 5, "Fortify hp"},
    {4, 8, "Fortify unholy"},     {5, 10, "Fortify mana"},     {6, 11, "Fortify ac"},
    {7, 15, "Resist poison"},     {8, 16, "Resist paralysis"}, {9, 17, "Resist disease"},
    {10, 20, "Feather"},          {11, 22, "Resist magic"},    {12, 33, "Resist diseases"},
    {13, 34, "Resist spell"},     {14, 35, "Fortify spell"},   {15, 36, "Fortify magic"},
    {16, 38, "Fortify melee"},    {17, 39, "Magic immunity"},  {18, 42, "Detect secrets"},
    {19, 57, "Alcoholic"},        {20, 58, "Fortify outfit"},  {21, 28, "Paralysis"},
    {22, 27, "Curse"},            {23, 26, "Poison"},          {24, 25, "Damage"},
};
// List 0 has no row, hence the minus 1: 24 rows for 25 lists.
static_assert(sizeof(kEffectListRows) / sizeof(kEffectListRows[0]) == CPlayer::kEffectListCount - 1);

// Experience for levels 2 to 31; later levels grow by a rising increment.
constexpr uint32_t kFirstLevelXp[] = {
    400,     900,     1500,    2500,    4000,    7000,    11000,   17000,   25000,   40000,
    60000,   90000,   130000,  180000,  240000,  320000,  420000,  570000,  730000,  920000,
    1150000, 1410000, 1700000, 2020000, 2370000, 2750000, 3170000, 3630000, 4130000, 4570000,
};
constexpr int32_t kFirstComputedLevel = 32;
constexpr uint32_t kFirstIncrement = 580000;
constexpr uint32_t kFirstStep = 40000;
constexpr uint32_t kStepGrowth = 20000;

}  // namespace

CMarkedPosition::CMarkedPosition() : m_worldName("-"), m_x(0), m_y(0), m_direction(0) {}

CMarkedPosition::~CMarkedPosition() = default;

CPlayerEffect::CPlayerEffect()
    : m_name(nullptr), m_source(nullptr), m_value(0), m_duration(0), m_list(0), m_sourceKind(0), m_parameter(0) {}

CPlayerEffect::~CPlayerEffect() { FreeText(m_name); }

CPlayer::CPlayer()
    : m_isMale(1),
      m_hp(40),
      m_mana(40),
      m_level(1),
      m_xp(0),
      m_peakXp(0),
      m_restorableXp(0),
      m_nextLevelXp(0),
      m_levelXp{},
      m_permanentPotions(0),
      m_gold(0),
      m_attributes{},
      m_freeAttributePoints(0),
      m_attributeRaises{},
      m_skillOrder{},
      m_freeSkillPoints(0),
      m_skillRaises{},
      m_skills{},
      m_skillUses{},
      m_equipment{},
      m_fame(0),
      m_crime(0),
      m_outfit(0),
      m_armorClass(0),
      m_race(1),
      m_paralysisStatus(0),
      m_curseStatus(0),
      m_poisonStatus(0),
      m_game(nullptr),
      m_effectListOfType{},
      m_effectListNames{} {
  // The table must be filled before the next line reads it: level 1 ends at m_levelXp[2], which is
  // 400.
  BuildLevelTable();
  m_nextLevelXp = m_levelXp[m_level + 1];
  m_effectListNames[0] = "";
  for (const EffectListRow& row : kEffectListRows) {
    m_effectListOfType[row.type] = row.list;
    m_effectListNames[row.list] = row.name;
  }
}

// Members go in reverse order; the owning lists delete their entries. The others let go
// of their arrays without looking at the records, which the catalogues may have deleted
// already.
CPlayer::~CPlayer() {
  for (auto& spells : m_spells) spells.Reset();
  m_abilities.Reset();
  m_diseases.Reset();
}

void CPlayer::Init(CGame* game) {
  m_game = game;
  // Replaces the flags instead of adding to them, so anything set earlier is lost.
  m_flags = kFlagActive | kFlagPlayer;
}

void CPlayer::BuildLevelTable() {
  m_levelXp[0] = m_levelXp[1] = 0;
  int32_t level = 2;
  for (uint32_t xp : kFirstLevelXp) m_levelXp[level++] = xp;
  uint32_t increment = kFirstIncrement;
  uint32_t step = kFirstStep;
  // Level 32 needs 4570000 + 580000 = 5150000 and level 33 another 620000. The step grows after
  // levels 41, 51 and so on, once the increment has already moved: level 42 still adds 980000,
  // level 43 adds 1040000.
  for (level = kFirstComputedLevel; level < kLevelCount; ++level) {
    m_levelXp[level] = m_levelXp[level - 1] + increment;
    increment += step;
    if (level % 10 == 1) step += kStepGrowth;
  }
}

uint32_t CPlayer::GetNextLevelXp(int32_t level) const {
  // No level follows the last: the threshold nobody reaches ends every level loop.
  if (level < 0 || level >= kMaxLevel) return 0xFFFFFFFFu;
  // Level 98 reads the last entry, m_levelXp[99]; level 99 would read past the array.
  return m_levelXp[level + 1];
}

void CPlayer::Reset() {
  m_playerName.Assign("");
  m_faceName.Assign("");
  m_isMale = 1;
  m_hp = 40;
  m_mana = 40;
  m_level = 1;
  m_xp = m_peakXp = m_restorableXp = 0;
  m_nextLevelXp = GetNextLevelXp(m_level);
  m_permanentPotions = 0;
  m_gold = 0;
  for (int32_t i = 0; i < kAttributeSlots; ++i) m_attributes[i] = m_attributeRaises[i] = 0;
  m_freeAttributePoints = 0;
  for (uint8_t& skill : m_skillOrder) skill = 0;
  m_freeSkillPoints = 0;
  for (int32_t i = 0; i < kSkillSlots; ++i) m_skillRaises[i] = m_skills[i] = m_skillUses[i] = 0;
  // Reset is for the lists whose records are owned elsewhere; the lists that own their entries use
  // DeleteAll.
  for (auto& spells : m_spells) spells.Reset();
  m_quests.DeleteAll();
  // The slots point at items the inventory also holds, so they are emptied along with it and none
  // keeps a stale pointer.
  for (CItemInstance*& slot : m_equipment) slot = nullptr;
  m_inventory.Clear();
  m_inventory.m_id = m_inventory.m_flags = m_inventory.m_x = m_inventory.m_y = 0;
  m_abilities.Reset();
  m_diseases.Reset();
  m_knownNames.DeleteAll();
  m_fame = 0;
  m_crime = 0;
  m_outfit = 0;
  m_armorClass = 0;
  m_race = 1;
  m_paralysisStatus = m_curseStatus = m_poisonStatus = 0;
  m_marks.DeleteAll();
  m_messageText.Assign("");
  for (auto& list : m_effects) list.DeleteAll();
}

// The caller formats m_messageText first; the text stays there afterwards until it is assigned
// again.
void CPlayer::ShowMessageText() {
  if (m_game && m_game->m_runnerServices) m_game->m_runnerServices->ShowMessage(m_messageText.GetText(), 1);
}

void CPlayer::QueueViewMessage(const char* text, const char* sound) {
  if (m_game && m_game->m_gameView) m_game->m_gameView->QueueMessage(text, 1, sound);
}

// The caller passes the CInspector member to run, so each rule can pick the update that fits its
// change.
void CPlayer::NotifyInspector(void (CInspector::*update)()) {
  if (g_openInspector) (g_openInspector->*update)();
}
