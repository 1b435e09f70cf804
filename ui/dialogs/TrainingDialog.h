#pragma once

#include <cstdint>

#include "core/Str.h"
#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"

class CNpc;

// A trainer raising one skill of the player by one point for gold. Cancel goes to the
// owner's OnCommand as 18.
class CTrainingDialog : public CScreen {
 public:
  enum : int32_t { kTrain = 17, kCancel = 18 };

  CTrainingDialog();

  void Open(const CNpc* trainer);
  // The labels and the train button from the player's skill and gold.
  void Refresh();
  int32_t OnCommand(int32_t id) override;

  CFrameControl m_frame;
  CTextLabel m_title;
  CTextLabel m_level;
  CTextLabel m_price;
  CTextLabel m_gold;
  CPushButton m_train;
  CPushButton m_cancel;
  const CNpc* m_trainer;
  int32_t m_skill;
  CStr m_skillName;
  int32_t m_limit;
  // Kept from the trainer but not part of the price.
  int32_t m_priceFactor;
  int32_t m_cost;
};
