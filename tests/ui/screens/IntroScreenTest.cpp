/*
 * Checks the intro, which draws a title stroke by stroke, throws random sparks, holds the finished
 * picture and then leads to the menu. The tests move the host's clock by hand and call the tick
 * themselves, so the moment of each step is known. A twin of the host's random generator repeats
 * the expected draws; if its next number equals the host's, the screen drew exactly as often as it
 * should.
 */
#include "ui/screens/IntroScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Random.h"
#include "support/ScreenHost.h"

namespace {

// Entry s of both tables belongs to stroke s: its length in points and the steps it waits. Strokes
// 4 and 8, with 54 points and no delay, finish last, at step 54.
constexpr int32_t kLengths[14] = {48, 46, 21, 37, 54, 7, 28, 7, 54, 26, 11, 53, 12, 47};
constexpr int32_t kDelays[14] = {0, 0, 20, 0, 0, 30, 0, 30, 0, 0, 40, 0, 40, 0};

std::vector<CHostLayout> IntroLayout() {
  CHostLayout layout{2, 480, 320, {}, {}};
  layout.items = {{8, 100, 120, 246, 79}, {9, 120, 220, 200, 20}};
  return {layout};
}

// The sparks step n (from 1) throws: a stroke draws point n - delay on that step, and
// every point but its last throws one.
int32_t SparksOfStep(int32_t step) {
  int32_t sparks = 0;
  for (int32_t s = 0; s < 14; ++s) {
    const int32_t point = step - kDelays[s];
    // Stroke 5 has 7 points and a delay of 30: it throws on steps 31 to 36 and draws its last
    // point on step 37 without a spark. On step 54 no stroke throws, which ends the trace.
    if (point >= 1 && point < kLengths[s]) ++sparks;
  }
  return sparks;
}

class IntroScreenTest : public ::testing::Test {
 protected:
  IntroScreenTest() : m_host(IntroLayout()) {
    // The seed comes before the twin is taken, so both generators start from the same state.
    m_host.Seed(1234);
    m_twin = m_host.Twin();
    m_screen = dynamic_cast<CIntroScreen*>(m_host->GetScreenByCode(CIntroScreen::kCode));
  }
  // Opens with values that are not zero and with the stack mark set, so that ExpectLeft can tell
  // whether leaving really cleared them.
  void Open() {
    ASSERT_NE(m_screen, nullptr);
    m_host->m_currentScreen = m_screen;
    m_screen->SetKeepOnStack(1);
    m_screen->Open(5, m_screen, 6, m_screen);
  }
  // One step 100 ms after the last; the tick's result.
  int32_t Step() {
    m_host.Advance(100);
    return m_screen->OnTick(0);
  }
  // The generator drew exactly what the twin drew.
  void ExpectSameDraws() {
    // The comparison takes one number from each generator, so the two stay level for the next
    // step.
    const uint32_t next = m_twin->NextRaw();
    EXPECT_EQ(m_host->m_random->NextRaw(), next);
  }
  void ExpectLeft() {
    int32_t value1 = -1, value2 = -1;
    void* object1 = m_screen;
    void* object2 = m_screen;
    m_screen->GetOpenValues(&value1, &object1, &value2, &object2);
    EXPECT_EQ(value1, 0);
    EXPECT_EQ(object1, nullptr);
    EXPECT_EQ(value2, 0);
    EXPECT_EQ(object2, nullptr);
    EXPECT_EQ(m_screen->GetKeepOnStack(), 0);
  }

  CScreenHost m_host;
  std::unique_ptr<CRandom> m_twin;
  CIntroScreen* m_screen = nullptr;
};

TEST_F(IntroScreenTest, IsCreatedInItsSlotWithItsStrokeTables) {
  ASSERT_NE(m_screen, nullptr);
  EXPECT_EQ(m_host->m_fullScreens[5], m_screen);
  for (int32_t s = 0; s < 14; ++s) {
    EXPECT_EQ(m_screen->strokeLength[s], kLengths[s]) << s;
    EXPECT_EQ(m_screen->strokeDelay[s], kDelays[s]) << s;
    // Points count from 1, so a stroke of length n uses entries 1 to n. The limits 245 and 78 keep
    // them inside the title item of 246 by 79.
    for (int32_t k = 1; k <= kLengths[s]; ++k) {
      const CIntroPoint& p = m_screen->strokePoints[s][k];
      EXPECT_TRUE(p.x >= 0 && p.x <= 245 && p.y >= 0 && p.y <= 78) << s << " " << k;
    }
  }
  const CIntroPoint stroke5[7] = {{90, 46}, {90, 43}, {92, 40}, {95, 40}, {96, 42}, {94, 45}, {92, 46}};
  for (int32_t k = 0; k < 7; ++k) {
    EXPECT_EQ(m_screen->strokePoints[5][k + 1].x, stroke5[k].x) << k;
    EXPECT_EQ(m_screen->strokePoints[5][k + 1].y, stroke5[k].y) << k;
  }
  const CIntroPoint stroke0[5] = {{11, 22}, {8, 22}, {6, 21}, {6, 18}, {7, 15}};
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(m_screen->strokePoints[0][k + 1].x, stroke0[k].x) << k;
    EXPECT_EQ(m_screen->strokePoints[0][k + 1].y, stroke0[k].y) << k;
  }
}

TEST_F(IntroScreenTest, NoStepBeforeAHundredMilliseconds) {
  Open();
  m_host.Advance(99);
  EXPECT_EQ(m_screen->OnTick(0), 0);
  EXPECT_EQ(m_screen->strokeIndex[0], 0);
  // The 99 ms already waited still count, so one more makes the step due. After it the wait starts
  // anew, and 50 ms are too few.
  m_host.Advance(1);
  m_screen->OnTick(0);
  EXPECT_EQ(m_screen->strokeIndex[0], 1);
  m_host.Advance(50);
  m_screen->OnTick(0);
  EXPECT_EQ(m_screen->strokeIndex[0], 1);
}

TEST_F(IntroScreenTest, StrokesWaitTheirDelaysAndTheTraceEndsOnTheFirstStepWithoutASpark) {
  Open();
  for (int32_t step = 1; step <= 54; ++step) {
    SCOPED_TRACE(step);
    // Each spark costs one draw from four values, made here before the screen takes the same step.
    for (int32_t n = 0; n < SparksOfStep(step); ++n) m_twin->Next(4);
    EXPECT_EQ(Step(), 0);
    ExpectSameDraws();
    // Stroke 5 waits 30 steps, then draws one point a step.
    EXPECT_EQ(m_screen->strokeIndex[5], step <= 30 ? 0 : std::min(step - 30, 7));
    EXPECT_EQ(m_screen->m_state, step < 54 ? CIntroScreen::kTracing : CIntroScreen::kTraced);
  }
  for (int32_t s = 0; s < 14; ++s) EXPECT_EQ(m_screen->strokeIndex[s], kLengths[s]) << s;

  // The full title, then the hold of two seconds, then the menu.
  m_host.Advance(100);
  EXPECT_EQ(m_screen->OnTick(0), 0);
  EXPECT_EQ(m_screen->m_state, CIntroScreen::kHolding);
  // The hold ends at exactly 2000 ms: 1999 still return 0, and one more gives 9, the menu's code.
  m_host.Advance(1999);
  EXPECT_EQ(m_screen->OnTick(0), 0);
  m_host.Advance(1);
  EXPECT_EQ(m_screen->OnTick(0), 9);
  ExpectLeft();
}

TEST_F(IntroScreenTest, AKeyOrAPressSkipsAtOnceADragDoesNot) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers.
    int32_t (*event)(CIntroScreen*);
    int32_t result;
  };
  const Case cases[] = {
      {"key", [](CIntroScreen* s) { return s->OnKey(0x20); }, 9},
      {"key without low bits", [](CIntroScreen* s) { return s->OnKey(0x10000); }, 0},
      {"press", [](CIntroScreen* s) { return s->OnPen(10, 10, 1, 0); }, 9},
      {"drag", [](CIntroScreen* s) { return s->OnPen(10, 10, 1, 1); }, 0},
      {"release", [](CIntroScreen* s) { return s->OnPen(10, 10, 0, 0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reopened for each case, as a skip has already left the screen. One step is taken first, so
    // the event arrives during the trace.
    Open();
    Step();
    EXPECT_EQ(c.event(m_screen), c.result);
    if (c.result) ExpectLeft();
  }
}

TEST_F(IntroScreenTest, CloseDeletesThePictures) {
  Open();
  EXPECT_NE(m_screen->titlePicture, nullptr);
  EXPECT_NE(m_screen->sparkPictures[3], nullptr);
  m_screen->Close();
  EXPECT_EQ(m_screen->titlePicture, nullptr);
  EXPECT_EQ(m_screen->tracePicture, nullptr);
  EXPECT_EQ(m_screen->subtitlePicture, nullptr);
  // Spark pictures are checked one by one, since a pointer left behind would outlast its picture.
  for (CPicture* spark : m_screen->sparkPictures) EXPECT_EQ(spark, nullptr);
}

}  // namespace
