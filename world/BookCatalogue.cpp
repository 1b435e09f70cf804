/*
 * Loads and saves books, with their pages and the list of names, as one record for each world.
 * Read appends what the record at the counter holds, while Write picks out the rows that belong to
 * the given world. Both go through the same Serialize helpers, where the stream's direction
 * decides whether a field is read or written, so the layout is set down once. Each count is stored
 * ahead of its rows.
 */
#include "world/BookCatalogue.h"

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "world/RowRecord.h"
#include "world/World.h"

namespace {

// The least bytes an entry takes: counts beyond what the record can hold are damage.
constexpr int32_t kMinNameBytes = 1;
constexpr int32_t kMinBookBytes = 5;  // tag, name, title, page count
// 1 + 1 + 1 = 3: only texts that every version stores count, so the script name of later versions
// is left out.
constexpr int32_t kMinPageBytes = 3;  // tag, two texts


void SerializePage(CBookPage* page, CByteStream* stream, int32_t version) {
  stream->CharStr(&page->m_pictureName);
  stream->CharStr(&page->m_text);
  if (version > 101) stream->CharStr(&page->m_scriptName);
}

// A book after its tag, without its pages.
void SerializeBook(CBook* book, CByteStream* stream, int32_t version) {
  stream->Object(book);
  stream->CharStr(&book->m_title);
  if (version > 112) stream->CharStr(&book->m_musicName);
}

// Write stores this count ahead of the rows, so it must use the same test as the loops that write
// them.
uint16_t CountWorldRecords(const CPointerList& list, const CWorld* world) {
  uint16_t n = 0;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    if (static_cast<const CNamedObject*>(list.GetItem(i))->BelongsToWorld(world)) ++n;
  }
  return n;
}

// The pages of a new book; false when the record is malformed.
bool ReadPages(CBook* book, CByteStream* stream, int32_t version) {
  uint16_t n = 0;
  stream->U16(&n);
  return ReadRows<CBookPage>(&book->m_pages, n, kMinPageBytes, stream, [&](CBookPage* page) {
    stream->Tag(CBookCatalogue::kPageTag);
    SerializePage(page, stream, version);
    return true;
  });
}

}  // namespace

CBookPage::~CBookPage() {
  FreeText(m_pictureName);
  FreeText(m_text);
  FreeText(m_scriptName);
}

CBook::~CBook() {
  FreeText(m_title);
  FreeText(m_musicName);
}

bool CBookCatalogue::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  CAttachedRecord record(stream, database, *counter);
  // Without a record the counter stays where it is.
  if (!record) return false;
  *counter += 1;
  stream->Tag(kCatalogueTag);
  bool ok = true;
  // Records up to version 100 have no name list; the book count follows the tag at once.
  if (version > 100) {
    uint16_t n = 0;
    stream->U16(&n);
    ok = ReadRows<CNamedObject>(&m_names, n, kMinNameBytes, stream, [&](CNamedObject* name) {
      stream->Object(name);
      return true;
    });
  }
  if (!ok) return false;
  uint16_t n = 0;
  stream->U16(&n);
  return ReadRows<CBook>(&m_books, n, kMinBookBytes, stream, [&](CBook* book) {
    stream->Tag(kBookTag);
    SerializeBook(book, stream, version);
    // After an error a page count would mean nothing, so the pages are not tried.
    return !stream->HasError() && ReadPages(book, stream, version);
  });
}

bool CBookCatalogue::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                           int32_t /*version*/) {
  // The current layout is written whatever version the caller passes.
  const int32_t version = CWorld::kVersion;
  stream->Rewind();
  stream->Tag(kCatalogueTag);
  uint16_t n = CountWorldRecords(m_names, world);
  stream->U16(&n);
  for (int32_t i = 0; i < m_names.GetCount(); ++i) {
    CNamedObject* name = m_names.GetAt(i);
    if (name->BelongsToWorld(world)) stream->Object(name);
  }
  n = CountWorldRecords(m_books, world);
  stream->U16(&n);
  for (int32_t i = 0; i < m_books.GetCount(); ++i) {
    CBook* book = m_books.GetAt(i);
    if (!book->BelongsToWorld(world)) continue;
    stream->Tag(kBookTag);
    SerializeBook(book, stream, version);
    // Pages have no world of their own: every page goes out with its book.
    uint16_t pages = book->GetPageCount();
    stream->U16(&pages);
    for (int32_t p = 0; p < pages; ++p) {
      stream->Tag(kPageTag);
      SerializePage(book->GetPage(p), stream, version);
    }
  }
  // The counter moves on only once the record is stored.
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}

void CBookCatalogue::Clear() {
  m_books.DeleteAll();
  m_names.DeleteAll();
}
