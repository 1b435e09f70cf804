#include "world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "media/Picture.h"
#include "media/PictureStore.h"
#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "support/PdbImage.h"
#include "support/TestGame.h"
#include "world/FaceList.h"
#include "world/Map.h"

namespace {

constexpr int64_t kNow = 1000000000;
constexpr uint32_t kPdbDate = 0xb7c07a80;  // kNow + 2082844800
const char* const kFaceName = "visg_face00000001";

// A 50x50 PAL face of 256 colours with a simple pattern, laid out by hand.
std::vector<uint8_t> FaceRecord(uint8_t seed) {
  std::vector<uint8_t> r = HexBytes("00 00 32 00 32 00 00 01");
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) r.push_back(static_cast<uint8_t>(x + y * 3 + seed));
  }
  for (int i = 0; i < 256; ++i) {
    r.push_back(static_cast<uint8_t>(i));
    r.push_back(static_cast<uint8_t>(255 - i));
  }
  return r;
}

// The records of every catalogue after the world map picture, from abilities to the map
// list, as a world without rows of its own writes them (the face list given), numbered
// from the first id. Older worlds lack the added-picture blocks (before 42), the books'
// name list (up to 100), the rule tables (before 50) and the map list's water (before 33).
std::vector<PdbImageRecord> CatalogueRecords(uint16_t first, const char* faces, int32_t version = 121) {
  const char* blocks = version >= 42 ? " 00 00" : "";
  const std::string records[] = {
      "0a 00 00 00",                                         // abilities
      "0e 00 00 00",                                         // recipes
      "0c 00 00 00",                                         // diseases
      "10 00 00 00",                                         // global variables
      std::string("16 00 00 00") + blocks,                   // item picture sets
      std::string("38 00 00 00") + blocks,                   // first-person animations
      "12 00 00 00",                                         // item graphics
      "14 00 00 00",                                         // item types
      std::string("1c 00 00 00") + blocks,                   // monster graphics
      "1e 00 00 00",                                         // monster types
      faces,                                                 // faces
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
    m_game->m_pictureStore.Init(m_game.Get());
    m_game->m_faceList.SetGame(m_game.Get());
    m_game->m_worldManager.SetGame(m_game.Get());
  }
  void TearDown() override { PlatformSetClockSource(nullptr); }

  CWorld* NewFaceWorld() {
    CWorld* world = m_game->m_worldManager.NewWorld();
    world->m_name.Assign("Visage");
    world->SetShortName("visg");
    world->m_headerByte1 = 1;
    world->m_databaseName.Assign("DunmarchVisage");
    m_game->m_currentWorld = world;
    return world;
  }

  void AddFace(const char* name, uint8_t seed) {
    std::vector<uint8_t> bytes = FaceRecord(seed);
    uint8_t* record = AllocateBytes(static_cast<uint32_t>(bytes.size()));
    MemCopy(record, bytes.data(), static_cast<uint32_t>(bytes.size()));
    m_game->m_pictureStore.AddPicture(record, static_cast<uint32_t>(bytes.size()), 50, 50, name);
    CFace* face = new CFace;
    face->SetName(name);
    face->m_flag = 1;
    m_game->m_faceList.Add(face);
  }

  bool SaveWorld(CWorld* world, const char* file = "DunmarchVisage.pdb") {
    CPdbWriter writer;
    writer.Attach(m_game.Get());
    writer.SetHeader("DunmarchVisage", "Dnwd", "Dnmc", 0, 0);
    if (!world->Save(&writer)) return false;
    return writer.Write(m_game.Folder().File(file).c_str()) == 1;
  }

  int32_t LoadWorld(CWorld* world, const char* name = "DunmarchVisage") {
    CPdbDatabase database;
    database.Attach(m_game.Get());
    if (!database.Open(name, "Dnmc")) return 0;
    return world->Load(&database);
  }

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

  // A fresh game context reads it back and saves the same bytes again.
  CTestGame other;
  other->m_pictureStore.Init(other.Get());
  other->m_faceList.SetGame(other.Get());
  other->m_worldManager.SetGame(other.Get());
  other.Folder().Write("DunmarchVisage.pdb", first);
  CWorld* reloaded = other->m_worldManager.NewWorld();
  CPdbDatabase database;
  database.Attach(other.Get());
  ASSERT_EQ(database.Open("DunmarchVisage", "Dnmc"), 1);
  ASSERT_EQ(reloaded->Load(&database), 1);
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

  CPdbWriter writer;
  writer.Attach(other.Get());
  writer.SetHeader("DunmarchVisage", "Dnwd", "Dnmc", 0, 0);
  ASSERT_EQ(reloaded->Save(&writer), 1);
  ASSERT_EQ(writer.Write(other.Folder().File("again.pdb").c_str()), 1);
  std::vector<uint8_t> second = other.Folder().Read("again.pdb");
  EXPECT_EQ(second, first);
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

  void Store(const std::vector<uint8_t>& bytes) { m_game.Folder().Write("DunmarchVisage.pdb", bytes); }
};

TEST_F(DamagedWorld, TruncatedFilesFailAndLeaveTheCatalogues) {
  std::vector<uint8_t> good = Saved();
  // Cut inside the picture data, inside the face list, and before the map list.
  for (uint16_t id : {4001, 4005, 4006}) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + OffsetOf(good, id) + 3);
    Store(bytes);
    CWorld* world = m_game->m_worldManager.NewWorld();
    EXPECT_EQ(LoadWorld(world), 0) << id;
    ExpectUntouched(world);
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
  // Renumber the face list record so that id 4005 is missing.
  for (uint32_t i = 0; i < 6; ++i) {
    uint8_t* e = &bytes[78 + 8 * i];
    if ((e[6] << 8 | e[7]) == 4005) e[7] = 0x77;
  }
  Store(bytes);
  CWorld* world = m_game->m_worldManager.NewWorld();
  EXPECT_EQ(LoadWorld(world), 0);
  ExpectUntouched(world);
}

TEST_F(DamagedWorld, NewerVersionIsRefusedWithTheMessage) {
  std::vector<uint8_t> bytes = Saved();
  bytes[OffsetOf(bytes, 3999) + 7] = 122;
  Store(bytes);
  CWorld* world = m_game->m_worldManager.NewWorld();
  EXPECT_EQ(LoadWorld(world), 0);
  ExpectUntouched(world);
  EXPECT_EQ(GetHeadlessDialogBackend()->Texts(), std::vector<std::string>{"The world needs a newer editor version."});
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

}  // namespace
