/*
 * Answers the script language's questions about the game: object states, global variables, the
 * current map and world, and the condition of monsters. Queries by name resolve the name through
 * the current world or the game's variable list, while the "This" queries use the runner's own
 * m_eventObject, m_map and m_monster. Both kinds of question about poison, disease, paralysis and
 * curses meet in Ask, which checks its pointers and then calls one small query function. No member
 * of the runner is assigned here.
 */
#include "game/ScriptRunner.h"

#include "core/Text.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/VariableList.h"
#include "world/World.h"
#include "game/Game.h"
#include "game/ScriptValue.h"

// Every query answers 0 when its name finds nothing.

namespace {

// Aggressive by its own flag, or hostile with a type that makes hostile monsters
// aggressive.
int32_t IsAggressive(const CMonster* monster) {
  // A null monster is answered here, so callers can pass the result of a lookup straight in.
  if (!monster) return 0;
  if (monster->m_flags & CMonster::kFlagAggressive) return 1;
  // A hostile monster without a type counts as not aggressive, since the deciding flag is read
  // from the type.
  return (monster->m_flags & CMonster::kFlagHostile) && monster->m_type &&
                 (monster->m_type->m_flags & CMonsterType::kFlagHostile)
             ? 1
             : 0;
}

// The monster queries by effect, on a monster of a map.
using MonsterQuery = int32_t (*)(const CMap* map, const CMonster* monster);
// These functions check neither pointer; they rely on Ask having done so.
int32_t Poison(const CMap* map, const CMonster* monster) { return map->GetPoison(monster->m_id); }
int32_t Diseased(const CMap* map, const CMonster* monster) {
  return map->HasDisease(monster->m_id, nullptr) ? 1 : 0;
}
int32_t Paralyzed(const CMap* map, const CMonster* monster) { return map->IsParalyzed(monster->m_id); }
int32_t Cursed(const CMap* map, const CMonster* monster) { return map->IsCursed(monster->m_id); }

// The map must be present as well as the monster, because each query calls a method of the map
// with the monster's id.
int32_t Ask(const CMap* map, const CMonster* monster, MonsterQuery query) {
  return map && monster ? query(map, monster) : 0;
}

// The monster linked to the placed object of that name in the current world, with its
// map; null when there is none.
CMonster* FindNamedMonster(const CGame* game, const char* name, CMap** map) {
  *map = nullptr;
  // The map is already null at this point, so an early return leaves the caller no stale pointer.
  if (!name || !game || !game->m_currentWorld) return nullptr;
  // Starts as null so that a lookup that writes nothing still yields null.
  CMonster* monster = nullptr;
  game->m_currentWorld->FindInstanceAndMonster(name, &monster, map);
  return monster;
}

int32_t AskNamed(const CGame* game, const char* name, MonsterQuery query) {
  // Needs no initial value, as FindNamedMonster writes null to it before it can return.
  CMap* map;
  CMonster* monster = FindNamedMonster(game, name, &map);
  return Ask(map, monster, query);
}

}  // namespace

int32_t CScriptRunner::GetObjectState(const char* name) {
  if (!name || !m_game || !m_game->m_currentWorld) return 0;
  CMap* map = nullptr;
  // The map only receives the lookup's second result; the answer comes from the object alone.
  CPlacedObject* object = m_game->m_currentWorld->FindObjectInstance(name, &map);
  return object ? object->m_stateByte : 0;
}

int32_t CScriptRunner::GetThisObjectState() { return m_eventObject ? m_eventObject->m_stateByte : 0; }

int32_t CScriptRunner::GetGlobalInt(const char* name) {
  // A variable that exists but holds no value answers 0, just as a missing one does.
  CVariable* variable = m_game && name ? m_game->m_variableList.FindVariable(name) : nullptr;
  return variable && variable->GetValue() ? variable->GetValue()->GetInt() : 0;
}

int32_t CScriptRunner::GetGlobalHourDiff(const char* name) {
  if (!m_game) return 0;
  // The variable's integer is the time to measure from. It is passed as unsigned, so a stored -1
  // arrives as 4294967295, and a missing variable asks about time 0.
  return ViewServicesOrDefaults(m_game->m_gameView).GetHoursSince(static_cast<uint32_t>(GetGlobalInt(name)));
}

int32_t CScriptRunner::GetGlobalDayDiff(const char* name) {
  if (!m_game) return 0;
  return ViewServicesOrDefaults(m_game->m_gameView).GetDaysSince(static_cast<uint32_t>(GetGlobalInt(name)));
}

int32_t CScriptRunner::IsCurrentMap(const char* name) {
  // The current map is asked of the view services, not of m_currentWorld.
  CMap* map = m_game ? ViewServicesOrDefaults(m_game->m_gameView).GetCurrentMap() : nullptr;
  return map && name && map->HasName(name) ? 1 : 0;
}

int32_t CScriptRunner::IsCurrentWorld(const char* name) {
  CWorld* world = m_game ? m_game->m_currentWorld : nullptr;
  return world && name && world->GetShortName().Equals(name) ? 1 : 0;
}

int32_t CScriptRunner::IsMonsterDead(const char* name) {
  if (!name || !m_game || !m_game->m_currentWorld) return 0;
  CMap* map = nullptr;
  CPlacedObject* object = m_game->m_currentWorld->FindObjectInstance(name, &map);
  // The mark stays on the object after its monster is gone from the map.
  return object && map && (object->m_flags & CPlacedObject::kFlagClosed) ? 1 : 0;
}

int32_t CScriptRunner::IsMonsterAggressive(const char* name) {
  CMap* map;
  // A failed lookup gives a null monster, which IsAggressive answers with 0.
  return IsAggressive(FindNamedMonster(m_game, name, &map));
}

// Requires a map although IsAggressive reads only the monster, in step with the other "This"
// queries on monsters.
int32_t CScriptRunner::IsThisMonsterAggressive() { return m_map ? IsAggressive(m_monster) : 0; }

int32_t CScriptRunner::IsMonsterPoisoned(const char* name) { return AskNamed(m_game, name, Poison); }

int32_t CScriptRunner::IsThisMonsterPoisoned() { return Ask(m_map, m_monster, Poison); }

int32_t CScriptRunner::IsMonsterDiseased(const char* name) { return AskNamed(m_game, name, Diseased); }

int32_t CScriptRunner::IsThisMonsterDiseased() { return Ask(m_map, m_monster, Diseased); }

int32_t CScriptRunner::IsMonsterParalyzed(const char* name) { return AskNamed(m_game, name, Paralyzed); }

int32_t CScriptRunner::IsThisMonsterParalyzed() { return Ask(m_map, m_monster, Paralyzed); }

int32_t CScriptRunner::IsMonsterCursed(const char* name) { return AskNamed(m_game, name, Cursed); }

int32_t CScriptRunner::IsThisMonsterCursed() { return Ask(m_map, m_monster, Cursed); }

int32_t CScriptRunner::IsThisMonsterBaseType(const char* name) {
  if (!m_map || !m_monster || !m_monster->m_type || !name) return 0;
  const char* graphics = m_monster->m_type->m_graphicsName;
  // Compares the type's graphics name, so types that share their graphics give the same answer;
  // IsThisMonsterType asks the type about its own name instead.
  return graphics && CompareText(graphics, name) == 0 ? 1 : 0;
}

int32_t CScriptRunner::IsThisMonsterType(const char* name) {
  if (!m_map || !m_monster || !m_monster->m_type || !name) return 0;
  return m_monster->m_type->HasName(name) ? 1 : 0;
}
