#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Screen.h"

class CTextBox;

// The game's modal message dialog: a framed box that shows a message text box page by
// page ("Continue" while lines wait) and then the buttons of a mask. Opened as a
// screen's modal child; the chosen button's bit goes to the parent's OnCommand.
class CMessageBox : public CScreen {
 public:
  static constexpr int32_t kButtonCount = 10;
  enum : uint32_t {
    kOk = 1,
    kCancel = 2,
    kYes = 4,
    kNo = 8,
    kContinue = 16,
    kLeft = 32,
    kRight = 64,
    kOpen = 128,
    kDisarm = 256,
    kPick = 512,
  };

  CMessageBox();
  ~CMessageBox() override;

  void Attach(CGame* game) override;
  void Draw() override;
  int32_t OnCommand(int32_t id) override;
  int32_t OnKey(int32_t key) override;
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  int32_t OnTick(int32_t arg) override;

  // Lays the box out for the text box's queued lines and the mask, centred on the
  // screen or on the game view's scene; the caller then resets the box and opens it as
  // a child.
  void Open(CTextBox* text, uint32_t mask, bool centreOnDisplay);
  // The box deletes its text box when destroyed.
  void OwnTextBox() { m_ownsTextBox = 1; }
  // The button of one of the ten bits, with its caption and the bit as command; any
  // other value does nothing.
  void AddButton(uint32_t bit);
  void LayoutButtons(int32_t x0, int32_t y0);
  // The listed buttons' widths with the gaps between them.
  int32_t ButtonsWidth() const;
  bool IsButtonShown(uint32_t bit) const;
  CTextButton* GetButton(uint32_t bit);

  uint32_t m_buttonBits[kButtonCount];
  CTextBox* m_textBox;
  int32_t m_ownsTextBox;
  uint32_t m_mask;
  int32_t m_buttonCount;
  CTextButton m_buttons[kButtonCount];

 private:
  int32_t ButtonGap() const;
  void AddMaskButtons();
  void DrawFrameAndText();
};
