/*
 * Stands in for the game view in tests: a test sets the public fields, runs game code against the
 * CGameViewServices interface, and then reads the vectors and counters. Getters return fields
 * directly, and action calls append a small record or raise a counter in call order. Each kind of
 * call has its own list, so order is kept within a list but not between lists; the monster calls
 * share one list for that reason of order. Nothing clears the records, so a test that reuses a
 * view must empty them itself. Pointers in fields and records are not owned.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Str.h"
#include "world/GameViewServices.h"

// A game view that answers from fields a test sets and records the calls it receives.
class CFakeGameView : public CGameViewServices {
 public:
  struct Placement {
    CMap* map;
    CMonster* monster;
    int32_t x;
    int32_t y;
  };
  struct PoisonMark {
    int32_t slot;
    uint16_t shade;
  };
  // One request made through GetCreatureEntry, whether or not an entry was found.
  struct SpriteRefresh {
    CMap* map;
    CMonster* monster;
  };
  struct Message {
    std::string text;
    int32_t buttons;
    std::string sound;  // empty for none
  };
  // The comparison lets a test check a whole list of hits against an expected one; the other
  // records with operator== work the same way.
  struct Hit {
    int32_t damage;
    int32_t direction;
    bool operator==(const Hit&) const = default;
  };
  struct Travel {
    std::string map;
    std::string entry;  // empty for a move at once
    int32_t transition;
    int32_t flag;
    bool queued;  // a travel question, else a move at once
    bool operator==(const Travel&) const = default;
  };
  // The pointers are those passed in the call. The flag is the value before TalkToNpcObject may
  // clear it, or -1 when the caller passed no flag.
  struct Talk {
    CMap* map;
    CPlacedObject* object;
    CMapObject* definition;
    int32_t flagOnEntry;
  };
  struct Opening {
    CMap* map;
    CPlacedObject* object;
    CMapCell* cell;
  };
  // The question's arguments as they were passed. No answer is given back to the caller, so a test
  // that wants the trap handled must carry on from here itself.
  struct TrapQuestion {
    std::string text;
    CMap* map;
    CPlacedObject* object;
    CMapCell* cell;
    CMapObject* door;
    int32_t value;
    int32_t trapped;
    int32_t canPick;
    int32_t canOpen;
  };
  struct GridPoint {
    int32_t x;
    int32_t y;
  };
  struct GridCell {
    int32_t x;
    int32_t y;
    CMapCell* cell;
  };

  int32_t GetPlayerX() override { return playerX; }
  int32_t GetPlayerY() override { return playerY; }
  int32_t GetHeading() override { return heading; }
  int32_t GetPlayerSubX() override { return subX; }
  int32_t GetPlayerSubY() override { return subY; }
  bool AutomapAllowed(int32_t x, int32_t y) override;
  // The listed cell's tiles, else the default ones.
  bool GetAutomapCell(int32_t x, int32_t y, CAutomapCell* out) override;
  bool IsStepping() override { return stepping; }
  bool IsSurface() override { return surface; }
  CMap* GetCurrentMap() override { return currentMap; }
  int32_t GetShakeCounter() override { return shakeCounter; }
  void SetShakeCounter(int32_t value) override { shakeCounter = value; }
  // Kinds outside 0 to 3 give picture 0 instead of reading past the array.
  uint16_t GetKeyholePicture(int32_t kind) override { return kind >= 0 && kind < 4 ? keyholes[kind] : 0; }
  void GetTrapLayerPosition(int32_t quadrant, int32_t i, uint16_t* x, uint16_t* y) override;
  CMapCell* GetCell(int32_t x, int32_t y) override;
  // A null cell is refused first, so it does not match while playerCell is still null.
  bool IsPlayerCell(const CMapCell* cell) override { return cell && cell == playerCell; }
  int32_t GetBuildCellOrientation() override { return orientation; }
  bool IsNight() override { return night; }
  // clamp(10 - |dx| - |dy|, 1, 10) from the player's cell.
  int32_t GetVolumeAt(int32_t x, int32_t y) override;
  void MarkCreaturePoisoned(int32_t slot, uint16_t shade) override;
  // Returns the value before the increment: from the start the calls give 0, 1, 2. The 16-bit
  // counter wraps from 65535 to 0.
  uint16_t NextSerial() override { return serial++; }
  int32_t GetHour() override { return hour; }
  int32_t GetDay() override { return day; }
  int32_t GetCloudiness() override { return cloudiness; }
  int32_t GetRain() override { return rain; }
  void PlaceMonster(CMap* map, CMonster* monster, int32_t x, int32_t y) override;
  void QueueMessage(const char* text, int32_t buttons, const char* sound) override;
  void ShowPlayerHit(int32_t damage, int32_t direction) override { hits.push_back({damage, direction}); }
  void QueueTravelQuestion(const char* mapName, const char* entryName, int32_t transition, int32_t flag) override;
  void TeleportToLocation(const char* locationName, int32_t transition) override;
  // Clears the flag when the house is open.
  int32_t TalkToNpcObject(CMap* map, CPlacedObject* object, CMapObject* definition, int32_t* flag) override;
  void OpenContainer(CMap* map, CPlacedObject* object, CMapCell* cell) override;
  void QueueTrapQuestion(const char* text, CMap* map, CPlacedObject* object, CMapCell* cell, CMapObject* door,
                         int32_t value, int32_t trapped, int32_t canPick, int32_t canOpen) override;
  int32_t GetContainerWeight(CMap* map, CPlacedObject* object, CMapCell* cell) override;
  void StopMusic() override { ++stopMusicCalls; }
  // The thumbnail's pixels (zeros when empty).
  void GetThumbnail(uint16_t* pixels) override;
  // The pointer belongs to dateText and is good only until that string is changed.
  const char* GetDateText() override { return dateText.c_str(); }
  // The realm's map becomes the view's current map.
  void SetRealm(CWorld* world, CMap* map) override {
    realms.push_back({world, map});
    currentMap = map;
  }
  void SetPlayerCell(int32_t x, int32_t y) override { playerCells.push_back({x, y}); }

  // monster behaviour
  // The entry of creatureEntries kept for the monster; every request is recorded.
  RenderCreatureEntry* GetCreatureEntry(CMap* map, CMonster* monster) override;
  bool IsCastFromDistance(CMap* map, CMonster* monster) override;
  bool IsPlayerCast() override { return playerCast; }
  // Only the latest count for each picture is kept, so a use set to 3 and then to 0 reads as 0,
  // with no trace of the 3.
  void SetPictureUse(uint16_t picture, int32_t count) override { pictureUses[picture] = count; }
  void Redraw() override { ++redraws; }
  void QueueMonsterSpellAction(int32_t action, CMap* map, CMonster* monster, int32_t power) override;
  int32_t EndMonsterAction(CMonster* monster) override;
  // Hands out the pending action of the monster, once.
  bool TakeMonsterAction(int32_t* x, int32_t* y, int32_t* side, CMap** map, CMonster* monster) override;
  void LaunchMonsterMissile(int32_t x, int32_t y, int32_t direction, CMap* map, CMonster* monster,
                            CFirstPersonAnimation* animation, CPalette* palette) override;
  void CastMonsterSpell(int32_t x, int32_t y, int32_t direction, CMap* map, CMonster* monster, CSpell* spell,
                        int32_t chance) override;
  void TalkToCreature(CMap* map, CPlacedObject* object, CMonster* monster) override;
  void QueueDeferredAction(int32_t action, CMap* map, CMonster* monster, CPlacedObject* object) override;
  void TurnCharacterToPlayer(CMap* map, CMonster* monster) override;
  void MoveMonsterTo(CMap* map, CMonster* monster, const char* objectName) override;
  void TurnMonster(CMap* map, CMonster* monster, int32_t direction) override;
  void MoveMonsterToPosition(CMap* map, CMonster* monster, int32_t x, int32_t y) override;

  // What TakeMonsterAction hands out. EndMonsterAction uses only the side and drops the rest.
  struct PendingAction {
    int32_t x;
    int32_t y;
    int32_t side;
    CMap* map;
  };
  // A monster's call to the view: what, on which monster, and up to four numbers.
  struct MonsterCall {
    // A fixed tag for each kind of call, such as "missile" or "turn"; a MoveMonsterTo call also
    // carries the object's name in it.
    std::string what;
    CMap* map;
    CMonster* monster;
    // The numbers depend on the tag: "movepos" puts x and y in a and b, "turn" puts the direction
    // in a, and "missile" fills all three with x, y and direction. Unused ones are 0.
    int32_t a;
    int32_t b;
    int32_t c;
    const void* thing;  // the animation, palette, spell or object passed on
    // Set only by "missile", which passes the palette here and the animation in thing.
    const void* other;
  };
  // GetCreatureEntry returns a pointer into this map. Adding other monsters leaves that pointer
  // valid; erasing the monster's entry does not.
  std::map<CMonster*, RenderCreatureEntry> creatureEntries;
  // Holds at most one action for each monster, and taking or ending the action removes it. A test
  // that needs a second one must store it again.
  std::map<CMonster*, PendingAction> pendingActions;
  std::vector<CMonster*> castsFromDistance;
  bool playerCast = false;
  std::map<uint16_t, int32_t> pictureUses;
  int32_t redraws = 0;
  std::vector<SpriteRefresh> entryRequests;
  std::vector<MonsterCall> monsterCalls;

  // State the view answers with.
  int32_t playerX = 17;
  int32_t playerY = 17;
  int32_t heading = 0;
  int32_t subX = 0x8000;
  int32_t subY = 0x8000;
  struct AutomapTiles {
    int32_t x;
    int32_t y;
    CAutomapCell tiles;
  };
  // Given for any cell that automapCells does not list.
  CAutomapCell automapDefault;
  std::vector<AutomapTiles> automapCells;
  // Separate from automapCells: GetAutomapCell still gives tiles for a cell listed here.
  std::vector<GridPoint> automapDenied;  // cells AutomapAllowed refuses
  bool stepping = false;
  bool surface = false;
  CMap* currentMap = nullptr;
  // The game code can change this through SetShakeCounter, so it serves both as an answer and as a
  // result to check.
  int32_t shakeCounter = 0;
  uint16_t serial = 0;  // the running container serial
  int32_t hour = 12;
  int32_t day = 1;
  int32_t cloudiness = 0;
  int32_t rain = 0;
  bool night = false;
  CMapCell* playerCell = nullptr;
  int32_t orientation = 0;
  uint16_t keyholes[4] = {};
  // Trap layer positions by heading quadrant and layer.
  uint16_t trapX[4][4] = {};
  uint16_t trapY[4][4] = {};
  std::vector<GridCell> grid;  // the view grid's cells that GetCell finds
  // Makes TalkToNpcObject set the caller's flag to 0; the call's return value is talkResult either
  // way.
  bool houseOpen = false;
  int32_t talkResult = 0;
  int32_t containerWeight = 0;
  std::vector<uint16_t> thumbnail;
  std::string dateText;

  // What the view was asked to do, in call order.
  std::vector<Placement> placements;
  std::vector<PoisonMark> poisonMarks;
  std::vector<Message> messages;
  std::vector<Hit> hits;  // the player's hits shown
  std::vector<Travel> travels;
  std::vector<Talk> talks;
  std::vector<Opening> openings;
  std::vector<TrapQuestion> trapQuestions;
  std::vector<int32_t> trapQuadrants;  // of each trap layer asked for
  // Counts the weight questions only; their arguments are not kept.
  int32_t weightQueries = 0;
  int32_t stopMusicCalls = 0;
  struct Realm {
    CWorld* world;
    CMap* map;
    bool operator==(const Realm&) const = default;
  };
  std::vector<Realm> realms;
  struct Cell {
    int32_t x;
    int32_t y;
    bool operator==(const Cell&) const = default;
  };
  std::vector<Cell> playerCells;

  // player rules
  struct PlayerTravel {
    std::string target;
    std::string question;  // empty for a move without a question
    int32_t kind;
    bool asked;
    bool operator==(const PlayerTravel&) const = default;
  };
  struct Ship {
    std::string target;
    std::string text;
    bool operator==(const Ship&) const = default;
  };
  // Only the pointer and the power are compared, so two spell objects with equal contents count as
  // different hits.
  struct SpellHit {
    CSpell* spell;
    int32_t power;
    bool operator==(const SpellHit&) const = default;
  };
  struct SpellAction {
    int32_t action;
    int32_t value;
    bool operator==(const SpellAction&) const = default;
  };
  // The kind is the mode text's length plus 10 ("fade" is 14), so a test sees which
  // text was parsed.
  int32_t ParseTransitionKind(const char* text) override;
  void QueueTravel(const char* targetId, int32_t kind) override;
  void QueueTravelWithQuestion(const char* targetId, const char* question, int32_t kind) override;
  void QueueTurn(int32_t direction) override { turns.push_back(direction); }
  void QueueSetPosition(int32_t x, int32_t y) override { positions.push_back({x, y}); }
  void QueueJail(const char* jailMap) override { jails.push_back(jailMap ? jailMap : ""); }
  void QueueStepBack() override { ++stepBacks; }
  // Counts the call but leaves jailed as it is, so IsJailed goes on answering true until the test
  // resets the field.
  void ClearJail() override { ++jailClears; }
  bool IsJailed() override { return jailed; }
  void QueueShipTravel(const char* targetId, const char* text) override;
  void SpellHitsPlayer(CSpell* spell, int32_t power) override { spellHits.push_back({spell, power}); }
  void QueueSpellAction(int32_t action, int32_t value) override { spellActions.push_back({action, value}); }
  void ShowPoisonHit(int32_t damage) override { poisonHits.push_back(damage); }
  void ShowDiseaseHit(int32_t damage) override { diseaseHits.push_back(damage); }
  bool FindEffectRecord(int32_t kind, int32_t direction) override {
    // Only kind 10 can be found, and only for directions 0 to 3, each with its own switch in
    // shieldRunning. The range is checked before the array is read.
    return kind == 10 && direction >= 0 && direction < 4 && shieldRunning[direction];
  }
  void PlayEffectRecordSound(int32_t kind, int32_t direction) override { recordSounds.push_back({kind, direction}); }

  bool jailed = false;
  // Used by EndMonsterAction for a monster without a pending action. -1 means no side, and the
  // first call for any monster puts it back to -1.
  int32_t pendingSide = -1;
  bool shieldRunning[4] = {};
  std::vector<PlayerTravel> playerTravels;
  std::vector<int32_t> turns;
  std::vector<Cell> positions;
  std::vector<std::string> jails;
  int32_t stepBacks = 0;
  int32_t jailClears = 0;
  std::vector<Ship> ships;
  std::vector<SpellHit> spellHits;
  std::vector<SpellAction> spellActions;
  // Each ended action is recorded here and as an "endaction" call in monsterCalls, which also
  // keeps the side that was returned.
  std::vector<CMonster*> endedActions;
  std::vector<int32_t> poisonHits;
  std::vector<int32_t> diseaseHits;
  std::vector<Cell> recordSounds;  // kind, direction

  // The sub-dialogs' calls.
  void FormatTime(CStr* text) override { text->Assign(timeText.c_str()); }
  void StopAmbientSounds(int32_t pause) override { ambientStops.push_back(pause); }
  void TeleportToPosition(CWorld* world, CMap* map, int32_t x, int32_t y, int32_t direction,
                          int32_t transition) override {
    // Only recorded: unlike SetRealm, this leaves currentMap alone, and the player's position
    // fields do not move either.
    teleports.push_back({world, map, x, y, direction, transition});
  }
  // Null until a test sets a target.
  CPlacedObject* GetActionTarget() override { return actionTarget; }
  void AppendMessage(const char* text, int32_t colour) override {
    // Kept apart from messages, which holds only what comes through QueueMessage.
    appended.push_back({text ? text : "", colour});
  }

  struct Teleport {
    CWorld* world;
    CMap* map;
    int32_t x;
    int32_t y;
    int32_t direction;
    int32_t transition;
    bool operator==(const Teleport&) const = default;
  };
  struct Appended {
    std::string text;
    int32_t colour;
    bool operator==(const Appended&) const = default;
  };
  std::string timeText;
  CPlacedObject* actionTarget = nullptr;
  std::vector<int32_t> ambientStops;  // the pause argument of each call
  std::vector<Teleport> teleports;
  std::vector<Appended> appended;

  // The conversation's and the inn's calls: the music chosen again, hours passed.
  void UpdateMusic() override { ++updateMusicCalls; }
  // The hours are listed but hour and day do not advance, so code that reads the clock afterwards
  // sees the old time.
  void PassHours(int32_t hours) override { passedHours.push_back(hours); }
  int32_t updateMusicCalls = 0;
  std::vector<int32_t> passedHours;
  // The player screen's calls.
  uint32_t GetFightTimer() override { return fightTimer; }
  uint32_t fightTimer = 0;
};
