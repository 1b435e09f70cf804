#pragma once

#include <cstdint>

#include "core/PointerList.h"

class CGame;
class CPdbDatabase;
class CPicture;
class CStr;

// Card kinds: every card has exactly one bit.
enum : int32_t {
  kCardInstant = 1,
  kCardDefence = 2,
  kCardWeapon = 4,
  kCardLasting = 8,
  kCardCombo = 16,
};

// The phases of a card's rule.
enum : int32_t {
  kCardPhasePlay = 1,
  kCardPhaseTurn = 2,
  kCardPhaseOutgoing = 3,
  kCardPhaseIncoming = 4,
  kCardPhasePriority = 5,
};

// Sides of the card table.
enum : int32_t {
  kCardSideOpponent = 0,
  kCardSideUser = 1,
};

// One card definition.
class CCard {
 public:
  CCard();
  ~CCard();
  CCard(const CCard&) = delete;
  CCard& operator=(const CCard&) = delete;

  // The description; counter is a table slot's counter, or -1 for a card in the hand.
  void FormatDescription(CStr* text, int32_t counter) const;

  int32_t m_deck;
  int32_t m_index;
  int32_t m_copies;
  const char* m_name;
  const char* m_format;
  int32_t m_value1;
  int32_t m_value2;
  int32_t m_value3;
  int32_t m_kind;
  uint16_t m_pictureId;
  CPicture* m_picture;  // owned
};

// A place on a side's table; its counter is the card's remaining turns, attacks or
// durability.
struct CCardSlot {
  CCard* card = nullptr;
  int32_t counter = 0;
};

// The table the card rules act on (the card game screen). The side is the acting side,
// the enemy the other one.
class CCardTable {
 public:
  virtual ~CCardTable() = default;
  // The side's attack cards, then the enemy's shields; the rest leaves the enemy's hp.
  virtual void Strike(int32_t amount, int32_t side) = 0;
  // With cards: the side's phase 3, then the enemy's phase 4; the rest leaves the
  // enemy's hp.
  virtual void DealDamage(int32_t amount, int32_t side, bool withCards) = 0;
  virtual void Heal(int32_t amount, int32_t side) = 0;
  virtual void RaiseMaxHp(int32_t amount, int32_t side) = 0;
  virtual void PlaceCard(CCard* card, int32_t side, int32_t extra) = 0;
  virtual void RemoveMarker(int32_t side) = 0;
  virtual void RemoveAllMarkers(int32_t side) = 0;
  virtual void SetCombo(int32_t side, int32_t multiplier) = 0;
  // The enemy's defence cards absorb the amount.
  virtual void AbsorbByShields(int32_t* amount, int32_t side) = 0;
  virtual bool IsHpLow(int32_t side) = 0;
  virtual bool AreSlotsFull(int32_t side) = 0;
  virtual void MarkSlotUsed(CCardSlot* slot) = 0;
  virtual int32_t GetHp(int32_t side) = 0;
  virtual int32_t GetMaxHp(int32_t side) = 0;
};

// The amount rules of the table cards, on percent p.
void CardShieldAbsorb(CCardTable* table, int32_t p, int32_t* amount, CCardSlot* slot);
void CardReduceByPercent(CCardTable* table, int32_t p, int32_t* amount, CCardSlot* slot);
void CardRaiseByPercentUsingAttack(int32_t p, int32_t* amount, CCardSlot* slot);
void CardRaiseByPercent(int32_t p, int32_t* amount);

// The card game's 75 card definitions, deck-major.
class CCardSet {
 public:
  static constexpr int32_t kDeckCount = 3;
  static constexpr int32_t kCardsPerDeck = 25;
  static constexpr int32_t kCardCount = kDeckCount * kCardsPerDeck;

  CCardSet() = default;
  ~CCardSet() = default;
  CCardSet(const CCardSet&) = delete;
  CCardSet& operator=(const CCardSet&) = delete;

  // Fills the cards; the picture bases follow the context's layout mode.
  void Init(CGame* game);
  void LoadPictures();
  void ReleasePictures();
  // Null outside the decks.
  CCard* GetCard(int32_t deck, int32_t index);
  // Card indices 0..24 of the deck, each as often as its copies, shuffled.
  void BuildDeck(int32_t deck, CIntArray* pile);
  // The card's rule for one phase: the priority in phase 5, else 0.
  int32_t ResolveCard(CCardTable* table, CCard* card, int32_t side, int32_t phase, int32_t* amount,
                      CCardSlot* slot, int32_t multiplier);

  CCard m_cards[kCardCount];
  CGame* m_game = nullptr;
  CPdbDatabase* m_dataDatabase = nullptr;
};
