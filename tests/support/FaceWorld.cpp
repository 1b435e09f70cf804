#include "support/FaceWorld.h"

#include <cstdio>

#include "core/Memory.h"
#include "core/Pdb.h"
#include "game/Game.h"
#include "media/PictureStore.h"
#include "world/FaceList.h"
#include "world/World.h"

std::vector<std::string> WriteFaceWorld(CGame* game, const std::string& path, int32_t faces) {
  game->m_pictureStore.Init(game);
  game->m_faceList.SetGame(game);
  game->m_worldManager.SetGame(game);
  CWorld* world = game->CreateWorld();
  world->m_name.Assign("Visage");
  world->SetShortName("visg");
  world->m_headerByte1 = 1;
  world->m_databaseName.Assign("DunmarchVisage");
  std::vector<std::string> names;
  for (int32_t i = 0; i < faces; ++i) {
    // A PAL record: encoding 0, option 0, 50 x 50, 256 colours, then indices and colours.
    constexpr uint32_t kRecordSize = 3020;
    uint8_t* record = AllocateBytes(kRecordSize);
    for (uint32_t k = 0; k < kRecordSize; ++k) record[k] = static_cast<uint8_t>(k * 13 + i);
    const uint8_t head[8] = {0, 0, 50, 0, 50, 0, 0, 1};
    for (int32_t k = 0; k < 8; ++k) record[k] = head[k];
    // Distinct for every i below a million, and not in the order they are added.
    char name[32];
    std::snprintf(name, sizeof name, "visg_face%08d", static_cast<int>(i * 997 % 1000000));
    game->m_pictureStore.AddPicture(record, kRecordSize, 50, 50, name);
    CFace* face = new CFace;
    face->SetName(name);
    face->m_flag = 1;
    game->m_faceList.Add(face);
    names.push_back(name);
  }
  CPdbWriter writer;
  writer.Attach(game);
  writer.SetHeader("DunmarchVisage", "Dnwd", "Dnmc", 0, 0);
  bool written = world->Save(&writer) == 1 && writer.Write(path.c_str()) == 1;
  game->UnloadWorlds();
  if (!written) names.clear();
  return names;
}
