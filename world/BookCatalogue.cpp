#include "world/BookCatalogue.h"

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "world/World.h"

namespace {

// The least bytes an entry takes: counts beyond what the record can hold are damage.
constexpr int32_t kMinNameBytes = 1;
constexpr int32_t kMinBookBytes = 5;  // tag, name, title, page count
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
  if (!stream->CanHold(n, kMinPageBytes) || !book->m_pages.GrowToHold(n)) return false;
  for (uint16_t i = 0; i < n; ++i) {
    CBookPage* page = new CBookPage;
    stream->Tag(CBookCatalogue::kPageTag);
    SerializePage(page, stream, version);
    if (stream->HasError()) {
      delete page;
      return false;
    }
    if (!book->m_pages.Push(page)) return false;
  }
  return true;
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
  if (!record) return false;
  *counter += 1;
  stream->Tag(kCatalogueTag);
  bool ok = true;
  if (version > 100) {
    uint16_t n = 0;
    stream->U16(&n);
    ok = stream->CanHold(n, kMinNameBytes) && m_names.GrowToHold(n);
    for (uint16_t i = 0; ok && i < n; ++i) {
      CNamedObject* name = new CNamedObject;
      stream->Object(name);
      if (stream->HasError()) {
        delete name;
        ok = false;
      } else {
        ok = m_names.Push(name);
      }
    }
  }
  uint16_t n = 0;
  if (ok) {
    stream->U16(&n);
    ok = stream->CanHold(n, kMinBookBytes) && m_books.GrowToHold(n);
  }
  for (uint16_t i = 0; ok && i < n; ++i) {
    CBook* book = new CBook;
    stream->Tag(kBookTag);
    SerializeBook(book, stream, version);
    if (stream->HasError() || !ReadPages(book, stream, version)) {
      delete book;
      ok = false;
    } else {
      ok = m_books.Push(book);
    }
  }
  return ok;
}

bool CBookCatalogue::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                           int32_t /*version*/) {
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
    uint16_t pages = book->GetPageCount();
    stream->U16(&pages);
    for (int32_t p = 0; p < pages; ++p) {
      stream->Tag(kPageTag);
      SerializePage(book->GetPage(p), stream, version);
    }
  }
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}

void CBookCatalogue::Clear() {
  m_books.DeleteAll();
  m_names.DeleteAll();
}
