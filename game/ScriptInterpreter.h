#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "core/Str.h"
#include "game/ScriptValue.h"
#include "world/ScriptStore.h"

class CGame;
class IScriptHost;

// Token codes of the stored script format. Codes 70 to 93 are the operators of the
// keyword and operator table, 100 to 254 command calls by command id.
enum : uint8_t {
  kTokenEnd = 0,
  kTokenSemicolon = 3,
  kTokenSeparator = 6,
  kTokenVariable = 8,
  kTokenObjectName = 10,
  kTokenComma = 11,
  kTokenFiller = 12,
  kTokenLine = 13,
  kTokenInt8 = 30,
  kTokenInt16 = 31,
  kTokenInt32 = 32,
  kTokenString = 33,
  kTokenOpenBrace = 50,
  kTokenCloseBrace = 51,
  kTokenOpenParen = 60,
  kTokenCloseParen = 61,
  kTokenNotEqual = 70,
  kTokenAnd = 71,
  kTokenIncrement = 72,
  kTokenDecrement = 73,
  kTokenLessOrEqual = 74,
  kTokenLess = 75,
  kTokenEqual = 76,
  kTokenGreaterOrEqual = 77,
  kTokenGreater = 78,
  kTokenOr = 79,
  kTokenNot = 80,
  kTokenAssign = 81,
  kTokenAdd = 82,
  kTokenSubtract = 83,
  kTokenMultiply = 84,
  kTokenDivide = 85,
  kTokenModulo = 86,
  kTokenAddAssign = 87,
  kTokenSubtractAssign = 88,
  kTokenMultiplyAssign = 89,
  kTokenDivideAssign = 90,
  kTokenModuloAssign = 91,
  kTokenBitAnd = 92,
  kTokenBitOr = 93,
  kTokenIf = 95,
  kTokenElse = 96,
  kTokenReturn = 97,
  kTokenFirstCommand = 100,
  kTokenLastCommand = 254,
};

// Token classes; codes without a meaning have the class no rule accepts.
enum : uint8_t {
  kClassInvalid = 0,
  kClassKeyword = 1,
  kClassOperator = 2,
  kClassSemicolon = 3,
  kClassLiteral = 4,
  kClassSeparator = 6,
  kClassBrace = 7,
  kClassVariable = 8,
  kClassCommand = 9,
  kClassObjectName = 10,
  kClassComma = 11,
  kClassParenthesis = 14,
};

// Result codes of a run (the error table has a text for each of 0 to 24).
enum : int32_t {
  kScriptOk = 0,
  kScriptInvalidToken = 1,
  kScriptLvalueRequired = 4,
  kScriptParenthesisRequired = 5,
  kScriptUnexpectedSemicolon = 6,
  kScriptUnexpectedParenthesis = 7,
  kScriptUnexpectedBrace = 9,
  kScriptElseWithoutIf = 10,
  kScriptUnexpectedEnd = 11,
  kScriptNotAnObject = 12,
  kScriptMethodRequired = 13,
  kScriptRvalueRequired = 19,
  kScriptReturned = 20,
};

// A row of the keyword and operator table: kind 1 keyword, 2 operator.
struct CScriptKeyword {
  uint8_t kind;
  const char* text;
  uint8_t length;
  uint8_t code;
};

constexpr int32_t kScriptKeywordCount = 27;
constexpr int32_t kScriptErrorCount = 25;
extern const CScriptKeyword kScriptKeywords[kScriptKeywordCount];
extern const char* const kScriptErrorTexts[kScriptErrorCount];

struct CScriptCommandDescriptor {
  CStr name;
  int32_t id;
  int32_t argumentCount;
  CStr argumentText;
  int32_t targetFlags;
};

// Script variables belong to the interpreter: made on first read as the empty string,
// kept for every later script, never saved.
struct CScriptVariable {
  CStr name;
  CScriptValue value;
};

// An entry of the value stack; one pushed by reading a variable refers to it and may be
// assigned to.
struct CScriptStackEntry {
  CScriptVariable* variable = nullptr;
  CScriptValue value;
};

struct CScriptToken {
  int32_t value = 0;
  uint8_t code = 0;
  uint8_t tokenClass = 0;
  // The low 8 bits of the line the token is on.
  uint8_t line = 0;
  CStr text;
};

// The reading state of a run that a run inside one of its host calls sets aside; the
// string table is built again from the blob.
struct CScriptReading {
  const uint8_t* blob = nullptr;
  uint32_t blobLength = 0;
  bool blobValid = false;
  int32_t current = -1;
  int32_t lookAhead = -1;
  int32_t previous = -1;
  int32_t depth = 0;
  int32_t line = 0;
  bool fault = false;
  CScriptToken token;
  int32_t stackBase = 0;
  // The host call it was set aside in.
  int32_t hostCall = 0;
};

// Strings of the string table point into the blob.
struct CBorrowedText {
  void operator()(char*) const {}
};

// Runs tokenised scripts straight from their bytes: statements, if/else/return,
// expressions over script values, variables, and command calls, which go to the host by
// command id. Every read is checked against the blob's length: a blob that ends early or
// breaks the format finishes with 11, never a fault.
class CScriptInterpreter : public IScriptInterpreter {
 public:
  // Levels of parentheses, operands, blocks and nested runs; far above real scripts,
  // far below what the machine stack holds.
  static constexpr int32_t kMaxNesting = 400;
  // Popped stack entries kept for reuse, so a run does not allocate one per value.
  static constexpr int32_t kSpareEntries = 32;

  CScriptInterpreter();
  ~CScriptInterpreter() override;
  CScriptInterpreter(const CScriptInterpreter&) = delete;
  CScriptInterpreter& operator=(const CScriptInterpreter&) = delete;

  // Copies the error and keyword tables and builds the class table.
  void Init(CGame* game);
  void SetHost(IScriptHost* host) { m_host = host; }
  IScriptHost* GetHost() const { return m_host; }

  void RegisterCommand(int32_t id, const char* name, int32_t argumentCount, const char* argumentText,
                       int32_t targetFlags);
  // Null outside the registered descriptors.
  const CScriptCommandDescriptor* GetCommand(int32_t index) const { return m_commands.GetAt(index); }
  int32_t GetCommandCount() const { return m_commands.GetCount(); }

  // Attaches the blob without copying it; it must outlive the run. Returns 0.
  int32_t LoadScript(const uint8_t* code, uint16_t length) override;
  // The result code; anything but 0 and 20 queues "Script error!" in the game view.
  int32_t Run();
  bool Succeeded() override;
  const char* GetErrorText(int32_t code) const;

  // The error record: the last code finished with, its text and its line.
  int32_t GetErrorCode() const { return m_errorCode; }
  const char* GetErrorRecordText() const { return m_errorText.GetText(); }
  int32_t GetErrorLine() const { return m_errorLine; }

  // The variable of the name, made when there is none yet; null for an empty name.
  CScriptVariable* FindVariable(const char* name);
  // Entries on the value stack of the current (or last) run.
  int32_t GetStackCount() const { return m_stack.GetCount() - m_stackBase; }

 private:
  enum BlockKind { kWholeScript, kOneStatement };

  // Reading the stream.
  bool PeekToken();
  // The payload of that many bytes at the next offset aligned from the blob start,
  // moving the position behind it; null when it passes the blob's end.
  const uint8_t* Payload(uint32_t* at, uint32_t size, uint32_t alignment) const;
  bool HasMoreTokens();
  bool Fault();
  void Consume();
  void StepBack();
  bool IsToken(uint8_t code) const { return m_token.code == code; }
  bool BuildStringTable();

  // The steps of a run.
  int32_t ExecuteBlock(BlockKind kind);
  int32_t ExecuteStatement();
  int32_t ExecuteKeywordStatement();
  int32_t SkipStatement();
  int32_t SkipBracedBlock();
  int32_t EvaluateExpression(uint8_t end, bool ownsParenthesis);
  int32_t ApplyOperator(uint8_t code);
  int32_t CallCommand();
  // The call after its object name: the command, its arguments and the host call.
  int32_t CallMethod(const char* objectName);
  int32_t PushVariable();

  int32_t Finish(int32_t code);
  int32_t FinishAtToken(int32_t code);
  int32_t FinishAtLineZero(int32_t code);
  void SetErrorRecord(int32_t code, int32_t line);

  // The value stack, with entries kept for reuse.
  CScriptStackEntry* Push(CScriptVariable* variable);
  CScriptStackEntry* Pop();
  // Puts back an entry just popped, which always has room.
  void Repush(CScriptStackEntry* entry);
  void Release(CScriptStackEntry* entry);
  void ClearStack();

  // A run started inside a host call keeps the outer run's reading state aside.
  void SaveOuterReading();
  void RestoreOuterReading();

  CGame* m_game;
  IScriptHost* m_host;
  int32_t m_errorCode;
  CStr m_errorText;
  int32_t m_errorLine;
  int32_t m_line;
  int32_t m_depth;
  const char* m_errorTable[kScriptErrorCount];
  CScriptKeyword m_keywords[kScriptKeywordCount];
  int32_t m_classes[256];
  const uint8_t* m_blob;
  uint32_t m_blobLength;
  // Pointers into the blob's strings; not owned.
  TPointerList<char, CBorrowedText> m_strings;
  int32_t m_current;
  int32_t m_lookAhead;
  int32_t m_previous;
  TPointerList<CScriptCommandDescriptor> m_commands;
  TPointerList<CScriptStackEntry> m_stack;
  TPointerList<CScriptVariable> m_variables;
  CScriptToken m_token;

  // Where the current token was read from, so a second peek there reads nothing; -1
  // when it has to be read again.
  int32_t m_peekedAt;
  // The error table's text that the error record holds a copy of.
  const char* m_errorTextSource;
  // The string table lies whole inside the blob.
  bool m_blobValid;
  // A read ran off the blob or met a broken payload, or the stack could take no more:
  // nothing more is read and the run finishes with 11.
  bool m_fault;
  int32_t m_nesting;
  // Entries below the base belong to outer runs.
  int32_t m_stackBase;
  int32_t m_hostCalls;
  TPointerList<CScriptReading> m_savedReadings;
  CScriptStackEntry* m_spareEntries[kSpareEntries];
  int32_t m_spareCount;
  // The empty string handed for arguments a call does not give.
  CScriptValue m_emptyArgument;
};
