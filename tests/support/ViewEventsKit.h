#pragma once

#include <cstdint>
#include <vector>

#include "world/MapObject.h"
#include "world/ScriptStore.h"

class CGame;
class CMap;
class CMapCell;
class CMonster;
class CPlacedObject;

// A map object that keeps every event handed to it, with the script runner's damage
// and side at that moment, and answers with a set result and changed flag.
class CEventProbeObject : public CMapObject {
 public:
  struct Call {
    uint32_t events;
    CPlacedObject* instance;
    int32_t x;
    int32_t y;
    int32_t side;  // the runner's
    int32_t damage;
  };
  // Of the kind, reacting to the events of the mask.
  CEventProbeObject(CGame* game, uint8_t kind, uint16_t eventMask);

  int32_t OnEvent(uint32_t events, CMap* map, CPlacedObject* inst, CMapCell* cell, int32_t x, int32_t y,
                  int32_t* changed) override;

  std::vector<Call> calls;
  int32_t answer = 0;
  int32_t changes = 0;
};

// The game's script store runs its scripts through this recorder while it lives: each
// run keeps the script runner's event context. Every scripted object names kScript.
class CEventScriptRecorder : public IScriptInterpreter {
 public:
  static constexpr const char* kScript = "visg_event";
  struct Run {
    int32_t kind;
    CPlacedObject* object;
    CMonster* monster;
    CMapObject* instance;
    CMapCell* cell;
    int32_t x;
    int32_t y;
    int32_t side;
    int32_t layer;
    int32_t damage;
    bool playerCast;  // what the game view said of the spell being resolved
  };

  explicit CEventScriptRecorder(CGame* game);
  ~CEventScriptRecorder() override;
  CEventScriptRecorder(const CEventScriptRecorder&) = delete;
  CEventScriptRecorder& operator=(const CEventScriptRecorder&) = delete;

  // The object runs kScript for its events.
  static void Script(CPlacedObject* object);
  // The kinds of the runs in order.
  std::vector<int32_t> Kinds() const;

  int32_t LoadScript(const uint8_t* code, uint16_t length) override;
  bool Succeeded() override;

  CGame* game;
  IScriptInterpreter* previous;
  std::vector<Run> runs;
};
