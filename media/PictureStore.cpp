/*
 * Keeps pictures and palettes in two slot tables, loads them from a database, writes a world's
 * share of them back and decodes a picture into pixels. In a database a picture list is followed
 * by one data record per picture, then a palette list by one per palette; reading and writing step
 * one shared record counter through that order. Beside its items each table has an array indexed
 * by picture or palette id that points at loaded data, so deleting a single item has to go through
 * ForgetId first. A load under an active journal notes the table sizes beforehand, and the undo
 * functions cut the tables back to them.
 */
#include "media/PictureStore.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/LoadJournal.h"
#include "core/Memory.h"
#include "core/NamedObject.h"
#include "core/Pdb.h"
#include "core/Str.h"
#include "media/Picture.h"
#include "media/PictureCodec.h"
#include "world/World.h"

namespace {

constexpr uint8_t kPictureListTag = '<';
constexpr uint8_t kPaletteListTag = '=';
constexpr uint8_t kPaletteColoursTag = '?';
// The tag and three zero bytes in front of a picture record or a palette's colours.
constexpr uint32_t kDataHeadSize = 4;
// Slot counts and capacities are 16-bit fields.
constexpr uint32_t kMaxSlots = 0xFFFF;
constexpr uint32_t kMaxRecordId = 0xFFFF;

template <class T>
T* NewZeroed(uint32_t n) {
  // Null here means an empty table, not a failure; Resize tells the two apart by its slot count.
  if (n == 0) return nullptr;
  return new (std::nothrow) T[n]();
}

// Both numbers fit the one value a journal entry carries: count 10 and capacity 64 give
// 0x0040000A. Undo takes them apart again.
uintptr_t PackCounts(uint16_t count, uint16_t capacity) {
  return static_cast<uintptr_t>(count) | (static_cast<uintptr_t>(capacity) << 16);
}

// False for a null record, so the loops over the tables may pass slots emptied by DeletePicture.
bool Belongs(const CNamedObject* record, const CWorld* world) {
  return record && record->BelongsToPrefix(world->GetPicturePrefix().GetText(), world->GetPrefixHash());
}

// Decoders by encoding byte: the record into pixels, recoloured by the palette.
typedef bool (*PictureDecoder)(const CPicture* picture, const CPalette* palette, CPixelImage* out);

bool DecodeIndexed(const CPicture* picture, const CPalette* palette, CPixelImage* out) {
  CIndexedPicture indexed;
  if (!CPictureCodec::ReadIndexedRecord(picture->m_record, picture->m_recordSize, &indexed, nullptr)) {
    return false;
  }
  if (palette && palette->m_colours) {
    // A shorter palette recolours the first entries and leaves the rest with the record's own
    // colours; surplus palette colours are ignored. The change is made to the decoded copy, not to
    // the record.
    size_t n = std::min<size_t>(palette->m_colourCount, indexed.m_colours.size());
    for (size_t i = 0; i < n; ++i) Rgb565ToRgb888(palette->m_colours[i], &indexed.m_colours[i]);
  }
  return indexed.ToPixels(out);
}

bool DecodeBlocks(const CPicture* picture, const CPalette* palette, CPixelImage* out) {
  CBlockPicture blocks;
  if (!CPictureCodec::ReadBlockRecord(picture->m_record, picture->m_recordSize, &blocks, nullptr)) {
    return false;
  }
  // A palette replaces whole entries only, four colours each.
  if (palette && palette->m_colours && palette->m_colourCount > 3) {
    // A palette of 10 colours replaces 2 entries; colours 8 and 9 are left over.
    size_t n = std::min<size_t>(palette->m_colourCount / 4, blocks.m_codebook.size());
    for (size_t k = 0; k < n; ++k) {
      CBlockEntry& e = blocks.m_codebook[k];
      CColour4* colours[4] = {&e.topLeft, &e.topRight, &e.bottomLeft, &e.bottomRight};
      for (size_t c = 0; c < 4; ++c) Rgb565ToRgb888(palette->m_colours[4 * k + c], colours[c]);
    }
  }
  return CPictureCodec::ExpandBlocks(blocks, out);
}

// A bitmask has no colours to replace, so a palette is ignored: set bits turn white, clear bits
// black.
bool DecodeBitmask(const CPicture* picture, const CPalette* /*palette*/, CPixelImage* out) {
  CBitmaskPicture mask;
  if (!CPictureCodec::ReadBitmaskRecord(picture->m_record, picture->m_recordSize, &mask)) return false;
  static const CColour4 kSet = {255, 255, 255, 0};
  static const CColour4 kClear = {0, 0, 0, 0};
  out->m_width = mask.m_width;
  out->m_height = mask.m_height;
  out->m_pixels.resize(static_cast<size_t>(mask.m_width) * static_cast<size_t>(mask.m_height));
  size_t k = 0;
  for (int32_t y = 0; y < mask.m_height; ++y) {
    for (int32_t x = 0; x < mask.m_width; ++x) out->m_pixels[k++] = mask.GetBit(x, y) ? kSet : kClear;
  }
  return true;
}

// The order must follow the encoding values 0 to 3. Both VQ forms share a decoder because
// ReadBlockRecord takes the code width from the record.
const PictureDecoder kDecoders[kPictureEncodingCount] = {DecodeIndexed, DecodeBlocks, DecodeBlocks,
                                                         DecodeBitmask};

}  // namespace

template <class T, class Id>
bool CPictureStore::TSlotTable<T, Id>::Resize(uint32_t slots) {
  T** newItems = NewZeroed<T*>(slots);
  Id* newIds = NewZeroed<Id>(slots);
  // Both arrays are obtained before the old ones go, so a failure leaves the table as it was.
  if (slots > 0 && (!newItems || !newIds)) {
    delete[] newItems;
    delete[] newIds;
    return false;
  }
  // Items past a smaller size are not deleted here; whoever shrinks a table must delete them
  // first, as Undo does.
  uint32_t kept = std::min<uint32_t>(slots, capacity);
  for (uint32_t i = 0; i < kept; ++i) newItems[i] = items[i];
  delete[] items;
  delete[] ids;
  items = newItems;
  ids = newIds;
  capacity = static_cast<uint16_t>(slots);
  return true;
}

template <class T, class Id>
bool CPictureStore::TSlotTable<T, Id>::Grow(uint16_t step) {
  // Added in 32 bits, so a sum above 65535 is refused instead of wrapping to a small capacity.
  uint32_t slots = uint32_t{capacity} + step;
  return slots <= kMaxSlots && Resize(slots);
}

// Appends only and never reuses an emptied slot, so indices stay in order of arrival. When it
// returns false the item still belongs to the caller.
template <class T, class Id>
bool CPictureStore::TSlotTable<T, Id>::Store(T* item) {
  // Grows one slot early: at capacity 64 the table grows when count is 63. The signed casts make
  // capacity 0 compare as -1, so an empty table grows too.
  if (int32_t{count} >= int32_t{capacity} - 1 && !Grow(kGrowthStep)) return false;
  items[count++] = item;
  return true;
}

template <class T, class Id>
T* CPictureStore::TSlotTable<T, Id>::Find(const char* name) const {
  if (!name) return nullptr;
  uint16_t hash = HashName(name);
  // Slot 0 is skipped. With equal names the lowest slot wins.
  for (uint32_t i = 1; i < count; ++i) {
    if (items[i] && items[i]->Matches(name, hash)) return items[i];
  }
  return nullptr;
}

// An index in range can still give null, when the item in that slot was deleted.
template <class T, class Id>
T* CPictureStore::TSlotTable<T, Id>::Get(int32_t index) const {
  if (index < 0 || index >= count) return nullptr;
  return items[index];
}

template <class T, class Id>
void CPictureStore::TSlotTable<T, Id>::DeleteFrom(uint32_t first, CPictureStore* store) {
  for (uint32_t i = first; i < capacity; ++i) {
    if (!items[i]) continue;
    // Must come before the delete, since ForgetId reads the id and the data pointer from the
    // object.
    store->ForgetId(items[i]);
    delete items[i];
    items[i] = nullptr;
  }
}

template <class T, class Id>
void CPictureStore::TSlotTable<T, Id>::Clear() {
  // No ForgetId is needed here because the whole id array goes as well.
  for (uint32_t i = 0; i < capacity; ++i) delete items[i];
  delete[] items;
  delete[] ids;
  items = nullptr;
  ids = nullptr;
  capacity = 0;
  // Numbering starts at 1, which keeps slot 0 free for the searches that begin at 1.
  count = 1;
}

CPictureStore::CPictureStore() : m_game(nullptr) {}

CPictureStore::~CPictureStore() { Clear(); }

// An allocation that fails here is not reported; Store tries to grow the table again when an item
// arrives.
void CPictureStore::Init(CGame* game) {
  m_game = game;
  GrowPictureTable(kInitialPictureSlots);
  GrowPaletteTable(kInitialPaletteSlots);
}

void CPictureStore::Clear() {
  m_pictures.Clear();
  m_palettes.Clear();
}

bool CPictureStore::GrowPictureTable(uint16_t step) { return m_pictures.Grow(step); }

bool CPictureStore::GrowPaletteTable(uint16_t step) { return m_palettes.Grow(step); }

// The sides are not needed, as the record's head carries them. The record is taken over in either
// case: on failure it is freed together with the picture, so the caller must not free it.
CPicture* CPictureStore::AddPicture(uint8_t* record, uint32_t size, int32_t /*width*/, int32_t /*height*/,
                                    const char* name) {
  CPicture* picture = new CPicture;
  picture->SetName(name);
  picture->SetRecord(record, size);
  if (!m_pictures.Store(picture)) {
    delete picture;
    return nullptr;
  }
  return picture;
}

CPicture* CPictureStore::FindPicture(const char* name) const { return m_pictures.Find(name); }

CPicture* CPictureStore::GetPicture(int32_t index) const { return m_pictures.Get(index); }

void CPictureStore::LoadPicture(const char* /*name*/) {}

void CPictureStore::UnloadPicture(const char* name) { FindPicture(name); }

// Empties the slot without closing the gap or lowering count, so the indices of other pictures
// stay valid. Only the first match is deleted.
void CPictureStore::DeletePicture(const char* name) {
  if (!name) return;
  uint16_t hash = HashName(name);
  for (uint32_t i = 1; i < m_pictures.count; ++i) {
    CPicture*& picture = m_pictures.items[i];
    if (picture && picture->Matches(name, hash)) {
      ForgetId(picture);
      delete picture;
      picture = nullptr;
      return;
    }
  }
}

// The picture's m_recordSize must be set beforehand, from the list entry, because the data record
// is checked against it. A picture that already has a record is left alone and counts as loaded.
bool CPictureStore::LoadPictureData(CPicture* picture, CPdbDatabase* database, uint16_t id) {
  if (!picture || !database) return false;
  if (picture->m_record) return true;
  const uint32_t size = picture->m_recordSize;
  uint32_t available = 0;
  uint8_t* data = database->ViewRecord(id, &available);
  // No view of the record in place: read it piece by piece into a block of the picture's own.
  if (!data) return CopyPictureData(picture, database, id);
  // The record as read also carries its trailing bytes, so it may be longer than the
  // head and the picture.
  if (available < kDataHeadSize || available - kDataHeadSize < size || data[0] != kPictureDataTag) return false;
  uint8_t* record = data + kDataHeadSize;
  // Pictures point into the file image where the record lies as a block of its own
  // would: aligned for the 32-bit words of a bitmask.
  const bool shared = size > 0 && (reinterpret_cast<uintptr_t>(record) & 3) == 0;
  // ShareRecord may still copy, when the picture's name or record came from another image.
  if (!(shared ? picture->ShareRecord(database->GetImage(), record, size) : picture->CopyRecord(record, size))) {
    return false;
  }
  // Only now, since the entry takes the pointer and the sides from the record just set.
  RegisterById(picture);
  return true;
}

bool CPictureStore::CopyPictureData(CPicture* picture, CPdbDatabase* database, uint16_t id) {
  uint8_t tag = 0;
  if (!database->ReadRecordPart(id, 0, 1, &tag) || tag != kPictureDataTag) return false;
  // Compared in 64 bits, so 4 plus a size near the 32-bit limit cannot wrap and pass as small.
  if (database->GetRecordSize(id) < int64_t{kDataHeadSize} + picture->m_recordSize) return false;
  uint8_t* block = AllocateBytes(picture->m_recordSize);
  if (!block) return false;
  if (!database->ReadRecordPart(id, kDataHeadSize, picture->m_recordSize, block)) {
    // The block belongs to this method until SetRecord takes it over.
    FreeBytes(block);
    return false;
  }
  picture->SetRecord(block, picture->m_recordSize);
  RegisterById(picture);
  return true;
}

// Id 0 stands for no id, and ids beyond the table are left out. The entry is a snapshot of pointer
// and sides, so it must be made anew when the picture gets another record.
void CPictureStore::RegisterById(CPicture* picture) {
  if (!picture || picture->m_pictureId == 0 || picture->m_pictureId >= m_pictures.capacity) return;
  m_pictures.ids[picture->m_pictureId] = {picture->m_record, picture->GetWidth(), picture->GetHeight(), 0};
}

void CPictureStore::ForgetId(const CPicture* picture) {
  uint16_t id = picture->m_pictureId;
  // Another picture with the same id may have registered since; comparing the record pointer keeps
  // that newer entry.
  if (id != 0 && id < m_pictures.capacity && m_pictures.ids[id].record == picture->m_record) m_pictures.ids[id] = {};
}

void CPictureStore::ForgetId(const CPalette* palette) {
  uint16_t id = palette->m_paletteId;
  if (id != 0 && id < m_palettes.capacity && m_palettes.ids[id] == palette->m_colours) m_palettes.ids[id] = nullptr;
}

uint16_t CPictureStore::GetWidthById(uint16_t id) const {
  // An entry without a record reads as size 0, the same as an id out of range.
  if (id >= m_pictures.capacity || !m_pictures.ids[id].record) return 0;
  return m_pictures.ids[id].width;
}

uint16_t CPictureStore::GetHeightById(uint16_t id) const {
  if (id >= m_pictures.capacity || !m_pictures.ids[id].record) return 0;
  return m_pictures.ids[id].height;
}

void CPictureStore::GetSizeById(uint16_t id, int32_t* width, int32_t* height) const {
  *width = GetWidthById(id);
  *height = GetHeightById(id);
}

CPalette* CPictureStore::FindPalette(const char* name) const { return m_palettes.Find(name); }

CPalette* CPictureStore::GetPalette(int32_t index) const { return m_palettes.Get(index); }

// The colour count must be set beforehand, from the list entry. Colours and cycles are replaced
// together or, on an error, neither of them.
bool CPictureStore::LoadPaletteData(CPalette* palette, CPdbDatabase* database, uint16_t id) {
  if (!palette || !database) return false;
  if (palette->m_colours) return true;
  // Declared before the stream that reads from it, so it is destroyed after the stream.
  std::unique_ptr<CPdbRecord> record(database->ReadRecord(id));
  if (!record) return false;
  CByteStream stream(m_game);
  stream.AttachForRead(record.get());
  if (!stream.Tag(kPaletteColoursTag)) stream.SetError();
  stream.Align(4);
  uint32_t count = palette->m_colourCount;
  // The sign is tested first, because a negative rest would turn into a huge number in the cast.
  // 16 colours need 32 bytes.
  if (stream.GetRemaining() < 0 || static_cast<uint32_t>(stream.GetRemaining()) < 2 * count) stream.SetError();
  uint16_t* colours = nullptr;
  CPalette::CColourCycle cycles[CPalette::kCycleCount];
  // SerializeColourCycles reads straight into the palette, so the old cycles are kept for the
  // failure path below.
  std::copy(palette->m_cycles, palette->m_cycles + CPalette::kCycleCount, cycles);
  if (!stream.HasError()) {
    // At least one element, so that a palette without colours still gets a pointer and counts as
    // loaded on the next call.
    colours = new (std::nothrow) uint16_t[count ? count : 1]();
    if (!colours) stream.SetError();
    for (uint32_t i = 0; colours && i < count; ++i) stream.U16(&colours[i]);
    palette->SerializeColourCycles(&stream);
  }
  stream.FreeBuffer();
  if (stream.HasError()) {
    delete[] colours;
    std::copy(cycles, cycles + CPalette::kCycleCount, palette->m_cycles);
    return false;
  }
  palette->SetColours(colours, palette->m_colourCount);
  if (palette->m_paletteId != 0 && palette->m_paletteId < m_palettes.capacity) {
    m_palettes.ids[palette->m_paletteId] = colours;
  }
  return true;
}

// Goes on after a failed record, so the counter still passes over the same ids; the result tells
// whether all of them were kept.
bool CPictureStore::WriteWorldRecords(const CWorld* world, CPdbWriter* writer, uint32_t* counter,
                                      CByteStream* stream) {
  if (!world || !writer || !counter || !stream) return false;
  bool ok = true;

  stream->Rewind();
  stream->Tag(kPictureListTag);
  uint32_t pictureListId = (*counter)++;
  uint16_t pictureCount = 0;
  for (uint32_t i = 1; i < m_pictures.count; ++i) pictureCount += Belongs(m_pictures.items[i], world) ? 1 : 0;
  stream->U16(&pictureCount);
  // The lists name data records that do not exist yet. With the counter at 10 and three pictures,
  // the list is 10, the data records 11 to 13 and the palette list 14. The counting, listing and
  // writing loops must therefore pick the same items in the same order.
  uint32_t dataId = pictureListId + 1;
  for (uint32_t i = 1; i < m_pictures.count; ++i) {
    CPicture* picture = m_pictures.items[i];
    if (!Belongs(picture, world)) continue;
    stream->Object(picture);
    uint32_t size = picture->m_recordSize;
    stream->U32(&size);
    uint16_t id = static_cast<uint16_t>(dataId++);
    stream->U16(&id);
  }
  ok = writer->AddStreamRecord(pictureListId, stream) >= 0 && ok;
  for (uint32_t i = 1; i < m_pictures.count; ++i) {
    CPicture* picture = m_pictures.items[i];
    // The call stands before ok, so it is made even after an earlier failure; otherwise the
    // counter would fall behind the listed ids.
    if (Belongs(picture, world)) ok = picture->WriteRecord(writer, counter, stream) && ok;
  }

  stream->Rewind();
  stream->Tag(kPaletteListTag);
  uint32_t paletteListId = (*counter)++;
  uint16_t paletteCount = 0;
  for (uint32_t i = 1; i < m_palettes.count; ++i) paletteCount += Belongs(m_palettes.items[i], world) ? 1 : 0;
  stream->U16(&paletteCount);
  uint32_t colourId = paletteListId + 1;
  for (uint32_t i = 1; i < m_palettes.count; ++i) {
    CPalette* palette = m_palettes.items[i];
    if (!Belongs(palette, world)) continue;
    stream->Object(palette);
    stream->CharStr(&palette->m_text);
    stream->U16(&palette->m_colourCount);
    uint16_t id = static_cast<uint16_t>(colourId++);
    stream->U16(&id);
  }
  ok = writer->AddStreamRecord(paletteListId, stream) >= 0 && ok;
  for (uint32_t i = 1; i < m_palettes.count; ++i) {
    CPalette* palette = m_palettes.items[i];
    if (!Belongs(palette, world)) continue;
    stream->Rewind();
    stream->Tag(kPaletteColoursTag);
    stream->Align(4);
    // Colours announced in the list but not loaded are an error, as the record would be shorter
    // than its count.
    if (!palette->m_colours && palette->m_colourCount > 0) stream->SetError();
    for (uint32_t c = 0; palette->m_colours && c < palette->m_colourCount; ++c) stream->U16(&palette->m_colours[c]);
    palette->SerializeColourCycles(stream);
    ok = writer->AddStreamRecord((*counter)++, stream) >= 0 && ok;
  }
  return ok;
}

template <class Table>
void CPictureStore::Undo(Table* table, CPictureStore* store, uintptr_t value) {
  uint16_t count = static_cast<uint16_t>(value & 0xFFFF);
  uint16_t capacity = static_cast<uint16_t>(value >> 16);
  // Store only appends, so whatever was added since the note lies at count or above. It has to be
  // deleted before Resize, which would lose the pointers in the slots it cuts off.
  table->DeleteFrom(count, store);
  table->count = count;
  if (table->capacity != capacity) table->Resize(capacity);
}

void CPictureStore::UndoPictures(void* target, uintptr_t value) {
  CPictureStore* store = static_cast<CPictureStore*>(target);
  Undo(&store->m_pictures, store, value);
}

void CPictureStore::UndoPalettes(void* target, uintptr_t value) {
  CPictureStore* store = static_cast<CPictureStore*>(target);
  Undo(&store->m_palettes, store, value);
}

bool CPictureStore::ReadPictureList(CPdbDatabase* database, uint32_t* counter, CByteStream* stream) {
  // Record ids have 16 bits, while the counter has 32.
  if (*counter > kMaxRecordId) return false;
  CAttachedRecord list(stream, database, *counter);
  if (!list) return false;
  // In a file read whole the list is read where it lies, and the pictures take their
  // names from it.
  CFileImage* image = database->GetImage();
  bool ok = stream->Tag(kPictureListTag) != 0;
  uint16_t count = 0;
  stream->U16(&count);
  ok = ok && !stream->HasError();
  for (uint32_t i = 0; ok && i < count; ++i) {
    CPicture* picture = new CPicture;
    if (image) {
      ok = ReadNameInPlace(picture, stream, image);
    } else {
      stream->Object(picture);
    }
    uint32_t size = 0;
    uint16_t id = 0;
    stream->U32(&size);
    stream->U16(&id);
    // Must be set before LoadPictureData, which uses it as the expected length.
    picture->m_recordSize = size;
    // On a failure the loop ends and this picture is deleted below; those stored before it stay in
    // the table, where a noted undo removes them.
    ok = ok && !stream->HasError() && LoadPictureData(picture, database, id) && m_pictures.Store(picture);
    if (!ok) delete picture;
  }
  // Steps over the list and its data records: a list at 10 with 3 pictures leaves 14, where the
  // palette list is expected. The counter stays put on failure.
  if (ok) *counter += uint32_t{count} + 1;
  return ok;
}

bool CPictureStore::ReadNameInPlace(CPicture* picture, CByteStream* stream, CFileImage* image) {
  const int32_t remaining = stream->GetRemaining();
  const char* text = reinterpret_cast<const char*>(stream->GetBufferStart() + stream->GetOffset());
  // The search is bounded by the bytes left, so a name without an end is not followed into the
  // next record.
  const void* end = remaining > 0 ? std::memchr(text, 0, static_cast<size_t>(remaining)) : nullptr;
  // A name must end inside its record.
  if (!end) {
    stream->SetError();
    return false;
  }
  // The stream has to move past the text and its NUL by hand, because the name is not read through
  // it: 3 bytes for "ab".
  stream->Skip(static_cast<int32_t>(static_cast<const char*>(end) - text) + 1);
  return picture->ShareName(image, text);
}

bool CPictureStore::ReadPaletteList(CPdbDatabase* database, uint32_t* counter, CByteStream* stream) {
  if (*counter > kMaxRecordId) return false;
  CAttachedRecord list(stream, database, *counter);
  if (!list) return false;
  bool ok = stream->Tag(kPaletteListTag) != 0;
  uint16_t count = 0;
  stream->U16(&count);
  ok = ok && !stream->HasError();
  for (uint32_t i = 0; ok && i < count; ++i) {
    CPalette* palette = new CPalette;
    stream->Object(palette);
    stream->CharStr(&palette->m_text);
    uint16_t id = 0;
    stream->U16(&palette->m_colourCount);
    stream->U16(&id);
    // LoadPaletteData reads the colours through a stream of its own, so this one keeps its place
    // in the list.
    ok = !stream->HasError() && LoadPaletteData(palette, database, id) && m_palettes.Store(palette);
    if (!ok) delete palette;
  }
  if (ok) *counter += uint32_t{count} + 1;
  return ok;
}

bool CPictureStore::ReadWorldRecords(CPdbDatabase* database, uint32_t* counter, CByteStream* stream) {
  if (!database || !counter || !stream) return false;
  if (CLoadJournal::IsActive()) {
    // Noted before the first slot changes, so an undo also covers a load that stops halfway.
    CLoadJournal::NoteUndo(UndoPictures, this, PackCounts(m_pictures.count, m_pictures.capacity));
    CLoadJournal::NoteUndo(UndoPalettes, this, PackCounts(m_palettes.count, m_palettes.capacity));
  }
  // The order is fixed: ReadPictureList leaves the counter at the palette list. If the pictures
  // fail, the palettes are not tried.
  return ReadPictureList(database, counter, stream) && ReadPaletteList(database, counter, stream);
}

// The caller owns the returned image and must delete it. Null means there is no usable record or
// its contents do not fit its length.
CPixelImage* CPictureStore::DecodePicture(const CPicture* picture, const CPalette* palette) const {
  if (!picture || !picture->m_record || picture->m_recordSize < kPictureHeaderSize) return nullptr;
  uint8_t encoding = picture->m_record[0];
  // Guards the table index below, as the encoding byte comes straight from the record.
  if (encoding >= kPictureEncodingCount) return nullptr;
  CPixelImage* image = new CPixelImage;
  if (!kDecoders[encoding](picture, palette, image)) {
    delete image;
    return nullptr;
  }
  return image;
}

// An unknown or null palette name gives no palette, and the picture keeps its own colours; an
// unknown picture name gives null.
CPixelImage* CPictureStore::DecodePictureByName(const char* pictureName, const char* paletteName) const {
  return DecodePicture(FindPicture(pictureName), FindPalette(paletteName));
}
