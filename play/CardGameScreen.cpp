/*
 * Runs a card duel for gold between the user and an opponent. Open takes the bet, gives the sides
 * two different decks and deals the hands; from then on OnTick moves the game along. Playing a
 * card starts a flight, its landing resolves the card and starts a pause, and the end of the pause
 * removes spent cards and passes the turn or, when a combo is pending, leaves it with the same
 * side. User commands are ignored while cards fly. Damage that brings a side to 0 hp ends the
 * game, after which ticks do nothing.
 */
#include "play/CardGameScreen.h"

#include "core/Random.h"
#include "core/Str.h"
#include "game/Game.h"
#include "media/Picture.h"
#include "core/Clock.h"
#include "game/ScriptRunner.h"
#include "world/NpcList.h"
#include "world/GameViewServices.h"
#include "world/SoundCatalogue.h"

namespace {

constexpr int32_t kSoundVolume = 10;
constexpr int32_t kLowHp = 20;
// The portrait overlay shown on a hit.
constexpr int32_t kHitOverlay = 100;
constexpr int32_t kLayout = 14;
// Flight times are counted in ticks: a card moves for 6 of them, and successive draws start 6
// apart.
constexpr int32_t kFlightSteps = 6;
constexpr int32_t kDrawSpacing = 6;
constexpr uint32_t kPauseMs = 1000;
constexpr char kGoldMark = 9;
// Colours, red in the low byte.
constexpr uint32_t kTextColour = 0xC8C8C8;
constexpr uint32_t kCaptionColour = 0x64C8C8;
constexpr uint32_t kShadowColour = 0x161616;
// The text fonts are 0 to 2.
constexpr int32_t kLastFont = 2;

constexpr uint16_t kBackgroundPictureId = 3051;
// The second row serves the Small profile family. Columns are in the order of the kCardTable
// indices, so both rows have to keep the same order.
constexpr uint16_t kTablePictureIds[2][CCardGameScreen::kTablePictureCount] = {
    {3048, 3049, 3050, 3055, 3054, 3052, 3053, 3056, 3057, 3655, 3656},
    {3942, 3943, 3944, 3949, 3948, 3946, 3947, 3950, 3951, 3655, 3656},
};

// Control numbers of the layout. Those of the user's hand, the slots, the played card and the
// give-up button recur as command numbers in kCommandRows, so a change here needs one there.
enum : uint16_t {
  kBackgroundItem = 19,
  kGiveUpItem = 133,
  kGiveUpHotkey = 3007,
  kOpponentPortraitItem = 124,
  kOpponentHpItem = 130,
  kOpponentPileItem = 129,
  kUserPortraitItem = 109,
  kUserHpItem = 131,
  kUserPileItem = 128,
  kPlayedCardItem = 120,
  kInfoFrameItem = 132,
  kInfoLineItem = 110,
};
// Per side (opponent, user): hand items and table slot items.
constexpr uint16_t kHandItems[2][CCardSide::kHandSize] = {{115, 116, 117, 118, 119}, {108, 111, 112, 113, 114}};
constexpr uint16_t kSlotItems[2][CCardSide::kSlotCount] = {{125, 126, 127}, {121, 122, 123}};

const char* const kDeckWords[CCardSet::kDeckCount] = {"warrior", "sorcerer", "necromancer"};

// The layout modes whose hp lines take font 2.
bool UsesLargeHpFont(int32_t mode) { return mode == 5 || mode == 8; }

enum class CommandAction : uint8_t { Leave, GiveUp, CloseQuestion, HandKey, PlayedCardInfo, SlotInfo, AskGiveUp };
struct CommandRow {
  int32_t command;
  CommandAction action;
  int32_t side;
  int32_t place;
};
// Place tells which hand card or slot a command means, and side whose slot: 126 is the opponent's
// slot 1, counted from 0.
constexpr CommandRow kCommandRows[] = {
    {1, CommandAction::Leave, 0, 0},
    {4, CommandAction::GiveUp, 0, 0},
    {8, CommandAction::CloseQuestion, 0, 0},
    {108, CommandAction::HandKey, 1, 0},
    {111, CommandAction::HandKey, 1, 1},
    {112, CommandAction::HandKey, 1, 2},
    {113, CommandAction::HandKey, 1, 3},
    {114, CommandAction::HandKey, 1, 4},
    {120, CommandAction::PlayedCardInfo, 0, 0},
    {121, CommandAction::SlotInfo, 1, 0},
    {122, CommandAction::SlotInfo, 1, 1},
    {123, CommandAction::SlotInfo, 1, 2},
    {125, CommandAction::SlotInfo, 0, 0},
    {126, CommandAction::SlotInfo, 0, 1},
    {127, CommandAction::SlotInfo, 0, 2},
    {133, CommandAction::AskGiveUp, 0, 0},
};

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

CCardGameScreen::~CCardGameScreen() { ReleaseTablePictures(); }

void CCardGameScreen::ReleaseTablePictures() {
  delete m_background;
  m_background = nullptr;
  for (CPicture*& picture : m_tablePictures) {
    delete picture;
    picture = nullptr;
  }
}

void CCardGameScreen::Attach(CGame* game) {
  CFullScreen::Attach(game);
  // Borrowed from the game; without a game it is null, and the methods that need cards return
  // early.
  m_cardSet = game ? &game->m_cardSet : nullptr;
}

// ---------------------------------------------------------------------------------------
// The table

void CCardGameScreen::ApplyCards(int32_t side, int32_t phase, int32_t* amount) {
  if (!m_cardSet) return;
  // The same amount is passed through the slots in order, so a card works on what the cards before
  // it have left.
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

// Sends an attack through the attacker's cards, then the enemy's shields, and deals what remains.
// An attack still at 10 after the cards, against shields holding 4 and 3, costs 3 hp; a fully
// absorbed one makes no damage sound and shows no hit.
void CCardGameScreen::Strike(int32_t amount, int32_t side) {
  if (side == kCardSideUser) {
    ApplyUserAttackCards(&amount);
  } else {
    ApplyOpponentAttackCards(&amount);
  }
  AbsorbByShields(&amount, side);
  if (amount) DealDamage(amount, side, false);
}

// Side is the attacker; the other side loses the hp. Shields are not consulted here, they belong
// to Strike. With withCards set, the attacker's cards change the amount first and the defender's
// cards then work on the result.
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
  // ShowHp prints hp as unsigned, so a negative value must not get that far; the check for 0 below
  // relies on the clamp as well.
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

// Side is again the attacker, so the shields are those of 1 - side. An amount of 10 against
// counters 4 and 8 empties the first, leaving 6, and brings the second down to 2.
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
    // An emptied shield stays in its slot, with its mark visible, until RemoveSpentCards runs at
    // the end of the pause.
    slot.counter = 0;
    MarkSlotUsed(&slot);
  }
}

void CCardGameScreen::Heal(int32_t amount, int32_t side) {
  // OnCardLanded clears the pending combo before resolving a card, so a combo found here was set
  // by SetCombo since then.
  if (m_comboPending) amount *= m_comboMultiplier;
  CCardSide& s = Side(side);
  s.hp += amount;
  if (s.hp > s.maxHp) s.hp = s.maxHp;
  if (s.hp < 0) s.hp = 0;
  ShowHp(side);
}

void CCardGameScreen::RaiseMaxHp(int32_t amount, int32_t side) {
  if (m_comboPending) amount *= m_comboMultiplier;
  // Current hp stays as it is: 30/40 raised by 5 becomes 30/45.
  Side(side).maxHp += amount;
  ShowHp(side);
}

// Takes the first free slot; with three cards already down, a random one is replaced, or the first
// when there is no random source. The counter starts at the card's m_value3 plus the extra, and
// its use depends on the kind: shields absorb with it, lasting cards count turns.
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
  // The draw below repeats until it hits a card, so it would not end on an empty side.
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

// One combo is shared by both sides. While it is pending, EndPause lets the side on turn play
// another card; the multiplier reaches the user's next card, whereas the opponent's is played with
// 1.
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

// Matches by address to recover side and place; a copy of a slot is not found, and the marking
// methods then do nothing.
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

// Called when a pause runs out, so the hit overlays and slot marks of one card are gone before the
// next card flies.
void CCardGameScreen::ClearMarks() {
  m_usedMarksShown = 0;
  m_turnMarksShown = 0;
  m_userPortrait.ClearOverlay();
  m_opponentPortrait.ClearOverlay();
  for (CImageButton& slot : m_userSlots) slot.HideOverlays();
  for (CImageButton& slot : m_opponentSlots) slot.HideOverlays();
  Invalidate();
}

// A counter reaches 0 when a shield is used up or a lasting card runs out. The slot is emptied
// here rather than where the counter drops, which keeps the card visible through the pause.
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
  text.Format(format, static_cast<unsigned>(gold), kGoldMark);
  // Set before the message appears: it stops OnTick and makes any later Win or Lose return at
  // once, so the bet is settled a single time.
  m_gameOver = 1;
  if (!m_game) return;
  m_game->ShowMessage(text.GetText(), CMessageBox::kOk, &m_textBox, &m_messageBox, this);
  if (m_game->m_gameView) m_game->m_gameView->PassHours(1);
}

void CCardGameScreen::Win() {
  if (m_gameOver) return;
  // The bet was taken in Open, so paying it twice is a net gain of one bet: with 50, minus 50 and
  // plus 100.
  if (m_game) m_game->m_player.AddGold(2 * m_bet, 0, 0);
  EndGame("You win! The bet is yours, %u%c.", 2 * m_bet);
}

void CCardGameScreen::Lose() {
  if (m_gameOver) return;
  // No gold moves here, because Open already took the bet.
  EndGame("You lost your bet, %u%c.", m_bet);
}

// ---------------------------------------------------------------------------------------
// Opening and closing

int32_t CCardGameScreen::Open(int32_t value1, void* object1, int32_t value2, void* object2) {
  CFullScreen::Open(value1, object1, value2, object2);
  if (!m_game || !m_cardSet) return 0;
  SetLayout(kLayout);
  m_opponentRecord = object1;
  m_bet = value1;
  m_selected = -1;
  m_gameOver = 0;
  m_game->m_player.RemoveGold(m_bet, 0);
  m_pauseRunning = 0;
  m_pauseLength = kPauseMs;
  m_usedMarksShown = 0;
  m_turnMarksShown = 0;
  m_comboPending = 0;
  m_comboMultiplier = 1;
  m_cardSet->LoadPictures();
  // Flights point at the hand controls and cards of the previous game, so none may survive into
  // this one.
  m_flights.DeleteAll();

  m_messageBox.Attach(m_game);
  ReleaseTablePictures();
  const int32_t mode = m_game->m_deviceProfile;
  const bool small = GetProfileFamily(mode) == CProfileFamily::Small;
  m_background = new CPicture;
  m_background->LoadFromDatabase(m_game->m_dataDatabase, kBackgroundPictureId);
  for (int32_t i = 0; i < kTablePictureCount; ++i) {
    m_tablePictures[i] = new CPicture;
    m_tablePictures[i]->LoadFromDatabase(m_game->m_dataDatabase, kTablePictureIds[small ? 1 : 0][i]);
  }
  PlaceControl(&m_backgroundPanel, kBackgroundItem);
  m_backgroundPanel.SetTile(m_background);

  CRandom* random = m_game->m_random;
  for (int32_t side : {kCardSideOpponent, kCardSideUser}) {
    CCardSide& s = Side(side);
    s.deck = 0;
    s.hp = 0;
    s.maxHp = 0;
    for (CCard*& card : s.hand) card = nullptr;
    for (CCardSlot& slot : s.slots) slot = CCardSlot{};
  }
  m_opponent.deck = random ? random->Next(CCardSet::kDeckCount) : 0;
  // Draws again until the decks differ. Without a random source the opponent gets deck 0 and the
  // user deck 1, which ends the loop on the first pass.
  do {
    m_user.deck = random ? random->Next(CCardSet::kDeckCount) : (m_opponent.deck + 1) % CCardSet::kDeckCount;
  } while (m_user.deck == m_opponent.deck);
  for (int32_t side : {kCardSideOpponent, kCardSideUser}) {
    CCardSide& s = Side(side);
    m_cardSet->BuildDeck(s.deck, &s.pile);
    s.hp = 40;
    s.maxHp = 40;
  }

  PlaceControl(&m_playedCard, kPlayedCardItem);
  m_playedCard.SetEmptyPicture(m_tablePictures[kCardTableEmpty]);
  m_playedCard.m_card = nullptr;
  m_playedCard.m_pilePicture = nullptr;
  m_playedCard.m_cardPicture = nullptr;
  m_playedCard.SetCount(1);
  PlaceControl(&m_giveUpButton, kGiveUpItem);
  m_giveUpButton.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::OkSet), kGiveUpItem, kGiveUpHotkey);

  const int32_t userFont = UsesLargeHpFont(mode) ? 2 : 4;
  for (int32_t side : {kCardSideOpponent, kCardSideUser}) {
    CCardSide& s = Side(side);
    CCardPileControl& pile = Pile(side);
    PlaceControl(&pile, side == kCardSideUser ? kUserPileItem : kOpponentPileItem);
    pile.SetSingle(m_tablePictures[kCardTableBack0 + s.deck]);
    pile.SetEmptyPicture(m_tablePictures[kCardTableEmpty]);
    pile.SetCount(s.pile.GetCount());
    m_pileX[side] = pile.m_x;
    m_pileY[side] = pile.m_y;
    CCardControl* hand = HandControls(side);
    for (int32_t i = 0; i < CCardSide::kHandSize; ++i) {
      PlaceControl(&hand[i], kHandItems[side][i]);
      hand[i].SetTablePictures(m_tablePictures);
      hand[i].SetRaiseHeight(side == kCardSideUser && small ? 5 : 10);
      hand[i].SetCard(nullptr, false);
      hand[i].Hide();
      // Rest places are recorded now, before flights move the controls; DrawCard uses them as
      // targets and the pile position as the start.
      m_handRestX[side][i] = hand[i].m_x;
      m_handRestY[side][i] = hand[i].m_y;
    }
    CPortraitControl& portrait = side == kCardSideUser ? m_userPortrait : m_opponentPortrait;
    PlaceControl(&portrait, side == kCardSideUser ? kUserPortraitItem : kOpponentPortraitItem);
    if (side == kCardSideUser) {
      portrait.SetByName(m_game->m_player.m_faceName.GetText(), kShadowColour);
    } else {
      const CNpc* npc = static_cast<const CNpc*>(m_opponentRecord);
      // The NPC's own head picture comes first, then the script runner's; with neither, the name
      // is null.
      const char* name = npc && npc->m_headPicture && *npc->m_headPicture ? npc->m_headPicture
                         : m_game->m_scriptRunner                         ? m_game->m_scriptRunner->GetHeadPictureName()
                                                                          : nullptr;
      portrait.SetByName(name, kShadowColour);
    }
    CTextLabel& hpLine = side == kCardSideUser ? m_userHpLine : m_opponentHpLine;
    PlaceControl(&hpLine, side == kCardSideUser ? kUserHpItem : kOpponentHpItem);
    // The user's line asked for font 4 on most layouts; the last font there is 2.
    const int32_t font = side == kCardSideUser ? (userFont > kLastFont ? kLastFont : userFont)
                                               : (UsesLargeHpFont(mode) ? 2 : 1);
    hpLine.SetTextAndStyle("", CTextLabel::kCentre, font, kTextColour, kShadowColour);
    CImageButton* slots = side == kCardSideUser ? m_userSlots : m_opponentSlots;
    for (int32_t i = 0; i < CCardSide::kSlotCount; ++i) {
      PlaceControl(&slots[i], kSlotItems[side][i]);
      slots[i].SetPicture(nullptr);
      slots[i].SetFallbackPicture(m_tablePictures[kCardTableEmpty]);
      slots[i].m_overlay1Picture = m_tablePictures[kCardTableUsedMark];
      slots[i].SetOverlay2Picture(m_tablePictures[kCardTableTurnMark]);
      slots[i].HideOverlays();
    }
  }
  PlaceControl(&m_infoFrame, kInfoFrameItem);
  m_infoFrame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), true, kShadowColour, 0x0F);
  PlaceControl(&m_infoLine, kInfoLineItem);
  m_infoLine.SetStyle(1, kCaptionColour, kTextColour, kShadowColour);

  ShowHp(kCardSideOpponent);
  ShowHp(kCardSideUser);
  RefillHands();
  CStr text;
  text.Format("You play as a %s, while your opponent plays as a %s.", kDeckWords[m_user.deck],
              kDeckWords[m_opponent.deck]);
  m_infoLine.SetLabel("");
  m_infoLine.SetValue(text.GetText());
  m_turn = 1;
  Draw();
  m_game->m_screenChangeFlag = 0;
  ResetInput();
  return 0;
}

void CCardGameScreen::Close() {
  if (m_cardSet) m_cardSet->ReleasePictures();
  m_flights.DeleteAll();
  ReleaseTablePictures();
  // The hand controls were given the table pictures, which have just been deleted, so they have to
  // let go of them.
  for (CCardControl* hand : {m_userHand, m_opponentHand}) {
    for (int32_t i = 0; i < CCardSide::kHandSize; ++i) hand[i].SetTablePictures(nullptr);
  }
  CFullScreen::Close();
}

// ---------------------------------------------------------------------------------------
// Cards in motion

void CCardGameScreen::RefillHands() {
  // Deals alternately to user and opponent, filling only empty positions. A full deal of ten cards
  // gets delays 0, 6, 12 and so on up to 54 ticks, so the cards leave one after another.
  int32_t delay = 0;
  for (int32_t position = 0; position < CCardSide::kHandSize; ++position) {
    if (!m_user.hand[position]) {
      DrawUserCard(position, delay);
      delay += kDrawSpacing;
    }
    if (!m_opponent.hand[position]) {
      DrawOpponentCard(position, delay);
      delay += kDrawSpacing;
    }
  }
}

void CCardGameScreen::DrawUserCard(int32_t position, int32_t delay) { DrawCard(kCardSideUser, position, delay); }

void CCardGameScreen::DrawOpponentCard(int32_t position, int32_t delay) {
  DrawCard(kCardSideOpponent, position, delay);
}

void CCardGameScreen::DrawCard(int32_t side, int32_t position, int32_t delay) {
  if (!m_cardSet || position < 0 || position >= CCardSide::kHandSize) return;
  CCardSide& s = Side(side);
  if (s.pile.GetCount() == 0) m_cardSet->BuildDeck(s.deck, &s.pile);
  if (s.pile.GetCount() == 0) return;
  // The pile holds card indices within the deck, and the next card is at the front.
  const int32_t index = s.pile[0];
  // The rest of the pile moves up by one.
  CIntArray rest(4);
  for (int32_t i = 1; i < s.pile.GetCount(); ++i) rest.Push(s.pile[i]);
  s.pile.Clear();
  for (int32_t i = 0; i < rest.GetCount(); ++i) s.pile.Push(rest[i]);
  CCardPileControl& pile = Pile(side);
  pile.RemoveCard();
  // Rebuilding as soon as the last card is drawn keeps the pile from showing empty.
  if (pile.GetCount() <= 0) {
    m_cardSet->BuildDeck(s.deck, &s.pile);
    pile.SetCount(s.pile.GetCount());
  }
  CCard* card = m_cardSet->GetCard(s.deck, index);
  s.hand[position] = card;
  CCardControl& control = HandControls(side)[position];
  // Only the user's card is dealt face up; PlayCard turns the opponent's over when it is played.
  control.SetCard(card, side == kCardSideUser);
  control.MoveTo(m_pileX[side], m_pileY[side]);
  StartFlight(&control, card, side, position, m_handRestX[side][position], m_handRestY[side][position], delay, 0);
}

void CCardGameScreen::StartFlight(CCardControl* control, CCard* card, int32_t side, int32_t position, int32_t toX,
                                  int32_t toY, int32_t delay, int32_t play) {
  CCardFlight* flight = new CCardFlight;
  // Positions are kept with 8 fraction bits. Moving from 0 to 100 in 6 steps gives 25600 / 6 =
  // 4266 per step, which ends at 99 after rounding down; OnTick therefore sets the exact target at
  // the end.
  flight->x = control->m_x << 8;
  flight->y = control->m_y << 8;
  flight->targetX = toX;
  flight->targetY = toY;
  flight->stepX = ((toX - control->m_x) * 256) / kFlightSteps;
  flight->stepY = ((toY - control->m_y) * 256) / kFlightSteps;
  flight->stepsLeft = kFlightSteps;
  flight->delay = delay;
  flight->control = control;
  flight->card = card;
  flight->side = side;
  flight->handPosition = position;
  flight->play = play;
  m_flights.Push(flight);
}

void CCardGameScreen::PlayCard(int32_t side, int32_t position) {
  if (position < 0 || position >= CCardSide::kHandSize) return;
  CCard* card = Side(side).hand[position];
  // An empty position plays nothing.
  if (!card) return;
  CCardControl& control = HandControls(side)[position];
  if (side == kCardSideOpponent) {
    ShowCardInfo(card, -1);
    control.SetCard(card, true);
  }
  // The card stays in the hand until it lands, where OnCardLanded clears the position. The final 1
  // marks the flight as a play, 0 as a deal.
  StartFlight(&control, card, side, position, m_playedCard.m_x, m_playedCard.m_y, 0, 1);
}

void CCardGameScreen::OnCardLanded(CCardFlight* flight) {
  if (!flight->play || !m_cardSet) return;
  const int32_t side = flight->side;
  // The multiplier is read and the combo cleared before the card resolves, so a combo set by this
  // very card survives for the next one.
  const int32_t multiplier = m_comboPending ? m_comboMultiplier : 1;
  m_comboPending = 0;
  int32_t scratch = 0;
  m_cardSet->ResolveCard(this, flight->card, side, kCardPhasePlay, &scratch, nullptr, multiplier);
  for (CCardSlot& slot : Side(side).slots) {
    // After the played card, the lasting and defence cards of the same side get their turn phase,
    // also one that this play has just placed.
    if (!slot.card || !(slot.card->m_kind & (kCardLasting | kCardDefence))) continue;
    scratch = 0;
    CCard* card = slot.card;
    m_cardSet->ResolveCard(this, card, side, kCardPhaseTurn, &scratch, &slot, 1);
    MarkSlotTurn(&slot);
    // Resolving may have changed the slot, so the counter drops only when the same card is still
    // there. A lasting card at 3 goes to 2; a pure shield loses its counter through
    // AbsorbByShields instead.
    if ((card->m_kind & kCardLasting) && slot.card == card && slot.counter > 0) --slot.counter;
  }
  flight->control->Hide();
  m_playedCard.SetFromCard(flight->control);
  Side(side).hand[flight->handPosition] = nullptr;
  m_pauseRunning = 1;
  m_pauseLength = kPauseMs;
  m_pauseStart = GetTickCountMs();
}

// ---------------------------------------------------------------------------------------
// Turns

bool CCardGameScreen::HandEmpty(int32_t side) {
  for (CCard* card : Side(side).hand) {
    if (card) return false;
  }
  return true;
}

// True between the refill and the first card played; OnHandKey uses it to keep the user from
// playing twice in a turn.
bool CCardGameScreen::HandsFull() const {
  for (const CCardSide* side : {&m_user, &m_opponent}) {
    for (CCard* card : side->hand) {
      if (!card) return false;
    }
  }
  return true;
}

void CCardGameScreen::StartOpponentTurn() {
  m_turn = 2;
  ChooseOpponentCard();
}

void CCardGameScreen::StartUserTurn() {
  m_turn = 1;
  m_selected = -1;
  RefillHands();
}

void CCardGameScreen::EndPause() {
  RemoveSpentCards(kCardSideUser);
  RemoveSpentCards(kCardSideOpponent);
  // A pending combo leaves the user on turn: nothing is started, and OnHandKey accepts another
  // card although the hands are not full.
  if (m_turn == 1) {
    if (!m_comboPending) {
      StartOpponentTurn();
    } else if (HandEmpty(kCardSideUser)) {
      // A combo with no card left to use it on is lost.
      m_comboPending = 0;
      StartOpponentTurn();
    }
    return;
  }
  if (m_comboPending) {
    // The extra card is played with multiplier 1.
    ChooseOpponentCard();
    // ChooseOpponentCard has merely started the flight by now, so the card lands with no combo
    // pending.
    m_comboPending = 0;
  } else {
    StartUserTurn();
  }
}

void CCardGameScreen::ChooseOpponentCard() {
  if (!m_cardSet) return;
  CRandom* random = m_game ? m_game->m_random : nullptr;
  int32_t best = 0;
  int32_t choice = -1;
  for (int32_t position = 0; position < CCardSide::kHandSize; ++position) {
    CCard* card = m_opponent.hand[position];
    if (!card) continue;
    int32_t scratch = 0;
    const int32_t e = m_cardSet->ResolveCard(this, card, kCardSideOpponent, kCardPhasePriority, &scratch, nullptr, 1);
    // Nine tenths of the estimate plus a random part: an estimate of 50 scores 45 to 54 and one of
    // 48 scores 43 to 51, so the lower one is sometimes chosen.
    const int32_t score = (random ? random->Next((2 * e) / 10) : 0) + (9 * e) / 10;
    // Equal scores keep the earlier card, and a score of 0 is never picked, so the turn can pass
    // even with cards in hand.
    if (score > best) {
      best = score;
      choice = position;
    }
  }
  if (choice < 0) {
    // No card: a pending combo is lost and the turn passes.
    m_comboPending = 0;
    StartUserTurn();
    return;
  }
  PlayCard(kCardSideOpponent, choice);
}

int32_t CCardGameScreen::OnTick(int32_t arg) {
  if (m_gameOver) return 0;
  if (m_pauseRunning) {
    if (ElapsedMs(GetTickCountMs(), m_pauseStart) < m_pauseLength) return 0;
    m_pauseRunning = 0;
    ClearMarks();
    EndPause();
  }
  if (!m_pauseRunning && m_flights.GetCount() > 0) {
    // i advances only past flights that stay; RemoveAt moves the next one into the same place.
    for (int32_t i = 0; i < m_flights.GetCount();) {
      CCardFlight* flight = m_flights.GetAt(i);
      if (flight->delay > 0) {
        if (--flight->delay == 0) PlayCardSound("bsnd_card");
        ++i;
        continue;
      }
      flight->control->SetVisible(true);
      flight->control->MarkDirty();
      if (flight->stepsLeft > 0) {
        flight->x += flight->stepX;
        flight->y += flight->stepY;
        flight->control->MoveTo(flight->x >> 8, flight->y >> 8);
        --flight->stepsLeft;
        ++i;
        continue;
      }
      flight->control->MoveTo(flight->targetX, flight->targetY);
      m_flights.RemoveAt(i);
      // The flight has left the list but still exists here; RemoveAt does not delete it, so it is
      // deleted after the landing is handled.
      OnCardLanded(flight);
      delete flight;
    }
    Invalidate();
    Draw();
  }
  return CFullScreen::OnTick(arg);
}

// ---------------------------------------------------------------------------------------
// Commands

void CCardGameScreen::LowerHand() {
  for (CCardControl& control : m_userHand) control.SetRaised(false);
}

void CCardGameScreen::ShowCardInfo(const CCard* card, int32_t counter) {
  if (!card) return;
  CStr text;
  card->FormatDescription(&text, counter);
  m_infoLine.SetLabel(card->m_name);
  m_infoLine.SetValue(text.GetText());
}

void CCardGameScreen::ShowSlotInfo(int32_t side, int32_t place) {
  if (m_turn != 1) return;
  // Dropping the selection means the next press on a hand card selects it instead of playing it.
  m_selected = -1;
  LowerHand();
  const CCardSlot& slot = Side(side).slots[place];
  if (slot.card) ShowCardInfo(slot.card, slot.counter);
  Invalidate();
}

// A card takes two presses: the first raises and describes it, the second plays it. A press on
// another card moves the selection.
void CCardGameScreen::OnHandKey(int32_t position) {
  if (m_turn != 1 || m_flights.GetCount() > 0) return;
  // Once the user has played, the gap in the hand blocks further cards until the next refill,
  // unless a combo allows one more.
  if (!HandsFull() && !m_comboPending) return;
  if (position < 0 || position >= CCardSide::kHandSize || !m_user.hand[position]) return;
  if (position == m_selected) {
    PlayCard(kCardSideUser, position);
  } else {
    m_selected = position;
    for (int32_t i = 0; i < CCardSide::kHandSize; ++i) m_userHand[i].SetRaised(i == position);
    ShowCardInfo(m_user.hand[position], -1);
  }
  Invalidate();
}

int32_t CCardGameScreen::OnCommand(int32_t id) {
  // Holds for leaving and giving up too, so no command interferes with a card in flight.
  if (m_flights.GetCount() > 0) return 0;
  for (const CommandRow& row : kCommandRows) {
    if (row.command != id) continue;
    switch (row.action) {
      case CommandAction::Leave:
        return 99;
      case CommandAction::GiveUp:
        Lose();
        return 0;
      case CommandAction::CloseQuestion:
        CloseChild();
        Invalidate();
        MarkControlsDirty();
        return 0;
      case CommandAction::HandKey:
        PlayCardSound("bsnd_cardselect");
        OnHandKey(row.place);
        return 0;
      case CommandAction::PlayedCardInfo:
        if (!m_playedCard.m_card) return 0;
        PlayCardSound("bsnd_cardselect");
        m_selected = -1;
        LowerHand();
        ShowCardInfo(m_playedCard.m_card, -1);
        Invalidate();
        return 0;
      case CommandAction::SlotInfo:
        PlayCardSound("bsnd_cardselect");
        ShowSlotInfo(row.side, row.place);
        return 0;
      case CommandAction::AskGiveUp:
        // This just asks; the bet is lost when command 4 reaches Lose.
        if (m_game) m_game->ShowMessage("Do you want to give up?", CMessageBox::kYes | CMessageBox::kNo, &m_textBox,
                                        &m_messageBox, this);
        return 0;
    }
  }
  return 0;
}
