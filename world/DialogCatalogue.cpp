/*
 * Loads, saves and searches dialog topics, their entries and answers, for the shared catalogue of
 * the worlds and for the catalogue of a single character. A character's catalogue can store a
 * shared topic as a mere reference; on loading, that becomes a stub, which ResolveStubs exchanges
 * for the shared topic of the same name, so the shared catalogue has to be loaded first. Topics
 * are therefore held by several lists, and CTopicList decides which of them deletes one. In a
 * talk, FindNextEntry picks the entry and CollectAnswers the answers to show.
 */
#include "world/DialogCatalogue.h"

#include "core/ByteStream.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Game.h"
#include "world/Condition.h"
#include "world/RowRecord.h"
#include "world/ScriptRunnerServices.h"
#include "world/World.h"
#include "world/WorldManager.h"

namespace {

// The smallest records, so that a count beyond the record is refused before anything
// is made: a topic by reference (tag, flag, empty name) and an entry with empty slots,
// text and script.
constexpr int32_t kMinTopicBytes = 6;
constexpr int32_t kMinEntryBytes = 13;

// Number of leading characters of a topic name that FindTopicForWorld replaces with a world's own
// prefix.
constexpr int32_t kPrefixLength = 5;
// The world searched when the current one has no such topic.
const char kBaseResourceWorld[] = "bres";

// A present byte, then the condition when present. Reading makes the condition.
void SerializeOptionalCondition(CByteStream* stream, int32_t version, CDialogCondition** condition) {
  // When reading, this first value is overwritten by the byte from the stream.
  uint8_t present = *condition ? 1 : 0;
  stream->U8(&present);
  if (stream->IsWriting()) {
    if (present) (*condition)->Serialize(stream, version, 1);
    return;
  }
  // Reading replaces the condition, so the old one is freed even when the record holds none.
  delete *condition;
  *condition = nullptr;
  if (present && !stream->HasError()) *condition = ReadCondition(stream, version);
}

}  // namespace

CDialogAnswer::CDialogAnswer() : m_condition(nullptr), m_text(nullptr) {}

CDialogAnswer::~CDialogAnswer() {
  delete m_condition;
  FreeText(m_text);
}

void CDialogAnswer::Serialize(CByteStream* stream, int32_t version) {
  stream->Tag(kTag);
  SerializeOptionalCondition(stream, version, &m_condition);
  stream->CharStr(&m_text);
}

// The empty initialisers set every slot to null, which the destructor and the deletes in Serialize
// depend on.
CDialogEntry::CDialogEntry() : m_conditions(), m_answers(), m_text(nullptr), m_script(nullptr), m_scriptLength(0) {}

CDialogEntry::~CDialogEntry() {
  for (CDialogCondition* condition : m_conditions) delete condition;
  for (CDialogAnswer* answer : m_answers) delete answer;
  FreeText(m_text);
  FreeBytes(m_script);
}

void CDialogEntry::Serialize(CByteStream* stream, int32_t version) {
  bool writing = stream->IsWriting();
  stream->Tag(kTag);
  for (CDialogCondition*& condition : m_conditions) SerializeOptionalCondition(stream, version, &condition);
  stream->CharStr(&m_text);
  // Each slot has its own present byte, empty ones too, so an answer keeps its slot number when
  // saved and loaded.
  for (CDialogAnswer*& answer : m_answers) {
    uint8_t present = answer ? 1 : 0;
    stream->U8(&present);
    if (writing) {
      if (present) answer->Serialize(stream, version);
      continue;
    }
    delete answer;
    answer = nullptr;
    // After an error the loop goes on, but only to empty the remaining slots.
    if (!present || stream->HasError()) continue;
    answer = new CDialogAnswer;
    answer->Serialize(stream, version);
  }
  // The old script is released before Blob supplies the new bytes and their length.
  if (!writing) {
    FreeBytes(m_script);
    m_script = nullptr;
    m_scriptLength = 0;
  }
  stream->Blob(&m_script, &m_scriptLength);
}

// All conditions must hold, and a pending answer must be dealt with. While the runner's answer is
// 2, an entry without a condition on the answer is passed over, and one with "Answer == 2" can be
// taken.
bool CDialogEntry::ConditionsHold(const CNpc* character, CGame* game) const {
  bool testsAnswer = false;
  for (const CDialogCondition* condition : m_conditions) {
    if (!condition) continue;
    if (!condition->Evaluate(character, game)) return false;
    if (condition->m_kind == kConditionAnswer) testsAnswer = true;
  }
  if (testsAnswer) return true;
  CScriptRunnerServices* runner = game ? game->m_runnerServices : nullptr;
  // No condition looked at the answer, so the entry is open only while none is pending; without a
  // runner there is none.
  return !runner || runner->GetAnswer() == 0;
}

// Counts answers whose conditions fail too; CollectAnswers tells which can be shown now.
bool CDialogEntry::HasAnswers() const {
  for (const CDialogAnswer* answer : m_answers) {
    if (answer) return true;
  }
  return false;
}

// Keeps each answer at its slot index. With answers in slots 0 and 1 and the first one's condition
// failing, out[0] is null, out[1] is set and the result is 1, so callers must go through all slots
// and not just the first n.
int32_t CDialogEntry::CollectAnswers(CDialogAnswer* out[kAnswerSlots], const CNpc* character, CGame* game) const {
  int32_t n = 0;
  for (int32_t i = 0; i < kAnswerSlots; ++i) {
    CDialogAnswer* answer = m_answers[i];
    bool shown = answer && (!answer->m_condition || answer->m_condition->Evaluate(character, game));
    out[i] = shown ? answer : nullptr;
    if (shown) ++n;
  }
  return n;
}

// Answers are numbered from 1 here: i = 1 reads slot 0. An empty slot, a missing text or a number
// out of range gives "", not null.
const char* CDialogEntry::GetAnswerText(int32_t i) const {
  if (i < 1 || i > kAnswerSlots || !m_answers[i - 1] || !m_answers[i - 1]->m_text) return "";
  return m_answers[i - 1]->m_text;
}

CDialogTopic::CDialogTopic()
    : m_entries(4),
      m_title(nullptr),
      m_secondText(nullptr),
      m_condition(nullptr),
      m_referenceFlag(0),
      m_stub(false),
      m_inSharedCatalogue(false) {}

CDialogTopic::~CDialogTopic() {
  FreeText(m_title);
  FreeText(m_secondText);
  delete m_condition;
}

void CDialogTopic::SerializeEntry(CByteStream* stream, int32_t version) {
  bool writing = stream->IsWriting();
  stream->Tag(kTag);
  stream->U32(&m_referenceFlag);
  stream->Object(this);
  // In mode 0 a topic with flag 1 is only a reference: tag, flag and name are all there is.
  // Reading must stop at the same point, and marks the topic as a stub for ResolveStubs.
  if (stream->GetTopicMode() == 0 && m_referenceFlag == 1) {
    if (!writing) m_stub = true;
    return;
  }
  // Writing stores every field whatever the version; only reading follows the gates. A record of
  // version 37, for example, has the condition but neither title nor second text.
  if (writing || version > 37) stream->CharStr(&m_title);
  if (writing || version > 36) SerializeOptionalCondition(stream, version, &m_condition);
  if (writing || version >= 60) stream->CharStr(&m_secondText);

  uint16_t n = writing ? m_entries.GetCount() : 0;
  stream->U16(&n);
  if (writing) {
    for (int32_t i = 0; i < n; ++i) m_entries.GetAt(i)->Serialize(stream, version);
    return;
  }
  if (!ReadRows<CDialogEntry>(&m_entries, n, kMinEntryBytes, stream, [&](CDialogEntry* entry) {
        entry->Serialize(stream, version);
        return true;
      })) {
    // There is no return value, so a malformed entry list is reported through the stream.
    stream->SetError();
  }
}

// The topic's own condition is tested only when the talk enters the topic, not when it goes on
// from an earlier entry. With the previous entry at index 2 the search starts at 3 and does not
// wrap round.
CDialogEntry* CDialogTopic::FindNextEntry(const CNpc* character, const CDialogEntry* previous, CGame* game) const {
  int32_t start = 0;
  if (!previous) {
    if (m_condition && !m_condition->Evaluate(character, game)) return nullptr;
  } else {
    start = m_entries.IndexOf(previous) + 1;  // 0 when it is not in the topic
  }
  for (int32_t i = start; i < m_entries.GetCount(); ++i) {
    CDialogEntry* entry = m_entries.GetAt(i);
    if (entry->ConditionsHold(character, game)) return entry;
  }
  return nullptr;
}

CTopicList::CTopicList(bool ownsEveryTopic) : CPointerList(4), m_ownsEveryTopic(ownsEveryTopic) {}

// Done while the object is still a CTopicList, so that its own DeleteItem decides which topics are
// deleted.
CTopicList::~CTopicList() { DeleteAll(); }

// The list stores untyped pointers made from CNamedObject pointers, so the way back must pass
// through the same type.
CDialogTopic* CTopicList::GetAt(int32_t index) const {
  return static_cast<CDialogTopic*>(static_cast<CNamedObject*>(GetItem(index)));
}

// The list takes over the topic even on failure: with a negative result a topic it owns is already
// deleted and must not be used.
int32_t CTopicList::Add(CDialogTopic* topic) {
  int32_t index = CPointerList::Add(static_cast<CNamedObject*>(topic));
  if (index < 0) {
    if (Owns(topic)) delete topic;
    return index;
  }
  // Marks the topic for life, so that a character's list that later holds it leaves it alone.
  if (m_ownsEveryTopic) topic->m_inSharedCatalogue = true;
  return index;
}

CDialogTopic* CTopicList::FindByName(const char* name) const {
  return static_cast<CDialogTopic*>(CPointerList::FindByName(name));
}

bool CTopicList::Owns(const CDialogTopic* topic) const {
  // Ownership goes by where the topic came from, not by its flags: a damaged record may
  // carry any reference flag.
  return m_ownsEveryTopic || !topic->m_inSharedCatalogue;
}

void CTopicList::DeleteItem(void* item) {
  CDialogTopic* topic = static_cast<CDialogTopic*>(static_cast<CNamedObject*>(item));
  if (Owns(topic)) delete topic;
}

CDialogCatalogue::CDialogCatalogue()
    : m_lists{CTopicList(true), CTopicList(true)}, m_owner(nullptr), m_shared(1), m_game(nullptr) {}

// Owns just the topics read for this character. The lists look at a topic's mark before deleting,
// so shared topics must still exist when this catalogue is cleared.
CDialogCatalogue::CDialogCatalogue(CNpc* character)
    : m_lists{CTopicList(false), CTopicList(false)}, m_owner(character), m_shared(0), m_game(nullptr) {}

CDialogCatalogue::~CDialogCatalogue() { Clear(); }

CTopicList* CDialogCatalogue::GetList(int32_t i) { return i >= 0 && i < kListCount ? &m_lists[i] : nullptr; }

const CTopicList* CDialogCatalogue::GetList(int32_t i) const {
  return i >= 0 && i < kListCount ? &m_lists[i] : nullptr;
}

void CDialogCatalogue::Clear() {
  for (CTopicList& list : m_lists) list.DeleteAll();
}

bool CDialogCatalogue::ReadList(CTopicList* list, CByteStream* stream, int32_t version) {
  uint16_t n = 0;
  stream->U16(&n);
  return ReadRows<CDialogTopic>(list, n, kMinTopicBytes, stream, [&](CDialogTopic* topic) {
    topic->SerializeEntry(stream, version);
    return true;
  });
}

bool CDialogCatalogue::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  if (!m_game) m_game = stream->GetGame();
  CAttachedRecord record(stream, database, *counter);
  *counter += 1;
  // The counter has already moved on, so a missing record still uses up its number.
  if (!record) return false;
  stream->Tag(kTag);
  bool ok = true;
  for (CTopicList& list : m_lists) {
    // Topics of worlds loaded earlier stay untouched: with 10 present and 3 read, only indexes 10
    // to 12 get the flag, which makes a character's catalogue save them as references.
    uint16_t before = list.GetCount();
    // SerializeEntry asks for the mode, so it has to be set before the topics are read.
    stream->SetTopicMode(m_shared);
    ok = ok && ReadList(&list, stream, version);
    // The topics this world brought are shared from now on; a failed load drops them.
    for (int32_t i = before; ok && i < list.GetCount(); ++i) list.GetAt(i)->m_referenceFlag = 1;
  }
  return ok && !stream->HasError();
}

// A null world stands for every topic. The counting pass and the writing pass must use the same
// test, or the stored count would not match.
void CDialogCatalogue::WriteList(const CTopicList& list, const CWorld* world, CByteStream* stream,
                                 int32_t version) {
  uint16_t n = 0;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    if (!world || list.GetAt(i)->BelongsToWorld(world)) ++n;
  }
  stream->U16(&n);
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    CDialogTopic* topic = list.GetAt(i);
    if (!world || topic->BelongsToWorld(world)) topic->SerializeEntry(stream, version);
  }
}

bool CDialogCatalogue::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                             int32_t version) {
  stream->Rewind();
  stream->Tag(kTag);
  for (const CTopicList& list : m_lists) {
    stream->SetTopicMode(m_shared);
    WriteList(list, world, stream, version);
  }
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}

// Works inside a larger record: it neither rewinds nor stores the stream, and uses the topic mode
// already set there.
void CDialogCatalogue::Serialize(CByteStream* stream, int32_t version, int32_t /*writing*/) {
  stream->Tag(kTag);
  if (stream->IsWriting()) {
    for (const CTopicList& list : m_lists) WriteList(list, nullptr, stream, version);
    return;
  }
  for (CTopicList& list : m_lists) {
    if (!ReadList(&list, stream, version)) {
      stream->SetError();
      return;
    }
  }
  CGame* game = m_game ? m_game : stream->GetGame();
  // Without a game there is no shared catalogue to ask, and the stubs stay.
  if (!game) return;
  for (int32_t i = 0; i < kListCount; ++i) ResolveStubs(i, game->m_dialogCatalogue);
}

// List i is matched only against list i of the shared catalogue. A stub without a counterpart
// remains in the list, which still owns it.
void CDialogCatalogue::ResolveStubs(int32_t i, const CDialogCatalogue& shared) {
  CTopicList& list = m_lists[i];
  for (int32_t k = 0; k < list.GetCount(); ++k) {
    CDialogTopic* stub = list.GetAt(k);
    if (!stub->m_stub) continue;
    CDialogTopic* topic = shared.m_lists[i].FindByName(stub->GetName());
    if (!topic) continue;
    *list.ItemSlot(k) = static_cast<CNamedObject*>(topic);
    // The slot already points to the shared topic, so the list does not hold a deleted one.
    delete stub;
  }
}

// Searches the second list only.
CDialogTopic* CDialogCatalogue::FindTopic(const char* name) const { return m_lists[1].FindByName(name); }

CDialogTopic* CDialogCatalogue::FindTopicForWorld(const char* name) const {
  if (!name || !m_game) return nullptr;
  // The order is the priority: the current world's topic wins.
  const CWorld* worlds[2] = {m_game->m_currentWorld, m_game->m_worldManager.FindWorld(kBaseResourceWorld)};
  int32_t length = TextLength(name);
  // For a prefix "town_", "abcd_intro" leaves "intro" and becomes "town_intro". A name under five
  // characters leaves nothing, and the prefix alone is looked up.
  const char* rest = name + (length < kPrefixLength ? length : kPrefixLength);
  for (const CWorld* world : worlds) {
    if (!world) continue;
    // A name that already carries the prefix stays as it is.
    CStr wanted(world->GetPicturePrefix().GetText());
    wanted.Append(rest);
    CDialogTopic* topic = FindTopic(wanted.GetText());
    if (topic) return topic;
  }
  return nullptr;
}
