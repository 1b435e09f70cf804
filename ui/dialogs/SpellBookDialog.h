#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"

class CItemInstance;
class CPicture;
class CSpell;

// The book from which the player picks a spell of schools 1 to 6 (tabs 1 to 6) or a
// scroll or wand of the pack (tab 7). It reports 218 (use) and 219 (close) to its
// parent, which reads the selection; it casts nothing itself.
class CSpellBookDialog : public CScreen {
 public:
  static constexpr int32_t kTabCount = 7;
  static constexpr int32_t kItemTab = 7;
  enum : int32_t {
    kFirstTab = 208,
    kPageUp = 216,
    kPageDown = 217,
    kUse = 218,
    kClose = 219,
  };

  CSpellBookDialog();

  // The tab goes back to 1 only here: it survives closing and reopening.
  void Attach(CGame* game) override;
  void Draw() override;
  int32_t OnCommand(int32_t id) override;
  int32_t OnKey(int32_t key) override;
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  int32_t OnTick(int32_t arg) override;

  // Lays the panel out in the scene's bottom right corner and fills the current tab.
  void Fill();
  bool IsSpellTab() const { return m_tab != kItemTab; }
  // Null on tab 7 or without a selection.
  CSpell* GetSelectedSpell() const;
  // Null on tabs 1 to 6 or without a selection.
  CItemInstance* GetSelectedItem() const;

  int32_t m_tab;
  CPanelControl m_panel;
  CTextLabel m_message;
  CPushButton m_tabs[kTabCount];
  CTextList m_list;
  CPushButton m_pageUp;
  CPushButton m_pageDown;
  CPushButton m_use;
  CPushButton m_close;

 private:
  void FillSpells();
  void FillItems();
  void UpdatePageButtons();
  void SwitchTab(int32_t tab);
  void PlaySound(const char* name);

  // Each tab button's normal and pressed picture: its own tab picture twice.
  CPicture* m_tabPictures[kTabCount][2];
};
