#pragma once

#include <cstdint>
#include <vector>

#include "core/Str.h"
#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/GaugeControls.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"

class CItemInstance;
class CItemType;
class CPicture;
class CPlacedObject;

// Trying to open the lock of the view's current target with one of the lockpicks
// carried. Each attempt wears the lockpick; a broken one leaves the list. It reports
// 104 when left or when the lock opened, 103 when an attempt failed on a trapped lock.
class CLockpickDialog : public CScreen {
 public:
  enum : int32_t { kPrevious = 101, kNext = 102, kPick = 103, kLeave = 104 };
  static constexpr int32_t kLockpickSkill = 18;
  static constexpr uint32_t kFailureMs = 1000;

  struct Entry {
    CItemType* type;
    CItemInstance* item;
    CPicture* picture;
    CStr name;
  };

  CLockpickDialog();

  void Draw() override;
  int32_t OnCommand(int32_t id) override;
  int32_t OnTick(int32_t arg) override;

  // Centred on the view's scene; Reset follows.
  void Open();
  // The first lockpick selected, the list rebuilt from the pack, the chance shown.
  void Reset();
  // The lock level (bits 6 to 9) and trap level (bits 10 to 13) of a state word.
  static int32_t LockLevel(uint16_t state) { return (state >> 6) & 0x0F; }
  static int32_t TrapLevel(uint16_t state) { return (state >> 10) & 0x0F; }
  // "very good", "good", "moderate", "slight"; "none" without a lockpick.
  const char* ChanceWord() const;

  CFrameControl m_frame;
  CTextLabel m_title;
  CScaledPicture m_picture;
  CDescriptionBox m_description;
  CPushButton m_previous;
  CPushButton m_next;
  CTextLabel m_chance;
  CPushButton m_pick;
  CPushButton m_leave;
  int32_t m_selected;
  std::vector<Entry> m_entries;
  int32_t m_failed;
  // When the failure text appeared, on the system tick count.
  uint32_t m_failureTime;

 private:
  void BuildList();
  void Show();
  void ShowChance();
  void Attempt();
  CPlacedObject* Target() const;
  int32_t Random(int32_t n) const;
  void Report(int32_t code);
};
