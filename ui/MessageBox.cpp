/*
 * Sizes a framed message around its text and a set of buttons chosen by bit mask, then turns a
 * key, a tap or a button into a command. CGame::LayoutMessageBox prepares the text box first,
 * since Open measures the text still pending in it; Open then fixes the size and position, and
 * last the places of buttons and text. Long text is shown in pages: while text is pending, Draw
 * swaps the buttons for "Continue", whose command draws the box again, and afterwards puts the
 * mask's buttons back.
 */
#include "ui/MessageBox.h"

#include <algorithm>

#include "core/Memory.h"
#include "game/Game.h"
#include "media/TextRenderer.h"
#include "ui/TextBox.h"
#include "world/GameViewServices.h"

namespace {

struct CButtonRow {
  uint32_t bit;
  const char* caption;
};
// The row order gives each button its index in m_buttons and, through AddMaskButtons, its place
// from left to right.
constexpr CButtonRow kButtonRows[CMessageBox::kButtonCount] = {
    {CMessageBox::kOk, "Ok"},           {CMessageBox::kCancel, "Cancel"}, {CMessageBox::kYes, "Yes"},
    {CMessageBox::kNo, "No"},           {CMessageBox::kContinue, "Continue"}, {CMessageBox::kLeft, "Left"},
    {CMessageBox::kRight, "Right"},     {CMessageBox::kOpen, "Open"},     {CMessageBox::kDisarm, "Disarm"},
    {CMessageBox::kPick, "Pick"},
};

// The box's measures by profile family.
struct CBoxLayout {
  CProfileFamily family;
  int32_t buttonsPadding;  // added to the buttons' width
  int32_t gap;             // between buttons
  int32_t margin;          // left and right of the text
  int32_t extraWidth;
  int32_t top;             // above the text and below the buttons
  int32_t minimumHeight;
  int32_t buttonsX;        // added to the centred buttons' start
  int32_t buttonsY;        // added to the buttons' row
};
// LayoutFor falls back to the second row, so Normal has to stay there.
constexpr CBoxLayout kBoxLayouts[] = {
    {CProfileFamily::Small, 10, 3, 20, 0, 34, 100, 5, 4},
    {CProfileFamily::Normal, 30, 5, 24, 0, 41, 154, 15, 0},
    {CProfileFamily::Large, 30, 5, 24, 20, 50, 154, 15, 0},
};
constexpr int32_t kMinimumWidth = 180;
// The buttons' row below the text box when the box swaps "Continue" and the mask.
constexpr int32_t kButtonsBelowText = 41;
constexpr int32_t kButtonRowHeight = 20;
constexpr int32_t kSingleLineDrop = 10;

// Lines a page shows, by profile; every other profile shows kPageLines.
struct CPageRow {
  int32_t profile;
  int32_t lines;
};
constexpr CPageRow kPageRows[] = {{2, 8}, {6, 8}, {7, 8}, {12, 8}, {13, 8}, {16, 8}, {5, 6}, {8, 6}};
constexpr int32_t kPageLines = 10;

// On this profile a box centred while the main menu is current moves right by a quarter
// of the screen.
constexpr int32_t kShiftedMenuProfile = 16;
constexpr int32_t kMainMenuCode = 9;

// Which shown button a key answers, first match first.
struct CKeyRow {
  int32_t key;
  uint32_t bits[3];
};
// A 0 fills an unused place; OnKey skips it.
constexpr CKeyRow kKeyRows[] = {
    {3006, {CMessageBox::kOk, CMessageBox::kYes, CMessageBox::kContinue}},
    {3007, {CMessageBox::kCancel, CMessageBox::kNo, 0}},
};

// The message text's style.
constexpr int32_t kTextFont = 1;
constexpr uint32_t kTextColour0 = 0x161616;
constexpr uint32_t kTextColour1 = 0x161616;
constexpr uint32_t kTextColour2 = 0x285050;
constexpr uint32_t kTextSecond = 0x94D6E7;
constexpr int32_t kTextBackgroundPiece = 4;

const CBoxLayout& LayoutFor(const CGame* game) {
  const CProfileFamily family = GetProfileFamily(game ? game->m_deviceProfile : 0);
  for (const CBoxLayout& layout : kBoxLayouts) {
    if (layout.family == family) return layout;
  }
  return kBoxLayouts[1];
}

int32_t PageLines(const CGame* game) {
  const int32_t profile = game ? game->m_deviceProfile : 0;
  for (const CPageRow& row : kPageRows) {
    if (row.profile == profile) return row.lines;
  }
  return kPageLines;
}

int32_t ButtonIndex(uint32_t bit) {
  for (int32_t i = 0; i < CMessageBox::kButtonCount; ++i) {
    if (kButtonRows[i].bit == bit) return i;
  }
  return -1;
}

// Centred on a screen side; a box larger than the screen starts at 0.
int32_t CentreOn(int32_t outer, int32_t inner) { return std::max(0, (outer - inner) / 2); }

void ResetMessageText(CGame* game, CTextBox* textBox) {
  textBox->Reset(kTextFont, kTextColour0, kTextColour1, kTextColour2, kTextSecond,
                 game->GetInterfacePicture(CInterfaceRole::ButtonAndArrowPictures, kTextBackgroundPiece));
  textBox->m_prefixWidth = 0;
  textBox->m_drawBackground = 0;
  textBox->m_centred = 1;
}

}  // namespace

CMessageBox::CMessageBox() : m_buttonBits(), m_textBox(nullptr), m_ownsTextBox(0), m_mask(0), m_buttonCount(0) {}

CMessageBox::~CMessageBox() {
  // Open only stores the caller's pointer, so the text box is deleted only when m_ownsTextBox has
  // been set.
  if (m_ownsTextBox) delete m_textBox;
}

void CMessageBox::Attach(CGame* game) {
  CScreen::Attach(game);
  for (int32_t i = 0; i < kButtonCount; ++i) {
    m_buttonBits[i] = kButtonRows[i].bit;
    m_buttons[i].Attach(this);
  }
}

CTextButton* CMessageBox::GetButton(uint32_t bit) {
  const int32_t i = ButtonIndex(bit);
  return i >= 0 ? &m_buttons[i] : nullptr;
}

bool CMessageBox::IsButtonShown(uint32_t bit) const {
  const int32_t i = ButtonIndex(bit);
  return i >= 0 && m_controls.IndexOf(&m_buttons[i]) >= 0 && m_buttons[i].IsShown();
}

int32_t CMessageBox::ButtonGap() const { return LayoutFor(m_game).gap; }

void CMessageBox::AddButton(uint32_t bit) {
  const int32_t i = ButtonIndex(bit);
  if (i < 0) return;
  // The bit doubles as the command id, which is how OnCommand knows the button.
  m_buttons[i].Setup(kButtonRows[i].caption, static_cast<int32_t>(bit), 0, 0);
  AddControl(&m_buttons[i]);
}

void CMessageBox::AddMaskButtons() {
  for (const CButtonRow& row : kButtonRows) {
    if (m_mask & row.bit) AddButton(row.bit);
  }
}

int32_t CMessageBox::ButtonsWidth() const {
  int32_t width = 0;
  for (int32_t i = 0; i < GetControlCount(); ++i) width += GetControl(i)->m_w + (i > 0 ? ButtonGap() : 0);
  return width;
}

void CMessageBox::LayoutButtons(int32_t x0, int32_t y0) {
  int32_t cursor = x0;
  for (int32_t i = 0; i < GetControlCount(); ++i) {
    CControl* button = GetControl(i);
    // "Continue" is centred by itself, whatever x0 is, and does not move the cursor for the
    // others.
    if (button == &m_buttons[ButtonIndex(kContinue)]) {
      button->MoveTo(m_x + (m_w - button->m_w) / 2, m_y + y0);
      continue;
    }
    button->MoveTo(m_x + cursor, m_y + y0);
    cursor += button->m_w + ButtonGap();
  }
}

void CMessageBox::Open(CTextBox* text, uint32_t mask, bool centreOnDisplay) {
  m_textBox = text;
  m_mask = mask;
  // Buttons left from an earlier message go first, or they would count in the width and the row.
  ClearControls();
  m_buttonCount = CountBits16(static_cast<uint16_t>(mask));
  AddMaskButtons();
  const CBoxLayout& layout = LayoutFor(m_game);
  const int32_t buttons = ButtonsWidth() + layout.buttonsPadding;

  CGameViewServices& view = ViewServicesOrDefaults(m_game ? m_game->m_gameView : nullptr);
  int32_t sceneX, sceneY, sceneW, sceneH;
  view.GetSceneRect(&sceneX, &sceneY, &sceneW, &sceneH);
  int32_t lines = 0;
  int32_t widest = 0;
  // The text is measured at four fifths of the scene's width, the width LayoutMessageBox gives the
  // text box.
  if (text) text->MeasurePending(sceneW * 4 / 5, &lines, &widest);
  lines = std::min(lines, PageLines(m_game));
  widest = std::max(widest, buttons);
  // On the Normal layout content 200 wide gives 200 + 48 = 248, while 100 gives 148 and is raised
  // to 180.
  m_w = std::max(kMinimumWidth, widest + 2 * layout.margin + layout.extraWidth);
  const int32_t textWidth = m_w - 2 * layout.margin;

  const bool hasButtons = GetControlCount() > 0;
  const int32_t rows = lines + (hasButtons ? 1 : 0);
  const int32_t lineHeight = m_textRenderer ? m_textRenderer->GetLineHeight() : 0;
  m_h = (lineHeight + 1) * rows + 2 * layout.top + 5;
  int32_t textTop = layout.top;
  // A box that is too low is raised and the text moved down by part of the missing height, which
  // is why textTop is worked out before m_h changes. On the Normal layout with line height 12,
  // three lines and buttons give 13 * 4 + 82 + 5 = 139, so the text starts at 15 / 4 + 41 = 44 and
  // the height becomes 154.
  if (m_h < layout.minimumHeight) {
    textTop = (layout.minimumHeight - m_h) / (hasButtons ? 4 : 2) + layout.top + (lines == 1 ? kSingleLineDrop : 0);
    m_h = layout.minimumHeight;
  }

  if (centreOnDisplay) {
    int32_t screenW, screenH;
    view.GetScreenSize(&screenW, &screenH);
    m_x = CentreOn(screenW, m_w);
    m_y = CentreOn(screenH, m_h);
    CGameScreen* menu = m_game ? m_game->GetScreenByCode(kMainMenuCode) : nullptr;
    if (m_game && m_game->m_deviceProfile == kShiftedMenuProfile && menu && m_game->m_currentScreen == menu) {
      m_x += screenW / 4;
    }
  } else {
    CentreOnView();
  }

  // The width in buttons includes the padding, which pulls the start left by half of it; buttonsX
  // puts that back, 15 against a padding of 30 on the Normal layout. The box's position must be
  // final by now, because the buttons are moved to places counted from it.
  LayoutButtons((m_w - buttons) / 2 + layout.buttonsX, m_h - layout.top - kButtonRowHeight + layout.buttonsY);
  if (text) {
    text->SetBounds(m_x + layout.margin, m_y + textTop, textWidth, m_h - 2 * layout.top - kButtonRowHeight);
    text->m_instant = 1;
  }
  ResetInput();
}

void CMessageBox::DrawFrameAndText() {
  m_game->DrawFrame9(m_game->GetInterfaceSet(CInterfaceRole::MessageFrame), true, m_x, m_y, m_w, m_h);
  if (m_textBox) m_textBox->Draw();
}

void CMessageBox::Draw() {
  if (!m_game) return;
  DrawFrameAndText();
  // Counted from the box's top: on the Normal layout at minimum height the text is 154 - 82 - 20 =
  // 52 high, and 52 + 41 = 93 is the row Open used.
  const int32_t buttonsY = (m_textBox ? m_textBox->m_h : 0) + kButtonsBelowText;
  CTextButton* more = GetButton(kContinue);
  if (m_textBox && m_textBox->GetPendingCount() > 0) {
    if (!IsButtonShown(kContinue)) {
      for (CTextButton& button : m_buttons) RemoveControl(&button);
      AddButton(kContinue);
      LayoutButtons(0, buttonsY);
      DrawFrameAndText();
    }
    more->Draw();
    return;
  }
  if (IsButtonShown(kContinue)) {
    // "Continue" goes first, so that it comes back only if the mask asks for it.
    RemoveControl(more);
    AddMaskButtons();
    LayoutButtons((m_w - ButtonsWidth()) / 2, buttonsY);
    m_game->DrawFrame9(m_game->GetInterfaceSet(CInterfaceRole::MessageFrame), true, m_x, m_y, m_w, m_h);
    // The frame's centre covers the text: the last page is shown again over it.
    if (m_textBox) m_textBox->DrawLines();
  }
  for (int32_t i = 0; i < GetControlCount(); ++i) GetControl(i)->Draw();
}

int32_t CMessageBox::OnCommand(int32_t id) {
  const uint16_t bits = static_cast<uint16_t>(id);
  if (bits == kContinue) {
    // The command stays inside the box: it is neither passed to the parent nor returned.
    if (m_textBox) m_textBox->m_fedCount = 0;
    Draw();
    return 0;
  }
  // A parent gets the full id. Without one the result is the button's bit, and the 0 of a box with
  // no buttons becomes 1, to differ from the 0 that OnKey and OnPen return for ignored input.
  if (m_parent) return m_parent->OnCommand(id);
  return bits ? bits : 1;
}

int32_t CMessageBox::OnKey(int32_t key) {
  if (IsInputStale()) return 0;
  // A box without buttons takes any key as its answer.
  if (GetControlCount() == 0) return OnCommand(0);
  for (const CKeyRow& row : kKeyRows) {
    if (row.key != key) continue;
    for (uint32_t bit : row.bits) {
      // The first shown button wins: key 3007 on a box with "Yes" and "No" finds no "Cancel" and
      // answers "No".
      if (bit && IsButtonShown(bit)) return OnCommand(static_cast<int32_t>(bit));
    }
    return 0;
  }
  return 0;
}

int32_t CMessageBox::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  if (FilterPen(down, drag)) return 0;
  if (GetControlCount() == 0) {
    const bool inside = x >= m_x && x < m_x + m_w && y >= m_y && y < m_y + m_h;
    return !down && !drag && inside ? OnCommand(0) : 0;
  }
  return CScreen::OnPen(x, y, down, drag);
}

int32_t CMessageBox::OnTick(int32_t /*arg*/) { return 0; }

void CGame::LayoutMessageBox(const char* text, uint32_t buttons, CTextBox* textBox, CMessageBox* box,
                             CScreen* owner) {
  if (!textBox || !box) return;
  if (!box->m_game) box->Attach(this);
  int32_t sceneX, sceneY, sceneW, sceneH;
  ViewServicesOrDefaults(m_gameView).GetSceneRect(&sceneX, &sceneY, &sceneW, &sceneH);
  textBox->SetBounds(textBox->m_x, textBox->m_y, sceneW * 4 / 5, textBox->m_h);
  // Without an owner the text box takes the game context from the box.
  textBox->Attach(owner ? owner : box);
  textBox->Clear();
  // The text has to be in before Open, which sizes the box from what is pending.
  textBox->AddText(text, 1, 0);
  ResetMessageText(this, textBox);
  box->Open(textBox, buttons, true);
  // Again, now that the box has its final size.
  ResetMessageText(this, textBox);
}

int32_t CGame::ShowMessage(const char* text, uint32_t buttons, CTextBox* textBox, CMessageBox* box,
                           CScreen* owner) {
  LayoutMessageBox(text, buttons, textBox, box, owner);
  if (!box) return 0;
  box->Reset();
  // Without an owner the box is laid out and reset but not opened here. The return value is 0
  // either way, so the chosen button arrives through OnCommand.
  if (owner) owner->OpenChild(box);
  return 0;
}
