#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"

// The player's mark slots: after a mark spell Ok stores the current position in the
// selected slot, after a recall spell Ok travels to it. It reports 232 in every case.
class CMarkRecallDialog : public CScreen {
 public:
  enum : int32_t { kOk = 231, kLeave = 232, kPageUp = 234, kPageDown = 235 };

  CMarkRecallDialog();

  void Draw() override;
  int32_t OnCommand(int32_t id) override;

  // Mark mode first gives the player every slot the attributes allow.
  void Open(int32_t mark);

  int32_t m_mark;
  CPanelControl m_panel;
  CTextLabel m_title;
  CTextList m_list;
  CPushButton m_pageUp;
  CPushButton m_pageDown;
  CPushButton m_ok;
  CPushButton m_leave;

 private:
  void FillList(bool keepSelection);
  void MarkSelected();
  void RecallSelected();
};
