/*
 * Checks the low-level helpers for sorting, copying, filling and small arithmetic. QuickSort is
 * not stable, yet its order of equal keys is fixed, so one test pins the exact result while
 * another compares with std::sort. The copy and fill tests surround the target with marker bytes
 * to catch writes outside it.
 */
#include "core/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Random.h"

namespace {

// The tag tells elements with equal keys apart after sorting; the comparison ignores it.
struct Keyed {
  int key;
  char tag;
};

// Subtraction gives the right sign only while the difference fits in an int, as it does for the
// keys 0 and 1 used here.
int32_t CompareKeys(const void* a, const void* b) {
  return static_cast<const Keyed*>(a)->key - static_cast<const Keyed*>(b)->key;
}

std::string SortedTags(const char* tags, const int* keys, int n) {
  std::vector<Keyed> items;
  for (int i = 0; i < n; ++i) items.push_back({keys[i], tags[i]});
  QuickSort(items.data(), static_cast<uint32_t>(n), sizeof(Keyed), CompareKeys);
  std::string out;
  for (const Keyed& k : items) out += k.tag;
  return out;
}

TEST(QuickSort, KeepsTheExactOrderOfEqualKeys) {
  // Worked by hand through the selection pass (8 elements) and through one
  // partition followed by the selection pass (9 elements).
  const int eight[] = {1, 0, 1, 0, 1, 0, 1, 0};
  // Each round swaps the first largest element to the end of the unsorted part: a with h, then c
  // with g, then g with f. A stable sort would give "bdfhaceg".
  EXPECT_EQ(SortedTags("abcdefgh", eight, 8), "bfdhegca");
  const int nine[] = {1, 0, 1, 0, 1, 0, 1, 0, 1};
  // The middle element e is the pivot and ends up just before i; the seven elements ahead of it
  // then go through the selection pass.
  EXPECT_EQ(SortedTags("abcdefghi", nine, 9), "bfdhagcei");
}

int32_t CompareInts(const void* a, const void* b) {
  int x = *static_cast<const int*>(a);
  int y = *static_cast<const int*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

TEST(QuickSort, SortsAnyInput) {
  CRandom random;
  random.SeedWith(7);
  // 8 and 9 lie on either side of the switch from selection to partitioning. Small ranges produce
  // many equal values.
  for (int n : {0, 1, 2, 3, 8, 9, 10, 31, 100, 1000, 5000}) {
    for (int range : {1, 3, 1000000}) {
      std::vector<int> values;
      for (int i = 0; i < n; ++i) values.push_back(random.Next(range));
      std::vector<int> want = values;
      std::sort(want.begin(), want.end());
      QuickSort(values.data(), static_cast<uint32_t>(n), sizeof(int), CompareInts);
      EXPECT_EQ(values, want) << n << " values below " << range;
    }
  }
  // Already sorted and reversed inputs.
  std::vector<int> up(3000), down(3000);
  for (int i = 0; i < 3000; ++i) up[i] = i, down[i] = 3000 - i;
  QuickSort(up.data(), 3000, sizeof(int), CompareInts);
  QuickSort(down.data(), 3000, sizeof(int), CompareInts);
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
  EXPECT_TRUE(std::is_sorted(down.begin(), down.end()));
}

TEST(Memory, CopyAndFillEqualTheBytewiseResult) {
  std::vector<uint8_t> source(20000);
  // Neighbouring bytes differ, so a copy that is off by one position fails the comparison.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7 + 3);
  for (uint32_t length : {0u, 1u, 3u, 4095u, 4096u, 4098u, 8192u, 12288u, 12290u, 12291u}) {
    for (uint32_t shift : {0u, 1u, 2u}) {
      // The eight spare bytes leave room for the largest shift plus a marker after the end.
      std::vector<uint8_t> destination(length + 8, 0xee);
      MemCopy(destination.data() + shift, source.data() + shift, length);
      EXPECT_TRUE(std::equal(source.begin() + shift, source.begin() + shift + length, destination.begin() + shift))
          << length << " at " << shift;
      EXPECT_EQ(destination[shift + length], 0xee);
      MemFill(destination.data() + shift, length, 0x5a);
      EXPECT_EQ(std::count(destination.begin(), destination.end(), 0x5a), static_cast<long>(length));
    }
  }
}

TEST(Memory, ArithmeticHelpers) {
  struct Hex {
    const char* pair;
    uint8_t value;
  };
  // Letters count up from A = 10 in either case, and "Zz" shows that others are not rejected: 35 *
  // 16 + 35 = 595, which is 0x53 in a byte.
  for (const Hex& h : {Hex{"FF", 255}, Hex{"ff", 255}, Hex{"09", 9}, Hex{"1A", 26}, Hex{"Zz", 0x53}}) {
    EXPECT_EQ(HexPairToByte(h.pair), h.value) << h.pair;
  }
  EXPECT_EQ(CountBits16(0), 0);
  EXPECT_EQ(CountBits16(0xffff), 16);
  EXPECT_EQ(CountBits16(0x8421), 4);

  int32_t p = 3, q = 10;
  // The first value becomes the new one and the second is scaled along: 10 * 6 / 3 = 20.
  RescaleRatio(&p, &q, 6);
  EXPECT_EQ(p, 6);
  EXPECT_EQ(q, 20);
  p = -3, q = 10;
  RescaleRatio(&p, &q, 4);  // truncated toward zero
  EXPECT_EQ(q, -13);
  p = 0, q = 10;
  RescaleRatio(&p, &q, 6);  // a zero divisor leaves both as they were
  EXPECT_EQ(p, 0);
  EXPECT_EQ(q, 10);
}

}  // namespace
