#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "ui/TextBox.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"
#include "ui/dialogs/EnchantEntryDialogs.h"

class CEffect;
class CEffectList;
class CItemInstance;
class CNpc;

// Composes the enchantments of one item: the entries, the storage they need against the
// storage allowed and, with an enchanter, the price. It reports 25 (enchanted, or
// nothing to do) and 26 (cancelled) to its parent; the item is untouched until Ok.
class CEnchantDialog : public CScreen {
 public:
  enum : int32_t { kOk = 25, kCancel = 26, kList = 257, kAdd = 281, kModify = 282, kRemove = 283 };
  enum : int32_t { kIdle = 0, kEditing = 1, kMessage = 2, kDone = 3 };

  CEnchantDialog();
  ~CEnchantDialog() override;

  void Open(const CNpc* enchanter, CItemInstance* item, int32_t enchanterStorage);
  int32_t OnCommand(int32_t id) override;

  int32_t m_state;
  CItemInstance* m_item;
  const CNpc* m_enchanter;
  int32_t m_context;
  CEffectList* m_effects;  // owned until Ok hands it to the item
  int32_t m_price;
  int32_t m_available;
  int32_t m_maximum;
  CEffect* m_edited;  // owned while an entry dialog is open
  int32_t m_editedIndex;
  bool m_editedIsNew;
  CEnchantSpellDialog m_spellDialog;
  CEnchantEffectDialog m_effectDialog;
  CTextBox m_messageText;
  CMessageBox m_messageBox;
  CFrameControl m_frame;
  CFrameControl m_innerFrame;
  CFrameControl m_listFrame;
  CTextLabel m_title;
  CTextLabel m_itemCaption;
  CTextLabel m_itemName;
  CTextLabel m_storageCaption;
  CTextLabel m_storage;
  CTextLabel m_priceCaption;
  CTextLabel m_priceValue;
  CTextLabel m_goldCaption;
  CTextLabel m_gold;
  CTextLabel m_listCaption;
  CTextList m_list;
  CPushButton m_add;
  CPushButton m_modify;
  CPushButton m_remove;
  CPushButton m_ok;
  CPushButton m_cancel;

 private:
  void Recompute();
  void RefreshList();
  void OpenEntryDialog();
  void FinishEntry(int32_t command);
  void Confirm();
  void ShowMessage(const char* text, int32_t state);
  void Report(int32_t command);
};
