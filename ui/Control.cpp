/*
 * Holds the state and default behaviour that the screen controls share: rectangle, flags, input
 * mask and links to the owner's game context. A control is built with the mask of its kind,
 * attached to a screen, and then placed from a layout item, in that order, since placing needs the
 * owner's origin. The default handlers return 0 and the default Draw does nothing, so a kind
 * overrides just what it needs. State setters mark the control dirty, while hiding invalidates the
 * owner.
 */
#include "ui/Control.h"

#include "game/Game.h"
#include "media/Display.h"
#include "ui/Screen.h"

namespace {

// The input mask each kind's constructor sets, by kind.
struct KindRow {
  CControlKind kind;
  uint8_t mask;
};
constexpr uint8_t K = CControl::kInputKeys;
constexpr uint8_t P = CControl::kInputPen;
constexpr uint8_t T = CControl::kInputTicks;
constexpr KindRow kKindMasks[] = {
    {CControlKind::Base, 0},          {CControlKind::Animation, T},      {CControlKind::Frame, 0},
    {CControlKind::PushButton, K | P}, {CControlKind::Card, P},           {CControlKind::ImageButton, P},
    {CControlKind::TextButton, K | P}, {CControlKind::CardPile, P},       {CControlKind::TextList, K | P},
    {CControlKind::TextBox, P},        {CControlKind::Portrait, P},       {CControlKind::Panel, 0},
    {CControlKind::ColorBox, 0},       {CControlKind::Automap, P},        {CControlKind::MapPicture, P},
    {CControlKind::StatBars, 0},       {CControlKind::ScaledPicture, 0},  {CControlKind::ItemGrid, K | P},
    {CControlKind::LabelValue, 0},     {CControlKind::PictureButton, P},  {CControlKind::ButtonGrid, P},
    {CControlKind::ProgressBar, 0},    {CControlKind::Typewriter, T},     {CControlKind::TextLabel, 0},
    {CControlKind::TextEntry, T},      {CControlKind::DescriptionBox, 0}, {CControlKind::MenuLine, K | P},
};
// Checks the number of rows only; a kind listed twice in place of another would still compile, and
// the left-out kind would get mask 0.
static_assert(sizeof kKindMasks / sizeof kKindMasks[0] == kControlKindCount, "one row per kind");

}  // namespace

// Matches on the kind stored in the row, so the table need not follow the enum's order.
uint8_t ControlKindInputMask(CControlKind kind) {
  for (const KindRow& row : kKindMasks) {
    if (row.kind == kind) return row.mask;
  }
  return 0;
}

CControl::CControl() : CControl(CControlKind::Base) {}

CControl::CControl(CControlKind kind)
    : m_owner(nullptr),
      m_layoutId(0),
      m_x(0),
      m_y(0),
      m_w(0),
      m_h(0),
      m_flags(0),
      m_inputMask(ControlKindInputMask(kind)),
      m_game(nullptr),
      m_textRenderer(nullptr),
      m_display(nullptr) {}

CControl::~CControl() = default;

// The game, display and text renderer pointers are copies taken now, so a later change in the game
// context needs a new Attach. A null owner clears all of them.
void CControl::Attach(CScreen* owner) {
  m_owner = owner;
  m_game = owner ? owner->m_game : nullptr;
  m_display = m_game ? m_game->m_display : nullptr;
  m_textRenderer = m_game ? m_game->m_textRenderer : nullptr;
}

int32_t CControl::OnKey(int32_t /*key*/) { return 0; }

int32_t CControl::OnPen(int32_t /*x*/, int32_t /*y*/, int32_t /*down*/, int32_t /*drag*/) { return 0; }

int32_t CControl::OnTick(int32_t /*arg*/) { return 0; }

void CControl::Draw() {}

// With the owner at (100, 50), the item {7, 10, 20, 64, 32} gives id 7 at (110, 70), sized 64 by
// 32. The flags are replaced, not merged, so an earlier pressed or checked state is lost. A null
// item clears the flags but keeps the old id and rectangle.
void CControl::SetRect(const uint16_t* item) {
  // Without an owner there is no origin to place from: the control stays unplaced.
  if (!item || !m_owner) {
    m_flags = 0;
    return;
  }
  m_layoutId = item[0];
  m_x = static_cast<uint16_t>(m_owner->m_x + item[1]);
  m_y = static_cast<uint16_t>(m_owner->m_y + item[2]);
  m_w = item[3];
  m_h = item[4];
  m_flags = kPlacedFlags;
}

// Values are cut to 16 unsigned bits, so -1 becomes 65535; callers must pass non-negative absolute
// coordinates.
void CControl::SetBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
  m_x = static_cast<uint16_t>(x);
  m_y = static_cast<uint16_t>(y);
  m_w = static_cast<uint16_t>(w);
  m_h = static_cast<uint16_t>(h);
}

void CControl::MoveTo(int32_t x, int32_t y) {
  m_x = static_cast<uint16_t>(x);
  m_y = static_cast<uint16_t>(y);
}

void CControl::SetFlag(uint16_t flag, bool on) {
  if (on) {
    m_flags |= flag;
  } else {
    m_flags &= static_cast<uint16_t>(~flag);
  }
}

void CControl::SetVisible(bool visible) {
  if (visible) {
    m_flags |= kVisible | kDirty;
    return;
  }
  SetFlag(kVisible, false);
  if (m_owner) m_owner->Invalidate();
}

void CControl::SetEnabled(bool enabled) {
  SetFlag(kEnabled, enabled);
  MarkDirty();
}

void CControl::SetChecked(bool checked) {
  SetFlag(kChecked, checked);
  MarkDirty();
}

void CControl::SetPressed(bool pressed) {
  SetFlag(kPressed, pressed);
  MarkDirty();
}

// The sums are computed as int, so an edge beyond 65535 does not wrap. With x 10 and width 20,
// columns 10 to 29 are inside; a zero width or height contains nothing. Flags are not consulted,
// so a hidden or disabled control still matches.
bool CControl::Contains(int32_t px, int32_t py) const {
  return px >= m_x && px < m_x + m_w && py >= m_y && py < m_y + m_h;
}
