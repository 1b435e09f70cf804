#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "play/GameView.h"
#include "support/ScreenHost.h"
#include "support/ViewWorld.h"
#include "world/MapObject.h"

class CSound;

// A map object that sounds where it stands: its sound name on the floor, a second name
// of its own in the upper cell.
class CViewHumObject : public CMapObject {
 public:
  const char* GetAmbientSound(CPlacedObject* inst, CMapCell* cell) override;
  const char* GetUpperAmbientSound(CPlacedObject* inst, CMapCellExtra* cell) override;
  const char* m_upperSound = nullptr;
};

// The game view, current on the screen host with the view world's middle surface map
// in its grid and the player at grid cell (17, 17) facing north; sounds and sounding
// objects on demand.
class CViewSoundKit {
 public:
  static constexpr int32_t kPlayerCell = 17;

  CViewSoundKit();
  ~CViewSoundKit();
  CViewSoundKit(const CViewSoundKit&) = delete;
  CViewSoundKit& operator=(const CViewSoundKit&) = delete;

  // The map in the grid and the player in the middle of it, at rest.
  void Place(CMap* map);
  // A catalogue sound of that name.
  CSound* AddSound(const char* name);
  // A sounding object of the kind (kept by the kit) with the sound name, and the name
  // it gives in an upper cell.
  CMapObject* Hum(uint8_t kind, const char* sound, const char* upperSound = nullptr);
  CMapCell* Grid(int32_t x, int32_t y) { return view->GetCell(x, y); }
  CMapCellExtra* Upper(int32_t x, int32_t y) { return view->GetUpperCell(x, y); }

  CScreenHost host;
  CViewWorld world;
  CGameView* view = nullptr;

 private:
  std::vector<std::unique_ptr<CViewHumObject>> m_objects;
};
