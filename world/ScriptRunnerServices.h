#pragma once

#include <cstdint>

class CStr;

// What the world's conditions, dialog answers and map objects ask of the script runner.
// The runner implements it; tests use a recording fake. Every operation answers 0 (or
// null) unless a runner overrides it. Names that find nothing give 0; tests give 0 or 1.
class CScriptRunnerServices {
 public:
  virtual ~CScriptRunnerServices() = default;

  // The answer of the last question: 0 none, 1 Ok or Yes, 2 No.
  virtual int32_t GetAnswer() { return 0; }
  // The spell of the spell event being dispatched and its level; null and 0 otherwise.
  virtual const char* GetSpellName() { return nullptr; }
  virtual int32_t GetSpellLevel() { return 0; }
  // The object-list result text; null or empty when the list gave nothing.
  virtual const char* GetObjectListResult() { return nullptr; }
  // Shows a player message, highlighted or not, where the output mode sends it.
  virtual void ShowMessage(const char* text, int32_t highlight) { (void)text, (void)highlight; }
  // Replaces the script language's text macros in the text, in place.
  virtual void ExpandTextMacros(CStr* text) { (void)text; }

  // Condition queries on global variables, the current map and world, and placed objects.
  virtual int32_t GetGlobalInt(const char* name) { return (void)name, 0; }
  virtual int32_t GetGlobalHourDiff(const char* name) { return (void)name, 0; }
  virtual int32_t GetGlobalDayDiff(const char* name) { return (void)name, 0; }
  virtual int32_t IsCurrentMap(const char* name) { return (void)name, 0; }
  virtual int32_t IsCurrentWorld(const char* name) { return (void)name, 0; }
  virtual int32_t GetObjectState(const char* name) { return (void)name, 0; }
  virtual int32_t GetThisObjectState() { return 0; }

  // Monsters named by their placed object.
  virtual int32_t IsMonsterDead(const char* name) { return (void)name, 0; }
  virtual int32_t IsMonsterAggressive(const char* name) { return (void)name, 0; }
  virtual int32_t IsMonsterPoisoned(const char* name) { return (void)name, 0; }
  virtual int32_t IsMonsterDiseased(const char* name) { return (void)name, 0; }
  virtual int32_t IsMonsterParalyzed(const char* name) { return (void)name, 0; }
  virtual int32_t IsMonsterCursed(const char* name) { return (void)name, 0; }

  // The monster of the current script event or conversation.
  virtual int32_t IsThisMonsterAggressive() { return 0; }
  virtual int32_t IsThisMonsterParalyzed() { return 0; }
  virtual int32_t IsThisMonsterDiseased() { return 0; }
  virtual int32_t IsThisMonsterCursed() { return 0; }
  virtual int32_t IsThisMonsterPoisoned() { return 0; }
  // Whether its type is drawn with the named graphics set, or has that name.
  virtual int32_t IsThisMonsterBaseType(const char* name) { return (void)name, 0; }
  virtual int32_t IsThisMonsterType(const char* name) { return (void)name, 0; }
};
