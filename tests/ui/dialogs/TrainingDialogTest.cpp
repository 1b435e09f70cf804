/*
 * Tests the dialog in which a trainer raises one skill of the player by a point for gold. The
 * fixture sets up the player and the trainer, then opens the dialog, which shows the skill level,
 * the gold and either a price or the reason for a refusal. The Train button is shown when the
 * training is possible and can be paid. A tap on it changes the player directly and refreshes the
 * texts, while Cancel is reported to the parent screen.
 */
#include "ui/dialogs/TrainingDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Str.h"
#include "game/Game.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "world/NpcList.h"

namespace {

constexpr int32_t kW = 200;
constexpr int32_t kH = 140;

const std::vector<CHostLayout> kLayouts = {{4,
                                            kW,
                                            kH,
                                            {{19, 0, 0, kW, kH},
                                             {16, 10, 4, 180, 14},
                                             {20, 10, 24, 180, 12},
                                             {21, 10, 40, 180, 12},
                                             {22, 10, 56, 180, 12},
                                             {17, 40, 100, 40, 20},
                                             {18, 120, 100, 40, 20}},
                                            {}}};

constexpr int32_t kCharisma = 5;
constexpr int32_t kMercantile = 15;

// Turns the digits of an expected text into the glyphs the dialog uses for level and gold. The
// conversion works in place, so it needs the writable buffer of a CStr. The price line is compared
// without it.
std::string Digits(const std::string& text) {
  CStr s;
  s.Assign(text.c_str());
  EncodeDigitGlyphs(s.GetBuffer());
  return s.GetText();
}

// An amount of gold is written as its number followed by a tab character.
std::string Gold(uint32_t n) { return std::to_string(n) + '\t'; }

class TrainingDialogTest : public ::testing::Test {
 protected:
  TrainingDialogTest() {
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_dialog.Attach(m_host.Game());
    m_trainer.m_displayName = m_name;
    m_trainer.m_priceFactor = 30;
  }
  // The name is an array in this fixture and not memory of the trainer's own. This body runs
  // before the members are destroyed, so the trainer's destructor finds a null pointer.
  ~TrainingDialogTest() override { m_trainer.m_displayName = nullptr; }

  // Charisma 28 and no trading skills: a bonus of 2 %.
  void SetPlayer(int32_t race, int32_t skill, uint16_t value, int32_t attribute, uint16_t attributeValue,
                 uint32_t gold) {
    // Only the given skill and attribute change besides Charisma; values set for other skills by
    // an earlier case stay as they are.
    CPlayer& player = m_host->m_player;
    player.m_race = race;
    player.m_skills[skill] = value;
    player.m_attributes[attribute] = attributeValue;
    player.m_attributes[kCharisma] = 28;
    player.m_gold = gold;
  }
  // The trainer's skill and limit must be set before the dialog opens, since it works out price
  // and refusal from them.
  void Open(uint8_t skill, uint8_t limit) {
    m_trainer.m_trainedSkill = skill;
    m_trainer.m_trainingLimit = limit;
    m_dialog.Open(&m_trainer);
    m_parent.OpenChild(&m_dialog);
  }
  // Train lies at 40,100 and measures 40 by 20, so this point is inside it.
  int32_t TapTrain() { return m_host.Tap(m_dialog.m_x + 60, m_dialog.m_y + 110, &m_parent); }

  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CRecordingScreen m_parent{&m_host, "talk"};
  char m_name[8] = "Aldric";
  CNpc m_trainer;
  CTrainingDialog m_dialog;
};

TEST_F(TrainingDialogTest, PriceOrRefusalAndTheTrainButton) {
  // Skills: 1 Block (Dexterity, 2), 8 Heal Magic and 12 Undead Magic (Intelligence, 4).
  // Prices: the level threshold less 2 %, from 100 on the last threshold 3000.
  struct Case {
    int32_t race;
    int32_t skill;
    uint16_t value;
    uint8_t limit;
    int32_t attribute;
    uint16_t attributeValue;
    uint32_t gold;
    std::string price;
    bool trainable;
  };
  // The cases come in pairs around each limit. A trainer with limit 50 still teaches at 49 but not
  // at 50. Dexterity 20 allows Block at 39 but not at 40, twice the attribute. The price of 2940
  // is 3000 less 60; with 2939 gold it is still shown, but without the button.
  const Case cases[] = {
      {2, 12, 10, 50, 4, 40, 1000, "You cannot learn Undead Magic.", false},
      {1, 8, 10, 50, 4, 40, 1000, "You cannot learn Heal Magic.", false},
      {1, 12, 30, 50, 4, 40, 1000, "Cost for the next level: " + Gold(294), true},
      {2, 8, 50, 50, 4, 40, 1000, "Aldric cannot train you anymore.", false},
      {2, 8, 49, 50, 4, 40, 1000, "Cost for the next level: " + Gold(574), true},
      {2, 1, 40, 90, 2, 20, 1000, "You need higher Dexterity to learn Block.", false},
      {2, 1, 39, 90, 2, 20, 1000, "Cost for the next level: " + Gold(427), true},
      {2, 1, 100, 200, 2, 100, 2940, "Cost for the next level: " + Gold(2940), true},
      {2, 1, 100, 200, 2, 100, 2939, "Cost for the next level: " + Gold(2940), false},
      {2, 1, 150, 200, 2, 100, 5000, "Cost for the next level: " + Gold(2940), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    SetPlayer(c.race, c.skill, c.value, c.attribute, c.attributeValue, c.gold);
    Open(static_cast<uint8_t>(c.skill), c.limit);
    EXPECT_EQ(m_dialog.m_price.m_text.GetText(), c.price);
    EXPECT_EQ(m_dialog.m_train.IsShown(), c.trainable);
    // The excluded skill reads 0.
    const uint16_t level = c.price.rfind("You cannot", 0) == 0 ? 0 : c.value;
    EXPECT_EQ(m_dialog.m_level.m_text.GetText(), Digits("Your skill level: " + std::to_string(level)));
    EXPECT_EQ(m_dialog.m_gold.m_text.GetText(), Digits("Your gold: " + Gold(c.gold)));
    m_parent.CloseChild();
  }
}

TEST_F(TrainingDialogTest, ExactGoldTrainsOnePointAndShowsTheNextPrice) {
  m_host.FillPictures();  // buttons take their size from their pictures
  // The gold matches the price of 574 exactly. The limit of 60 and Intelligence 40 still allow the
  // next point, so the button vanishes at skill 50 for lack of gold alone.
  SetPlayer(2, 8, 49, 4, 40, 574);
  Open(8, 60);
  EXPECT_STREQ(m_dialog.m_title.m_text.GetText(), "Aldric trains Heal Magic.");
  EXPECT_EQ(m_dialog.m_priceFactor, 30);
  TapTrain();
  EXPECT_EQ(m_host->m_player.m_gold, 0u);
  EXPECT_EQ(m_host->m_player.m_skills[8], 50);
  EXPECT_EQ(m_dialog.m_price.m_text.GetText(), "Cost for the next level: " + Gold(588));
  EXPECT_FALSE(m_dialog.m_train.IsShown());
  EXPECT_EQ(m_dialog.m_gold.m_text.GetText(), Digits("Your gold: " + Gold(0)));
  // The hidden button takes no tap.
  TapTrain();
  EXPECT_EQ(m_host->m_player.m_skills[8], 50);
  // Training is done inside the dialog, and the parent hears nothing of it.
  EXPECT_TRUE(m_parent.m_commands.empty());
}

TEST_F(TrainingDialogTest, ABonusPastTheWholePriceCostsNothingAndPaysNothing) {
  m_host.FillPictures();
  SetPlayer(2, 8, 49, 4, 40, 100);
  // More than 100 % off would push the price below zero. It has to stop at 0, so that training
  // neither pays the player nor turns into a huge unsigned amount. The 100 gold would not cover
  // the normal price of 574, so the button shows because of the bonus.
  m_host->m_player.m_skills[kMercantile] = 1000;  // a bonus of 144 %
  Open(8, 60);
  EXPECT_EQ(m_dialog.m_price.m_text.GetText(), "Cost for the next level: " + Gold(0));
  EXPECT_TRUE(m_dialog.m_train.IsShown());
  TapTrain();
  EXPECT_EQ(m_host->m_player.m_skills[8], 50);
  EXPECT_EQ(m_host->m_player.m_gold, 100u);
}

TEST_F(TrainingDialogTest, DrawsWithEmptyPicturesAndCancelReachesTheOwner) {
  SetPlayer(2, 1, 10, 2, 50, 900);
  Open(1, 50);
  EXPECT_EQ(m_dialog.m_x, (480 - kW) / 2);
  EXPECT_EQ(m_dialog.m_y, (320 - kH) / 2);
  m_host.Fill(0);
  // The key makes the host draw. Fewer zero pixels than the dialog's area means that something was
  // drawn even with empty pictures.
  m_host.Key(1, &m_parent);
  EXPECT_LT(m_host.Count({m_dialog.m_x, m_dialog.m_y, kW, kH}, 0), kW * kH);
  // This point is inside Cancel's layout item, but the button has no size while its picture is
  // empty, so no command may arrive.
  m_host.Tap(m_dialog.m_x + 140, m_dialog.m_y + 110, &m_parent);
  EXPECT_TRUE(m_parent.m_commands.empty());
  m_parent.CloseChild();

  // The dialog is opened again after the pictures are filled, which gives the buttons their size;
  // the same tap now reaches Cancel.
  m_host.FillPictures();
  Open(1, 50);
  m_host.Key(1, &m_parent);
  EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::OkSet)), 0);
  EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::CancelSet)), 0);
  EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::DialogBackground)), 0);
  m_host.Tap(m_dialog.m_x + 140, m_dialog.m_y + 110, &m_parent);
  EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{CTrainingDialog::kCancel});
  EXPECT_EQ(m_host->m_player.m_skills[1], 10);
  EXPECT_EQ(m_host->m_player.m_gold, 900u);
}

}  // namespace
