/*
 * Plays picture-and-text books on the story screen and checks when pages turn, which code ends the
 * story, how fast the text rises and where messages go. The fixture takes the screen the game
 * created, makes it current by hand and opens it with a mode and a book. The host's keys, taps,
 * clock and ticks then move it on. The mode picks the ending: 10 for the new game's story in mode
 * 0, and 99 to go back in mode 1.
 */
#include "ui/screens/StoryScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Text.h"
#include "game/ScriptRunner.h"
#include "support/ScreenHost.h"
#include "support/ScriptWorld.h"
#include "world/BookCatalogue.h"

namespace {

constexpr uint16_t kLayout = 7;
// These two rectangles feed layout items 39 and 40, and the tests work out tap points and text
// positions from them.
constexpr CHostRect kPictureRect{140, 10, 200, 100};
constexpr CHostRect kTextRect{20, 130, 440, 150};

std::vector<CHostLayout> StoryLayout() {
  CHostLayout layout{kLayout, 480, 320, {}, {}};
  layout.items = {
      {19, 0, 0, 480, 320},
      {39, kPictureRect.x, kPictureRect.y, kPictureRect.w, kPictureRect.h},
      {40, kTextRect.x, kTextRect.y, kTextRect.w, kTextRect.h},
      {41, 20, 290, 30, 20},
      {42, 60, 290, 30, 20},
      {43, 100, 290, 30, 20},
  };
  return {layout};
}

// What the story asks of the view, and the messages that reach it.
class CStoryView : public CHostView {
 public:
  // The calls share one list, so a test can check their order as well as their arrival.
  void StopAmbientSounds(int32_t pause) override { calls.push_back("StopAmbientSounds " + std::to_string(pause)); }
  void PauseMusic() override { calls.push_back("PauseMusic"); }
  void UpdateMusic() override { calls.push_back("UpdateMusic"); }
  // A null text is stored as an empty one, because a std::string can't be built from null.
  void AppendMessage(const char* text, int32_t /*colour*/) override { messages.push_back(text ? text : ""); }
  std::vector<std::string> calls;
  std::vector<std::string> messages;
};

// A null field leaves the page's own member null, which stands for no picture, no text or no
// script.
struct PageFixture {
  const char* picture;
  const char* text;
  const char* script;
};

// Strings are copied with DuplicateText, so the book never holds the literals. The caller owns the
// returned book and keeps it alive while the story is open, since the screen is handed a bare
// pointer.
std::unique_ptr<CBook> MakeBook(const std::vector<PageFixture>& pages, const char* music = nullptr) {
  auto book = std::make_unique<CBook>();
  book->m_musicName = music ? DuplicateText(music) : nullptr;
  for (const PageFixture& entry : pages) {
    CBookPage* page = new CBookPage;
    page->m_pictureName = entry.picture ? DuplicateText(entry.picture) : nullptr;
    page->m_text = entry.text ? DuplicateText(entry.text) : nullptr;
    page->m_scriptName = entry.script ? DuplicateText(entry.script) : nullptr;
    book->m_pages.Add(page);
  }
  return book;
}

// Page 0: a picture and a line; page 1: no picture, a line and a script that speaks.
std::unique_ptr<CBook> TwoPageBook(const char* music = nullptr) {
  return MakeBook({{"visg_storypic", "Once upon a time", nullptr}, {nullptr, "The end", "visg_pagescript"}}, music);
}

class StoryScreenTest : public ::testing::Test {
 protected:
  explicit StoryScreenTest(int32_t profile = 4) : m_host(StoryLayout(), profile) {
    m_host->m_gameView = &m_view;
    m_story = dynamic_cast<CStoryScreen*>(m_host->GetScreenByCode(CStoryScreen::kCode));
  }
  // m_view is declared after m_host and so is destroyed before it. The game gets the host's own
  // view back, so that it isn't left pointing at a dead one.
  ~StoryScreenTest() override { m_host->m_gameView = &m_host.View(); }

  void Open(int32_t mode, CBook* book) {
    ASSERT_NE(m_story, nullptr);
    // Set directly, without a Switch, so that the host's input and ticks reach the story while the
    // mode and book go straight to its Open.
    m_host->m_currentScreen = m_story;
    m_story->Open(mode, book, 0, nullptr);
  }
  // Ticks at the step interval until every line has risen, then the tick that sees it.
  void RiseOut() {
    // The cap of 10000 steps ends the loop even if the text stops rising, so a test fails instead
    // of hanging.
    for (int32_t i = 0; i < 10000 && m_story->m_text.m_rise < m_story->m_text.m_totalHeight; ++i) {
      m_host.Advance(m_story->m_interval);
      m_host.Tick();
    }
    // No time passes before this tick. It lets the screen see that the text has finished, and the
    // two seconds until the page turns count from here.
    m_host.Tick();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < m_story->m_text.m_lines.GetCount(); ++i) lines.push_back(m_story->m_text.m_lines.GetAt(i));
    return lines;
  }

  CScreenHost m_host;
  CStoryView m_view;
  CStoryScreen* m_story = nullptr;
};

TEST_F(StoryScreenTest, IsCreatedInItsSlotAndTakesTheRunnersStoryOutput) {
  ASSERT_NE(m_story, nullptr);
  EXPECT_EQ(m_host->m_fullScreens[9], m_story);
  EXPECT_EQ(m_host->m_scriptRunner->m_storyOutput, m_story);
}

// The first key turns from page 0 to page 1 and gives 0; the second finds no further page and
// gives 99.
TEST_F(StoryScreenTest, AStoryFromTheGameTurnsOnAKeyAndThenGoesBack) {
  ASSERT_TRUE(AddStoreScript(m_host.Game(), "visg_pagescript", "message(\"Hello\");"));
  auto book = TwoPageBook();
  Open(1, book.get());
  EXPECT_EQ(m_story->m_page, 0);
  EXPECT_TRUE(m_story->m_pagePicture.IsShown());
  EXPECT_EQ(m_host.Key(65), 0);
  EXPECT_EQ(m_story->m_page, 1);
  EXPECT_EQ(m_host.Key(65), 99);
}

TEST_F(StoryScreenTest, TheNewGamesStoryGoesOnToTheNewPlayerWithItsValuesCleared) {
  auto book = MakeBook({{nullptr, "Only page", nullptr}});
  Open(0, book.get());
  m_story->SetKeepOnStack(1);
  EXPECT_EQ(m_host.Key(65), 10);
  // The values start at -1, the pointers at non-null addresses and the keep flag at 1, so the
  // zeros checked below can't be leftovers.
  int32_t value1 = -1, value2 = -1;
  void* object1 = &value1;
  void* object2 = &value2;
  m_story->GetOpenValues(&value1, &object1, &value2, &object2);
  EXPECT_EQ(value1, 0);
  EXPECT_EQ(object1, nullptr);
  EXPECT_EQ(value2, 0);
  EXPECT_EQ(object2, nullptr);
  EXPECT_EQ(m_story->GetKeepOnStack(), 0);
}

// In mode 0 the tap on the text is ignored and the tap on the picture turns to page 1. In mode 1
// both turn, ending on page 2, so the book needs three pages to hold two turns.
TEST_F(StoryScreenTest, TappingTheTextTurnsOnlyOutsideTheNewGamesStory) {
  struct Case {
    int32_t mode;
    int32_t pageAfterTextTap;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}}) {
    SCOPED_TRACE(c.mode);
    auto book = MakeBook({{"visg_storypic", "One", nullptr}, {"visg_storypic", "Two", nullptr},
                          {"visg_storypic", "Three", nullptr}});
    Open(c.mode, book.get());
    m_host.Tap(kTextRect.x + kTextRect.w / 2, kTextRect.y + kTextRect.h - 5);
    EXPECT_EQ(m_story->m_page, c.pageAfterTextTap);
    m_host.Tap(kPictureRect.x + 5, kPictureRect.y + 5);
    EXPECT_EQ(m_story->m_page, c.pageAfterTextTap + 1);
    // Closed here because the book is destroyed at the end of each round.
    m_story->Close();
  }
}

// The parameter pairs a profile with the step interval in milliseconds that the story starts with
// under it.
class StorySpeedTest : public StoryScreenTest, public ::testing::WithParamInterface<std::pair<int32_t, uint32_t>> {
 protected:
  StorySpeedTest() : StoryScreenTest(GetParam().first) {}
};

TEST_P(StorySpeedTest, StepsBetweenFiftyAndThreeHundred) {
  auto book = TwoPageBook();
  Open(1, book.get());
  EXPECT_EQ(m_story->m_interval, GetParam().second);
  EXPECT_EQ(m_story->m_text.m_interval, GetParam().second);
  // Sets one starting point for all profiles, as some begin at 150. Two faster steps from 100 stop
  // at 50, and five slower ones from there reach 300. At either end the button that would go
  // further is disabled.
  m_story->m_interval = 100;
  m_story->OnCommand(CStoryScreen::kFaster);
  m_story->OnCommand(CStoryScreen::kFaster);
  EXPECT_EQ(m_story->m_interval, 50u);
  EXPECT_FALSE(m_story->m_faster.IsEnabled());
  EXPECT_TRUE(m_story->m_slower.IsEnabled());
  for (int32_t i = 0; i < 5; ++i) m_story->OnCommand(CStoryScreen::kSlower);
  EXPECT_EQ(m_story->m_interval, 300u);
  EXPECT_EQ(m_story->m_text.m_interval, 300u);
  EXPECT_FALSE(m_story->m_slower.IsEnabled());
  EXPECT_TRUE(m_story->m_faster.IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Profiles, StorySpeedTest,
                         ::testing::Values(std::pair<int32_t, uint32_t>{4, 100}, std::pair<int32_t, uint32_t>{9, 100},
                                           std::pair<int32_t, uint32_t>{5, 150},
                                           std::pair<int32_t, uint32_t>{16, 150}));

// At 1999 ms the page is still 0 and one millisecond later it turns. The tick gives 0 because the
// story goes on.
TEST_F(StoryScreenTest, ThePageTurnsTwoSecondsAfterTheLastLineRose) {
  auto book = TwoPageBook();
  Open(1, book.get());
  RiseOut();
  m_host.Advance(1999);
  EXPECT_EQ(m_host.Tick(), 0);
  EXPECT_EQ(m_story->m_page, 0);
  m_host.Advance(1);
  EXPECT_EQ(m_host.Tick(), 0);
  EXPECT_EQ(m_story->m_page, 1);
}

// A hundred ticks of 500 ms are far more than the two seconds a finished page waits, so neither
// the text nor the page may move. Once auto is back on, one interval raises the text by exactly 1.
TEST_F(StoryScreenTest, WithAutoOffTheTextStopsAndThePageStays) {
  auto book = TwoPageBook();
  Open(1, book.get());
  m_story->OnCommand(CStoryScreen::kAuto);
  EXPECT_EQ(m_story->m_autoRise, 0);
  EXPECT_EQ(m_story->m_auto.m_pictures, m_story->m_pictureSet + CStoryScreen::kFramePictures + 6);
  const int32_t rise = m_story->m_text.m_rise;
  for (int32_t i = 0; i < 100; ++i) {
    m_host.Advance(500);
    EXPECT_EQ(m_host.Tick(), 0);
  }
  EXPECT_EQ(m_story->m_text.m_rise, rise);
  EXPECT_EQ(m_story->m_page, 0);
  m_story->OnCommand(CStoryScreen::kAuto);
  EXPECT_EQ(m_story->m_auto.m_pictures, m_story->m_pictureSet + CStoryScreen::kFramePictures + 4);
  m_host.Advance(m_story->m_interval);
  m_host.Tick();
  EXPECT_EQ(m_story->m_text.m_rise, rise + 1);
}

// Auto is switched off during the wait after the last line, and that must cancel the page turn
// that was already due.
TEST_F(StoryScreenTest, AutoOffAfterTheTextFinishedKeepsThePage) {
  auto book = TwoPageBook();
  Open(1, book.get());
  RiseOut();
  m_story->OnCommand(CStoryScreen::kAuto);
  m_host.Advance(5000);
  m_host.Tick();
  EXPECT_EQ(m_story->m_page, 0);
}

// The script's message becomes a line of the story, so the height grows to two line spacings and
// the view hears nothing.
TEST_F(StoryScreenTest, APageScriptsMessageRisesBelowThePageText) {
  ASSERT_TRUE(AddStoreScript(m_host.Game(), "visg_pagescript", "message(\"Hello\");"));
  auto book = TwoPageBook();
  Open(1, book.get());
  m_host.Key(65);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"The end", "Hello"}));
  EXPECT_EQ(m_story->m_text.m_totalHeight, 2 * m_story->m_text.m_spacing);
  EXPECT_TRUE(m_view.messages.empty());
}

// Closing has to hand the script runner's output back. "Hello" went to the story, so "Later" is
// the one message the view receives.
TEST_F(StoryScreenTest, AfterCloseMessagesGoToTheView) {
  ASSERT_TRUE(AddStoreScript(m_host.Game(), "visg_pagescript", "message(\"Hello\");"));
  auto book = TwoPageBook();
  Open(1, book.get());
  m_host.Key(65);
  ASSERT_EQ(m_host->m_scriptRunner->m_outputMode, kOutputStory);
  m_story->Close();
  m_host->m_scriptRunner->ShowMessage("Later", 0);
  EXPECT_EQ(m_view.messages, (std::vector<std::string>{"Later"}));
}

// With a picture the text starts 5 below it, at 10 + 100 + 5 = 115, and still ends at the layout's
// bottom of 280. Without one it starts at its layout height of 130.
TEST_F(StoryScreenTest, TheTextStandsBelowThePictureOrTakesItsPlace) {
  auto book = TwoPageBook();
  Open(1, book.get());
  EXPECT_EQ(m_story->m_text.m_y, kPictureRect.y + kPictureRect.h + 5);
  EXPECT_EQ(m_story->m_text.m_y + m_story->m_text.m_h, kTextRect.y + kTextRect.h);
  m_host.Key(65);
  EXPECT_FALSE(m_story->m_pagePicture.IsShown());
  EXPECT_EQ(m_story->m_text.m_y, kTextRect.y);
}

// The rise starts beyond the full text height by half the free space. If the box were 150 high and
// the text 20, it would start at 20 + 65 = 85.
TEST_F(StoryScreenTest, CentredTextStartsHalfwayUp) {
  auto book = MakeBook({{nullptr, "Centred", nullptr}});
  Open(CStoryScreen::kCentred, book.get());
  const CTypewriterText& text = m_story->m_text;
  EXPECT_EQ(text.m_rise, text.m_totalHeight + (text.m_h - text.m_totalHeight) / 2);
}

// A book without music stops the ambient sounds but leaves the music calls out.
TEST_F(StoryScreenTest, TheBooksMusicPlaysAfterTheAmbienceStops) {
  auto book = TwoPageBook("bmus_story");
  Open(1, book.get());
  EXPECT_EQ(m_view.calls, (std::vector<std::string>{"StopAmbientSounds 0", "PauseMusic", "UpdateMusic"}));
  EXPECT_STREQ(m_story->m_musicName.GetText(), "bmus_story");
  m_view.calls.clear();
  auto silent = TwoPageBook();
  Open(1, silent.get());
  EXPECT_EQ(m_view.calls, (std::vector<std::string>{"StopAmbientSounds 0"}));
}

// A missing book and an empty one both open without a picture or lines, and end with the code of
// their mode at once, without the clock moving.
TEST_F(StoryScreenTest, ABookWithoutPagesEndsAtTheFirstTickOrKey) {
  auto empty = MakeBook({});
  struct Case {
    CBook* book;
    int32_t mode;
    bool key;
    int32_t result;
  };
  for (const Case& c : {Case{nullptr, 1, false, 99}, Case{nullptr, 1, true, 99}, Case{empty.get(), 1, false, 99},
                        Case{empty.get(), 0, true, 10}, Case{nullptr, 0, false, 10}}) {
    SCOPED_TRACE(c.mode);
    Open(c.mode, c.book);
    EXPECT_FALSE(m_story->m_pagePicture.IsShown());
    EXPECT_EQ(m_story->m_text.m_lines.GetCount(), 0);
    EXPECT_EQ(c.key ? m_host.Key(65) : m_host.Tick(), c.result);
    m_story->Close();
  }
}

}  // namespace
