#include "support/MapObjectScene.h"

#include <cstring>
#include <string>

#include "core/ByteStream.h"
#include "core/Memory.h"
#include "game/Game.h"
#include "media/Picture.h"
#include "media/PictureStore.h"
#include "support/RecordFile.h"
#include "world/MapObject.h"
#include "world/MapObjectCatalogue.h"

void AddSizedPicture(CGame* game, uint16_t id, uint16_t width, uint16_t height) {
  // A picture record's header: encoding, pad, width, height.
  uint8_t* record = AllocateBytes(8);
  if (!record) return;
  std::memset(record, 0, 8);
  // The sizes are stored low byte first: a width of 300 (0x012c) becomes 2c 01.
  record[2] = static_cast<uint8_t>(width);
  record[3] = static_cast<uint8_t>(width >> 8);
  record[4] = static_cast<uint8_t>(height);
  record[5] = static_cast<uint8_t>(height >> 8);
  CPicture* picture = game->m_pictureStore.AddPicture(record, 8, width, height, "pic");
  if (!picture) return;
  // The id is set before registering, because RegisterById is given the picture alone.
  picture->m_pictureId = id;
  game->m_pictureStore.RegisterById(picture);
}

CPalette* AddStorePalette(CTestGame& game, const char* name, const char* text) {
  // The palette list: tag '=', pad, one palette: its name, its text, aligned to 2 its
  // colour count 1 and the id of its colours record, which follows.
  std::vector<uint8_t> list = {0x3d, 0x00, 0x01, 0x00};
  for (const char* part : {name, text}) {
    list.insert(list.end(), part, part + std::strlen(part));
    list.push_back(0);
  }
  if (list.size() % 2) list.push_back(0);
  // A count of 1, then the id 0x0fa2, which is 4002, low byte first. It must equal the id of the
  // colours record in the file below.
  for (uint8_t byte : {0x01, 0x00, 0xa2, 0x0f}) list.push_back(byte);
  std::vector<uint8_t> colours = HexBytes("3f 00 00 00 1f 00 40");
  colours.resize(37);
  CRecordFile file(game, {{4000, HexBytes("3c 00 00 00")}, {4001, list}, {4002, colours}});
  CByteStream stream(game.Get());
  // Reading starts at the id of the first record, 4000; the list and the colours follow it in
  // sequence.
  uint32_t counter = 4000;
  if (!game->m_pictureStore.ReadWorldRecords(file.Get(), &counter, &stream)) return nullptr;
  return game->m_pictureStore.FindPalette(name);
}

CMapObjectScene::CMapObjectScene() {
  CGame* g = game.Get();
  g->StartCatalogues();
  g->m_gameView = &view;
  g->m_playerServices = &player;
  g->m_runnerServices = &runner;
  g->m_cityDoorFlags = &cityDoor;
  g->m_soundCatalogue.SetListener(&sounds);
  // Seeding comes after the catalogues have started, so draws made before this point cannot set
  // the two generators apart.
  g->m_random->SeedWith(kSeed);
  twin.SeedWith(kSeed);
}

// Members are destroyed in reverse order, so the game, declared first, outlives the view, the
// player and the others. Without this it would hold pointers to destroyed objects during its own
// teardown.
CMapObjectScene::~CMapObjectScene() {
  CGame* g = game.Get();
  g->m_soundCatalogue.SetListener(nullptr);
  g->m_gameView = nullptr;
  g->m_playerServices = nullptr;
  g->m_runnerServices = nullptr;
  g->m_cityDoorFlags = nullptr;
}

CMapObject* CMapObjectScene::Add(int32_t kind, const char* name, const std::vector<uint16_t>& frames, uint8_t countA,
                                 uint8_t countB) {
  CMapObject* definition = game->m_mapObjectCatalogue.CreateObject(kind, 0);
  if (!definition) return nullptr;
  definition->SetName(name);
  bool slotted = true;
  for (size_t i = 0; i < frames.size(); ++i) {
    // The slot number is the frame's index, gaps included: "door" with frames {101, 0, 103} gets
    // "door_0", an empty slot and "door_2".
    std::string slot = std::string(name) + "_" + std::to_string(i);
    slotted = slotted && definition->AddNameSlot(frames[i] ? slot.c_str() : nullptr);
  }
  if (!slotted || !definition->SetFrames(frames.data(), static_cast<uint32_t>(frames.size()), countA, countB, 1)) {
    // The definition has not reached the catalogue yet, so it must be deleted here.
    delete definition;
    return nullptr;
  }
  return game->m_mapObjectCatalogue.Add(definition) ? definition : nullptr;
}

bool CMapObjectScene::InStep() {
  // A wide range makes it unlikely that generators out of step agree by chance, as they often
  // would with a small one.
  constexpr int32_t kRange = 1 << 30;
  return game->m_random->Next(kRange) == twin.Next(kRange);
}
