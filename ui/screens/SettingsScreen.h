#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/FullScreen.h"
#include "ui/TextControls.h"

// A name shown for a binding and the value stored for it.
struct CBindingChoice {
  const char* name;
  int32_t code;
};

// The choices of one binding slot.
struct CBindingChoices {
  const CBindingChoice* choices;
  int32_t count;
};

// Screen code 14: the sound and music volumes, the orientation on devices that turn,
// the 3-D view's size and the key bindings. Every change goes into the settings and the
// registry at once.
class CSettingsScreen : public CFullScreen {
 public:
  static constexpr int32_t kCode = 14;
  static constexpr int32_t kVolumeBoxes = 11;
  static constexpr int32_t kSlots = 9;
  static constexpr int32_t kOrientations = 3;
  enum : int32_t { kPortrait = 0, kLeftLandscape = 1, kRightLandscape = 2 };

  CSettingsScreen();

  void Attach(CGame* game) override;
  int32_t Open(int32_t value1, void* object1, int32_t value2, void* object2) override;
  int32_t OnCommand(int32_t id) override;

  // Desktop profiles bind a key code to each command; device profiles a command code
  // to each hardware button.
  bool IsDesktop() const;
  // The current orientation's binding slot i (0..8) and view size in the settings.
  int32_t* BindingValue(int32_t slot);
  int32_t* ViewSize();
  // What slot i can hold on this profile.
  CBindingChoices SlotChoices(int32_t slot) const;

  CTextLabel m_title;
  CTextLabel m_soundLabel;
  CTextLabel m_musicLabel;
  CColorBox m_soundBoxes[kVolumeBoxes];
  CColorBox m_musicBoxes[kVolumeBoxes];
  CTextLabel m_orientationLabel;
  CMenuLine m_orientationLines[kOrientations];
  CTextLabel m_viewSizeLabel;
  CTextLabel m_viewSizeValue;
  CPushButton m_viewSizeMinus;
  CPushButton m_viewSizePlus;
  CTextLabel m_keysLabel;
  CTextLabel m_slotLabels[kSlots];
  CTextLabel m_slotValues[kSlots];
  CPushButton m_slotMinus[kSlots];
  CPushButton m_slotPlus[kSlots];
  CMenuLine m_defaultKeys;
  CPushButton m_back;
  int32_t m_orientation;
  CBindingChoices m_commands;
  const CBindingChoices* m_desktopKeys;

 private:
  void Layout();
  void ShowVolumes();
  void ShowBindings();
  void ShowViewSize();
  void SetSoundVolume(int32_t volume);
  void SetMusicVolume(int32_t volume);
  void PlayPreview();
  void ChangeOrientation(int32_t orientation);
  void StepBinding(int32_t slot, int32_t step);
  void SetDefaultBindings();
  void StepViewSize(int32_t step);
};
