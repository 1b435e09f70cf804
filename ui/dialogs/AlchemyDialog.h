#pragma once

#include <cstdint>
#include <vector>

#include "core/Str.h"
#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/GaugeControls.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "ui/TextBox.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"
#include "world/RecipeList.h"

class CItemInstance;
class CItemType;
class CPalette;
class CPicture;

// Brewing a potion: an apparatus, up to three ingredients in three slots, and one of
// the potions they can make. A brew uses the ingredients whether it succeeds or not.
// Cancel reports 26 to the owner.
class CAlchemyDialog : public CScreen {
 public:
  static constexpr int32_t kSlotCount = 3;
  static constexpr int32_t kAlchemySkill = 16;
  enum : int32_t { kIdle = 0, kQuery = 1, kResult = 2 };
  enum : int32_t {
    kOk = 25,
    kCancel = 26,
    kPotionList = 226,
    kPreviousApparatus = 478,
    kNextApparatus = 479,
  };
  // Per slot: previous and next buttons.
  static constexpr uint16_t kSlotPrevious[kSlotCount] = {482, 486, 490};
  static constexpr uint16_t kSlotNext[kSlotCount] = {483, 487, 491};

  struct Entry {
    CItemType* type;
    CItemInstance* item;
    CPicture* picture;
    CPalette* palette;
    uint16_t count;
    CStr name;
  };

  CAlchemyDialog();

  int32_t OnCommand(int32_t id) override;

  // The apparatus instance used, or null.
  void Open(CItemInstance* apparatus);
  // In percent: below 0 never succeeds, 90 succeeds on 91 of 100 draws.
  static int32_t Chance(int32_t skill, int32_t level);

  int32_t m_state;
  CTextBox m_messageText;
  CMessageBox m_messageBox;
  CFrameControl m_frame;
  CTextLabel m_title;
  CFrameControl m_stepFrames[3];
  CTextLabel m_apparatusCaption;
  CScaledPicture m_apparatusPicture;
  CPushButton m_previousApparatus;
  CPushButton m_nextApparatus;
  CDescriptionBox m_apparatusDescription;
  CTextLabel m_ingredientsCaption;
  CScaledPicture m_slotPictures[kSlotCount];
  CPushButton m_slotPreviousButtons[kSlotCount];
  CPushButton m_slotNextButtons[kSlotCount];
  CDescriptionBox m_slotDescriptions[kSlotCount];
  CTextLabel m_potionCaption;
  CTextList m_potions;
  CPushButton m_ok;
  CPushButton m_cancel;
  std::vector<Entry> m_apparatus;
  std::vector<Entry> m_ingredients;
  CRecipeMatchList m_matches;
  int32_t m_selectedApparatus;
  int32_t m_slots[kSlotCount];
  int32_t m_skill;

 private:
  void Layout();
  void BuildLists();
  void ShowApparatus();
  void ShowSlot(int32_t slot);
  void FillPotions();
  void MarkSlots();
  const CRecipeMatch* SelectedMatch() const;
  const CItemType* SlotType(int32_t slot) const;
  void StepSlot(int32_t slot, int32_t step);
  void Brew(bool forced);
  void ShowMessage(int32_t state, const char* text, uint32_t buttons);
};
