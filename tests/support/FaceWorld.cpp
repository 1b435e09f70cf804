/*
 * Builds small face worlds in a test game, saves them to the game's folder and loads them back.
 * WriteFaceWorld runs the whole path: it starts the catalogues, makes the world, adds the faces,
 * saves and unloads. Faces and pictures go into the game's own face list and picture store rather
 * than through the world pointer, so the catalogues must be started before a face is added.
 */
#include "support/FaceWorld.h"

#include <cstdio>

#include "core/Memory.h"
#include "core/Pdb.h"
#include "game/Game.h"
#include "media/PictureStore.h"
#include "world/FaceList.h"
#include "world/World.h"

void StartFaceWorldCatalogues(CGame* game) {
  game->m_pictureStore.Init(game);
  game->m_faceList.SetGame(game);
  game->m_worldManager.SetGame(game);
}

CWorld* NewFaceWorld(CGame* game) {
  CWorld* world = game->CreateWorld();
  if (!world) return nullptr;
  world->m_name.Assign("Visage");
  world->SetShortName("visg");
  world->m_headerByte1 = 1;
  world->m_databaseName.Assign("DunmarchVisage");
  game->m_currentWorld = world;
  return world;
}

std::vector<uint8_t> FaceRecord(uint8_t seed) {
  std::vector<uint8_t> r = HexBytes("00 00 32 00 32 00 00 01");
  for (int y = 0; y < 50; ++y) {
    // The sum wraps at 256: with seed 200 the last pixel is 49 + 147 + 200 = 396, stored as 140.
    for (int x = 0; x < 50; ++x) r.push_back(static_cast<uint8_t>(x + y * 3 + seed));
  }
  for (int i = 0; i < 256; ++i) {
    r.push_back(static_cast<uint8_t>(i));
    r.push_back(static_cast<uint8_t>(255 - i));
  }
  return r;
}

bool AddFace(CGame* game, const char* name, uint8_t seed) {
  const std::vector<uint8_t> bytes = FaceRecord(seed);
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  uint8_t* record = AllocateBytes(size);
  if (!record) return false;
  MemCopy(record, bytes.data(), size);
  if (!game->m_pictureStore.AddPicture(record, size, 50, 50, name)) return false;
  CFace* face = new CFace;
  face->SetName(name);
  face->m_flag = 1;
  return game->m_faceList.Add(face) >= 0;
}

bool SaveFaceWorld(CTestGame& game, CWorld* world, const std::string& file) {
  CPdbWriter writer;
  writer.Attach(game.Get());
  writer.SetHeader("DunmarchVisage", "Dnwd", "Dnmc", 0, 0);
  return world->Save(&writer) == 1 && writer.Write(game.Folder().File(file).c_str()) == 1;
}

std::vector<std::string> WriteFaceWorld(CTestGame& game, int32_t faces) {
  StartFaceWorldCatalogues(game.Get());
  CWorld* world = NewFaceWorld(game.Get());
  std::vector<std::string> names;
  for (int32_t i = 0; world && i < faces; ++i) {
    // Distinct for every i below a million.
    char name[32];
    // 997 shares no factor with 1000000, so the numbers do not repeat below a million. They climb
    // to 999991 at i = 1003 and fall back to 988 at i = 1004, which breaks the name order.
    std::snprintf(name, sizeof name, "visg_face%08d", static_cast<int>(i * 997 % 1000000));
    if (!AddFace(game.Get(), name, static_cast<uint8_t>(i))) break;
    names.push_back(name);
  }
  // A null world or a face that was refused leaves too few names, so nothing is saved then.
  bool written = world && static_cast<int32_t>(names.size()) == faces && SaveFaceWorld(game, world, "DunmarchVisage");
  game->UnloadWorlds();
  if (!written) names.clear();
  return names;
}

int32_t LoadFaceWorld(CTestGame& game, CWorld* world, const char* name) {
  CPdbDatabase database;
  database.Attach(game.Get());
  if (database.Open(name, "Dnmc") != 1) return 0;
  return world->Load(&database);
}
