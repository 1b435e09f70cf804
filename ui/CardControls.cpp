/*
 * Draws card and card pile controls and answers pen presses on them. A card control turns its card
 * and face into picture pointers when the card is set, and drawing uses just those, so a later
 * change to the card or the table pictures shows only after another SetCard. A pile can take over
 * the pictures a card control has already chosen. A press returns the layout id and changes no
 * state; selecting, raising and counting are up to the caller.
 */
#include "ui/CardControls.h"

#include "game/CardSet.h"
#include "game/Game.h"
#include "media/Display.h"
#include "ui/Buttons.h"

namespace {

// Where a card's picture sits inside its frame.
void CardPictureOffset(const CGame* game, int32_t* dx, int32_t* dy) {
  const bool compact = IsCompactProfile(game);
  *dx = compact ? 8 : 10;
  *dy = compact ? 5 : 6;
}

// The image button's press rule: a press inside gives the layout id.
int32_t PressInside(const CControl* control, int32_t x, int32_t y, int32_t down, int32_t drag) {
  return down && !drag && control->Contains(x, y) ? control->m_layoutId : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// CCardControl

CCardControl::CCardControl()
    : CControl(CControlKind::Card),
      m_framePicture(nullptr),
      m_cardPicture(nullptr),
      m_card(nullptr),
      m_faceUp(0),
      m_restX(0),
      m_restY(0),
      m_raiseHeight(0),
      m_raised(0),
      m_tablePictures(nullptr) {}

CPicture* CCardControl::TablePicture(int32_t role) const {
  return m_tablePictures && role >= 0 && role < kCardTablePictureCount ? m_tablePictures[role] : nullptr;
}

// The table pictures must be set first, because the frame is looked up here and not while drawing.
// Only the null branch records the rest position, so a newly placed control has to be emptied once
// before SetRaised, which otherwise works from the constructor's (0, 0).
void CCardControl::SetCard(CCard* card, bool faceUp) {
  m_card = card;
  m_faceUp = faceUp ? 1 : 0;
  if (!card) {
    m_framePicture = nullptr;
    m_cardPicture = nullptr;
    m_restX = m_x;
    m_restY = m_y;
  } else if (faceUp) {
    const bool special = (card->m_kind & (kCardInstant | kCardCombo)) != 0;
    m_framePicture = TablePicture(special ? kCardTableSpecialFrame : kCardTableFrame);
    m_cardPicture = card->m_picture;
  } else {
    // The deck must be 0 to 2: deck 3 would give role 3, the face-up frame, which passes
    // TablePicture's range check.
    m_framePicture = TablePicture(kCardTableBack0 + card->m_deck);
    m_cardPicture = nullptr;
  }
  MarkDirty();
}

// Both positions are computed from the rest position, so raising twice does not add up: rest y 200
// and height 10 give 190 each time. MoveTo leaves the dirty flag alone.
void CCardControl::SetRaised(bool raised) {
  m_raised = raised ? 1 : 0;
  MoveTo(m_restX, raised ? m_restY - m_raiseHeight : m_restY);
}

void CCardControl::Draw() {
  if (!m_display) return;
  m_display->DrawPictureTransparent(m_framePicture, m_x, m_y);
  int32_t dx, dy;
  CardPictureOffset(m_game, &dx, &dy);
  m_display->DrawPicture(m_cardPicture, m_x + dx, m_y + dy);
}

int32_t CCardControl::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  return PressInside(this, x, y, down, drag);
}

// ---------------------------------------------------------------------------------------
// CCardPileControl

CCardPileControl::CCardPileControl()
    : CControl(CControlKind::CardPile),
      m_card(nullptr),
      m_pilePicture(nullptr),
      m_cardPicture(nullptr),
      m_emptyPicture(nullptr),
      m_count(0) {}

void CCardPileControl::SetSingle(CPicture* picture) {
  m_card = nullptr;
  m_pilePicture = picture;
  m_cardPicture = nullptr;
  m_count = 1;
  MarkDirty();
}

// An emptied card control hands over a null pile picture, so the pile then draws its empty place
// although the count is 1.
void CCardPileControl::SetFromCard(const CCardControl* card) {
  m_card = card->m_card;
  m_pilePicture = card->m_framePicture;
  m_cardPicture = card->m_cardPicture;
  m_count = 1;
  MarkDirty();
}

void CCardPileControl::SetEmptyPicture(CPicture* picture) {
  m_emptyPicture = picture;
  MarkDirty();
}

void CCardPileControl::SetCount(int32_t count) {
  m_count = count;
  MarkDirty();
}

void CCardPileControl::RemoveCard() {
  --m_count;
  MarkDirty();
}

void CCardPileControl::Draw() {
  if (!m_display) return;
  // The pile picture decides emptiness, not the count, so SetCount(0) alone does not bring up the
  // empty picture.
  if (!m_pilePicture) {
    m_display->DrawPictureTransparent(m_emptyPicture, m_x, m_y);
    return;
  }
  if (m_count == 1) {
    m_display->DrawPictureTransparent(m_pilePicture, m_x, m_y);
    int32_t dx, dy;
    CardPictureOffset(m_game, &dx, &dy);
    m_display->DrawPicture(m_cardPicture, m_x + dx, m_y + dy);
    return;
  }
  const int32_t step = IsCompactProfile(m_game) ? 8 : 5;
  // One layer per full step of cards, and at least one for a small pile: with step 5, 3 cards give
  // 1 layer and 12 give 2. Each further layer shifts one pixel up and left, and odd layers are
  // mirrored.
  const int32_t layers = m_count / step + (m_count < step ? 1 : 0);
  for (int32_t i = 0; i < layers; ++i) {
    if (i % 2 == 0) {
      m_display->DrawPictureTransparent(m_pilePicture, m_x - i, m_y - i);
    } else {
      m_display->DrawPictureMirrored(m_pilePicture, m_x - i, m_y - i);
    }
  }
}

int32_t CCardPileControl::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  return PressInside(this, x, y, down, drag);
}
