#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"

class CByteStream;
class CGame;
class CPdbDatabase;
class CPdbWriter;
class CScriptRunnerServices;
class CWorld;

// What the script store asks of the script interpreter.
class IScriptInterpreter {
 public:
  virtual ~IScriptInterpreter() = default;
  // Attaches a tokenised script without copying it; the block outlives the run.
  virtual int32_t LoadScript(const uint8_t* code, uint16_t length) = 0;
  // Runs the attached script; true when the run ended with code 0 or 20.
  virtual bool Succeeded() = 0;
};

// A named, already tokenised event script.
class CScript : public CNamedObject {
 public:
  static constexpr uint8_t kDefaultOption = 5;

  CScript() : m_code(nullptr), m_codeLength(0), m_option(kDefaultOption) {}
  ~CScript() override;

  // Owned; null when the script has no code.
  uint8_t* m_code;
  uint16_t m_codeLength;
  // Stored from version 52.
  uint8_t m_option;
};

// The scripts of every loaded world, one record each after a list record; runs them by
// name through the interpreter.
class CScriptStore {
 public:
  static constexpr uint8_t kListTag = 39;
  static constexpr uint8_t kScriptTag = 40;

  CScriptStore() : m_game(nullptr), m_interpreter(nullptr), m_runner(nullptr), m_scripts(4) {}
  CScriptStore(const CScriptStore&) = delete;
  CScriptStore& operator=(const CScriptStore&) = delete;

  // Keeps the game context and takes its script interpreter and runner (none for a
  // null context).
  void Init(CGame* game);
  // Tests run scripts through an interpreter of their own.
  void SetInterpreter(IScriptInterpreter* interpreter) { m_interpreter = interpreter; }

  // Appends the scripts of the list record at the counter and of the one record per
  // script behind it; counter + 1 + their number. False when a record is missing or
  // malformed.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The list record and one record per script of the world, from the counter on.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);

  // -1 when no script has the name, 0 when it has no code or its run failed, 1 when
  // it ran successfully.
  int32_t RunScript(const char* name);
  CScript* FindScript(const char* name) const { return m_scripts.FindByName(name); }
  uint16_t GetScriptCount() const { return m_scripts.GetCount(); }
  CScript* GetScript(int32_t index) const { return m_scripts.GetAt(index); }
  void Clear() { m_scripts.DeleteAll(); }

  CGame* m_game;
  IScriptInterpreter* m_interpreter;
  CScriptRunnerServices* m_runner;
  TPointerList<CScript> m_scripts;
};
