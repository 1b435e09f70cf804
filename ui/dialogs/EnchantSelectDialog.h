#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "ui/TextBox.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"
#include "ui/dialogs/EnchantDialog.h"

class CEffect;
class CItemInstance;
class CNpc;

// An enchanter recharging a wand for gold. It reports 25 (finished, also when the wand
// could not be recharged) and 26 (cancelled) to its parent.
class CRechargeDialog : public CScreen {
 public:
  enum : int32_t { kOk = 25, kCancel = 26 };
  enum : int32_t { kIdle = 0, kNoGold = 1, kResult = 2 };

  CRechargeDialog();

  void Open(const CNpc* enchanter, CItemInstance* wand);
  int32_t OnCommand(int32_t id) override;

  int32_t m_state;
  int32_t m_cost;
  const CNpc* m_enchanter;
  CItemInstance* m_item;
  const CEffect* m_effect;
  CFrameControl m_frame;
  CTextLabel m_title;
  CDescriptionBox m_description;
  CTextLabel m_costText;
  CPushButton m_ok;
  CPushButton m_cancel;
  CTextBox m_messageText;
  CMessageBox m_messageBox;
};

// The entry point of enchanting and recharging: the items that can take the work, a
// description of the selected one, and the dialog that does it. It reports 279 when it
// is left.
class CEnchantSelectDialog : public CScreen {
 public:
  enum : int32_t { kOk = 25, kList = 274, kPageUp = 275, kPageDown = 276, kClose = 279 };
  enum : int32_t { kIdle = 0, kWorking = 1, kMessage = 2, kRechargeMessage = 3 };

  CEnchantSelectDialog();

  void Open(const CNpc* enchanter, int32_t ownPower, int32_t recharge);
  int32_t OnCommand(int32_t id) override;
  // Null without a selection.
  CItemInstance* GetSelectedItem() const;

  const CNpc* m_enchanter;
  CEnchantDialog m_enchantDialog;
  CRechargeDialog m_rechargeDialog;
  int32_t m_maximumStorage;
  int32_t m_ownPower;
  int32_t m_recharge;
  CFrameControl m_frame;
  CFrameControl m_innerFrame;
  CTextLabel m_title;
  CTextLabel m_listCaption;
  CTextList m_list;
  CPushButton m_pageUp;
  CPushButton m_pageDown;
  CDescriptionBox m_description;
  CTextLabel m_storage;
  CPushButton m_ok;
  CPushButton m_cancel;
  CItemInstance* m_selected;
  int32_t m_state;
  CTextBox m_messageText;
  CMessageBox m_messageBox;

 private:
  void FillList();
  void Describe();
  void Confirm();
  void ShowMessage(const char* text, int32_t state);
  void Leave();
};
