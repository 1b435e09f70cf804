/*
 * Carries a monster type through a fight: the tick's timer turns a prepared attack into a blow,
 * missile or spell, and events on a monster's cell go through a table to the reactions to hits,
 * spells, use and death. One type object serves many monsters, so action state, timer, hit points
 * and aggression are kept in the monster passed in. The reactions read damage, weapons and spell
 * name from the game's script runner, which must be filled before an event is handled. Weapon
 * effects follow only from a blow that was accepted.
 */
#include <algorithm>

#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptRunner.h"
#include "media/PictureStore.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/MonsterTypeRules.h"
#include "world/SpellList.h"

using namespace monster_rules;

namespace {

constexpr const char* kPeacefulPeople = "You've tried to attack peaceful people!";
constexpr const char* kLooksPeaceful =
    "You shouldn't attack this monster - it looks peaceful, maybe it has something to say or do for you.";
// Length of the attacking state; the attack itself runs on the tick that enters it.
constexpr int32_t kAttackTicks = 5;
// Length of the hit state after a blow. It replaces whatever timer was running.
constexpr int32_t kHitTicks = 10;

// A monster a script created has no placed object: it is never marked dead.
bool IsMarkedDead(const CPlacedObject* object) { return object && (object->m_flags & CPlacedObject::kFlagClosed); }

bool HasText(const char* text) { return text && text[0]; }

// The hit picture grows with the damage: 50 % up to 10, 100 % from 60.
uint16_t HitOverlaySize(int32_t damage) {
  if (damage >= 60) return 100;
  if (damage <= 10) return 50;
  return static_cast<uint16_t>((damage - 10) * 100 / 50 + 50);
}

// The monster in the player's row or column, one cell away.
bool IsBeside(int32_t x, int32_t y, int32_t px, int32_t py) {
  return (x == px && (y - py == 1 || py - y == 1)) || (y == py && (x - px == 1 || px - x == 1));
}

// Works for negative sides too, where % gives a negative remainder: -3 becomes -1, then 3.
int32_t Opposite(int32_t side) { return ((side + 2) % 4 + 4) % 4; }

// A weapon's strike effects on a monster: b is damage / 5 + 1, a the damage.
enum class StrikeOp : uint8_t { Poison, Curse, Paralyse, DrainHp, DrainMana, Infect };
// A null resistance means the effect is neither rolled against nor weakened.
struct StrikeRow {
  int32_t type;
  StrikeOp op;
  int32_t (CMonsterType::*resistance)(const CMap*, const CMonster*) const;
};
// Strike effects of a type without a row here are passed over by ApplyWeaponEffects.
const StrikeRow kStrikeRows[] = {
    {kPoison, StrikeOp::Poison, &CMonsterType::GetPoisonResistance},
    {kCurse, StrikeOp::Curse, nullptr},
    {kParalyse, StrikeOp::Paralyse, &CMonsterType::GetParalysisResistance},
    {kDrainHp, StrikeOp::DrainHp, &CMonsterType::GetMagicResistance},
    {kDrainMana, StrikeOp::DrainMana, &CMonsterType::GetMagicResistance},
    {kInfectDisease, StrikeOp::Infect, &CMonsterType::GetDiseaseResistance},
};

const StrikeRow* FindStrike(int32_t type) {
  for (const StrikeRow& row : kStrikeRows) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

// The type's reaction to each event kind.
struct ActionRow {
  int32_t kind;
  // Lambdas without captures convert to this pointer, so reactions with different parameter lists
  // share one signature.
  void (*run)(CMonsterType* type, CMap* map, CMonster* monster, CPlacedObject* object, int32_t* changed);
};
const ActionRow kActions[] = {
    {kScriptEventHit, [](CMonsterType* t, CMap* m, CMonster* mo, CPlacedObject* o, int32_t* c) { t->OnPlayerAttack(m, mo, o, c); }},
    {kScriptEventSpell, [](CMonsterType* t, CMap* m, CMonster* mo, CPlacedObject* o, int32_t* c) { t->OnSpell(m, mo, o, c); }},
    {kScriptEventUse, [](CMonsterType* t, CMap* m, CMonster* mo, CPlacedObject* o, int32_t*) { t->OnUse(m, mo, o); }},
    {kScriptEventDie, [](CMonsterType* t, CMap* m, CMonster* mo, CPlacedObject* o, int32_t* c) { t->OnKilled(m, mo, o, c); }},
};

void SetChanged(int32_t* changed) {
  if (changed) *changed = 1;
}

}  // namespace

void CMonsterType::HandleAction(int32_t kind, CMap* map, CMonster* monster, CPlacedObject* object, CMapCell* /*cell*/,
                                int32_t /*x*/, int32_t /*y*/, int32_t* changed) {
  // Cleared before the dispatch, because the reactions only ever set it to 1. An event kind
  // without a row leaves it at 0.
  if (changed) *changed = 0;
  for (const ActionRow& row : kActions) {
    if (row.kind == kind) row.run(this, map, monster, object, changed);
  }
}

// A state ends on the tick that finds the timer at 1, so a timer of 10 lasts ten ticks. At 0
// nothing counts down and the state stays as it is; only the frame is chosen again.
void CMonsterType::Tick(CMap* map, CMonster* monster, RenderCreatureEntry* entry) {
  if (!monster) return;
  const int32_t timer = GetTimer(monster);
  if (timer > 0) SetTimer(monster, timer - 1);
  if (timer == 1) {
    if (GetActionState(monster) == kMonsterPreparing) {
      // Preparing is the one state that leads to another timed state. The attack runs once here,
      // and the following ticks merely hold the attacking state until the other branch returns it
      // to idle.
      SetActionState(monster, kMonsterAttacking);
      SetTimer(monster, kAttackTicks);
      Attack(map, monster);
    } else {
      SetActionState(monster, kMonsterIdle);
    }
    if (entry) entry->record.hitSize = 0;
  }
  ChooseFrame(monster, entry);
}

// An attack mode outside 1 to 4 makes the monster do nothing.
void CMonsterType::Attack(CMap* map, CMonster* monster) {
  if (!monster) return;
  CGameViewServices& view = View(m_game);
  switch (m_attackMode) {
    case 1:
      MeleeAttack(map, monster);
      break;
    case 2:
      ShootMissile(map, monster);
      break;
    case 3:
      CastSpell(map, monster, view.IsCastFromDistance(map, monster));
      break;
    case 4:
      // Diagonal cells do not count as beside: a monster at (3, 4) strikes a player at (3, 5) but
      // casts at one at (4, 5).
      if (IsBeside(monster->m_x, monster->m_y, view.GetMapX(), view.GetMapY())) {
        MeleeAttack(map, monster);
      } else {
        CastSpell(map, monster, view.IsCastFromDistance(map, monster));
      }
      break;
    default:
      break;
  }
}

void CMonsterType::ShootMissile(CMap* map, CMonster* monster) {
  (void)map;
  if (!monster || !m_game) return;
  CGameViewServices& view = View(m_game);
  int32_t x = 0, y = 0, side = 0;
  CMap* actionMap = nullptr;
  // Position, side and map of the launch come from the view, not from the map argument. A false
  // answer ends the shot.
  if (!view.TakeMonsterAction(&x, &y, &side, &actionMap, monster)) return;
  const CMonsterGraphics* graphics = m_game->m_monsterCatalogue.FindGraphics(m_graphicsName);
  CFirstPersonAnimation* animation =
      graphics && HasText(graphics->m_missileAnimation)
          ? m_game->m_itemDatabase.FindFirstPersonAnimation(graphics->m_missileAnimation)
          : nullptr;
  // The animation is required: a type whose graphics set is not found, or names no missile
  // animation, shoots nothing.
  if (!animation) return;
  // The palette is optional; null goes on to the launch when the type names no missile picture.
  CPalette* palette = HasText(m_missilePicture) ? m_game->m_pictureStore.FindPalette(m_missilePicture) : nullptr;
  view.LaunchMonsterMissile(x, y, Opposite(side), actionMap, monster, animation, palette);
}

void CMonsterType::CastSpell(CMap* map, CMonster* monster, bool fromDistance) {
  if (!monster) return;
  CGameViewServices& view = View(m_game);
  int32_t x = 0, y = 0, side = 0;
  CMap* actionMap = nullptr;
  if (!view.TakeMonsterAction(&x, &y, &side, &actionMap, monster)) return;
  CSpell* spell = ChooseSpell(x, y, map, monster, fromDistance);
  if (spell) view.CastMonsterSpell(x, y, Opposite(side), actionMap, monster, spell, GetSpellChance(map, monster));
}

void CMonsterType::MeleeAttack(CMap* map, CMonster* monster) {
  // The player's hit rules take the blow; the side comes from the monster's action.
  if (m_game) m_game->m_player.TakeHit(map, monster, -1, 0);
}

bool CMonsterType::IsPeacefulLooking(const CMonster* monster) const {
  // Aggression outweighs the rest: once aggressive, a bound or talking monster can be fought like
  // others. The monster must not be null.
  return !monster->IsAggressive() && (monster->m_boundInstanceId != 0 || HasText(m_characterName));
}

// Both callers return right after this, so a city person never loses hit points or receives
// effects.
void CMonsterType::RefusePeacefulAttack() {
  View(m_game).QueueMessage(kPeacefulPeople, 1, nullptr);
  if (!m_game) return;
  m_game->m_player.AddCrime(5, 1);
  m_game->m_player.AddFame(-5, 1);
}

void CMonsterType::OnPlayerAttack(CMap* map, CMonster* monster, CPlacedObject* object, int32_t* changed) {
  CScriptRunner* runner = m_game ? m_game->m_scriptRunner : nullptr;
  const int32_t d = runner ? runner->GetDamage() : 0;
  // A missing runner gives a damage of 0 and ends here, which is why the runner is used below
  // without another test.
  if (!monster || d == 0 || IsMarkedDead(object)) return;
  if (IsCityNpc()) {
    RefusePeacefulAttack();
    return;
  }
  CGameViewServices& view = View(m_game);
  // Costs the player no crime or fame, unlike an attack on a city person, but the blow is dropped
  // just the same.
  if (IsPeacefulLooking(monster)) {
    view.QueueMessage(kLooksPeaceful, 1, nullptr);
    return;
  }
  // Other peaceful monsters turn on the player with the first blow, and that blow already counts.
  if (!monster->IsAggressive()) {
    monster->SetAggressive();
    SetChanged(changed);
    view.Redraw();
  }
  monster->AddHp(-d);
  const CItemInstance* first = runner->GetWeaponInstance(0);
  const CItemInstance* second = runner->GetWeaponInstance(1);
  if (first && second) {
    // Two weapons share the damage in whole numbers: a hit of 25 gives each 12, and so a strength
    // of 12 / 5 + 1 = 3 for its effects.
    ApplyWeaponEffects(map, monster, first, d / 2);
    ApplyWeaponEffects(map, monster, second, d / 2);
  } else if (first || second) {
    ApplyWeaponEffects(map, monster, first ? first : second, d);
  }
  // This overwrites a preparing state, so an attack being wound up is lost: when the timer ends,
  // Tick finds the hit state and goes to idle.
  SetActionState(monster, kMonsterHit);
  SetTimer(monster, kHitTicks);
  if (RenderCreatureEntry* entry = view.GetCreatureEntry(map, monster)) {
    entry->record.flags = static_cast<uint8_t>(entry->record.flags & ~RenderCreatureRecord::kHitHeld2);
    entry->record.hitSize = HitOverlaySize(d);
  }
}

void CMonsterType::ApplyWeaponEffects(CMap* map, CMonster* monster, const CItemInstance* weapon, int32_t damage) {
  if (!map || !monster || !weapon) return;
  // The instance's own list replaces the type's list entirely, even when it is empty; the two are
  // not merged.
  const CEffectList* effects = weapon->m_effects ? weapon->m_effects : weapon->m_type ? weapon->m_type->m_effects
                                                                                      : nullptr;
  if (!effects) return;
  // 64 bits, because a resistance of -100 doubles the amount, which can pass the 32-bit range
  // before it is capped below.
  const int64_t a = damage;
  const int64_t b = a / 5 + 1;
  for (int32_t i = 0; i < effects->GetCount(); ++i) {
    const CEffect* effect = effects->GetEffect(i);
    const StrikeRow* row = effect->m_kind == kEffectKindStrike ? FindStrike(effect->m_type) : nullptr;
    if (!row) continue;
    int64_t r = 0;
    if (row->resistance) {
      r = (this->*row->resistance)(map, monster);
      // Resistance works twice: if it reaches the roll the effect fails altogether, otherwise it
      // still weakens the effect by that percentage.
      if (r >= Roll(m_game, 100)) continue;
    }
    // Damage 23 with resistance 40 leaves b = 5 - 2 = 3 and a = 23 - 9 = 14. A negative resistance
    // strengthens: with -50 they become 7 and 34.
    const int64_t bLeft = b - b * r / 100;
    const int64_t aLeft = a - a * r / 100;
    const int32_t bValue = static_cast<int32_t>(std::min<int64_t>(bLeft, INT32_MAX));
    const int32_t aValue = static_cast<int32_t>(std::min<int64_t>(aLeft, INT32_MAX));
    switch (row->op) {
      case StrikeOp::Poison:
        // Poison is given as a value without duration, while curse and paralysis below are given
        // as a duration without value.
        if (bValue > 0) AddMonsterEffect(map, monster, bValue, 0, kPoison, 0, nullptr);
        break;
      case StrikeOp::Curse:
        if (bValue > 0) AddMonsterEffect(map, monster, 0, bValue, kCurse, 0, nullptr);
        break;
      case StrikeOp::Paralyse:
        if (bValue > 0) {
          AddMonsterEffect(map, monster, 0, bValue, kParalyse, 0, nullptr);
          RefreshSprite(map, monster, View(m_game).GetCreatureEntry(map, monster));
        }
        break;
      case StrikeOp::DrainHp:
        // The drained amount goes to the player; the monster's own loss was already taken by the
        // blow.
        if (aValue > 0 && m_game) m_game->m_player.ChangeHpReported(aValue, 1, 0);
        break;
      case StrikeOp::DrainMana:
        if (aValue > 0 && m_game) m_game->m_player.ChangeMana(aValue, 1, 0);
        break;
      case StrikeOp::Infect:
        // Damage has no part in an infection; only the resistance roll above decides.
        InfectMonster(map, monster, effect->m_targetName);
        break;
    }
  }
}

void CMonsterType::OnSpell(CMap* map, CMonster* monster, CPlacedObject* object, int32_t* changed) {
  CScriptRunner* runner = m_game ? m_game->m_scriptRunner : nullptr;
  // A runner can only come from a game, so m_game needs no further test below.
  if (!monster || !runner || IsMarkedDead(object)) return;
  const char* name = runner->GetSpellName();
  const bool hostile = m_game->m_spellList.IsHostileSpell(name);
  CGameViewServices& view = View(m_game);
  const bool fromPlayer = view.IsPlayerCast();
  if (IsCityNpc()) {
    // City people are untouched by every spell, helpful ones included; only a hostile one cast by
    // the player has consequences.
    if (hostile && fromPlayer) RefusePeacefulAttack();
    return;
  }
  if (IsPeacefulLooking(monster)) {
    // A spell that is not hostile passes on to a peaceful-looking monster and takes effect.
    if (hostile) {
      if (fromPlayer) view.QueueMessage(kLooksPeaceful, 1, nullptr);
      return;
    }
  } else if (hostile && !monster->IsAggressive()) {
    // Whoever cast the hostile spell, the monster becomes aggressive.
    monster->SetAggressive();
    SetChanged(changed);
    view.Redraw();
  }
  const int32_t d = runner->GetDamage();
  monster->AddHp(-d);
  ApplySpell(map, monster, m_game->m_spellList.FindSpell(name), runner->GetSpellLevel(), false);
  // Spells without damage have had their effects applied by now, but do not show the monster as
  // hit.
  if (d == 0) return;
  const int32_t state = GetActionState(monster);
  // A monster preparing or attacking keeps its running timer, so with 3 ticks left the hit state
  // lasts 3 ticks, not 10. A prepared attack is lost here too.
  if (state != kMonsterPreparing && state != kMonsterAttacking) {
    SetTimer(monster, kHitTicks);
    SetActionState(monster, kMonsterIdle);
  }
  SetActionState(monster, kMonsterHit);
}

void CMonsterType::Calm(CMap* /*map*/, CMonster* monster) {
  // Bound or talking monsters stay aggressive; once peaceful they would count as peaceful-looking
  // and the player could no longer hit them.
  if (!monster || !monster->IsAggressive() || monster->m_boundInstanceId != 0 || HasText(m_characterName)) return;
  monster->SetPeaceful();
  View(m_game).Redraw();
}

void CMonsterType::OnKilled(CMap* /*map*/, CMonster* monster, CPlacedObject* object, int32_t* changed) {
  SetChanged(changed);
  // This mark makes later hits and spells on the object be ignored.
  if (object) object->m_flags = static_cast<uint8_t>(object->m_flags | CPlacedObject::kFlagClosed);
  CGameViewServices& view = View(m_game);
  const bool loot = m_loot && m_loot->m_drops.GetCount() > 0;
  // The loot belongs to the type, so all its monsters draw on the same inventory.
  if (loot && m_game) m_game->m_player.DropLoot(m_loot);
  view.QueueMessage(loot ? "You have killed the monster and got its items." : "You have killed the monster.", 1,
                    nullptr);
  view.Redraw();
  (void)monster;
}

void CMonsterType::OnUse(CMap* map, CMonster* monster, CPlacedObject* object) {
  if (!monster) return;
  CGameViewServices& view = View(m_game);
  if (IsCityNpc()) {
    // The heading in degrees becomes a side from 0 to 3, so 180 gives 2. Equal sides mean both
    // look the same way, with the player behind the person, and stealing is offered instead of
    // talk.
    if (GetFacing(monster) == view.GetHeading() / 90) {
      view.QueueDeferredAction(CGameViewServices::kDeferredStealQuestion, map, monster, object);
      return;
    }
    // Only city people turn before talking; other monsters go straight to the talk.
    view.TurnCharacterToPlayer(map, monster);
  }
  view.TalkToCreature(map, object, monster);
}
