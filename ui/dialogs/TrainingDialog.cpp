/*
 * Sells skill levels one at a time for gold. Open reads the skill and the limit from the trainer,
 * and Refresh compares them with the player's level, gold and aptitude to choose the text and
 * decide whether the train button shows. Refresh also leaves the price in m_cost, which OnCommand
 * charges, so it has to run after each change to the player that affects these.
 */
#include "ui/dialogs/TrainingDialog.h"

#include "game/Game.h"
#include "world/NpcList.h"

namespace {

constexpr int32_t kLayout = 4;
constexpr uint16_t kFrameItem = 19;
constexpr uint16_t kTitleItem = 16;
constexpr uint16_t kLevelItem = 20;
constexpr uint16_t kPriceItem = 21;
constexpr uint16_t kGoldItem = 22;
constexpr uint32_t kTitleColour = 0xFFFFFF;
constexpr uint32_t kTextColour = 0xC8C8C8;
constexpr uint32_t kShadow = 0x161616;
constexpr char kGoldSign = 9;
constexpr int32_t kBuying = 1;

const char* TextOr(const char* text) { return text ? text : ""; }

// The encoding rewrites the string's own buffer, so the caller has to format the text anew before
// using it again.
void SetDigitText(CTextLabel* label, CStr* text) {
  EncodeDigitGlyphs(text->GetBuffer());
  label->SetText(text->GetText());
}

}  // namespace

CTrainingDialog::CTrainingDialog()
    : m_trainer(nullptr), m_skill(0), m_limit(0), m_priceFactor(0), m_cost(0) {}

void CTrainingDialog::Open(const CNpc* trainer) {
  ClearControls();
  m_trainer = trainer;
  if (!m_game) return;
  SetLayout(kLayout);
  CentreOnDisplay();
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  PlaceControl(&m_frame, kFrameItem);
  m_frame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_title, kTitleItem);
  m_title.SetTextAndStyle("", CTextLabel::kCentre, 2, kTitleColour, kShadow);
  CTextLabel* const lines[] = {&m_level, &m_price, &m_gold};
  const uint16_t lineItems[] = {kLevelItem, kPriceItem, kGoldItem};
  for (int32_t i = 0; i < 3; ++i) {
    PlaceControl(lines[i], lineItems[i]);
    lines[i]->SetTextAndStyle("", CTextLabel::kCentre, 1, kTextColour, kShadow);
  }
  PlaceControl(&m_train, kTrain);
  m_train.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::OkSet), kTrain, 0);
  PlaceControl(&m_cancel, kCancel);
  m_cancel.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::CancelSet), kCancel, 0);

  m_skill = trainer ? trainer->m_trainedSkill : 0;
  m_skillName.Assign(TextOr(m_game->m_skillTable.GetName(m_skill)));
  // Without a trainer the limit is 0, so a level of 0 or more already counts as reached and no
  // training is offered.
  m_limit = trainer ? trainer->m_trainingLimit : 0;
  m_priceFactor = trainer ? trainer->GetPriceFactor(m_game) : 0;
  CStr title;
  title.Format("%s trains %s.", TextOr(trainer ? trainer->m_displayName : nullptr), m_skillName.GetText());
  m_title.SetText(title.GetText());
  Refresh();
  ResetInput();
}

void CTrainingDialog::Refresh() {
  if (!m_game) return;
  CPlayer& player = m_game->m_player;
  const uint32_t gold = player.GetGold();
  int32_t base = 0;
  player.GetSkillTotalEx(m_skill, nullptr, &base);

  CStr text;
  text.Format("Your skill level: %u", static_cast<uint32_t>(base));
  SetDigitText(&m_level, &text);

  bool possible = false;
  m_cost = 0;
  // The order decides which reason the player reads. A price is worked out only when the skill is
  // not excluded, the level is below the limit and CanTrainSkill agrees. With a limit of 5, level
  // 4 can still be trained, while level 5 is refused.
  if (m_skill == player.GetExcludedSkill()) {
    text.Format("You cannot learn %s.", m_skillName.GetText());
  } else if (base >= m_limit) {
    text.Format("%s cannot train you anymore.", TextOr(m_trainer ? m_trainer->m_displayName : nullptr));
  } else if (player.CanTrainSkill(m_skill)) {
    // A trading bonus past 100 % would make the price negative, and taking a negative
    // amount of gold would pay the player.
    const int32_t price = player.AdjustPrice(m_game->m_skillTable.GetLevelThreshold(base), kBuying);
    // The lower bound of 0 also keeps the unsigned comparison below right: a price of -3 would
    // turn into a huge number there.
    m_cost = price < 0 ? 0 : price;
    text.Format("Cost for the next level: %u%c", static_cast<uint32_t>(m_cost), kGoldSign);
    possible = gold >= static_cast<uint32_t>(m_cost);
  } else {
    const CSkill* row = m_game->m_skillTable.GetEntry(m_skill);
    const char* attribute = m_game->m_attributeTable.GetName(row ? row->m_attribute : 0);
    text.Format("You need higher %s to learn %s.", TextOr(attribute), m_skillName.GetText());
  }
  m_price.SetText(text.GetText());

  text.Format("Your gold: %u%c", gold, kGoldSign);
  SetDigitText(&m_gold, &text);
  // The button's visibility doubles as the permission that OnCommand checks.
  m_train.SetVisible(possible);
  Invalidate();
  Draw();
}

int32_t CTrainingDialog::OnCommand(int32_t id) {
  if (!m_game) return 0;
  switch (static_cast<uint16_t>(id)) {
    case kTrain:
      // A train command can arrive while the button is hidden, and then it must change nothing.
      if (!m_train.IsShown()) return 0;
      m_game->m_player.ChangeSkill(m_skill, 1, 0);
      // m_cost still holds the price of the level just bought. Refresh replaces it with the next
      // one, so the gold has to be taken first.
      m_game->m_player.RemoveGold(m_cost, 0);
      Refresh();
      return 0;
    case kCancel:
      if (m_parent) m_parent->OnCommand(kCancel);
      return 0;
    default:
      return 0;
  }
}
