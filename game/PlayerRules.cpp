// What reaches the player from potions, drinks and spells.
#include <algorithm>
#include <cstdint>

#include "core/Random.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Player.h"
#include "game/PlayerRuleTable.h"
#include "game/StateWatch.h"
#include "world/Effect.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"
#include "world/SpellList.h"

namespace {

// The race for which healing and harm change places in the rules below, through the two Living()
// tests.
constexpr int32_t kUndeadRace = 1;
constexpr int32_t kMaxDuration = 255;
// A drink reaches this cap soon: strength 100 gives 20 * 60 = 1200 minutes, 1080 at endurance 10,
// and 240 is stored.
constexpr int32_t kMaxDrinkMinutes = 240;
constexpr uint8_t kItemFlagSpoiled = 0x08;  // rotten food, contaminated water
constexpr uint8_t kFood = 1;
constexpr uint8_t kWater = 2;
constexpr int32_t kAttributeEndurance = 3;

// Effect types the rules below name.
enum : int32_t {
  kPoison = 26,
  kCurse = 27,
  kParalysis = 28,
};

// A stored duration: one more than the minutes, as a byte. 0 would mean permanent, so
// every timed entry keeps at least 1 and at most 255.
int32_t StoredDuration(int32_t minutes) { return std::clamp(minutes + 1, 1, kMaxDuration); }

// ---- Potions ----

struct Potion {
  // DrinkPotion builds one Potion per effect on the stack and hands it to the matching rule. The
  // rules are lambdas without captures, since they must convert to plain function pointers, so all
  // they need has to travel in here.
  CPlayer& player;
  const CEffect& effect;
  CItemType* source;
  int32_t b;  // base magnitude
  int32_t t;  // base duration

  bool Living() const { return player.m_race != kUndeadRace; }
  // Into the type's list, when both magnitude and duration are set.
  void Fortify(int32_t type) const {
    // The test on t is needed because StoredDuration(0) is 1: without it an effect with no
    // duration would still leave an entry.
    if (b != 0 && t != 0) Upsert(type, b);
  }
  // Has no zero test of its own. The rules of types 8 and 10 call it directly, so there a duration
  // of 0 is stored as 1.
  void Upsert(int32_t type, int32_t value) const {
    player.UpsertEffect(player.GetEffectListOfType(type), CPlayerEffect::kSourceItem, source, value,
                        StoredDuration(t), effect.m_parameter, effect.m_targetName);
  }
  // A loss that leaves at least 1 hp.
  void LoseDownTo1() const { player.ChangeHpReported(-std::max(0, std::min(b, player.m_hp - 1)), 0, 0); }
  void DropTo1() const {
    // The test keeps this from healing: at 0 hp the change would be 1 - 0 = +1.
    if (player.m_hp > 1) player.ChangeHpReported(1 - player.m_hp, 0, 0);
  }
};

using PotionRule = void (*)(const Potion&);

// One row per type, since FindEffectRule stops at the first match. Types with no row are skipped
// by DrinkPotion.
const TEffectRuleRow<PotionRule> kPotionRows[] = {
    {2, [](const Potion& p) { p.Fortify(2); }},
    {3, [](const Potion& p) {
       // The undead lose what the living gain, and ChangePool stops the loss at 0 hp.
       if (p.b != 0) p.player.ChangeHpReported(p.Living() ? p.b : -p.b, 0, 0);
     }},
    {4, [](const Potion& p) { p.Living() ? p.player.RestoreFullHp(0) : p.DropTo1(); }},
    {5, [](const Potion& p) { p.Living() ? p.Fortify(5) : p.LoseDownTo1(); }},
    {6, [](const Potion& p) {
       // The mirror of type 3: harm for the living, healing for the undead.
       if (p.b != 0) p.player.ChangeHpReported(p.Living() ? -p.b : p.b, 0, 0);
     }},
    {7, [](const Potion& p) { p.Living() ? p.DropTo1() : p.player.RestoreFullHp(0); }},
    {8, [](const Potion& p) { p.Living() ? p.LoseDownTo1() : p.Upsert(8, p.b); }},
    {9, [](const Potion& p) {
       if (p.b != 0) p.player.ChangeMana(p.b, 0, 0);
     }},
    {10, [](const Potion& p) { p.Upsert(10, p.b); }},
    {12, [](const Potion& p) { p.player.RemoveTimedEffects(kPoison); }},
    {13, [](const Potion& p) { p.player.RemoveTimedEffects(kParalysis); }},
    {14, [](const Potion& p) { p.player.Cure(p.effect.m_targetName, 1); }},
    {15, [](const Potion& p) { p.Fortify(15); }},
    {16, [](const Potion& p) { p.Fortify(16); }},
    {17, [](const Potion& p) { p.Fortify(17); }},
    {19, [](const Potion& p) { p.player.DispelTimedEffects(); }},
    {20, [](const Potion& p) { p.Fortify(20); }},
    {22, [](const Potion& p) { p.Fortify(22); }},
    {26, [](const Potion& p) {
       // Resistance takes its percentage off with integer division: b 30 at resistance 25 gives 30
       // - 750 / 100 = 23. Since resistance is capped at 100, full resistance gives exactly 0 and
       // the rule ends.
       int32_t d = p.b - p.b * p.player.GetPoisonResistanceValue() / 100;
       if (d == 0) return;
       // Tested before the new entry goes in, so a player whose poison status is already positive
       // gets no second message.
       if (p.player.m_poisonStatus <= 0) p.player.QueueViewMessage("You're poisoned!", nullptr);
       // The duration 0 bypasses StoredDuration on purpose of the encoding: 0 is the permanent
       // mark, so this entry does not count as timed.
       p.player.UpsertEffect(CPlayer::kListPoison, CPlayerEffect::kSourceItem, p.source, d, 0, 0, nullptr);
       p.player.PoisonTick();
     }},
    {33, [](const Potion& p) { p.Fortify(33); }},
    {36, [](const Potion& p) { p.Fortify(36); }},
    {38, [](const Potion& p) { p.Fortify(38); }},
    {55, [](const Potion& p) { p.player.RestoreFullMana(0); }},
    {56, [](const Potion& p) {
       // The gain is a fixed 1, not the magnitude b; the parameter chooses the attribute, and
       // ChangeAttribute ignores one out of range.
       p.player.ChangeAttribute(p.effect.m_parameter, 1, 0);
       p.player.NotifyInspector(&CInspector::UpdateAttributes);
     }},
    {57, [](const Potion& p) { p.player.Drink(p.b, p.source); }},
};

// ---- Spells ----

struct SpellHit {
  // ApplySpellEffects works out every form of magnitude and duration once per effect, and each
  // rule picks the one it needs. Fields are filled by position, so their order here is part of the
  // contract with that call.
  CPlayer& player;
  const CEffect& effect;
  CSpell* spell;
  int32_t level;
  bool self;
  int32_t resistance;  // R
  // Magnitude at the caster's level, before any resistance.
  int32_t e;
  // Duration at the caster's level, before any resistance; paralysis starts from it and applies
  // its own resistance.
  int32_t h;
  // e less magic resistance, for self-cast spells as well.
  int32_t f;
  // e when self-cast, otherwise f.
  int32_t g;
  // h when self-cast, otherwise h less magic resistance.
  int32_t l;
  int32_t percent;  // the percent form before the offset
  // One sum shared by all effects of the cast, where positive means harm. Rules add to it, and it
  // is applied once after the last effect.
  int32_t* damage;  // d
  bool* crush;

  bool Living() const { return player.m_race != kUndeadRace; }
  // A self-cast spell always passes; else random(100) must beat the resistance.
  bool Passes(int32_t against) const { return self || player.Random(100) > against; }
  bool Passes() const { return Passes(resistance); }
  // Moves the value away from zero by 100: 30 becomes 130 and -30 becomes -130. Zero would become
  // -100, which is why FortifyPercent rejects it first.
  int32_t Offset() const { return percent > 0 ? percent + 100 : percent - 100; }
  void Upsert(int32_t list, int32_t value, int32_t duration) const {
    player.UpsertEffect(list, CPlayerEffect::kSourceSpell, spell, value, duration, effect.m_parameter,
                        effect.m_targetName);
  }
  // Magnitude g into the type's list, after the resistance roll.
  void Fortify(int32_t type) const {
    // The roll stands first, so a spell from another caster uses up a random number even when g or
    // l is 0.
    if (Passes() && g != 0 && l != 0) Upsert(player.GetEffectListOfType(type), g, StoredDuration(l));
  }
  // The percent form into the type's list, after the resistance roll.
  void FortifyPercent(int32_t type) const {
    if (Passes() && percent != 0 && l != 0) Upsert(player.GetEffectListOfType(type), Offset(), StoredDuration(l));
  }
  // A timed state of value 0 (curse, immunity) lasting l.
  void State(int32_t type) const {
    // Unlike Upsert, stores parameter 0 and no target name.
    player.UpsertEffect(player.GetEffectListOfType(type), CPlayerEffect::kSourceSpell, spell, 0, StoredDuration(l), 0,
                        nullptr);
  }
};

using SpellRule = void (*)(const SpellHit&);

// Healing acts at once, while most harm waits in the shared damage sum. A full 50 of 50 hp with a
// heal of 10 and harm of 20 therefore ends at 30 whichever effect is listed first.
const TEffectRuleRow<SpellRule> kSpellRows[] = {
    {2, [](const SpellHit& s) { s.Fortify(2); }},
    {3, [](const SpellHit& s) {
       if (s.g == 0) return;
       // Both arms of the conditional must have the same type, so the sum is cast to void to match
       // the call.
       s.Living() ? s.player.ChangeHpReported(s.g, 0, 0) : void(*s.damage += s.g);
     }},
    {4, [](const SpellHit& s) { s.Living() ? s.player.RestoreFullHp(0) : void(*s.damage += s.player.m_hp - 1); }},
    {5, [](const SpellHit& s) {
       // The roll covers both outcomes, so an undead player can resist the harm too; type 8 has no
       // such roll.
       if (!s.Passes()) return;
       if (!s.Living()) {
         *s.damage += std::min<int32_t>(s.g, s.player.m_hp - 1);
       } else if (s.g != 0 && s.l != 0) {
         // GetMaxHpEx adds this list for the living, so the entry raises maximum hp.
         s.Upsert(CPlayer::kListFortifyHp, s.g, StoredDuration(s.l));
       }
     }},
    {6, [](const SpellHit& s) {
       if (s.g == 0) return;
       s.Living() ? void(*s.damage += s.g) : s.player.ChangeHpReported(s.g, 0, 0);
     }},
    {7, [](const SpellHit& s) { s.Living() ? void(*s.damage += s.player.m_hp - 1) : s.player.RestoreFullHp(0); }},
    {8, [](const SpellHit& s) {
       if (s.Living()) {
         *s.damage += std::min<int32_t>(s.g, s.player.m_hp - 1);
       } else if (s.g != 0 && s.l != 0) {
         // The undead counterpart of kListFortifyHp: GetMaxHpEx reads this list for them instead.
         s.Upsert(CPlayer::kListFortifyUnholy, s.g, StoredDuration(s.l));
       }
     }},
    {11, [](const SpellHit& s) { s.Fortify(11); }},
    {12, [](const SpellHit& s) { s.player.RemoveTimedEffects(kPoison); }},
    {13, [](const SpellHit& s) {
       s.player.RemoveTimedEffects(kParalysis);
       s.player.View().Redraw();
     }},
    {14, [](const SpellHit& s) { s.player.Cure(s.effect.m_targetName, 1); }},
    {15, [](const SpellHit& s) { s.FortifyPercent(15); }},
    {16, [](const SpellHit& s) { s.FortifyPercent(16); }},
    {17, [](const SpellHit& s) { s.FortifyPercent(17); }},
    {19, [](const SpellHit& s) { s.player.DispelTimedEffects(); }},
    {20, [](const SpellHit& s) { s.Fortify(20); }},
    {21, [](const SpellHit& s) { s.player.RemoveTimedEffects(kCurse); }},
    {22, [](const SpellHit& s) { s.FortifyPercent(22); }},
    {24, [](const SpellHit& s) {
       // Parameter 1 strikes the living and 3 the undead; other values do nothing. It uses f, so
       // magic resistance counts even when self-cast.
       if ((s.effect.m_parameter == 1 && s.Living()) || (s.effect.m_parameter == 3 && !s.Living())) *s.damage += s.f;
     }},
    {25, [](const SpellHit& s) { *s.damage += s.f; }},
    {26, [](const SpellHit& s) {
       int32_t p = s.player.GetPoisonResistanceValue();
       // Starts from e, not f, so poison resistance replaces magic resistance instead of adding to
       // it. It counts twice: with e 40 and p 25, x is 30, and the roll must still beat 25.
       int32_t x = s.e - s.e * p / 100;
       if (!s.Passes(p) || x == 0) return;
       if (s.player.m_poisonStatus <= 0) s.player.QueueViewMessage("You're poisoned!", nullptr);
       s.player.UpsertEffect(CPlayer::kListPoison, CPlayerEffect::kSourceSpell, s.spell, x, 0, 0, nullptr);
       *s.damage += x;
     }},
    {27, [](const SpellHit& s) {
       if (s.Passes() && s.l != 0) s.State(kCurse);
     }},
    {28, [](const SpellHit& s) {
       int32_t p = s.player.GetParalysisResistanceValue();
       // Resistance shortens the duration and then also guards the roll: h 60 at p 20 gives 48,
       // stored as 49.
       int32_t t = s.h - s.h * p / 100;
       if (!s.Passes(p) || t == 0) return;
       if (s.player.m_paralysisStatus == 0) s.player.QueueViewMessage("You're paralyzed!", nullptr);
       s.player.UpsertEffect(CPlayer::kListParalysis, CPlayerEffect::kSourceSpell, s.spell, 0, StoredDuration(t), 0,
                             nullptr);
     }},
    {29, [](const SpellHit& s) { *s.damage += s.g; }},
    {30, [](const SpellHit& s) {
       if (s.g != 0) s.player.ChangeMana(-s.g, 0, 0);
     }},
    {32, [](const SpellHit& s) {
       // Rolls directly instead of through Passes, so a self-cast spell can be resisted here as
       // well.
       if (s.player.Random(100) > s.player.GetResistanceToDiseaseValue(s.effect.m_targetName)) {
         s.player.Infect(s.effect.m_targetName, 1);
       }
     }},
    {33, [](const SpellHit& s) { s.FortifyPercent(33); }},
    {36, [](const SpellHit& s) { s.FortifyPercent(36); }},
    {38, [](const SpellHit& s) { s.FortifyPercent(38); }},
    {39, [](const SpellHit& s) {
       if (!s.Passes() || s.l == 0) return;
       // Must come before State(39): type 39 is itself in kDispelledTypes, so the other order
       // would remove the immunity just granted.
       s.player.DispelTimedEffects();
       s.State(39);
     }},
    {40, [](const SpellHit& s) {
       *s.crush = true;
       *s.damage += s.f;
     }},
    {41, [](const SpellHit& s) { s.player.View().AttractMonsters(s.level / 10, 0); }},
    {46, [](const SpellHit& s) { s.player.View().QueueSpellAction(14, 0); }},
    {47, [](const SpellHit& s) { s.player.View().QueueSpellAction(15, 0); }},
    {48, [](const SpellHit& s) { s.player.View().QueueSpellAction(16, 0); }},
    {49, [](const SpellHit& s) { s.player.View().QueueSpellAction(17, 0); }},
    {50, [](const SpellHit& s) { s.player.View().QueueSpellAction(18, s.level); }},
    {51, [](const SpellHit& s) { s.player.View().QueueSpellAction(18, s.level); }},
    {52, [](const SpellHit& s) { s.player.CreateFood(); }},
    {53, [](const SpellHit& s) { s.player.DrainXp(); }},
};

// Timed entries of these types' lists go with a dispel.
constexpr int32_t kDispelledTypes[] = {2, 5, 8, 10, 11, 15, 16, 17, 20, 22, 27, 28, 33, 34, 35, 36, 38, 39, 58};

}  // namespace

// Without a generator the draw is 0, which beats no resistance of 0 or more, and CreateFood then
// takes the first allowed type.
int32_t CPlayer::Random(int32_t n) const { return m_game && m_game->m_random ? m_game->m_random->Next(n) : 0; }

// Returns a reference even with no game or view, so the rules can call it without a null test.
CGameViewServices& CPlayer::View() const { return ViewServicesOrDefaults(m_game ? m_game->m_gameView : nullptr); }

// Effects act one by one in list order, so a later one sees the hp and attributes an earlier one
// left. Neither magic resistance nor magic immunity is consulted.
void CPlayer::DrinkPotion(CItemInstance* item) {
  if (!item || !item->m_type) return;
  const CEffectList* effects = item->m_type->GetEffects(item);
  if (!effects) return;
  for (int32_t i = 0; i < effects->GetEffectCount(); ++i) {
    const CEffect& effect = *effects->GetEffect(i);
    PotionRule rule = FindEffectRule(kPotionRows, effect.m_type);
    if (rule) rule({*this, effect, item->m_type, effect.m_baseValue, effect.m_duration});
  }
}

void CPlayer::Drink(int32_t strength, CItemType* type) {
  // Includes the drinks already taken, because the last argument asks for the drink modifier.
  int32_t endurance = std::max(1, GetAttributeTotal(kAttributeEndurance, nullptr, nullptr, 1));
  // Taken before the new entry is added, so the message below comes only when this drink crosses
  // the limit.
  bool wasDrunk = GetDrinkSum() > 2 * endurance;
  // Whole fives count: strength 14 gives 2 * 60 = 120 minutes, and endurance 25 cuts that to 90.
  // The 64-bit type keeps the product with endurance from overflowing.
  int64_t minutes = static_cast<int64_t>(strength / 5) * 60;
  // A hardy drinker would otherwise get 0 (permanent) or less.
  int64_t duration = std::clamp<int64_t>(minutes - endurance * minutes / 100, 1, kMaxDrinkMinutes);
  AppendEffect(kListAlcoholic, CPlayerEffect::kSourceItem, type, strength, static_cast<int32_t>(duration), 0,
               nullptr);
  if (!wasDrunk && GetDrinkSum() > 2 * endurance) QueueViewMessage("You're drunk!", "bsnd_ambientman4");
}

// Poison is not among the listed types, though curse and paralysis are, so a dispel leaves it in
// place.
void CPlayer::DispelTimedEffects() {
  for (int32_t type : kDispelledTypes) RemoveTimedEffects(type);
}

void CPlayer::ApplySpellEffects(CSpell* spell, int32_t casterLevel, int32_t selfCast, int32_t direction,
                                int32_t onlyFlagged) {
  if (!spell) return;
  // Resistance and immunity are read once, before the loop, so an effect that changes them does
  // not alter how the rest of this spell is taken.
  int32_t r = GetMagicResistance();
  bool immune = HasMagicImmunity();
  int32_t damage = 0;
  bool crush = false;
  for (int32_t i = 0; i < spell->m_effects.GetEffectCount(); ++i) {
    const CEffect& effect = *spell->m_effects.GetEffect(i);
    if (onlyFlagged && effect.m_area == 0) continue;
    // A dispel still gets through immunity, and since type 39 is on its list it can end that
    // immunity. Self-cast spells are blocked like others.
    if (immune && effect.m_type != 19) continue;
    SpellRule rule = FindEffectRule(kSpellRows, effect.m_type);
    if (!rule) continue;
    int32_t e = effect.GetValueAt(casterLevel);
    // The per-level part is in hundredths: duration 20 with 50 per level at level 10 gives 20 + 5
    // = 25.
    int32_t h = effect.m_duration + casterLevel * effect.m_durationPerLevel / 100;
    int32_t f = e - r * e / 100;
    // The cap comes before resistance: e 150 at r 20 gives 100 and then 80, where the other order
    // would give 100.
    int32_t percent = std::min(e, 100);
    if (!selfCast) percent -= r * percent / 100;
    // Many neighbouring fields share one type, so the compiler would not notice two swapped
    // values.
    rule({*this, effect, spell, casterLevel, selfCast != 0, r, e, h, f, selfCast ? e : f,
          selfCast ? h : h - r * h / 100, percent, &damage, &crush});
  }
  if (damage != 0) ChangeHp(damage, direction);
  // Checked after the damage, so crushing judges the hp that is left and is skipped when none is.
  if (!crush || m_hp == 0) return;
  int32_t maximum = GetMaxHp();
  int32_t percent = maximum > 0 ? m_hp * 100 / maximum : 0;
  // The lower the health, the likelier the kill: at 20 percent the draw must exceed 60, at 25
  // percent 75. Passing the current hp as damage brings it to exactly 0.
  if (percent <= 25 && Random(100) > 3 * percent) ChangeHp(m_hp, direction);
}

// Goes through the view instead of calling ApplySpellEffects itself; an unknown spell name does
// nothing.
void CPlayer::CastSpellOnSelf(const char* spellName, int32_t power) {
  CSpell* spell = m_game ? m_game->m_spellList.FindSpell(spellName) : nullptr;
  if (spell) View().SpellHitsPlayer(spell, power);
}

void CPlayer::CreateFood() {
  QueueViewMessage("You have created some food.", nullptr);
  if (!m_game) return;
  const TPointerList<CItemType>& types = m_game->m_itemDatabase.m_itemTypes;
  for (uint8_t kind : {kFood, kWater}) {
    // Spoiled kinds are for the undead only; with none left to draw, nothing is made.
    auto allowed = [&](const CItemType* type) {
      return type->m_category == kItemComestible && type->m_subtype == kind &&
             ((type->m_flags & kItemFlagSpoiled) == 0 || m_race == kUndeadRace);
    };
    int32_t count = 0;
    for (int32_t i = 0; i < types.GetCount(); ++i) count += allowed(types.GetAt(i)) ? 1 : 0;
    // Also keeps Random from being asked for a number out of 0.
    if (count == 0) continue;
    int32_t pick = Random(count);
    for (int32_t i = 0; i < types.GetCount(); ++i) {
      CItemType* type = types.GetAt(i);
      // The second pass counts pick down over allowed types only, as the && skips the decrement
      // for others. With pick 1, the first allowed type lowers it to 0 and the second is taken.
      if (allowed(type) && pick-- == 0) {
        AddItemsOfType(type, 1);
        break;
      }
    }
  }
}

// The target "expback", in any letter case, queues no travel. A null id does not match it and is
// passed on as null.
void CPlayer::MoveByShip(const char* targetId, const char* text) {
  if (CompareTextNoCase(targetId ? targetId : "", "expback") == 0) return;
  View().QueueShipTravel(targetId, text);
}
