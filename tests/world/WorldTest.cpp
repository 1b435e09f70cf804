#include "world/World.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "media/Picture.h"
#include "media/PictureStore.h"
#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "support/FaceWorld.h"
#include "support/FuzzSeeds.h"
#include "support/MapWorld.h"
#include "support/PdbImage.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/FaceList.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MapObjectCatalogue.h"
#include "world/MonsterCatalogue.h"
#include "world/SavedGameServices.h"

namespace {

constexpr int64_t kNow = 1000000000;
constexpr uint32_t kPdbDate = 0xb7c07a80;  // kNow + 2082844800
const char* const kFaceName = "visg_face00000001";

// The records of every catalogue after the world map picture, from abilities to the map
// list, as a world without rows of its own and without maps writes them (the face list
// given), numbered from the first id. Older worlds lack the added-picture blocks (before
// 42), the books' name list (up to 100), the rule tables (before 50) and the map list's
// water (before 33), and keep their name tables after the attributes (before 72).
std::vector<PdbImageRecord> CatalogueRecords(uint16_t first, const char* faces, int32_t version = 121) {
  const char* blocks = version >= 42 ? " 00 00" : "";
  const bool split = version >= 72;
  const std::string records[] = {
      "0a 00 00 00",                                         // abilities
      "0e 00 00 00",                                         // recipes
      "0c 00 00 00",                                         // diseases
      "10 00 00 00",                                         // global variables
      std::string("16 00 00 00") + blocks,                   // item picture sets
      std::string("38 00 00 00") + blocks,                   // first-person animations
      "12 00 00 00",                                         // item graphics
      "14 00 00 00",                                         // item types
      std::string("19 00 00 00") + blocks,                   // map-object types
      split ? "43 00 00 00" : "",                            // name tables C, D and F
      split ? "44 00 00 00" : "",
      split ? "46 00 00 00" : "",
      std::string("1c 00 00 00") + blocks,                   // monster graphics
      "1e 00 00 00",                                         // monster types
      split ? "45 00 00 00" : "",                            // name table E
      "24 00 00 00 00 00",                                   // dialog catalogue: no topics in either list
      faces,                                                 // faces
      "2b 00 00 00",                                         // characters
      "08 00 00 00",                                         // quests
      version > 100 ? "35 00 00 00 00 00" : "35 00 00 00",   // books
      "42 00 00 00",                                         // skies
      "27 00 00 00",                                         // scripts
      "2c 00 00 00 00 00 00 00",                             // sounds: no samples, patterns or sounds
      std::string("30 00 00 00") + blocks,                   // animations
      "03 00 00 00",                                         // spells
      "3b 00 00 00",                                         // buildings
      version >= 50 ? "4e 00 00 00" : "",                    // races: only the base world writes them
      version >= 50 ? "50 00 00 00" : "",                    // skills
      version >= 50 ? "52 00 00 00" : "",                    // attributes
      split ? "" : "43 00 00 00",                            // old worlds' name tables
      split ? "" : "44 00 00 00",
      split ? "" : "45 00 00 00",
      split ? "" : "46 00 00 00",
      version >= 33 ? "01 00 00 00 00 00 00" : "01 00",      // map list: no water, no maps
  };
  std::vector<PdbImageRecord> out;
  for (const std::string& hex : records) {
    if (!hex.empty()) out.push_back({first++, HexBytes(hex.c_str())});
  }
  return out;
}

std::vector<PdbImageRecord> Join(std::vector<PdbImageRecord> a, const std::vector<PdbImageRecord>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class WorldFile : public testing::Test {
 protected:
  void SetUp() override {
    PlatformSetClockSource(&m_clock);
    GetHeadlessDialogBackend()->Reset();
    StartFaceWorldCatalogues(m_game.Get());
  }
  void TearDown() override { PlatformSetClockSource(nullptr); }

  CWorld* NewFaceWorld() { return ::NewFaceWorld(m_game.Get()); }
  void AddFace(const char* name, uint8_t seed) { EXPECT_TRUE(::AddFace(m_game.Get(), name, seed)) << name; }
  bool SaveWorld(CWorld* world, const char* file = "DunmarchVisage.pdb") { return SaveFaceWorld(m_game, world, file); }
  int32_t LoadWorld(CWorld* world, const char* name = "DunmarchVisage") { return LoadFaceWorld(m_game, world, name); }

  std::vector<uint8_t> HeaderRecord() {
    return HexBytes(
        "00 00 00 00  9e 49 11  79  01 03"
        "56 69 73 61 67 65 00"                             // Visage
        "76 69 73 67 00"                                   // visg
        "44 75 6e 6d 61 72 63 68 56 69 73 61 67 65 00"     // DunmarchVisage
        "01  00 00 00 00  00");                            // start region, grid 0 x 0, no map prefix
  }

  PlatformManualClock m_clock{0, kNow};
  CTestGame m_game;
};

TEST_F(WorldFile, EmptyFaceWorldIsExactToTheByte) {
  CWorld* world = NewFaceWorld();
  ASSERT_TRUE(SaveWorld(world));
  std::vector<uint8_t> want = PdbImage("DunmarchVisage", "Dnwd", "Dnmc", 0, kPdbDate,
                                       Join({
                                                {3999, HeaderRecord()},
                                                {4000, HexBytes("3c 00 00 00")},  // no pictures
                                                {4001, HexBytes("3d 00 00 00")},  // no palettes
                                                // 4002 and 4003: no world map picture
                                            },
                                            CatalogueRecords(4004, "25 00 00 00")));
  std::vector<uint8_t> got = m_game.Folder().Read("DunmarchVisage.pdb");
  EXPECT_EQ(ToHex(got.data(), got.size()), ToHex(want.data(), want.size()));
  KeepFuzzSeed("WorldFuzz", "empty.pdb", got);
}

TEST_F(WorldFile, OneFaceWorldIsExactAndRoundTrips) {
  CWorld* world = NewFaceWorld();
  AddFace(kFaceName, 0);
  AddFace("base_face00000002", 9);  // another world's face stays out of the file
  ASSERT_TRUE(SaveWorld(world));
  std::vector<uint8_t> pictureList = HexBytes(
      "3c 00 01 00"
      "76 69 73 67 5f 66 61 63 65 30 30 30 30 30 30 30 31 00"  // visg_face00000001
      "00 00  cc 0b 00 00  a1 0f");                             // 3020 bytes, record 4001
  std::vector<uint8_t> want = PdbImage("DunmarchVisage", "Dnwd", "Dnmc", 0, kPdbDate,
                                       Join(
                                           {
                                               {3999, HeaderRecord()},
                                               {4000, pictureList},
                                               {4001, Cat(HexBytes("3e 00 00 00"), FaceRecord(0))},
                                               {4002, HexBytes("3d 00 00 00")},
                                           },
                                           CatalogueRecords(4005, "25 00 01 00  26"
                                                                  "76 69 73 67 5f 66 61 63 65 30 30 30 30 30 30 30 31 00  01")));
  std::vector<uint8_t> first = m_game.Folder().Read("DunmarchVisage.pdb");
  EXPECT_EQ(ToHex(first.data(), first.size()), ToHex(want.data(), want.size()));
  KeepFuzzSeed("WorldFuzz", "one-face.pdb", first);

  // A fresh game context reads it back and saves the same bytes again.
  CTestGame other;
  StartFaceWorldCatalogues(other.Get());
  other.Folder().Write("DunmarchVisage.pdb", first);
  CWorld* reloaded = other->m_worldManager.NewWorld();
  ASSERT_EQ(LoadFaceWorld(other, reloaded), 1);
  EXPECT_STREQ(reloaded->GetName().GetText(), "Visage");
  EXPECT_STREQ(reloaded->GetPicturePrefix().GetText(), "visg_");
  EXPECT_STREQ(reloaded->GetDatabaseName().GetText(), "DunmarchVisage");
  ASSERT_EQ(other->m_faceList.GetCount(), 1);
  EXPECT_STREQ(other->m_faceList.GetFace(0)->GetName(), kFaceName);
  EXPECT_EQ(other->m_faceList.GetFace(0)->m_flag, 1);
  CPicture* picture = other->m_pictureStore.FindPicture(kFaceName);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->m_recordSize, 3020u);
  std::vector<uint8_t> face = FaceRecord(0);
  EXPECT_EQ(ToHex(picture->m_record, 3020), ToHex(face.data(), face.size()));

  ASSERT_TRUE(SaveFaceWorld(other, reloaded, "again.pdb"));
  std::vector<uint8_t> second = other.Folder().Read("again.pdb");
  EXPECT_EQ(second, first);
}

// The tool closes the database right after the load: the pictures keep what they point
// into, and the world saves the bytes it was loaded from.
TEST_F(WorldFile, LoadedWorldSavesTheSameBytesAfterItsFileIsClosed) {
  CWorld* world = NewFaceWorld();
  AddFace(kFaceName, 0);
  AddFace("visg_face00000002", 7);
  ASSERT_TRUE(SaveWorld(world));
  const std::vector<uint8_t> first = m_game.Folder().Read("DunmarchVisage.pdb");
  m_game->UnloadWorlds();
  m_game->m_pictureStore.Init(m_game.Get());
  m_game->m_faceList.SetGame(m_game.Get());

  CWorld* reloaded = NewFaceWorld();
  ASSERT_EQ(LoadWorld(reloaded), 1);
  ASSERT_EQ(m_game->m_pictureStore.GetPictureCount(), 3);
  for (uint8_t i = 1; i <= 2; ++i) {
    const CPicture* picture = m_game->m_pictureStore.GetPicture(i);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->HasSharedRecord());
    ASSERT_NE(picture->GetImage(), nullptr);
    EXPECT_EQ(picture->GetImage()->GetReferenceCount(), 2u);
    const std::vector<uint8_t> face = FaceRecord(i == 1 ? 0 : 7);
    EXPECT_EQ(ToHex(picture->m_record, picture->m_recordSize), ToHex(face.data(), face.size()));
  }
  EXPECT_STREQ(m_game->m_pictureStore.GetPicture(2)->GetName(), "visg_face00000002");
  ASSERT_TRUE(SaveWorld(reloaded, "again.pdb"));
  EXPECT_EQ(m_game.Folder().Read("again.pdb"), first);

  // Deleting a face lets go of its part; the other keeps the file.
  m_game->m_pictureStore.DeletePicture(kFaceName);
  EXPECT_EQ(m_game->m_pictureStore.GetPicture(2)->GetImage()->GetReferenceCount(), 1u);
}

// Writes a face world, lets the test damage the file, and loads it into a game context
// that already holds another world's face: a failed load leaves that as it was.
class DamagedWorld : public WorldFile {
 protected:
  std::vector<uint8_t> Saved() {
    CWorld* world = NewFaceWorld();
    AddFace(kFaceName, 0);
    EXPECT_TRUE(SaveWorld(world));
    std::vector<uint8_t> bytes = m_game.Folder().Read("DunmarchVisage.pdb");
    m_game->m_pictureStore.Clear();
    m_game->m_faceList.Clear();
    m_game->m_worldManager.DeleteAllWorlds();
    m_game->m_currentWorld = nullptr;
    // What another world left in the catalogues before.
    AddFace("base_face00000009", 3);
    return bytes;
  }

  void ExpectUntouched(CWorld* world) {
    EXPECT_EQ(m_game->m_faceList.GetCount(), 1);
    EXPECT_STREQ(m_game->m_faceList.GetFace(0)->GetName(), "base_face00000009");
    EXPECT_EQ(m_game->m_pictureStore.GetPictureCount(), 2);
    EXPECT_NE(m_game->m_pictureStore.FindPicture("base_face00000009"), nullptr);
    EXPECT_EQ(m_game->m_pictureStore.FindPicture(kFaceName), nullptr);
    EXPECT_TRUE(world->GetShortName().IsEmpty());
    EXPECT_TRUE(world->GetName().IsEmpty());
  }

  // The offset of record id in a file of this layout.
  static uint32_t OffsetOf(const std::vector<uint8_t>& file, uint16_t id) {
    uint16_t n = static_cast<uint16_t>(file[76] << 8 | file[77]);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* e = &file[78 + 8 * i];
      if ((e[6] << 8 | e[7]) == id) return static_cast<uint32_t>(e[0] << 24 | e[1] << 16 | e[2] << 8 | e[3]);
    }
    return 0;
  }

  // The id of the first record that begins with the tag.
  static uint16_t IdOfRecord(const std::vector<uint8_t>& file, uint8_t tag) {
    uint16_t n = static_cast<uint16_t>(file[76] << 8 | file[77]);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* e = &file[78 + 8 * i];
      uint32_t offset = static_cast<uint32_t>(e[0] << 24 | e[1] << 16 | e[2] << 8 | e[3]);
      if (offset < file.size() && file[offset] == tag) return static_cast<uint16_t>(e[6] << 8 | e[7]);
    }
    return 0;
  }

  void Store(const std::vector<uint8_t>& bytes) { m_game.Folder().Write("DunmarchVisage.pdb", bytes); }
};

TEST_F(DamagedWorld, TruncatedFilesFailAndLeaveTheCatalogues) {
  std::vector<uint8_t> good = Saved();
  // Cut inside the picture data ('>'), inside the face list (37), and inside the map list (1).
  for (uint16_t id : {IdOfRecord(good, '>'), IdOfRecord(good, 37), IdOfRecord(good, 1)}) {
    ASSERT_NE(id, 0);
    std::vector<uint8_t> bytes(good.begin(), good.begin() + OffsetOf(good, id) + 3);
    Store(bytes);
    CWorld* world = m_game->m_worldManager.NewWorld();
    EXPECT_EQ(LoadWorld(world), 0) << id;
    ExpectUntouched(world);
  }
}

// A failed load names the part of the world and the record that failed.
TEST_F(DamagedWorld, FailedLoadNamesTheComponentAndTheRecord) {
  const std::vector<uint8_t> good = Saved();
  struct Case {
    uint8_t tag;  // the first record with this tag is damaged
    uint32_t offset;
    uint8_t value;
    const char* component;
    bool named;  // the failure names that record, else the component's first
  };
  const Case cases[] = {
      // 65281 pictures in a list of one. The picture store fetches its records itself.
      {'<', 3, 0xff, "pictures", false},
      // 65281 faces in a record of one.
      {37, 3, 0xff, "faces", true},
      // Five maps in a list without any.
      {1, 6, 5, "map list", true},
  };
  for (const Case& c : cases) {
    const uint16_t id = IdOfRecord(good, c.tag);
    ASSERT_NE(id, 0) << c.component;
    std::vector<uint8_t> bytes = good;
    bytes[OffsetOf(good, id) + c.offset] = c.value;
    Store(bytes);
    CWorld* world = m_game->m_worldManager.NewWorld();
    EXPECT_EQ(LoadWorld(world), 0) << c.component;
    ExpectUntouched(world);
    EXPECT_STREQ(world->GetLoadFailureComponent(), c.component);
    EXPECT_EQ(world->GetLoadFailureRecordId(), c.named ? id : CWorld::kFirstComponentId) << c.component;
  }
}

TEST_F(DamagedWorld, PictureShorterThanItsListSaysFails) {
  const std::vector<uint8_t> good = Saved();
  uint32_t list = OffsetOf(good, 4000);
  // Record sizes 3084 (beyond its data record) and 2 GB (nothing may be allocated for it).
  for (const char* size : {"0c 0c 00 00", "ff ff ff 7f"}) {
    std::vector<uint8_t> bytes = good;
    std::vector<uint8_t> field = HexBytes(size);
    std::copy(field.begin(), field.end(), bytes.begin() + list + 24);
    Store(bytes);
    CWorld* world = m_game->m_worldManager.NewWorld();
    EXPECT_EQ(LoadWorld(world), 0) << size;
    ExpectUntouched(world);
  }
}

TEST_F(DamagedWorld, MissingRecordsFail) {
  std::vector<uint8_t> bytes = Saved();
  // Renumber the face list record out of the way, so that its id is missing.
  const uint16_t faces = IdOfRecord(bytes, 37);
  const uint16_t entries = static_cast<uint16_t>(bytes[76] << 8 | bytes[77]);
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t* e = &bytes[78 + 8 * i];
    if ((e[6] << 8 | e[7]) == faces) e[6] = 0x7f;
  }
  Store(bytes);
  CWorld* world = m_game->m_worldManager.NewWorld();
  EXPECT_EQ(LoadWorld(world), 0);
  ExpectUntouched(world);
  EXPECT_STREQ(world->GetLoadFailureComponent(), "faces");
  EXPECT_EQ(world->GetLoadFailureRecordId(), faces);
}

// A failed load rolls back the pictures it had read in place, so none of them holds the
// file afterwards.
TEST_F(DamagedWorld, FailedLoadLeavesNoPictureHoldingTheFile) {
  std::vector<uint8_t> bytes = Saved();
  // A face count the face list cannot hold; the faces are read after the pictures.
  const uint32_t faces = OffsetOf(bytes, IdOfRecord(bytes, 37));
  bytes[faces + 2] = 0xff;
  bytes[faces + 3] = 0xff;
  Store(bytes);
  CWorld* world = m_game->m_worldManager.NewWorld();
  CPdbDatabase database;
  database.Attach(m_game.Get());
  ASSERT_EQ(database.Open("DunmarchVisage", "Dnmc"), 1);
  CFileImage* image = database.GetImage();
  ASSERT_NE(image, nullptr);
  image->AddReference();
  EXPECT_EQ(world->Load(&database), 0);
  ExpectUntouched(world);
  database.Close();
  EXPECT_EQ(image->GetReferenceCount(), 1u);
  image->Release();
}

TEST_F(DamagedWorld, NewerVersionIsRefusedWithTheMessage) {
  std::vector<uint8_t> bytes = Saved();
  bytes[OffsetOf(bytes, 3999) + 7] = 122;
  Store(bytes);
  CWorld* world = m_game->m_worldManager.NewWorld();
  EXPECT_EQ(LoadWorld(world), 0);
  ExpectUntouched(world);
  EXPECT_EQ(GetHeadlessDialogBackend()->Texts(), std::vector<std::string>{"The world needs a newer editor version."});
  EXPECT_STREQ(world->GetLoadFailureComponent(), "header");
  EXPECT_EQ(world->GetLoadFailureRecordId(), CWorld::kHeaderRecordId);

  // A load that succeeds afterwards keeps no failure.
  bytes[OffsetOf(bytes, 3999) + 7] = CWorld::kVersion;
  Store(bytes);
  ASSERT_EQ(LoadWorld(world), 1);
  EXPECT_EQ(world->GetLoadFailureComponent(), nullptr);
  EXPECT_EQ(world->GetLoadFailureRecordId(), CWorld::kNoRecordId);
}

// A file the world fuzzer found: a character's record whose topic carries a reference
// flag of neither 0 nor 1. The topic read whole was owned by no one and leaked.
TEST_F(DamagedWorld, FuzzedCharacterTopicIsFreed) {
  std::ifstream in(std::string(DUNMARCH_TEST_FIXTURES) + "/fuzz/world-character-topic-leak.pdb", std::ios::binary);
  ASSERT_TRUE(in);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Store(bytes);
  CWorld* world = m_game->m_worldManager.NewWorld();
  m_game->m_currentWorld = world;
  m_game->m_npcList.SetGame(m_game.Get());
  m_game->m_dialogCatalogue.SetGame(m_game.Get());
  EXPECT_EQ(LoadWorld(world), 0);
  EXPECT_STREQ(world->GetLoadFailureComponent(), "characters");
  EXPECT_EQ(m_game->m_npcList.GetCount(), 0);
  EXPECT_EQ(m_game->m_dialogCatalogue.GetList(0)->GetCount(), 0);
}

TEST_F(DamagedWorld, WrongCreatorDoesNotOpen) {
  std::vector<uint8_t> bytes = Saved();
  bytes[67] = 'x';  // creator Dnmx
  Store(bytes);
  CWorld* world = m_game->m_worldManager.NewWorld();
  EXPECT_EQ(LoadWorld(world), 0);
  ExpectUntouched(world);
}

TEST_F(WorldFile, OlderHeadersReadOnlyTheirFields) {
  // Version 10: no database name, start region or map grid; faces without their flag.
  std::vector<uint8_t> header = HexBytes("07 00 00 00  9e 49 11  0a  01 03  4f 6c 64 00  6f 6c 64 64 00");
  std::vector<uint8_t> file = PdbImage("Old", "Dnwd", "Dnmc", 0, kPdbDate,
                                       Join({{3999, header},
                                             {4000, HexBytes("3c 00 00 00")},
                                             {4001, HexBytes("3d 00 00 00")}},
                                            CatalogueRecords(4004, "25 00 01 00  26 6f 6c 64 64 5f 66 00", 10)));
  m_game.Folder().Write("Old.pdb", file);
  CWorld* world = m_game->m_worldManager.NewWorld();
  world->m_startRegion = 7;
  ASSERT_EQ(LoadWorld(world, "Old"), 1);
  EXPECT_EQ(world->m_headerValue, 7u);
  EXPECT_STREQ(world->GetName().GetText(), "Old");
  EXPECT_STREQ(world->GetPicturePrefix().GetText(), "oldd_");
  EXPECT_TRUE(world->GetDatabaseName().IsEmpty());
  EXPECT_EQ(world->m_startRegion, 1);
  ASSERT_EQ(m_game->m_faceList.GetCount(), 1);
  EXPECT_STREQ(m_game->m_faceList.GetFace(0)->GetName(), "oldd_f");
  EXPECT_EQ(m_game->m_faceList.GetFace(0)->m_flag, 0);
}

TEST(WorldMaps, NamesAndTheGlobalGrid) {
  CWorld world;
  world.m_mapNamePrefix.Assign("base_m");
  for (const char* name : {"base_m0003", "base_m0312", "base_m0403", "base_m0302"}) {
    CMap* map = new CMap;
    map->SetName(name);
    world.m_maps.Add(map);
  }
  EXPECT_STREQ(world.FindMapAt(3, 12)->GetName(), "base_m0312");
  EXPECT_EQ(world.FindMapAt(3, 13), nullptr);
  world.SetCurrentMap(world.FindMap("base_m0003"));
  EXPECT_EQ(world.FindNeighbourMap(-1, 0), nullptr);
  world.SetCurrentMap(world.FindMap("base_m0302"));
  EXPECT_STREQ(world.FindNeighbourMap(1, 1)->GetName(), "base_m0403");

  // Core cells 7 to 27 of column 3 cover global x 42 to 62.
  world.SetGlobalPosition(world.FindMap("base_m0312"), 7, 27, 900);
  EXPECT_EQ(world.m_globalX, 42);
  EXPECT_EQ(world.m_globalY, 12 * 21 + 27 - 28);
  EXPECT_EQ(world.m_visitTime, 900u);
  int32_t x = 0, y = 0;
  world.GetCurrentMapGrid(&x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 11);
}

// A world with two maps that use its own map objects, another world's texture and
// water, its palette, monster and item types: saved, read back into a fresh game context
// that holds the other world's rows, and saved again.
class WorldWithMaps : public WorldFile {
 protected:
  void SetUp() override {
    WorldFile::SetUp();
    StartMapWorldCatalogues(m_game.Get());
  }
};

TEST_F(WorldWithMaps, SavesTwiceTheSameAndReadsBack) {
  CWorld* world = NewMapWorld(m_game);
  ASSERT_NE(world, nullptr);
  ASSERT_TRUE(SaveWorld(world));
  std::vector<uint8_t> first = m_game.Folder().Read("DunmarchVisage.pdb");
  KeepFuzzSeed("WorldFuzz", "maps.pdb", first);

  CTestGame other;
  StartFaceWorldCatalogues(other.Get());
  StartMapWorldCatalogues(other.Get());
  other.Folder().Write("DunmarchVisage.pdb", first);
  CWorld* reloaded = other->m_worldManager.NewWorld();
  ASSERT_EQ(LoadFaceWorld(other, reloaded), 1);
  EXPECT_EQ(other->m_currentWorld, reloaded);

  ASSERT_EQ(reloaded->m_maps.GetCount(), 2);
  const CMapObjectCatalogue& objects = other->m_mapObjectCatalogue;
  EXPECT_EQ(reloaded->m_waterObject, objects.FindByName("base_water"));
  EXPECT_EQ(reloaded->m_waterPalette, other->m_pictureStore.FindPalette("visg_pal"));
  // Table C lists the used rows only, in catalogue order, whichever world they belong to.
  ASSERT_EQ(reloaded->m_objectTableCount, 4);
  EXPECT_EQ(reloaded->GetObjectEntry(1), objects.FindByName("base_floor"));
  EXPECT_EQ(reloaded->GetObjectEntry(2), objects.FindByName("base_water"));
  EXPECT_EQ(reloaded->GetObjectEntry(3), objects.FindByName("visg_floor"));
  EXPECT_EQ(reloaded->GetObjectEntry(4), objects.FindByName("visg_wall"));
  const CMap* large = reloaded->FindMap("visg_m0101");
  ASSERT_NE(large, nullptr);
  EXPECT_STREQ(large->m_title, "Crypt");
  EXPECT_EQ(large->m_boundsX, 5);
  EXPECT_EQ(large->m_boundsWidth, 4);
  EXPECT_EQ(large->m_defaultTexture2, objects.FindByName("base_floor"));
  EXPECT_EQ(large->GetCell(8, 6)->m_layer3Object, objects.FindByName("visg_wall"));
  EXPECT_EQ(large->GetCell(5, 6)->m_layer1Palette, other->m_pictureStore.FindPalette("visg_pal"));
  EXPECT_EQ(large->GetUpperCell(6, 6)->m_layerBObject, objects.FindByName("visg_wall"));
  ASSERT_EQ(large->m_monsters.GetCount(), 1);
  EXPECT_EQ(large->m_monsters.GetAt(0)->m_type, other->m_monsterCatalogue.FindType("visg_orc"));
  EXPECT_EQ(large->m_monsters.GetAt(0)->m_hp, 40);
  ASSERT_EQ(large->m_inventories.GetCount(), 1);
  EXPECT_STREQ(large->m_inventories.GetAt(0)->m_drops.GetAt(0)->m_itemTypeName, "visg_sword");
  CMap* found = nullptr;
  CMonster* monster = nullptr;
  EXPECT_EQ(reloaded->FindInstanceAndMonster("visg_door", &monster, &found), large->m_placedObjects.GetAt(0));
  EXPECT_EQ(found, large);
  EXPECT_EQ(monster, large->m_monsters.GetAt(0));
  EXPECT_EQ(reloaded->FindObjectInstance("visg_none", &found), nullptr);
  EXPECT_EQ(found, nullptr);

  ASSERT_TRUE(SaveFaceWorld(other, reloaded, "again.pdb"));
  std::vector<uint8_t> second = other.Folder().Read("again.pdb");
  EXPECT_EQ(ToHex(second.data(), second.size()), ToHex(first.data(), first.size()));
}

TEST_F(WorldWithMaps, FailedLoadLeavesTheCataloguesAndTheWorld) {
  CWorld* world = NewMapWorld(m_game);
  ASSERT_NE(world, nullptr);
  ASSERT_TRUE(SaveWorld(world));
  const std::vector<uint8_t> good = m_game.Folder().Read("DunmarchVisage.pdb");
  const uint16_t entries = static_cast<uint16_t>(good[76] << 8 | good[77]);
  // The maps' cells records are the records that begin with 'H'; the map list comes
  // right before the first.
  std::vector<uint16_t> cells;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* e = &good[78 + 8 * i];
    uint32_t offset = static_cast<uint32_t>(e[0] << 24 | e[1] << 16 | e[2] << 8 | e[3]);
    if (good[offset] == 'H') cells.push_back(static_cast<uint16_t>(e[6] << 8 | e[7]));
  }
  ASSERT_EQ(cells.size(), 2u);
  const uint16_t mapList = static_cast<uint16_t>(cells[0] - 1);

  CTestGame other;
  StartFaceWorldCatalogues(other.Get());
  StartMapWorldCatalogues(other.Get());
  CWorld* before = other->m_worldManager.NewWorld();
  other->m_currentWorld = before;
  CPicture* mapPicture = new CPicture;
  struct Damage {
    uint16_t id;  // record to renumber out of the way, or to cut
    bool cut;
  };
  // The first map's cells record missing; the second map's cut short; the map list cut.
  for (const Damage& damage : {Damage{cells[0], false}, Damage{cells[1], true}, Damage{mapList, true}}) {
    std::vector<uint8_t> bytes = good;
    for (uint32_t i = 0; i < entries; ++i) {
      uint8_t* e = &bytes[78 + 8 * i];
      if ((e[6] << 8 | e[7]) != damage.id) continue;
      if (!damage.cut) {
        e[7] = 0xff;
        continue;
      }
      uint32_t offset = static_cast<uint32_t>(e[0] << 24 | e[1] << 16 | e[2] << 8 | e[3]);
      uint32_t next = i + 1 < entries ? static_cast<uint32_t>(e[8] << 24 | e[9] << 16 | e[10] << 8 | e[11])
                                      : static_cast<uint32_t>(bytes.size());
      bytes.erase(bytes.begin() + offset + 2, bytes.begin() + next);
      for (uint32_t k = i + 1; k < entries; ++k) {
        uint8_t* f = &bytes[78 + 8 * k];
        uint32_t o = static_cast<uint32_t>(f[0] << 24 | f[1] << 16 | f[2] << 8 | f[3]) - (next - offset - 2);
        f[0] = static_cast<uint8_t>(o >> 24);
        f[1] = static_cast<uint8_t>(o >> 16);
        f[2] = static_cast<uint8_t>(o >> 8);
        f[3] = static_cast<uint8_t>(o);
      }
    }
    other.Folder().Write("DunmarchVisage.pdb", bytes);
    CWorld* target = other->m_worldManager.NewWorld();
    target->m_mapPicture = mapPicture;  // what the world held before stays
    CPdbDatabase database;
    database.Attach(other.Get());
    ASSERT_EQ(database.Open("DunmarchVisage", "Dnmc"), 1) << damage.id;
    EXPECT_EQ(target->Load(&database), 0) << damage.id;
    EXPECT_EQ(target->m_mapPicture, mapPicture) << damage.id;
    target->m_mapPicture = nullptr;
    EXPECT_EQ(other->m_currentWorld, before) << damage.id;
    EXPECT_EQ(target->m_maps.GetCount(), 0) << damage.id;
    EXPECT_EQ(target->m_objectTable, nullptr) << damage.id;
    EXPECT_EQ(target->m_objectTableCount, 0) << damage.id;
    EXPECT_EQ(target->m_monsterTypeTable, nullptr) << damage.id;
    EXPECT_EQ(target->m_waterObject, nullptr) << damage.id;
    EXPECT_TRUE(target->GetShortName().IsEmpty()) << damage.id;
    EXPECT_EQ(other->m_mapObjectCatalogue.GetCount(), 2) << damage.id;
    EXPECT_EQ(other->m_monsterCatalogue.GetTypeCount(), 0) << damage.id;
    EXPECT_EQ(other->m_itemDatabase.m_itemTypes.GetCount(), 0) << damage.id;
    EXPECT_EQ(other->m_pictureStore.FindPalette("visg_pal"), nullptr) << damage.id;
  }
  delete mapPicture;
}

// A saved game's share of the world: the world-state record and one state per map.
TEST_F(WorldWithMaps, SavedWorldStateIsExactAndHonoursItsVersion) {
  CWorld* world = NewMapWorld(m_game);
  ASSERT_NE(world, nullptr);
  world->m_globalX = 42;
  world->m_globalY = -1;
  world->m_visitTime = 900;
  CSavedGameServices tables;
  CPdbWriter writer;
  writer.Attach(m_game.Get());
  writer.SetHeader("Saved", "Dnsv", "Dnsv", 0, 0);
  std::vector<uint8_t> buffer(64000);
  CByteStream stream(m_game.Get());
  stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
  ASSERT_TRUE(world->SaveState(&writer, &stream, 121, 5000, &tables));
  const std::vector<PdbImageRecord> records = {
      {5000, HexBytes("56 00 00 00  2a 00 00 00  ff ff ff ff  84 03 00 00  02 00"
                      "76 69 73 67 5f 6d 30 31 30 31 00  00 89 13"    // visg_m0101, 5001
                      "76 69 73 67 5f 6d 30 32 30 31 00  00 8a 13")},  // visg_m0201, 5002
      {5001, HexBytes("02 00 00 00  00 00 00 00  02 02  01 00  01 04 03  00")},  // the door's flags
      {5002, HexBytes("02 00 00 00  00 00 00 00  01 01  00 00  00")},
  };
  EXPECT_EQ(WrittenFileHex(m_game, &writer), ExpectedFileHex(writer, records));
  KeepFuzzSeed("SavedStateFuzz", "world-state.pdb", PdbImage("Saved", "Dnsv", "Dnsv", 0, 0, records));
}

TEST_F(WorldWithMaps, LoadStateReadsThePositionByVersion) {
  CWorld* world = NewMapWorld(m_game);
  ASSERT_NE(world, nullptr);
  struct Case {
    int32_t version;
    const char* hex;
    int32_t x;
    uint32_t time;
  };
  const Case cases[] = {
      {90, "56 00 00 00", 0, 0},
      {99, "56 00 00 00  2a 00 00 00  ff ff ff ff  00 00", 42, 0},
      {100, "56 00 00 00  2a 00 00 00  ff ff ff ff  84 03 00 00  00 00", 42, 900},
  };
  for (const Case& c : cases) {
    world->m_globalX = 0;
    world->m_visitTime = 0;
    CRecordFile file(m_game, {{5000, HexBytes(c.hex)}});
    CByteStream stream(m_game.Get());
    EXPECT_TRUE(world->LoadState(file.Get(), &stream, c.version, 5000, nullptr)) << c.version;
    EXPECT_EQ(world->m_globalX, c.x) << c.version;
    EXPECT_EQ(world->m_globalY, c.x ? -1 : 0) << c.version;
    EXPECT_EQ(world->m_visitTime, c.time) << c.version;
  }
  // A map the world lacks is skipped; one it has reads its state; a missing state record
  // fails.
  CPlacedObject* door = world->FindMap("visg_m0101")->m_placedObjects.GetAt(0);
  CRecordFile file(m_game, {{5000, HexBytes("56 00 02 00  6e 6f 00  00 89 13"
                                            "76 69 73 67 5f 6d 30 31 30 31 00  00 8a 13")},
                            {5002, HexBytes("02 00 00 00  00 00 00 00  01 00  01 00  00")}});
  CByteStream stream(m_game.Get());
  door->m_flags = 0x01;
  EXPECT_TRUE(world->LoadState(file.Get(), &stream, 90, 5000, nullptr));
  EXPECT_EQ(door->m_flags, 0);  // its state stores no flags
  CRecordFile missing(m_game, {{5000, HexBytes("56 00 01 00  76 69 73 67 5f 6d 30 31 30 31 00  00 8a 13")}});
  EXPECT_FALSE(world->LoadState(missing.Get(), &stream, 90, 5000, nullptr));
}

TEST_F(WorldWithMaps, NameTablesAreReadWhereTheVersionKeepsThem) {
  // Version 71 keeps the four tables after the attributes, 72 beside the map-object and
  // the monster catalogues; table C names a texture of the base world in both.
  for (int32_t version : {71, 72}) {
    std::vector<uint8_t> header = HeaderRecord();
    header[7] = static_cast<uint8_t>(version);
    header[37] = 0;  // no start region before 119: the pad byte of the grid width
    std::vector<PdbImageRecord> records = Join({{3999, header},
                                                {4000, HexBytes("3c 00 00 00")},
                                                {4001, HexBytes("3d 00 00 00")}},
                                               CatalogueRecords(4004, "25 00 00 00", version));
    for (PdbImageRecord& r : records) {
      if (r.bytes == HexBytes("43 00 00 00")) r.bytes = HexBytes("43 00 01 00  62 61 73 65 5f 66 6c 6f 6f 72 00");
    }
    m_game.Folder().Write("Tables.pdb", PdbImage("Tables", "Dnwd", "Dnmc", 0, kPdbDate, records));
    CWorld* world = m_game->m_worldManager.NewWorld();
    ASSERT_EQ(LoadWorld(world, "Tables"), 1) << version;
    ASSERT_EQ(world->m_objectTableCount, 1) << version;
    EXPECT_EQ(world->GetObjectEntry(1), m_game->m_mapObjectCatalogue.FindByName("base_floor")) << version;
    // Without water in the file the world takes the base world's.
    EXPECT_EQ(world->m_waterObject, m_game->m_mapObjectCatalogue.FindByName("base_water")) << version;
  }
}

}  // namespace

