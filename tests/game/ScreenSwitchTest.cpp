/*
 * Checks how a game switches between screens by code: which screen is closed, opened or resumed,
 * and in what order. Five logged screens stand in for real ones and write their calls to a shared
 * log, which each test empties with TakeLog before the step it examines. A screen with its keep
 * flag set waits on a stack when another takes over; code 99 goes back to it. The returned number
 * tells what happened: the screen's code for Open, the code plus 100 for Resume, 0 for no switch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"

namespace {

// Logs every call the switch makes; Open and Resume answer the screen's code.
class CLoggedScreen : public CGameScreen {
 public:
  CLoggedScreen(std::vector<std::string>* log, const char* name, int32_t result)
      : m_log(log), m_name(name), m_result(result) {}

  int32_t Open(int32_t value1, void* object1, int32_t value2, void* object2) override {
    m_log->push_back(m_name + ".Open(" + std::to_string(value1) + "," + std::to_string(value2) + ")");
    // Kept apart from m_values, which this screen hands to the next one, so a test can tell what
    // came in from what goes out.
    m_received[0] = value1;
    m_received[1] = value2;
    m_receivedObjects[0] = object1;
    m_receivedObjects[1] = object2;
    return m_result;
  }
  void Close() override {
    m_log->push_back(m_name + ".Close");
    // A closed screen forgets its wish to be kept, so it starts with a clear flag when it is
    // opened again.
    m_keep = 0;
  }
  int32_t Resume() override {
    m_log->push_back(m_name + ".Resume");
    // The added 100 tells a resumed screen from an opened one: talk gives 2 from Open and 102 from
    // Resume.
    return m_result + 100;
  }
  int32_t GetKeepOnStack() const override { return m_keep; }
  void SetKeepOnStack(int32_t keep) override { m_keep = keep; }
  void GetOpenValues(int32_t* value1, void** object1, int32_t* value2, void** object2) const override {
    *value1 = m_values[0];
    *object1 = m_objects[0];
    *value2 = m_values[1];
    *object2 = m_objects[1];
  }

  std::vector<std::string>* m_log;
  std::string m_name;
  int32_t m_result;
  int32_t m_keep = 0;
  int32_t m_values[2] = {0, 0};
  void* m_objects[2] = {nullptr, nullptr};
  // -1 is not a value the first switch passes, so zeros here show that Open really ran.
  int32_t m_received[2] = {-1, -1};
  void* m_receivedObjects[2] = {nullptr, nullptr};
};

// A context with a stack and five logged screens: the view (1), conversation (2),
// inn (3), player (4) and shop (5); the other slots stay empty.
class ScreenSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_game.m_screenStack = new TPointerList<CGameScreen, CScreenNoDelete>(4);
    const char* names[] = {"view", "talk", "inn", "player", "shop"};
    for (int32_t i = 0; i < 5; ++i) m_screens.push_back(new CLoggedScreen(&m_log, names[i], i + 1));
    m_game.m_gameViewScreen = m_screens[0];
    // Code 1 has a field of its own, so the table starts with code 2 at index 0: player, code 4,
    // lies at index 2.
    for (int32_t i = 1; i < 5; ++i) m_game.m_fullScreens[i - 1] = m_screens[i];
  }
  CLoggedScreen* Screen(int32_t code) { return m_screens[code - 1]; }
  // Hands over the log and leaves it empty, so the next check sees only later calls.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> log;
    log.swap(m_log);
    return log;
  }

  std::vector<std::string> m_log;
  std::vector<CLoggedScreen*> m_screens;  // owned by the context
  // Declared last and so destroyed first: screens that log while the game goes down still find
  // m_log alive.
  CGame m_game;
};

TEST_F(ScreenSwitchTest, FirstSwitchOpensWithZerosThenValuesTravel) {
  EXPECT_EQ(m_game.SwitchScreen(1), 1);
  // With no screen before it, there is none to ask for values, so Open gets zeros.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"view.Open(0,0)"}));
  int32_t object = 0;
  Screen(1)->m_values[0] = 7;
  Screen(1)->m_values[1] = -3;
  Screen(1)->m_objects[1] = &object;
  EXPECT_EQ(m_game.SwitchScreen(4), 4);
  // The values come from the screen being left, and it is closed before the next one opens. Its
  // keep flag is clear, so it does not reach the stack.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"view.Close", "player.Open(7,-3)"}));
  EXPECT_EQ(Screen(4)->m_receivedObjects[0], nullptr);
  EXPECT_EQ(Screen(4)->m_receivedObjects[1], &object);
  EXPECT_EQ(m_game.m_currentScreen, Screen(4));
  EXPECT_EQ(m_game.m_screenStack->GetCount(), 0);
}

TEST_F(ScreenSwitchTest, KeptScreenIsPushedAndResumedByBack) {
  m_game.SwitchScreen(2);
  Screen(2)->m_keep = 1;
  m_game.SwitchScreen(4);
  EXPECT_EQ(m_game.m_screenStack->GetCount(), 1);
  TakeLog();
  // The player screen's keep flag is clear: it is closed, the conversation resumed.
  EXPECT_EQ(m_game.SwitchScreen(99), 102);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"player.Close", "talk.Resume"}));
  // The conversation was not closed in between, so it is the switch that cleared the flag through
  // SetKeepOnStack. Leaving it again will now close it.
  EXPECT_EQ(Screen(2)->m_keep, 0);
  EXPECT_EQ(m_game.m_currentScreen, Screen(2));
  EXPECT_EQ(m_game.m_screenStack->GetCount(), 0);
}

TEST_F(ScreenSwitchTest, StackOperationsCloseInTheirOrders) {
  m_game.SwitchScreen(2);
  for (int32_t code : {3, 4, 5}) {
    // Set on the screen about to be left, so talk, inn and player end up on the stack in this
    // order, with shop as the current one. The cast is needed because m_keep belongs to the logged
    // class.
    static_cast<CLoggedScreen*>(m_game.m_currentScreen)->m_keep = 1;
    m_game.SwitchScreen(code);
  }
  ASSERT_EQ(m_game.m_screenStack->GetCount(), 3);
  TakeLog();
  m_game.ClearScreenStack();
  // From the top down: the last one pushed is closed first. Shop is current, not stacked, and
  // stays open.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"player.Close", "inn.Close", "talk.Close"}));

  m_game.SwitchScreen(2);
  for (int32_t code : {3, 4, 5}) {
    static_cast<CLoggedScreen*>(m_game.m_currentScreen)->m_keep = 1;
    m_game.SwitchScreen(code);
  }
  TakeLog();
  m_game.CloseStackedScreens();
  // The same stack, closed from the bottom up.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"talk.Close", "inn.Close", "player.Close"}));
  EXPECT_EQ(m_game.m_screenStack->GetCount(), 0);
}

TEST_F(ScreenSwitchTest, CodesWithoutAScreenChangeNothing) {
  m_game.SwitchScreen(1);
  TakeLog();
  // Back on an empty stack, the unused code 13, an empty slot (settings) and codes
  // outside the table.
  for (int32_t code : {99, 13, 14, 0, 16, -1}) {
    EXPECT_EQ(m_game.SwitchScreen(code), 0) << code;
  }
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(m_game.m_currentScreen, Screen(1));
}

TEST_F(ScreenSwitchTest, ScreenSwitchedToByCodeLeavesTheStack) {
  m_game.SwitchScreen(2);
  Screen(2)->m_keep = 1;
  m_game.SwitchScreen(4);
  // The waiting conversation is chosen by code: it leaves the stack and resumes once.
  EXPECT_EQ(m_game.SwitchScreen(2), 102);
  EXPECT_EQ(m_game.m_screenStack->GetCount(), 0);
  TakeLog();
  m_game.SwitchScreen(3);
  m_game.CloseStackedScreens();
  // The conversation is closed once, by the switch to the inn. If its entry were still on the
  // stack, CloseStackedScreens would add a second talk.Close.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"talk.Close", "inn.Open(0,0)"}));
}

TEST_F(ScreenSwitchTest, KeptScreenGoingBackResumesItself) {
  m_game.SwitchScreen(4);
  Screen(4)->m_keep = 1;
  TakeLog();
  // The stack is empty, yet going back succeeds: the kept player screen is itself the one waiting,
  // so it is resumed without a Close, and 4 + 100 comes back.
  EXPECT_EQ(m_game.SwitchScreen(99), 104);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"player.Resume"}));
  EXPECT_EQ(m_game.m_screenStack->GetCount(), 0);
}

TEST_F(ScreenSwitchTest, ShutdownClosesWaitingScreensAndDeletesEveryScreen) {
  m_game.SwitchScreen(2);
  Screen(2)->m_keep = 1;
  m_game.SwitchScreen(3);
  TakeLog();
  // From here on m_screens points to deleted screens, so the checks below look at the game and the
  // log alone. The inn, the current screen, leaves no Close in that log.
  m_game.Shutdown();
  EXPECT_EQ(m_game.m_screenStack, nullptr);
  EXPECT_EQ(m_game.m_currentScreen, nullptr);
  for (CGameScreen* screen : m_game.m_fullScreens) EXPECT_EQ(screen, nullptr);
  // The log outlives the screens; the waiting conversation was closed first.
  EXPECT_EQ(m_log, (std::vector<std::string>{"talk.Close"}));
}

}  // namespace
