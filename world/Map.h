#pragma once

#include <cstdint>

#include "core/NamedObject.h"

class CGame;
class CWorld;

// One map of a world.
class CMap : public CNamedObject {
 public:
  CMap();
  ~CMap() override;

  void SetGame(CGame* game) { m_game = game; }
  void SetWorld(CWorld* world) { m_world = world; }

  CGame* m_game;
  CWorld* m_world;
  uint16_t m_firstBodyRecordId;
};
