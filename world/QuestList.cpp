/*
 * Moves the quests of a world between memory and a single record that holds them all. Read and
 * Write give the shared row helpers a callback that passes the tag and then calls SerializeQuest,
 * so both directions share one field order, and a change there changes the stored format.
 */
#include "world/QuestList.h"

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "world/RowRecord.h"

namespace {

// Tag, name, title and description take at least four bytes.
constexpr int32_t kMinQuestBytes = 4;

// One quest entry after its tag, in the stream's direction.
void SerializeQuest(CQuest* quest, CByteStream* stream) {
  stream->Object(quest);
  stream->CharStr(&quest->m_title);
  stream->CharStr(&quest->m_description);
}

}  // namespace

CQuest::~CQuest() {
  // The quest owns both texts; they are null until a record or other code sets them.
  FreeText(m_title);
  FreeText(m_description);
}

bool CQuestList::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t /*version*/) {
  return ReadRowRecord<CQuest>(this, database, counter, stream, kListTag, kMinQuestBytes,
                               [](CQuest* quest, CByteStream* s) {
                                 s->Tag(kQuestTag);
                                 SerializeQuest(quest, s);
                                 return true;
                               });
}

bool CQuestList::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                       int32_t /*version*/) {
  return WriteRowRecord<CQuest>(*this, world, writer, counter, stream, kListTag, [](CQuest* quest, CByteStream* s) {
    s->Tag(kQuestTag);
    SerializeQuest(quest, s);
  });
}
