#pragma once

#include <cstdint>

#include "ui/Control.h"

class CCard;
class CPicture;

// The card game screen's table pictures, by role.
enum : int32_t {
  kCardTableBack0 = 0,  // the card backs of decks 0..2
  kCardTableBack1 = 1,
  kCardTableBack2 = 2,
  kCardTableFrame = 3,         // the frame of a face-up card
  kCardTableSpecialFrame = 4,  // the frame of a face-up instant or combo card
  kCardTableEmpty = 5,         // an empty pile or played-card spot
  kCardTableUsedMark = 6,      // a table slot that took part in a blow
  kCardTableTurnMark = 7,      // a table slot that acted this turn
  kCardTablePictureCount = 11,
};

// A card of the card game: face up with its frame and picture, or face down as its
// deck's back; raised above its rest position when selected. Its layout id on a press
// inside.
class CCardControl : public CControl {
 public:
  CCardControl();

  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  // The screen's table pictures (kCardTablePictureCount of them); not owned.
  void SetTablePictures(CPicture* const* pictures) { m_tablePictures = pictures; }
  // Null empties the control and makes its current position the rest position.
  void SetCard(CCard* card, bool faceUp);
  void SetRaiseHeight(int32_t height) { m_raiseHeight = height; }
  void SetRaised(bool raised);

  CPicture* m_framePicture;
  CPicture* m_cardPicture;
  CCard* m_card;
  int32_t m_faceUp;
  int32_t m_restX;
  int32_t m_restY;
  int32_t m_raiseHeight;
  int32_t m_raised;

 private:
  CPicture* TablePicture(int32_t role) const;

  CPicture* const* m_tablePictures;
};

// A pile of cards drawn with depth, a single card, or the empty place.
class CCardPileControl : public CControl {
 public:
  CCardPileControl();

  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  // Count 1, no card.
  void SetSingle(CPicture* picture);
  // The card control's card, its frame as the pile picture and its card picture; count 1.
  void SetFromCard(const CCardControl* card);
  void SetEmptyPicture(CPicture* picture);
  void SetCount(int32_t count);
  void RemoveCard();
  int32_t GetCount() const { return m_count; }

  CCard* m_card;
  CPicture* m_pilePicture;
  CPicture* m_cardPicture;
  CPicture* m_emptyPicture;
  int32_t m_count;
};
