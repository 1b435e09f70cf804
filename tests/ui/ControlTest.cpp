/*
 * Checks what the base control does for every kind: taking its services and place from the owning
 * screen, hit testing, marking itself for a redraw and receiving only the input its mask allows.
 * Probe controls with a colour, preset answers and a draw counter stand in for real ones, so a
 * test can tell whether the screen drew a control or sent it an event. Events go through the host
 * to the screen, which passes them on to the controls in its list. The last test covers the timer
 * arithmetic alone.
 */
#include "ui/Control.h"

#include <gtest/gtest.h>

#include "media/Display.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/Screen.h"

namespace {

constexpr uint16_t kLayout = 200;
constexpr uint16_t kBackground = 0x0841;  // RGB 8, 8, 8

// A screen at (100, 50) on layout 200, whose items 1 and 2 exist and 3 does not.
class ControlTest : public ::testing::Test {
 protected:
  // Each item is its id, x, y, width and height. With the screen at (100, 50), item 1 lands at
  // (110, 70) and item 2 at (100, 50).
  ControlTest() : m_host({{kLayout, 240, 160, {{1, 10, 20, 30, 40}, {2, 0, 0, 5, 6}}, {}}}) {
    m_screen.m_echo = true;
    m_screen.Attach(m_host.Game());
    m_screen.SetPosition(100, 50);
    m_screen.SetLayout(kLayout);
    m_screen.SetBackgroundColour(0x080808);
  }

  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingDialog m_screen{&m_host, "screen"};
};

TEST_F(ControlTest, AttachTakesTheServicesOfTheOwnersGame) {
  CControl control;
  EXPECT_EQ(control.m_flags, 0);
  EXPECT_EQ(control.m_inputMask, 0);
  control.Attach(&m_screen);
  EXPECT_EQ(control.m_owner, &m_screen);
  EXPECT_EQ(control.m_game, m_host.Game());
  EXPECT_EQ(control.m_display, m_host->m_display);
  EXPECT_EQ(control.m_textRenderer, m_host->m_textRenderer);
  // Attaching only links the control to its owner; the screen's list grows by placing or adding
  // it.
  EXPECT_EQ(m_screen.GetControlCount(), 0);
}

TEST_F(ControlTest, PlacementTakesTheItemRelativeToTheScreen) {
  CProbeControl probe(&m_host, "p", 0x1234);
  // Both are set before the placement so that the exact flags below show that placing clears them.
  probe.SetChecked(true);
  probe.SetPressed(true);
  m_screen.PlaceControl(&probe, 1);
  EXPECT_EQ(probe.m_layoutId, 1);
  EXPECT_EQ(probe.m_x, 110);
  EXPECT_EQ(probe.m_y, 70);
  EXPECT_EQ(probe.m_w, 30);
  EXPECT_EQ(probe.m_h, 40);
  EXPECT_EQ(probe.m_flags, 0x36);  // pressed and checked cleared
  EXPECT_EQ(m_screen.GetControlCount(), 1);
}

TEST_F(ControlTest, AMissingItemLeavesTheControlOutOfEverything) {
  CProbeControl missing(&m_host, "missing", 0x1234);
  // Set to accept the pen anywhere and to answer 5 to each event, so a single event reaching this
  // control would show up in the results.
  missing.m_penAnywhere = true;
  missing.m_keyCommands = {5};
  missing.m_penCommands = {5, 5};
  missing.m_tickCommands = {5};
  missing.SetVisible(true);
  m_screen.PlaceControl(&missing, 3);
  // Visible was set just before, so a placement that finds no item clears the flags altogether and
  // does not merely skip the list.
  EXPECT_EQ(missing.m_flags, 0);
  EXPECT_EQ(m_screen.GetControlCount(), 0);
  m_screen.Invalidate();
  m_screen.Draw();
  m_host.Key(1, &m_screen);
  m_host.Tap(0, 0, &m_screen);
  m_host.Tick(0, &m_screen);
  EXPECT_EQ(missing.m_draws, 0);
  // Four results for three calls, since a tap is a press and a release.
  EXPECT_EQ(m_host.Results(), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(m_host.Count(0x1234), 0);
  // A control never attached is not placed by an item either: it has no origin.
  CControl loose;
  // In the form of a layout item: id 1 at (2, 3), 4 x 5 in size. It is a valid item, so only the
  // absent owner keeps the control from being placed.
  const uint16_t item[5] = {1, 2, 3, 4, 5};
  loose.SetRect(item);
  EXPECT_FALSE(loose.IsPlaced());
}

TEST_F(ControlTest, HitTestsAreHalfOpen) {
  CControl control;
  control.SetBounds(10, 20, 30, 40);
  struct Case {
    int32_t x, y;
    bool inside;
  };
  // The control spans x 10 to 39 and y 20 to 59: (39, 59) is its last pixel, while x 40 and y 60
  // are already outside.
  const Case cases[] = {{10, 20, true},  {39, 59, true},  {40, 20, false}, {10, 60, false},
                        {9, 20, false},  {10, 19, false}, {39, 60, false}, {25, 40, true}};
  for (const Case& c : cases) EXPECT_EQ(control.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

// Each change of look marks the control dirty; only hiding asks the screen for a full
// redraw.
TEST_F(ControlTest, FlagSettersMarkDirtyAndOnlyHidingInvalidatesTheOwner) {
  struct Case {
    const char* name;
    void (*change)(CControl&);
    uint16_t set;
    uint16_t cleared;
    bool ownerInvalid;
  };
  const Case cases[] = {
      {"enable", [](CControl& c) { c.SetEnabled(true); }, CControl::kEnabled | CControl::kDirty, 0, false},
      {"disable", [](CControl& c) { c.Disable(); }, CControl::kDirty, CControl::kEnabled, false},
      {"check", [](CControl& c) { c.SetChecked(true); }, CControl::kChecked | CControl::kDirty, 0, false},
      {"uncheck", [](CControl& c) { c.SetChecked(false); }, CControl::kDirty, CControl::kChecked, false},
      {"press", [](CControl& c) { c.SetPressed(true); }, CControl::kPressed | CControl::kDirty, 0, false},
      {"release", [](CControl& c) { c.Release(); }, CControl::kDirty, CControl::kPressed, false},
      {"show", [](CControl& c) { c.SetVisible(true); }, CControl::kVisible | CControl::kDirty, 0, false},
      {"hide", [](CControl& c) { c.Hide(); }, 0, CControl::kVisible, true},
  };
  for (const Case& c : cases) {
    CControl control;
    control.Attach(&m_screen);
    // Starts with the flags that the call must clear already set and with dirty unset, so a setter
    // that does nothing fails.
    control.m_flags = static_cast<uint16_t>(c.cleared | CControl::kPlaced);
    // Wipes any earlier request for a redraw, so that an invalid screen afterwards comes from the
    // change alone.
    m_screen.Validate();
    c.change(control);
    EXPECT_EQ(control.m_flags & c.set, c.set) << c.name;
    EXPECT_EQ(control.m_flags & c.cleared, 0) << c.name;
    // Hiding is the only case that expects true: a hidden control no longer draws, so the screen
    // itself has to repaint the place it covered.
    EXPECT_EQ(m_screen.IsInvalid(), c.ownerInvalid) << c.name;
  }
}

TEST_F(ControlTest, HidingRedrawsTheScreenAndShowingOnlyTheControl) {
  CProbeControl a(&m_host, "a", 0x1111);
  CProbeControl b(&m_host, "b", 0x2222);
  m_screen.PlaceControl(&a, 1);
  m_screen.PlaceControl(&b, 2);
  m_screen.Invalidate();
  m_screen.Draw();
  ASSERT_EQ(m_host.Count(0x1111), 30 * 40);
  a.Hide();
  // The screen is invalid after Hide, so this draw paints the background over the control's old
  // place and then draws the controls still visible.
  m_screen.Draw();
  EXPECT_EQ(m_host.Count(0x1111), 0);
  EXPECT_EQ(m_host.Count({110, 70, 30, 40}, kBackground), 30 * 40);
  EXPECT_EQ(b.m_draws, 2);  // the full redraw draws the other controls again
  // Starts the comparison: Changed reports the box and the number of pixels that differ from this
  // moment on.
  m_host.Watch();
  a.SetVisible(true);
  m_screen.Draw();
  EXPECT_EQ(a.m_draws, 2);
  // Still 2, so showing a control draws that control alone and leaves its neighbours untouched.
  EXPECT_EQ(b.m_draws, 2);
  const CHostChange change = m_host.Changed();
  EXPECT_EQ(change.box, (CHostRect{110, 70, 30, 40}));
  EXPECT_EQ(change.count, 30 * 40);
}

// A derived kind's constructor takes the input mask of its kind; the screen routes an
// event only to a control whose mask has its bit, whatever the kind would do with it.
class CKindControl : public CControl {
 public:
  explicit CKindControl(CControlKind kind) : CControl(kind) {}
  // The three answers are the bits of the mask: 1 for keys, 2 for the pen and 4 for ticks. Joined
  // with OR, the answers that come back spell out the mask.
  int32_t OnKey(int32_t) override { return 1; }
  int32_t OnPen(int32_t, int32_t, int32_t, int32_t) override { return 2; }
  int32_t OnTick(int32_t) override { return 4; }
};

TEST_F(ControlTest, EachKindReceivesWhatItsMaskRoutes) {
  struct Case {
    CControlKind kind;
    uint8_t mask;
  };
  // The kinds and the masks their constructors set.
  const Case cases[] = {
      {CControlKind::Base, 0},         {CControlKind::Animation, 4},     {CControlKind::Frame, 0},
      {CControlKind::PushButton, 3},   {CControlKind::Card, 2},          {CControlKind::ImageButton, 2},
      {CControlKind::TextButton, 3},   {CControlKind::CardPile, 2},      {CControlKind::TextList, 3},
      {CControlKind::TextBox, 2},      {CControlKind::Portrait, 2},      {CControlKind::Panel, 0},
      {CControlKind::ColorBox, 0},     {CControlKind::Automap, 2},       {CControlKind::MapPicture, 2},
      {CControlKind::StatBars, 0},     {CControlKind::ScaledPicture, 0}, {CControlKind::ItemGrid, 3},
      {CControlKind::LabelValue, 0},   {CControlKind::PictureButton, 2}, {CControlKind::ButtonGrid, 2},
      {CControlKind::ProgressBar, 0},  {CControlKind::Typewriter, 4},    {CControlKind::TextLabel, 0},
      {CControlKind::TextEntry, 4},    {CControlKind::DescriptionBox, 0}, {CControlKind::MenuLine, 3},
  };
  // Ties the table to the number of kinds, so a kind added to the enum without a row here stops
  // the test.
  ASSERT_EQ(sizeof cases / sizeof cases[0], static_cast<size_t>(kControlKindCount));
  for (const Case& c : cases) {
    CKindControl control(c.kind);
    EXPECT_EQ(control.m_inputMask, c.mask) << static_cast<int>(c.kind);
    // The control is local to one pass, so the list is emptied before the next one is placed and
    // again before this one goes away.
    m_screen.ClearControls();
    m_screen.PlaceControl(&control, 1);
    m_screen.Reset();
    const int32_t key = m_host.Key(0, &m_screen);
    // (110, 70) is the top left pixel of item 1 on this screen, so only the mask can keep the
    // press from the control.
    const int32_t press = m_host.Press(110, 70, &m_screen);
    const int32_t tick = m_host.Tick(0, &m_screen);
    // An event that the mask shuts out contributes 0. For a mask of 3 the key gives 1, the press 2
    // and the tick 0.
    EXPECT_EQ(key | press | tick, c.mask) << static_cast<int>(c.kind);
    m_screen.ClearControls();
  }
}

// Timers measure from the wrapping tick count; a wrap between the two readings still
// gives the time that passed.
TEST(ControlTimers, ElapsedTimeCrossesTheTickCountsWrap) {
  CScreenHost host;
  // Sixteen short of the 32-bit range: from a clock at 0, the next 600 ms end at 600 - 16 = 584.
  host.Advance(0xFFFFFFF0u);
  const uint32_t then = host.Now();
  host.Advance(600);
  // Makes sure the count did wrap; without that the next check would only be a plain subtraction.
  EXPECT_LT(host.Now(), then);
  // Unsigned subtraction works modulo 2^32, so 584 - 0xFFFFFFF0 comes to 584 + 16 = 600. This
  // holds for spans shorter than the full range of the counter.
  EXPECT_EQ(ElapsedMs(host.Now(), then), 600u);
  EXPECT_EQ(ElapsedMs(then, then), 0u);
}

}  // namespace
