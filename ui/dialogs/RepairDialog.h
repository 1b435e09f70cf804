#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "core/Str.h"
#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/GaugeControls.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"

class CItemInstance;
class CItemType;
class CPalette;
class CPicture;

// An item one of the repair dialogs lists; the fields a list does not use stay empty.
struct CRepairEntry {
  CItemType* type = nullptr;
  CItemInstance* item = nullptr;
  CPicture* picture = nullptr;
  CPalette* palette = nullptr;
  CStr name;
  // What the smith charges for it, at least 1.
  int32_t price = 0;
};

// The player repairing damaged weapons and armour with a repair hammer of the pack.
// Each attempt wears the hammer and may fail. Cancel reports 26 to the parent.
class CRepairDialog : public CScreen {
 public:
  enum : int32_t { kList = 24, kRepair = 25, kCancel = 26, kPrevious = 29, kNext = 30, kPageUp = 33, kPageDown = 34 };

  CRepairDialog();

  // The hammer used is selected when it is listed.
  void Open(CItemInstance* hammer);
  int32_t OnCommand(int32_t id) override;
  // Controls take no ticks.
  int32_t OnTick(int32_t arg) override;

  void BuildLists();
  void ShowHammer();
  void FillItemList();
  void Attempt();

  CFrameControl m_frame;
  CTextLabel m_title;
  CTextLabel m_hammerCaption;
  CScaledPicture m_hammerPicture;
  CPushButton m_previous;
  CPushButton m_next;
  CDescriptionBox m_hammerDescription;
  CTextLabel m_itemCaption;
  CTextList m_list;
  CPushButton m_pageUp;
  CPushButton m_pageDown;
  CPushButton m_repair;
  CPushButton m_cancel;
  TPointerList<CRepairEntry> m_hammers;
  TPointerList<CRepairEntry> m_items;
  int32_t m_skill;
  int32_t m_hammer;
};

// A smith repairing an item fully for gold at the smith's rate. Cancel reports 26 to
// the parent.
class CSmithRepairDialog : public CScreen {
 public:
  enum : int32_t { kList = 24, kRepair = 25, kCancel = 26, kPageUp = 33, kPageDown = 34 };

  CSmithRepairDialog();

  // The rate is the smith's price factor in tenths.
  void Open(int32_t rate);
  int32_t OnCommand(int32_t id) override;
  // Controls take no ticks.
  int32_t OnTick(int32_t arg) override;

  void FillList(int32_t selected);
  void ShowGold();
  void Repair();

  CFrameControl m_frame;
  CTextLabel m_title;
  CFrameControl m_panel;
  CTextLabel m_gold;
  CTextLabel m_caption;
  CTextList m_list;
  CPushButton m_pageUp;
  CPushButton m_pageDown;
  CPushButton m_repair;
  CPushButton m_cancel;
  TPointerList<CRepairEntry> m_items;
  int32_t m_rate;
};
