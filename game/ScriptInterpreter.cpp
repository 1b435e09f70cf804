/*
 * Runs compiled scripts straight from their bytes, with no syntax tree in between. LoadScript
 * notes the code and its strings, then Run walks the tokens: blocks run statements, statements
 * evaluate expressions, and operators and commands work on one shared value stack. PeekToken
 * decodes the token at the current position and Consume moves past it, so a peek has to succeed
 * before a consume. Commands go to the host, which may load and run another script on this same
 * interpreter; the outer script's reading position is then saved and put back afterwards. Init
 * must fill the tables before the first run.
 */
#include "game/ScriptInterpreter.h"

#include "game/Game.h"
#include "game/ScriptHost.h"
#include "world/GameViewServices.h"

// The first column is 1 for words and 2 for operators, and the third is the length of the text
// without its terminator, so it has to change together with the text.
const CScriptKeyword kScriptKeywords[kScriptKeywordCount] = {
    {1, "if", 2, kTokenIf},
    {1, "else", 4, kTokenElse},
    {1, "return", 6, kTokenReturn},
    {2, "!=", 2, kTokenNotEqual},
    {2, "&&", 2, kTokenAnd},
    {2, "++", 2, kTokenIncrement},
    {2, "--", 2, kTokenDecrement},
    {2, "<=", 2, kTokenLessOrEqual},
    {2, "<", 1, kTokenLess},
    {2, "==", 2, kTokenEqual},
    {2, ">=", 2, kTokenGreaterOrEqual},
    {2, ">", 1, kTokenGreater},
    {2, "||", 2, kTokenOr},
    {2, "!", 1, kTokenNot},
    {2, "=", 1, kTokenAssign},
    {2, "+", 1, kTokenAdd},
    {2, "-", 1, kTokenSubtract},
    {2, "*", 1, kTokenMultiply},
    {2, "/", 1, kTokenDivide},
    {2, "%", 1, kTokenModulo},
    {2, "+=", 2, kTokenAddAssign},
    {2, "-=", 2, kTokenSubtractAssign},
    {2, "*=", 2, kTokenMultiplyAssign},
    {2, "/=", 2, kTokenDivideAssign},
    {2, "%=", 2, kTokenModuloAssign},
    {2, "&", 1, kTokenBitAnd},
    {2, "|", 1, kTokenBitOr},
};

// The position of a text is its error code, so an entry put in the middle would shift the texts of
// the codes behind it.
const char* const kScriptErrorTexts[kScriptErrorCount] = {
    "no error",
    "invalid token",
    "end of string",
    "empty prog",
    "lvalue required",
    "( required",
    "unexpected ;",
    "unexpected )",
    "empty func",
    "unexpected }",
    "else without if",
    "unexpected end of file",
    "not an object",
    "object method required",
    "properties aren't supported",
    "invalid method",
    "invalid define",
    "not implemented",
    "parameter required",
    "rvalue required",
    "return",
    "error in method",
    "unenclosed block(s)",
    "invalid close block(s)",
    "Invalid number of arguments.",
};

namespace {

// Offset of the first token. Bytes 2 and 3 before it hold the offset of the string table, which
// BuildStringTable reads.
constexpr int32_t kStreamStart = 4;
// The stack grows in large steps: scripts that keep thousands of values would otherwise
// copy it over and over.
constexpr uint16_t kStackStep = 256;
// Object name handed to the host when a script calls a command without naming an object.
constexpr const char* kThisObject = "(this)";

// Codes by class; every code not listed has none.
struct ClassRange {
  // Both ends belong to the range.
  uint8_t first;
  uint8_t last;
  uint8_t tokenClass;
};
// Init spreads these ranges over m_classes. The operator range reaches 94, one code further than
// kOperators, so 94 is read as an operator and then ends in ApplyOperator with an invalid token
// error.
const ClassRange kClassRanges[] = {
    {kTokenSemicolon, kTokenSemicolon, kClassSemicolon},
    {kTokenSeparator, kTokenSeparator, kClassSeparator},
    {kTokenVariable, kTokenVariable, kClassVariable},
    {kTokenObjectName, kTokenObjectName, kClassObjectName},
    {kTokenComma, kTokenComma, kClassComma},
    {kTokenInt8, kTokenString, kClassLiteral},
    {kTokenOpenBrace, kTokenCloseBrace, kClassBrace},
    {kTokenOpenParen, kTokenCloseParen, kClassParenthesis},
    {kTokenNotEqual, 94, kClassOperator},
    {kTokenIf, 99, kClassKeyword},
    {kTokenFirstCommand, 255, kClassCommand},
};

// What an operator does with its operands.
enum OperatorKind : uint8_t {
  kStepVariable,    // ++ and --: the variable of the only operand, in place
  kAssignVariable,  // =
  kCompound,        // += and the others: the variable becomes the left value, then the operation
  kCompare,         // a new integer 1 or 0
  kNot,             // a new value from the only operand
  kArithmetic,      // a new value from the left operand and the right
};

// The kind tells ApplyOperator which of the three member pointers to call; the pointers a kind
// does not use are null.
struct OperatorRow {
  uint8_t code;
  OperatorKind kind;
  int32_t (CScriptValue::*compare)(const CScriptValue&) const;
  void (CScriptValue::*binary)(const CScriptValue&);
  void (CScriptValue::*unary)();
};

// Codes 70 to 93 in order; code 94 has no operation.
const OperatorRow kOperators[] = {
    {kTokenNotEqual, kCompare, &CScriptValue::NotEqual, nullptr, nullptr},
    {kTokenAnd, kCompare, &CScriptValue::And, nullptr, nullptr},
    {kTokenIncrement, kStepVariable, nullptr, nullptr, &CScriptValue::Increment},
    {kTokenDecrement, kStepVariable, nullptr, nullptr, &CScriptValue::Decrement},
    {kTokenLessOrEqual, kCompare, &CScriptValue::LessOrEqual, nullptr, nullptr},
    {kTokenLess, kCompare, &CScriptValue::Less, nullptr, nullptr},
    {kTokenEqual, kCompare, &CScriptValue::Equal, nullptr, nullptr},
    {kTokenGreaterOrEqual, kCompare, &CScriptValue::GreaterOrEqual, nullptr, nullptr},
    {kTokenGreater, kCompare, &CScriptValue::Greater, nullptr, nullptr},
    {kTokenOr, kCompare, &CScriptValue::Or, nullptr, nullptr},
    {kTokenNot, kNot, nullptr, nullptr, &CScriptValue::Not},
    {kTokenAssign, kAssignVariable, nullptr, nullptr, nullptr},
    {kTokenAdd, kArithmetic, nullptr, &CScriptValue::Add, nullptr},
    {kTokenSubtract, kArithmetic, nullptr, &CScriptValue::Subtract, nullptr},
    {kTokenMultiply, kArithmetic, nullptr, &CScriptValue::Multiply, nullptr},
    {kTokenDivide, kArithmetic, nullptr, &CScriptValue::Divide, nullptr},
    {kTokenModulo, kArithmetic, nullptr, &CScriptValue::Modulo, nullptr},
    {kTokenAddAssign, kCompound, nullptr, &CScriptValue::Add, nullptr},
    {kTokenSubtractAssign, kCompound, nullptr, &CScriptValue::Subtract, nullptr},
    {kTokenMultiplyAssign, kCompound, nullptr, &CScriptValue::Multiply, nullptr},
    {kTokenDivideAssign, kCompound, nullptr, &CScriptValue::Divide, nullptr},
    {kTokenModuloAssign, kCompound, nullptr, &CScriptValue::Modulo, nullptr},
    {kTokenBitAnd, kArithmetic, nullptr, &CScriptValue::BitAnd, nullptr},
    {kTokenBitOr, kArithmetic, nullptr, &CScriptValue::BitOr, nullptr},
};
constexpr int32_t kOperatorCount = sizeof kOperators / sizeof kOperators[0];
// FindOperator indexes by code, so a missing or extra row has to stop the build. This checks the
// count but not the order of the rows.
static_assert(kOperatorCount == kTokenBitOr - kTokenNotEqual + 1);

// Code 70 gives row 0 and 93 gives row 23; 94 gives index 24, which equals the count, and so null.
const OperatorRow* FindOperator(uint8_t code) {
  int32_t index = code - kTokenNotEqual;
  return index >= 0 && index < kOperatorCount ? &kOperators[index] : nullptr;
}

// Keeps the outer script's token while an inner script overwrites m_token.
void CopyToken(const CScriptToken& from, CScriptToken* to) {
  to->value = from.value;
  to->code = from.code;
  to->tokenClass = from.tokenClass;
  to->line = from.line;
  to->text.Assign(from.text.GetText());
}

// Rounds an offset up to a multiple of n: 5 with n = 4 gives (5 + 3) / 4 * 4 = 8, while 8 stays 8.
// n must not be 0.
uint32_t AlignTo(uint32_t at, uint32_t n) { return (at + n - 1) / n * n; }

// Low byte first. Reading byte by byte works at odd addresses and with either byte order of the
// machine.
uint32_t ReadU16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }

// The cast through 16 bits brings the sign back: bytes FF FF give -1, not 65535.
int32_t ReadInt16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(ReadU16(p))); }

// Two 16-bit halves, the low one first.
int32_t ReadInt32(const uint8_t* p) { return static_cast<int32_t>(ReadU16(p) | ReadU16(p + 2) << 16); }

// Counts one level of recursion for as long as it lives.
class CNestingLevel {
 public:
  // The destructor takes the level back on whichever return path leaves the function, so early
  // returns need no care. The counter also runs on through scripts started by commands, because
  // they recurse on the same native stack.
  explicit CNestingLevel(int32_t* nesting) : m_nesting(nesting) { ++*m_nesting; }
  ~CNestingLevel() { --*m_nesting; }
  CNestingLevel(const CNestingLevel&) = delete;
  CNestingLevel& operator=(const CNestingLevel&) = delete;
  // The counter already includes this level, so kMaxNesting levels are allowed and the next one is
  // refused.
  bool TooDeep() const { return *m_nesting > CScriptInterpreter::kMaxNesting; }

 private:
  int32_t* m_nesting;
};

}  // namespace

// A current position of -1 means that no script is loaded; HasMoreTokens and PeekToken then return
// false without marking a fault.
CScriptInterpreter::CScriptInterpreter()
    : m_game(nullptr),
      m_host(nullptr),
      m_errorCode(kScriptOk),
      m_errorLine(0),
      m_line(0),
      m_depth(0),
      m_errorTable(),
      m_keywords(),
      m_classes(),
      m_blob(nullptr),
      m_blobLength(0),
      m_strings(4),
      m_current(-1),
      m_lookAhead(-1),
      m_previous(-1),
      m_commands(4),
      m_stack(kStackStep),
      m_variables(4),
      m_peekedAt(-1),
      m_errorTextSource(nullptr),
      m_blobValid(false),
      m_fault(false),
      m_nesting(0),
      m_stackBase(0),
      m_hostCalls(0),
      m_savedReadings(4),
      m_spareEntries(),
      m_spareCount(0) {
  // Stands in for arguments that a call leaves out; CallMethod hands it on by reference.
  m_emptyArgument.SetString("");
}

// Spare entries are held by plain pointers outside the stack, so they have to be deleted by hand.
CScriptInterpreter::~CScriptInterpreter() {
  while (m_spareCount > 0) delete m_spareEntries[--m_spareCount];
}

// Fills the error, keyword and class tables. Until then GetErrorText finds null entries and token
// classes are not set up.
void CScriptInterpreter::Init(CGame* game) {
  m_game = game;
  for (int32_t i = 0; i < kScriptErrorCount; ++i) m_errorTable[i] = kScriptErrorTexts[i];
  for (int32_t i = 0; i < kScriptKeywordCount; ++i) m_keywords[i] = kScriptKeywords[i];
  // Codes outside the ranges must end up invalid, so this comes before the ranges are written.
  for (int32_t& tokenClass : m_classes) tokenClass = kClassInvalid;
  for (const ClassRange& range : kClassRanges) {
    // The counter is wider than the 8-bit bounds on purpose: the last range ends at 255, and an
    // 8-bit counter would wrap to 0 and loop forever.
    for (int32_t code = range.first; code <= range.last; ++code) m_classes[code] = range.tokenClass;
  }
}

// Appends a descriptor without looking for an id that is already there, so the order of the calls
// decides the index. CallMethod passes a call on by its id alone and does not check it against the
// argument count given here.
void CScriptInterpreter::RegisterCommand(int32_t id, const char* name, int32_t argumentCount,
                                         const char* argumentText, int32_t targetFlags) {
  CScriptCommandDescriptor* descriptor = new CScriptCommandDescriptor;
  descriptor->name.Assign(name);
  descriptor->id = id;
  descriptor->argumentCount = argumentCount;
  descriptor->argumentText.Assign(argumentText);
  descriptor->targetFlags = targetFlags;
  m_commands.Push(descriptor);
}

// A code outside the table and an entry not yet filled both give "Unknown error", so the result is
// not null.
const char* CScriptInterpreter::GetErrorText(int32_t code) const {
  if (code < 0 || code >= kScriptErrorCount || !m_errorTable[code]) return "Unknown error";
  return m_errorTable[code];
}

// Loading and reading.

int32_t CScriptInterpreter::LoadScript(const uint8_t* code, uint16_t length) {
  // Must come before the fields below are overwritten: when a command loads a script, they still
  // describe the script that called it.
  SaveOuterReading();
  // Only the pointer is kept, so the caller's bytes must stay in place and unchanged until the
  // script is done.
  m_blob = code;
  m_blobLength = code ? length : 0;
  m_current = m_lookAhead = m_previous = kStreamStart;
  // The new script starts at the same offset as the last one, so a token remembered by position
  // could belong to the old bytes.
  m_peekedAt = -1;
  // Damaged code is not reported here, as the result is 0 either way; Run turns the flag into an
  // error.
  m_blobValid = BuildStringTable();
  return 0;
}

// The 16-bit number at offset 2 says where the table lies; there stands a 16-bit count, then that
// many zero-terminated strings. With 16 at offset 2 the count is at 16 and the first string at 18.
// Null code arrives here with length 0 and fails the first test.
bool CScriptInterpreter::BuildStringTable() {
  m_strings.Reset();
  if (m_blobLength < kStreamStart) return false;
  uint32_t at = ReadU16(m_blob + 2);
  if (at + 2 > m_blobLength) return false;
  uint32_t count = ReadU16(m_blob + at);
  at += 2;
  // Every string takes at least its terminator.
  if (count > m_blobLength - at || !m_strings.GrowToHold(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t start = at;
    while (at < m_blobLength && m_blob[at] != 0) ++at;
    // A string that runs into the end of the code makes the whole table invalid, so the entries
    // collected so far are dropped too.
    if (at >= m_blobLength) {
      m_strings.Reset();
      return false;
    }
    // The entries point into the script's own bytes and are not copies, so they last no longer
    // than the code does.
    m_strings.Push(const_cast<char*>(reinterpret_cast<const char*>(m_blob + start)));
    ++at;
  }
  return true;
}

// Marks the stream as broken and returns false, so that a reader can do both in one return. The
// mark stays until Run clears it or the outer script's state is restored.
bool CScriptInterpreter::Fault() {
  m_fault = true;
  return false;
}

// Looks at the raw byte, which may be a filler or a line mark with the end right behind it.
// Callers therefore ask PeekToken as well.
bool CScriptInterpreter::HasMoreTokens() {
  if (m_fault || m_current < 0) return false;
  // Running off the code without an end token counts as damage, unlike reaching the end token.
  if (static_cast<uint32_t>(m_current) >= m_blobLength) return Fault();
  return m_blob[m_current] != kTokenEnd;
}

// Finds the data behind a token code, aligned from the start of the script and not by address.
// With *at = 7, size 4 and alignment 4 it returns offset 8 and leaves *at at 12. When the data
// would pass the end it returns null and leaves *at alone.
const uint8_t* CScriptInterpreter::Payload(uint32_t* at, uint32_t size, uint32_t alignment) const {
  uint32_t start = AlignTo(*at, alignment);
  if (start + size > m_blobLength) return nullptr;
  *at = start + size;
  return m_blob + start;
}

// Decodes the next real token into m_token and puts the offset behind it into m_lookAhead, without
// moving m_current. False means the end or a fault, and m_fault tells the two apart. On false
// m_token may still hold an older token, so test the result before looking at it.
bool CScriptInterpreter::PeekToken() {
  if (m_fault || m_current < 0) return false;
  // m_token still holds the token of this position, so repeated peeks cost nothing.
  if (m_current == m_peekedAt) return true;
  uint32_t at = static_cast<uint32_t>(m_current);
  for (;;) {
    if (at >= m_blobLength) return Fault();
    uint8_t code = m_blob[at++];
    if (code == kTokenFiller) continue;
    if (code == kTokenLine) {
      // A word that is not read, then the line.
      const uint8_t* payload = Payload(&at, 4, 2);
      if (!payload) return Fault();
      // The line holds for the tokens that follow until the next line mark.
      m_line = ReadInt16(payload + 2);
      continue;
    }
    if (code == kTokenEnd) return false;
    const uint8_t* payload = nullptr;
    // Names and strings fill only the text, numbers only the value, and the other field keeps what
    // an earlier token left. The code has to be checked before either is used.
    switch (code) {
      case kTokenVariable:
      case kTokenObjectName:
      case kTokenString: {
        payload = Payload(&at, 2, 2);
        const char* text = payload ? m_strings.GetAt(ReadInt16(payload)) : nullptr;
        // Covers both an index cut off by the end of the code and one that has no string.
        if (!text) return Fault();
        m_token.text.Assign(text);
        break;
      }
      case kTokenInt8:
        if (!(payload = Payload(&at, 1, 1))) return Fault();
        // One signed byte: FF gives -1.
        m_token.value = static_cast<int8_t>(payload[0]);
        break;
      case kTokenInt16:
        if (!(payload = Payload(&at, 2, 2))) return Fault();
        m_token.value = ReadInt16(payload);
        break;
      case kTokenInt32:
        if (!(payload = Payload(&at, 4, 4))) return Fault();
        m_token.value = ReadInt32(payload);
        break;
      default:
        break;
    }
    m_token.code = code;
    m_token.tokenClass = static_cast<uint8_t>(m_classes[code]);
    m_token.line = static_cast<uint8_t>(m_line);
    m_lookAhead = static_cast<int32_t>(at);
    // Set only once the token is complete, so a failed decode is not taken for a finished one.
    m_peekedAt = m_current;
    return true;
  }
}

// Needs a successful PeekToken at the current position, since that is what sets m_lookAhead.
// m_token keeps the consumed token until the next peek, which CallMethod relies on.
void CScriptInterpreter::Consume() {
  m_previous = m_current;
  m_current = m_lookAhead;
}

// Goes back over the last consumed token. One position is remembered, so a second call in a row
// goes no further.
void CScriptInterpreter::StepBack() { m_current = m_previous; }

// The error record.

void CScriptInterpreter::SetErrorRecord(int32_t code, int32_t line) {
  // Successful statements are recorded here as well, so this runs very often; comparing the text's
  // address saves assigning the same text again.
  m_errorCode = code;
  const char* text = GetErrorText(code);
  if (text != m_errorTextSource) {
    m_errorText.Assign(text);
    m_errorTextSource = text;
  }
  m_errorLine = line;
}

// Records the code with the line of the last line mark passed and returns it, so that callers can
// write it as their return.
int32_t CScriptInterpreter::Finish(int32_t code) {
  SetErrorRecord(code, m_line);
  return code;
}

// As Finish, but with the line stored in the current token.
int32_t CScriptInterpreter::FinishAtToken(int32_t code) {
  SetErrorRecord(code, m_token.line);
  return code;
}

// For results that carry no line, above all success.
int32_t CScriptInterpreter::FinishAtLineZero(int32_t code) {
  SetErrorRecord(code, 0);
  return code;
}

// The value stack.

CScriptStackEntry* CScriptInterpreter::Push(CScriptVariable* variable) {
  // A reused entry still holds its old value, so whoever pushes must set a new one. Null means
  // that the stack was full and the run is marked as broken.
  CScriptStackEntry* entry = m_spareCount > 0 ? m_spareEntries[--m_spareCount] : new CScriptStackEntry;
  entry->variable = variable;
  // A full stack deletes the entry; the run can only end.
  if (!m_stack.Push(entry)) {
    Fault();
    return nullptr;
  }
  return entry;
}

// Entries below m_stackBase belong to scripts waiting further out, so for this run the stack is
// empty there. The entry passes to the caller, who has to Release or Repush it.
CScriptStackEntry* CScriptInterpreter::Pop() {
  if (m_stack.GetCount() <= m_stackBase) return nullptr;
  return m_stack.RemoveAt(m_stack.GetCount() - 1);
}

// A computed result loses its variable, so it cannot be assigned to. The caller has just popped an
// entry, so there is room for this one.
void CScriptInterpreter::Repush(CScriptStackEntry* entry) {
  entry->variable = nullptr;
  m_stack.Push(entry);
}

// Takes null, which lets callers release operands that may be missing. The value stays in a spare
// entry until that is used again.
void CScriptInterpreter::Release(CScriptStackEntry* entry) {
  if (!entry) return;
  entry->variable = nullptr;
  if (m_spareCount < kSpareEntries) {
    m_spareEntries[m_spareCount++] = entry;
  } else {
    delete entry;
  }
}

// Clears down to m_stackBase, so the values of an outer script survive.
void CScriptInterpreter::ClearStack() {
  while (CScriptStackEntry* entry = Pop()) Release(entry);
}

// Searches by name and creates the variable, as an empty string, on its first use; reading an
// unknown name is therefore no error. Run does not clear the list, so values carry over from one
// run to the next. Null comes back for an empty name or a full list.
CScriptVariable* CScriptInterpreter::FindVariable(const char* name) {
  if (!name || !*name) return nullptr;
  for (int32_t i = 0; i < m_variables.GetCount(); ++i) {
    CScriptVariable* variable = m_variables.GetAt(i);
    if (variable->name.Compare(name) == 0) return variable;
  }
  CScriptVariable* variable = new CScriptVariable;
  variable->name.Assign(name);
  variable->value.SetString("");
  return m_variables.Push(variable) ? variable : nullptr;
}

// Nested runs.

void CScriptInterpreter::SaveOuterReading() {
  // Without a command under way there is no outer script to keep.
  if (m_hostCalls == 0) return;
  CScriptReading* top = m_savedReadings.GetAt(m_savedReadings.GetCount() - 1);
  // Saves once per host call. A command that calls LoadScript and then Run comes here twice, and
  // the second time the fields already describe the inner script.
  if (top && top->hostCall == m_hostCalls) return;
  CScriptReading* saved = new CScriptReading;
  saved->blob = m_blob;
  saved->blobLength = m_blobLength;
  saved->blobValid = m_blobValid;
  saved->current = m_current;
  saved->lookAhead = m_lookAhead;
  saved->previous = m_previous;
  saved->depth = m_depth;
  saved->line = m_line;
  saved->fault = m_fault;
  CopyToken(m_token, &saved->token);
  saved->stackBase = m_stackBase;
  saved->hostCall = m_hostCalls;
  // The nesting limit keeps this far below what the list holds.
  if (!m_savedReadings.Push(saved)) return;
  // Hides the outer script's operands from the inner one, whose Pop and ClearStack stop here.
  m_stackBase = m_stack.GetCount();
}

// Called after every host command, and does nothing unless that command loaded or ran a script. It
// compares with m_hostCalls, so the count must not be lowered before.
void CScriptInterpreter::RestoreOuterReading() {
  CScriptReading* top = m_savedReadings.GetAt(m_savedReadings.GetCount() - 1);
  if (!top || top->hostCall != m_hostCalls) return;
  m_savedReadings.RemoveAt(m_savedReadings.GetCount() - 1);
  // What the inner runs left goes with them.
  ClearStack();
  // Lowered only after the stack has been cleared; the other way round the outer script would lose
  // its own operands.
  m_stackBase = top->stackBase;
  m_blob = top->blob;
  m_blobLength = top->blobLength;
  // The string table was rebuilt for the inner script, so it is made again from the outer script's
  // bytes.
  BuildStringTable();
  m_blobValid = top->blobValid;
  m_current = top->current;
  m_lookAhead = top->lookAhead;
  m_previous = top->previous;
  m_depth = top->depth;
  m_line = top->line;
  m_fault = top->fault;
  CopyToken(top->token, &m_token);
  // The remembered position belongs to the inner script, so the next peek has to decode afresh.
  m_peekedAt = -1;
  delete top;
}

// Running.

int32_t CScriptInterpreter::Run() {
  // Needed here too, because a command may run the loaded script again without calling LoadScript.
  SaveOuterReading();
  // Values left by an earlier run would change how this one counts its operands.
  ClearStack();
  m_current = kStreamStart;
  m_lookAhead = m_previous = -1;
  m_peekedAt = -1;
  m_line = 0;
  m_depth = 0;
  m_fault = false;
  int32_t result = kScriptUnexpectedEnd;
  if (!m_blobValid) {
    Finish(kScriptUnexpectedEnd);
  } else {
    result = ExecuteBlock(kWholeScript);
    // A broken stream overrides whatever the block returned, even success, since a fault can end a
    // loop as if the script were over.
    if (m_fault) result = Finish(kScriptUnexpectedEnd);
  }
  // A "return" comes up through the calls as a code other than 0, but it is a normal end and shows
  // no message.
  if (result != kScriptOk && result != kScriptReturned && m_game && m_game->m_gameView) {
    m_game->m_gameView->QueueMessage("Script error!", 1, nullptr);
  }
  return result;
}

// Runs the script anew; it does not report on an earlier run.
bool CScriptInterpreter::Succeeded() {
  int32_t result = Run();
  return result == kScriptOk || result == kScriptReturned;
}

// A whole script runs to its end token. One statement is the branch of an "if": either a braced
// block or a single statement, where a lone ";" counts as one.
int32_t CScriptInterpreter::ExecuteBlock(BlockKind kind) {
  CNestingLevel level(&m_nesting);
  if (level.TooDeep()) return Finish(kScriptUnexpectedEnd);
  // A script without tokens is valid, but a branch has to contain something.
  if (!PeekToken()) return kind == kWholeScript ? FinishAtLineZero(kScriptOk) : Finish(kScriptUnexpectedEnd);
  bool braced = false;
  bool single = false;
  if (kind == kOneStatement) {
    if (IsToken(kTokenOpenBrace)) {
      Consume();
      braced = true;
    } else {
      single = true;
    }
  }
  while (HasMoreTokens() && PeekToken()) {
    if (IsToken(kTokenSemicolon)) {
      Consume();
    } else if (IsToken(kTokenCloseBrace)) {
      // The "}" of a block is taken by the call that consumed its "{", so one met without it has
      // no partner.
      if (!braced) return FinishAtToken(kScriptUnexpectedBrace);
      Consume();
      PeekToken();
      break;
    } else {
      int32_t result = ExecuteStatement();
      if (result != kScriptOk) return result;
    }
    if (single) break;
  }
  return FinishAtLineZero(kScriptOk);
}

// Pushes a copy of the value together with a link to the variable: reading uses the copy, while
// assignments and steps change the variable through the link.
int32_t CScriptInterpreter::PushVariable() {
  CScriptVariable* variable = FindVariable(m_token.text.GetText());
  if (!variable) return FinishAtToken(kScriptInvalidToken);
  if (CScriptStackEntry* entry = Push(variable)) entry->value.Copy(variable->value);
  Consume();
  return kScriptOk;
}

// Handles one piece per round until a ";" ends the statement. For "x = 2 + 3;" the first round
// pushes x; the second consumes "=", evaluates the rest to 5, stops before the ";" and stores 5 in
// x; the third consumes the ";".
int32_t CScriptInterpreter::ExecuteStatement() {
  for (;;) {
    if (!HasMoreTokens() || !PeekToken()) return FinishAtLineZero(kScriptUnexpectedEnd);
    int32_t result = kScriptOk;
    switch (m_token.tokenClass) {
      case kClassKeyword: {
        // Values left over by the condition or the branches are dropped down to this mark, so the
        // statement leaves the stack no higher than it was.
        int32_t count = m_stack.GetCount();
        result = ExecuteKeywordStatement();
        while (m_stack.GetCount() > count) Release(Pop());
        if (PeekToken() && IsToken(kTokenSemicolon)) Consume();
        return result;
      }
      case kClassOperator: {
        uint8_t code = m_token.code;
        Consume();
        // The left operand was pushed in an earlier round. For "x++;" this finds the ";" at once
        // and pushes nothing; for "++x;" it pushes x. Either way x is on top when the operator is
        // applied.
        result = EvaluateExpression(kTokenSemicolon, false);
        if (result == kScriptOk) result = ApplyOperator(code);
        break;
      }
      case kClassSemicolon:
        Consume();
        return FinishAtLineZero(kScriptOk);
      case kClassLiteral:
        return FinishAtToken(kScriptLvalueRequired);
      case kClassVariable:
        result = PushVariable();
        break;
      case kClassCommand:
      case kClassObjectName:
        result = CallCommand();
        break;
      default:
        // A statement that starts with a brace, comma, parenthesis, separator or a code
        // without a meaning.
        return Finish(kScriptUnexpectedEnd);
    }
    if (result != kScriptOk) return result;
  }
}

// Reads the head that "if", "else" and "return" share, an optional expression in parentheses, and
// then acts on the keyword.
int32_t CScriptInterpreter::ExecuteKeywordStatement() {
  int32_t condition = 0;
  // Peeking further overwrites m_token, so the keyword is kept first.
  uint8_t code = m_token.code;
  Consume();
  if (!PeekToken()) return Finish(kScriptUnexpectedEnd);
  if (!IsToken(kTokenOpenParen) && !IsToken(kTokenSemicolon)) return Finish(kScriptParenthesisRequired);
  if (IsToken(kTokenOpenParen)) {
    // EvaluateExpression lowers the depth again when it consumes the matching ")".
    ++m_depth;
    Consume();
    if (!PeekToken()) return Finish(kScriptUnexpectedEnd);
    // An empty condition leaves the ")" unread and the depth raised.
    if (!IsToken(kTokenCloseParen)) {
      int32_t result = EvaluateExpression(kTokenCloseParen, true);
      if (result != kScriptOk) return result;
      CScriptStackEntry* top = Pop();
      if (!top) return kScriptRvalueRequired;
      condition = top->value.GetInt();
      Release(top);
    }
  }
  switch (code) {
    case kTokenElse:
      // An "else" that follows an "if" is consumed in the branches below, so one that arrives here
      // has none.
      return Finish(kScriptElseWithoutIf);
    case kTokenReturn:
      // Not 0, so the callers stop and pass it up until Run takes it for a normal end.
      return Finish(kScriptReturned);
    case kTokenIf:
      break;
    default:
      return FinishAtLineZero(kScriptOk);
  }
  int32_t result = kScriptOk;
  if (condition != 0) {
    result = ExecuteBlock(kOneStatement);
    // The result is tested first: after a "return" or an error nothing more may be read.
    if (result == kScriptOk && PeekToken() && IsToken(kTokenElse)) {
      Consume();
      result = SkipStatement();
    }
  } else {
    result = SkipStatement();
    if (result == kScriptOk && PeekToken() && IsToken(kTokenElse)) {
      Consume();
      result = ExecuteBlock(kOneStatement);
    }
  }
  if (result != kScriptOk) return result;
  return FinishAtLineZero(kScriptOk);
}

// Starts at the unread "{" and counts braces: for "{ a; { b; } }" the count goes 1, 2, 1, 0. The
// test comes after Consume, so the final "}" is passed as well.
int32_t CScriptInterpreter::SkipBracedBlock() {
  Consume();
  int32_t open = 1;
  for (;;) {
    if (!PeekToken()) return Finish(kScriptUnexpectedEnd);
    if (IsToken(kTokenOpenBrace)) {
      ++open;
    } else if (IsToken(kTokenCloseBrace)) {
      --open;
    }
    Consume();
    if (open == 0) return FinishAtLineZero(kScriptOk);
  }
}

// Passes over what ExecuteBlock would run for one statement, without evaluating or calling
// anything.
int32_t CScriptInterpreter::SkipStatement() {
  if (!PeekToken()) return Finish(kScriptUnexpectedEnd);
  if (m_token.tokenClass == kClassBrace) return SkipBracedBlock();
  if (!IsToken(kTokenIf)) {
    for (;;) {
      if (IsToken(kTokenCloseBrace)) return FinishAtToken(kScriptUnexpectedBrace);
      bool last = IsToken(kTokenSemicolon);
      Consume();
      if (last) return FinishAtLineZero(kScriptOk);
      if (!PeekToken()) return Finish(kScriptUnexpectedEnd);
    }
  }
  // For "if (a) x; else if (b) y; else z;" the search stops after "x;", passes "else" and the
  // second "if", stops after "y;", passes "else" and "z", stops after the ";" and finds no further
  // "else".
  Consume();
  for (;;) {
    // The branch ends at a ";" or with a braced block.
    for (;;) {
      if (!PeekToken()) return Finish(kScriptUnexpectedEnd);
      if (IsToken(kTokenSemicolon)) {
        Consume();
        break;
      }
      if (IsToken(kTokenOpenBrace)) {
        int32_t result = SkipBracedBlock();
        if (result != kScriptOk) return result;
        break;
      }
      Consume();
    }
    // An "else" with a braced block is passed over whole; after any other "else" the
    // next token is passed over and the search goes on.
    bool searching = false;
    while (!searching) {
      if (!PeekToken() || !IsToken(kTokenElse)) return FinishAtLineZero(kScriptOk);
      Consume();
      if (!PeekToken()) return Finish(kScriptUnexpectedEnd);
      if (IsToken(kTokenOpenBrace)) {
        int32_t result = SkipBracedBlock();
        if (result != kScriptOk) return result;
      } else {
        Consume();
        searching = true;
      }
    }
  }
}

// Leaves its values on the stack and stops at the end token. A ";" stays unread, and so does a ")"
// unless ownsParenthesis is set, so that the call which met the "(" is the one to consume its
// partner. The right operand of an operator is evaluated by a nested call.
int32_t CScriptInterpreter::EvaluateExpression(uint8_t end, bool ownsParenthesis) {
  CNestingLevel level(&m_nesting);
  if (level.TooDeep()) return Finish(kScriptUnexpectedEnd);
  // Lets a string literal directly after another literal be appended to it instead of being pushed
  // as a new value.
  bool afterLiteral = false;
  while (HasMoreTokens() && PeekToken()) {
    int32_t base = GetStackCount();
    int32_t result = kScriptOk;
    switch (m_token.tokenClass) {
      case kClassOperator: {
        uint8_t code = m_token.code;
        Consume();
        // These two work on the operand already on the stack, so no right side is read.
        if (code != kTokenIncrement && code != kTokenDecrement) {
          if (!PeekToken()) return FinishAtLineZero(kScriptOk);
          if (IsToken(kTokenOpenParen)) {
            ++m_depth;
            Consume();
            // For "x = 10 - 4 - 3;" the nested call for the first "-" pushes 4 and meets the
            // second "-" with three values on the stack. It steps back, 10 - 4 gives 6, and the
            // loop then takes off 3. Stepping back works because nothing but the operator has been
            // consumed since.
            result = EvaluateExpression(kTokenCloseParen, true);
          } else if (GetStackCount() > 2 && end != kTokenCloseParen &&
                     (code == kTokenAdd || code == kTokenSubtract)) {
            // The caller applies its operator first and then meets this one again.
            StepBack();
            return kScriptOk;
          } else {
            // Inside parentheses the right operand runs on to the ")", which stays unread for the
            // call that owns it.
            result = EvaluateExpression(m_depth > 0 ? kTokenCloseParen : kTokenSemicolon, false);
          }
          if (result != kScriptOk) return result;
        }
        if (!PeekToken()) return FinishAtLineZero(kScriptOk);
        result = ApplyOperator(code);
        afterLiteral = false;
        break;
      }
      case kClassSemicolon:
        if (end == kTokenSemicolon) return FinishAtLineZero(kScriptOk);
        return Finish(kScriptUnexpectedSemicolon);
      case kClassLiteral:
        if (afterLiteral && base > 0 && IsToken(kTokenString)) {
          m_stack.GetAt(m_stack.GetCount() - 1)->value.AppendLiteral(m_token.text.GetText());
        } else if (CScriptStackEntry* entry = Push(nullptr)) {
          if (IsToken(kTokenString)) {
            entry->value.SetString(m_token.text.GetText());
          } else {
            entry->value.SetInt(m_token.value);
          }
        }
        afterLiteral = true;
        Consume();
        break;
      case kClassVariable:
        afterLiteral = false;
        result = PushVariable();
        break;
      case kClassCommand:
      case kClassObjectName:
        afterLiteral = false;
        result = CallCommand();
        // A command used as an operand has to leave a value, or the operator around it would take
        // an older one.
        if (result == kScriptOk && GetStackCount() <= base) return kScriptRvalueRequired;
        break;
      // A comma pushes and applies nothing; arguments simply pile up on the stack, where
      // CallMethod counts them.
      case kClassComma:
        afterLiteral = false;
        Consume();
        break;
      case kClassParenthesis:
        if (IsToken(kTokenOpenParen)) {
          ++m_depth;
          Consume();
          result = EvaluateExpression(kTokenCloseParen, true);
          afterLiteral = false;
          break;
        }
        if (end != kTokenCloseParen) return Finish(kScriptUnexpectedParenthesis);
        if (ownsParenthesis) {
          --m_depth;
          Consume();
          if (m_depth < 0) return Finish(kScriptUnexpectedParenthesis);
        }
        return FinishAtLineZero(kScriptOk);
      case kClassInvalid:
        return Finish(kScriptUnexpectedEnd);
      default:
        return kScriptRvalueRequired;
    }
    if (result != kScriptOk) return result;
  }
  return Finish(kScriptUnexpectedEnd);
}

// Takes its operands from the stack. Assignments, compound assignments and steps change a variable
// and push no result; the other operators push one new value.
int32_t CScriptInterpreter::ApplyOperator(uint8_t code) {
  // After a broken read the operands may be cut short: nothing is changed any more.
  if (m_fault) return Finish(kScriptUnexpectedEnd);
  const OperatorRow* row = FindOperator(code);
  bool oneOperand = row && (row->kind == kStepVariable || row->kind == kNot);
  // The right operand was pushed last, so it comes off first.
  CScriptStackEntry* right = oneOperand ? nullptr : Pop();
  CScriptStackEntry* left = Pop();
  int32_t result = kScriptOk;
  if (!row) {
    Release(left);
    Release(right);
    if (CScriptStackEntry* entry = Push(nullptr)) entry->value.SetInt(0);
    return kScriptInvalidToken;
  }
  if (row->kind == kStepVariable || row->kind == kAssignVariable || row->kind == kCompound) {
    // The left operand must be a variable, which the operation changes in place.
    if (!left || !left->variable || (!oneOperand && !right)) {
      result = kScriptLvalueRequired;
    } else if (row->kind == kStepVariable) {
      (left->variable->value.*row->unary)();
    } else if (row->kind == kAssignVariable) {
      // The popped entries are released below, so their values are taken, not copied.
      left->variable->value.Take(right->value);
    } else {
      // With x at 5, "x += 3" first gives x the 5 copied when it was pushed and then adds 3,
      // making 8.
      CScriptValue& target = left->variable->value;
      target.Take(left->value);
      (target.*row->binary)(right->value);
    }
  } else if (!left || (!oneOperand && !right)) {
    result = kScriptRvalueRequired;
  } else {
    // The new value is made in the left entry, which goes back onto the stack without
    // its variable.
    if (row->kind == kCompare) {
      // The comparison is finished before SetInt overwrites the left value that it reads.
      left->value.SetInt((left->value.*row->compare)(right->value));
    } else if (row->kind == kNot) {
      (left->value.*row->unary)();
    } else {
      (left->value.*row->binary)(right->value);
    }
    Repush(left);
    // The entry is on the stack again, so the Release below must not get it.
    left = nullptr;
  }
  Release(left);
  Release(right);
  return result;
}

// Tells three forms apart: a command alone, which goes to "(this)"; an object name, a separator
// and a command; and an object name with nothing attached.
int32_t CScriptInterpreter::CallCommand() {
  if (!PeekToken()) return Finish(kScriptUnexpectedEnd);
  if (!IsToken(kTokenObjectName)) return CallMethod(kThisObject);
  // A copy, because the next peek overwrites the token and the name is needed up to the host call.
  CStr objectName(m_token.text);
  Consume();
  if (!PeekToken()) return Finish(kScriptUnexpectedEnd);
  if (!IsToken(kTokenSeparator)) {
    // An object name alone is a string operand.
    if (CScriptStackEntry* entry = Push(nullptr)) entry->value.SetString(objectName.GetText());
    return kScriptOk;
  }
  Consume();
  return CallMethod(objectName.GetText());
}

int32_t CScriptInterpreter::CallMethod(const char* objectName) {
  if (!PeekToken()) return Finish(kScriptUnexpectedEnd);
  Consume();
  // Tests the token just consumed, which m_token still holds.
  if (m_token.tokenClass != kClassCommand) return FinishAtToken(kScriptMethodRequired);
  int32_t id = m_token.code;
  // Ids run to 254; 255 has no command.
  if (id > kTokenLastCommand) return FinishAtToken(kScriptNotAnObject);
  if (!PeekToken()) return Finish(kScriptUnexpectedEnd);
  if (!IsToken(kTokenOpenParen)) return FinishAtToken(kScriptParenthesisRequired);
  ++m_depth;
  Consume();
  if (!PeekToken()) return Finish(kScriptUnexpectedEnd);
  CScriptStackEntry* arguments[3] = {nullptr, nullptr, nullptr};
  // Whatever the argument list pushes above this mark is counted as an argument; values below
  // belong to the expression around the call.
  int32_t mark = m_stack.GetCount();
  if (IsToken(kTokenCloseParen)) {
    --m_depth;
    Consume();
  } else {
    int32_t result = EvaluateExpression(kTokenCloseParen, true);
    if (result != kScriptOk) return result;
    // Arguments cut short by a broken read are never handed on.
    if (m_fault) return Finish(kScriptUnexpectedEnd);
    // Trailing arguments beyond three are dropped; missing ones are empty strings.
    while (m_stack.GetCount() - mark > 3) Release(Pop());
    // They come off last first: with two given, arguments[1] is filled and then arguments[0]. Once
    // off the stack they are out of reach of a script that the command runs, and this call has to
    // release them.
    for (int32_t given = m_stack.GetCount() - mark; given > 0; --given) arguments[given - 1] = Pop();
  }
  // The result when no host is set.
  int32_t result = kScriptNotAnObject;
  CScriptValue* value = nullptr;
  if (m_host) {
    // Numbers this call, so that a script started by the command knows there is an outer reading
    // to save and for which call.
    ++m_hostCalls;
    result = m_host->ExecuteCommand(objectName, id, arguments[0] ? arguments[0]->value : m_emptyArgument,
                                    arguments[1] ? arguments[1]->value : m_emptyArgument,
                                    arguments[2] ? arguments[2]->value : m_emptyArgument, &value);
    // A script the command ran leaves this one where it was.
    RestoreOuterReading();
    --m_hostCalls;
  }
  for (CScriptStackEntry* argument : arguments) Release(argument);
  // A value is pushed only on success, but the object is deleted in either case, as the host hands
  // it over.
  if (result == kScriptOk && value) {
    if (CScriptStackEntry* entry = Push(nullptr)) entry->value.Take(*value);
  }
  delete value;
  return result;
}
