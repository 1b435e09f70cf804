#include "game/Game.h"

#include "core/Clock.h"
#include "core/FileAccess.h"
#include "core/Pdb.h"
#include "core/Random.h"
#include "platform/Files.h"
#include "world/World.h"

CGame::CGame()
    : m_random(nullptr),
      m_dataDatabase(nullptr),
      m_clock(nullptr),
      m_moduleFolder(uint16_t{10}),
      m_fileAccess(nullptr),
      m_deviceProfile(0),
      m_currentWorld(nullptr) {}

CGame::~CGame() { Shutdown(); }

void CGame::Init(int32_t /*unused*/) {
  m_moduleFolder.Assign(PlatformModuleFolder());
  m_fileAccess = new CFileAccess;
  m_fileAccess->SetGame(this);
  m_random = new CRandom;
  m_random->Seed(this);
  m_dataDatabase = new CPdbDatabase;
  m_dataDatabase->Attach(this);
  m_dataDatabase->Open("DunmarchData", nullptr);
  m_deviceProfile = 4;
  LoadSettingsFromRegistry(this);
  // Every profile outside this list starts in mode 1.
  static const int32_t kModeZeroProfiles[] = {1, 2, 3, 5, 7, 8, 10, 11, 13, 14, 15, 16};
  m_settings.m_startMode = 1;
  for (int32_t profile : kModeZeroProfiles) {
    if (profile == m_deviceProfile) m_settings.m_startMode = 0;
  }
  SaveSettingsToRegistry(this);
  m_clock = new CClock;
  m_pictureStore.Init(this);
  m_faceList.SetGame(this);
  m_worldManager.SetGame(this);
}

void CGame::Shutdown() {
  UnloadWorlds();
  delete m_random;
  m_random = nullptr;
  delete m_fileAccess;
  m_fileAccess = nullptr;
  delete m_dataDatabase;
  m_dataDatabase = nullptr;
  delete m_clock;
  m_clock = nullptr;
}

void CGame::SaveSettings() { SaveSettingsToRegistry(this); }

void CGame::UnloadWorlds() {
  m_pictureStore.Clear();
  m_faceList.Clear();
  m_worldManager.DeleteAllWorlds();
  m_currentWorld = nullptr;
}

CWorld* CGame::CreateWorld() {
  CWorld* world = m_worldManager.NewWorld();
  if (world) world->SetGame(this);
  return world;
}

void CGame::SetCurrentWorld(CWorld* world) { m_currentWorld = world; }
