#include "core/LoadJournal.h"

#include <gtest/gtest.h>

#include <string>

#include "core/PointerList.h"

namespace {

struct Row {
  explicit Row(int* deaths) : deaths(deaths) {}
  ~Row() { ++*deaths; }
  int* deaths;
  TPointerList<Row> children;
};

TEST(LoadJournal, RollbackUndoesAppendsInReverseOrder) {
  int deaths = 0;
  TPointerList<Row> catalogue;
  catalogue.Push(new Row(&deaths));
  Row* existing = catalogue[0];
  std::string undone;
  {
    CLoadJournal journal;
    EXPECT_TRUE(CLoadJournal::IsActive());
    CLoadJournal::NoteUndo([](void* t, uintptr_t v) { *static_cast<std::string*>(t) += char('0' + v); },
                           &undone, 1);
    for (int i = 0; i < 5; ++i) catalogue.Push(new Row(&deaths));  // grows the array too
    existing->children.Push(new Row(&deaths));  // a change to an older row
    Row* fresh = catalogue[3];
    fresh->children.Push(new Row(&deaths));  // lists of new rows need no undo
    CLoadJournal::NoteUndo([](void* t, uintptr_t v) { *static_cast<std::string*>(t) += char('0' + v); },
                           &undone, 2);
    {
      CLoadJournal inner;  // joins the outer journal
      catalogue.Push(new Row(&deaths));
      inner.Commit();
    }
    EXPECT_TRUE(CLoadJournal::IsActive());
  }  // not committed: rolled back
  EXPECT_FALSE(CLoadJournal::IsActive());
  EXPECT_EQ(catalogue.GetCount(), 1);
  EXPECT_EQ(existing->children.GetCount(), 0);
  EXPECT_EQ(deaths, 8);  // 6 new rows, one child of each kind
  EXPECT_EQ(undone, "21");
}

TEST(LoadJournal, CommitKeepsEverything) {
  int deaths = 0;
  TPointerList<Row> catalogue;
  {
    CLoadJournal journal;
    catalogue.Push(new Row(&deaths));
    journal.Commit();
  }
  EXPECT_EQ(catalogue.GetCount(), 1);
  EXPECT_EQ(deaths, 0);
}

TEST(LoadJournal, ListsDestroyedDuringTheLoadAreForgotten) {
  int deaths = 0;
  auto* doomed = new TPointerList<Row>;
  CLoadJournal journal;
  doomed->Push(new Row(&deaths));
  delete doomed;  // an older list, recorded, then gone before the rollback
  EXPECT_EQ(deaths, 1);
  journal.Rollback();
  EXPECT_EQ(deaths, 1);
}

}  // namespace
