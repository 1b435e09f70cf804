#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ScriptScreens.h"
#include "support/FakeGameView.h"
#include "support/TestGame.h"

class CGame;
class CMap;
class CMapObject;
class CMonster;
class CMonsterType;
class CPlacedObject;
class CScriptInterpreter;
class CScriptRunner;
class CWorld;

// The fake game view with what the script runner asks of it: the grid of placed map
// objects, the clock, and records of every request.
class CScriptView : public CFakeGameView {
 public:
  // A placed map object the view's grid shows.
  struct GridObject {
    CMap* map;
    CPlacedObject* object;
    CMapObject* definition;
    int32_t x;
    int32_t y;
    int32_t side;
    int32_t layer;
  };
  struct PassedTime {
    int32_t days;
    int32_t hours;
    int32_t minutes;
    bool operator==(const PassedTime&) const = default;
  };
  struct Line {
    std::string text;
    int32_t colour;
    bool operator==(const Line&) const = default;
  };
  struct Attraction {
    int32_t distance;
    int32_t attract;
    bool operator==(const Attraction&) const = default;
  };
  struct Cloudiness {
    std::string sky;
    int32_t value;
    bool operator==(const Cloudiness&) const = default;
  };

  void FindObjectCell(CMap* map, CPlacedObject* object, int32_t* x, int32_t* y, int32_t* side,
                      int32_t* layer) override;
  // Runs the hook first, when there is one.
  CMapObject* GetGridInstance(CMap* map, CPlacedObject* object) override;
  void ApplyCellChanges() override { ++cellChanges; }
  int32_t GetMapX() override { return mapX; }
  int32_t GetMapY() override { return mapY; }
  // E 3, S 2, W 1, anything else 0, by the first letter.
  int32_t ParseDirection(const char* text) override;
  int32_t AttractMonsters(int32_t distance, int32_t attract) override {
    attractions.push_back({distance, attract});
    return attracted;
  }
  void UpdateSky(int32_t rebuild) override { skyUpdates.push_back(rebuild); }
  uint32_t GetTime() override { return time; }
  int32_t GetMinute() override { return minute; }
  int32_t GetMinutesSince(uint32_t t) override { return t > time ? 0 : static_cast<int32_t>(time - t); }
  int32_t GetHoursSince(uint32_t t) override { return t > time ? 0 : static_cast<int32_t>((time - t) / 60); }
  int32_t GetDaysSince(uint32_t t) override { return t > time ? 0 : static_cast<int32_t>((time - t) / 1440); }
  void FormatDateTime(CStr* text) override;
  bool IsDaylight() override { return daylight; }
  void SetCloudiness(const char* sky, int32_t value) override { cloudinessSets.push_back({sky ? sky : "", value}); }
  void SetRain(int32_t value) override { rainSets.push_back(value); }
  void PassTime(int32_t days, int32_t hours, int32_t minutes) override { passed.push_back({days, hours, minutes}); }
  void QueueTalk(const char* npc) override { talkQueue.push_back(npc ? npc : ""); }
  void QueueScene(const char* scene) override { scenes.push_back(scene ? scene : ""); }
  void AppendMessage(const char* text, int32_t colour) override { lines.push_back({text ? text : "", colour}); }
  // Keeps the list.
  void QueueChoiceList(CScriptObjectList* list) override;

  std::vector<GridObject> objects;
  std::function<void()> onGridLookup;
  int32_t mapX = 0;
  int32_t mapY = 0;
  uint32_t time = 0;
  int32_t minute = 0;
  bool daylight = false;
  int32_t attracted = 0;
  std::string dateTime;

  int32_t cellChanges = 0;
  std::vector<int32_t> skyUpdates;
  std::vector<Attraction> attractions;
  std::vector<Cloudiness> cloudinessSets;
  std::vector<int32_t> rainSets;
  std::vector<PassedTime> passed;
  std::vector<std::string> talkQueue;
  std::vector<std::string> scenes;
  std::vector<Line> lines;
  std::vector<std::unique_ptr<CScriptObjectList>> choiceLists;
};

// The conversation's and the story pages' script output, recorded as text lines: the
// call's name, then its arguments after a space ("AppendText Hello", "AddChoice a,b").
class CRecordingScreens : public CTalkOutput, public CStoryOutput {
 public:
  void AppendText(const char* text) override { Note("AppendText", text); }
  void Goodbye() override { Note("Goodbye", nullptr); }
  void SetGoNext() override { Note("SetGoNext", nullptr); }
  void SetGoFirst() override { Note("SetGoFirst", nullptr); }
  void BeginChoices() override { Note("BeginChoices", nullptr); }
  void AddChoice(const char* id, const char* title) override;
  void SetText(const char* text) override { Note("SetText", text); }

  std::vector<std::string> calls;

 private:
  void Note(const char* call, const char* text);
};

// Adds the script of that text (which must assemble) to the game's script store.
bool AddStoreScript(CGame* game, const std::string& name, const std::string& source);

// One world for the script runner's tests, run by the real interpreter and runner:
//
// - the map world (MapWorld.h), its large map "visg_m0101" the current map of the world
//   and the view;
// - on the large map: the lever "visg_lever" (id 2, kind 16) at grid (5, 6), the wall
//   "visg_block" (id 3, kind 5) at (8, 6) (its block), both in the view's grid; the guard
//   "visg_guard" (id 4) with the orc bound to it at map (7, 6); the ghost "visg_ghost"
//   (id 5), a monster object without monster; the unseen "visg_crate" (id 6), a map
//   object the grid does not show; the NPC object "visg_keeper" (id 7, kind 12,
//   first text "Keeper", pictures "visg_keeperface" and "visg_keeperhead") at (5, 7)
//   side 1;
// - on the small map "visg_m0201": the sign "visg_sign" (id 1, kind 18) at grid (10, 11);
// - the globals "visg_count" (the integer 7) and "visg_name" (the text "Ada");
// - the character "Keeper" in the NPC list;
// - the random generator seeded with kSeed.
class CScriptWorld {
 public:
  static constexpr uint32_t kSeed = 5;

  CScriptWorld();
  ~CScriptWorld();
  CScriptWorld(const CScriptWorld&) = delete;
  CScriptWorld& operator=(const CScriptWorld&) = delete;

  // False when the world could not be made; the tests then fail at once.
  bool IsReady() const { return ready; }
  CGame* Game() { return game.Get(); }
  CScriptRunner* Runner();
  CScriptInterpreter* Interpreter();

  // Adds the script of that text (which must assemble) to the script store.
  bool AddScript(const std::string& name, const std::string& source);
  // Runs a script of that text: the store's result (1 success, 0 failure, -1 when it
  // does not assemble).
  int32_t Run(const std::string& source);
  // Runs a blob as it is (it must outlive the run); the result code.
  int32_t RunBlob(const uint8_t* code, uint16_t length);
  // The result code of the last Run.
  int32_t LastCode() const { return lastCode; }

  CPlacedObject* Object(const char* name) const;

  CTestGame game;
  CScriptView view;
  CRecordingScreens screens;
  CWorld* world = nullptr;
  CMap* large = nullptr;
  CMap* small = nullptr;
  CMapObject* lever = nullptr;
  CMapObject* wall = nullptr;
  CMapObject* keeperObject = nullptr;
  CMapObject* sign = nullptr;
  CMonsterType* orc = nullptr;
  CMonster* guard = nullptr;

 private:
  bool Build();
  int32_t scripts = 0;
  int32_t lastCode = 0;
  bool ready = false;
};
