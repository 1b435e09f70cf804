// Blows between the player and monsters, and the damage that poison and disease do over time.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "game/Game.h"
#include "game/Player.h"
#include "game/PlayerRuleTable.h"
#include "game/StateWatch.h"
#include "world/Effect.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MonsterCatalogue.h"

namespace {

// Resolves a monster's blow on the player, works out the player's own attack damage, and applies
// the recurring loss from poison and disease. TakeHit reduces the rolled damage by weather and
// armour, takes it from the hit points, then passes the landed amount to the rules in kStrikeRows.
// Those rules call the Apply, Drain and TryInfect methods, each of which makes its own resistance
// roll. Lasting results go into the player's effect lists or disease list, and the two tick
// methods lower m_hp directly.
constexpr int32_t kSkillShield = 1;
constexpr uint16_t kMaxUses = 255;
constexpr int32_t kShieldRecord = 10;
constexpr int32_t kMaxDuration = 255;
constexpr uint8_t kWeaponThrowing = 8;
constexpr int32_t kDamageAll = 25;

// Built by brace initialisation in TakeHit, so the field order matters. The references last only
// for the rule call, and monster may be null.
struct Strike {
  CPlayer& player;
  CMonster* monster;
  const CEffect& effect;
  int32_t x;  // the damage that landed
};

using StrikeRule = void (*)(const Strike&);

// Looked up by effect type. The small bonus keeps weak hits from rounding down to nothing: 9
// damage gives poison 0 + 1 = 1, and 25 gives 2 + 0 = 2.
const TEffectRuleRow<StrikeRule> kStrikeRows[] = {
    {26, [](const Strike& s) { s.player.ApplyPoison(s.x / 10 + (s.x < 10 ? 1 : 0)); }},
    {27, [](const Strike& s) { s.player.ApplyCurse(s.x / 5 + (s.x < 5 ? 1 : 0)); }},
    // Up to 5 damage still paralyses for a minute; 6 to 9 do not.
    {28, [](const Strike& s) { s.player.ApplyParalysis(s.x / 10 + (s.x <= 5 ? 1 : 0)); }},
    {29, [](const Strike& s) {
       // The monster gains only what remains after resistance: 21 damage asks for 10, and at
       // resistance 20 both sides move by 8.
       int32_t drained = s.player.DrainHp(s.x / 2);
       if (s.monster) s.monster->AddHp(drained);
     }},
    {30, [](const Strike& s) { s.player.DrainMana(s.x / 2); }},
    {32, [](const Strike& s) { s.player.TryInfect(s.effect.m_targetName); }},
    {53, [](const Strike& s) { s.player.DrainXp(); }},
};

// A curse or paralysis without source: value 0 lasting the amount's minutes.
void ApplyState(CPlayer& player, int32_t list, int32_t amount, int32_t resistance) {
  // Resistance works twice: a roll at or below it stops the effect, and otherwise it shortens the
  // effect. At resistance 30, an amount of 10 becomes 7.
  if (resistance >= player.Random(100)) return;
  amount -= amount * resistance / 100;
  if (amount <= 0) return;
  // Tested before UpsertEffect, which sets the status and would suppress the message.
  if (list == CPlayer::kListParalysis && player.m_paralysisStatus == 0) {
    player.QueueViewMessage("You're paralyzed!", nullptr);
  }
  // The cap matters because the duration is stored in one byte: 256 would wrap to 0, which
  // ExpireTimedEffects treats as having no time limit.
  player.UpsertEffect(list, CPlayerEffect::kSourceNone, nullptr, 0, std::min(amount + 1, kMaxDuration), 0, nullptr);
}

// Hit points or mana drained against the magic resistance; what was taken.
int32_t Drain(CPlayer& player, int32_t amount, void (CPlayer::*change)(int32_t, int32_t, int32_t)) {
  int32_t p = player.GetMagicResistance();
  int32_t r = player.Random(100);
  amount -= amount * p / 100;
  // Returning 0 also tells DrainHp's caller that there is nothing to give the monster.
  if (p >= r || amount <= 0) return 0;
  (player.*change)(-amount, 0, 0);
  return amount;
}

// A weapon's range at its condition; the second hand's with dual set.
void AddRange(const CItemInstance* item, int32_t dual, int32_t* lo, int32_t* hi) {
  int32_t a = 0;
  int32_t b = 0;
  item->m_type->GetDamageRange(&a, &b, item->m_value, dual);
  *lo += a;
  *hi += b;
}

// Also guarantees the item type that AddRange reads without checking.
bool IsWeapon(const CItemInstance* item) { return item && item->m_type && item->m_type->m_category == kItemWeapon; }

}  // namespace

void CPlayer::TakeHit(CMap* map, CMonster* monster, int32_t direction, int32_t ranged) {
  CGameViewServices& view = View();
  // Without a monster or type the damage is 0, but the armour and graze steps still run.
  int32_t damage = monster && monster->m_type ? monster->m_type->RollDamage(map, monster) : 0;
  if (ranged) {
    if (view.IsSurface()) {
      // Rain 100 at night cuts 5 + 50 = 55 percent, so 40 damage loses 22 and 18 remains.
      int32_t cut = view.GetRain() / 20 + (view.IsNight() ? 50 : 0);
      damage -= damage * cut / 100;
    }
  } else if (direction == -1) {
    direction = view.EndMonsterAction(monster);
  } else {
    // Turns to the opposite of four directions, so 3 becomes 1. Adding 4 before the last remainder
    // keeps negative input within 0 to 3.
    direction = ((direction + 2) % 4 + 4) % 4;
  }
  int32_t shieldHit = 0;
  // Must run before the armour class is read, because it fills in shieldHit.
  WearArmorOnHit(damage, direction, &shieldHit);
  int32_t x = damage - GetArmorClassOnHit(damage, shieldHit);
  if (x <= 0) {
    // A blow stopped by armour can still graze. The second roll may itself be 0, which counts as
    // no hit.
    int32_t graze = Random(100) > 50 ? Random(5) : 0;
    if (graze == 0) {
      if (view.FindEffectRecord(kShieldRecord, direction)) {
        if (m_skillUses[kSkillShield] < kMaxUses) ++m_skillUses[kSkillShield];
        view.PlayEffectRecordSound(kShieldRecord, direction);
      }
      // Leaving here skips the strike effects, so a fully stopped blow cannot poison or infect,
      // while a graze can.
      return;
    }
    x = graze;
  }
  ChangeHp(x, direction);
  const CMonsterType* type = monster ? monster->m_type : nullptr;
  if (!type) return;
  for (int32_t i = 0; i < type->m_effects.GetEffectCount(); ++i) {
    const CEffect& effect = *type->m_effects.GetEffect(i);
    // Each strike effect rolls separately, so one blow can trigger several.
    if (effect.m_kind != kEffectKindStrike) continue;
    // The chance is stored as a percent offset by 100.
    if (Random(100) >= DecodePercent(effect.m_baseValue)) continue;
    StrikeRule rule = FindEffectRule(kStrikeRows, effect.m_type);
    if (rule) rule({*this, monster, effect, x});
  }
}

// The block roll only decides whether the shield skill gains a use; the returned armour class is
// the same either way.
int32_t CPlayer::GetArmorClassOnHit(int32_t damage, int32_t shieldHit) {
  (void)damage;
  const CItemInstance* off = m_equipment[kSlotOffHand];
  bool shield = off && off->m_type &&
                (off->m_type->m_category == kItemHeavyArmour || off->m_type->m_category == kItemLightArmour);
  if (shieldHit && shield) {
    int32_t s = GetSkillTotal(kSkillShield);
    // Skill 30 gets one roll below 30. Skill 60 gets two chances, below 30 or below 40.
    bool blocked = s <= 30 ? Random(100) < s : (Random(100) < s / 2 || Random(100) < 2 * s / 3);
    if (blocked && m_skillUses[kSkillShield] < kMaxUses) ++m_skillUses[kSkillShield];
  }
  return m_armorClass;
}

// Strength is stored as the value with duration 0, so time does not end it. A weaker dose leaves a
// stronger one in place rather than adding to it.
void CPlayer::ApplyPoison(int32_t amount) {
  int32_t p = GetPoisonResistanceValue();
  if (p >= Random(100)) return;
  amount -= amount * p / 100;
  if (amount <= 0) return;
  if (m_poisonStatus <= 0) QueueViewMessage("You're poisoned!", nullptr);
  UpsertEffect(kListPoison, CPlayerEffect::kSourceNone, nullptr, amount, 0, 0, nullptr);
  // Relies on UpsertEffect having refreshed m_poisonStatus, so the first point is lost at once.
  PoisonTick();
}

void CPlayer::ApplyCurse(int32_t amount) { ApplyState(*this, kListCurse, amount, GetMagicResistance()); }

void CPlayer::ApplyParalysis(int32_t amount) {
  ApplyState(*this, kListParalysis, amount, GetParalysisResistanceValue());
}

int32_t CPlayer::DrainHp(int32_t amount) { return Drain(*this, amount, &CPlayer::ChangeHpReported); }

int32_t CPlayer::DrainMana(int32_t amount) { return Drain(*this, amount, &CPlayer::ChangeMana); }

void CPlayer::TryInfect(const char* diseaseName) {
  int32_t r = Random(100);
  // One roll must beat both resistances, so the higher decides: with 40 and 20, a roll of 35 does
  // not infect.
  if (GetDiseaseResistance() < r && GetResistanceToDiseaseValue(diseaseName) < r) Infect(diseaseName, 1);
}

void CPlayer::DrainXp() {
  int32_t p = GetMagicResistance();
  if (p >= Random(100)) return;
  int32_t x = static_cast<int32_t>(m_xp / 100);
  // With 5000 experience and resistance 20, x is 50 and the loss is 50 - 10 = 40.
  LoseXp(x - p * x / 100, 1, 1);
}

// Adds up weapon, ammunition or second hand, and attribute bonuses. A non-zero wear also damages
// the weapons, so callers that only want the numbers must pass 0.
void CPlayer::GetDamageRange(int32_t* minimum, int32_t* maximum, int32_t wear) {
  int32_t a = GetAttributeTotal(2, nullptr, nullptr, 1);
  int32_t s = GetAttributeTotal(1, nullptr, nullptr, 1);
  int32_t lo = 0;
  int32_t hi = 0;
  CItemInstance* weapon = GetMainWeapon();
  if (weapon && weapon->m_type) {
    bool launcher = MainWeaponIsLauncher();
    AddRange(weapon, 0, &lo, &hi);
    if (launcher) {
      const CItemInstance* ammunition = m_equipment[kSlotAmmunition];
      if (ammunition && ammunition->m_type) AddRange(ammunition, 0, &lo, &hi);
      lo += a / 10;
      hi += a / 8;
    } else {
      // With a = 40 and s = 50 this adds 4 + 5 = 9 to the low end and 5 + 6 = 11 to the high end.
      lo += a / 10 + s / 10;
      hi += a / 8 + s / 8;
    }
    // Wear uses its own roll from the range so far, not the damage later dealt, and comes before
    // the second hand and the overload penalty.
    if (wear && weapon->m_type->m_subtype != kWeaponThrowing) WearWeapon(weapon, lo + Random(hi - lo + 1));
    CItemInstance* off = m_equipment[kSlotOffHand];
    if (!launcher && IsWeapon(off)) {
      int32_t offLo = 0;
      int32_t offHi = 0;
      AddRange(off, 1, &offLo, &offHi);
      lo += offLo;
      hi += offHi;
      if (wear) WearWeapon(off, offLo + Random(offHi - offLo + 1));
    }
  } else {
    lo = a / 16 + s / 16;
    hi = a / 8 + s / 8;
  }
  // Carrying too much halves the finished range, bare hands included.
  if (GetInventoryWeight() > GetCarryCapacity()) {
    lo /= 2;
    hi /= 2;
  }
  if (minimum) *minimum = lo;
  if (maximum) *maximum = hi;
}

// Without a target nothing wears and no skill use is counted.
int32_t CPlayer::RollAttackDamage(CMonster* target) {
  int32_t lo = 0;
  int32_t hi = 0;
  GetDamageRange(&lo, &hi, target ? 1 : 0);
  int32_t damage = lo + Random(hi - lo + 1);
  if (target) CountWeaponSkillUse();
  return damage;
}

void CPlayer::PoisonTick() {
  // One point each time the clock passes: the poison stays until it is cured.
  if (m_poisonStatus <= 0) return;
  // Compared before subtracting, because the unsigned hit points would wrap below zero.
  m_hp = m_hp <= 1 ? 0 : static_cast<uint16_t>(m_hp - 1);
  NotifyInspector(&CInspector::UpdateHp);
  View().ShowPoisonHit(1);
}

void CPlayer::DiseaseTick(int32_t minutes) {
  if (minutes <= 0) return;
  int64_t sum = 0;
  for (int32_t i = 0; i < m_diseases.GetCount(); ++i) {
    const CEffectPointerList& effects = m_diseases.GetAt(i)->m_effects;
    for (int32_t k = 0; k < effects.GetEffectCount(); ++k) {
      const CEffect* effect = effects.GetEffect(k);
      // The sign is ignored: values 2 and -3 over 10 minutes cost 50 hit points.
      if (effect->m_type == kDamageAll) sum += std::abs(static_cast<int32_t>(effect->m_baseValue));
    }
  }
  if (sum == 0) return;
  // The product is formed in 64 bits and capped, so a long time span cannot overflow the damage.
  int32_t damage = static_cast<int32_t>(std::min<int64_t>(sum * minutes, std::numeric_limits<int32_t>::max()));
  m_hp = m_hp <= damage ? 0 : static_cast<uint16_t>(m_hp - damage);
  NotifyInspector(&CInspector::UpdateHp);
  View().ShowDiseaseHit(damage);
}
