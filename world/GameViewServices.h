#pragma once

#include <cstdint>

// What the world's maps, map objects and catalogues ask of the game view. The game view
// implements it; tests use a recording fake.
class CGameViewServices {
 public:
  virtual ~CGameViewServices() = default;
  // Stops the music the game view plays, if any, and forgets its channel.
  virtual void StopMusic() = 0;
};
