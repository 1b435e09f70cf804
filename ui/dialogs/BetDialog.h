#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"

class CNpc;

// Sets the bet of a card game against a character; Ok (25) and Cancel (26) go to the
// parent screen, which reads the bet on Ok.
class CBetDialog : public CScreen {
 public:
  enum : int32_t { kOk = 25, kCancel = 26, kPlus = 134, kMinus = 135, kMaximum = 136, kMinimum = 137 };

  CBetDialog();

  void Open(const CNpc* character);
  int32_t OnCommand(int32_t id) override;

  CFrameControl m_frame;
  CTextLabel m_title;
  CPushButton m_plus;
  CPushButton m_minus;
  CPushButton m_maximum;
  CPushButton m_minimum;
  CTextLabel m_value;
  CPushButton m_ok;
  CPushButton m_cancel;
  int32_t m_bet;
  int32_t m_limit;
  int32_t m_step;

 private:
  void Update();
};

// The bet's step for a character's limit: also the smallest bet.
int32_t BetStep(int32_t limit);
