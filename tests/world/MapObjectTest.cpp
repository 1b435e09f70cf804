/*
 * Checks how map object definitions are created, written to a world's catalogue record, read back
 * and queried, and how their commands and position packing behave. Most tests use the MapObjects
 * fixture, which googletest builds anew for each test, so no catalogue contents carry over.
 * Definitions enter the catalogue through Add or by parsing a hex record with Read, and Saved
 * turns the catalogue back into hex for one world. The prefix of a name, such as "visg_", decides
 * which world's record it is written to, so the names in the test data matter. The hand-written
 * kind table serves both the kind look-up test and the factory test.
 */
#include "world/MapObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Str.h"
#include "core/Text.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptValue.h"
#include "media/PictureStore.h"
#include "support/MapObjectScene.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObjectCatalogue.h"
#include "world/MapObjectKinds.h"
#include "world/World.h"

namespace {

// The catalogue under the names the record helpers call.
struct CatalogueIo {
  // Held by reference, so an instance must not outlive the game whose catalogue it wraps; the
  // helpers below build one for each call.
  CMapObjectCatalogue& catalogue;
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
    return catalogue.Load(database, counter, stream, version);
  }
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t version) {
    return catalogue.Save(world, writer, counter, stream, version);
  }
};

// Kind-11 definition "visg_cd" of world "visg": text 1 "t", animation "visg_an",
// parameters 1 to 6, item graphics "ig", sound "so", closing sound "cs", text 4 "x4",
// instance defaults 5, object flags 0x4002; slots "visg_f" and empty; pictures "visg_f"
// and "base_p". Record: tag, pad, count 1, the entry (the pad before the object flags
// at offset 49), no added pictures.
#define CITY_DOOR_HEAD                                             \
  "19 00 01 00"                                                    \
  "0b 76 69 73 67 5f 63 64 00  74 00  0b  76 69 73 67 5f 61 6e 00" \
  "01 00 02 00 03 00 04 00 05 00 06 00"                            \
  "69 67 00  73 6f 00  63 73 00  78 34 00  05  00"
// Head and tail leave out the two bytes of the object flags, so each test can put its own value
// between them. Sixteen-bit values sit at even offsets with their low byte first, which is why a
// zero pad appears after some strings and not after others.
#define CITY_DOOR_TAIL                                \
  "02 00  76 69 73 67 5f 66 00  00"                   \
  "02 00  76 69 73 67 5f 66 00  62 61 73 65 5f 70 00" \
  "00 00"
// The bytes "02 40" are 0x4002.
const char* const kCityDoorHex = CITY_DOOR_HEAD "02 40" CITY_DOOR_TAIL;

// World "base": the wall "base_w" (kind 5, object flags 0x0002) with slot "base_p" and
// picture "base_p".
const char* const kBaseWallHex =
    "19 00 01 00"
    "05 62 61 73 65 5f 77 00  00  05  00  00"
    "00 00 00 00 00 00 00 00 00 00 00 00"
    "00 00 00 00  00  00 02 00"
    "01 00  62 61 73 65 5f 70 00  00"
    "01 00  62 61 73 65 5f 70 00  00"
    "00 00";
// World "visg": no definitions, one block adding "visg_q" to "base_w".
const char* const kVisgAddsHex = "19 00 00 00  01 00 62 61 73 65 5f 77 00  00  01 00 76 69 73 67 5f 71 00";

class MapObjects : public testing::Test {
 protected:
  // The short names must match the prefixes used in the test data: "visg" claims "visg_cd" and
  // "base" claims "base_w". Without them Saved could not tell a world's own definitions from
  // foreign ones.
  void SetUp() override {
    m_visg.SetShortName("visg");
    m_base.SetShortName("base");
    Catalogue().Init(m_game.Get());
    m_game->m_pictureStore.Init(m_game.Get());
  }

  CMapObjectCatalogue& Catalogue() { return m_game->m_mapObjectCatalogue; }

  // Builds a definition and hands it to the catalogue. A null entry in slots becomes an empty slot
  // that still counts, as in the city door's second slot. The returned pointer lets a test go on
  // changing the definition while it is in the catalogue.
  CMapObject* Add(int32_t kind, const char* name, std::vector<const char*> slots, std::vector<const char*> pictures) {
    // The second argument 0 asks for a definition without name slots, so the slot list holds just
    // the names passed in; with 1 the factory would create the kind's empty slots first.
    CMapObject* definition = Catalogue().CreateObject(kind, 0);
    EXPECT_NE(definition, nullptr);
    if (!definition) return nullptr;
    definition->SetName(name);
    for (const char* slot : slots) EXPECT_TRUE(definition->AddNameSlot(slot));
    for (const char* picture : pictures) definition->AddPictureName(picture);
    EXPECT_TRUE(Catalogue().Add(definition));
    return definition;
  }

  // Parses one hex record into the catalogue in addition to what is already there. Tests that need
  // a single entry call Clear first, and tests for older layouts pass the version explicitly.
  bool Read(const char* hex, int32_t version = CWorld::kVersion) {
    CatalogueIo io{Catalogue()};
    return ReadCatalogueRecord(m_game, io, hex, version);
  }

  // Returns the record as hex text, so a mismatch shows up as readable bytes and the result can be
  // passed straight back to Read.
  std::string Saved(const CWorld& world) {
    CatalogueIo io{Catalogue()};
    return WrittenRecordHex(m_game, io, &world);
  }

  static std::vector<std::string> Pictures(const CMapObject* definition) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < definition->GetPictureCount(); ++i) {
      const char* name = definition->GetPictureName(i);
      // A std::string must not be built from a null pointer, so an unnamed picture is given a
      // visible marker that comparisons can expect.
      names.push_back(name ? name : "(null)");
    }
    return names;
  }

  void AddPicture(uint16_t id, uint16_t width, uint16_t height) { AddSizedPicture(m_game.Get(), id, width, height); }

  CTestGame m_game;
  CWorld m_visg;
  CWorld m_base;
};

// The picture "base_p" is written inside the entry although its prefix is another world's: it was
// part of the definition from the start and not noted as added later, so it belongs to the
// definition.
TEST_F(MapObjects, WritesAKindElevenEntryToTheByte) {
  CMapObject* door = Add(11, "visg_cd", {"visg_f", nullptr}, {"visg_f", "base_p"});
  door->m_text1 = DuplicateText("t");
  door->m_animationName = DuplicateText("visg_an");
  for (int32_t i = 0; i < CMapObject::kParameterCount; ++i) door->m_parameters[i] = static_cast<uint16_t>(i + 1);
  door->m_itemGraphicsName = DuplicateText("ig");
  door->m_sound = DuplicateText("so");
  door->m_closingSound = DuplicateText("cs");
  door->m_text4 = DuplicateText("x4");
  door->m_instanceDefaults = 5;
  // The test sets no object flags, so this value comes from the factory's default for kind 11. The
  // expected record depends on it.
  EXPECT_EQ(door->m_objectFlags, 0x4002);
  EXPECT_EQ(Saved(m_visg), HexOf(kCityDoorHex));
}

TEST_F(MapObjects, ReadsAKindElevenEntry) {
  // Stored object flags 0x0002: a city door is a travel object whatever was stored.
  ASSERT_TRUE(Read(CITY_DOOR_HEAD "02 00" CITY_DOOR_TAIL));
  ASSERT_EQ(Catalogue().GetCount(), 1);
  const CMapObject* door = Catalogue().FindByName("visg_cd");
  ASSERT_NE(door, nullptr);
  // typeid on a dereferenced pointer to a polymorphic class gives the class of the actual object,
  // so this shows that the kind byte chose the subclass although the pointer type is the base.
  EXPECT_EQ(std::type_index(typeid(*door)), std::type_index(typeid(CCityDoorObject)));
  EXPECT_EQ(door->m_kind, 11);
  EXPECT_EQ(door->m_game, m_game.Get());
  EXPECT_EQ(door->m_catalogue, &Catalogue());
  EXPECT_STREQ(door->m_text1, "t");
  EXPECT_STREQ(door->m_animationName, "visg_an");
  EXPECT_EQ(door->m_parameters[0], 1);
  EXPECT_EQ(door->m_parameters[5], 6);
  EXPECT_STREQ(door->m_itemGraphicsName, "ig");
  EXPECT_STREQ(door->m_sound, "so");
  EXPECT_STREQ(door->m_closingSound, "cs");
  EXPECT_STREQ(door->m_text4, "x4");
  EXPECT_EQ(door->m_instanceDefaults, 5);
  EXPECT_EQ(door->m_objectFlags, 0x4002);
  // Kind flags and event mask have no bytes in the record. They must come from the kind table, so
  // they equal row 11 of kKindCases.
  EXPECT_EQ(door->m_kindFlags, 0x120182u);
  EXPECT_EQ(door->m_eventMask, 0x038);
  ASSERT_EQ(door->GetPictureSlotCount(), 2);
  EXPECT_STREQ(door->GetSlotName(0), "visg_f");
  EXPECT_EQ(door->GetSlotName(1), nullptr);
  // The empty slot counts towards the two slots but not as a filled one.
  EXPECT_EQ(door->CountFilledSlots(), 1);
  EXPECT_EQ(Pictures(door), (std::vector<std::string>{"visg_f", "base_p"}));
  // Use count and new index are not part of the record either, and a freshly loaded definition
  // starts with both at zero.
  EXPECT_EQ(door->m_useCount, 0);
  EXPECT_EQ(door->m_newIndex, 0);
}

// Covers the three ways a definition can relate to the saved world: its own ("visg_t"), foreign
// but holding pictures of this world ("base_w"), and wholly foreign ("zzzz_x"), which leaves no
// trace in the record.
TEST_F(MapObjects, WritesOwnDefinitionsAndThePicturesAddedToOthersToTheByte) {
  // A world without definitions still writes its record.
  EXPECT_EQ(Saved(m_visg), HexOf("19 00 00 00 00 00"));

  // The names of the two worlds are mixed on purpose. The block for "visg" must pick out "visg_q"
  // and "visg_r", in that order, and skip "base_x" between them.
  Add(5, "base_w", {"base_p"}, {"base_p", "visg_q", "base_x", "visg_r"});
  CMapObject* texture = Add(1, "visg_t", {"visg_t1"}, {"visg_t1", "zzzz_a"});
  // The count covers names at the end of the picture list, so the entry for "visg_t" is written
  // with one picture, "visg_t1".
  texture->NoteAddedPictureNames(1);  // "zzzz_a" came with world "zzzz"
  Add(7, "zzzz_x", {}, {"zzzz_p"});
  // Counts definitions, not pictures: "base_w" has two matching names but counts once, and
  // "zzzz_x" has none.
  EXPECT_EQ(Catalogue().CountForeignWithOwnPictures(&m_visg), 1);
  EXPECT_EQ(Saved(m_visg), HexOf("19 00 01 00"
                                 "01 76 69 73 67 5f 74 00  00  01  00  00"
                                 "00 00 00 00 00 00 00 00 00 00 00 00"
                                 "00 00 00 00  00  00 08 00"
                                 "01 00  76 69 73 67 5f 74 31 00"
                                 "01 00  76 69 73 67 5f 74 31 00"
                                 "01 00  62 61 73 65 5f 77 00  00  02 00 76 69 73 67 5f 71 00 76 69 73 67 5f 72 00"));
}

// Reloading the worlds never repeats the names that a later world added to a definition.
TEST_F(MapObjects, AddedPicturesAreSavedOnlyWithTheWorldThatAddedThem) {
  // The world that defines the wall has to be read first, because a block for a name the catalogue
  // does not hold is dropped.
  ASSERT_TRUE(Read(kBaseWallHex));
  ASSERT_TRUE(Read(kVisgAddsHex));
  CMapObject* wall = Catalogue().FindByName("base_w");
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(Pictures(wall), (std::vector<std::string>{"base_p", "visg_q"}));
  EXPECT_EQ(wall->GetAddedPictureNameCount(), 1);

  std::string base = Saved(m_base);
  std::string visg = Saved(m_visg);
  // "visg_q" is in the wall's picture list but noted as added, so the base record comes out as it
  // was read, with one picture.
  EXPECT_EQ(base, HexOf(kBaseWallHex));
  EXPECT_EQ(visg, HexOf(kVisgAddsHex));

  // Loading the saved bytes into an empty catalogue shows that the two records together rebuild
  // the same list. Had "visg_q" been saved in both, it would now appear twice.
  Catalogue().Clear();
  ASSERT_TRUE(Read(base.c_str()));
  ASSERT_TRUE(Read(visg.c_str()));
  ASSERT_EQ(Catalogue().GetCount(), 1);
  // The definition is fetched again because the reload created a new object; the earlier wall
  // pointer is not used after Clear.
  EXPECT_EQ(Pictures(Catalogue().GetAt(0)), (std::vector<std::string>{"base_p", "visg_q"}));
}

TEST_F(MapObjects, AddedPicturesFollowTheirVersionAndUnknownTargetsAreDropped) {
  CMapObject* wall = Add(5, "base_w", {"base_p"}, {"base_p"});
  // Version 41 is the last without blocks of added pictures, so the same bytes add nothing; from
  // version 42 on they are read.
  ASSERT_TRUE(Read(kVisgAddsHex, 41));
  EXPECT_EQ(wall->GetPictureCount(), 1);
  ASSERT_TRUE(Read(kVisgAddsHex, 42));
  EXPECT_EQ(Pictures(wall), (std::vector<std::string>{"base_p", "visg_q"}));

  // Blocks for "zzzz_g", which no world defines, and for "base_w".
  ASSERT_TRUE(
      Read("19 00 00 00  02 00  7a 7a 7a 7a 5f 67 00  00  01 00 76 69 73 67 5f 72 00"
           "62 61 73 65 5f 77 00  02 00 76 69 73 67 5f 73 00 00"));
  EXPECT_EQ(Catalogue().GetCount(), 1);
  // The names of the dropped block still have to be consumed, or the block for "base_w" would be
  // parsed from the wrong offset. "visg_r" therefore appears nowhere, while the empty name in the
  // second block is kept as a null picture.
  EXPECT_EQ(Pictures(wall), (std::vector<std::string>{"base_p", "visg_q", "visg_s", "(null)"}));
  // One name from the version 42 read and two from this one, counting the empty name.
  EXPECT_EQ(wall->GetAddedPictureNameCount(), 3);
}

// Each version that changes the entry's layout, on a kind-7 block "b" with slot "s".
TEST_F(MapObjects, OlderEntriesReadOnlyTheirFields) {
  struct Case {
    int32_t version;
    const char* fields;  // after the parameters, up to the slots
    const char* itemGraphics;
    const char* sound;
    const char* closingSound;
    uint8_t instanceDefaults;
    uint16_t objectFlags;
  };
  const Case cases[] = {
      // No stored object flags: the kind's default replaces the factory's 0x0201.
      {7, "", nullptr, nullptr, nullptr, 0, 0x0001},
      {10, "69 67 00 73 6f 00", "ig", "so", nullptr, 0, 0x0001},
      {50, "69 67 00 73 6f 00 41 04", "ig", "so", nullptr, 0, 0x0441},
      {106, "69 67 00 73 6f 00 63 73 00 05 41 04", "ig", "so", "cs", 5, 0x0441},
  };
  for (const Case& c : cases) {
    // Each pass needs an empty catalogue, as the checks expect one entry at index 0.
    Catalogue().Clear();
    // The trailing block count is appended from version 42 on, matching the version in which
    // blocks are first read.
    std::string hex = std::string("19 00 01 00 07 62 00 00 07 00 01 00 02 00 03 00 04 00 05 00 06 00 ") + c.fields +
                      " 01 00 73 00 00 00" + (c.version >= 42 ? " 00 00" : "");
    ASSERT_TRUE(Read(hex.c_str(), c.version)) << c.version;
    ASSERT_EQ(Catalogue().GetCount(), 1) << c.version;
    const CMapObject* block = Catalogue().GetAt(0);
    EXPECT_EQ(std::type_index(typeid(*block)), std::type_index(typeid(CBlockObject))) << c.version;
    EXPECT_STREQ(block->GetName(), "b") << c.version;
    EXPECT_EQ(block->m_parameters[5], 6) << c.version;
    EXPECT_STREQ(block->m_itemGraphicsName, c.itemGraphics) << c.version;
    EXPECT_STREQ(block->m_sound, c.sound) << c.version;
    EXPECT_STREQ(block->m_closingSound, c.closingSound) << c.version;
    // The fourth text is absent from all these layouts, including version 106, and must stay null.
    EXPECT_EQ(block->m_text4, nullptr) << c.version;
    EXPECT_EQ(block->m_instanceDefaults, c.instanceDefaults) << c.version;
    EXPECT_EQ(block->m_objectFlags, c.objectFlags) << c.version;
    EXPECT_EQ(block->m_kindFlags, 0x4080881u) << c.version;
    EXPECT_EQ(block->m_eventMask, 0x23B) << c.version;
    ASSERT_EQ(block->GetPictureSlotCount(), 1) << c.version;
    EXPECT_STREQ(block->GetSlotName(0), "s") << c.version;
    EXPECT_EQ(block->GetPictureCount(), 0) << c.version;
  }
}

// A load either takes effect completely or not at all. The wall is the witness: a failed record
// must leave it as the one definition, with its one picture and no added names.
TEST_F(MapObjects, MalformedRecordsFailAndLeaveTheCatalogue) {
  CMapObject* wall = Add(5, "base_w", {"base_p"}, {"base_p"});
  // A kind-7 entry from its kind byte on, as version 121 lays it out at offset 4.
  const std::string block = "62 00 00 07 00 01 00 02 00 03 00 04 00 05 00 06 00 00 00 00 00 00 00 01 00 ";
  // One slot "s", no pictures and no blocks, so block and tail after a matching kind byte complete
  // a valid record and each case below breaks one thing.
  const std::string tail = "01 00 73 00 00 00 00 00";
  struct Case {
    const char* what;
    std::string hex;
  };
  // Several cases fail only after part of the record has been accepted. With the unknown second
  // entry, the first block has already been parsed and must not remain; with the last case,
  // "visg_q" has a valid block for "base_w" and must be taken off again. Kind 8 with a second kind
  // byte of 7 fails although both are valid kinds of the same class.
  const Case cases[] = {
      {"definition count beyond the record", "19 00 ff ff 00 00"},
      {"kind 0", "19 00 01 00 00 " + block + tail},
      {"kind 44", "19 00 01 00 2c " + block + tail},
      {"kind bytes differ", "19 00 01 00 08 " + block + tail},
      {"slot count beyond the record", "19 00 01 00 07 " + block + "ff 00 73 00 00 00 00 00"},
      {"picture count beyond the record", "19 00 01 00 07 " + block + "01 00 73 00 ff 00 00 00"},
      {"entry cut short", "19 00 01 00 07 " + block + "01 00 73"},
      {"second entry of an unknown kind", "19 00 02 00 07 " + block + "01 00 73 00 00 00 63 " + block + tail},
      {"block count beyond the record", "19 00 00 00 ff 00"},
      {"picture count of a block beyond the record", "19 00 00 00 01 00 62 61 73 65 5f 77 00 00 09 00 61 00"},
      // The names of the unknown set are dropped; the failed load must not undo them.
      {"block for an unknown set, then one beyond the record",
       "19 00 00 00 02 00 7a 7a 7a 7a 5f 67 00 00 01 00 76 69 73 67 5f 71 00 62 61 73 65 5f 77 00 20 00 61 00"},
      {"second block beyond the record",
       "19 00 00 00 02 00 62 61 73 65 5f 77 00 00 01 00 76 69 73 67 5f 71 00 62 61 73 65 5f 77 00 20 00 61 00"},
  };
  // All cases run against the same catalogue, so anything a failed load left behind would also
  // break the cases after it.
  for (const Case& c : cases) {
    EXPECT_FALSE(Read(c.hex.c_str())) << c.what;
    EXPECT_EQ(Catalogue().GetCount(), 1) << c.what;
    EXPECT_EQ(Pictures(wall), (std::vector<std::string>{"base_p"})) << c.what;
    EXPECT_EQ(wall->GetAddedPictureNameCount(), 0) << c.what;
  }

  CatalogueIo io{Catalogue()};
  uint32_t counter = 0;
  // An empty list of records stands for a database without the catalogue record, which is a failed
  // load and not an empty catalogue.
  EXPECT_FALSE(ReadCatalogue(m_game, io, {}, CWorld::kVersion, &counter)) << "record missing";
  EXPECT_EQ(Catalogue().GetCount(), 1);
}

// The kind table, written out by hand.
struct KindCase {
  int32_t kind;
  // A std::type_index can be stored and compared in a table, which a std::type_info cannot since
  // it is not copyable.
  std::type_index type;
  uint32_t flags;
  uint16_t defaultObjectFlags;
  uint16_t eventMask;
  int32_t nameSlots;
  int32_t pictureCount;
};

// In these rows the slot count follows from single flag bits: 0x01 gives 1, 0x02 gives 2, 0x04
// gives 3, 0x08 gives 4, 0x10 gives 5, 0x40 gives 8 and 0x1000 gives 47. Bit 0x80 gives 16 only
// when none of those is set: kind 9 (0x80100080) has 16 slots, while kind 10 (0x1001C0) has 8 and
// kind 11 (0x120182) has 2.
const KindCase kKindCases[] = {
    {1, typeid(CTextureObject), 0x8008001, 0x0008, 0x000, 1, 1},
    {2, typeid(CMapObject), 0x1000, 0x0008, 0x000, 47, 47},
    {3, typeid(CMapObject), 0x800C000, 0x0008, 0x000, 0, 0},
    {4, typeid(CTextureDecorObject), 0x84000, 0x0008, 0x207, 0, 0},
    {5, typeid(CWallObject), 0x8A001, 0x0002, 0x038, 1, 1},
    {6, typeid(CWallLineObject), 0x202001, 0x0002, 0x000, 1, 1},
    {7, typeid(CBlockObject), 0x4080881, 0x0001, 0x23B, 1, 1},
    {8, typeid(CBlockObject), 0x4080881, 0x0001, 0x23B, 1, 1},
    {9, typeid(CWallDecorObject), 0x80100080, 0x0002, 0x038, 16, 16},
    {10, typeid(CCityWindowObject), 0x1001C0, 0x0002, 0x038, 8, 8},
    {11, typeid(CCityDoorObject), 0x120182, 0x4002, 0x038, 2, 2},
    {12, typeid(CNpcObject), 0x4120182, 0x0002, 0x038, 2, 2},
    {13, typeid(CFlowerObject), 0x14080082, 0x0001, 0x223, 2, 2},
    {14, typeid(CContainerObject), 0x44120082, 0x0002, 0x03C, 2, 2},
    {15, typeid(CHoleObject), 0x40A0082, 0x0001, 0x223, 2, 2},
    {16, typeid(CLeverObject), 0x4120788, 0x0002, 0x038, 4, 4},
    {17, typeid(CShelfObject), 0x44120182, 0x0002, 0x03C, 2, 2},
    {18, typeid(CSignObject), 0x4200002, 0x0002, 0x000, 2, 2},
    {19, typeid(CTableObject), 0x4080001, 0x0001, 0x038, 1, 1},
    {20, typeid(CDoorObject), 0x54A0A84, 0x0005, 0x238, 3, 3},
    {21, typeid(CMapObject), 0x8082, 0x0010, 0x000, 2, 2},
    {22, typeid(CDoorObject), 0x54A0A90, 0x0005, 0x238, 5, 3},
    {23, typeid(CMapObject), 0x8082, 0x0010, 0x000, 2, 2},
    {24, typeid(CFootbridgeObject), 0x2480001, 0x0001, 0x000, 1, 1},
    {25, typeid(CTeleportObject), 0x50A0808, 0x0001, 0x21B, 4, 4},
    {26, typeid(CTreeObject), 0x4080001, 0x0001, 0x238, 1, 1},
    {27, typeid(CGroupObject), 0x4090000, 0x0001, 0x203, 0, 0},
    {28, typeid(CSecretSwitchObject), 0x4120188, 0x0002, 0x038, 4, 4},
    {29, typeid(CPillarObject), 0x4080001, 0x0001, 0x203, 1, 1},
    {30, typeid(CMapObject), 0x4000, 0x0000, 0x000, 0, 0},
    {31, typeid(CFloorSwitchObject), 0x40A0182, 0x0001, 0x207, 2, 2},
    {32, typeid(CStandObject), 0x40A0182, 0x0001, 0x038, 2, 2},
    {33, typeid(CStairObject), 0x40A0B04, 0x4001, 0x020, 3, 3},
    {34, typeid(CMapObject), 0x384, 0x0000, 0x000, 3, 3},
    {35, typeid(CWebObject), 0x40A0182, 0x0001, 0x238, 2, 2},
    {36, typeid(CMapObject), 0x4000, 0x0020, 0x000, 0, 0},
    {37, typeid(CWallOfForceObject), 0x40A4000, 0x4001, 0x238, 0, 0},
    {38, typeid(CBushObject), 0x4080001, 0x0001, 0x23B, 1, 1},
    {39, typeid(CPositionObject), 0x40B0000, 0x0001, 0x203, 0, 0},
    {40, typeid(CWallFloorDecorObject), 0x80100080, 0x0002, 0x038, 16, 16},
    {41, typeid(CBlockAnimObject), 0x4084800, 0x0001, 0x23B, 0, 1},
    {42, typeid(CTrapObject), 0x40A0182, 0x0001, 0x23B, 2, 2},
    {43, typeid(CPositionObject), 0x4090000, 0x0001, 0x203, 0, 0},
};

TEST(MapObjectKinds, EveryKindsSlotCountFollowsFromItsFlags) {
  // Guards the table itself: a row left out would otherwise go unnoticed, because the loop checks
  // only the rows that exist.
  ASSERT_EQ(sizeof kKindCases / sizeof kKindCases[0], 43u);
  for (const KindCase& c : kKindCases) {
    const CMapObjectKind* row = FindMapObjectKind(c.kind);
    ASSERT_NE(row, nullptr) << c.kind;
    EXPECT_EQ(row->flags, c.flags) << c.kind;
    EXPECT_EQ(CountKindNameSlots(row->flags), c.nameSlots) << c.kind;
    EXPECT_EQ(row->pictureCount, c.pictureCount) << c.kind;
    EXPECT_EQ(row->defaultObjectFlags, c.defaultObjectFlags) << c.kind;
    EXPECT_EQ(row->eventMask, c.eventMask) << c.kind;
  }
  // Kind 0 has a row of its own, empty but not null, although the factory refuses to create that
  // kind. Callers cannot take a non-null row as proof that a definition can be made.
  const CMapObjectKind* empty = FindMapObjectKind(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->flags, 0u);
  EXPECT_STREQ(empty->placement, "");
  EXPECT_STREQ(empty->title, "");
  EXPECT_EQ(FindMapObjectKind(44), nullptr);
}

// Created definitions are not in the catalogue until Add is called, so this test deletes them
// itself and the count stays 0 at the end.
TEST_F(MapObjects, TheFactoryMakesEachKindsClassWithItsFlags) {
  for (const KindCase& c : kKindCases) {
    CMapObject* definition = Catalogue().CreateObject(c.kind, 1);
    ASSERT_NE(definition, nullptr) << c.kind;
    EXPECT_EQ(std::type_index(typeid(*definition)), c.type) << c.kind;
    EXPECT_EQ(definition->m_kind, c.kind) << c.kind;
    EXPECT_EQ(definition->m_game, m_game.Get()) << c.kind;
    EXPECT_EQ(definition->m_catalogue, &Catalogue()) << c.kind;
    EXPECT_EQ(definition->m_kindFlags, c.flags) << c.kind;
    // For these three kinds the factory sets 0x0200 on top of the table's default: kind 7 has
    // 0x0001 in the table and starts as 0x0201.
    bool marked = c.kind == 7 || c.kind == 8 || c.kind == 41;
    EXPECT_EQ(definition->m_objectFlags, c.defaultObjectFlags | (marked ? 0x0200 : 0)) << c.kind;
    EXPECT_EQ(definition->GetPictureSlotCount(), c.nameSlots) << c.kind;
    EXPECT_EQ(definition->CountFilledSlots(), 0) << c.kind;
    delete definition;
  }
  // With 0 as the second argument even a kind that has a slot, such as 8, starts without one.
  CMapObject* bare = Catalogue().CreateObject(8, 0);
  EXPECT_EQ(bare->GetPictureSlotCount(), 0);
  delete bare;
  EXPECT_EQ(Catalogue().CreateObject(0, 1), nullptr);
  EXPECT_EQ(Catalogue().CreateObject(44, 1), nullptr);
  EXPECT_EQ(Catalogue().GetCount(), 0);
}

// The base class is a neutral default for every operation that subclasses may override. The test
// fills each output with a recognisable value first and then checks that nothing was written.
TEST_F(MapObjects, TheBaseOperationsDoNothing) {
  CMapObject definition;
  definition.SetGame(m_game.Get());
  // The definition has a sound on purpose, so a null ambient sound below shows that the base class
  // does not offer it, not that none was set.
  definition.m_sound = DuplicateText("bsnd_fire");
  CPlacedObject inst;
  inst.m_flags = 0x03;
  inst.m_state = 0x1234;
  CMapCell cell;
  CMapCellExtra upper;
  RenderObjectRecord records[1];
  RenderDecorationSet sets[1];
  // The pattern 0x5a differs from zero, so a write that merely clears a record is noticed as well.
  std::memset(records, 0x5a, sizeof records);
  std::memset(sets, 0x5a, sizeof sets);
  RenderObjectRecord* objectRecord = records;
  RenderDecorationSet* decorationSet = sets;
  uint16_t light = 256;

  definition.InitInstance(&inst);
  EXPECT_FALSE(definition.IsBlocking(&inst));
  EXPECT_FALSE(definition.IsBlocking(nullptr));
  definition.DescribeBlock(&inst, &cell, objectRecord, &light);
  definition.DescribeUpperBlock(&inst, &upper, objectRecord, &light);
  definition.AnimateBlock(&inst, &cell, objectRecord, &light);
  definition.AnimateUpperBlock(&inst, &upper, objectRecord, &light);
  definition.AnimateDoor(&inst, 3, 4, &cell, objectRecord, &light);
  for (int32_t side = 0; side < 4; ++side) {
    definition.DescribeSide(&inst, &cell, side, decorationSet, &light);
    definition.DescribeUpperSide(&inst, &upper, side, decorationSet, &light);
    definition.AnimateSide(&inst, &cell, side, decorationSet, &light);
    definition.AnimateUpperSide(&inst, &upper, side, decorationSet, &light);
  }
  EXPECT_EQ(definition.GetAmbientSound(&inst, &cell), nullptr);
  EXPECT_EQ(definition.GetUpperAmbientSound(&inst, &upper), nullptr);
  // Sends the ten event bits from 0x001 to 0x200 one at a time, which covers every bit used by the
  // event masks in kKindCases.
  for (uint32_t events = 1; events <= 0x200; events <<= 1) {
    int32_t changed = 7;
    EXPECT_EQ(definition.OnEvent(events, nullptr, &inst, &cell, 3, 4, &changed), 0) << events;
    // An ignored event leaves the changed value as the caller set it. RunCommand differs: it sets
    // the value to 0 or 1 itself.
    EXPECT_EQ(changed, 7) << events;
  }
  const auto* recordBytes = reinterpret_cast<const uint8_t*>(records);
  const auto* setBytes = reinterpret_cast<const uint8_t*>(sets);
  // ASSERT stops at the first differing byte instead of reporting one failure for each byte of the
  // array.
  for (size_t i = 0; i < sizeof records; ++i) ASSERT_EQ(recordBytes[i], 0x5a);
  for (size_t i = 0; i < sizeof sets; ++i) ASSERT_EQ(setBytes[i], 0x5a);
  EXPECT_EQ(light, 256);
  EXPECT_EQ(inst.m_flags, 0x03);
  EXPECT_EQ(inst.m_state, 0x1234);
  EXPECT_EQ(definition.GetFrameId(0), 0);
}

TEST_F(MapObjects, CommandsReadAndChangeTheInstance) {
  struct Case {
    int32_t command;
    uint8_t flags;
    uint16_t state;
    uint8_t stateByte;
    int32_t argument;
    uint8_t wantFlags;
    uint16_t wantState;
    uint8_t wantStateByte;
    bool hasResult;
    int32_t result;
    int32_t changed;
  };
  // Flag 0x01 means visible; 0x02 means closed, off or dead, so opening and switching on clear it.
  // The state word holds two four-bit numbers in steps of ten: locked in 0x03C0, trapped in
  // 0x3C00. 0x0280 is 10 << 6 and reads as 100. Setting 150 stores 15 << 6 = 0x03C0 and turns
  // 0x8007 into 0x83C7, keeping the other bits. Setting 101 drops the remainder and stores 10.
  const Case cases[] = {
      {102, 0x01, 0, 0, 0, 0x01, 0, 0, true, 1, 0},  // isopened
      {102, 0x03, 0, 0, 0, 0x03, 0, 0, true, 0, 0},
      {103, 0x03, 0, 0, 0, 0x01, 0, 0, false, 0, 0},        // open
      {104, 0x01, 0, 0, 0, 0x03, 0, 0, false, 0, 0},        // close: no redraw
      {105, 0, 0x0280, 0, 0, 0, 0x0280, 0, true, 100, 0},   // getlockedstate
      {106, 0, 0x8007, 0, 150, 0, 0x83C7, 0, false, 0, 0},  // setlockedstate: 15
      {107, 0, 0x0C00, 0, 0, 0, 0x0C00, 0, true, 30, 0},    // gettrappedstate
      {108, 0, 0xC3FF, 0, 101, 0, 0xEBFF, 0, false, 0, 0},  // settrappedstate: 10
      {109, 0x03, 0, 0, 0, 0x03, 0, 0, true, 1, 0},         // isvisible
      {109, 0x02, 0, 0, 0, 0x02, 0, 0, true, 0, 0},
      {110, 0x02, 0, 0, 0, 0x03, 0, 0, false, 0, 1},  // setvisible
      {111, 0x03, 0, 0, 0, 0x02, 0, 0, false, 0, 1},  // sethidden
      {112, 0x02, 0, 0, 0, 0x02, 0, 0, true, 0, 0},   // ison
      {113, 0x03, 0, 0, 0, 0x01, 0, 0, false, 0, 1},  // seton
      {114, 0x01, 0, 0, 0, 0x03, 0, 0, false, 0, 1},  // setoff
      {115, 0, 0, 200, 0, 0, 0, 200, true, -56, 0},   // getstate: signed
      {115, 0, 0, 44, 0, 0, 0, 44, true, 44, 0},
      {116, 0, 0, 0, 300, 0, 0, 44, false, 0, 0},               // setstate: the low byte
      {126, 0x03, 0, 0, 0, 0x03, 0, 0, true, 2, 0},             // isdead: 2, not 1
      {141, 0x01, 0, 0, 0, 0x01, 0, 0, true, 0, 0},             // hasitem without a container
      {999, 0x01, 0x0123, 9, 0, 0x01, 0x0123, 9, false, 0, 0},  // not a map-object command
  };
  CMapObject definition;
  definition.SetGame(m_game.Get());
  CMap map;
  for (const Case& c : cases) {
    CPlacedObject inst;
    inst.m_flags = c.flags;
    inst.m_state = c.state;
    inst.m_stateByte = c.stateByte;
    CScriptValue argument;
    argument.SetInt(c.argument);
    CScriptValue* result = nullptr;
    // Starts at a value no command produces, so the check also proves that RunCommand wrote it,
    // even for the unknown command 999.
    int32_t changed = 7;
    EXPECT_EQ(definition.RunCommand(&map, &inst, 1, 2, c.command, &argument, nullptr, nullptr, &result, &changed), 0)
        << c.command;
    EXPECT_EQ(inst.m_flags, c.wantFlags) << c.command;
    EXPECT_EQ(inst.m_state, c.wantState) << c.command;
    EXPECT_EQ(inst.m_stateByte, c.wantStateByte) << c.command;
    EXPECT_EQ(changed, c.changed) << c.command;
    // Commands that only change something leave the result pointer null. Those that answer
    // allocate a value, which the caller has to delete.
    if (c.hasResult) {
      ASSERT_NE(result, nullptr) << c.command;
      EXPECT_EQ(result->GetInt(), c.result) << c.command;
    } else {
      EXPECT_EQ(result, nullptr) << c.command;
    }
    delete result;
  }
  int32_t changed = 7;
  // Command 110 would normally report a change. Without an instance it does nothing, still returns
  // 0 and still resets the changed value.
  EXPECT_EQ(definition.RunCommand(&map, nullptr, 1, 2, 110, nullptr, nullptr, nullptr, nullptr, &changed), 0);
  EXPECT_EQ(changed, 0);
}

// Follows one chest through the item commands. The instance stores a container id, which is looked
// up among the map's inventories, and the item name is looked up in the item database, so both
// have to be set up first.
TEST_F(MapObjects, ItemCommandsActOnTheInstancesContainer) {
  CItemType* key = new CItemType;
  key->SetName("visg_key");
  key->m_game = m_game.Get();
  m_game->m_itemDatabase.m_itemTypes.Add(key);
  CMap map;
  map.SetGame(m_game.Get());
  CInventory* chest = new CInventory;
  chest->m_id = 3;
  map.m_inventories.Add(chest);
  CMapObject definition;
  definition.SetGame(m_game.Get());
  CPlacedObject inst;
  inst.m_containerId = 3;

  // Returns -1 when the command gave no result, which keeps "no answer" apart from an answer of 0.
  // Each call also checks that item commands report no change to the instance.
  auto run = [&](int32_t command, const char* name, int32_t count) {
    CScriptValue* text = CScriptValue::ConstructString(name);
    CScriptValue number;
    number.SetInt(count);
    CScriptValue* result = nullptr;
    int32_t changed = 7;
    definition.RunCommand(&map, &inst, 0, 0, command, text, &number, nullptr, &result, &changed);
    EXPECT_EQ(changed, 0);
    delete text;
    int32_t value = result ? result->GetInt() : -1;
    delete result;
    return value;
  };
  // Commands 138 and 139 both put items into the container: two and then one make the three that
  // 141 reports, and removing two leaves one.
  EXPECT_EQ(run(138, "visg_key", 2), -1);  // finditem
  EXPECT_EQ(run(139, "visg_key", 1), -1);  // receiveitem
  EXPECT_EQ(run(141, "visg_key", 0), 3);   // hasitem
  EXPECT_EQ(run(140, "visg_key", 2), -1);  // removeitem
  EXPECT_EQ(chest->GetCount(), 1);
  // Up to the count: a negative count removes none.
  run(140, "visg_key", -1);
  EXPECT_EQ(chest->GetCount(), 1);
  // An item name missing from the database adds nothing, and asking for it answers 0.
  run(138, "nope", 2);
  EXPECT_EQ(run(141, "nope", 0), 0);
  EXPECT_EQ(chest->GetCount(), 1);
  // An id without a matching inventory behaves like an empty container: nothing is added anywhere,
  // hasitem gives 0, and the chest with id 3 is untouched.
  inst.m_containerId = 9;  // the map has no such container
  run(138, "visg_key", 2);
  EXPECT_EQ(run(141, "visg_key", 0), 0);
  EXPECT_EQ(chest->GetCount(), 1);
}

TEST(MapObjectGeometry, RotatesInTheCellSquare) {
  struct Case {
    int32_t side, u, v, wantU, wantV;
  };
  // The square is 32 wide. Side 1 maps (u, v) to (32 - v, u), side 2 to (32 - u, 32 - v) and side
  // 3 to (v, 32 - u), so (10, 1) becomes (31, 10), (22, 31) and (1, 22). Side 7 leaves the point
  // alone: sides outside 0 to 3 are not wrapped, or it would have turned like side 3.
  const Case cases[] = {
      {0, 10, 1, 10, 1}, {1, 10, 1, 31, 10}, {2, 10, 1, 22, 31}, {3, 10, 1, 1, 22}, {7, 10, 1, 10, 1}};
  for (const Case& c : cases) {
    int32_t u = c.u;
    int32_t v = c.v;
    RotateInCell(c.side, &u, &v);
    EXPECT_EQ(u, c.wantU) << c.side;
    EXPECT_EQ(v, c.wantV) << c.side;
  }
}

TEST(MapObjectGeometry, SplitsTravelTargetsAtTheFirstHash) {
  struct Case {
    const char* text;
    const char* map;
    const char* entry;
  };
  // Later hashes stay in the entry name, as in "b#c". A text that starts with a hash has no map
  // name, and then the entry name is dropped too.
  const Case cases[] = {
      {"crypt#gate", "crypt", "gate"}, {"crypt", "crypt", ""}, {"#gate", "", ""}, {"a#b#c", "a", "b#c"},
      {"crypt#", "crypt", ""},         {"", "", ""},           {nullptr, "", ""}};
  for (const Case& c : cases) {
    // Both outputs start with old text, to show that they are overwritten in every case, including
    // a null input.
    CStr map("old");
    CStr entry("old");
    SplitTravelTarget(c.text, &map, &entry);
    EXPECT_STREQ(map.GetText(), c.map) << (c.text ? c.text : "(null)");
    EXPECT_STREQ(entry.GetText(), c.entry) << (c.text ? c.text : "(null)");
  }
}

// A packed position keeps u in the low five bits, v in the next five and w above them. A value
// below 0 or above 31 in u or v would spill into the neighbouring field, so the interesting cases
// are those at the edges.
TEST_F(MapObjects, PositionWordsStayInsideTheirFields) {
  AddPicture(5, 336, 240);
  AddPicture(6, 120, 100);
  AddPicture(7, 400, 10);
  CMapObject definition;
  definition.SetGame(m_game.Get());
  // Wide pictures are centred; so is u = 16 of a narrower one, whose height scales w.
  EXPECT_EQ(definition.PackWallPosition(0, 5, 3, 1), 0x0430);
  // The centred u stays 16, and the 100-pixel height brings w down from 10 to 6.
  EXPECT_EQ(definition.PackWallPosition(0, 6, 16, 10), (6 << 10) | (1 << 5) | 16);
  // 120 pixels wide: u = 0 moves to 7, then side 1 turns (7, 1) into (31, 7).
  EXPECT_EQ(definition.PackWallPosition(1, 6, 0, 1), (1 << 10) | (7 << 5) | 31);
  // A picture the store does not know is 0 wide: u would be -1 and set every bit.
  EXPECT_EQ(definition.PackWallPosition(0, 99, 0, 0), (1 << 10) | (1 << 5) | 0);
  // Side 2 turns (0, 1) into (32, 31). The 32 needs a sixth bit, which belongs to v, so it is held
  // at 31. The w passed as 0 comes out as 1 here and in the case before.
  EXPECT_EQ(definition.PackWallPosition(2, 99, 0, 0), (1 << 10) | (31 << 5) | 31);

  // The 400-pixel picture ends up at (1, 1) whatever the side, giving 0x400 | (1 << 5) | 1 =
  // 0x421. Turning that point would have given (31, 1) on side 1, so the side must not affect this
  // result.
  for (int32_t side = 0; side < 4; ++side) EXPECT_EQ(definition.PackFloorPosition(side, 7, 0, 5, 5), 0x421);
  EXPECT_EQ(definition.PackFloorPosition(0, 6, 0, 32, 0), 0x400 | (7 << 5) | 24);
  // With 0x10000 as the third argument the result is the same as with 0, while the value 1 in the
  // next case lets v stay at 0 instead of moving it to 7. In all three, u = 32 is brought back to
  // 24.
  EXPECT_EQ(definition.PackFloorPosition(0, 6, 0x10000, 32, 0), 0x400 | (7 << 5) | 24);
  EXPECT_EQ(definition.PackFloorPosition(0, 6, 1, 32, 0), 0x400 | (0 << 5) | 24);
  // A picture of unknown size must give no negative margin, so both fields stay 0.
  EXPECT_EQ(definition.PackFloorPosition(0, 99, 0, 0, 0), 0x400);
}

TEST_F(MapObjects, LookUpsAndClear) {
  EXPECT_EQ(Catalogue().GetFirstTexture(), nullptr);
  CMapObject* first = Add(5, "base_w", {"base_p"}, {});
  CMapObject* texture = Add(1, "base_t", {"base_t"}, {});
  Add(1, "visg_t", {"visg_t"}, {});
  // The catalogue accepts a second definition with the same name, even of another kind. FindByName
  // then returns the one added first, so the order of adding decides which is found.
  CMapObject* twin = Add(7, "base_w", {}, {});
  EXPECT_EQ(Catalogue().FindByName("base_w"), first);
  EXPECT_NE(Catalogue().FindByName("base_w"), twin);
  EXPECT_EQ(Catalogue().FindByName("nope"), nullptr);
  EXPECT_EQ(Catalogue().FindByName(nullptr), nullptr);
  // Two textures were added; the earlier one is returned, although a wall stands before it in the
  // catalogue.
  EXPECT_EQ(Catalogue().GetFirstTexture(), texture);
  Catalogue().Clear();
  EXPECT_EQ(Catalogue().GetCount(), 0);
  EXPECT_EQ(Catalogue().FindByName("base_w"), nullptr);
}

TEST_F(MapObjects, AnNpcsDefaultFaceIsItsSecondSlot) {
  // The cast relies on the factory creating a CNpcObject for kind 12, as the kind table expects.
  CNpcObject* npc = static_cast<CNpcObject*>(Add(12, "visg_n", {"visg_npc", "visg_face"}, {}));
  EXPECT_STREQ(npc->GetDefaultFace(), "visg_face");
  CNpcObject* faceless = static_cast<CNpcObject*>(Add(12, "visg_m", {"visg_npc"}, {}));
  // With a single slot there is no second name to return, so callers have to be ready for null.
  EXPECT_EQ(faceless->GetDefaultFace(), nullptr);
}

}  // namespace
