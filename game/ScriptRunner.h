#pragma once

#include <cstdint>

#include "core/RecordArray.h"
#include "core/Str.h"
#include "world/ScriptRunnerServices.h"
#include "game/ScriptHost.h"

class CGame;
class CItemInstance;
class CMap;
class CMapCell;
class CMapObject;
class CMonster;
class CMonsterType;
class CNpc;
class CPlacedObject;
class CScriptInterpreter;
class CScriptObjectList;
class CScriptValue;
class CStoryOutput;
class CTalkOutput;

// Event kinds, as bits; the evt... commands test them.
enum : int32_t {
  kScriptEventStepOn = 1,
  kScriptEventStepOff = 2,
  kScriptEventItemChange = 4,
  kScriptEventHit = 8,
  kScriptEventSpell = 16,
  kScriptEventUse = 32,
  kScriptEventDie = 64,
  kScriptEventEquip = 128,
  kScriptEventRemove = 256,
  kScriptEventArrive = 512,
};

// Where player messages go.
enum : int32_t {
  kOutputNone = 0,
  kOutputGameView = 1,
  kOutputTalk = 2,
  kOutputStory = 3,
};

// A cell side queued for redrawing after a script changed it; side -1 the cell itself,
// layer 1 the grid, 2 the upper grid.
struct CRefreshRecord {
  CMap* map = nullptr;
  int32_t layer = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t side = 0;

  bool operator==(const CRefreshRecord&) const = default;
};

// The host of the script interpreter. Whoever fires an event fills the event context,
// then runs a script; every command call of the script comes to ExecuteCommand, which
// runs a global command itself or hands it to the map object, monster type or player it
// names. Player messages go out by the output mode. Members are public, as in the game
// context: the command and message files reach them directly.
class CScriptRunner : public IScriptHost, public CScriptRunnerServices {
 public:
  static constexpr uint16_t kRefreshStep = 4;

  CScriptRunner();
  ~CScriptRunner() override;
  CScriptRunner(const CScriptRunner&) = delete;
  CScriptRunner& operator=(const CScriptRunner&) = delete;

  // Becomes the host of the context's interpreter, makes the default map object and
  // registers the command table.
  void Init(CGame* game);
  void BuildCommandTable();

  // The event context, set before a script runs. Each setter also clears the answer and
  // the object list of the event before.
  void SetEventContext(int32_t kind, CPlacedObject* object, CMap* map, CMapCell* cell, CMapObject* instance, int32_t x,
                       int32_t y, int32_t side, int32_t layer, int32_t outputMode);
  void SetItemEventContext(int32_t kind, CMap* map, CNpc* npc, int32_t outputMode);
  void SetMonsterEventContext(int32_t kind, CPlacedObject* object, CMap* map, CMonster* monster, int32_t outputMode);
  void SetNpcEventContext(int32_t kind, CPlacedObject* object, CMap* map, CMonster* monster, int32_t outputMode,
                          CNpc* npc);
  void ResetEventContext(int32_t outputMode);

  // Hit and spell data of the event.
  void SetDamage(int32_t damage) { m_damage = damage; }
  int32_t GetDamage() const { return m_damage; }
  void SetSpellEvent(const char* name, int32_t value);
  // Either may be null; the instances must outlive the event.
  void SetWeaponEvent(const CItemInstance* first, const CItemInstance* second);
  // Null for none and outside 0 and 1.
  const CItemInstance* GetWeaponInstance(int32_t index) const;
  bool IsSpell(const char* name) const;
  bool IsWeapon(const char* name) const;

  // The interpreter's host call.
  int32_t ExecuteCommand(const char* objectName, int32_t id, const CScriptValue& argument1,
                         const CScriptValue& argument2, const CScriptValue& argument3,
                         CScriptValue** result) override;
  // The placed object a call names, with its map and cell; null when there is none.
  CPlacedObject* ResolveTarget(const char* name, CMap** map, int32_t* x, int32_t* y, int32_t* side, int32_t* layer);
  // The 62 global commands. Always 0.
  int32_t ExecuteBuiltinCommand(int32_t id, const CScriptValue& argument1, const CScriptValue& argument2,
                                const CScriptValue& argument3, CScriptValue** result);

  // Cell sides to redraw: a record is queued once.
  void QueueRefresh(CMap* map, int32_t x, int32_t y, int32_t side, int32_t layer);
  void ClearRefreshList();
  const CRecordArray<CRefreshRecord>& GetRefreshList() const { return m_refreshQueue; }

  // Runs the event object's own script again (after an answer or a choice), then has
  // the view redraw what it changed.
  void RunEventObjectScript();
  // The default behaviour of the event (the command default).
  void RunDefaultEvent();
  // The head picture of the conversation partner.
  const char* GetHeadPictureName() const;
  // The plain monster type for commands on objects without a monster; made once.
  CMonsterType* GetDefaultMonsterType();

  // Player messages, questions and object lists.
  void ExpandTextMacros(CStr* text) override;
  void ShowMessage(const char* text, int32_t highlight) override;
  void AskYesNo(const char* question);
  void AskOkCancel(const char* question);
  int32_t GetAnswer() override { return m_answer; }
  void SetAnswer(int32_t answer) { m_answer = answer; }
  void CreateObjectList(const char* title);
  void AddObjectToList(const char* id, const char* title);
  void ShowObjectList();
  const char* GetObjectListResult() override;
  // The id the player chose from the list (empty when cancelled).
  void SetObjectListResult(const char* id) { m_listResult.Assign(id); }

  // The current spell event, for the map objects.
  const char* GetSpellName() override;
  int32_t GetSpellLevel() override { return m_spellValue; }

  // Condition queries.
  int32_t GetObjectState(const char* name) override;
  int32_t GetThisObjectState() override;
  int32_t GetGlobalInt(const char* name) override;
  int32_t GetGlobalHourDiff(const char* name) override;
  int32_t GetGlobalDayDiff(const char* name) override;
  int32_t IsCurrentMap(const char* name) override;
  int32_t IsCurrentWorld(const char* name) override;
  int32_t IsMonsterDead(const char* name) override;
  int32_t IsMonsterAggressive(const char* name) override;
  int32_t IsThisMonsterAggressive() override;
  int32_t IsMonsterPoisoned(const char* name) override;
  int32_t IsThisMonsterPoisoned() override;
  int32_t IsMonsterDiseased(const char* name) override;
  int32_t IsThisMonsterDiseased() override;
  int32_t IsMonsterParalyzed(const char* name) override;
  int32_t IsThisMonsterParalyzed() override;
  int32_t IsMonsterCursed(const char* name) override;
  int32_t IsThisMonsterCursed() override;
  int32_t IsThisMonsterBaseType(const char* name) override;
  int32_t IsThisMonsterType(const char* name) override;

  // The screens that take output modes 2 and 3; null while they do not exist.
  void SetTalkOutput(CTalkOutput* talk) { m_talkOutput = talk; }
  void SetStoryOutput(CStoryOutput* story) { m_storyOutput = story; }

  // The worlds are being unloaded: the event contexts and the refresh queue forget
  // every map, object and monster.
  void ForgetWorlds();
  // Event monsters that their map no longer holds (a script removed them) are
  // forgotten.
  void ForgetRemovedMonsters();

  CGame* m_game;
  CScriptInterpreter* m_interpreter;
  int32_t m_eventKind;
  CPlacedObject* m_eventObject;
  int32_t m_x;
  int32_t m_y;
  int32_t m_side;
  int32_t m_layer;
  CMapObject* m_instance;
  CMonster* m_monster;
  CNpc* m_npc;
  CMap* m_map;
  CMapCell* m_cell;
  int32_t m_outputMode;
  CMapObject* m_defaultMapObject;
  CMonsterType* m_defaultMonsterType;
  int32_t m_answer;
  bool m_listCreated;
  CStr m_listTitle;
  CStr m_listResult;
  // The list being built; owned until the view takes it.
  CScriptObjectList* m_list;
  int32_t m_damage;
  CStr m_spellName;
  int32_t m_spellValue;
  CStr m_weaponNames[2];
  const CItemInstance* m_weaponInstances[2];
  CRecordArray<CRefreshRecord> m_refreshQueue;

  CTalkOutput* m_talkOutput;
  CStoryOutput* m_storyOutput;

 private:
  // The event context of a script that a command call of it may replace by firing an
  // event of its own; put back when the call returns.
  struct CSavedEvent {
    int32_t eventKind;
    CPlacedObject* eventObject;
    int32_t x, y, side, layer;
    CMapObject* instance;
    CMonster* monster;
    CNpc* npc;
    CMap* map;
    CMapCell* cell;
    int32_t outputMode;
    int32_t answer;
    bool listCreated;
    CStr listTitle;
    CStr listResult;
    CScriptObjectList* list;
    int32_t damage;
    CStr spellName;
    int32_t spellValue;
    CStr weaponNames[2];
    const CItemInstance* weaponInstances[2];
    // The setter count when it was saved: a call that set no context restores nothing.
    uint32_t generation;
    CSavedEvent* outer;
  };

  void SaveEvent(CSavedEvent* saved);
  void RestoreEvent(CSavedEvent* saved);
  // What every setter does first.
  void BeginEvent();
  void ClearPosition();
  // The NPC named by the event object's first text.
  CNpc* FindObjectNpc(const CPlacedObject* object) const;
  int32_t RunMapObjectCommand(CPlacedObject* target, CMap* map, int32_t x, int32_t y, int32_t side, int32_t layer,
                              bool isThis, int32_t id, const CScriptValue& argument1, const CScriptValue& argument2,
                              const CScriptValue& argument3, CScriptValue** result);
  int32_t RunMonsterCommand(CPlacedObject* target, CMap* map, int32_t x, int32_t y, int32_t side, int32_t layer,
                            bool isThis, int32_t id, const CScriptValue& argument1, const CScriptValue& argument2,
                            const CScriptValue& argument3, CScriptValue** result);
  // The current world's current map, or null.
  CMap* CurrentWorldMap() const;

  // Saved contexts of the command calls under way, innermost first.
  CSavedEvent* m_savedEvents;
  uint32_t m_eventGeneration;
};
