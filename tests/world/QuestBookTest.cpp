/*
 * Checks the byte layout of quest and book records in both directions, and what the lists hold
 * after reading older or damaged ones. Small builders fill the game's quest list and book
 * catalogue; the tests then compare the written bytes with hex laid out by hand, or feed such hex
 * back in. Name prefixes decide what belongs to a world: the fixture's world is "visg", so
 * "visg_q1" is written and "base_q2" is left out. Reading appends to what a list already holds, so
 * a test that needs a clean start calls Clear first. A failed read must leave the earlier contents
 * alone.
 */
#include <gtest/gtest.h>

#include "core/Text.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/BookCatalogue.h"
#include "world/QuestList.h"
#include "world/World.h"

namespace {

class QuestBookTest : public testing::Test {
 protected:
  QuestBookTest() { m_world.SetShortName("visg"); }

  // The texts are duplicated, so callers can pass literals. The list receives the raw pointer, and
  // the fixture never deletes the quest itself.
  void AddQuest(const char* name, const char* title, const char* description) {
    CQuest* quest = new CQuest;
    quest->SetName(name);
    quest->m_title = DuplicateText(title);
    quest->m_description = DuplicateText(description);
    m_game->m_questList.Add(quest);
  }

  // Returns the book after it has joined the catalogue, so that a test can still hang pages on it
  // with AddPage.
  CBook* AddBook(const char* name, const char* title, const char* music) {
    CBook* book = new CBook;
    book->SetName(name);
    book->m_title = DuplicateText(title);
    book->m_musicName = DuplicateText(music);
    m_game->m_bookCatalogue.m_books.Add(book);
    return book;
  }

  // Pages count from 0 in the order they are added, and the record stores them in that same order.
  static void AddPage(CBook* book, const char* picture, const char* text, const char* script) {
    CBookPage* page = new CBookPage;
    page->m_pictureName = DuplicateText(picture);
    page->m_text = DuplicateText(text);
    page->m_scriptName = DuplicateText(script);
    book->m_pages.Add(page);
  }

  void AddName(const char* text) {
    CNamedObject* name = new CNamedObject;
    name->SetName(text);
    m_game->m_bookCatalogue.m_names.Add(name);
  }

  CTestGame m_game;
  CWorld m_world;
};

TEST_F(QuestBookTest, QuestRecordsAreExactAndHoldOnlyTheWorldsQuests) {
  CQuestList& quests = m_game->m_questList;
  // A world without quests still gets a record: a 16-bit tag and a 16-bit count of 0, both with
  // the low byte first.
  EXPECT_EQ(WrittenRecordHex(m_game, quests, &m_world), "08 00 00 00");

  AddQuest("base_q2", "Other", "Not ours");
  AddQuest("visg_q1", "T", nullptr);
  // tag 8, count 1; tag 9, "visg_q1", "T", an empty description
  const char* record = "08 00 01 00  09 76 69 73 67 5f 71 31 00  54 00  00";
  EXPECT_EQ(WrittenRecordHex(m_game, quests, &m_world), HexOf(record));

  // One foreign quest stays in the list before the read, so finding "visg_q1" at position 1 proves
  // that reading appends instead of replacing.
  quests.Clear();
  AddQuest("base_q2", "Other", "Not ours");
  ASSERT_TRUE(ReadCatalogueRecord(m_game, quests, "08 00 01 00  09 76 69 73 67 5f 71 31 00  54 00  44 00", 121));
  ASSERT_EQ(quests.GetCount(), 2);
  CQuest* quest = static_cast<CQuest*>(quests.FindByName("visg_q1"));
  ASSERT_EQ(quest, quests.GetQuest(1));
  EXPECT_STREQ(quest->m_title, "T");
  EXPECT_STREQ(quest->m_description, "D");
}

TEST_F(QuestBookTest, DamagedQuestRecordsFailAndLeaveTheList) {
  CQuestList& quests = m_game->m_questList;
  AddQuest("base_q2", "Other", "Not ours");
  const char* damaged[] = {
      "08 00 ff ff  09 61 00 00 00",                    // count beyond the record
      "08 00 02 00  09 61 00 54 00 44 00",               // second quest missing
      "08",                                              // no count
  };
  // The second record holds one whole quest before its bytes run out. A count of 1 afterwards
  // shows that a quest already parsed does not stay behind when a later one fails.
  for (const char* hex : damaged) {
    EXPECT_FALSE(ReadCatalogueRecord(m_game, quests, hex, 121)) << hex;
    EXPECT_EQ(quests.GetCount(), 1) << hex;
  }
  // With no records in the file, id 4000 cannot be found, and that too must be reported as a
  // failure.
  CRecordFile empty(m_game, {});
  CByteStream stream(m_game.Get());
  uint32_t counter = 4000;
  EXPECT_FALSE(quests.Read(empty.Get(), &counter, &stream, 121));
}

TEST_F(QuestBookTest, BookRecordsAreExactAndHoldOnlyTheWorldsBooks) {
  CBookCatalogue& books = m_game->m_bookCatalogue;
  // tag 53, no names, no books
  EXPECT_EQ(WrittenRecordHex(m_game, books, &m_world), "35 00 00 00 00 00");

  AddName("base_n");
  AddName("visg_n");
  // The foreign book carries a page, so the record would show it if either the book or its page
  // slipped through the prefix check.
  AddPage(AddBook("base_b", "Other", nullptr), "x", "y", "z");
  CBook* book = AddBook("visg_b", "T", "M");
  AddPage(book, "P", "X", "S");
  AddPage(book, nullptr, "Y", nullptr);
  // Counts start at even offsets. "visg_n" with its zero takes 7 bytes, so one padding byte comes
  // before the book count; the book's 1 + 7 + 2 + 2 = 12 bytes need none. Pages follow one another
  // unpadded, so the second page tag sits at an odd offset.
  const char* record =
      "35 00  01 00  76 69 73 67 5f 6e 00  00"  // tag, one name "visg_n", padding
      "01 00  36 76 69 73 67 5f 62 00  54 00  4d 00"  // one book "visg_b", "T", "M"
      "02 00  37 50 00 58 00 53 00  37 00 59 00 00";  // two pages
  EXPECT_EQ(WrittenRecordHex(m_game, books, &m_world), HexOf(record));

  books.Clear();
  EXPECT_EQ(books.GetBookCount(), 0);
  EXPECT_EQ(books.m_names.GetCount(), 0);
  AddBook("base_b", "Other", nullptr);
  ASSERT_TRUE(ReadCatalogueRecord(m_game, books, record, 121));
  ASSERT_EQ(books.m_names.GetCount(), 1);
  EXPECT_STREQ(books.m_names.GetAt(0)->GetName(), "visg_n");
  CBook* read = books.FindBook("visg_b");
  ASSERT_EQ(read, books.GetBook(1));
  EXPECT_STREQ(read->m_title, "T");
  EXPECT_STREQ(read->m_musicName, "M");
  ASSERT_EQ(read->GetPageCount(), 2);
  EXPECT_STREQ(read->GetPage(0)->m_scriptName, "S");
  // The null picture was written as a lone zero byte and comes back as null, not as an empty text.
  EXPECT_EQ(read->GetPage(1)->m_pictureName, nullptr);
  EXPECT_STREQ(read->GetPage(1)->m_text, "Y");
  EXPECT_EQ(read->GetPage(2), nullptr);
  EXPECT_EQ(books.FindBook("visg_c"), nullptr);
  EXPECT_EQ(books.FindBook(nullptr), nullptr);
}

// Each layout gate: 101 adds the name list, 102 the page's script, 113 the music name.
TEST_F(QuestBookTest, OlderBookRecordsReadTheirOwnLayout) {
  struct Case {
    int32_t version;
    const char* record;
    uint16_t names;
    const char* script;
    const char* music;
  };
  const Case cases[] = {
      {100, "35 00  01 00  36 76 69 73 67 5f 62 00 54 00  02 00  37 50 00 58 00  37 51 00 59 00",  //
       0, nullptr, nullptr},
      {101, "35 00  01 00 6e 00  01 00  36 76 69 73 67 5f 62 00 54 00  02 00  37 50 00 58 00  37 51 00 59 00",
       1, nullptr, nullptr},
      {112, "35 00  00 00  01 00  36 76 69 73 67 5f 62 00 54 00  02 00  37 50 00 58 00 53 00  37 51 00 59 00 53 00",
       0, "S", nullptr},
      {113,
       "35 00  00 00  01 00  36 76 69 73 67 5f 62 00 54 00 4d 00  02 00  37 50 00 58 00 53 00  37 51 00 59 00 53 00",
       0, "S", "M"},
  };
  for (const Case& c : cases) {
    CBookCatalogue& books = m_game->m_bookCatalogue;
    // Reads append, so without this the names and the copies of "visg_b" would pile up from one
    // version to the next.
    books.Clear();
    ASSERT_TRUE(ReadCatalogueRecord(m_game, books, c.record, c.version)) << c.version;
    EXPECT_EQ(books.m_names.GetCount(), c.names) << c.version;
    CBook* book = books.FindBook("visg_b");
    ASSERT_NE(book, nullptr) << c.version;
    EXPECT_STREQ(book->m_title, "T");
    // Null and empty compare equal here, so the test does not fix which of the two a field has
    // when its version does not store it.
    EXPECT_EQ(book->m_musicName ? std::string(book->m_musicName) : "", c.music ? c.music : "") << c.version;
    ASSERT_EQ(book->GetPageCount(), 2);
    EXPECT_STREQ(book->GetPage(1)->m_text, "Y") << c.version;
    EXPECT_STREQ(book->GetPage(0)->m_pictureName, "P");
    EXPECT_STREQ(book->GetPage(0)->m_text, "X");
    EXPECT_EQ(book->GetPage(0)->m_scriptName ? std::string(book->GetPage(0)->m_scriptName) : "",
              c.script ? c.script : "")
        << c.version;
  }
}

TEST_F(QuestBookTest, DamagedBookRecordsFailAndLeaveTheCatalogue) {
  CBookCatalogue& books = m_game->m_bookCatalogue;
  AddName("base_n");
  AddPage(AddBook("base_b", "Other", nullptr), "x", "y", "z");
  const char* damaged[] = {
      "35 00  ff ff  6e 00",                                    // name count beyond the record
      "35 00  01 00 6e 00  ff ff  36 62 00 54 00 00 00",  // book count beyond the record
      "35 00  00 00  01 00  36 62 00 54 00 4d 00  00  ff ff  37 50 00 58 00 53 00",  // page count
      "35 00  00 00  02 00  36 62 00 54 00 4d 00  00  00 00  36 63 00 54",  // second book cut
  };
  // Each record breaks at a different depth. The second has already yielded the name "n" and the
  // third a whole page when the count fails, yet the checks below must still find just the one
  // name, book and page added above.
  for (const char* hex : damaged) {
    EXPECT_FALSE(ReadCatalogueRecord(m_game, books, hex, 121)) << hex;
    EXPECT_EQ(books.m_names.GetCount(), 1) << hex;
    ASSERT_EQ(books.GetBookCount(), 1) << hex;
    EXPECT_EQ(books.GetBook(0)->GetPageCount(), 1) << hex;
  }
}

}  // namespace
