/*
 * Checks that a record's two name hashes follow its name, and that prefix tests and list lookups
 * compare names exactly, case included. HashName covers the whole name and its length, HashPrefix
 * just the first five characters. Setting a name and reading one from a stream both refresh the
 * hashes. CNamedList owns its records and destroys them on removal.
 */
#include "core/NamedObject.h"

#include <gtest/gtest.h>

#include "core/ByteStream.h"

namespace {

TEST(NamedObject, HashesFollowTheRule) {
  struct Case {
    const char* name;
    uint16_t nameHash;
    uint16_t prefixHash;
  };
  // Worked by hand: "abc" = 3 ^ 97 ^ (98 << 1) ^ (99 << 2); the twelfth letter of
  // "abcdefghijkl" is shifted by 0 again; byte 233 is the signed value -23.
  const Case cases[] = {
      {nullptr, 0, 0},
      {"", 0, 0},
      {"abc", 298, 297},
      {"abcdefghijkl", 13369, 97 ^ (98 << 1) ^ (99 << 2) ^ (100 << 3) ^ (101 << 4)},
      {"\xe9", static_cast<uint16_t>(1 ^ -23), static_cast<uint16_t>(-23)},
      {"visg_", static_cast<uint16_t>(5 ^ 118 ^ (105 << 1) ^ (115 << 2) ^ (103 << 3) ^ (95 << 4)),
       static_cast<uint16_t>(118 ^ (105 << 1) ^ (115 << 2) ^ (103 << 3) ^ (95 << 4))},
  };
  for (const Case& c : cases) {
    // For names of up to five characters the two hashes differ by the length alone: 3 ^ 297 = 298
    // for "abc".
    EXPECT_EQ(HashName(c.name), c.nameHash) << (c.name ? c.name : "null");
    EXPECT_EQ(HashPrefix(c.name), c.prefixHash) << (c.name ? c.name : "null");
  }
}

TEST(NamedObject, RenamingKeepsTheHashesCurrent) {
  CNamedObject record;
  record.SetName("abc");
  EXPECT_EQ(record.GetNameHash(), 298);
  // The argument points into the record's own text, so SetName must not free that text before it
  // is done with it.
  record.SetName(record.GetName());  // its own name
  EXPECT_STREQ(record.GetName(), "abc");
  record.SetName(nullptr);
  EXPECT_EQ(record.GetName(), nullptr);
  EXPECT_EQ(record.GetNameHash(), 0);
  EXPECT_EQ(record.GetPrefixHash(), 0);
  // Null matches nothing, not even a record without a name.
  EXPECT_FALSE(record.HasName(nullptr));
}

TEST(NamedObject, ReadingRecomputesTheHashes) {
  uint8_t bytes[] = {'a', 'b', 'c', 0};
  CByteStream stream(nullptr);
  stream.AttachForRead(bytes, 4);
  CNamedObject record;
  // The stream holds just the text and its terminator, so the hashes have to be computed from the
  // text.
  stream.Object(&record);
  EXPECT_STREQ(record.GetName(), "abc");
  EXPECT_EQ(record.GetNameHash(), 298);
  EXPECT_EQ(record.GetPrefixHash(), 297);
}

TEST(NamedObject, PrefixMembership) {
  const char* prefix = "visg_";
  // The prefix is exactly the five characters that HashPrefix covers, so every name starting with
  // it has this same prefix hash.
  uint16_t hash = HashPrefix(prefix);
  struct Case {
    const char* name;
    bool belongs;
  };
  const Case cases[] = {{"visg_face00000001", true}, {"visg_", true}, {"visg", false},
                        {"base_face", false},        {"VISG_face", false}, {nullptr, false}};
  for (const Case& c : cases) {
    CNamedObject record;
    record.SetName(c.name);
    EXPECT_EQ(record.BelongsToPrefix(prefix, hash), c.belongs) << (c.name ? c.name : "null");
  }
}

// Counts destructions, which works through a CNamedObject pointer because the base destructor is
// virtual. The counter must outlive the record.
class CountedRecord : public CNamedObject {
 public:
  explicit CountedRecord(int* deaths) : m_deaths(deaths) {}
  ~CountedRecord() override { ++*m_deaths; }

 private:
  int* m_deaths;
};

TEST(NamedList, FindsTheFirstExactMatch) {
  CNamedList list;
  const char* names[] = {"alpha", "Beta", "beta", "beta", nullptr};
  CNamedObject* added[5];
  for (int i = 0; i < 5; ++i) {
    added[i] = new CNamedObject;
    added[i]->SetName(names[i]);
    EXPECT_EQ(list.Add(added[i]), i);
  }
  EXPECT_EQ(list.FindByName("beta"), added[2]);
  EXPECT_EQ(list.FindByName("Beta"), added[1]);
  EXPECT_EQ(list.FindByName("BETA"), nullptr);
  EXPECT_EQ(list.FindByName(nullptr), nullptr);
  EXPECT_EQ(list.FindByName("alph"), nullptr);
  // The offset is added to the index of the first match: "Beta" is at 1, so this returns entry 3,
  // whose own name is "beta". Below, 2 + 5 lies past the end and gives null.
  EXPECT_EQ(list.Records().FindByNameOffset("Beta", 2), added[3]);
  EXPECT_EQ(list.Records().FindByNameOffset("beta", 5), nullptr);
}

TEST(NamedList, RemoveAndClearDestroyRecords) {
  int deaths = 0;
  CNamedList list;
  CountedRecord* kept = new CountedRecord(&deaths);
  list.Add(kept);
  list.Add(new CountedRecord(&deaths));
  // The list deletes the record, so kept must not be used after this.
  list.RemoveRecord(kept);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(list.GetCount(), 1);
  list.RemoveRecord(new CountedRecord(&deaths));  // not listed: still destroyed
  EXPECT_EQ(deaths, 2);
  list.RemoveRecord(nullptr);
  list.Clear();
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
