/*
 * Keeps two lists, monster graphics sets and the monster types that refer to those sets by name,
 * and moves both between memory and a world's database records. An entry is read and written by
 * one and the same method, the stream's direction deciding which, so the order of its calls is the
 * record layout. Graphics take the first record and types the next, and they must be loaded in
 * that order because each type read then looks up its set to copy two options. The lists can hold
 * entries of several worlds; writing picks out those of one. Failures inside an entry are reported
 * through the stream's error state.
 */
#include "world/MonsterCatalogue.h"

#include <new>

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Inventory.h"
#include "world/ItemDatabase.h"
#include "world/RowRecord.h"
#include "world/World.h"

namespace {

// In hundredths of the values a type holds: InitFromGraphics divides by 100, so 300 becomes 3 and
// 10000 becomes 100.
const uint16_t kDefaultStatistics[kMonsterStatisticCount] = {300, 600, 200, 2000, 10000, 200, 300, 300, 300, 300};

// The position is the base kind, so the order must match the kind constants. Kind 0 has an empty
// name and the last kind a null one.
const char* const kBaseTypeNames[kMonsterBaseKindCount] = {"", "humanoid", "creature", "undead", nullptr};
const char* const kBaseTypePluralNames[kMonsterBaseKindCount] = {"", "humanoids", "creatures", "undeads", nullptr};

// The smallest entries a record can hold, so that a count beyond the record is caught
// before anything is allocated: a graphics set with no frames and empty texts, a type
// with empty texts, lists and no drops, a drop (tag, item word and three bytes).
constexpr int32_t kMinGraphicsBytes = 29;
constexpr int32_t kMinTypeBytes = 32;
constexpr int32_t kMinDropBytes = 6;

// Reads a text that older worlds kept and this system no longer uses.
void DropText(CByteStream* stream) {
  // The text read belongs to this function, so it is freed here; the read itself is still needed
  // to bring the stream to the next field.
  char* text = nullptr;
  stream->CharStr(&text);
  FreeText(text);
}

void SerializeStatistics(CByteStream* stream, uint16_t* statistics) {
  for (int32_t i = 0; i < kMonsterStatisticCount; ++i) stream->U16(&statistics[i]);
}

// The loot's drops: a word count, then each drop.
void SerializeDrops(CByteStream* stream, int32_t version, CInventory* loot) {
  // Writing takes the count from the list, while reading starts from 0 and lets the stream fill it
  // in. The last argument of each drop's Serialize follows the direction, 1 for writing and 0 for
  // reading.
  TPointerList<CItemDrop>& drops = loot->m_drops;
  uint16_t n = stream->IsWriting() ? drops.GetCount() : 0;
  stream->U16(&n);
  if (stream->IsWriting()) {
    for (int32_t i = 0; i < n; ++i) drops.GetAt(i)->Serialize(stream, version, 1);
    return;
  }
  if (!ReadRows<CItemDrop>(&drops, n, kMinDropBytes, stream, [&](CItemDrop* drop) {
        drop->Serialize(stream, version, 0);
        return true;
      })) {
    // There is no return value, so a failed read is passed on through the stream.
    stream->SetError();
  }
}

}  // namespace

// The values set here also stand in for fields that an older record lacks. A set read at version
// 78, for example, keeps attack mode 1, as that field is read only above 78.
CMonsterGraphics::CMonsterGraphics()
    : m_runtimePointers(),
      m_firstText(nullptr),
      m_title(nullptr),
      m_frameNames(nullptr),
      m_frameNumbers(nullptr),
      m_frameCount(0),
      m_thirdText(nullptr),
      m_fourthText(nullptr),
      m_fifthText(nullptr),
      m_sixthText(nullptr),
      m_seventhText(nullptr),
      m_statistics(),
      m_baseKind(kMonsterHumanoid),
      m_option1(0),
      m_attackMode(1),
      m_missileAnimation(nullptr),
      m_option2(1),
      m_option3(0),
      m_option4(0),
      m_runtimeWord(0) {
  for (int32_t i = 0; i < kMonsterStatisticCount; ++i) m_statistics[i] = kDefaultStatistics[i];
}

CMonsterGraphics::~CMonsterGraphics() {
  FreeFrames();
  for (char* text : {m_firstText, m_title, m_thirdText, m_fourthText, m_fifthText, m_sixthText, m_seventhText,
                     m_missileAnimation}) {
    FreeText(text);
  }
}

// Names are freed while the count still tells how many there are. Pointers and count are then
// reset together, so a second call finds nothing to free.
void CMonsterGraphics::FreeFrames() {
  for (int32_t i = 0; i < m_frameCount; ++i) FreeText(m_frameNames[i]);
  delete[] m_frameNames;
  delete[] m_frameNumbers;
  m_frameNames = nullptr;
  m_frameNumbers = nullptr;
  m_frameCount = 0;
}

// City people have 10 frames and every other kind 7. This fixes how many names are written; a
// reader goes by the count in the record.
uint16_t CMonsterGraphics::FrameCountOfKind(uint8_t baseKind) { return baseKind == kMonsterCityNpc ? 10 : 7; }

// Replaces the frames with n blank ones: null names and zero numbers. Both new arrays are
// allocated before the old ones go, so a failed allocation returns false and leaves the set as it
// was. With n of 0 the set ends up without arrays, which counts as success.
bool CMonsterGraphics::SetFrameCount(uint16_t n) {
  char** names = nullptr;
  uint16_t* numbers = nullptr;
  if (n) {
    names = new (std::nothrow) char*[n]();
    numbers = new (std::nothrow) uint16_t[n]();
    if (!names || !numbers) {
      delete[] names;
      delete[] numbers;
      return false;
    }
  }
  FreeFrames();
  m_frameNames = names;
  m_frameNumbers = numbers;
  m_frameCount = n;
  return true;
}

const char* CMonsterGraphics::GetFrameName(int32_t index) const {
  if (index < 0 || index >= m_frameCount) return nullptr;
  return m_frameNames[index];
}

void CMonsterGraphics::SetFrameName(int32_t index, const char* name) {
  if (index < 0 || index >= m_frameCount) return;
  // Copied before the old name is freed, so that passing in the frame's own current name works.
  char* copy = DuplicateText(name);
  FreeText(m_frameNames[index]);
  m_frameNames[index] = copy;
}

const char* CMonsterGraphics::GetHeadPictureName() const {
  // The last frame the set really holds: a record may carry fewer frames than its kind.
  return m_frameCount ? m_frameNames[m_frameCount - 1] : nullptr;
}

void CMonsterGraphics::RemoveEmptyPictureNames() {
  for (int32_t i = 1; i < m_pictureNames.GetCount(); ++i) {
    if (!m_pictureNames.GetAt(i)) m_pictureNames.RemoveAt(i);
  }
}

// Writing puts out every field whatever the version, while reading skips those the version did not
// have yet. At version 50 the third, fourth, fifth and seventh texts and options 1 and 2 are read,
// but the sixth text, options 3 and 4, the attack mode and the missile animation keep their
// earlier values. A new field needs a version test of its own, or older records fall out of step.
void CMonsterGraphics::SerializeEntry(CByteStream* stream, int32_t version) {
  bool writing = stream->IsWriting();
  stream->Tag(kTag);
  stream->Object(this);
  stream->CharStr(&m_firstText);
  stream->CharStr(&m_title);

  // The base kind comes later in the record, so a reader cannot work out the count from it and
  // must use the stored one. In writing, a city set that holds 7 frames gets 3 empty names, and
  // frames beyond the kind's count are left out.
  uint16_t n = writing ? FrameCountOfKind(m_baseKind) : 0;
  stream->U16(&n);
  if (writing) {
    for (int32_t i = 0; i < n; ++i) {
      // Frames the set lacks are written as empty names.
      char* name = i < m_frameCount ? m_frameNames[i] : nullptr;
      stream->CharStr(&name);
    }
  } else {
    // Every frame name takes at least its terminator.
    if (stream->HasError() || n > stream->GetRemaining() || !SetFrameCount(n)) {
      stream->SetError();
      return;
    }
    for (int32_t i = 0; i < n; ++i) stream->CharStr(&m_frameNames[i]);
  }

  if (writing || version > 15) stream->CharStr(&m_thirdText);
  if (writing || version > 21) {
    stream->CharStr(&m_fourthText);
    stream->CharStr(&m_fifthText);
  }
  if (writing || version > 104) stream->CharStr(&m_sixthText);
  if (writing || version > 21) stream->CharStr(&m_seventhText);
  SerializeStatistics(stream, m_statistics);
  stream->U8(&m_baseKind);
  if (writing || version > 44) stream->U8(&m_option1);
  if (writing || version > 45) stream->U8(&m_option2);
  if (writing || version > 94) stream->U8(&m_option3);
  if (writing || version > 96) stream->U8(&m_option4);
  SerializePictureNames(stream, version, writing ? 1 : 0);
  if (!writing) RemoveEmptyPictureNames();
  if (writing || version > 78) stream->U8(&m_attackMode);
  if (writing || version > 79) stream->CharStr(&m_missileAnimation);
}

// The type owns its loot inventory from the start, so the drops can be read straight into it; the
// destructor deletes it.
CMonsterType::CMonsterType()
    : m_game(nullptr),
      m_loot(new CInventory),
      m_effects(4),
      m_graphicsName(nullptr),
      m_title(nullptr),
      m_pictureName(nullptr),
      m_characterName(nullptr),
      m_missilePicture(nullptr),
      m_normalPictureSet(0),
      m_paralysedPictureSet(0),
      m_useCount(0),
      m_tableIndex(0),
      m_runtimeWord(120),
      m_statistics(),
      m_baseKind(0),
      m_originByte(0),
      m_flags(12),
      m_attackMode(1),
      m_option3(0),
      m_option4(0),
      m_option5(0) {}

CMonsterType::~CMonsterType() {
  delete m_loot;
  for (char* text : {m_graphicsName, m_title, m_pictureName, m_characterName, m_missilePicture}) FreeText(text);
}

// Reading must also consume texts that are no longer kept, at the place where they stood. Version
// 50 has one after the picture name and three after the character name; version 100 has just the
// three; version 105 has none. Writing leaves them all out.
void CMonsterType::SerializeEntry(CByteStream* stream, int32_t version) {
  bool writing = stream->IsWriting();
  stream->Tag(kTag);
  stream->Object(this);
  stream->CharStr(&m_graphicsName);
  stream->CharStr(&m_title);
  stream->CharStr(&m_pictureName);
  if (!writing && version < 94) DropText(stream);
  if (writing || version > 20) stream->CharStr(&m_characterName);
  if (!writing && version >= 22 && version <= 104) {
    for (int32_t i = 0; i < 3; ++i) DropText(stream);
  }
  m_effects.SerializeEffects(stream, version, 0);
  SerializeDrops(stream, version, m_loot);
  SerializeStatistics(stream, m_statistics);
  stream->U8(&m_baseKind);
  stream->U8(&m_originByte);
  stream->U8(&m_flags);
  if (writing || version > 78) stream->U8(&m_attackMode);
  if (writing || version > 79) stream->CharStr(&m_missilePicture);
  if (writing || version > 87) stream->U8(&m_option5);
  if (writing || version > 95) stream->U8(&m_option3);
  if (writing || version > 96) stream->U8(&m_option4);
}

// Makes the type follow a graphics set, with its own copies of the texts; a null set changes
// nothing. The title, character name, loot and effects stay as they were.
void CMonsterType::InitFromGraphics(const CMonsterGraphics* graphics) {
  if (!graphics) return;
  // Both copies are made before the old texts are freed, in case a source text is one of those.
  char* graphicsName = DuplicateText(graphics->GetName());
  char* pictureName = DuplicateText(graphics->GetPictureName(0));
  FreeText(m_graphicsName);
  FreeText(m_pictureName);
  FreeText(m_missilePicture);
  m_graphicsName = graphicsName;
  m_pictureName = pictureName;
  m_missilePicture = nullptr;
  m_originByte = 1;
  // Whole-number division drops the remainder: 250 in the set gives 2 in the type.
  for (int32_t i = 0; i < kMonsterStatisticCount; ++i) m_statistics[i] = graphics->m_statistics[i] / 100;
  m_baseKind = graphics->m_baseKind;
  m_flags = graphics->m_baseKind == kMonsterCityNpc ? 8 : 12;
  m_attackMode = graphics->m_attackMode;
  m_option5 = 0;
  m_option3 = graphics->m_option3;
  m_option4 = graphics->m_option4;
}

CMonsterCatalogue::CMonsterCatalogue()
    : m_game(nullptr), m_baseTypeNames(), m_baseTypePluralNames(), m_graphics(4), m_types(4) {}

CMonsterCatalogue::~CMonsterCatalogue() { Clear(); }

// Copies pointers to constant texts, which must not be freed. Until this has run, the name lookups
// return null for each kind.
void CMonsterCatalogue::Init(CGame* game) {
  m_game = game;
  for (int32_t i = 0; i < kMonsterBaseKindCount; ++i) {
    m_baseTypeNames[i] = kBaseTypeNames[i];
    m_baseTypePluralNames[i] = kBaseTypePluralNames[i];
  }
}

void CMonsterCatalogue::Clear() {
  m_graphics.DeleteAll();
  m_types.DeleteAll();
}

// Null can mean a kind out of range or the last kind, which has no name, so callers must allow for
// it.
const char* CMonsterCatalogue::GetBaseTypeName(int32_t kind) const {
  return kind >= 0 && kind < kMonsterBaseKindCount ? m_baseTypeNames[kind] : nullptr;
}

const char* CMonsterCatalogue::GetBaseTypePluralName(int32_t kind) const {
  return kind >= 0 && kind < kMonsterBaseKindCount ? m_baseTypePluralNames[kind] : nullptr;
}

// The first match wins when names repeat. The set stays the catalogue's own, so the pointer is
// good only until the set is deleted, as Clear does.
CMonsterGraphics* CMonsterCatalogue::FindGraphics(const char* name) const {
  for (int32_t i = 0; i < m_graphics.GetCount(); ++i) {
    if (m_graphics.GetAt(i)->HasName(name)) return m_graphics.GetAt(i);
  }
  return nullptr;
}

CMonsterType* CMonsterCatalogue::FindType(const char* name) const {
  for (int32_t i = 0; i < m_types.GetCount(); ++i) {
    if (m_types.GetAt(i)->HasName(name)) return m_types.GetAt(i);
  }
  return nullptr;
}

// Overwrites the type's options 3 and 4 with those of its set; if no set has that name, the type
// keeps its own.
void CMonsterCatalogue::TakeGraphicsOptions(CMonsterType* type) const {
  const CMonsterGraphics* graphics = FindGraphics(type->m_graphicsName);
  if (!graphics) return;
  type->m_option3 = graphics->m_option3;
  type->m_option4 = graphics->m_option4;
}

// With the counter at 7, graphics come from record 7 and types from record 8, and the counter
// moves to 9 even if reading fails.
bool CMonsterCatalogue::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  uint32_t id = *counter;
  *counter += 2;
  {
    // The inner block ends this record's lifetime before the next one is attached to the same
    // stream.
    CAttachedRecord record(stream, database, id);
    if (!record || !ReadGraphics(stream, version)) return false;
  }
  CAttachedRecord record(stream, database, id + 1);
  return record && ReadTypes(stream, version);
}

bool CMonsterCatalogue::ReadGraphics(CByteStream* stream, int32_t version) {
  stream->Tag(kGraphicsTag);
  uint16_t n = 0;
  stream->U16(&n);
  if (!ReadRows<CMonsterGraphics>(&m_graphics, n, kMinGraphicsBytes, stream, [&](CMonsterGraphics* graphics) {
        graphics->SerializeEntry(stream, version);
        return true;
      })) {
    return false;
  }
  // Pictures this world adds to sets of other worlds, after their own names.
  return version < kVersionAddedPictures || ReadAddedPictureBlocks(m_graphics, stream);
}

bool CMonsterCatalogue::ReadTypes(CByteStream* stream, int32_t version) {
  stream->Tag(kTypesTag);
  uint16_t n = 0;
  stream->U16(&n);
  return ReadRows<CMonsterType>(&m_types, n, kMinTypeBytes, stream, [&](CMonsterType* type) {
    type->m_game = m_game;
    type->SerializeEntry(stream, version);
    // Must follow SerializeEntry, which reads the graphics name used for the lookup and would
    // otherwise overwrite the options taken here.
    TakeGraphicsOptions(type);
    return true;
  });
}

// Uses the same two record numbers as Read, but moves the counter only once both are stored. The
// version passed in is ignored: entries are written in the layout of CWorld::kVersion.
bool CMonsterCatalogue::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                              int32_t /*version*/) {
  stream->Rewind();
  stream->Tag(kGraphicsTag);
  // The count stands before the entries, so a first pass counts them. Both passes must use the
  // same test, or the count would not match what follows.
  uint16_t own = 0;
  for (int32_t i = 0; i < m_graphics.GetCount(); ++i) {
    if (m_graphics.GetAt(i)->BelongsToWorld(world)) ++own;
  }
  stream->U16(&own);
  for (int32_t i = 0; i < m_graphics.GetCount(); ++i) {
    CMonsterGraphics* graphics = m_graphics.GetAt(i);
    if (graphics->BelongsToWorld(world)) graphics->SerializeEntry(stream, CWorld::kVersion);
  }
  // Gets the whole list, not just this world's sets, because a world can add pictures to sets of
  // other worlds.
  WriteAddedPictureBlocks(m_graphics, world, stream);
  if (!StoreRecord(stream, writer, *counter)) return false;

  // The stream is used again for the second record, so it starts over once the first is stored.
  stream->Rewind();
  stream->Tag(kTypesTag);
  uint16_t types = 0;
  for (int32_t i = 0; i < m_types.GetCount(); ++i) {
    if (m_types.GetAt(i)->BelongsToWorld(world)) ++types;
  }
  stream->U16(&types);
  for (int32_t i = 0; i < m_types.GetCount(); ++i) {
    CMonsterType* type = m_types.GetAt(i);
    if (!type->BelongsToWorld(world)) continue;
    type->SerializeEntry(stream, CWorld::kVersion);
    TakeGraphicsOptions(type);
  }
  if (!StoreRecord(stream, writer, *counter + 1)) return false;
  *counter += 2;
  return true;
}
