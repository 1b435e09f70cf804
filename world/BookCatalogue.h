#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"

class CByteStream;
class CGame;
class CPdbDatabase;
class CPdbWriter;
class CWorld;

// One page of a book: its picture, its text and the script it runs; each may be null.
class CBookPage {
 public:
  CBookPage() : m_pictureName(nullptr), m_text(nullptr), m_scriptName(nullptr) {}
  ~CBookPage();
  CBookPage(const CBookPage&) = delete;
  CBookPage& operator=(const CBookPage&) = delete;

  char* m_pictureName;
  char* m_text;
  // Stored from version 102.
  char* m_scriptName;
};

// A book of pages that the game view shows when the player reads it.
class CBook : public CNamedObject {
 public:
  CBook() : m_title(nullptr), m_musicName(nullptr), m_pages(4) {}
  ~CBook() override;

  uint16_t GetPageCount() const { return m_pages.GetCount(); }
  // Null outside the pages.
  CBookPage* GetPage(int32_t index) const { return m_pages.GetAt(index); }

  char* m_title;
  // Stored from version 113.
  char* m_musicName;
  TPointerList<CBookPage> m_pages;
};

// The books of every loaded world, with a list of names that is loaded and saved with
// them but serves no look-up.
class CBookCatalogue {
 public:
  static constexpr uint8_t kCatalogueTag = 53;
  static constexpr uint8_t kBookTag = 54;
  static constexpr uint8_t kPageTag = 55;

  CBookCatalogue() : m_game(nullptr), m_names(4), m_books(4) {}
  CBookCatalogue(const CBookCatalogue&) = delete;
  CBookCatalogue& operator=(const CBookCatalogue&) = delete;

  void SetGame(CGame* game) { m_game = game; }
  // Appends the names and books of the record at the counter; counter + 1. False when
  // the record is missing or malformed.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own names and books as one record at the counter; counter + 1.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);
  // The first book of that name (name hash first), or null.
  CBook* FindBook(const char* name) const { return m_books.FindByName(name); }
  uint16_t GetBookCount() const { return m_books.GetCount(); }
  CBook* GetBook(int32_t index) const { return m_books.GetAt(index); }
  void Clear();

  CGame* m_game;
  TPointerList<CNamedObject> m_names;
  TPointerList<CBook> m_books;
};
