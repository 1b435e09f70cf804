/*
 * Checks what a screen does for its controls: drawing them, passing keys, pens and ticks to them,
 * handling their commands, and keeping the list, the child, the background and the position. The
 * fixture draws a dialog with two overlapping probes, which log each call and answer with prepared
 * commands. Events are mostly sent straight to that dialog, and the log, pixels and draw counts
 * show what happened. Two pieces of state decide much of the outcome: the invalid and dirty marks
 * for drawing, and the input epoch together with the press seen for the pen.
 */
#include "ui/Screen.h"

#include <gtest/gtest.h>

#include "media/Display.h"
#include "media/Picture.h"
#include "media/TextRenderer.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"

namespace {

constexpr uint16_t kBackground = 0x0841;  // RGB 8, 8, 8
constexpr uint16_t kLower = 0x1111;
constexpr uint16_t kUpper = 0x2222;
constexpr uint16_t kChildColour = 0x3333;

// A dialog that counts its draws.
template <class Base>
class CCounted : public Base {
 public:
  using Base::Base;
  // Counts calls, not painting: a call that finds nothing to redraw still adds one.
  void Draw() override {
    ++m_draws;
    Base::Draw();
  }
  int32_t m_draws = 0;
};
using CCountedDialog = CCounted<CRecordingDialog>;
using CCountedScreen = CCounted<CRecordingScreen>;

// A screen 200 x 100 at (40, 30) with two overlapping probes: lower (listed first) at
// (50, 40) 60 x 40, upper at (80, 60) 60 x 40.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    // Makes the recording screen return a command as its own result, so the number a probe answers
    // comes back from Key, Press or Tick.
    m_screen.m_echo = true;
    m_screen.Attach(m_host.Game());
    m_screen.SetPosition(40, 30);
    m_screen.m_w = 200;
    m_screen.m_h = 100;
    // In 5, 6 and 5 bits the channels become 8 / 8 = 1, 8 / 4 = 2 and 8 / 8 = 1, which packs to
    // kBackground, 0x0841.
    m_screen.SetBackgroundColour(0x080808);
    for (CProbeControl* probe : {&m_lower, &m_upper}) {
      probe->Attach(&m_screen);
      m_screen.AddControl(probe);
    }
    // Control bounds are display coordinates, not offsets from the screen's corner at (40, 30).
    m_lower.SetBounds(50, 40, 60, 40);
    m_upper.SetBounds(80, 60, 60, 40);
    // Reset takes the current epoch, Draw uses up the first invalid and dirty marks, and TakeLog
    // empties the log, so a test sees only what it causes itself.
    m_screen.Reset();
    m_screen.Draw();
    m_host.TakeLog();
  }

  // Has to come first: the members below are built with its address, and it must outlive them.
  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CCountedDialog m_screen{&m_host, "screen"};
  CProbeControl m_lower{&m_host, "lower", kLower};
  CProbeControl m_upper{&m_host, "upper", kUpper};
};

TEST_F(ScreenTest, TheLastListedDrawsOnTopAndHearsFirst) {
  // Lower covers x 50 to 109 and y 40 to 79, upper x 80 to 139 and y 60 to 99, so (90, 70) lies in
  // both and (60, 50) in lower alone.
  EXPECT_EQ(m_host.Pixel(90, 70), kUpper);
  EXPECT_EQ(m_host.Pixel(60, 50), kLower);
  EXPECT_EQ(m_host.Pixel(45, 35), kBackground);
  EXPECT_EQ(m_host.Pixel(39, 30), 0);  // outside the screen
  m_host.Key(7, &m_screen);
  m_host.Tick(0, &m_screen);
  // A tap is a press and a release. Both probes answer 0, so the walk reaches the lower one each
  // time.
  m_host.Tap(90, 70, &m_screen);
  EXPECT_EQ(m_host.TakeLog(),
            (std::vector<std::string>{"upper.Key(7)", "lower.Key(7)", "upper.Tick(0)", "lower.Tick(0)",
                                      "upper.Pen(90,70,1,0)", "lower.Pen(90,70,1,0)", "upper.Pen(90,70,0,0)",
                                      "lower.Pen(90,70,0,0)"}));
  // The first command stops the walk and becomes the screen's command.
  m_upper.m_keyCommands = {41};
  m_lower.m_keyCommands = {42};
  EXPECT_EQ(m_host.Key(7, &m_screen), 41);
  EXPECT_EQ(m_host.TakeLog(), (std::vector<std::string>{"upper.Key(7)", "screen.OnCommand(41)"}));
}

// Keys and ticks go to shown controls with their mask bit; pens also need the enabled
// flag.
TEST_F(ScreenTest, RoutingNeedsTheMaskBitAndAShownControl) {
  struct Case {
    const char* name;
    void (*change)(CControl&);
    bool key, pen, tick;
  };
  const Case cases[] = {
      {"as placed", [](CControl&) {}, true, true, true},
      {"hidden", [](CControl& c) { c.Hide(); }, false, false, false},
      {"not placed", [](CControl& c) { c.m_flags &= static_cast<uint16_t>(~CControl::kPlaced); }, false, false, false},
      {"disabled", [](CControl& c) { c.Disable(); }, true, false, true},
      {"keys only", [](CControl& c) { c.m_inputMask = CControl::kInputKeys; }, true, false, false},
      {"pen only", [](CControl& c) { c.m_inputMask = CControl::kInputPen; }, false, true, false},
      {"ticks only", [](CControl& c) { c.m_inputMask = CControl::kInputTicks; }, false, false, true},
  };
  // With lower gone, a result other than 0 can come only from upper.
  m_screen.RemoveControl(&m_lower);
  for (const Case& c : cases) {
    // Adding a control that is already listed restores its flags, which undoes the Hide, Disable
    // or cleared bit of the case before. The mask is set again by hand.
    m_screen.AddControl(&m_upper);
    m_upper.m_inputMask = 7;
    c.change(m_upper);
    // Three different numbers, so that an answer from the wrong kind of event would show. Setting
    // them anew also replaces answers a blocked event left unused.
    m_upper.m_keyCommands = {1};
    m_upper.m_penCommands = {2};
    m_upper.m_tickCommands = {4};
    EXPECT_EQ(m_host.Key(0, &m_screen), c.key ? 1 : 0) << c.name;
    EXPECT_EQ(m_host.Press(90, 70, &m_screen), c.pen ? 2 : 0) << c.name;
    EXPECT_EQ(m_host.Tick(0, &m_screen), c.tick ? 4 : 0) << c.name;
  }
}

TEST_F(ScreenTest, AModalChildSwallowsInputAndDrawing) {
  CCountedDialog child(&m_host, "child");
  child.Attach(m_host.Game());
  child.SetPosition(60, 40);
  child.m_w = 50;
  child.m_h = 20;
  child.SetBackgroundColour(0x336699);
  CProbeControl inner(&m_host, "inner", kChildColour);
  inner.Attach(&child);
  child.AddControl(&inner);
  inner.SetBounds(60, 40, 10, 10);
  inner.m_keyCommands = {9};
  // The child answers the command with 0, so nothing is passed on and the parent's handler leaves
  // no entry in the log.
  child.m_commandResults = {0};
  m_screen.OpenChild(&child);
  EXPECT_EQ(child.GetParent(), &m_screen);
  EXPECT_TRUE(child.IsInvalid());
  m_host.TakeLog();
  m_host.Key(3, &m_screen);
  m_host.Tap(90, 70, &m_screen);
  m_host.Tick(0, &m_screen);
  const std::vector<std::string> log = m_host.TakeLog();
  // rfind with position 0 matches only at the start of the entry, so this is a test for the
  // prefix.
  for (const std::string& entry : log) EXPECT_EQ(entry.rfind("inner", 0) == 0 || entry.rfind("child", 0) == 0, true) << entry;
  // The inner control is 10 x 10. Draw was never called here; routing the events drew the child.
  EXPECT_EQ(m_host.Count(kChildColour), 100);
  // The parent's dirty control waits for the parent's next full redraw.
  const int32_t upperDraws = m_upper.m_draws;
  // While a child is open, Draw skips the parent's dirty controls, as drawing them could paint
  // over the child.
  m_upper.MarkDirty();
  m_screen.Draw();
  EXPECT_EQ(m_upper.m_draws, upperDraws);
  m_screen.Invalidate();
  m_screen.Draw();
  EXPECT_EQ(m_upper.m_draws, upperDraws + 1);
  EXPECT_EQ(m_host.Count(kChildColour), 100);  // the child drawn over it again
  // Closing leaves the child's pixels until the parent redraws.
  m_screen.CloseChild();
  EXPECT_EQ(m_screen.GetChild(), nullptr);
  // CloseChild does not invalidate the parent, so this Draw restores nothing. Whoever closes a
  // child has to call Invalidate to remove its pixels.
  m_screen.Draw();
  EXPECT_EQ(m_host.Count(kChildColour), 100);
  m_screen.Invalidate();
  m_screen.Draw();
  EXPECT_EQ(m_host.Count(kChildColour), 0);
}

TEST_F(ScreenTest, AStalePenReturnsZeroAndChangesNoPixel) {
  m_host.Press(90, 70, &m_screen);
  // The screen takes the epoch again: what follows without a new epoch is stale.
  m_screen.ResetInput();
  m_upper.m_penCommands = {5};
  // Both marks are set so that a draw, if one were made, would have work to do.
  m_upper.MarkDirty();
  m_screen.Invalidate();
  m_host.Watch();
  const int32_t draws = m_screen.m_draws;
  EXPECT_EQ(m_host.StaleRelease(90, 70, &m_screen), 0);
  EXPECT_EQ(m_host.StalePress(90, 70, &m_screen), 0);
  EXPECT_EQ(m_host.Changed().count, 0);
  // Redrawing the same colours changes no pixel, so the draw count is needed besides Changed.
  EXPECT_EQ(m_screen.m_draws, draws);
  EXPECT_TRUE(m_screen.IsInputStale());
  // True means the event is dropped. Even a press is, as long as the epoch is the one the screen
  // took.
  EXPECT_TRUE(m_screen.FilterPen(1, 0));
  // Keys are not filtered by the base.
  m_upper.m_keyCommands = {6};
  EXPECT_EQ(m_host.StaleKey(1, &m_screen), 6);
}

TEST_F(ScreenTest, AfterAResetOnlyAPressOpensThePen) {
  // Answers are used up one per call. The release and drag dropped below take none, which is why
  // the first press still gets 5.
  m_upper.m_penCommands = {5, 6, 7};
  m_screen.Reset();
  // This release has a new epoch and is not stale; it is dropped because no press has been seen
  // since the reset.
  EXPECT_EQ(m_host.Release(90, 70, &m_screen), 0);
  EXPECT_EQ(m_host.Drag(90, 70, &m_screen), 0);
  EXPECT_TRUE(m_host.TakeLog().empty());
  EXPECT_EQ(m_host.Press(90, 70, &m_screen), 5);
  EXPECT_EQ(m_host.Drag(90, 70, &m_screen), 6);
  EXPECT_EQ(m_host.Release(90, 70, &m_screen), 7);
  m_screen.ResetInput();
  EXPECT_EQ(m_host.Release(90, 70, &m_screen), 0);
  // The dropped release does not count as a press, so the pen stays closed.
  EXPECT_EQ(m_screen.m_penPressSeen, 0);
}

TEST_F(ScreenTest, RoutedCommandsDrawTwiceOnlyWhileTheScreenOrItsParentIsCurrent) {
  CCountedScreen menu(&m_host, "menu");
  CRecordingScreen inn(&m_host, "inn");
  m_host.SetScreen(9, &menu);
  m_host.SetScreen(3, &inn);
  m_host.Switch(9);
  CProbeControl probe(&m_host, "probe", 0x4444);
  probe.Attach(&menu);
  struct Case {
    const char* name;
    bool switches;
    int32_t draws;
  };
  for (const Case& c : {Case{"stays", false, 2}, Case{"switches away", true, 1}}) {
    m_host.Switch(9);
    menu.AddControl(&probe);
    probe.m_keyCommands = {30};
    // Copied into the handler by value: the menu keeps the handler after this pass of the loop,
    // when its locals are gone.
    const bool switches = c.switches;
    menu.m_onCommand = [this, switches](int32_t) {
      if (switches) m_host.Switch(3);
    };
    // Cleared after the switch and the adding, so that only draws made by the key are counted.
    menu.m_draws = 0;
    m_host.Key(1, &menu);
    // Routing draws once before the command and once after it. The second is left out when the
    // handler has made another screen current, since it would paint over that one.
    EXPECT_EQ(menu.m_draws, c.draws) << c.name;
  }
  // A child's command draws it again while its parent is current.
  m_host.Switch(9);
  CCountedDialog child(&m_host, "child");
  child.Attach(m_host.Game());
  CProbeControl inner(&m_host, "inner", 0x5555);
  inner.Attach(&child);
  child.AddControl(&inner);
  menu.OpenChild(&child);
  inner.m_keyCommands = {8};
  m_host.Key(1, &menu);
  // The child is never the current screen itself; that its parent is current is enough for the
  // second draw.
  EXPECT_EQ(child.m_draws, 2);
  // A tick's command is drawn once, before the command.
  inner.m_tickCommands = {8};
  child.m_draws = 0;
  m_host.Tick(0, &menu);
  EXPECT_EQ(child.m_draws, 1);
  menu.m_onCommand = nullptr;
}

TEST_F(ScreenTest, AHandlerThatChangesTheListEndsTheWalkSafely) {
  CProbeControl third(&m_host, "third", 0x6666);
  third.Attach(&m_screen);
  m_screen.AddControl(&third);
  // The last listed control clears the whole list while it is asked.
  third.m_onInput = [&] { m_screen.ClearControls(); };
  // With the list empty there is no one left to ask, and nothing to draw either.
  EXPECT_EQ(m_host.Key(1, &m_screen), 0);
  EXPECT_EQ(m_host.TakeLog(), (std::vector<std::string>{"third.Key(1)"}));
  // It removes the two below it: nobody is asked twice.
  for (CControl* c : std::initializer_list<CControl*>{&m_lower, &m_upper, &third}) m_screen.AddControl(c);
  // The walk runs from the end of the list. Removing two entries below moves third from index 2 to
  // 0, so a walk that simply counted down would ask it again.
  third.m_onInput = [&] {
    m_screen.RemoveControl(&m_lower);
    m_screen.RemoveControl(&m_upper);
  };
  m_host.Tick(0, &m_screen);
  EXPECT_EQ(m_host.TakeLog(), (std::vector<std::string>{"third.Tick(0)", "third.Draw"}));
  // It removes itself: the walk goes on with the rest.
  m_screen.ClearControls();
  // The list was cleared first because third was still in it. Added again it would have kept its
  // place in front, and it must be last to be asked first.
  for (CControl* c : std::initializer_list<CControl*>{&m_lower, &m_upper, &third}) m_screen.AddControl(c);
  third.m_onInput = [&] { m_screen.RemoveControl(&third); };
  m_host.Press(90, 70, &m_screen);
  // Input goes from the last listed to the first, drawing the other way round, so upper ends on
  // top.
  EXPECT_EQ(m_host.TakeLog(),
            (std::vector<std::string>{"third.Pen(90,70,1,0)", "upper.Pen(90,70,1,0)", "lower.Pen(90,70,1,0)",
                                      "lower.Draw", "upper.Draw"}));
}

TEST_F(ScreenTest, ListOperations) {
  EXPECT_EQ(m_screen.AddControl(&m_lower), 0);  // listed already: not twice
  EXPECT_EQ(m_screen.GetControlCount(), 2);
  m_lower.m_flags = 0;
  // Adding again also repairs the flags: from 0 they return to visible, placed, enabled and dirty.
  m_screen.AddControl(&m_lower);
  EXPECT_EQ(m_lower.m_flags, CControl::kVisible | CControl::kPlaced | CControl::kEnabled | CControl::kDirty);
  std::vector<std::unique_ptr<CProbeControl>> more;
  for (int32_t i = 0; i < 6; ++i) {
    // The list gets bare pointers. ClearControls below empties it before the vector frees these
    // probes at the end of the test.
    more.push_back(std::make_unique<CProbeControl>(&m_host, "more", 1));
    m_screen.AddControl(more.back().get());
  }
  // Two from the fixture and six new ones make 8, which the capacity holds exactly.
  EXPECT_EQ(m_screen.m_controls.GetCapacity(), 8);
  // Clears the mark first, so that IsInvalid afterwards can only come from RemoveControl.
  m_screen.Validate();
  m_screen.RemoveControl(&m_lower);
  EXPECT_TRUE(m_screen.IsInvalid());
  EXPECT_FALSE(m_lower.IsShown());
  // The entries behind a removed one move up, so an index is not a lasting handle to a control.
  EXPECT_EQ(m_screen.GetControl(0), &m_upper);
  m_screen.Validate();
  m_screen.ClearControls();
  EXPECT_TRUE(m_screen.IsInvalid());
  EXPECT_EQ(m_screen.GetControlCount(), 0);
  EXPECT_EQ(m_screen.m_controls.GetCapacity(), CScreen::kControlStep);
  EXPECT_FALSE(m_upper.IsShown());
}

TEST_F(ScreenTest, BackgroundIsTiledFilledOrLeftOut) {
  // Without this the interface pictures have no width and there would be nothing to tile.
  m_host.FillPictures();
  CPicture* tile = m_host->GetInterfacePicture(CInterfaceRole::DialogBackground);
  const uint16_t tileColour = CScreenHost::RoleColour(CInterfaceRole::DialogBackground);
  // Takes the probes away, so the background has to cover the full 200 x 100, and invalidates the
  // screen for the next Draw.
  m_screen.ClearControls();
  m_screen.SetBackgroundPicture(tile);
  m_screen.Draw();
  EXPECT_EQ(m_host.Count(tileColour), 200 * 100);
  EXPECT_EQ(m_host.Bounds(tileColour), (CHostRect{40, 30, 200, 100}));
  m_host.Fill(0);
  m_screen.NoBackground();
  m_screen.Invalidate();
  m_screen.Draw();
  // The display was filled with 0 and all 480 x 320 pixels keep it, so Draw painted nothing.
  EXPECT_EQ(m_host.Count(0), 480 * 320);
  m_screen.SetBackgroundPicture(nullptr);
  m_screen.SetBackgroundColour(0x080808);
  // Setting a picture or colour again ends the state NoBackground left.
  EXPECT_EQ(m_screen.m_drawBackground, 1);
  m_screen.Invalidate();
  m_screen.Draw();
  EXPECT_EQ(m_host.Count(kBackground), 200 * 100);
}

// Boxes larger than the display or the view start at 0 (or at the view's edge): a
// negative position would wrap in the controls' 16-bit coordinates.
TEST_F(ScreenTest, CentringNeverGoesNegative) {
  // The view starts at (10, 20) and is 300 x 200. A box of 200 x 100 lands at 10 + 100 / 2 = 60
  // and 20 + 100 / 2 = 70; on the display it is 280 / 2 = 140 and 220 / 2 = 110.
  m_host.View().m_scene = {10, 20, 300, 200};
  struct Case {
    int32_t w, h;
    int32_t displayX, displayY;
    int32_t viewX, viewY;
  };
  const Case cases[] = {
      {200, 100, 140, 110, 60, 70},
      {181, 101, 149, 109, 69, 69},  // halves round toward zero
      {600, 100, 0, 110, 10, 70},
      {200, 400, 140, 0, 60, 20},
      {480, 320, 0, 0, 10, 20},
  };
  for (const Case& c : cases) {
    m_screen.m_w = c.w;
    m_screen.m_h = c.h;
    m_screen.CentreOnDisplay();
    EXPECT_EQ(m_screen.m_x, c.displayX) << c.w << "x" << c.h;
    EXPECT_EQ(m_screen.m_y, c.displayY) << c.w << "x" << c.h;
    m_screen.CentreOnView();
    EXPECT_EQ(m_screen.m_x, c.viewX) << c.w << "x" << c.h;
    EXPECT_EQ(m_screen.m_y, c.viewY) << c.w << "x" << c.h;
  }
  // A control placed on a box wider than the display stays on the screen.
  m_host.SetLayouts({{60, 600, 100, {{1, 5, 5, 10, 10}}, {}}});
  m_screen.SetLayout(60);
  EXPECT_EQ(m_screen.m_w, 600);
  m_screen.CentreOnDisplay();
  CProbeControl placed(&m_host, "placed", 1);
  m_screen.PlaceControl(&placed, 1);
  // The item's 5 is added to the screen's x of 0. Without the limit the screen would be at (480 -
  // 600) / 2 = -60 and the control at -55.
  EXPECT_EQ(placed.m_x, 5);
}

TEST_F(ScreenTest, TheViewDefaultsWithoutAGameView) {
  m_host->m_gameView = nullptr;
  m_screen.m_w = 100;
  m_screen.m_h = 20;
  m_screen.CentreOnView();
  // The middle of the 100 x 20 box falls on (190, 160): half the display's height, but left of its
  // middle at x 240.
  EXPECT_EQ(m_screen.m_x, 140);
  EXPECT_EQ(m_screen.m_y, 150);
  // Puts the pointer back, so that the host is taken down in the state it was set up in.
  m_host->m_gameView = &m_host.View();
}

TEST_F(ScreenTest, EveryScreenTakesTheInputEpochWhenReset) {
  m_host.AdvanceEpoch();
  // The fixture took the epoch in Reset; one step further and new input counts again.
  EXPECT_FALSE(m_screen.IsInputStale());
  m_screen.Reset();
  EXPECT_TRUE(m_screen.IsInputStale());
  EXPECT_EQ(m_screen.m_inputEpoch, m_host->m_inputEpoch);
  CRecordingDialog child(&m_host, "child");
  child.Attach(m_host.Game());
  m_screen.OpenChild(&child);
  // Moves on while the child is open, so the stale state below must come from CloseChild itself.
  // The rest of a pen action that closes a child thus does not reach the parent.
  m_host.AdvanceEpoch();
  m_screen.CloseChild();
  EXPECT_TRUE(m_screen.IsInputStale());
  m_screen.OpenChild(&child);
  // Reset also closes an open child, without a call to CloseChild.
  m_screen.Reset();
  EXPECT_EQ(m_screen.GetChild(), nullptr);
}

}  // namespace
