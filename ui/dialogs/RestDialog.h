#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/Portraits.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"

class CNpc;
class CPicture;

// The camp fire the player watches while resting: an hour counter from 1 to 8, one a
// second, then a wake-up message and Ok, which reports 5. At an inn (an innkeeper
// given) the dialog also serves the inn's food; in the open the view does the
// recovery and tells the dialog whether it rained.
class CRestDialog : public CScreen {
 public:
  static constexpr int32_t kFireFrames = 8;
  static constexpr int32_t kLastHour = 8;
  static constexpr uint32_t kHourMs = 1000;
  enum : int32_t { kOk = 5 };

  CRestDialog();
  ~CRestDialog() override;

  void Draw() override;
  int32_t OnCommand(int32_t id) override;
  int32_t OnTick(int32_t arg) override;

  // A new run at hour 1; the fire pictures are made at the first call.
  void Open(const CNpc* innkeeper);
  void SetRaining(int32_t raining) { m_raining = raining; }
  // The controls cleared and the fire pictures freed.
  void Release();

  CPicture* m_fire[kFireFrames];
  const CNpc* m_innkeeper;
  CFrameControl m_frame;
  CFrameControl m_innerFrame;
  CTextLabel m_title;
  CTextLabel m_counterLabel;
  CTextLabel m_hoursLabel;
  CTextLabel m_message;
  CPushButton m_ok;
  CAnimationControl m_animation;
  int32_t m_counter;
  // The last step, on the system tick count.
  uint32_t m_lastStep;
  int32_t m_raining;

 private:
  void ShowCounter();
  void WakeUp();
};
