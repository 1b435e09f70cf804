#pragma once

#include <cstdint>
#include <new>

#include "core/PointerList.h"
#include "core/Str.h"
#include "media/RenderRecords.h"

class CFirstPersonAnimation;
class CInventory;
class CMap;
class CMapCell;
class CMapObject;
class CMonster;
class CPalette;
class CPlacedObject;
class CSpell;
class CWorld;

// A list of choices a script builds: entries of an id and a title. The script runner
// fills it and hands it to the game view, which shows it as a text list and reports
// the chosen entry's id back to the runner.
class CScriptObjectList {
 public:
  struct Entry {
    CStr id;
    CStr title;
  };

  CScriptObjectList() : m_entries(4) {}
  // False (nothing added) when memory runs out or the list is full.
  bool Add(const char* id, const char* title) {
    Entry* entry = new (std::nothrow) Entry;
    if (!entry) return false;
    entry->id.Assign(id);
    entry->title.Assign(title);
    // A full list deletes the entry itself.
    return m_entries.Add(entry) >= 0;
  }
  int32_t GetCount() const { return m_entries.GetCount(); }
  // Null outside 0 to count - 1.
  const Entry* GetAt(int32_t index) const { return m_entries.GetAt(index); }

 private:
  TPointerList<Entry> m_entries;
};

// What the automap shows of a view grid cell: entries of the automap picture table,
// -1 for none. Side tiles are indexed by side 0 north, 1 east, 2 south, 3 west.
struct CAutomapCell {
  int32_t floorTile = -1;
  int32_t icon = -1;
  int32_t sideTiles[4] = {-1, -1, -1, -1};
};

// What the world's maps, map objects, conditions and catalogues ask of the first-person
// game view. The game view implements it; tests use a recording fake. Every operation
// does nothing and answers 0 unless a view overrides it.
class CGameViewServices {
 public:
  virtual ~CGameViewServices() = default;

  // The view's state that map objects, maps and conditions read or change.
  virtual int32_t GetPlayerX() { return 0; }  // cell of the 35 x 35 view grid
  virtual int32_t GetPlayerY() { return 0; }
  virtual int32_t GetHeading() { return 0; }  // whole degrees, 0 north, 90 west
  // The player's point inside the cell in 1/65536 of a cell; 0x8000 the centre.
  virtual int32_t GetPlayerSubX() { return 0x8000; }
  virtual int32_t GetPlayerSubY() { return 0x8000; }
  virtual bool IsStepping() { return false; }
  virtual bool IsSurface() { return false; }  // the view shows the stitched surface maps
  virtual CMap* GetCurrentMap() { return nullptr; }
  virtual int32_t GetShakeCounter() { return 0; }
  virtual void SetShakeCounter(int32_t value) { (void)value; }
  // Picture id of the keyhole of a lock kind 0 to 3.
  virtual uint16_t GetKeyholePicture(int32_t kind) { return (void)kind, 0; }
  // Position i (0 to 3) of the trap layer for a heading quadrant 0 to 3.
  virtual void GetTrapLayerPosition(int32_t quadrant, int32_t i, uint16_t* x, uint16_t* y) {
    (void)quadrant, (void)i;
    *x = *y = 0;
  }
  // Marks the creature of a view slot as poisoned with its 16-bit shade value.
  virtual void MarkCreaturePoisoned(int32_t slot, uint16_t shade) { (void)slot, (void)shade; }
  // The running serial of new containers: the current value, then advanced by one.
  virtual uint16_t NextSerial() { return 0; }
  // The amount table that gold conditions index by a byte; it has kAmountCount entries.
  static constexpr int32_t kAmountCount = 228;
  virtual int32_t GetAmount(int32_t index) { return (void)index, 0; }

  // Cells of the view grid and the cell being built.
  virtual CMapCell* GetCell(int32_t x, int32_t y) { return (void)x, (void)y, nullptr; }
  virtual bool IsPlayerCell(const CMapCell* cell) { return (void)cell, false; }
  virtual int32_t GetBuildCellOrientation() { return 0; }
  // Whether the automap may show the grid cell.
  virtual bool AutomapAllowed(int32_t x, int32_t y) { return (void)x, (void)y, true; }
  // The automap tiles of the grid cell; false (and none) without them.
  virtual bool GetAutomapCell(int32_t x, int32_t y, CAutomapCell* out) {
    (void)x, (void)y;
    *out = CAutomapCell();
    return false;
  }

  // Time and weather.
  virtual int32_t GetHour() { return 0; }
  virtual int32_t GetDay() { return 1; }
  virtual bool IsDaylight() { return false; }
  virtual bool IsNight() { return false; }
  virtual int32_t GetCloudiness() { return 0; }
  virtual int32_t GetRain() { return 0; }
  virtual int32_t GetVolumeAt(int32_t x, int32_t y) { return (void)x, (void)y, 10; }

  // Places a monster standing on map cell (x, y) into the view grid.
  virtual void PlaceMonster(CMap* map, CMonster* monster, int32_t x, int32_t y) {
    (void)map, (void)monster, (void)x, (void)y;
  }
  virtual void QueueMessage(const char* text, int32_t buttons, const char* sound) {
    (void)text, (void)buttons, (void)sound;
  }
  // Shows the player being hit (or healed, for damage 0 or below) from a direction.
  virtual void ShowPlayerHit(int32_t damage, int32_t direction) { (void)damage, (void)direction; }
  virtual void QueueTravelQuestion(const char* mapName, const char* entryName, int32_t transition, int32_t flag) {
    (void)mapName, (void)entryName, (void)transition, (void)flag;
  }
  virtual void TeleportToLocation(const char* locationName, int32_t transition) {
    (void)locationName, (void)transition;
  }
  virtual int32_t TalkToNpcObject(CMap* map, CPlacedObject* object, CMapObject* definition, int32_t* flag) {
    return (void)map, (void)object, (void)definition, (void)flag, 0;
  }
  virtual void OpenContainer(CMap* map, CPlacedObject* object, CMapCell* cell) {
    (void)map, (void)object, (void)cell;
  }
  virtual void QueueTrapQuestion(const char* text, CMap* map, CPlacedObject* object, CMapCell* cell,
                                 CMapObject* door, int32_t value, int32_t trapped, int32_t canPick,
                                 int32_t canOpen) {
    (void)text, (void)map, (void)object, (void)cell, (void)door, (void)value, (void)trapped, (void)canPick,
        (void)canOpen;
  }
  // Hundredths of the item weights in the object's container, or in the cell's.
  virtual int32_t GetContainerWeight(CMap* map, CPlacedObject* object, CMapCell* cell) {
    return (void)map, (void)object, (void)cell, 0;
  }
  // Stops the music the game view plays, if any, and forgets its channel.
  virtual void StopMusic() {}
  // Pauses the music playing; UpdateMusic chooses and plays the music again.
  virtual void PauseMusic() {}
  virtual void UpdateMusic() {}

  // The 3-D scene's rectangle on the screen and the size of the whole screen, from the
  // view's layout fields.
  virtual void GetSceneRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    *x = 0;
    *y = 0;
    *w = 380;
    *h = 320;
  }
  virtual void GetScreenSize(int32_t* w, int32_t* h) {
    *w = 480;
    *h = 320;
  }

  // Saved games. The view's picture for a slot: 80 x 50 RGB565 pixels row by row (zeros
  // without a view).
  static constexpr int32_t kThumbnailWidth = 80;
  static constexpr int32_t kThumbnailHeight = 50;
  virtual void GetThumbnail(uint16_t* pixels) {
    for (int32_t i = 0; i < kThumbnailWidth * kThumbnailHeight; ++i) pixels[i] = 0;
  }
  // The game time as the view writes it for a slot ("" without a view); valid until
  // the next call.
  virtual const char* GetDateText() { return ""; }
  // A loaded game's world and map, and the player's cell when the game starts over on
  // a start map.
  virtual void SetRealm(CWorld* world, CMap* map) { (void)world, (void)map; }
  virtual void SetPlayerCell(int32_t x, int32_t y) { (void)x, (void)y; }

  // What the script runner asks of the view.
  // The grid cell of a placed map object: x, y, wall side (0 to 3, -1 the block) and
  // layer (1 grid, 2 upper grid); (0, 0, -1, 1) when the view does not show it.
  virtual void FindObjectCell(CMap* map, CPlacedObject* object, int32_t* x, int32_t* y, int32_t* side,
                              int32_t* layer) {
    (void)map, (void)object;
    *x = *y = 0;
    *side = -1;
    *layer = 1;
  }
  // The definition the view's grid holds for the placed object; null when it has none.
  virtual CMapObject* GetGridInstance(CMap* map, CPlacedObject* object) { return (void)map, (void)object, nullptr; }
  // Redraws the cells the script runner queued, then empties its queue.
  virtual void ApplyCellChanges() {}
  // The player's map position (the grid cell less the surface offset).
  virtual int32_t GetMapX() { return 0; }
  virtual int32_t GetMapY() { return 0; }
  // The step of a move direction: 0 north (0, -1), 1 east (1, 0), 2 south (0, 1),
  // 3 west (-1, 0); (0, 0) for any other.
  virtual void GetDirectionStep(int32_t direction, int32_t* dx, int32_t* dy) {
    static const int32_t kSteps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    bool known = direction >= 0 && direction < 4;
    *dx = known ? kSteps[direction][0] : 0;
    *dy = known ? kSteps[direction][1] : 0;
  }
  // A script's direction letter as a heading index: E 3, S 2, W 1, anything else 0.
  virtual int32_t ParseDirection(const char* text) { return (void)text, 0; }
  // Changes the monsters within the square radius of the player; how many changed.
  virtual int32_t AttractMonsters(int32_t distance, int32_t attract) { return (void)distance, (void)attract, 0; }
  virtual void UpdateSky(int32_t rebuild) { (void)rebuild; }
  // The clock in minutes from the start of the game and the spans since a time of it.
  virtual uint32_t GetTime() { return 0; }
  virtual int32_t GetMinute() { return 0; }
  virtual int32_t GetMinutesSince(uint32_t time) { return (void)time, 0; }
  virtual int32_t GetHoursSince(uint32_t time) { return (void)time, 0; }
  virtual int32_t GetDaysSince(uint32_t time) { return (void)time, 0; }
  // "Day %u, %u:%02u %s" of the clock; empty without a view.
  virtual void FormatDateTime(CStr* text) { text->Assign(""); }
  virtual void SetCloudiness(const char* skyName, int32_t value) { (void)skyName, (void)value; }
  virtual void SetRain(int32_t value) { (void)value; }
  virtual void PassTime(int32_t days, int32_t hours, int32_t minutes) { (void)days, (void)hours, (void)minutes; }
  virtual void QueueTalk(const char* npcName) { (void)npcName; }
  virtual void QueueScene(const char* sceneName) { (void)sceneName; }
  // A message line added to the last queued message; colour 2 highlights it.
  virtual void AppendMessage(const char* text, int32_t colour) { (void)text, (void)colour; }
  // Takes the list over and shows it later; without a view the list is dropped.
  virtual void QueueChoiceList(CScriptObjectList* list) { delete list; }

  // player rules
  // A script's move mode text as a transition kind (0 without a view).
  virtual int32_t ParseTransitionKind(const char* text) { return (void)text, 0; }
  // Travel to a map object's id, at once or after the player answers the question.
  virtual void QueueTravel(const char* targetId, int32_t kind) { (void)targetId, (void)kind; }
  virtual void QueueTravelWithQuestion(const char* targetId, const char* question, int32_t kind) {
    (void)targetId, (void)question, (void)kind;
  }
  // A heading index as ParseDirection gives it.
  virtual void QueueTurn(int32_t direction) { (void)direction; }
  virtual void QueueSetPosition(int32_t x, int32_t y) { (void)x, (void)y; }
  virtual void QueueJail(const char* jailMap) { (void)jailMap; }
  virtual void QueueStepBack() {}
  virtual void ClearJail() {}
  virtual bool IsJailed() { return false; }
  virtual void QueueShipTravel(const char* targetId, const char* text) { (void)targetId, (void)text; }
  // Casts the spell at the player with that power, as a spell from outside reaches them.
  virtual void SpellHitsPlayer(CSpell* spell, int32_t power) { (void)spell, (void)power; }
  // Queues a player spell action (14 mark, 15 recall, 16 town portal, 17 recharge,
  // 18 enchant) with its value.
  virtual void QueueSpellAction(int32_t action, int32_t value) { (void)action, (void)value; }
  // Ends the monster's pending action; the side it came from, -1 when it had none.
  virtual int32_t EndMonsterAction(CMonster* monster) { return (void)monster, -1; }
  // Damage over time the view shows on the player.
  virtual void ShowPoisonHit(int32_t damage) { (void)damage; }
  virtual void ShowDiseaseHit(int32_t damage) { (void)damage; }
  // Whether an effect animation of the kind (10: the shield) runs on a side of the
  // player, and playing that animation's sound.
  virtual bool FindEffectRecord(int32_t kind, int32_t direction) { return (void)kind, (void)direction, false; }
  virtual void PlayEffectRecordSound(int32_t kind, int32_t direction) { (void)kind, (void)direction; }
  // The player's status pictures changed (paralysis cured).
  virtual void Redraw() {}

  // monster behaviour
  // The creature entry the view keeps for a monster; null when it shows none.
  virtual RenderCreatureEntry* GetCreatureEntry(CMap* map, CMonster* monster) {
    return (void)map, (void)monster, nullptr;
  }
  // Whether the monster's pending spell attack is cast from a distance.
  virtual bool IsCastFromDistance(CMap* map, CMonster* monster) { return (void)map, (void)monster, false; }
  // Whether the spell being resolved was cast by the player.
  virtual bool IsPlayerCast() { return false; }
  // The game view's picture-use counter of a picture.
  virtual void SetPictureUse(uint16_t picture, int32_t count) { (void)picture, (void)count; }
  // A spell action (effect 20: on a monster) queued with its power.
  virtual void QueueMonsterSpellAction(int32_t action, CMap* map, CMonster* monster, int32_t power) {
    (void)action, (void)map, (void)monster, (void)power;
  }
  // Hands over the monster's pending action (its cell, side and map) and removes it;
  // false when it has none.
  virtual bool TakeMonsterAction(int32_t* x, int32_t* y, int32_t* side, CMap** map, CMonster* monster) {
    (void)x, (void)y, (void)side, (void)map, (void)monster;
    return false;
  }
  virtual void LaunchMonsterMissile(int32_t x, int32_t y, int32_t direction, CMap* map, CMonster* monster,
                                    CFirstPersonAnimation* animation, CPalette* palette) {
    (void)x, (void)y, (void)direction, (void)map, (void)monster, (void)animation, (void)palette;
  }
  // Casts a monster's spell with its chance of success in percent.
  virtual void CastMonsterSpell(int32_t x, int32_t y, int32_t direction, CMap* map, CMonster* monster,
                                CSpell* spell, int32_t chance) {
    (void)x, (void)y, (void)direction, (void)map, (void)monster, (void)spell, (void)chance;
  }
  virtual void TalkToCreature(CMap* map, CPlacedObject* object, CMonster* monster) {
    (void)map, (void)object, (void)monster;
  }
  // Deferred action 19: the steal question for a city person whose back is to the player,
  // with the placed object the person belongs to (null for none).
  static constexpr int32_t kDeferredStealQuestion = 19;
  virtual void QueueDeferredAction(int32_t action, CMap* map, CMonster* monster, CPlacedObject* object) {
    (void)action, (void)map, (void)monster, (void)object;
  }
  // Turns a character toward the player.
  virtual void TurnCharacterToPlayer(CMap* map, CMonster* monster) { (void)map, (void)monster; }
  // The moves a script asks of a monster (to a named object, a direction, a cell).
  virtual void MoveMonsterTo(CMap* map, CMonster* monster, const char* objectName) {
    (void)map, (void)monster, (void)objectName;
  }
  virtual void TurnMonster(CMap* map, CMonster* monster, int32_t direction) {
    (void)map, (void)monster, (void)direction;
  }
  virtual void MoveMonsterToPosition(CMap* map, CMonster* monster, int32_t x, int32_t y) {
    (void)map, (void)monster, (void)x, (void)y;
  }
  // Game time moves on by whole hours, with their hourly events.
  virtual void PassHours(int32_t hours) { (void)hours; }

  // The sub-dialogs the view embeds.
  // "%u:%02u %s" of the clock: the 12-hour hour, the minute, "am" or "pm"; empty
  // without a view.
  virtual void FormatTime(CStr* text) { text->Assign(""); }
  // Stops the ambient sounds; a non-zero pause pauses the music too.
  virtual void StopAmbientSounds(int32_t pause) { (void)pause; }
  // Moves the player to a cell of a map, heading direction x 90 degrees; a non-zero
  // transition goes through the view's transition.
  virtual void TeleportToPosition(CWorld* world, CMap* map, int32_t x, int32_t y, int32_t direction,
                                  int32_t transition) {
    (void)world, (void)map, (void)x, (void)y, (void)direction, (void)transition;
  }
  // The placed object the current action targets (a lock being picked); null for none.
  virtual CPlacedObject* GetActionTarget() { return nullptr; }
  // The fight timer: not 0 while a fight may be under way.
  virtual uint32_t GetFightTimer() { return 0; }
};

// The view's services, or their defaults while there is no view.
inline CGameViewServices& ViewServicesOrDefaults(CGameViewServices* view) {
  static CGameViewServices defaults;
  return view ? *view : defaults;
}
