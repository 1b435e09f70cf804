/*
 * Sizes a framed box around a caller's text list and a title, then places Ok, Cancel and, for long
 * lists, two scroll arrows. Open does all the layout in one pass: the title's width sets the box's
 * width, the title's wrapped height pushes the list down, and the buttons hang from the bottom
 * edge. Draw paints the frame first and the controls over it. OnCommand scrolls the list in place,
 * or stores the selected key and returns the command to its caller.
 */
#include "ui/dialogs/ChoiceDialog.h"

#include <algorithm>

#include "game/Game.h"
#include "media/Display.h"
#include "media/TextRenderer.h"
#include "ui/TextList.h"

namespace {

constexpr int32_t kMaxTitleWidth = 340;
constexpr int32_t kMinWidth = 180;
constexpr int32_t kMinHeight = 154;
constexpr int32_t kNarrowTitle = 80;
constexpr int32_t kSideMargin = 50;
constexpr int32_t kTop = 41;
constexpr int32_t kButtonsFromBottom = 70;
constexpr int32_t kArrowW = 20;
constexpr int32_t kArrowH = 12;
constexpr int32_t kArrowGap = 5;
constexpr uint32_t kTitleColour = 0x161616;
constexpr uint32_t kTitleSecond = 0x94D6E7;

// A start of n wide within [0, room): centred on the view's area, then kept on the
// display so the controls' 16-bit coordinates never wrap.
int32_t KeepOnDisplay(int32_t start, int32_t n, int32_t room) {
  // The far edge is fixed first and the near edge last, so a box too big for the room starts at 0.
  // With room 320, start 100 and n 300 give 20; n 400 gives -80 and then 0.
  if (start + n > room) start = room - n;
  return std::max(start, 0);
}

}  // namespace

CChoiceDialog::CChoiceDialog() : m_list(nullptr), m_scrolling(0) {}

int32_t CChoiceDialog::TitleWidth(const char* title, int32_t listWidth) const {
  int32_t widest = 0, lines = 0;
  m_textRenderer->MeasureTextBox(title, listWidth, &widest, &lines);
  if (lines <= 1 || listWidth >= kMaxTitleWidth) return listWidth;
  // A wrapping title gets its one-line width plus one pixel, capped at 340: a title 200 wide over
  // a list 100 wide gives 201, and one 500 wide gives 340. The second measurement can raise the
  // result if it reports a wider line.
  const int32_t oneLine = m_textRenderer->GetTextWidth(title);
  int32_t b = oneLine > kMaxTitleWidth ? kMaxTitleWidth : oneLine + 1;
  m_textRenderer->MeasureTextBox(title, b, &widest, &lines);
  return std::max(b, widest);
}

void CChoiceDialog::Open(CTextList* list, const char* title) {
  ClearControls();
  m_list = list;
  m_scrolling = 0;
  m_resultKey.Assign("");
  if (!list || !m_game || !m_textRenderer) return;
  m_ok.Attach(this);
  m_cancel.Attach(this);
  m_ok.Setup("Ok", kOk, 0, 0);
  m_cancel.Setup("Cancel", kCancel, 0, 0);
  m_up.Attach(this);
  m_down.Attach(this);
  m_up.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::ScrollUpSet), kScrollUp, 0);
  m_down.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::ScrollDownSet), kScrollDown, 0);
  m_up.m_transparent = 1;
  m_down.m_transparent = 1;

  const char* text = title ? title : "";
  m_title.Attach(this);
  m_title.SetTextAndStyle(text, 9, 1, kTitleColour, kTitleSecond);
  m_textRenderer->SelectFont(1, kTitleColour, kTitleSecond);
  const int32_t b = TitleWidth(text, list->m_w);
  list->m_w = static_cast<uint16_t>(b);
  int32_t widest = 0, lines = 0;
  m_textRenderer->MeasureTextBox(text, b, &widest, &lines);
  const int32_t lh = m_textRenderer->GetLineHeight();
  const int32_t e = lh * lines + lh / 2;

  // A title width below 80 gives the minimum box of 180, which leaves the list 180 - 100 = 80.
  // From 80 up the box is 100 wider than the title, so 200 gives 300 and the list keeps 200.
  const int32_t w = b < kNarrowTitle ? kMinWidth : b + 2 * kSideMargin;
  const int32_t h = std::max(list->m_h + e + m_ok.m_h + 102, kMinHeight);
  const int32_t displayW = m_display ? m_display->m_width : CDisplay::kScreenWidth;
  const int32_t displayH = m_display ? m_display->m_height : CDisplay::kScreenHeight;
  const int32_t x = KeepOnDisplay((CDisplay::kViewWidth - w) / 2, w, displayW);
  const int32_t y = KeepOnDisplay((CDisplay::kViewHeight - h) / 3, h, displayH);
  m_x = x;
  m_y = y;
  m_w = w;
  m_h = h;

  list->Attach(this);
  list->SetBounds(x + kSideMargin, y + e + kTop, w - 2 * kSideMargin, list->m_h);
  m_title.SetBounds(x + kSideMargin, y + kTop, b, e);
  m_title.SetText(text);

  const int32_t gap = IsCompactProfile(m_game) ? 3 : 5;
  const int32_t buttonsY = y + h - kButtonsFromBottom;
  m_ok.MoveTo(x + (w - m_cancel.m_w - m_ok.m_w - gap) / 2, buttonsY);
  m_cancel.MoveTo(m_ok.m_x + m_ok.m_w + gap, buttonsY);

  AddControl(list);
  AddControl(&m_title);
  AddControl(&m_ok);
  AddControl(&m_cancel);
  if (list->GetItemCount() > kArrowThreshold) {
    m_scrolling = 1;
    const int32_t arrowX = list->m_x + list->m_w + kArrowGap;
    m_up.SetBounds(arrowX, list->m_y, kArrowW, kArrowH);
    m_down.SetBounds(arrowX, list->m_y + list->m_h - kArrowH, kArrowW, kArrowH);
    AddControl(&m_up);
    AddControl(&m_down);
  }
}

void CChoiceDialog::Draw() {
  if (!m_game) return;
  m_game->DrawFrame9(m_game->GetInterfaceSet(CInterfaceRole::MessageFrame), true, m_x, m_y, m_w, m_h);
  for (int32_t i = 0; i < GetControlCount(); ++i) {
    CControl* control = GetControl(i);
    control->Draw();
    control->ClearDirty();
  }
  Validate();
}

int32_t CChoiceDialog::OnCommand(int32_t id) {
  const int32_t command = static_cast<uint16_t>(id);
  // Scroll commands are used up here and return 0, even at either end of the list. Paging down
  // needs rows below: with 9 items, 8 rows and top 0, 0 + 8 < 9 holds.
  if (m_scrolling && m_list && (command == kScrollUp || command == kScrollDown)) {
    if (command == kScrollUp && m_list->m_top > 0) {
      m_list->PageUp();
      Draw();
    } else if (command == kScrollDown && m_list->m_top + m_list->m_rows < m_list->GetItemCount()) {
      m_list->PageDown();
      Draw();
    }
    return 0;
  }
  m_resultKey.Assign(command == kOk && m_list ? m_list->GetSelectedKey() : "");
  return command;
}

int32_t CChoiceDialog::OnTick(int32_t /*arg*/) { return 0; }
