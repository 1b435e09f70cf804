#include "core/RecordArray.h"

#include <gtest/gtest.h>

namespace {

struct Record {
  int32_t a = 0;
  int32_t b = 0;
};

TEST(RecordArray, GrowsByItsStepAndStartsAgainEmpty) {
  CRecordArray<Record> array(3);
  EXPECT_EQ(array.GetCapacity(), 3);
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetAt(0), nullptr);
  struct Step {
    int32_t count;
    int32_t capacity;
  };
  const Step steps[] = {{1, 3}, {2, 3}, {3, 3}, {4, 6}, {5, 6}, {6, 6}, {7, 9}};
  for (const Step& s : steps) {
    ASSERT_TRUE(array.Add({s.count, -s.count}));
    EXPECT_EQ(array.GetCount(), s.count);
    EXPECT_EQ(array.GetCapacity(), s.capacity);
  }
  // Growing keeps every record.
  for (int32_t i = 0; i < 7; ++i) {
    ASSERT_NE(array.GetAt(i), nullptr);
    EXPECT_EQ(array.GetAt(i)->a, i + 1);
    EXPECT_EQ(array.GetAt(i)->b, -(i + 1));
  }
  EXPECT_EQ(array.GetAt(7), nullptr);
  EXPECT_EQ(array.GetAt(-1), nullptr);

  array.Reset();
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 3);
  ASSERT_TRUE(array.Add({9, 9}));
  array.FreeStorage();
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 3);
}

TEST(RecordArray, StepZeroStillGrows) {
  CRecordArray<Record> array(0);
  for (int32_t i = 0; i < 5; ++i) ASSERT_TRUE(array.Add({i, i}));
  EXPECT_EQ(array.GetCount(), 5);
}

}  // namespace
