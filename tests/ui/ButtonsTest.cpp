/*
 * Checks four kinds of button through the command each pen or key event returns and the pixels a
 * draw leaves on a simulated screen. The fixture puts a screen at (20, 10), and PlaceControl adds
 * that origin to an item's own position, so item 1 lies at (60, 40) and item 2 at (20, 10) in the
 * numbers below. Pictures are solid blocks of distinct colours, so the box or the count of a
 * colour tells which picture was drawn and where. Loops that draw paint kBackground before each
 * case. The last test goes without the fixture, so that its interface pictures stay unfilled.
 */
#include "ui/Buttons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/Picture.h"
#include "media/TextRenderer.h"
#include "support/PictureRecords.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/Screen.h"

namespace {

constexpr uint16_t kLayout = 300;
// The 16-bit form of the 0x080808 given to the screen: with 5, 6 and 5 bits, 8 >> 3 = 1, 8 >> 2 =
// 2 and again 1 make 0x0800 | 0x0040 | 0x0001. It differs from the three colours below, so a bare
// pixel does not count as part of a picture.
constexpr uint16_t kBackground = 0x0841;
constexpr uint16_t kNormal = 0x001F;
constexpr uint16_t kPressed = 0xF800;
constexpr uint16_t kDisabled = 0x07E0;

// Solid pictures of their own colours.
class CPictureSet {
 public:
  // Each picture has a palette of one colour and index 0 in every pixel, so its whole w x h area
  // shows that colour and Bounds gives its exact box.
  CPictureSet(const std::vector<uint16_t>& colours, int32_t w, int32_t h) {
    for (uint16_t colour : colours) {
      auto picture = std::make_unique<CPicture>();
      const std::vector<uint8_t> record = PalRecordBytes(w, h, [](int32_t, int32_t) { return uint8_t{0}; }, {colour});
      picture->CopyRecord(record.data(), static_cast<uint32_t>(record.size()));
      m_slots.push_back(picture.get());
      m_pictures.push_back(std::move(picture));
    }
  }
  // The array carries no length, so a test has to give as many colours as the look it draws will
  // read. The pointer is good only while this set exists.
  CPicture* const* Set() const { return m_slots.data(); }
  CPicture* operator[](size_t i) const { return m_slots[i]; }

 private:
  // Owns the pictures. They sit on the heap, so the pointers in m_slots stay right when this
  // vector grows and moves its elements.
  std::vector<std::unique_ptr<CPicture>> m_pictures;
  std::vector<CPicture*> m_slots;
};

// A screen at (20, 10) with items 1 (40, 30, 60, 20) and 2 (0, 0, 20, 20).
class ButtonsTest : public ::testing::Test {
 protected:
  ButtonsTest() : m_host({{kLayout, 300, 200, {{1, 40, 30, 60, 20}, {2, 0, 0, 20, 20}}, {}}}) {
    // Gives the interface pictures solid colours, which the tests look up with
    // CScreenHost::RoleColour.
    m_host.FillPictures();
    m_screen.m_echo = true;
    m_screen.Attach(m_host.Game());
    // Set before a test places a control, because placement adds the origin to the item: 20 + 40 =
    // 60 and 10 + 30 = 40 for item 1.
    m_screen.SetPosition(20, 10);
    m_screen.SetLayout(kLayout);
    m_screen.SetBackgroundColour(0x080808);
    m_screen.Reset();
  }

  // Declared first because m_png and m_screen take it in their initialisers; members are built in
  // order of declaration and destroyed in reverse.
  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingDialog m_screen{&m_host, "screen"};
};

// Pen sequences on a push button at (60, 40, 60, 20) with command 7, with and without
// auto-repeat: the command each event returns.
TEST_F(ButtonsTest, PushButtonPenSequences) {
  enum Event { kPress, kDragIn, kDragOut, kReleaseIn, kReleaseOut };
  struct Case {
    const char* name;
    bool autoRepeat;
    std::vector<Event> events;
    std::vector<int32_t> results;
  };
  // Without auto-repeat the command comes on the release, and leaving the button ends the press:
  // after kDragOut even a release inside returns 0. With auto-repeat the press and each drag
  // inside return 7, and the release returns 0, so it adds no further command. There, coming back
  // inside starts the repeats again.
  const Case cases[] = {
      {"tap", false, {kPress, kReleaseIn}, {0, 7}},
      {"held and moved inside", false, {kPress, kDragIn, kDragIn, kReleaseIn}, {0, 0, 0, 7}},
      {"dragged out", false, {kPress, kDragOut, kReleaseIn}, {0, 0, 0}},
      {"released outside", false, {kPress, kReleaseOut}, {0, 0}},
      {"release without press", false, {kReleaseIn}, {0}},
      {"repeat tap", true, {kPress, kReleaseIn}, {7, 0}},
      {"repeat held", true, {kPress, kDragIn, kDragIn, kReleaseIn}, {7, 7, 7, 0}},
      {"repeat dragged out and back", true, {kPress, kDragOut, kDragIn, kReleaseIn}, {7, 0, 7, 0}},
  };
  for (const Case& c : cases) {
    CPushButton button;
    m_screen.PlaceControl(&button, 1);
    button.SetBar(m_host->GetInterfaceSet(CInterfaceRole::CaptionBarDown),
                  m_host->GetInterfaceSet(CInterfaceRole::CaptionBarUp), "Go", 7, 1, 0xFFFFFF, 0, 0x808080, 0, 0);
    button.m_autoRepeat = c.autoRepeat;
    std::vector<int32_t> results;
    for (Event e : c.events) {
      // The third argument is 1 while the pen is down, the fourth is 1 when it was down already.
      // The button covers x 60 to 119 and y 40 to 59, so (70, 45) and (80, 50) are inside, (10,
      // 10) and (200, 150) outside.
      switch (e) {
        case kPress: results.push_back(button.OnPen(70, 45, 1, 0)); break;
        case kDragIn: results.push_back(button.OnPen(80, 50, 1, 1)); break;
        case kDragOut: results.push_back(button.OnPen(10, 10, 1, 1)); break;
        case kReleaseIn: results.push_back(button.OnPen(80, 50, 0, 0)); break;
        case kReleaseOut: results.push_back(button.OnPen(200, 150, 0, 0)); break;
      }
    }
    EXPECT_EQ(results, c.results) << c.name;
    // Each sequence above ends with a release, so this asks that the button is up at the end, also
    // when the pen left it or was released outside.
    EXPECT_FALSE(button.IsPressed() && c.events.back() != kDragIn) << c.name;
    // The button lives for one case only, so the screen drops it before it goes out of scope.
    m_screen.ClearControls();
  }
}

TEST_F(ButtonsTest, PushButtonHotkeyAndDisabling) {
  // One picture is enough because this test never draws; the pressed and disabled looks would read
  // the second and third slots.
  const CPictureSet set({kNormal}, 4, 4);
  CPushButton button;
  m_screen.PlaceControl(&button, 1);
  button.SetPictures(set.Set(), 9, 3006);
  EXPECT_EQ(button.OnKey(3006), 9);
  // 3006 + 0x10000 is 68542, whose low 16 bits are 3006 again, so it matches the hotkey.
  EXPECT_EQ(button.OnKey(3006 + 0x10000), 9);  // compared as 16 bits
  EXPECT_EQ(button.OnKey(3007), 0);
  // Disabling closes both ways in: the hotkey returns 0, and a press neither fires nor leaves the
  // button pressed.
  button.Disable();
  EXPECT_EQ(button.OnKey(3006), 0);
  EXPECT_EQ(button.OnPen(70, 45, 1, 0), 0);
  EXPECT_FALSE(button.IsPressed());
}

// Which of the three pictures a picture-look button draws, by its state.
TEST_F(ButtonsTest, PushButtonPictureByState) {
  const CPictureSet set({kNormal, kPressed, kDisabled}, 16, 12);
  struct Case {
    const char* name;
    bool pressed;
    bool enabled;
    bool checked;
    bool disabledLook;
    uint16_t shown;
  };
  // The disabled look has the first say: with it a disabled button shows the third picture even
  // while pressed. Without it a disabled button shows the second picture, the same one that
  // pressed and checked buttons use.
  const Case cases[] = {
      {"normal", false, true, false, false, kNormal},
      {"pressed", true, true, false, false, kPressed},
      {"checked", false, true, true, false, kPressed},
      {"disabled without its look", false, false, false, false, kPressed},
      {"disabled with its look", false, false, false, true, kDisabled},
      {"pressed and disabled with its look", true, false, false, true, kDisabled},
  };
  for (const Case& c : cases) {
    CPushButton button;
    m_screen.PlaceControl(&button, 1);
    button.SetPictures(set.Set(), 5, 0);
    // SetPictures gives the control the size of its picture, so the item's 60 x 20 becomes 16 x
    // 12.
    EXPECT_EQ(button.m_w, 16);
    EXPECT_EQ(button.m_h, 12);
    button.SetPressed(c.pressed);
    button.SetEnabled(c.enabled);
    button.SetChecked(c.checked);
    button.m_disabledLook = c.disabledLook;
    // Wipes the case before: several cases in a row expect kPressed, and pixels left over would
    // satisfy Bounds without a new draw.
    m_host.Fill(kBackground);
    button.Draw();
    EXPECT_EQ(m_host.Bounds(c.shown), (CHostRect{60, 40, 16, 12})) << c.name;
    m_screen.ClearControls();
  }
}

// The bar look: the down bar while pressed, the caption centred and shifted by (2, 1)
// when pressed, in the down colours while pressed or disabled.
TEST_F(ButtonsTest, PushButtonBarAndCaption) {
  CPushButton button;
  m_screen.PlaceControl(&button, 1);
  const uint16_t up = CScreenHost::RoleColour(CInterfaceRole::CaptionBarUp);
  const uint16_t down = CScreenHost::RoleColour(CInterfaceRole::CaptionBarDown);
  // 0xFFFFFF colours the normal caption and 0x0000FF the one on the down bar. Red is the lowest
  // byte here, so 0x0000FF appears on the screen as 0xF800.
  button.SetBar(m_host->GetInterfaceSet(CInterfaceRole::CaptionBarDown),
                m_host->GetInterfaceSet(CInterfaceRole::CaptionBarUp), "ab", 7, 1, 0xFFFFFF, 0, 0x0000FF, 0, 0);
  m_host.Fill(kBackground);
  button.Draw();
  EXPECT_EQ(m_host.Count(CHostRect{60, 40, 60, 20}, down), 0);
  // "ab" is 9 + 6 wide in font 1, 18 high: centred in 60 from x 60, top at 40 + 1 + 2.
  EXPECT_EQ(m_host.Bounds(0xFFFF), (CHostRect{60 + (60 - 15) / 2, 43, 14, 18}));
  button.SetPressed(true);
  m_host.Fill(kBackground);
  button.Draw();
  EXPECT_EQ(m_host.Count(CHostRect{60, 40, 60, 20}, up), 0);
  EXPECT_GT(m_host.Count(down), 0);
  // The shift of 2 also narrows the space for centring to 58, so x is 62 + (58 - 15) / 2 = 83. The
  // caption therefore moves by 1 to the right, not by 2, and its top goes from 43 to 44.
  EXPECT_EQ(m_host.Bounds(0xF800), (CHostRect{60 + 2 + (58 - 15) / 2, 44, 14, 18}));
}

TEST_F(ButtonsTest, TextButtonIsSizedToItsCaption) {
  struct Case {
    int32_t profile;
    const char* caption;
    int32_t w;
  };
  // Caption widths: "Ok" 13; "Continue" 49; a caption wrapped to 100 counts its widest
  // line ("aaaaaaaaaa bb" wraps after the tenth 'a': 91).
  const Case cases[] = {{4, "Ok", 53}, {2, "Ok", 39}, {11, "Ok", 53}, {4, "Continue", 89}, {4, "aaaaaaaaaa bb", 131}};
  for (const Case& c : cases) {
    // Has to come before Setup, which adds a margin that depends on the profile: 13 + 40 = 53 on
    // profiles 4 and 11, but 13 + 26 = 39 on profile 2. The wrapped caption gives 91 + 40 = 131.
    m_host.SetProfile(c.profile);
    CTextButton button;
    button.Attach(&m_screen);
    button.Setup(c.caption, 16, 5, 6);
    EXPECT_EQ(button.m_w, c.w) << c.caption << " on " << c.profile;
    EXPECT_EQ(button.m_h, 22);  // the caption bars' height
    EXPECT_EQ(button.m_x, 5);
    EXPECT_EQ(button.m_y, 6);
    // An exact comparison: Setup leaves the enabled and dirty flags clear.
    EXPECT_EQ(button.m_flags, CControl::kVisible | CControl::kPlaced);
  }
  // Profile 2 is the one where Setup gave 39 for the same caption, so a width of 53 shows that
  // SetupWithBars does not use the narrow margin. The height is that of the pictures passed in.
  m_host.SetProfile(2);
  CTextButton bars;
  bars.Attach(&m_screen);
  const CPictureSet set({kNormal, kNormal, kNormal}, 4, 30);
  bars.SetupWithBars("Ok", 3, set.Set(), set.Set());
  EXPECT_EQ(bars.m_w, 53);  // 40 on every profile
  EXPECT_EQ(bars.m_h, 30);
}

TEST_F(ButtonsTest, TextButtonFiresOnReleaseInsideAndShowsItsBars) {
  CTextButton button;
  button.Attach(&m_screen);
  button.Setup("Ok", 16, 100, 100);
  // Setup took the position as screen coordinates and no layout item is involved, so the button is
  // added by hand to receive the screen's draws and events.
  m_screen.AddControl(&button);
  const uint16_t up = CScreenHost::RoleColour(CInterfaceRole::CaptionBarUp);
  const uint16_t down = CScreenHost::RoleColour(CInterfaceRole::CaptionBarDown);
  m_screen.Draw();
  EXPECT_EQ(m_host.Bounds(up), (CHostRect{100, 100, 53, 22}));
  EXPECT_EQ(m_host.Press(110, 110, &m_screen), 0);
  EXPECT_TRUE(button.IsPressed());
  // No Draw is called after the press or the release: sending the event through the host also
  // brings the changed button to the screen.
  EXPECT_EQ(m_host.Bounds(down), (CHostRect{100, 100, 53, 22}));
  EXPECT_EQ(m_host.Release(110, 110, &m_screen), 16);
  EXPECT_EQ(m_screen.m_commands, (std::vector<int32_t>{16}));
  EXPECT_EQ(m_host.Count(down), 0);
  // Pressed, then moved off: released without firing.
  m_host.Press(110, 110, &m_screen);
  m_host.Drag(300, 300, &m_screen);
  EXPECT_FALSE(button.IsPressed());
  EXPECT_EQ(m_host.Release(110, 110, &m_screen), 0);
  // The text button does not look at its enabled flag.
  EXPECT_EQ(button.OnPen(110, 110, 1, 0), 0);
  button.m_flags &= static_cast<uint16_t>(~CControl::kEnabled);
  EXPECT_EQ(button.OnPen(110, 110, 0, 0), 16);
}

TEST_F(ButtonsTest, ImageButtonDrawsItsPictureAndOneOverlay) {
  const CPictureSet set({kNormal, kPressed, kDisabled}, 10, 10);
  const CPictureSet small({0xFFE0}, 4, 4);
  CImageButton button;
  m_screen.PlaceControl(&button, 2);
  // Shown while no picture is set. It is drawn at its own size from the top left corner, so it
  // covers 4 x 4 of the 20 x 20 item.
  button.SetFallbackPicture(small[0]);
  m_host.Fill(kBackground);
  button.Draw();
  EXPECT_EQ(m_host.Bounds(0xFFE0), (CHostRect{20, 10, 4, 4}));
  button.SetPicture(set[0]);
  button.m_overlay1Picture = set[1];
  button.SetOverlay2Picture(set[2]);
  struct Case {
    void (CImageButton::*show)();
    uint16_t colour;
  };
  // The cases run in order on one button, so each starts from the overlay the case before it left:
  // HideOverlays has to take away overlay 2 for the plain picture to show in full.
  const Case cases[] = {{&CImageButton::ShowOverlay1, kPressed},
                        {&CImageButton::ShowOverlay2, kDisabled},
                        {&CImageButton::HideOverlays, kNormal}};
  for (const Case& c : cases) {
    (button.*c.show)();
    m_host.Fill(kBackground);
    button.Draw();
    EXPECT_EQ(m_host.Bounds(c.colour), (CHostRect{20, 10, 10, 10}));
    EXPECT_EQ(m_host.Count(0xFFE0), 0);
  }
  // This kind fires on the press, with its item id as the command; a held pen and the release
  // return 0. The item spans x 20 to 39, so x 40 is just outside.
  EXPECT_EQ(button.OnPen(25, 15, 1, 0), 2);
  EXPECT_EQ(button.OnPen(25, 15, 1, 1), 0);
  EXPECT_EQ(button.OnPen(25, 15, 0, 0), 0);
  EXPECT_EQ(button.OnPen(40, 15, 1, 0), 0);
}

// Raw pixel blocks in a 20 x 20 button at (20, 10): each side cut to its centre on its
// own, or copied whole where it fits. Each pixel holds its own column and row.
TEST_F(ButtonsTest, PictureButtonPixelBlocksAreCutPerSide) {
  struct Case {
    int32_t w;
    int32_t h;
    int32_t firstColumn;  // of the block, at the control's left edge
    int32_t firstRow;
    int32_t shownW;
    int32_t shownH;
  };
  // A side longer than 20 starts at (side - 20) / 2 in the block: 40 gives column 10, 30 gives row
  // 5 and 50 gives row 15. A shorter side starts at 0 and keeps its length.
  const Case cases[] = {
      {10, 8, 0, 0, 10, 8},     // fits: whole
      {40, 30, 10, 5, 20, 20},  // larger both ways: the centre
      {40, 10, 10, 0, 20, 10},  // wider, lower: the middle columns, every row
      {6, 50, 0, 15, 6, 20},    // narrower, higher
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> block(static_cast<size_t>(c.w * c.h));
    for (int32_t y = 0; y < c.h; ++y) {
      // The column takes the low 7 bits and the row the bits above; with columns up to 39 and rows
      // up to 49 they cannot overlap. The top bit keeps every pixel, even that of column 0 and row
      // 0, apart from the black fill and from kBackground.
      for (int32_t x = 0; x < c.w; ++x) block[static_cast<size_t>(y * c.w + x)] = static_cast<uint16_t>(0x8000 | y << 7 | x);
    }
    CPictureButton button;
    m_screen.PlaceControl(&button, 2);
    button.SetPixels(block.data(), c.w, c.h);
    m_host.Fill(kBackground);
    button.Draw();
    // For the 40 x 30 block the top left corner holds row 5, column 10, or 0x828A, and the bottom
    // right corner row 24, column 29, or 0x8C1D.
    EXPECT_EQ(m_host.Pixel(20, 10), 0x8000 | c.firstRow << 7 | c.firstColumn) << c.w << "x" << c.h;
    EXPECT_EQ(m_host.Pixel(20 + c.shownW - 1, 10 + c.shownH - 1),
              0x8000 | (c.firstRow + c.shownH - 1) << 7 | (c.firstColumn + c.shownW - 1))
        << c.w << "x" << c.h;
    // The fill colour (black) stands where the block does not reach.
    EXPECT_EQ(m_host.Count(CHostRect{20, 10, 20, 20}, 0), 400 - c.shownW * c.shownH) << c.w << "x" << c.h;
    // The host's screen is 480 x 320: the button paints all of its 400 pixels and none outside
    // them.
    EXPECT_EQ(m_host.Count(kBackground), 480 * 320 - 400);
    EXPECT_EQ(button.OnPen(39, 29, 1, 0), 2);
    EXPECT_EQ(button.OnPen(40, 29, 1, 0), 0);
    m_screen.ClearControls();
  }
}

TEST_F(ButtonsTest, PictureButtonPlacesAndFramesItsPicture) {
  const CPictureSet exact({kNormal}, 60, 20);
  const CPictureSet wide({kPressed}, 30, 5);
  struct Case {
    const char* name;
    CPicture* picture;
    bool transparent;
    bool keepAspect;
    CHostRect shown;  // of the picture's colour; w 0 for none
  };
  // The 30 x 5 picture is stretched to 60 x 20, unless it keeps its aspect: then it doubles to 60
  // x 10 and stays at the top of the control. A transparent picture is drawn only at its own size,
  // so the last case shows none of it.
  const Case cases[] = {
      {"its own size", exact[0], false, false, {60, 40, 60, 20}},
      {"scaled to the control", wide[0], false, false, {60, 40, 60, 20}},
      {"scaled keeping its aspect", wide[0], false, true, {60, 40, 60, 10}},
      {"transparent of its own size", exact[0], true, false, {60, 40, 60, 20}},
      {"transparent needing a scale", wide[0], true, false, {0, 0, 0, 0}},
  };
  const uint16_t frame = CScreenHost::RoleColour(CInterfaceRole::SecondFrame);
  for (const Case& c : cases) {
    CPictureButton button;
    m_screen.PlaceControl(&button, 1);
    button.m_keepAspect = c.keepAspect;
    button.SetPicture(c.picture, c.transparent, false, true, 0x000000);
    button.SetFrame(m_host->GetInterfaceSet(CInterfaceRole::SecondFrame), 4, 4);
    m_host.Fill(kBackground);
    button.Draw();
    const uint16_t colour = c.picture == exact[0] ? kNormal : kPressed;
    if (c.shown.w > 0) {
      EXPECT_EQ(m_host.Bounds(colour), c.shown) << c.name;
    } else {
      EXPECT_EQ(m_host.Count(colour), 0) << c.name;
    }
    // The frame lies 4 outside the drawing rectangle, whether the picture drew or not.
    EXPECT_EQ(m_host.Bounds(frame), (CHostRect{56, 36, 68, (c.keepAspect ? 10 : 20) + 8})) << c.name;
    // The press returns the item id even in the case where the picture was not drawn.
    EXPECT_EQ(button.OnPen(60, 40, 1, 0), 1) << c.name;
    m_screen.ClearControls();
  }
}

TEST_F(ButtonsTest, PictureButtonWithoutPictureShowsThePlaceholder) {
  CPictureButton button;
  m_screen.PlaceControl(&button, 1);
  button.m_fill = 1;
  m_host.Fill(kBackground);
  button.Draw();
  // The default placeholder (10 x 10) centred in 60 x 20, over the fill.
  EXPECT_EQ(m_host.Bounds(CScreenHost::RoleColour(CInterfaceRole::DefaultPlaceholder)), (CHostRect{85, 45, 10, 10}));
  EXPECT_EQ(m_host.Count(CHostRect{60, 40, 60, 20}, 0), 60 * 20 - 100);
  // A placeholder of the button's own replaces the default one and is centred too: (60 - 8) / 2 =
  // 26 and (20 - 8) / 2 = 6 from (60, 40).
  const CPictureSet own({0xFFE0}, 8, 8);
  button.m_placeholder = own[0];
  button.Draw();
  EXPECT_EQ(m_host.Bounds(0xFFE0), (CHostRect{86, 46, 8, 8}));
}

// The product's interface pictures are empty: every button kind places, draws and takes
// input without a fault.
TEST(ButtonsEmptyPictures, EveryKindWorksWithoutPictures) {
  // FillPictures is not called, so the interface pictures stay empty. No position is set either,
  // and the taps below use the items' own coordinates.
  CScreenHost host({{kLayout, 300, 200, {{1, 40, 30, 60, 20}, {2, 0, 0, 20, 20}, {3, 0, 50, 30, 30}, {4, 100, 0, 40, 40}}, {}}});
  CPngOnFailure png(host);
  CRecordingDialog screen(&host, "screen");
  screen.m_echo = true;
  screen.Attach(host.Game());
  screen.SetLayout(kLayout);
  screen.Reset();
  CPushButton push;
  CTextButton text;
  CImageButton image;
  CPictureButton picture;
  screen.PlaceControl(&push, 1);
  screen.PlaceControl(&image, 2);
  screen.PlaceControl(&picture, 3);
  screen.PlaceControl(&text, 4);
  push.SetPictures(host->GetInterfaceSet(CInterfaceRole::OkSet), 11, 3006);
  text.Setup("Ok", 12, 100, 0);
  screen.AddControl(&text);
  image.SetPicture(host->GetInterfacePicture(CInterfaceRole::DialogBackground));
  picture.SetPicture(host->GetInterfacePicture(CInterfaceRole::DialogBackground), false, true, true, 0xFF);
  picture.SetFrame(host->GetInterfaceSet(CInterfaceRole::DialogFrame), 2, 2);
  screen.Draw();
  EXPECT_EQ(host.Key(3006, &screen), 11);
  host.Tap(10, 10, &screen);
  host.Tap(15, 65, &screen);
  host.Tap(110, 10, &screen);
  host.Tick(0, &screen);
  // In the order of the input: 11 from the hotkey, then the item ids 2 and 3 from the image and
  // picture buttons. The tap at (110, 10) adds no 12, as a text button takes its height from its
  // bars and these are empty.
  EXPECT_EQ(screen.m_commands, (std::vector<int32_t>{11, 2, 3}));
}

}  // namespace
