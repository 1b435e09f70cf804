#pragma once

#include <cstdint>

#include "ui/FullScreen.h"

class CPicture;

struct CIntroPoint {
  int16_t x;
  int16_t y;
};

// Screen code 6: the title written stroke by stroke, every 100 ms a step that uncovers
// a little of the title and throws a spark at the pen; then the whole title, held two
// seconds, and the main menu. A key or a press skips it.
class CIntroScreen : public CFullScreen {
 public:
  static constexpr int32_t kCode = 6;
  static constexpr int32_t kStrokes = 14;
  static constexpr int32_t kMaxPoints = 100;
  static constexpr int32_t kSparks = 4;
  enum : int32_t { kTracing = 0, kTraced = 1, kHolding = 2 };

  CIntroScreen();
  ~CIntroScreen() override;

  void Attach(CGame* game) override;
  int32_t OnKey(int32_t key) override;
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  int32_t OnTick(int32_t arg) override;
  int32_t Open(int32_t value1, void* object1, int32_t value2, void* object2) override;
  void Close() override;

  int16_t strokeLength[kStrokes];
  // Point k of a stroke (from 1) at index k.
  CIntroPoint strokePoints[kStrokes][kMaxPoints];
  CPicture* titlePicture;
  CPicture* tracePicture;
  CPicture* subtitlePicture;
  CPicture* sparkPictures[kSparks];
  uint32_t stepTick;
  int32_t m_titleX;
  int32_t m_titleY;
  int32_t m_subtitleX;
  int32_t m_subtitleY;
  int32_t m_titleExtra;
  int16_t strokeIndex[kStrokes];
  int16_t strokeDelay[kStrokes];

 private:
  void DeletePictures();
  int32_t Leave();
  // One step of every stroke; whether a spark was drawn.
  bool Step();
  void DrawTraceSquare(int32_t stroke, int32_t point);
};
