#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"

class CItemInstance;

// The panel from which the player picks a potion to drink: one line a potion type,
// rarest first. It reports 224 (drink) and 225 (close) to its parent, which reads the
// selected potion.
class CPotionDialog : public CScreen {
 public:
  enum : int32_t { kPageUp = 222, kPageDown = 223, kDrink = 224, kClose = 225 };

  void Draw() override;
  int32_t OnCommand(int32_t id) override;
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  int32_t OnTick(int32_t arg) override;

  // Lays the panel out in the scene's bottom right corner and lists the potions.
  void Fill();
  // The first instance of the selected line's type; null without a selection.
  CItemInstance* GetSelectedPotion() const;

  CPanelControl m_panel;
  CTextLabel m_title;
  CTextList m_list;
  CPushButton m_pageUp;
  CPushButton m_pageDown;
  CPushButton m_drink;
  CPushButton m_close;

 private:
  void FillList();
  void UpdatePageButtons();
};
