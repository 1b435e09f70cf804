#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "game/CardSet.h"
#include "ui/Buttons.h"
#include "ui/CardControls.h"
#include "ui/Frames.h"
#include "ui/FullScreen.h"
#include "ui/MessageBox.h"
#include "ui/Portraits.h"
#include "ui/TextBox.h"
#include "ui/TextControls.h"

class CPicture;

// One side of the card table.
struct CCardSide {
  static constexpr int32_t kHandSize = 5;
  static constexpr int32_t kSlotCount = 3;

  int32_t deck = 0;
  CIntArray pile{4};  // card indices of the deck; the first item is the top
  int32_t hp = 0;
  int32_t maxHp = 0;
  CCard* hand[kHandSize] = {};
  CCardSlot slots[kSlotCount];
};

// A card moving over the table; positions in 8.8 fixed point.
struct CCardFlight {
  int32_t stepX = 0;
  int32_t stepY = 0;
  int32_t targetX = 0;
  int32_t targetY = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t stepsLeft = 6;
  int32_t delay = 0;
  CCardControl* control = nullptr;
  CCard* card = nullptr;
  int32_t side = 0;
  int32_t handPosition = 0;
  int32_t play = 0;  // 1: played, acts on landing; 0: drawn
};

// The card game against a non-player character for a bet (screen code 12).
class CCardGameScreen : public CFullScreen, public CCardTable {
 public:
  static constexpr int32_t kTablePictureCount = kCardTablePictureCount;

  CCardGameScreen();
  ~CCardGameScreen() override;

  void Attach(CGame* game) override;
  int32_t OnCommand(int32_t id) override;
  int32_t OnTick(int32_t arg) override;
  // value1 the bet, object1 the opponent's record (a CNpc).
  int32_t Open(int32_t value1, void* object1, int32_t value2, void* object2) override;
  void Close() override;

  // The table the card rules act on.
  void Strike(int32_t amount, int32_t side) override;
  void DealDamage(int32_t amount, int32_t side, bool withCards) override;
  void Heal(int32_t amount, int32_t side) override;
  void RaiseMaxHp(int32_t amount, int32_t side) override;
  void PlaceCard(CCard* card, int32_t side, int32_t extra) override;
  void RemoveMarker(int32_t side) override;
  void RemoveAllMarkers(int32_t side) override;
  void SetCombo(int32_t side, int32_t multiplier) override;
  void AbsorbByShields(int32_t* amount, int32_t side) override;
  bool IsHpLow(int32_t side) override;
  bool AreSlotsFull(int32_t side) override;
  void MarkSlotUsed(CCardSlot* slot) override;
  int32_t GetHp(int32_t side) override { return Side(side).hp; }
  int32_t GetMaxHp(int32_t side) override { return Side(side).maxHp; }

  // Phase 3 of the side's table cards (attack) or phase 4 (defence) on the amount.
  void ApplyUserAttackCards(int32_t* amount);
  void ApplyOpponentAttackCards(int32_t* amount);
  void ApplyUserDefenceCards(int32_t* amount);
  void ApplyOpponentDefenceCards(int32_t* amount);
  void MarkSlotTurn(CCardSlot* slot);
  void ClearMarks();
  // Clears the slots of the side whose card is spent (counter 0).
  void RemoveSpentCards(int32_t side);
  // Draws the empty hand positions, alternating sides, each flight 6 ticks after the last.
  void RefillHands();
  void DrawUserCard(int32_t position, int32_t delay);
  void DrawOpponentCard(int32_t position, int32_t delay);
  // Sends the hand card to the played-card spot; nothing for an empty position.
  void PlayCard(int32_t side, int32_t position);
  void OnCardLanded(CCardFlight* flight);
  // Plays the opponent's best card; with an empty hand the turn passes.
  void ChooseOpponentCard();
  void OnHandKey(int32_t position);
  void ShowCardInfo(const CCard* card, int32_t counter);
  // The game ends once: Win pays twice the bet.
  void Win();
  void Lose();

  // Side 1 the user, 0 the opponent.
  CCardSide& Side(int32_t side) { return side == kCardSideUser ? m_user : m_opponent; }

  int32_t m_turn;
  int32_t m_gameOver;
  CPicture* m_background;
  CPicture* m_tablePictures[kTablePictureCount];
  CPanelControl m_backgroundPanel;
  CPushButton m_giveUpButton;
  CCardControl m_opponentHand[CCardSide::kHandSize];
  CPortraitControl m_opponentPortrait;
  CTextLabel m_opponentHpLine;
  CImageButton m_opponentSlots[CCardSide::kSlotCount];
  CCardPileControl m_opponentPile;
  CCardControl m_userHand[CCardSide::kHandSize];
  CPortraitControl m_userPortrait;
  CTextLabel m_userHpLine;
  CImageButton m_userSlots[CCardSide::kSlotCount];
  CCardPileControl m_userPile;
  CCardPileControl m_playedCard;
  CFrameControl m_infoFrame;
  CLabelValueControl m_infoLine;
  CCardSide m_opponent;
  CCardSide m_user;
  int32_t m_handRestX[2][CCardSide::kHandSize];
  int32_t m_handRestY[2][CCardSide::kHandSize];
  int32_t m_pileX[2];
  int32_t m_pileY[2];
  TPointerList<CCardFlight> m_flights;
  CTextBox m_textBox;
  CMessageBox m_messageBox;
  void* m_opponentRecord;
  CCardSet* m_cardSet;
  int32_t m_bet;
  int32_t m_selected;
  int32_t m_pauseRunning;
  uint32_t m_pauseStart;
  uint32_t m_pauseLength;
  int32_t m_comboPending;
  int32_t m_comboMultiplier;
  int32_t m_usedMarksShown;
  int32_t m_turnMarksShown;

 private:
  void ReleaseTablePictures();
  void ApplyCards(int32_t side, int32_t phase, int32_t* amount);
  void DrawCard(int32_t side, int32_t position, int32_t delay);
  void StartFlight(CCardControl* control, CCard* card, int32_t side, int32_t position, int32_t toX, int32_t toY,
                   int32_t delay, int32_t play);
  void LowerHand();
  // The user's turn: the hand lowered and the info of a table slot shown.
  void ShowSlotInfo(int32_t side, int32_t place);
  // After the pause: the side that cannot use its pending combo loses it.
  void EndPause();
  void StartOpponentTurn();
  void StartUserTurn();
  bool HandsFull() const;
  bool HandEmpty(int32_t side);
  CCardControl* HandControls(int32_t side) { return side == kCardSideUser ? m_userHand : m_opponentHand; }
  CCardPileControl& Pile(int32_t side) { return side == kCardSideUser ? m_userPile : m_opponentPile; }
  // The slot's side and place, or false for a slot not on the table.
  bool FindSlot(const CCardSlot* slot, int32_t* side, int32_t* place) const;
  void RedrawSlots(int32_t side);
  void ShowHp(int32_t side);
  void PlayCardSound(const char* name);
  void EndGame(const char* format, int32_t gold);
};
