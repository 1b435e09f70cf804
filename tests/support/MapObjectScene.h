#pragma once

#include <cstdint>
#include <vector>

#include "core/Random.h"
#include "support/RecordingServices.h"
#include "support/TestGame.h"

class CGame;
class CMapObject;
class CPalette;

// A picture of the store with a size and an id below the store's first capacity (1500),
// as the map objects measure them.
void AddSizedPicture(CGame* game, uint16_t id, uint16_t width, uint16_t height);
// A palette of the store, read from a palette list as a world brings it; null when it
// cannot be read.
CPalette* AddStorePalette(CTestGame& game, const char* name, const char* text);

// A game context for the map-object kinds: the catalogues started, the recording game
// view, player, script runner, sound listener and city-door flags attached. The random
// generator is seeded with kSeed; the twin, seeded alike, predicts its draws.
class CMapObjectScene {
 public:
  static constexpr uint32_t kSeed = 1;

  CMapObjectScene();
  ~CMapObjectScene();
  CMapObjectScene(const CMapObjectScene&) = delete;
  CMapObjectScene& operator=(const CMapObjectScene&) = delete;

  CGame* Game() { return game.Get(); }
  // A definition of the kind in the catalogue with one name slot per frame id (filled
  // for a nonzero id, empty for 0), the two frame group sizes and the animated word
  // set; null when it cannot be made.
  CMapObject* Add(int32_t kind, const char* name, const std::vector<uint16_t>& frames = {}, uint8_t countA = 0,
                  uint8_t countB = 0);
  // The next draw of the game's generator, predicted by the twin.
  int32_t Predict(int32_t n) { return twin.Next(n); }
  // True when the game's generator has made exactly the draws predicted so far (one
  // more draw of each is spent on the comparison).
  bool InStep();

  CTestGame game;
  CFakeGameView view;
  CRecordingPlayer player;
  CRecordingRunner runner;
  CRecordingSounds sounds;
  CRecordingCityDoor cityDoor;
  CRandom twin;
};
