/*
 * Lets the player raise and lower a bet in steps sized to a character's bet limit. Open takes the
 * limit, derives the step from it and starts the bet at one step; the commands in OnCommand then
 * change m_bet, and Update brings the buttons and the shown value into line. OK and Cancel go to
 * the parent, with m_bet left as it stands.
 */
#include "ui/dialogs/BetDialog.h"

#include "core/Str.h"
#include "game/Game.h"
#include "world/NpcList.h"

namespace {

constexpr int32_t kLayout = 15;
constexpr uint32_t kTitleColour = 0xFFFFFF;
constexpr uint32_t kTitleShadow = 0x585858;
constexpr uint32_t kValueColour = 0x000000;
constexpr char kGoldMark = 9;
constexpr uint32_t kAllEdges = 0x0F;

enum : uint16_t { kFrameItem = 19, kTitleItem = 16, kValueItem = 138 };

// The steps by limit: the first row whose top the limit does not pass.
struct StepRow {
  int32_t top;
  int32_t step;
};
constexpr StepRow kStepRows[] = {{100, 10}, {300, 50}, {1000, 100}};
constexpr int32_t kLargeStep = 1000;

}  // namespace

// A limit of 100 gives 10, 101 gives 50, and 1001 passes the last row and gives 1000. The first
// fit wins, so the rows must stay in rising order of top.
int32_t BetStep(int32_t limit) {
  for (const StepRow& row : kStepRows) {
    if (limit <= row.top) return row.step;
  }
  return kLargeStep;
}

CBetDialog::CBetDialog() : m_bet(0), m_limit(0), m_step(10) {}

void CBetDialog::Open(const CNpc* character) {
  Reset();
  if (!m_game) return;
  SetLayout(kLayout);
  CentreOnDisplay();
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  PlaceControl(&m_frame, kFrameItem);
  m_frame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, kAllEdges);
  PlaceControl(&m_title, kTitleItem);
  m_title.SetTextAndStyle("Bet?", CTextLabel::kCentre, 2, kTitleColour, kTitleShadow);
  struct ButtonRow {
    CPushButton* button;
    CInterfaceRole role;
    int32_t command;
  };
  const ButtonRow buttons[] = {
      {&m_plus, CInterfaceRole::PlusSet, kPlus},          {&m_minus, CInterfaceRole::MinusSet, kMinus},
      {&m_maximum, CInterfaceRole::MaximumSet, kMaximum}, {&m_minimum, CInterfaceRole::MinimumSet, kMinimum},
      {&m_ok, CInterfaceRole::OkSet, kOk},                {&m_cancel, CInterfaceRole::CancelSet, kCancel},
  };
  // The command number doubles as the layout item that places the button.
  for (const ButtonRow& row : buttons) {
    PlaceControl(row.button, static_cast<uint16_t>(row.command));
    row.button->SetPictures(m_game->GetInterfaceSet(row.role), row.command, 0);
  }
  PlaceControl(&m_value, kValueItem);
  m_value.SetTextAndStyle("", CTextLabel::kLeft, 2, kValueColour, m_game->m_interfaceColour1);
  m_limit = character ? character->m_betLimit : 0;
  m_step = BetStep(m_limit);
  m_bet = m_step;
  Update();
  Invalidate();
  ResetInput();
}

void CBetDialog::Update() {
  m_plus.SetEnabled(m_bet < m_limit);
  m_maximum.SetEnabled(m_bet < m_limit);
  m_minus.SetEnabled(m_bet > m_step);
  m_minimum.SetEnabled(m_bet > m_step);
  CStr text;
  text.Format("%u%c", static_cast<unsigned>(m_bet), kGoldMark);
  // Rewrites the buffer in place, so it must come before the text is handed to the label.
  EncodeDigitGlyphs(text.GetBuffer());
  m_value.SetText(text.GetText());
}

int32_t CBetDialog::OnCommand(int32_t id) {
  switch (id) {
    case kPlus:
      m_bet += m_step;
      // The bet can leave the step grid here: with limit 120 and step 50 it goes 50, 100, 120, and
      // minus then gives 70 and 50.
      if (m_bet > m_limit) m_bet = m_limit;
      break;
    case kMinus:
      m_bet -= m_step;
      if (m_bet < m_step) m_bet = m_step;
      break;
    case kMaximum:
      m_bet = m_limit;
      break;
    case kMinimum:
      m_bet = m_step;
      break;
    case kOk:
    case kCancel:
      return m_parent ? m_parent->OnCommand(id) : 0;
    default:
      return 0;
  }
  Update();
  Invalidate();
  Draw();
  return 0;
}
