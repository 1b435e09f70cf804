// What the player knows and how the world sees the player: spells, quests, fame and
// crime, race, abilities and diseases, the status values and the mark slots.

#include <cstdint>

#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Player.h"
#include "game/StateWatch.h"
#include "world/AbilityList.h"
#include "world/Effect.h"
#include "world/Map.h"
#include "world/QuestList.h"
#include "world/RaceTable.h"
#include "world/SpellList.h"
#include "world/World.h"

namespace {

// Keeps what the player has learned or caught and answers questions about reputation, race, status
// and marked places. Names are resolved in the catalogues held by m_game; the spell, ability and
// disease lists store pointers to those shared records, while quests and marks are objects made
// for the player. A change usually edits the list or field first, then shows a message if report
// is set, and finally notifies the inspector. Gaining or losing an ability or disease also
// rebuilds its effects. The status values are only read here, since the effect lists maintain
// them.
constexpr int32_t kUndeadRace = 1;
// The school each race may not learn: heal magic for the undead, undead magic for the rest.
constexpr uint8_t kSchoolHeal = 1;
constexpr uint8_t kSchoolUndead = 5;
// Schools 1 to 6 count as knowing any spell.
constexpr int32_t kLastCountedSchool = 6;
// The effect type that damages every turn; resting is refused with it.
constexpr uint8_t kEffectDamageAll = 25;

constexpr int32_t kMinFame = -100;
constexpr int32_t kMaxFame = 100;
// Held in 64 bits to match the widened sum it is compared with in AddCrime.
constexpr int64_t kMaxCrime = 1000;

// Fame titles from the highest fame down: the first row whose lower bound the fame
// reaches.
struct FameTitle {
  // Inclusive lower bound.
  int32_t lowest;
  const char* title;
};
// The descending order decides the result: -30 fails every bound down to -19 and then reaches -49,
// giving "Corrupt".
constexpr FameTitle kFameTitles[] = {
    {100, "Saint"},   {80, "Blessed"}, {50, "Blameless"}, {20, "Virtuous"}, {1, "Good"},       {0, "Neutral"},
    {-19, "Immoral"}, {-49, "Corrupt"}, {-79, "Evil"},    {-99, "Pure evil"}, {kMinFame, "Demonic"},
};

// Outfit words from the lowest outfit up: the first row whose upper bound the outfit
// does not pass.
struct OutfitWord {
  // Inclusive upper bound: 20 is still "shabby" and 21 is "plain".
  int32_t highest;
  const char* word;
};
constexpr OutfitWord kOutfitWords[] = {
    {10, "threadbare"}, {20, "shabby"}, {40, "plain"}, {60, "regular"}, {80, "dressy"}, {90, "well dressed"},
    {95, "fashionable"},
};
// Used for an outfit above 95, the last bound in the table.
constexpr const char* kTopOutfitWord = "swell";

// Lets missing text go into a %s format or a string assignment as empty text.
const char* Safe(const char* text) { return text ? text : ""; }

// A school the player's spell lists can hold and a saved game keeps.
bool IsKeptSchool(int32_t school) { return school >= 1 && school < CPlayer::kSpellSchoolCount; }

template <class T, class Deleter>
T* FindNamed(const TPointerList<T, Deleter>& list, const char* name) {
  // A null name finds nothing and never reaches FindByName.
  return name ? list.FindByName(name) : nullptr;
}

}  // namespace

// ---- Spells ----

void CPlayer::LearnSpell(const char* spellName, int32_t report) {
  CSpell* spell = m_game ? m_game->m_spellList.FindSpell(spellName) : nullptr;
  if (!spell) return;
  // Has to come before the list access below, because it also checks that the spell's school is a
  // valid index into m_spells.
  if (!CanLearnSpell(spellName)) {
    if (report) {
      m_messageText.Format("You can't learn the %s spell.", Safe(spell->m_displayName));
      ShowMessageText();
    }
    return;
  }
  TPointerList<CSpell, CPlayerNoDelete>& known = m_spells[spell->m_school];
  // A spell already held is not added twice, and the message appears only when it was really
  // added.
  if (known.IndexOf(spell) < 0 && known.Add(spell) >= 0 && report) {
    m_messageText.Format("You have received the %s knowledge.", Safe(spell->m_displayName));
    ShowMessageText();
  }
  NotifyInspector(&CInspector::RefreshList);
}

void CPlayer::ForgetSpell(const char* spellName, int32_t report) {
  CSpell* spell = m_game ? m_game->m_spellList.FindSpell(spellName) : nullptr;
  // Covers an unknown spell, a school outside the kept range and a spell not held, so the index
  // below is valid.
  if (!KnowsSpellRecord(spell)) return;
  // Only the pointer leaves the list. The record belongs to the catalogue and is still read for
  // the message.
  m_spells[spell->m_school].Remove(spell);
  if (report) {
    m_messageText.Format("You have lost the %s knowledge.", Safe(spell->m_displayName));
    ShowMessageText();
  }
  NotifyInspector(&CInspector::RefreshList);
}

bool CPlayer::KnowsSpell(const char* spellName) {
  return m_game && KnowsSpellRecord(m_game->m_spellList.FindSpell(spellName));
}

// Compares pointers, not names, which works because LearnSpell stores the catalogue's own record.
bool CPlayer::KnowsSpellRecord(const CSpell* spell) const {
  return spell && IsKeptSchool(spell->m_school) && m_spells[spell->m_school].IndexOf(spell) >= 0;
}

bool CPlayer::CanLearnSpell(const char* spellName) {
  CSpell* spell = m_game ? m_game->m_spellList.FindSpell(spellName) : nullptr;
  return spell && IsKeptSchool(spell->m_school) && CanUseSpellOfSchool(spell);
}

bool CPlayer::CanUseSpellOfSchool(const CSpell* spell) {
  if (!spell) return false;
  // Each side has one forbidden school: 1 for the undead and 5 for the other races. The remaining
  // schools pass for both.
  return spell->m_school != (m_race == kUndeadRace ? kSchoolHeal : kSchoolUndead);
}

// A spell in a school above 6 can be held without counting here.
bool CPlayer::KnowsAnySpell() const {
  for (int32_t school = 1; school <= kLastCountedSchool; ++school) {
    if (m_spells[school].GetCount() > 0) return true;
  }
  return false;
}

// ---- Quests ----

namespace {

// The cast relies on the quest list holding nothing but CQuest records.
CQuest* FindQuest(CGame* game, const char* name) {
  return game ? static_cast<CQuest*>(game->m_questList.FindByName(name)) : nullptr;
}

// The catalogue's title, or the name when the catalogue no longer holds the quest.
const char* QuestTitle(CGame* game, const char* name) {
  CQuest* quest = FindQuest(game, name);
  return quest ? Safe(quest->m_title) : Safe(name);
}

}  // namespace

void CPlayer::AddQuest(const char* questName, int32_t report) {
  CQuest* quest = FindQuest(m_game, questName);
  // Adding a quest that is already held does nothing, so its solved or failed status is kept.
  if (!quest || FindNamed(m_quests, questName)) return;
  CPlayerQuest* received = new CPlayerQuest;
  // Only the name is copied. Title lookups go back to the catalogue, and the status belongs to the
  // player's own object.
  received->SetName(quest->GetName());
  if (m_quests.Add(received) < 0) return;
  if (report) {
    m_messageText.Format("You have a new quest: %s.", Safe(quest->m_title));
    ShowMessageText();
  }
  NotifyInspector(&CInspector::RefreshList);
}

namespace {

// The commands solvequest and failquest: the status is set, not combined.
void SetQuestStatus(CPlayer& player, const char* questName, uint8_t status, const char* format, int32_t report) {
  // A quest that was never received cannot be solved or failed.
  CPlayerQuest* quest = FindNamed(player.m_quests, questName);
  if (!quest) return;
  // Solving a failed quest therefore leaves it solved only.
  quest->m_status = status;
  if (report) {
    // The format must contain exactly one %s, which receives the title.
    player.m_messageText.Format(format, QuestTitle(player.m_game, questName));
    player.ShowMessageText();
  }
  player.NotifyInspector(&CInspector::RefreshList);
}

}  // namespace

void CPlayer::SolveQuest(const char* questName, int32_t report) {
  SetQuestStatus(*this, questName, CPlayerQuest::kSolved, "The %s quest has been solved.", report);
}

void CPlayer::FailQuest(const char* questName, int32_t report) {
  SetQuestStatus(*this, questName, CPlayerQuest::kFailed, "The %s quest has failed.", report);
}

// Solved and failed quests still count as held until they are removed.
int32_t CPlayer::HasQuest(const char* questName) { return FindNamed(m_quests, questName) != nullptr; }

int32_t CPlayer::IsQuestSolved(const char* questName) {
  const CPlayerQuest* quest = FindNamed(m_quests, questName);
  // Tests a single bit, so other bits in the status do not affect the answer.
  return quest && (quest->m_status & CPlayerQuest::kSolved);
}

int32_t CPlayer::IsQuestFailed(const char* questName) {
  const CPlayerQuest* quest = FindNamed(m_quests, questName);
  return quest && (quest->m_status & CPlayerQuest::kFailed);
}

void CPlayer::RemoveQuest(const char* questName, int32_t report) {
  CPlayerQuest* quest = FindNamed(m_quests, questName);
  if (!quest) return;
  // Taken out of the list before deletion, so the list never holds a pointer to a deleted quest.
  m_quests.Remove(quest);
  delete quest;
  // The name is read again after the deletion, so the caller must not pass text owned by the
  // player's quest object.
  CQuest* record = FindQuest(m_game, questName);
  // Without a catalogue record the quest still goes, but no message is shown.
  if (report && record) {
    m_messageText.Format("The %s quest has been removed.", Safe(record->m_title));
    ShowMessageText();
  }
  NotifyInspector(&CInspector::RefreshList);
}

// ---- Fame, crime, outfit and armour class ----

void CPlayer::AddFame(int32_t delta, int32_t report) {
  // Summed in 64 bits so that a large delta cannot overflow before the limits apply: 90 + 20 ends
  // at 100.
  int64_t fame = static_cast<int64_t>(m_fame) + delta;
  if (fame < kMinFame) fame = kMinFame;
  if (fame > kMaxFame) fame = kMaxFame;
  m_fame = static_cast<int16_t>(fame);
  if (report) {
    // The wording follows the sign of delta, not the change achieved, so it still says "increased"
    // at the upper limit.
    m_messageText.Format("Your fame has been %s.", delta < 0 ? "decreased" : "increased");
    ShowMessageText();
  }
  NotifyInspector(&CInspector::UpdateFame);
}

int16_t CPlayer::GetFame() { return m_fame; }

const char* CPlayer::GetFameTitle() const {
  for (const FameTitle& row : kFameTitles) {
    if (m_fame >= row.lowest) return row.title;
  }
  // Reached only if the fame lies below the lowest bound of the table.
  return kFameTitles[sizeof kFameTitles / sizeof kFameTitles[0] - 1].title;
}

int32_t CPlayer::IsGood() { return m_fame >= 0; }

int32_t CPlayer::IsEvil() { return m_fame < 0; }

void CPlayer::AddCrime(int32_t delta, int32_t report) {
  // The signed 64-bit sum can go below zero, which the unsigned field could not show: 30 - 50
  // becomes -20 and is then raised to 0.
  int64_t crime = static_cast<int64_t>(m_crime) + delta;
  if (crime < 0) crime = 0;
  if (crime > kMaxCrime) crime = kMaxCrime;
  m_crime = static_cast<uint32_t>(crime);
  if (report) {
    if (delta > 0) {
      m_messageText.Assign("You have committed a crime.");
    } else {
      // Reads the value after limiting: 30 - 50 reports cleared records, while 30 - 10 reports a
      // lessened status.
      m_messageText.Assign(m_crime == 0 ? "Your crime records have been cleared." : "Your criminal status has lessened.");
    }
    ShowMessageText();
  }
  NotifyInspector(&CInspector::UpdateCrime);
}

void CPlayer::ClearCrime(int32_t report) {
  // With nothing to clear, no message appears even when report is set.
  if (m_crime == 0) return;
  m_crime = 0;
  if (report) {
    m_messageText.Assign("Your crime records have been cleared.");
    ShowMessageText();
  }
  NotifyInspector(&CInspector::UpdateCrime);
}

int32_t CPlayer::GetCrime() { return static_cast<int32_t>(m_crime); }

// Each point of crime costs 100 gold, so 1000 points need 100000. With no crime the answer is yes
// even without gold.
int32_t CPlayer::CanPayCrimeGold() { return static_cast<uint64_t>(m_gold) >= static_cast<uint64_t>(m_crime) * 100; }

int32_t CPlayer::GetOutfit() { return m_outfit; }

const char* CPlayer::GetOutfitName() const {
  for (const OutfitWord& row : kOutfitWords) {
    if (m_outfit <= row.highest) return row.word;
  }
  return kTopOutfitWord;
}

// Keeps only the low eight bits, while GetAc returns the value without that cut.
uint8_t CPlayer::GetArmorClass() { return static_cast<uint8_t>(m_armorClass); }

// Both output pointers are ignored, so callers must not expect them to be filled.
int32_t CPlayer::GetAc(int32_t* /*modified*/, int32_t* /*base*/) const { return m_armorClass; }

// ---- Race and gender ----

const char* CPlayer::GetRaceName() const { return m_game ? Safe(m_game->m_raceTable.GetRaceName(m_race)) : ""; }

// Gives the record's key rather than the name from GetRaceName. Without a game or a matching race
// the result is empty text, never null.
const char* CPlayer::GetRaceId() const {
  const CRace* race = m_game ? m_game->m_raceTable.GetRace(m_race) : nullptr;
  return race ? Safe(race->m_key.GetName()) : "";
}

int32_t CPlayer::GetRace() { return m_race; }

int32_t CPlayer::IsUndead() { return m_race == kUndeadRace; }

int32_t CPlayer::IsRace(int32_t race) { return m_race == race; }

int32_t CPlayer::IsMale() { return m_isMale; }

// ---- Abilities and diseases ----

namespace {

// After an ability or disease came or went: its effects again, the message and the list.
template <class T>
void ReportHeldChange(CPlayer& player, const T* record, void (CPlayer::*reapply)(), const char* format,
                      int32_t report) {
  (player.*reapply)();
  if (report) {
    // The record can still be read after a loss, because the held lists do not own it.
    player.m_messageText.Format(format, Safe(record->m_displayName));
    player.ShowMessageText();
  }
  player.NotifyInspector(&CInspector::RefreshList);
}

// Holds the catalogue's record of that name unless one is held already.
template <class T>
void Gain(CPlayer& player, TPointerList<T, CPlayerNoDelete>& held, T* record, const char* name,
          void (CPlayer::*reapply)(), const char* format, int32_t report) {
  // An unknown name, a record already held or a failed add ends here, so a second infection with
  // the same disease neither stacks nor shows a message.
  if (!record || FindNamed(held, name) || held.Add(record) < 0) return;
  ReportHeldChange(player, record, reapply, format, report);
}

template <class T>
void Lose(CPlayer& player, TPointerList<T, CPlayerNoDelete>& held, const char* name, void (CPlayer::*reapply)(),
          const char* format, int32_t report) {
  // Searched among the held records and not in the catalogue, so losing something works even when
  // m_game is null.
  T* record = FindNamed(held, name);
  if (!record) return;
  // Must happen before the effects are reapplied, because they are rebuilt from what the list
  // still holds.
  held.Remove(record);
  ReportHeldChange(player, record, reapply, format, report);
}

}  // namespace

void CPlayer::GainAbility(const char* name, int32_t report) {
  CAbility* ability = m_game ? static_cast<CAbility*>(m_game->m_abilityList.FindByName(name)) : nullptr;
  // The rebuild drops all effects of the ability kind and applies every held ability again, so no
  // effect is counted twice.
  Gain(*this, m_abilities, ability, name, &CPlayer::ReapplyAbilityEffects, "You have gained the %s ability.", report);
}

void CPlayer::LoseAbility(const char* name, int32_t report) {
  Lose(*this, m_abilities, name, &CPlayer::ReapplyAbilityEffects, "You have lost the %s ability.", report);
}

int32_t CPlayer::HasAbility(const char* name) { return FindNamed(m_abilities, name) != nullptr; }

void CPlayer::Infect(const char* name, int32_t report) {
  CDisease* disease = m_game ? static_cast<CDisease*>(m_game->m_diseaseList.FindByName(name)) : nullptr;
  // The disease rebuild replaces only effects whose source is a disease; those from items or
  // spells stay.
  Gain(*this, m_diseases, disease, name, &CPlayer::ReapplyDiseaseEffects, "You have been infected by %s.", report);
}

void CPlayer::Cure(const char* name, int32_t report) {
  Lose(*this, m_diseases, name, &CPlayer::ReapplyDiseaseEffects, "You have been cured of %s.", report);
}

int32_t CPlayer::HasDisease(const char* name) {
  // A missing or empty name asks whether there is any disease at all.
  if (!name || !*name) return m_diseases.GetCount() > 0;
  return FindNamed(m_diseases, name) != nullptr;
}

const char* CPlayer::GetDiseaseName() const {
  // Only the first disease in the list is named, even when several are held.
  const CDisease* disease = m_diseases.GetAt(0);
  return disease ? Safe(disease->m_displayName) : "";
}

bool CPlayer::HasDiseaseEffect25() const {
  for (int32_t i = 0; i < m_diseases.GetCount(); ++i) {
    const CEffectPointerList& effects = m_diseases.GetAt(i)->m_effects;
    for (int32_t e = 0; e < effects.GetCount(); ++e) {
      // One such effect in any held disease is enough. DiseaseTick takes hit points for the same
      // effect type.
      if (effects.GetAt(e)->m_type == kEffectDamageAll) return true;
    }
  }
  return false;
}

// ---- Status values ----

int32_t CPlayer::IsPoisoned() { return m_poisonStatus > 0; }

// Already 0 or 1, set by UpdateStatusValues whenever the effect lists change.
int32_t CPlayer::IsParalyzed() { return m_paralysisStatus; }

int32_t CPlayer::IsCursed() { return m_curseStatus; }

// Looks at the list itself, as no status field is kept for this.
bool CPlayer::HasMagicImmunity() const { return m_effects[kListMagicImmunity].GetCount() > 0; }

int32_t CPlayer::GetResistanceSum() const { return GetEffectSum(kListFortifyMagic, 0, nullptr, nullptr); }

// ---- Mark slots ----

void CPlayer::EnsureMarkSlots() {
  // One slot for every five points, and at least one: 23 gives 4 slots, and 4 still gives 1.
  int32_t wanted = GetAttributeTotal(4, nullptr, nullptr, 1) / 5;
  if (wanted < 1) wanted = 1;
  // The list only grows, so marks already set survive when the attribute drops later.
  while (m_marks.GetCount() < wanted) {
    // Stops when the list refuses another slot; the count would not rise and the loop would never
    // end.
    if (m_marks.Add(new CMarkedPosition) < 0) return;
  }
}

CMarkedPosition* CPlayer::GetMark(int32_t index) const { return m_marks.GetAt(index); }

void CPlayer::SetMark(int32_t index, const CWorld* world, const CMap* map, int32_t x, int32_t y, int32_t direction) {
  CMarkedPosition* mark = GetMark(index);
  // An index without a slot is ignored, so EnsureMarkSlots has to have made the slot first.
  if (!mark) return;
  // A null world writes an empty name here, which makes HasAnyMark treat the slot as unused.
  mark->m_worldShortName.Assign(world ? Safe(world->GetShortName().GetText()) : "");
  mark->m_worldName.Assign(world ? Safe(world->GetName().GetText()) : "");
  mark->m_mapName.Assign(map ? Safe(map->GetName()) : "");
  mark->m_mapTitle.Assign(map ? Safe(map->m_title) : "");
  // Position and direction are stored in one byte each, so only 0 to 255 survives unchanged.
  mark->m_x = static_cast<uint8_t>(x);
  mark->m_y = static_cast<uint8_t>(y);
  mark->m_direction = static_cast<uint8_t>(direction);
}

bool CPlayer::HasAnyMark() const {
  for (int32_t i = 0; i < m_marks.GetCount(); ++i) {
    // Slots exist before they are used, so the world's short name and not the count tells whether
    // a mark was set.
    if (!m_marks.GetAt(i)->m_worldShortName.IsEmpty()) return true;
  }
  return false;
}
