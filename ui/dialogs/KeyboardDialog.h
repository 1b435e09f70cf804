#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"

// A keyboard drawn as buttons, with which a name is typed without a keyboard. The
// owner opens it as its modal child, gives it the text with SetText and reads GetText
// when Ok (25) comes back; Ok and Cancel (26) go to the owner. The shift state
// capitalises the first letter of each word by itself.
class CKeyboardDialog : public CScreen {
 public:
  enum : int32_t {
    kOk = 25,
    kCancel = 26,
    kFirstLetterKey = 157,  // q w e r t y u i o p, a s d f g h j k l, z x c v b n m
    kFirstDigitKey = 183,   // 1 to 9, then 0
    kSpaceKey = 193,
    kShiftKey = 194,
    kBackspaceKey = 195,
  };
  enum : uint8_t { kLower = 0, kNextUpper = 1, kCapsLock = 2 };
  static constexpr int32_t kLetterCount = 26;
  static constexpr int32_t kDigitCount = 10;
  static constexpr int32_t kMaxLength = 50;

  CKeyboardDialog();

  void Open();
  int32_t OnCommand(int32_t id) override;

  void SetText(const char* text);
  const char* GetText() const { return m_entry.GetText(); }
  void ShowShiftState();
  // The character as its lower-case code.
  void TypeChar(char c);
  void Backspace();
  void CycleShift();

  CFrameControl m_frame;
  CFrameControl m_keyFrame;
  CPanelControl m_tile;
  CPushButton m_digits[kDigitCount];
  CPushButton m_letters[kLetterCount];  // in key order, from kFirstLetterKey
  CPushButton m_backspace;
  CPushButton m_shift;
  CPushButton m_space;
  CPushButton m_ok;
  CPushButton m_cancel;
  CTextEntry m_entry;
  CFrameControl m_indicatorFrame;
  CTextLabel m_indicator;
  uint8_t m_shiftState;

 private:
  void PlayClick();
};
