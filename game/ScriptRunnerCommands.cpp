#include "game/ScriptRunner.h"

#include <array>

#include "core/Memory.h"
#include "core/Random.h"
#include "core/Text.h"
#include "media/TextRenderer.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/SoundCatalogue.h"
#include "world/VariableList.h"
#include "world/World.h"
#include "game/Game.h"
#include "game/ScriptCommands.h"
#include "game/ScriptScreens.h"
#include "game/ScriptValue.h"

namespace {

// One call of a global command: its arguments, the result slot and the row's parameter.
struct CBuiltinCall {
  CScriptRunner& runner;
  const CScriptValue& a1;
  const CScriptValue& a2;
  const CScriptValue& a3;
  CScriptValue** result;
  int32_t parameter;
};

using CBuiltinHandler = void (*)(const CBuiltinCall& call);

struct CBuiltinRow {
  uint8_t id;
  CBuiltinHandler handler;
  int32_t parameter;
};

void GiveInt(const CBuiltinCall& call, int32_t n) {
  if (call.result) *call.result = CScriptValue::ConstructInt(n);
}

void GiveString(const CBuiltinCall& call, const char* text) {
  if (call.result) *call.result = CScriptValue::ConstructString(text);
}

CGameViewServices& View(const CBuiltinCall& call) { return ViewServicesOrDefaults(call.runner.m_game->m_gameView); }

CVariable* Variable(const CBuiltinCall& call) {
  return call.runner.m_game->m_variableList.FindVariable(call.a1.GetText());
}

// ---- Time ----

constexpr int32_t kMinutesPerDay = 24 * 60;

// A time of day as a script writes it ("7am", "930", "12pm": hours or hhmm on the
// 12-hour clock, "am" or else pm) to minutes after midnight; false for a text that does
// not name one.
bool ParseTimeOfDay(const char* text, int32_t* minutes) {
  int32_t length = TextLength(text);
  if (length <= 2) return false;
  int32_t t = ParseInt(text);
  if (t < 100) t *= 100;
  // A negative time would pass a negative span; minutes run to 59.
  if (t < 0 || t > 1299 || t % 100 > 59) return false;
  bool am = CompareTextNoCase(text + length - 2, "am") == 0;
  if (am && t >= 1200) t -= 1200;
  if (!am && t < 1200) t += 1200;
  *minutes = t / 100 * 60 + t % 100;
  return true;
}

void PassTimeTo(const CBuiltinCall& call) {
  int32_t target;
  if (!ParseTimeOfDay(call.a1.GetText(), &target)) return;
  CGameViewServices& view = View(call);
  int32_t now = view.GetHour() * 60 + view.GetMinute();
  int32_t span = target - now;
  if (span < 0) span += kMinutesPerDay;
  view.PassTime(0, span / 60, span % 60);
}

// ---- Monsters ----

// The current world's current map and the monster type of the first argument; false
// when either is missing.
bool FindMonsterPlace(const CBuiltinCall& call, CMap** map, CMonsterType** type) {
  CGame* game = call.runner.m_game;
  *map = game->m_currentWorld ? game->m_currentWorld->m_currentMap : nullptr;
  *type = game->m_monsterCatalogue.FindType(call.a1.GetText());
  return *map && *type;
}

void RemoveMonsterTypes(const CBuiltinCall& call) {
  CMap* map;
  CMonsterType* type;
  if (FindMonsterPlace(call, &map, &type)) map->RemoveScriptMonsters(type);
}

void CreateMonsterAtObject(const CBuiltinCall& call) {
  CMap* map;
  CMonsterType* type;
  if (!FindMonsterPlace(call, &map, &type)) return;
  CMap* objectMap = nullptr;
  CPlacedObject* object = call.runner.m_game->m_currentWorld->FindObjectInstance(call.a2.GetText(), &objectMap);
  if (object && objectMap) objectMap->CreateMonster(type, object->m_x, object->m_y);
}

void CreateMonsterAtPosition(const CBuiltinCall& call) {
  CMap* map;
  CMonsterType* type;
  if (FindMonsterPlace(call, &map, &type)) map->CreateScriptMonster(type, call.a2.GetInt(), call.a3.GetInt());
}

// The direction letter gives a heading index (W 1, E 3) that is used as a move direction
// (1 east, 3 west): a west monster comes east of the player. Worlds' scripts place their
// monsters by this, so it stays.
void CreateMonsterInDirection(const CBuiltinCall& call) {
  CMap* map;
  CMonsterType* type;
  if (!FindMonsterPlace(call, &map, &type)) return;
  CGameViewServices& view = View(call);
  int32_t dx, dy;
  view.GetDirectionStep(view.ParseDirection(call.a2.GetText()), &dx, &dy);
  int32_t distance = call.a3.GetInt();
  map->CreateScriptMonster(type, view.GetMapX() + distance * dx, view.GetMapY() + distance * dy);
}

// Parameter 1 attracts, 0 calms.
void AttractMonsters(const CBuiltinCall& call) {
  static const char* const kMessages[2][2] = {
      {"You have failed to calm any monsters down.", "You have calmed some monsters down."},
      {"You have failed to attract any monsters.", "You have attracted some monsters."},
  };
  int32_t changed = View(call).AttractMonsters(call.a1.GetInt(), call.parameter);
  call.runner.ShowMessage(kMessages[call.parameter][changed > 0 ? 1 : 0], 1);
}

// ---- Map fog ----

// The roofed map of the first argument among the loaded worlds; surface maps take their
// fog from the sky.
CMap* FindFogMap(const CBuiltinCall& call) {
  CMap* map = call.runner.m_game->m_worldManager.FindMap(call.a1.GetText());
  return map && !map->IsSmall() ? map : nullptr;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "rrggbb" in hexadecimal digits of either case; 0 for any other text.
uint16_t ParseFogColour(const char* text) {
  if (TextLength(text) != 6) return 0;
  for (int32_t i = 0; i < 6; ++i) {
    if (!IsHexDigit(text[i])) return 0;
  }
  return MakeRgb565(HexPairToByte(text), HexPairToByte(text + 2), HexPairToByte(text + 4));
}

void FogChanged(const CBuiltinCall& call, CMap* map) {
  CGameViewServices& view = View(call);
  if (view.GetCurrentMap() == map) view.UpdateSky(1);
}

void SetMapFog(const CBuiltinCall& call) {
  CMap* map = FindFogMap(call);
  if (!map) return;
  int32_t distance = call.a2.GetInt();
  map->m_viewDistance = static_cast<uint8_t>(distance < 0 ? 0 : distance > 100 ? 100 : distance);
  map->m_fogColour = ParseFogColour(call.a3.GetText());
  FogChanged(call, map);
}

void ResetMapFog(const CBuiltinCall& call) {
  CMap* map = FindFogMap(call);
  if (!map) return;
  map->m_viewDistance = map->m_defaultViewDistance;
  map->m_fogColour = map->m_defaultFogColour;
  FogChanged(call, map);
}

// ---- Conversation ----

CTalkOutput* Talk(const CBuiltinCall& call) {
  return call.runner.m_outputMode == kOutputTalk ? call.runner.m_talkOutput : nullptr;
}

// ---- Event tests ----

// Parameter: the event kind.
void EventIs(const CBuiltinCall& call) { GiveInt(call, call.runner.m_eventKind == call.parameter ? 1 : 0); }

// ---- The command rows ----

using C = const CBuiltinCall&;

// clang-format off
const CBuiltinRow kBuiltinRows[] = {
    // Global variables.
    {100, [](C c) { CVariable* v = Variable(c); GiveInt(c, v ? v->GetValue()->GetInt() : 0); }, 0},
    {101, [](C c) { if (CVariable* v = Variable(c)) v->GetValue()->SetInt(c.a2.GetInt()); }, 0},
    {252, [](C c) { CVariable* v = Variable(c); GiveString(c, v ? v->GetValue()->GetText() : nullptr); }, 0},
    {253, [](C c) { if (CVariable* v = Variable(c)) v->GetValue()->SetString(c.a2.GetText()); }, 0},

    // Time and weather.
    {117, [](C c) { GiveInt(c, View(c).IsDaylight() ? 1 : 0); }, 0},
    {118, [](C c) { GiveInt(c, View(c).IsNight() ? 1 : 0); }, 0},
    {119, [](C c) { GiveInt(c, static_cast<int32_t>(View(c).GetTime())); }, 0},
    {120, [](C c) { GiveInt(c, View(c).GetDay()); }, 0},
    {121, [](C c) { GiveInt(c, View(c).GetHour()); }, 0},
    {122, [](C c) { GiveInt(c, View(c).GetMinute()); }, 0},
    {123, [](C c) { GiveInt(c, View(c).GetDaysSince(static_cast<uint32_t>(c.a1.GetInt()))); }, 0},
    {124, [](C c) { GiveInt(c, View(c).GetHoursSince(static_cast<uint32_t>(c.a1.GetInt()))); }, 0},
    {125, [](C c) { GiveInt(c, View(c).GetMinutesSince(static_cast<uint32_t>(c.a1.GetInt()))); }, 0},
    {202, [](C c) { GiveInt(c, View(c).GetCloudiness()); }, 0},
    {203, [](C c) { View(c).SetCloudiness(c.a1.GetText(), c.a2.GetInt()); }, 0},
    {204, [](C c) { GiveInt(c, View(c).GetRain()); }, 0},
    {205, [](C c) { View(c).SetRain(c.a1.GetInt()); }, 0},
    {244, [](C c) { View(c).PassTime(c.a1.GetInt(), c.a2.GetInt(), c.a3.GetInt()); }, 0},
    {249, PassTimeTo, 0},

    // Event tests: the parameter is the event kind.
    {221, EventIs, kScriptEventStepOn},
    {222, EventIs, kScriptEventStepOff},
    {223, EventIs, kScriptEventItemChange},
    {224, EventIs, kScriptEventHit},
    {225, EventIs, kScriptEventSpell},
    {226, EventIs, kScriptEventUse},
    {227, EventIs, kScriptEventDie},
    {243, EventIs, kScriptEventEquip},
    {245, EventIs, kScriptEventRemove},
    {247, EventIs, kScriptEventArrive},
    {129, [](C c) { GiveInt(c, c.runner.IsSpell(c.a1.GetText()) ? 1 : 0); }, 0},
    {130, [](C c) { GiveInt(c, c.runner.IsWeapon(c.a1.GetText()) ? 1 : 0); }, 0},

    // Event data.
    {127, [](C c) { GiveInt(c, c.runner.GetDamage()); }, 0},
    {128, [](C c) { c.runner.SetDamage(c.a1.GetInt()); }, 0},
    {229, [](C c) { c.runner.RunDefaultEvent(); }, 0},
    {168, [](C c) { GiveInt(c, c.runner.IsCurrentMap(c.a1.GetText())); }, 0},
    {169, [](C c) { GiveInt(c, c.runner.IsCurrentWorld(c.a1.GetText())); }, 0},
    {142, [](C c) {
       const CItemType* type = c.runner.m_game->m_itemDatabase.FindItemType(c.a1.GetText());
       GiveInt(c, type ? static_cast<int32_t>(type->GetValue(nullptr)) : 0);
     }, 0},

    // Messages, questions and object lists.
    {187, [](C c) { c.runner.ShowMessage(c.a1.GetText(), 0); }, 0},
    {230, [](C c) { c.runner.AskYesNo(c.a1.GetText()); }, 0},
    {231, [](C c) { c.runner.AskOkCancel(c.a1.GetText()); }, 0},
    {232, [](C c) { GiveInt(c, c.runner.GetAnswer()); }, 0},
    {238, [](C c) { c.runner.CreateObjectList(c.a1.GetText()); }, 0},
    {170, [](C c) { c.runner.AddObjectToList(c.a1.GetText(), c.a2.GetText()); }, 0},
    {171, [](C c) { c.runner.ShowObjectList(); }, 0},
    {172, [](C c) { GiveString(c, c.runner.GetObjectListResult()); }, 0},

    // Conversation control, in the conversation only.
    {233, [](C c) { if (CTalkOutput* talk = Talk(c)) talk->Goodbye(); }, 0},
    {248, [](C c) { if (CTalkOutput* talk = Talk(c)) talk->SetGoNext(); }, 0},
    {250, [](C c) { if (CTalkOutput* talk = Talk(c)) talk->SetGoFirst(); }, 0},
    {189, [](C c) { View(c).QueueTalk(c.a1.GetText()); }, 0},
    {219, [](C c) { View(c).QueueScene(c.a1.GetText()); }, 0},

    {188, [](C c) {
       CRandom* random = c.runner.m_game->m_random;
       GiveInt(c, random ? random->Next(c.a1.GetInt()) : 0);
     }, 0},

    // Monsters.
    {206, RemoveMonsterTypes, 0},
    {207, CreateMonsterAtObject, 0},
    {208, CreateMonsterAtPosition, 0},
    {209, CreateMonsterInDirection, 0},
    {217, AttractMonsters, 1},
    {218, AttractMonsters, 0},

    // Map fog.
    {190, SetMapFog, 0},
    {191, ResetMapFog, 0},

    // Sound and music, and the card game, which no script can start yet.
    {211, [](C c) { c.runner.m_game->m_soundCatalogue.PlaySound(c.a1.GetText(), c.a2.GetInt()); }, 0},
    {212, [](C c) { c.runner.m_game->m_soundCatalogue.PlayMusic(c.a1.GetText()); }, 0},
    {220, [](C) {}, 0},
};
// clang-format on

// The row of a command id, or null.
const CBuiltinRow* FindBuiltinRow(int32_t id) {
  static const std::array<const CBuiltinRow*, kScriptCommandCount> kById = [] {
    std::array<const CBuiltinRow*, kScriptCommandCount> byId{};
    for (const CBuiltinRow& row : kBuiltinRows) byId[row.id - kFirstScriptCommand] = &row;
    return byId;
  }();
  int32_t index = id - kFirstScriptCommand;
  return index >= 0 && index < kScriptCommandCount ? kById[index] : nullptr;
}

}  // namespace

int32_t CScriptRunner::ExecuteBuiltinCommand(int32_t id, const CScriptValue& argument1, const CScriptValue& argument2,
                                             const CScriptValue& argument3, CScriptValue** result) {
  const CBuiltinRow* row = m_game ? FindBuiltinRow(id) : nullptr;
  if (row) row->handler({*this, argument1, argument2, argument3, result, row->parameter});
  return 0;
}
