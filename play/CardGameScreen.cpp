#include "play/CardGameScreen.h"

#include "core/Random.h"
#include "core/Str.h"
#include "game/Game.h"
#include "media/Picture.h"
#include "world/SoundCatalogue.h"

namespace {

constexpr int32_t kSoundVolume = 10;
constexpr int32_t kLowHp = 20;
// The portrait overlay shown on a hit.
constexpr int32_t kHitOverlay = 100;

}  // namespace

CCardGameScreen::CCardGameScreen()
    : m_turn(1),
      m_gameOver(0),
      m_background(nullptr),
      m_tablePictures{},
      m_handRestX{},
      m_handRestY{},
      m_pileX{},
      m_pileY{},
      m_flights(4),
      m_opponentRecord(nullptr),
      m_cardSet(nullptr),
      m_bet(0),
      m_selected(-1),
      m_pauseRunning(0),
      m_pauseStart(0),
      m_pauseLength(1000),
      m_comboPending(0),
      m_comboMultiplier(1),
      m_usedMarksShown(0),
      m_turnMarksShown(0) {}

CCardGameScreen::~CCardGameScreen() {
  delete m_background;
  for (CPicture*& picture : m_tablePictures) {
    delete picture;
    picture = nullptr;
  }
}

void CCardGameScreen::Attach(CGame* game) {
  CFullScreen::Attach(game);
  m_cardSet = game ? &game->m_cardSet : nullptr;
}

// ---------------------------------------------------------------------------------------
// The table

void CCardGameScreen::ApplyCards(int32_t side, int32_t phase, int32_t* amount) {
  if (!m_cardSet) return;
  for (CCardSlot& slot : Side(side).slots) {
    if (slot.card) m_cardSet->ResolveCard(this, slot.card, side, phase, amount, &slot, 1);
  }
}

void CCardGameScreen::ApplyUserAttackCards(int32_t* amount) { ApplyCards(kCardSideUser, kCardPhaseOutgoing, amount); }

void CCardGameScreen::ApplyOpponentAttackCards(int32_t* amount) {
  ApplyCards(kCardSideOpponent, kCardPhaseOutgoing, amount);
}

void CCardGameScreen::ApplyUserDefenceCards(int32_t* amount) { ApplyCards(kCardSideUser, kCardPhaseIncoming, amount); }

void CCardGameScreen::ApplyOpponentDefenceCards(int32_t* amount) {
  ApplyCards(kCardSideOpponent, kCardPhaseIncoming, amount);
}

void CCardGameScreen::Strike(int32_t amount, int32_t side) {
  if (side == kCardSideUser) {
    ApplyUserAttackCards(&amount);
  } else {
    ApplyOpponentAttackCards(&amount);
  }
  AbsorbByShields(&amount, side);
  if (amount) DealDamage(amount, side, false);
}

void CCardGameScreen::DealDamage(int32_t amount, int32_t side, bool withCards) {
  const int32_t enemy = 1 - side;
  if (withCards) {
    if (side == kCardSideUser) {
      ApplyUserAttackCards(&amount);
      ApplyOpponentDefenceCards(&amount);
    } else {
      ApplyOpponentAttackCards(&amount);
      ApplyUserDefenceCards(&amount);
    }
  }
  CCardSide& target = Side(enemy);
  target.hp -= amount;
  if (target.hp < 0) target.hp = 0;
  PlayCardSound("bsnd_carddamage");
  (enemy == kCardSideUser ? m_userPortrait : m_opponentPortrait).SetOverlay(true, kHitOverlay);
  ShowHp(enemy);
  if (target.hp == 0) {
    if (enemy == kCardSideOpponent) {
      Win();
    } else {
      Lose();
    }
  }
}

void CCardGameScreen::AbsorbByShields(int32_t* amount, int32_t side) {
  for (CCardSlot& slot : Side(1 - side).slots) {
    if (!slot.card || !(slot.card->m_kind & kCardDefence)) continue;
    if (slot.counter >= *amount) {
      slot.counter -= *amount;
      *amount = 0;
      MarkSlotUsed(&slot);
      return;
    }
    *amount -= slot.counter;
    slot.counter = 0;
    MarkSlotUsed(&slot);
  }
}

void CCardGameScreen::Heal(int32_t amount, int32_t side) {
  if (m_comboPending) amount *= m_comboMultiplier;
  CCardSide& s = Side(side);
  s.hp += amount;
  if (s.hp > s.maxHp) s.hp = s.maxHp;
  if (s.hp < 0) s.hp = 0;
  ShowHp(side);
}

void CCardGameScreen::RaiseMaxHp(int32_t amount, int32_t side) {
  if (m_comboPending) amount *= m_comboMultiplier;
  Side(side).maxHp += amount;
  ShowHp(side);
}

void CCardGameScreen::PlaceCard(CCard* card, int32_t side, int32_t extra) {
  CCardSide& s = Side(side);
  int32_t place = 0;
  while (place < CCardSide::kSlotCount && s.slots[place].card) ++place;
  if (place == CCardSide::kSlotCount) place = m_game && m_game->m_random ? m_game->m_random->Next(3) : 0;
  s.slots[place].card = card;
  s.slots[place].counter = card ? card->m_value3 + extra : 0;
  RedrawSlots(side);
}

void CCardGameScreen::RemoveMarker(int32_t side) {
  CCardSide& s = Side(side);
  bool any = false;
  for (const CCardSlot& slot : s.slots) any = any || slot.card;
  if (!any || !m_game || !m_game->m_random) return;
  int32_t place;
  do {
    place = m_game->m_random->Next(3);
  } while (!s.slots[place].card);
  s.slots[place] = CCardSlot{};
  RedrawSlots(side);
}

void CCardGameScreen::RemoveAllMarkers(int32_t side) {
  for (CCardSlot& slot : Side(side).slots) slot = CCardSlot{};
  RedrawSlots(side);
}

void CCardGameScreen::SetCombo(int32_t /*side*/, int32_t multiplier) {
  m_comboPending = 1;
  m_comboMultiplier = multiplier;
}

bool CCardGameScreen::IsHpLow(int32_t side) { return Side(side).hp < kLowHp; }

bool CCardGameScreen::AreSlotsFull(int32_t side) {
  for (const CCardSlot& slot : Side(side).slots) {
    if (!slot.card) return false;
  }
  return true;
}

bool CCardGameScreen::FindSlot(const CCardSlot* slot, int32_t* side, int32_t* place) const {
  for (int32_t s = 0; s < 2; ++s) {
    const CCardSide& cards = s == kCardSideUser ? m_user : m_opponent;
    for (int32_t i = 0; i < CCardSide::kSlotCount; ++i) {
      if (&cards.slots[i] == slot) {
        *side = s;
        *place = i;
        return true;
      }
    }
  }
  return false;
}

void CCardGameScreen::MarkSlotUsed(CCardSlot* slot) {
  int32_t side, place;
  if (!FindSlot(slot, &side, &place)) return;
  m_usedMarksShown = 1;
  (side == kCardSideUser ? m_userSlots : m_opponentSlots)[place].ShowOverlay1();
}

void CCardGameScreen::MarkSlotTurn(CCardSlot* slot) {
  int32_t side, place;
  if (!FindSlot(slot, &side, &place)) return;
  m_turnMarksShown = 1;
  (side == kCardSideUser ? m_userSlots : m_opponentSlots)[place].ShowOverlay2();
}

void CCardGameScreen::ClearMarks() {
  m_usedMarksShown = 0;
  m_turnMarksShown = 0;
  m_userPortrait.ClearOverlay();
  m_opponentPortrait.ClearOverlay();
  for (CImageButton& slot : m_userSlots) slot.HideOverlays();
  for (CImageButton& slot : m_opponentSlots) slot.HideOverlays();
  Invalidate();
}

void CCardGameScreen::RemoveSpentCards(int32_t side) {
  bool removed = false;
  for (CCardSlot& slot : Side(side).slots) {
    if (slot.card && slot.counter == 0) {
      slot = CCardSlot{};
      removed = true;
    }
  }
  if (removed) RedrawSlots(side);
}

void CCardGameScreen::RedrawSlots(int32_t side) {
  CCardSide& s = Side(side);
  CImageButton* controls = side == kCardSideUser ? m_userSlots : m_opponentSlots;
  for (int32_t i = 0; i < CCardSide::kSlotCount; ++i) {
    controls[i].SetPicture(s.slots[i].card ? s.slots[i].card->m_picture : nullptr);
  }
}

void CCardGameScreen::ShowHp(int32_t side) {
  const CCardSide& s = Side(side);
  CStr text;
  text.Format("hp: %u/%u", static_cast<unsigned>(s.hp), static_cast<unsigned>(s.maxHp));
  EncodeDigitGlyphs(text.GetBuffer());
  (side == kCardSideUser ? m_userHpLine : m_opponentHpLine).SetText(text.GetText());
}

void CCardGameScreen::PlayCardSound(const char* name) {
  if (m_game) m_game->m_soundCatalogue.PlaySound(name, kSoundVolume);
}

// ---------------------------------------------------------------------------------------
// The ending

void CCardGameScreen::EndGame(const char* format, int32_t gold) {
  CStr text;
  text.Format(format, static_cast<unsigned>(gold), 9);
  m_gameOver = 1;
  if (m_game) m_game->ShowMessage(text.GetText(), CMessageBox::kOk, &m_textBox, &m_messageBox, this);
}

void CCardGameScreen::Win() {
  if (m_gameOver) return;
  if (m_game) m_game->m_player.AddGold(2 * m_bet, 0, 0);
  EndGame("You win! The bet is yours, %u%c.", 2 * m_bet);
}

void CCardGameScreen::Lose() {
  if (m_gameOver) return;
  EndGame("You lost your bet, %u%c.", m_bet);
}
