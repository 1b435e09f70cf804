/*
 * Tests the parts that the world catalogue is built from: the world manager and its directory, the
 * picture names of graphic sets, the row reader and the face list. Worlds are found by the first
 * four characters of a name, and the same short names decide which pictures and faces go into a
 * world's record. The stream tests write into or read from memory buffers and compare bytes. The
 * manager tests build small sets of worlds, maps and objects, then check lookups, flags and
 * deletion.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "game/PlacedObject.h"
#include "support/TestGame.h"
#include "world/FaceList.h"
#include "world/GraphicSet.h"
#include "world/Map.h"
#include "world/RowRecord.h"
#include "world/World.h"
#include "world/WorldManager.h"

namespace {

// The manager creates the world and deletes it again in DeleteAllWorlds, so the returned pointer
// must not be used after that call.
CWorld* AddWorld(CWorldManager& manager, const char* shortName) {
  CWorld* world = manager.NewWorld();
  world->SetShortName(shortName);
  return world;
}

// A longer name such as "base_m0101" finds its world by the first four characters, while the
// shorter "bas" does not match "base". A short name of three characters is found when the whole
// name is equal.
TEST(WorldManager, FindsWorldsByTheirFirstFourCharacters) {
  CWorldManager manager;
  CWorld* base = AddWorld(manager, "base");
  CWorld* abc = AddWorld(manager, "abc");
  EXPECT_EQ(manager.FindWorld("base"), base);
  EXPECT_EQ(manager.FindWorld("base_m0101"), base);
  EXPECT_EQ(manager.FindWorld("abc"), abc);
  EXPECT_EQ(manager.FindWorld("bas"), nullptr);
  EXPECT_EQ(manager.FindWorld(nullptr), nullptr);
  manager.DeleteAllWorlds();
  EXPECT_EQ(manager.FindWorld("base"), nullptr);
  // Deleting again with no worlds left must do no harm.
  manager.DeleteAllWorlds();
  EXPECT_EQ(manager.GetCount(), 0);
}

TEST(WorldManager, FindsMapsInCreationOrder) {
  CWorldManager manager;
  CWorld* first = AddWorld(manager, "aaaa");
  CWorld* second = AddWorld(manager, "bbbb");
  // Both worlds get a map of the same name, so the lookup has to choose; the world created first
  // wins.
  for (CWorld* world : {first, second}) {
    CMap* map = new CMap;
    map->SetName("shared_map");
    world->m_maps.Add(map);
  }
  EXPECT_EQ(manager.FindMap("shared_map"), first->m_maps[0]);
  EXPECT_EQ(manager.FindMap("other"), nullptr);
}

TEST(WorldManager, TheDailyResetClearsTheTopFlagBitInEveryWorld) {
  CWorldManager manager;
  std::vector<CPlacedObject*> objects;
  // Two worlds, the second with two maps; every object has the top bit and others.
  const uint8_t flags[] = {CPlacedObject::kFlagShaking | CPlacedObject::kFlagActive,
                           CPlacedObject::kFlagShaking | CPlacedObject::kFlagMonster,
                           CPlacedObject::kFlagShaking | CPlacedObject::kFlagMapObject};
  const int mapsOfWorld[] = {1, 2};
  // Runs through flags over all maps of both worlds, so objects[i] was given flags[i] and the
  // checks below can compare by index.
  int next = 0;
  for (int w = 0; w < 2; ++w) {
    CWorld* world = AddWorld(manager, w == 0 ? "aaaa" : "bbbb");
    for (int m = 0; m < mapsOfWorld[w]; ++m) {
      CMap* map = new CMap;
      world->m_maps.Add(map);
      CPlacedObject* object = new CPlacedObject;
      object->m_id = 1;
      object->m_flags = flags[next++];
      map->m_placedObjects.Add(object);
      objects.push_back(object);
    }
  }
  // The add-on pack hook changes nothing.
  for (int32_t pack = 1; pack <= 3; ++pack) manager.OnPackEntry(pack, nullptr);
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->m_flags, flags[i]) << i;

  // Only the shaking bit may go: the active, monster and map object bits differ from object to
  // object and have to survive.
  manager.ClearObjectFlags();
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(objects[i]->m_flags, flags[i] & ~CPlacedObject::kFlagShaking) << i;
  }
  CWorldManager empty;
  // With no worlds there is nothing to clear, and the call just has to return.
  empty.ClearObjectFlags();
}

TEST(WorldDirectory, EntriesCopyEveryField) {
  CWorldDirectory directory(4);
  EXPECT_EQ(directory.GetCount(), 0);
  EXPECT_EQ(directory.GetCapacity(), 4);
  // A new entry is not blank: two of its fields start at 1.
  CWorldDirEntry entry;
  EXPECT_EQ(entry.m_active, 1);
  EXPECT_EQ(entry.m_edition, 0);
  EXPECT_EQ(entry.m_third, 1);
  entry.m_databaseName.Assign("DunmarchVisage");
  entry.m_title.Assign("Visage");
  entry.m_worldId.Assign("visg");
  entry.m_value = 5;
  entry.m_edition = 1;
  directory.SetEntry(2, entry);
  directory.SetEntry(9, entry);  // beyond the array: ignored
  EXPECT_STREQ(directory.GetEntry(2)->m_title.GetText(), "Visage");
  EXPECT_EQ(directory.GetEntry(2)->m_value, 5);
  EXPECT_EQ(directory.GetEntry(2)->m_edition, 1);
  // The slot can still be read after clearing, but its title is empty.
  directory.Clear();
  EXPECT_TRUE(directory.GetEntry(2)->m_title.IsEmpty());
}

TEST(GraphicSet, WritesOnlyTheWorldsOwnPictureNames) {
  CWorld world;
  world.SetShortName("visg");
  CGraphicSet set;
  // The set itself belongs to another world; the pictures are chosen by their own names, not by
  // the name of the set.
  set.SetName("base_wall");
  const char* names[] = {"base_wall1", "visg_wall2", "visg", nullptr, "visg_wall3"};
  for (const char* name : names) set.AddPictureName(name);
  // Just "visg_wall2" and "visg_wall3" count. The bare short name "visg" and the null name are
  // left out.
  EXPECT_EQ(set.CountWorldPictures(&world), 2);
  uint8_t buffer[64];
  CByteStream stream(nullptr);
  stream.AttachForWrite(buffer, sizeof buffer);
  set.WriteWorldPictureNames(&world, &stream);
  std::vector<uint8_t> want = HexBytes("02 00 76 69 73 67 5f 77 61 6c 6c 32 00 76 69 73 67 5f 77 61 6c 6c 33 00");
  // The texts follow each other without padding: 2 bytes of count and two names of 11 bytes with
  // their zeros make 24.
  ASSERT_EQ(stream.GetPosition(), static_cast<int32_t>(want.size()));
  EXPECT_EQ(ToHex(buffer, want.size()), ToHex(want.data(), want.size()));

  // Read back into another world's set: appended after its own names.
  CGraphicSet other;
  other.AddPictureName("base_wall1");
  stream.AttachForRead(want.data(), static_cast<int32_t>(want.size()));
  other.ReadPictureNames(&stream);
  ASSERT_EQ(other.GetPictureCount(), 3);
  EXPECT_STREQ(other.GetPictureName(2), "visg_wall3");

  // The whole list, an empty name written back as an empty text.
  stream.AttachForWrite(buffer, sizeof buffer);
  CGraphicSet withEmpty;
  // A null name still takes up a place in the list, so the count written is 1.
  withEmpty.AddPictureName(nullptr);
  withEmpty.SerializePictureNames(&stream, CWorld::kVersion, 1);
  EXPECT_EQ(ToHex(buffer, stream.GetPosition()), "01 00 00");
}

// Rows a reader refuses go, with what was read into them (the leak check sees any that
// stays), and the rows before them stay in the list.
TEST(ReadRows, RefusedRowsAreFreed) {
  // Here kept is the number of rows that must be in the list afterwards, whether or not the read
  // succeeded.
  struct Case {
    const char* what;
    const char* hex;  // rows of one text each
    uint32_t count;
    bool ok;
    int32_t kept;
  };
  // In the second case "!" is refused and "c" is never reached, so "a" alone stays. In the last
  // case even the complete row "a" is not kept: the count is refused before a row is added.
  const Case cases[] = {
      {"every row read", "61 00 62 00", 2, true, 2},
      {"the reader refuses a row", "61 00 21 00 63 00", 3, false, 1},
      {"a row runs past the record", "61 00 62 63", 2, false, 1},
      {"a count beyond the record", "61 00", 3, false, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = HexBytes(c.hex);
    CByteStream stream(nullptr);
    stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
    TPointerList<CNamedObject> rows;
    // The reader fills the new row from the stream, and its result decides whether the row is kept
    // or the whole read ends as failed.
    bool ok = ReadRows<CNamedObject>(&rows, c.count, 2, &stream, [&](CNamedObject* row) {
      stream.Object(row);
      // "!" stands for a row the reader refuses after reading it.
      return !row->HasName("!");
    });
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_EQ(rows.GetCount(), c.kept) << c.what;
  }
}

TEST(FaceList, ReadsAndWritesOnlyItsWorldsFaces) {
  CTestGame game;
  CWorld world;
  world.SetShortName("visg");
  CFaceList& faces = game->m_faceList;
  for (const char* name : {"visg_face1", "base_face2", "visg_face3"}) {
    CFace* face = new CFace;
    face->SetName(name);
    face->m_flag = 1;
    faces.Add(face);
  }
  EXPECT_EQ(faces.FindFace("visg_face3"), faces.GetFace(2));
  // The lookup is case-sensitive, so a name in capitals finds nothing.
  EXPECT_EQ(faces.FindFace("VISG_face3"), nullptr);
  EXPECT_EQ(faces.FindFace(nullptr), nullptr);

  CWorld empty;
  empty.SetShortName("none");
  std::vector<uint8_t> buffer(256);
  CByteStream stream(game.Get());
  stream.AttachForWrite(buffer.data(), 256);
  CPdbWriter writer;
  writer.Attach(game.Get());
  uint32_t counter = 4000;
  // None of the three faces belongs to world "none", so the record is tag 37 with a zero count. It
  // still uses up an id.
  ASSERT_TRUE(faces.Write(&empty, &writer, &counter, &stream, CWorld::kVersion));
  EXPECT_EQ(ToHex(buffer.data(), stream.GetPosition()), "25 00 00 00");
  EXPECT_EQ(counter, 4001u);
}

TEST(FaceList, AddFaceAppendsAndRemoveFaceDeletes) {
  CTestGame game;
  CFaceList& faces = game->m_faceList;
  const char* const names[] = {"visg_face0", "visg_face1", "visg_face2"};
  CFace* faceList[3];
  for (int i = 0; i < 3; ++i) {
    faceList[i] = new CFace;
    faceList[i]->SetName(names[i]);
    // AddFace returns the index of the new face, which is the list's length before the call.
    EXPECT_EQ(faces.AddFace(faceList[i]), i);
  }
  ASSERT_EQ(faces.GetCount(), 3);
  EXPECT_EQ(faces.GetFace(2), faceList[2]);

  // Removed from the middle and deleted (the sanitizer would report a leak); the order
  // of the rest stays.
  faces.RemoveFace(faceList[1]);
  ASSERT_EQ(faces.GetCount(), 2);
  EXPECT_EQ(faces.GetFace(0), faceList[0]);
  EXPECT_EQ(faces.GetFace(1), faceList[2]);
  // The object is gone, so the test looks for its name and does not touch faceList[1] again.
  EXPECT_EQ(faces.FindFace("visg_face1"), nullptr);

  // A face that is not listed is deleted all the same; null does nothing.
  CFace* loose = new CFace;
  loose->SetName("visg_loose");
  faces.RemoveFace(loose);
  faces.RemoveFace(nullptr);
  EXPECT_EQ(faces.GetCount(), 2);
}

}  // namespace
