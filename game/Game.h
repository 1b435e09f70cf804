#pragma once

#include <cstdint>

#include "core/Settings.h"
#include "core/Str.h"
#include "media/PictureStore.h"
#include "world/FaceList.h"
#include "world/WorldManager.h"

class CClock;
class CFileAccess;
class CPdbDatabase;
class CRandom;
class CWorld;

// The game context: owns the engine; every engine object finds the others through it.
// Members are public, as every part reads them directly.
class CGame {
 public:
  CGame();
  ~CGame();
  CGame(const CGame&) = delete;
  CGame& operator=(const CGame&) = delete;

  void Init(int32_t unused);
  void Shutdown();
  void SaveSettings();
  // Clears every catalogue that worlds fill, then deletes the worlds.
  void UnloadWorlds();
  // A new world of the world manager, given this context.
  CWorld* CreateWorld();
  void SetCurrentWorld(CWorld* world);

  CRandom* m_random;
  CPdbDatabase* m_dataDatabase;
  CClock* m_clock;
  CStr m_moduleFolder;
  CFileAccess* m_fileAccess;
  int32_t m_deviceProfile;
  CSettings m_settings;
  CWorldManager m_worldManager;
  // The world the player is in, or the world being edited; not owned.
  CWorld* m_currentWorld;
  CFaceList m_faceList;
  CPictureStore m_pictureStore;
};
