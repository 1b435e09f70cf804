#include "core/PointerList.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ByteStream.h"
#include "core/Text.h"
#include "support/TestGame.h"

namespace {

struct Item {
  explicit Item(int v, int* deaths = nullptr) : value(v), deaths(deaths) {}
  ~Item() {
    if (deaths) ++*deaths;
  }
  int value;
  int* deaths;
};

TEST(PointerList, GrowsByItsStepAndKeepsOrder) {
  TPointerList<Item> list(4);
  for (int i = 0; i < 5; ++i) list.Push(new Item(i));
  EXPECT_EQ(list.GetCapacity(), 8);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i]->value, i);
  for (int i = 5; i < 8; ++i) EXPECT_EQ(*list.ItemSlot(i), nullptr);
}

TEST(PointerList, RemoveKeepsOrderAndIgnoresBadIndexes) {
  TPointerList<Item> list;
  Item* items[3] = {new Item(0), new Item(1), new Item(2)};
  for (Item* item : items) list.Add(item);
  EXPECT_EQ(list.RemoveAt(3), nullptr);
  EXPECT_EQ(list.RemoveAt(-1), nullptr);
  EXPECT_EQ(list.GetCount(), 3);
  Item* removed = list.RemoveAt(0);
  EXPECT_EQ(removed, items[0]);
  delete removed;
  list.Remove(items[2]);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list[0], items[1]);
  list.Remove(items[2]);  // absent: nothing happens
  EXPECT_EQ(list.GetCount(), 1);
  delete items[2];
}

TEST(PointerList, InsertAtClampsTheIndexAndMovesLaterItemsUp) {
  struct Case {
    int32_t index;
    std::vector<int> order;
  };
  // Into 0, 1, 2 goes 9.
  const Case cases[] = {
      {-3, {9, 0, 1, 2}}, {0, {9, 0, 1, 2}}, {1, {0, 9, 1, 2}},
      {2, {0, 1, 9, 2}},  {3, {0, 1, 2, 9}}, {70000, {0, 1, 2, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    TPointerList<Item> list(8);
    for (int i = 0; i < 3; ++i) list.Add(new Item(i));
    ASSERT_TRUE(list.InsertAt(new Item(9), c.index));
    std::vector<int> order;
    for (int32_t i = 0; i < list.GetCount(); ++i) order.push_back(list[i]->value);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(list.GetCapacity(), 8);
  }
}

TEST(PointerList, InsertAtGrowsAFullListByItsStep) {
  TPointerList<Item> list(4);
  for (int i = 0; i < 4; ++i) list.Add(new Item(i));
  ASSERT_TRUE(list.InsertAt(new Item(9), 1));
  EXPECT_EQ(list.GetCount(), 5);
  EXPECT_EQ(list.GetCapacity(), 8);
  const int order[] = {0, 9, 1, 2, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i]->value, order[i]) << i;
  for (int i = 5; i < 8; ++i) EXPECT_EQ(*list.ItemSlot(i), nullptr) << i;
}

TEST(PointerList, InsertAtIntoAFullListDeletesTheItem) {
  int deaths = 0;
  TPointerList<Item> list(60000);
  Item shared(0);
  for (uint32_t i = 0; i < CPointerList::kMaxItems; ++i) ASSERT_TRUE(list.CPointerList::Push(&shared));
  EXPECT_FALSE(list.InsertAt(new Item(1, &deaths), 0));
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(list.GetCount(), 65535);
  EXPECT_EQ(list.GetAt(0), &shared);
  while (list.GetCount()) list.CPointerList::RemoveAt(list.GetCount() - 1);  // not owned
}

TEST(PointerList, DeleteAllResetsTheCapacityAndReusesTheArray) {
  int deaths = 0;
  TPointerList<Item> list(4);
  for (int i = 0; i < 6; ++i) list.Push(new Item(i, &deaths));
  list.DeleteAll();
  EXPECT_EQ(deaths, 6);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCapacity(), 4);
  for (int i = 0; i < 5; ++i) list.Push(new Item(i, &deaths));
  EXPECT_EQ(list.GetCapacity(), 8);
}

TEST(PointerList, RefusesToGrowPastSixteenBits) {
  int deaths = 0;
  TPointerList<Item> list(60000);
  Item shared(0);
  for (uint32_t i = 0; i < CPointerList::kMaxItems; ++i) ASSERT_TRUE(list.CPointerList::Push(&shared));
  EXPECT_EQ(list.GetCount(), 65535);
  // A full list refuses the item and, owning it, deletes it at once.
  EXPECT_EQ(list.Add(new Item(1, &deaths)), -1);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(list.GetCount(), 65535);
  while (list.GetCount()) list.CPointerList::RemoveAt(list.GetCount() - 1);  // not owned
}

TEST(PointerList, ResetCapacityAndClearAll) {
  int deaths = 0;
  TPointerList<Item> list(4);
  list.Push(new Item(0, &deaths));
  list.Push(new Item(1, &deaths));
  list.ResetCapacity(10);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(list.GetCapacity(), 10);
  EXPECT_EQ(list.GetStep(), 4);
  list.Push(new Item(2, &deaths));
  list.ClearAll();
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCapacity(), 10);
}

TEST(TextList, SerializesFindsAndSorts) {
  CTextPointerList list;
  list.Push(DuplicateText("pear"));
  list.Push(nullptr);  // an empty text
  list.Push(DuplicateText("apple"));
  uint8_t buffer[32];
  CByteStream stream(nullptr);
  stream.AttachForWrite(buffer, sizeof buffer);
  list.SerializeTexts(&stream, 0, 1);
  std::vector<uint8_t> want = HexBytes("03 00 70 65 61 72 00 00 61 70 70 6c 65 00");
  ASSERT_EQ(stream.GetPosition(), static_cast<int32_t>(want.size()));
  EXPECT_EQ(ToHex(buffer, want.size()), ToHex(want.data(), want.size()));

  // Reading appends after what the list already holds.
  CTextPointerList read;
  read.Push(DuplicateText("first"));
  stream.AttachForRead(want.data(), static_cast<int32_t>(want.size()));
  read.SerializeTexts(&stream, 0, 0);
  ASSERT_EQ(read.GetCount(), 4);
  EXPECT_STREQ(read[1], "pear");
  EXPECT_EQ(read[2], nullptr);
  EXPECT_EQ(read.FindText("apple"), 3);
  EXPECT_EQ(read.FindText("plum"), -1);

  read.SortTexts();  // a null text sorts after every text
  EXPECT_STREQ(read[0], "apple");
  EXPECT_STREQ(read[1], "first");
  EXPECT_STREQ(read[2], "pear");
  EXPECT_EQ(read[3], nullptr);
}

TEST(ValueArrays, GrowAndClear) {
  CIntArray ints(2);
  for (int i = 0; i < 5; ++i) ints.Push(i * 10);
  EXPECT_EQ(ints.GetCapacity(), 6);
  EXPECT_EQ(ints[4], 40);
  CByteArray bytes(3);
  for (int i = 0; i < 4; ++i) bytes.Push(static_cast<uint8_t>(i + 1));
  EXPECT_EQ(bytes.GetCapacity(), 6);
  bytes.ClearTo(9);
  EXPECT_EQ(bytes.GetCount(), 0);
  EXPECT_EQ(bytes[3], 9);
}

}  // namespace
