#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/GameViewServices.h"

// A game view that answers from fields a test sets and records the calls it receives.
class CFakeGameView : public CGameViewServices {
 public:
  struct Placement {
    CMap* map;
    CMonster* monster;
    int32_t x;
    int32_t y;
  };
  struct PoisonMark {
    int32_t slot;
    uint16_t shade;
  };
  struct SpriteRefresh {
    CMap* map;
    CMonster* monster;
  };
  struct Message {
    std::string text;
    int32_t buttons;
    std::string sound;  // empty for none
  };

  int32_t GetPlayerX() override { return playerX; }
  int32_t GetPlayerY() override { return playerY; }
  int32_t GetHeading() override { return heading; }
  bool IsStepping() override { return stepping; }
  bool IsSurface() override { return surface; }
  CMap* GetCurrentMap() override { return currentMap; }
  int32_t GetShakeCounter() override { return shakeCounter; }
  void SetShakeCounter(int32_t value) override { shakeCounter = value; }
  void MarkCreaturePoisoned(int32_t slot, uint16_t shade) override;
  void RefreshMonsterSprite(CMap* map, CMonster* monster) override;
  uint16_t NextSerial() override { return serial++; }
  int32_t GetHour() override { return hour; }
  int32_t GetDay() override { return day; }
  int32_t GetCloudiness() override { return cloudiness; }
  int32_t GetRain() override { return rain; }
  void PlaceMonster(CMap* map, CMonster* monster, int32_t x, int32_t y) override;
  void QueueMessage(const char* text, int32_t buttons, const char* sound) override;
  void StopMusic() override { ++stopMusicCalls; }

  // State the view answers with.
  int32_t playerX = 17;
  int32_t playerY = 17;
  int32_t heading = 0;
  bool stepping = false;
  bool surface = false;
  CMap* currentMap = nullptr;
  int32_t shakeCounter = 0;
  uint16_t serial = 0;  // the running container serial
  int32_t hour = 12;
  int32_t day = 1;
  int32_t cloudiness = 0;
  int32_t rain = 0;

  // What the view was asked to do, in call order.
  std::vector<Placement> placements;
  std::vector<PoisonMark> poisonMarks;
  std::vector<SpriteRefresh> spriteRefreshes;
  std::vector<Message> messages;
  int32_t stopMusicCalls = 0;
};
