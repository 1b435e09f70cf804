// The player's numbers: attributes, skills, hit points, mana, experience and level,
// and what is derived from them.
#include <algorithm>
#include <cstdlib>

#include "core/Text.h"
#include "game/Game.h"
#include "game/Player.h"
#include "game/StateWatch.h"
#include "world/GameViewServices.h"

namespace {

constexpr int32_t kUndeadRace = 1;
// Each race has one skill that reads as 0 and cannot be changed, used or trained: this one for the
// undead, kExcludedSkill for everybody else.
constexpr int32_t kUndeadExcludedSkill = 8;
constexpr int32_t kExcludedSkill = 12;
constexpr int32_t kDualWieldSkill = 4;
constexpr uint16_t kMaxUses = 255;
// Tested before 2 is added, so a count below it ends at 254 at most and still fits a byte.
constexpr uint16_t kMaxRaises = 253;
constexpr int32_t kMaxSkillValue = 32767;
// The most that one ChangeAttribute call can add or take, whatever is asked.
constexpr int32_t kMaxAttributeDelta = 10;
constexpr int32_t kMaxPercent = 100;
constexpr uint16_t kMaxWord = 0xFFFF;
constexpr uint32_t kMaxXp = 0xFFFFFFFFu;

// Weapon kinds that shoot the ammunition of slot 12.
constexpr uint8_t kShortBow = 9;
constexpr uint8_t kLongBow = 10;
constexpr uint8_t kCrossbow = 12;

// The drink modifier of each attribute: the divisor when heavily drunk, otherwise, and
// the direction it moves the attribute.
struct DrinkRow {
  // Not larger than the ordinary divisor in any row, so heavy drinking moves an attribute further.
  int32_t heavyDivisor;
  int32_t divisor;
  int32_t sign;
};
// Indexed by attribute number: drink raises 1 and 3 and lowers 2, 4 and 5. Row 0 belongs to no
// attribute; its divisors of 1 and sign of 0 keep it harmless.
constexpr DrinkRow kDrinkRows[CPlayer::kAttributeSlots] = {
    {1, 1, 0}, {8, 10, 1}, {5, 10, -1}, {8, 10, 1}, {5, 10, -1}, {5, 10, -1},
};

// A change of zero counts as "increased".
const char* ChangeWord(int64_t delta) { return delta < 0 ? "decreased" : "increased"; }

// Takes 64 bits so that callers can add first and clamp afterwards without wrapping.
uint16_t ClampWord(int64_t value) { return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, kMaxWord)); }

uint32_t ClampXp(int64_t value) { return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, kMaxXp)); }

// The change rule of hit points and mana: the value after it and the change reported.
int32_t ChangePool(uint16_t* value, int32_t maximum, int32_t delta, int32_t beyondMaximum) {
  // Widened so that neither the negation of delta nor the sums below can overflow.
  int64_t v = *value;
  int64_t reported = delta;
  if (delta < 0) {
    if (v < -static_cast<int64_t>(delta)) {
      // The report is cut to what was there: 5 points with a change of -8 become 0, reported as
      // -5.
      reported = -v;
      v = 0;
    } else {
      v += delta;
    }
  } else if (v >= maximum) {
    // A value above the maximum is kept, not pulled down to it; only beyondMaximum lets it grow
    // further.
    if (beyondMaximum) v += delta;
  } else if (v + delta <= maximum || beyondMaximum) {
    v += delta;
  } else {
    // A gain that would cross the maximum is shortened: 45 of 50 with +10 becomes 50, reported as
    // 5.
    reported = maximum - v;
    v = maximum;
  }
  *value = ClampWord(v);
  return static_cast<int32_t>(reported);
}

// Hit points and mana: the value, its maximum, what is said about it and the update.
struct PoolRow {
  // Pointers to members let hit points and mana share the three functions below; a row supplies
  // all that differs.
  uint16_t CPlayer::*value;
  // A method and not a field, because the maximum is derived anew from attributes, effects and
  // drink at each use.
  int32_t (CPlayer::*maximum)() const;
  const char* changed;   // "Your hp has been %s by %ld."
  const char* set;       // "Your hp is %ld."
  const char* restored;
  void (CInspector::*update)();
};
constexpr PoolRow kHpRow = {&CPlayer::m_hp, &CPlayer::GetMaxHp, "Your hp has been %s by %ld.", "Your hp is %ld.",
                            "Your full health has been restored.", &CInspector::UpdateHp};
constexpr PoolRow kManaRow = {&CPlayer::m_mana, &CPlayer::GetMaxMana, "Your mana has been %s by %ld.",
                              "Your mana is %ld.", "Your full mana has been restored.", &CInspector::UpdateMana};

// Limits the value to 0..65535 only, so a caller can set more than the maximum.
void SetPool(CPlayer* p, const PoolRow& row, int32_t value, int32_t report) {
  p->*row.value = ClampWord(value);
  if (report) {
    // Formats the stored value, not the argument, so the message shows the number after clamping.
    p->m_messageText.Format(row.set, static_cast<int32_t>(p->*row.value));
    p->ShowMessageText();
  }
  p->NotifyInspector(row.update);
}

void ChangePoolReported(CPlayer* p, const PoolRow& row, int32_t delta, int32_t report, int32_t beyondMaximum) {
  int32_t reported = ChangePool(&(p->*row.value), (p->*row.maximum)(), delta, beyondMaximum);
  if (report) {
    // The direction is in the word, so the number is printed without its sign.
    p->m_messageText.Format(row.changed, ChangeWord(reported), std::abs(reported));
    p->ShowMessageText();
  }
  p->NotifyInspector(row.update);
}

void RestorePool(CPlayer* p, const PoolRow& row, int32_t report) {
  int32_t maximum = (p->*row.maximum)();
  // Only raises: a value already above the maximum stays as it is.
  if (p->*row.value < maximum) p->*row.value = ClampWord(maximum);
  if (report) {
    p->m_messageText.Assign(row.restored);
    p->ShowMessageText();
  }
  p->NotifyInspector(row.update);
}

}  // namespace

// ---- Attributes ----

int32_t CPlayer::GetExcludedSkill() const { return m_race == kUndeadRace ? kUndeadExcludedSkill : kExcludedSkill; }

// Each entry's value carries an offset of 100, taken off here: drinks stored as 105 and 112 sum to
// 17.
int32_t CPlayer::GetDrinkSum() const {
  int32_t sum = 0;
  const TPointerList<CPlayerEffect>& drinks = m_effects[kListAlcoholic];
  for (int32_t i = 0; i < drinks.GetCount(); ++i) sum += drinks.GetAt(i)->m_value - 100;
  return sum;
}

int32_t CPlayer::GetDrinkModifier(int32_t attribute) const {
  int32_t d = GetDrinkSum();
  // Without the zero test the + 1 below would change the attributes of a sober player.
  if (d == 0 || attribute < 1 || attribute >= kAttributeSlots) return 0;
  const DrinkRow& row = kDrinkRows[attribute];
  // Must ask for the total without drink. With it, GetAttributeTotal would call this method again
  // and the two would recurse without end.
  bool heavy = d > 2 * GetAttributeTotal(3, nullptr, nullptr, 0);
  // The + 1 makes even a small drink count. With a sum of 24 and a total of 10 in attribute 3, 24
  // > 20 is heavy: attribute 1 gains 24 / 8 + 1 = 4 and attribute 2 loses 24 / 5 + 1 = 5. A sum of
  // 15 is not heavy and gives 2 in both directions.
  return row.sign * (d / (heavy ? row.heavyDivisor : row.divisor) + 1);
}

int32_t CPlayer::GetAttributeTotal(int32_t attribute, int32_t* modified, int32_t* base, int32_t withDrink) const {
  int32_t unusedModified = 0;
  int32_t unusedBase = 0;
  // Both outputs are optional; pointing them at locals lets the rest write without testing.
  if (!modified) modified = &unusedModified;
  if (!base) base = &unusedBase;
  *modified = 0;
  *base = 0;
  // A valid attribute totals at least 1, so a result of 0 can only mean that the number is out of
  // range.
  if (attribute < 1 || attribute >= kAttributeSlots) return 0;
  *base = m_attributes[attribute];
  int32_t total = *base + GetEffectSum(kListFortifyAttribute, attribute, nullptr, modified);
  if (withDrink) {
    total += GetDrinkModifier(attribute);
    *modified = 1;
  }
  return std::max(total, 1);
}

int32_t CPlayer::GetAttributeValue(int32_t attribute) { return GetAttributeTotal(attribute, nullptr, nullptr, 1); }

int32_t CPlayer::GetAttributeTotalByName(const char* name) {
  return m_game ? GetAttributeValue(m_game->m_attributeTable.FindIndex(name)) : 0;
}

// The stored word alone, without effects or drink.
uint16_t CPlayer::GetRawAttribute(int32_t attribute) {
  return attribute >= 1 && attribute < kAttributeSlots ? m_attributes[attribute] : 0;
}

// Spends one free point and one permitted raise. Only the attribute number is checked here, so the
// caller must first make sure that both are available; 0 means nothing was spent.
int32_t CPlayer::RaiseAttribute(int32_t attribute) {
  if (attribute < 1 || attribute >= kAttributeSlots) return 0;
  --m_freeAttributePoints;
  --m_attributeRaises[attribute];
  ++m_attributes[attribute];
  return 1;
}

void CPlayer::ChangeAttribute(int32_t attribute, int32_t delta, int32_t report) {
  if (attribute < 1 || attribute >= kAttributeSlots) return;
  int32_t value = m_attributes[attribute];
  delta = std::clamp(delta, -kMaxAttributeDelta, kMaxAttributeDelta);
  // Shortens a loss so that 1 is left: 3 with -10 becomes a change of -2. Since delta itself is
  // adjusted, the message names the change really made.
  if (value + delta < 1) delta = 1 - value;
  // The attribute is a 16-bit word.
  delta = std::min(delta, kMaxWord - value);
  m_attributes[attribute] = static_cast<uint16_t>(value + delta);
  if (delta != 0 && report) {
    const char* name = m_game ? m_game->m_attributeTable.GetName(attribute) : nullptr;
    m_messageText.Format("Your %s has been %s by %d.", name ? name : "", ChangeWord(delta), std::abs(delta));
    ShowMessageText();
  }
  NotifyInspector(&CInspector::UpdateAttributes);
}

void CPlayer::ChangeAttributeByName(const char* name, int32_t delta, int32_t report) {
  if (m_game) ChangeAttribute(m_game->m_attributeTable.FindIndex(name), delta, report);
}

// ---- Skills ----

int32_t CPlayer::GetSkillTotal(int32_t skill) { return GetSkillTotalEx(skill, nullptr, nullptr); }

// The excluded skill gives 0 even if a value or an effect is stored for it. Unlike an attribute
// total, the result is not lifted to a minimum.
int32_t CPlayer::GetSkillTotalEx(int32_t skill, int32_t* modified, int32_t* base) const {
  int32_t unusedModified = 0;
  int32_t unusedBase = 0;
  if (!modified) modified = &unusedModified;
  if (!base) base = &unusedBase;
  *modified = 0;
  *base = 0;
  if (skill < 1 || skill >= kSkillSlots || skill == GetExcludedSkill()) return 0;
  *base = m_skills[skill];
  return *base + GetEffectSum(kListFortifySkill, skill, nullptr, modified);
}

int32_t CPlayer::GetSkillTotalByName(const char* name) {
  return m_game ? GetSkillTotal(m_game->m_skillTable.FindIndex(name)) : 0;
}

// Reads a comma-separated list of skill names and puts the key name of the best one in result,
// which stays empty when none is known. Names are looked up exactly as they stand between the
// commas, spaces included.
void CPlayer::GetHighestSkillName(const char* list, CStr* result) {
  result->Assign("");
  if (!m_game || !list) return;
  int32_t best = 0;
  bool any = false;
  const char* start = list;
  while (true) {
    const char* end = start;
    while (*end && *end != ',') ++end;
    CStr name;
    name.AppendChars(start, static_cast<int32_t>(end - start));
    int32_t skill = m_game->m_skillTable.FindIndex(name.GetText());
    // Index 0 marks a name the table does not know; it is passed over.
    if (skill != 0) {
      int32_t total = GetSkillTotal(skill);
      // The flag lets the first known skill win even with a total of 0 or less. The strict
      // comparison leaves ties with the earlier name: totals 10, 25, 25 choose the second.
      if (!any || total > best) {
        const CSkill* row = m_game->m_skillTable.GetEntry(skill);
        result->Assign(row ? row->m_key.GetName() : "");
        best = total;
        any = true;
      }
    }
    // Tested after the name is handled, so the last one, which has no comma behind it, is not
    // lost.
    if (!*end) break;
    start = end + 1;
  }
}

// Returns the points spent, or 0 for a bad number. As with RaiseAttribute, the caller must check
// beforehand that enough points and a permitted raise are left.
int32_t CPlayer::RaiseSkill(int32_t skill) {
  if (skill < 1 || skill >= kSkillSlots) return 0;
  const uint8_t* primary = m_skillOrder;
  // The first kPrimarySkillCount entries of m_skillOrder are the cheap skills at 1 point; the rest
  // cost 2.
  int32_t cost = std::find(primary, primary + kPrimarySkillCount, skill) != primary + kPrimarySkillCount ? 1 : 2;
  ++m_skills[skill];
  --m_skillRaises[skill];
  m_freeSkillPoints = static_cast<uint16_t>(m_freeSkillPoints - cost);
  return cost;
}

void CPlayer::ChangeSkill(int32_t skill, int32_t delta, int32_t report) {
  if (skill < 1 || skill >= kSkillSlots || skill == GetExcludedSkill()) return;
  int32_t value = m_skills[skill];
  int32_t changed = std::clamp(value + delta, 0, kMaxSkillValue);
  m_skills[skill] = static_cast<uint16_t>(changed);
  if (report) {
    const char* name = m_game ? m_game->m_skillTable.GetName(skill) : nullptr;
    // Reports the change after clamping: a skill of 5 with -8 is said to have decreased by 5.
    m_messageText.Format("Your %s skill has been %s by %d.", name ? name : "", ChangeWord(changed - value),
                         std::abs(changed - value));
    ShowMessageText();
  }
  NotifyInspector(&CInspector::UpdateSkills);
}

void CPlayer::ChangeSkillByName(const char* name, int32_t delta, int32_t report) {
  if (m_game) ChangeSkill(m_game->m_skillTable.FindIndex(name), delta, report);
}

// These counts decide which skills PickLevelUpSkills raises. They stop at 255 instead of starting
// over, which would turn the most used skill into the least used.
void CPlayer::CountSkillUse(int32_t skill) {
  if (skill < 1 || skill >= kSkillSlots || skill == GetExcludedSkill()) return;
  if (m_skillUses[skill] < kMaxUses) ++m_skillUses[skill];
}

bool CPlayer::MainWeaponIsLauncher() const {
  const CItemInstance* main = m_equipment[kSlotMainHand];
  if (!main || !main->m_type) return false;
  uint8_t kind = main->m_type->m_subtype;
  return kind == kShortBow || kind == kLongBow || kind == kCrossbow;
}

void CPlayer::CountWeaponSkillUse() {
  const CItemInstance* main = m_equipment[kSlotMainHand];
  const CItemInstance* off = m_equipment[kSlotOffHand];
  bool mainIsWeapon = main && main->m_type && main->m_type->m_category == kItemWeapon;
  bool offIsWeapon = off && off->m_type && off->m_type->m_category == kItemWeapon;
  // Reads the item's type without testing it, so both calls below establish that it is there. An
  // item may train one skill, two or none.
  auto count = [this](const CItemInstance* item) {
    int32_t first = 0;
    int32_t second = 0;
    item->m_type->GetSkills(&first, &second);
    if (first != 0) CountSkillUse(first);
    if (second != 0) CountSkillUse(second);
  };
  // The main-hand item counts whatever its category, while the off hand counts only with a weapon.
  if (main && main->m_type) count(main);
  // With a launcher in the main hand, the off-hand item is not what strikes, so it earns no use.
  if (offIsWeapon && !MainWeaponIsLauncher()) count(off);
  // Skill 4 is excluded for no race, so its counter is stepped directly, with the same cap as in
  // CountSkillUse.
  if (mainIsWeapon && offIsWeapon && m_skillUses[kDualWieldSkill] < kMaxUses) ++m_skillUses[kDualWieldSkill];
}

bool CPlayer::CanTrainSkill(int32_t skill) {
  if (skill < 1 || skill >= kSkillSlots || skill == GetExcludedSkill()) return false;
  const CSkill* row = m_game ? m_game->m_skillTable.GetEntry(skill) : nullptr;
  int32_t attribute = row ? row->m_attribute : 0;
  int32_t governing = attribute >= 1 && attribute < kAttributeSlots ? m_attributes[attribute] : 0;
  // The limit is twice the stored governing attribute, without effects or drink. With 12 a skill
  // can be trained while it is at most 23, so it ends at 24. With no game or table row the
  // attribute counts as 0 and nothing can be trained.
  return m_skills[skill] < 2 * governing;
}

// ---- Hit points and mana ----

int32_t CPlayer::GetMaxHp() const { return GetMaxHpEx(nullptr); }

int32_t CPlayer::GetMaxHpEx(int32_t* modified) const {
  int32_t found = 0;
  // A fortify effect of the other kind stays without influence, since just one of the two lists is
  // read.
  int32_t list = m_race == kUndeadRace ? kListFortifyUnholy : kListFortifyHp;
  // Drink counts through the attribute. With attribute 3 at 10 and a drink sum of 24 it becomes
  // 14, so the maximum goes from 40 to 56 and falls back when the drink wears off.
  int32_t hp = 4 * GetAttributeTotal(3, nullptr, nullptr, 1) + GetEffectSum(list, 0, nullptr, &found);
  if (modified) *modified = found || GetDrinkSum() != 0 ? 1 : 0;
  return hp;
}

int32_t CPlayer::GetMaxMana() const { return GetMaxManaEx(nullptr); }

int32_t CPlayer::GetMaxManaEx(int32_t* modified) const {
  int32_t found = 0;
  // Drink works against mana, since it lowers attribute 4: a sum of 15 takes 10 down to 8, and the
  // maximum from 50 to 40, when attribute 3 is also 10.
  int32_t mana = 5 * GetAttributeTotal(4, nullptr, nullptr, 1) + GetEffectSum(kListFortifyMana, 0, nullptr, &found);
  if (modified) *modified = found || GetDrinkSum() != 0 ? 1 : 0;
  return mana;
}

int32_t CPlayer::GetHpPercent() {
  int32_t maximum = GetMaxHp();
  if (maximum <= 0) return 0;
  // Hit points can stand above the maximum, for instance after a fortifying effect has ended,
  // hence the cap.
  return std::min(m_hp * 100 / maximum, 100);
}

void CPlayer::SetHp(int32_t value, int32_t report) { SetPool(this, kHpRow, value, report); }

void CPlayer::SetMana(int32_t value, int32_t report) { SetPool(this, kManaRow, value, report); }

void CPlayer::ChangeHpReported(int32_t delta, int32_t report, int32_t beyondMaximum) {
  ChangePoolReported(this, kHpRow, delta, report, beyondMaximum);
}

void CPlayer::ChangeMana(int32_t delta, int32_t report, int32_t beyondMaximum) {
  ChangePoolReported(this, kManaRow, delta, report, beyondMaximum);
}

void CPlayer::RestoreFullHp(int32_t report) { RestorePool(this, kHpRow, report); }

void CPlayer::RestoreFullMana(int32_t report) { RestorePool(this, kManaRow, report); }

// The sign is the reverse of ChangeHpReported: positive damage lowers hit points, and zero or less
// heals. It writes no message but tells the view about the hit.
void CPlayer::ChangeHp(int32_t damage, int32_t direction) {
  if (damage > 0) {
    m_hp = ClampWord(static_cast<int64_t>(m_hp) - damage);
  } else {
    int32_t maximum = GetMaxHp();
    // Healing stops at the maximum: -5 at 48 of 50 gives 50. Hit points already at or above it are
    // left alone, since the min would otherwise lower them.
    if (m_hp < maximum) m_hp = ClampWord(std::min<int64_t>(static_cast<int64_t>(m_hp) - damage, maximum));
  }
  NotifyInspector(&CInspector::UpdateHp);
  if (m_game && m_game->m_gameView) m_game->m_gameView->ShowPlayerHit(damage, direction);
}

// ---- Experience and level ----

int32_t CPlayer::GetLevel() { return m_level; }

int32_t CPlayer::HasSavedXp() { return m_restorableXp != 0 ? 1 : 0; }

void CPlayer::AddXp(int32_t amount, int32_t report) {
  // Added in 64 bits, as the sum of an unsigned total and a signed amount could wrap in 32.
  m_xp = ClampXp(static_cast<int64_t>(m_xp) + amount);
  if (report) {
    m_messageText.Format("You have %s %ld xp.", amount < 0 ? "lost" : "received", std::abs(amount));
    ShowMessageText();
  }
  CheckLevel();
  NotifyInspector(&CInspector::UpdateXp);
}

void CPlayer::LoseXp(int32_t amount, int32_t report, int32_t restorable) {
  if (amount <= 0) return;
  // Must be noted before the loss, because CheckLevel uses it to tell regained levels from new
  // ones. Falling from 1200 to 800 loses a level that starts at 1000; on the way back 1000 <=
  // 1200, so its points are not granted twice.
  m_peakXp = std::max(m_peakXp, m_xp);
  if (m_xp >= static_cast<uint32_t>(amount)) {
    m_xp -= static_cast<uint32_t>(amount);
  } else {
    // Cut to what the player had, so that the message and the restorable sum both show the real
    // loss: 500 taken from 300 counts as 300.
    amount = static_cast<int32_t>(m_xp);
    m_xp = 0;
  }
  if (report) {
    m_messageText.Format("You have lost %ld xp.", amount);
    ShowMessageText();
  }
  if (restorable) {
    m_messageText.Assign("It can be restored somehow.");
    ShowMessageText();
    // Adds to earlier losses, so one RestoreSavedXp call gives back all of them.
    m_restorableXp = ClampXp(static_cast<int64_t>(m_restorableXp) + amount);
  }
  CheckLevel();
  NotifyInspector(&CInspector::UpdateXp);
}

void CPlayer::RestoreSavedXp() {
  if (m_restorableXp != 0) {
    m_messageText.Format("%ld xp has been restored.", static_cast<int32_t>(m_restorableXp));
    ShowMessageText();
    m_xp = ClampXp(static_cast<int64_t>(m_xp) + m_restorableXp);
    m_restorableXp = 0;
  } else {
    m_messageText.Assign("You don't have xp to be restored.");
    ShowMessageText();
  }
  NotifyInspector(&CInspector::UpdateXp);
}

void CPlayer::CheckLevel() {
  // A loss takes one level per call and leaves free points and skills as they are. Gains, in
  // contrast, are worked off in the loop below.
  if (m_xp < m_levelXp[m_level]) {
    --m_level;
    m_nextLevelXp = GetNextLevelXp(m_level);
    QueueViewMessage("You have lost a level.", "bsnd_loselevel");
    return;
  }
  // At the last level nothing is left to reach, whatever the experience.
  if (m_xp < m_nextLevelXp || m_level >= kMaxLevel) return;
  // Collects the skills raised over all levels gained in this call, for a single message. Each is
  // entered once, so one place per skill is enough.
  int32_t raised[kSkillSlots] = {};
  int32_t raisedCount = 0;
  while (m_xp >= m_nextLevelXp && m_level < kMaxLevel) {
    ++m_level;
    m_nextLevelXp = GetNextLevelXp(m_level);
    // A level held before a loss was granted then; only a new one gives points.
    if (m_levelXp[m_level] <= m_peakXp) continue;
    // Points and permitted raises grow together: 5 points and 2 raises for each attribute, so one
    // level's points cannot all go into the same one. RaiseAttribute uses up both.
    m_freeAttributePoints = ClampWord(m_freeAttributePoints + 5);
    m_permanentPotions = 0;
    for (int32_t i = 1; i < kAttributeSlots; ++i) {
      if (m_attributeRaises[i] < kMaxRaises) m_attributeRaises[i] += 2;
    }
    m_freeSkillPoints = ClampWord(m_freeSkillPoints + 10);
    for (int32_t i = 1; i < kSkillSlots; ++i) {
      if (i == GetExcludedSkill()) {
        // Set to 0 rather than skipped, so no raise is left over for a skill the race cannot use.
        m_skillRaises[i] = 0;
      } else if (m_skillRaises[i] < kMaxRaises) {
        m_skillRaises[i] += 2;
      }
    }
    int32_t picked[3];
    PickLevelUpSkills(picked);
    for (int32_t skill : picked) {
      // Zero marks an empty rank. The search keeps a skill that was raised at two levels from
      // being named twice.
      if (skill != 0 && std::find(raised, raised + raisedCount, skill) == raised + raisedCount) {
        raised[raisedCount++] = skill;
      }
    }
  }
  m_messageText.Format("You have reached level %u.", static_cast<uint32_t>(m_level));
  if (raisedCount > 0) {
    m_messageText.Append("\r--------------");
    auto name = [this](int32_t skill) {
      const char* text = m_game ? m_game->m_skillTable.GetName(skill) : nullptr;
      return text ? text : "";
    };
    if (raisedCount == 1) {
      m_messageText.Append("\rYour ");
      m_messageText.Append(name(raised[0]));
      m_messageText.Append(" skill has been increased.");
    } else {
      m_messageText.Append("\rYour ");
      for (int32_t i = 0; i < raisedCount; ++i) {
        // For three skills this gives "A, B and C": nothing before the first, a comma before the
        // second, "and" before the last.
        if (i > 0) m_messageText.Append(i == raisedCount - 1 ? " and " : ", ");
        m_messageText.Append(name(raised[i]));
      }
      m_messageText.Append(" skills have been increased.");
    }
  }
  if (m_freeSkillPoints != 0 || m_freeAttributePoints != 0) {
    m_messageText.Append(
        "\rYou can spend the available points on your attributes and skills, check your status screen.");
  }
  QueueViewMessage(m_messageText.GetText(), "bsnd_newlevel");
}

// Keeps the three most used trainable skills in order while scanning, then raises each by 1. With
// uses 5, 9, 9, 12 for skills 1 to 4 the ranks end as 4, 2, 3, and skill 1 drops out. On a tie the
// lower skill number stays ahead.
void CPlayer::PickLevelUpSkills(int32_t picked[3]) {
  constexpr int32_t kRanks = 3;
  int32_t skills[kRanks] = {};
  int32_t uses[kRanks] = {};
  for (int32_t skill = 1; skill < kSkillSlots; ++skill) {
    // Unused skills and those at their training limit take no rank, so fewer than three may be
    // raised.
    if (skill == GetExcludedSkill() || !CanTrainSkill(skill) || m_skillUses[skill] == 0) continue;
    int32_t place = 0;
    while (place < kRanks && uses[place] >= m_skillUses[skill]) ++place;
    if (place == kRanks) continue;
    // Shifts from the end upwards, so that no rank is overwritten before it has been copied.
    for (int32_t i = kRanks - 1; i > place; --i) {
      skills[i] = skills[i - 1];
      uses[i] = uses[i - 1];
    }
    skills[place] = skill;
    uses[place] = m_skillUses[skill];
  }
  for (int32_t i = 0; i < kRanks; ++i) {
    // Written even when 0, because the caller's array is not initialised.
    picked[i] = skills[i];
    if (skills[i] == 0) continue;
    m_skills[skills[i]] = ClampWord(std::min(m_skills[skills[i]] + 1, kMaxSkillValue));
    // Only raised skills start counting afresh; the others carry their uses over to the next
    // level.
    m_skillUses[skills[i]] = 0;
  }
}

// ---- Resistances and capacity ----

namespace {

// base + the list's offset-decoded sum, at most 100; modified by an entry or by drink.
int32_t Resistance(const CPlayer* player, int32_t base, int32_t list, int32_t* modified, int32_t* outBase) {
  int32_t found = 0;
  // Capped above only, so a negative sum can take the result below 0. At 100 the percentage
  // reductions in the potion and spell rules leave nothing.
  int32_t value = std::min(base + player->GetEffectSum(list, 0, nullptr, &found), kMaxPercent);
  if (modified) *modified = found || player->GetDrinkSum() != 0 ? 1 : 0;
  if (outBase) *outBase = base;
  return value;
}

}  // namespace

int32_t CPlayer::GetMagicResistance(int32_t* modified, int32_t* base) const {
  // Uses the attribute with drink included, so drinking weakens magic resistance, while it
  // strengthens the poison and disease resistances built on attribute 3.
  return Resistance(this, GetAttributeTotal(4, nullptr, nullptr, 1) / 2, kListResistMagic, modified, base);
}

int32_t CPlayer::GetMagicResistance() const { return GetMagicResistance(nullptr, nullptr); }

int32_t CPlayer::GetPoisonResistance(int32_t* modified, int32_t* base) const {
  return Resistance(this, GetAttributeTotal(3, nullptr, nullptr, 1) / 2, kListResistPoison, modified, base);
}

int32_t CPlayer::GetPoisonResistanceValue() const { return GetPoisonResistance(nullptr, nullptr); }

int32_t CPlayer::GetParalysisResistance(int32_t* modified, int32_t* base) const {
  int32_t a3 = GetAttributeTotal(3, nullptr, nullptr, 1);
  int32_t a4 = GetAttributeTotal(4, nullptr, nullptr, 1);
  int32_t a5 = GetAttributeTotal(5, nullptr, nullptr, 1);
  // Each attribute is divided separately and loses its own remainder: three times 14 gives 2 + 2 +
  // 2 = 6, where 42 / 5 would give 8.
  return Resistance(this, a5 / 5 + a3 / 5 + a4 / 5, kListResistParalysis, modified, base);
}

int32_t CPlayer::GetParalysisResistanceValue() const { return GetParalysisResistance(nullptr, nullptr); }

int32_t CPlayer::GetDiseaseResistance(int32_t* modified, int32_t* base) const {
  return Resistance(this, GetAttributeTotal(3, nullptr, nullptr, 1) / 2, kListResistDiseases, modified, base);
}

int32_t CPlayer::GetDiseaseResistance() const { return GetDiseaseResistance(nullptr, nullptr); }

int32_t CPlayer::GetResistanceToDisease(const char* diseaseName, int32_t* modified, int32_t* base) const {
  int32_t general = 0;
  int32_t generalBase = 0;
  int32_t resistance = GetDiseaseResistance(&general, &generalBase);
  int32_t found = 0;
  // Built on the same base as the general resistance, and the larger of the two wins instead of
  // their sum. With base 10, a general effect of 20 and a named one of 50, the result is max(30,
  // 60) = 60.
  int32_t named = std::min(generalBase + GetEffectSum(kListResistDisease, 0, diseaseName, &found), kMaxPercent);
  if (modified) *modified = general || found ? 1 : 0;
  if (base) *base = generalBase;
  return std::max(resistance, named);
}

int32_t CPlayer::GetResistanceToDiseaseValue(const char* diseaseName) const {
  return GetResistanceToDisease(diseaseName, nullptr, nullptr);
}

int32_t CPlayer::GetCarryCapacity() const {
  int32_t a1 = GetAttributeTotal(1, nullptr, nullptr, 1);
  int32_t a2 = GetAttributeTotal(2, nullptr, nullptr, 1);
  int32_t a3 = GetAttributeTotal(3, nullptr, nullptr, 1);
  // The feather sum is inside the brackets, so each point of it is worth 100. With 10 in all three
  // attributes and no such effect, the capacity is (50 + 40 + 20) * 100 = 11000.
  return (5 * a1 + 4 * a3 + 2 * a2 + GetEffectSum(kListFeather, 0, nullptr, nullptr)) * 100;
}
