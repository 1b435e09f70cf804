/*
 * Drives the inn screen through a test host and checks its buttons, messages, state, child dialogs
 * and the code it returns for the next screen. The keeper's service bits decide which buttons
 * appear. Tapping a button or passing a command moves the inn from choosing into a question, a
 * dialog or another screen, and the answer brings it back. A fake view records the music, ambient
 * and resting calls, while recording screens fill the shop and card slots so that a switch can be
 * seen. The fixture's view has to be in the host before the inn opens.
 */
#include "ui/screens/InnScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "support/FakeGameView.h"
#include "support/ScreenHost.h"
#include "support/TalkWorld.h"
#include "ui/screens/TalkScreen.h"
#include "world/AbilityList.h"
#include "world/BuildingList.h"
#include "world/Effect.h"
#include "world/NpcList.h"

namespace {

// Each item is a number followed by its x, y, width and height on a 480 by 320 screen.
std::vector<CHostLayout> InnLayout() {
  CHostLayout layout{30, 480, 320, {}, {}};
  layout.items = {
      {19, 0, 0, 480, 320},  {293, 200, 0, 4, 320},  {555, 210, 200, 260, 4}, {292, 10, 10, 120, 120},
      {288, 20, 20, 50, 50}, {289, 10, 135, 120, 20}, {295, 210, 10, 260, 180}, {132, 210, 210, 260, 100},
      {110, 215, 215, 250, 90},
  };
  // Items 296 to 301 become six buttons at y 160, 185 and so on to 285. They are 20 high and 25
  // apart, so they never overlap and a tap near a button's corner can hit just that one.
  for (uint16_t i = 0; i < 6; ++i) layout.items.push_back({static_cast<uint16_t>(296 + i), 20, uint16_t(160 + i * 25), 100, 20});
  return {layout};
}

// The character that follows an amount in the messages. Being a char, it is appended to the string
// as the single character with code 9, not as the digit "9".
constexpr char kGold = 9;

class InnScreenTest : public ::testing::Test {
 protected:
  // Both screens are looked up by code and cast. A missing screen or one of another type leaves a
  // null pointer, which Open and the first test catch.
  InnScreenTest() : m_host(InnLayout()), m_world(m_host.Game()) {
    m_host.FillPictures();
    m_host->m_gameView = &m_view;
    m_inn = dynamic_cast<CInnScreen*>(m_host->GetScreenByCode(CInnScreen::kCode));
    m_talk = dynamic_cast<CTalkScreen*>(m_host->GetScreenByCode(CTalkScreen::kCode));
    // Slots 5 and 12 are the codes the inn returns for buying and for cards, so these recorders
    // receive the switch.
    m_host.SetScreen(5, &m_shop);
    m_host.SetScreen(12, &m_cards);
    // The old name is released before its pointer is overwritten. The new texts come from
    // DuplicateText so that FreeText can release them later, as one test does with the talk
    // script.
    FreeText(m_world.Npc()->m_displayName);
    m_world.Npc()->m_displayName = DuplicateText("Innkeeper");
    m_world.Npc()->m_talkScript = DuplicateText("visg_tavern");
    // The building's first name equals the keeper's talk script, and that match is how the inn
    // finds its building and music.
    m_world.AddBuilding("visg_tavern", "bmus_tavern", "visg_tavernbase", "visg_tavernfire");
  }
  // Undoes what the host still points to. The plague and the view are members declared after the
  // host, so they are destroyed before it and must be out of the player's list and the host by
  // then. The inn closes first, while the keeper and the view still exist.
  ~InnScreenTest() override {
    if (m_inn && m_host->m_currentScreen == m_inn) m_inn->Close();
    m_host->m_player.m_diseases.Remove(&m_plague);
    m_host->m_gameView = &m_host.View();
  }

  // The services are set before the screen opens, because opening lays out the buttons from them.
  // The screen is made current by hand so that the host's taps and keys reach it. The values 41
  // and the marker's address serve to recognise what is later handed on.
  void Open(uint8_t services = 0) {
    ASSERT_NE(m_inn, nullptr);
    m_world.Npc()->m_services = services;
    m_host->m_currentScreen = m_inn;
    m_inn->Open(0, m_world.Npc(), 41, &m_mapMarker);
  }
  // The shown service buttons as item: caption.
  std::vector<std::string> Buttons() const {
    std::vector<std::string> shown;
    for (const CPushButton& button : m_inn->m_buttons) {
      if (button.IsShown()) shown.push_back(std::to_string(button.m_layoutId) + ": " + button.m_caption.GetText());
    }
    return shown;
  }
  // Finds a button by its command, since its position depends on the services. A hidden button
  // counts as absent and gives null.
  CPushButton* Button(int32_t command) {
    for (CPushButton& button : m_inn->m_buttons) {
      if (button.IsShown() && button.m_command == command) return &button;
    }
    return nullptr;
  }
  // Presses two pixels inside the button's corner, so the command takes the real input path. The
  // result is the code the tap led to, or -1 when no such button is shown, which no test expects.
  int32_t Tap(int32_t command) {
    CPushButton* button = Button(command);
    return button ? m_host.Tap(button->m_x + 2, button->m_y + 2) : -1;
  }
  // Joins the laid-out rows and the lines still pending with single spaces, so the expected text
  // need not know where the box breaks a line.
  std::string Message() const {
    const CTextBox& text = m_inn->m_messageText;
    std::string all;
    for (int32_t r = 0; r < text.m_rows; ++r) {
      const CTextBoxLine* line = text.GetRow(r);
      // Empty rows are skipped, as they would otherwise add a second space.
      if (line && line->text.GetText() && *line->text.GetText()) all += std::string(all.empty() ? "" : " ") + line->text.GetText();
    }
    for (int32_t i = 0; i < text.m_pending.GetCount(); ++i) {
      all += std::string(all.empty() ? "" : " ") + text.m_pending.GetAt(i)->text.GetText();
    }
    return all;
  }
  // Reads the two pairs of number and object that a screen was opened with or has left for the
  // next one.
  void Values(CFullScreen* screen, int32_t* value1, void** object1, int32_t* value2, void** object2) {
    screen->GetOpenValues(value1, object1, value2, object2);
  }

  // Declared first because the world and the recording screens take the host when they are built,
  // and destroyed last for the same reason.
  CScreenHost m_host;
  CFakeGameView m_view;
  CTalkWorld m_world;
  CInnScreen* m_inn = nullptr;
  CTalkScreen* m_talk = nullptr;
  CRecordingScreen m_shop{&m_host, "shop"};
  CRecordingScreen m_cards{&m_host, "cards"};
  CDisease m_plague;
  // Its address alone matters; the number is not read.
  int32_t m_mapMarker = 0;
};

TEST_F(InnScreenTest, IsCreatedInItsSlotAndKeepsTheCityDoorFlags) {
  ASSERT_NE(m_inn, nullptr);
  EXPECT_EQ(m_host->m_fullScreens[1], m_inn);
  EXPECT_EQ(m_host->m_cityDoorFlags, m_inn);
  ASSERT_NE(m_talk, nullptr);
  // One call has to reach both screens: the inn keeps its own flag and passes the door on to the
  // conversation.
  m_host->m_cityDoorFlags->SetCityDoorFlags(1);
  EXPECT_EQ(m_inn->m_enteredThroughDoor, 1);
  EXPECT_EQ(m_talk->m_shopDoor, 1);
  // Attaching again resets the inn's flag, so a door entry does not outlive a new attachment.
  m_inn->Attach(m_host.Game());
  EXPECT_EQ(m_inn->m_enteredThroughDoor, 0);
}

// Talk and Leave hold the first and last button. The four between fill without gaps: buying,
// training, repair, enchanting, then sleeping or cards. With bits 0x01, 0x02, 0x04 and 0x08 set
// these four are taken, so 0x20 or 0x40 gets no button; without 0x04, cards move up to item 300.
TEST_F(InnScreenTest, TheKeepersServicesTakeTheButtonsInOrder) {
  struct Case {
    uint8_t services;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {0, {"296: Talk", "301: Leave"}},
      {0x20, {"296: Talk", "297: Sleep", "301: Leave"}},
      {0x01 | 0x02 | 0x04 | 0x08 | 0x20,
       {"296: Talk", "297: Buy/sell", "298: Training", "299: Repair", "300: Enchant", "301: Leave"}},
      {0x01 | 0x40, {"296: Talk", "297: Buy/sell", "298: Cards", "301: Leave"}},
      {0x01 | 0x02 | 0x04 | 0x08 | 0x40,
       {"296: Talk", "297: Buy/sell", "298: Training", "299: Repair", "300: Enchant", "301: Leave"}},
      {0x01 | 0x02 | 0x08 | 0x40, {"296: Talk", "297: Buy/sell", "298: Training", "299: Repair", "300: Cards",
                                   "301: Leave"}},
  };
  for (const Case& c : cases) {
    // The cast makes the trace print a number; a uint8_t would print as a character.
    SCOPED_TRACE(static_cast<int>(c.services));
    Open(c.services);
    EXPECT_EQ(Buttons(), c.buttons);
    m_inn->Close();
  }
}

TEST_F(InnScreenTest, OpensWithTheBuildingAndItsMusic) {
  Open();
  EXPECT_EQ(m_view.ambientStops, std::vector<int32_t>{1});
  EXPECT_EQ(m_view.updateMusicCalls, 1);
  EXPECT_EQ(std::string(m_inn->m_musicName.GetText()), "bmus_tavern");
  ASSERT_NE(m_inn->m_building, nullptr);
  EXPECT_TRUE(m_inn->m_animation.IsShown());
  EXPECT_EQ(std::string(m_inn->m_name.m_text.GetText()), "Innkeeper");
  // The keeper has no second text here, so the welcome falls back to this fixed line.
  EXPECT_EQ(std::string(m_inn->m_welcome.m_text.GetText()), "- welcome message not found -");
  EXPECT_EQ(m_host->m_screenChangeFlag, 0);
}

TEST_F(InnScreenTest, AKeeperWithoutABuildingStillServes) {
  FreeText(m_world.Npc()->m_talkScript);
  // No building has this name, so the lookup fails. The inn then has no animation and leaves the
  // music alone, but its services go on working.
  m_world.Npc()->m_talkScript = DuplicateText("visg_nowhere");
  m_world.Npc()->m_secondText = DuplicateText("Welcome, traveller.");
  Open(0x20);
  EXPECT_EQ(m_inn->m_building, nullptr);
  EXPECT_FALSE(m_inn->m_animation.IsShown());
  EXPECT_EQ(m_view.updateMusicCalls, 0);
  EXPECT_TRUE(m_inn->m_musicName.IsEmpty());
  EXPECT_EQ(std::string(m_inn->m_welcome.m_text.GetText()), "Welcome, traveller.");
  // Enough for a room at 50; with less, the tap would bring the refusal instead of the question.
  m_host->m_player.m_gold = 100;
  Tap(CInnScreen::kSleep);
  EXPECT_EQ(m_inn->m_state, CInnScreen::kRoomQuestion);
  m_inn->Close();
}

TEST_F(InnScreenTest, ARoomAtFactorTenCostsFiftyBeforeTheTradingBonus) {
  struct Case {
    int32_t mercantile;
    uint32_t price;
  };
  // The same room is rented twice: skill 15 at 0 leaves the price at 50, at 70 it falls to 45, so
  // 200 gold ends as 150 and 155.
  for (const Case& c : {Case{0, 50}, Case{70, 45}}) {
    SCOPED_TRACE(c.mercantile);
    m_host->m_player.m_skills[15] = static_cast<uint16_t>(c.mercantile);
    m_host->m_player.m_gold = 200;
    // The view outlives both rounds, so its records are cleared to count the second night alone.
    m_view.passedHours.clear();
    m_view.stopMusicCalls = 0;
    Open(0x20);
    Tap(CInnScreen::kSleep);
    EXPECT_EQ(Message(), "Do you want to rent a room for " + std::to_string(c.price) + kGold + "?");
    EXPECT_TRUE(m_inn->m_messageBox.IsButtonShown(CMessageBox::kYes));
    EXPECT_TRUE(m_inn->m_messageBox.IsButtonShown(CMessageBox::kNo));
    // Yes pays, stops the music, opens the resting and lets the night pass.
    m_inn->OnCommand(CMessageBox::kYes);
    EXPECT_EQ(m_host->m_player.m_gold, 200 - c.price);
    EXPECT_EQ(m_view.stopMusicCalls, 1);
    EXPECT_EQ(m_view.passedHours, std::vector<int32_t>{8});
    EXPECT_EQ(m_inn->m_state, CInnScreen::kResting);
    EXPECT_EQ(m_inn->GetChild(), &m_inn->m_restDialog);
    // The resting's report returns to the services and the music.
    const int32_t updates = m_view.updateMusicCalls;
    m_inn->OnCommand(CRestDialog::kOk);
    EXPECT_EQ(m_inn->m_state, CInnScreen::kChoosing);
    EXPECT_EQ(m_inn->GetChild(), nullptr);
    // Compared with the count taken just before the report, so music updates made on opening do
    // not matter.
    EXPECT_EQ(m_view.updateMusicCalls, updates + 1);
    m_inn->Close();
  }
}

// Disease is refused even with 500 gold, and 49 is one short of the price, the nearest amount that
// must fail. In each case the gold stays the same and no hours pass.
TEST_F(InnScreenTest, TheRoomIsRefusedOrDeclinedWithoutPaying) {
  struct Case {
    const char* name;
    uint32_t gold;
    bool diseased;
    std::string message;
    uint32_t answer;
  };
  const Case cases[] = {
      {"diseased", 500, true, "You're seriously diseased - resting would be lethal.", CMessageBox::kOk},
      {"poor", 49, false, std::string("You don't have enough money to rent a room (50") + kGold + ").",
       CMessageBox::kOk},
      {"no", 500, false, std::string("Do you want to rent a room for 50") + kGold + "?", CMessageBox::kNo},
  };
  CEffect* lethal = new CEffect;
  // An effect of type 25 is what makes resting lethal. The disease gets it once, but joins the
  // player's list just for the first case.
  lethal->m_type = 25;
  m_plague.m_effects.AddEffect(lethal);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed first so that the disease of an earlier case does not decide a later one.
    m_host->m_player.m_diseases.Remove(&m_plague);
    if (c.diseased) m_host->m_player.m_diseases.Add(&m_plague);
    m_host->m_player.m_gold = c.gold;
    Open(0x20);
    Tap(CInnScreen::kSleep);
    EXPECT_EQ(Message(), c.message);
    // Any other command leaves the question open.
    m_inn->OnCommand(CInnScreen::kTalk);
    EXPECT_EQ(m_inn->GetChild(), &m_inn->m_messageBox);
    // A refusal is closed with Ok and the question with No; both lead back to choosing.
    m_inn->OnCommand(static_cast<int32_t>(c.answer));
    EXPECT_EQ(m_inn->m_state, CInnScreen::kChoosing);
    EXPECT_EQ(m_inn->GetChild(), nullptr);
    EXPECT_EQ(m_host->m_player.m_gold, c.gold);
    EXPECT_TRUE(m_view.passedHours.empty());
    m_inn->Close();
  }
}

TEST_F(InnScreenTest, TalkAndBuySellKeepTheInnAndHandOnTheKeeper) {
  struct Case {
    int32_t command;
    int32_t code;
    CFullScreen* screen;
  };
  for (const Case& c : {Case{CInnScreen::kTalk, 2, m_talk}, Case{CInnScreen::kBuySell, 5, &m_shop}}) {
    SCOPED_TRACE(c.code);
    Open(0x01);
    EXPECT_EQ(Tap(c.command), c.code);
    EXPECT_EQ(m_host->m_currentScreen, c.screen);
    int32_t value1 = -1, value2 = -1;
    void* object1 = nullptr;
    void* object2 = nullptr;
    Values(c.screen, &value1, &object1, &value2, &object2);
    // The opened screen holds exactly what the inn was opened with, including the 41 and the
    // marker it has no use for here.
    EXPECT_EQ(value1, 0);
    EXPECT_EQ(object1, m_world.Npc());
    EXPECT_EQ(value2, 41);
    EXPECT_EQ(object2, &m_mapMarker);
    // Code 99 goes back to the screen kept on the stack. That the inn returns shows it was kept,
    // and its mark is cleared again on the way.
    m_host.Switch(99);
    EXPECT_EQ(m_host->m_currentScreen, m_inn);
    EXPECT_EQ(m_inn->GetKeepOnStack(), 0);
    m_inn->Close();
  }
}

TEST_F(InnScreenTest, TalkingAfterADoorClearsTheConversationsDoorFlag) {
  m_host->m_cityDoorFlags->SetCityDoorFlags(1);
  Open();
  // Opening after the door already leaves the conversation's door to the inn.
  EXPECT_EQ(m_talk->m_shopDoor, 0);
  EXPECT_EQ(m_inn->m_enteredThroughDoor, 1);
  // Set again by hand because opening has already cleared it; otherwise the check below would pass
  // even if the Talk command did nothing.
  m_talk->m_shopDoor = 1;
  Tap(CInnScreen::kTalk);
  EXPECT_EQ(m_talk->m_shopDoor, 0);
}

// The bet is left as the dialog opens with it, which is already more than 5 gold. The message box
// takes the bet dialog's place as child, and the returned 0 means no switch.
TEST_F(InnScreenTest, CardsAboveTheGoldAreRefusedAndTheBoxCloses) {
  m_world.Npc()->m_betLimit = 100;
  m_host->m_player.m_gold = 5;
  Open(0x40);
  Tap(CInnScreen::kCards);
  EXPECT_EQ(m_inn->m_state, CInnScreen::kBetting);
  EXPECT_EQ(m_inn->GetChild(), &m_inn->m_betDialog);
  EXPECT_EQ(m_inn->OnCommand(CBetDialog::kOk), 0);
  EXPECT_EQ(Message(), "You don't have enough money.");
  EXPECT_EQ(m_inn->GetChild(), &m_inn->m_messageBox);
  EXPECT_EQ(m_inn->OnCommand(CMessageBox::kOk), 0);
  EXPECT_EQ(m_inn->GetChild(), nullptr);
  EXPECT_EQ(m_inn->m_state, CInnScreen::kChoosing);
}

TEST_F(InnScreenTest, CardsWithinTheGoldSwitchToTheCardGame) {
  m_world.Npc()->m_betLimit = 100;
  m_host->m_player.m_gold = 10;
  Open(0x40);
  Tap(CInnScreen::kCards);
  // The bet equals the gold, the highest amount that must still be accepted.
  m_inn->m_betDialog.m_bet = 10;
  EXPECT_EQ(m_inn->OnCommand(CBetDialog::kOk), 12);
  EXPECT_EQ(m_inn->GetChild(), nullptr);
  EXPECT_EQ(m_inn->GetKeepOnStack(), 1);
  int32_t value1 = -1, value2 = -1;
  void* object1 = nullptr;
  void* object2 = nullptr;
  // The command was passed directly and nothing has switched yet, so the values for the card game
  // are still read from the inn: the bet and the opponent.
  Values(m_inn, &value1, &object1, &value2, &object2);
  EXPECT_EQ(value1, 10);
  EXPECT_EQ(object1, m_world.Npc());
  EXPECT_EQ(value2, 0);
}

TEST_F(InnScreenTest, EnchantingNeedsSomethingToEnchant) {
  Open(0x04);
  Tap(CInnScreen::kEnchant);
  EXPECT_EQ(Message(), "You don't have anything to enchant.");
  // The refusal opens the message box without leaving the choosing state, so Ok has nothing to
  // close but the box.
  EXPECT_EQ(m_inn->m_state, CInnScreen::kChoosing);
  m_inn->OnCommand(CMessageBox::kOk);
  EXPECT_EQ(m_inn->GetChild(), nullptr);
}

// Both rounds end the modal run once with 1 and clear both door flags; just the door entry adds
// the sound.
TEST_F(InnScreenTest, LeaveSoundsTheDoorOnlyAfterADoorEntry) {
  for (bool door : {false, true}) {
    SCOPED_TRACE(door);
    CModalInspector inspector;
    m_host->m_cityDoorFlags->SetCityDoorFlags(door ? 1 : 0);
    Open();
    // Opening clears this flag, so it is set afterwards to show that Leave clears it too.
    m_talk->m_shopDoor = 1;
    // The sound list keeps growing over both rounds, so the comparison starts at the sounds added
    // from here on.
    const size_t before = m_host.Sounds().size();
    EXPECT_EQ(Tap(CInnScreen::kLeave), 0);
    EXPECT_EQ(std::vector<std::string>(m_host.Sounds().begin() + before, m_host.Sounds().end()),
              door ? std::vector<std::string>{"bsnd_cdoorclose"} : std::vector<std::string>{});
    EXPECT_EQ(m_inn->m_enteredThroughDoor, 0);
    EXPECT_EQ(m_talk->m_shopDoor, 0);
    EXPECT_EQ(inspector.endings, std::vector<int32_t>{1});
    m_inn->Close();
  }
}

TEST_F(InnScreenTest, TheLeaveKeyLeaves) {
  CModalInspector inspector;
  Open();
  // Key 1002 has to end the run with the same result as the Leave button.
  m_host.Key(1002);
  EXPECT_EQ(inspector.endings, std::vector<int32_t>{1});
}

}  // namespace

namespace {

// The game's shut-down unloads the worlds before it closes the screens on the stack.
TEST_F(InnScreenTest, AnInnWaitingOnTheStackClosesAfterTheWorldsAreUnloaded) {
  Open();
  // Talking leaves the inn on the stack with its building still set. The worlds go next, so the
  // later close has to manage without them.
  ASSERT_EQ(Tap(CInnScreen::kTalk), 2);
  m_host->UnloadWorlds();
  m_host->CloseStackedScreens();
  EXPECT_EQ(m_inn->m_building, nullptr);
  EXPECT_EQ(m_inn->m_picturesLoaded, 0);
}

}  // namespace

namespace {

TEST_F(InnScreenTest, TheInnsDialogsOpenForTheKeeperAndReturnToTheServices) {
  struct Case {
    uint8_t service;
    int32_t command;
    int32_t state;
    int32_t report;
  };
  const Case cases[] = {
      {0x02, CInnScreen::kTrain, CInnScreen::kTraining, CTrainingDialog::kCancel},
      {0x08, CInnScreen::kRepair, CInnScreen::kRepairing, CSmithRepairDialog::kCancel},
  };
  // An unusual factor, so that finding 13 in the repair dialog shows that it came from the keeper.
  m_world.Npc()->m_priceFactor = 13;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Open(c.service);
    Tap(c.command);
    EXPECT_EQ(m_inn->m_state, c.state);
    // The two dialogs have different types, so one side is cast to the common base to give the
    // conditional a single pointer type.
    const CScreen* dialog = c.state == CInnScreen::kTraining ? static_cast<const CScreen*>(&m_inn->m_trainingDialog)
                                                             : &m_inn->m_repairDialog;
    EXPECT_EQ(m_inn->GetChild(), dialog);
    EXPECT_EQ(m_inn->OnCommand(c.report), 0);
    EXPECT_EQ(m_inn->m_state, CInnScreen::kChoosing);
    EXPECT_EQ(m_inn->GetChild(), nullptr);
    m_inn->Close();
  }
  // Read after the inn has closed: the dialogs keep the trainer and the rate they were opened
  // with.
  EXPECT_EQ(m_inn->m_trainingDialog.m_trainer, m_world.Npc());
  EXPECT_EQ(m_inn->m_repairDialog.m_rate, 13);
}

}  // namespace
