/*
 * Exercises CDeviceDisplay and the DIB helpers: how Init ties the back buffer, the renderer and
 * the game's view record together, when a locked kit surface replaces the display's own buffer,
 * and what the drawing calls leave in it. The tests put PlatformTestDisplayKit in place of the
 * platform's display kit, set its refusals and surface size before Init, and read the results from
 * the back buffer, the view record and the kit's counters. A display from MakeDisplay draws
 * nothing until Init has run.
 */
#include "media/Display.h"

#include <gtest/gtest.h>

#include "media/Picture.h"
#include "media/PictureCodec.h"
#include "media/Renderer.h"
#include "platform/Dialog.h"
#include "platform/DisplayKit.h"
#include "support/Drawing.h"
#include "support/TestGame.h"

namespace {

// A display on the test backend of the display kit.
class DisplayTest : public testing::Test {
 protected:
  void SetUp() override { PlatformSetDisplayKit(&m_kit); }
  // The kit was registered by address, so it is taken out here, before m_kit is destroyed and the
  // pointer would dangle.
  void TearDown() override { PlatformSetDisplayKit(nullptr); }
  ViewRecord& View() { return m_game->m_viewRecord; }
  // Destroys the display of an earlier call, so a pointer from that call is no longer valid. Init
  // is left to the test, which may first change the kit or leave Init out.
  CDeviceDisplay* MakeDisplay() {
    m_display = std::make_unique<CDeviceDisplay>();
    m_display->SetGame(m_game.Get());
    return m_display.get();
  }

  PlatformTestDisplayKit m_kit;
  CTestGame m_game;
  // Declared last so that it is destroyed first, while the kit and the game still exist.
  std::unique_ptr<CDeviceDisplay> m_display;
};

TEST_F(DisplayTest, InitLaysOutTheScreenAndTheView) {
  CWnd window;
  CDeviceDisplay* display = MakeDisplay();
  ASSERT_TRUE(display->Init(&window));
  EXPECT_EQ(display->m_width, 480);
  EXPECT_EQ(display->m_height, 320);
  // In bytes: 480 * 320 pixels of 2 bytes each.
  EXPECT_EQ(display->m_backBufferSize, 307200);
  ASSERT_NE(display->m_backBuffer, nullptr);
  ASSERT_NE(display->m_renderer, nullptr);
  EXPECT_EQ(display->m_renderer->GetViewRecord(), &View());
  EXPECT_EQ(View().surfacePixels, display->m_backBuffer);
  EXPECT_EQ(View().surfaceWidth, 480);
  EXPECT_EQ(View().surfaceHeight, 320);
  EXPECT_EQ(View().surfacePitch, 480);
  EXPECT_EQ(View().surfaceOrientation, 0);
  // The game view takes 380 of the 480 columns. The kit display is created with that width too,
  // while the back buffer keeps all 480.
  EXPECT_EQ(View().viewX, 0);
  EXPECT_EQ(View().viewY, 0);
  EXPECT_EQ(View().viewWidth, 380);
  EXPECT_EQ(View().viewHeight, 320);
  // The kit display on the window: 380 x 320, orientation 0, discard.
  EXPECT_EQ(m_kit.m_creates, 1);
  EXPECT_EQ(m_kit.m_lastWindow, &window);
  EXPECT_EQ(m_kit.m_lastParameters.width, 380);
  EXPECT_EQ(m_kit.m_lastParameters.height, 320);
  EXPECT_EQ(m_kit.m_lastParameters.orientation, 0);
  EXPECT_EQ(m_kit.m_lastParameters.swapEffect, 1);
  // Nothing locks or presents at start.
  EXPECT_EQ(m_kit.m_frames, 0);
  EXPECT_EQ(m_kit.m_swaps, 0);
  m_display.reset();
  EXPECT_EQ(m_kit.m_destroys, 1);
}

TEST_F(DisplayTest, FrameOfThicknessOneColoursTheOutline) {
  CDeviceDisplay* display = MakeDisplay();
  ASSERT_TRUE(display->Init(nullptr));
  // The frame lies inside its rectangle: columns 10 and 14 and rows 10 and 13 are coloured, while
  // columns 11 to 13 of rows 11 and 12 keep the 0 they have after Init.
  display->DrawFrame(10, 10, 5, 4, 1, 0x1234);
  for (int32_t y = 8; y < 16; ++y) {
    for (int32_t x = 8; x < 17; ++x) {
      const bool inside = x >= 10 && x < 15 && y >= 10 && y < 14;
      const bool outline = inside && (x == 10 || x == 14 || y == 10 || y == 13);
      EXPECT_EQ(display->m_backBuffer[y * 480 + x], outline ? 0x1234 : 0) << x << "," << y;
    }
  }
}

TEST_F(DisplayTest, SameBackBufferDoesNotDeriveTheCameraAgain) {
  CDeviceDisplay* display = MakeDisplay();
  ASSERT_TRUE(display->Init(nullptr));
  const int32_t edge = display->m_renderer->GetCamera().rightEdge;
  // Changed without a new camera, so a later derivation becomes visible: rightEdge keeps its old
  // value for the same pointer and becomes 1600 for another buffer.
  View().viewWidth = 100;
  display->SetBackBuffer(display->m_backBuffer);
  EXPECT_EQ(display->m_renderer->GetCamera().rightEdge, edge);
  uint16_t other[480 * 320] = {};
  display->SetBackBuffer(other);
  EXPECT_EQ(View().surfacePixels, other);
  EXPECT_EQ(display->m_renderer->GetCamera().rightEdge, 100 * 16);
}

TEST_F(DisplayTest, LockAdoptsOnlyAWholeScreenOfFourHundredEightyARow) {
  struct Case {
    const char* what;
    bool refuseCreate;
    bool refuseFrame;
    int32_t width, height, pitch;  // 0: the memory display's own
    bool adopted;
  };
  const Case cases[] = {
      {"memory display", false, false, 0, 0, 0, true},
      {"no kit display", true, false, 0, 0, 0, false},
      {"frame refused", false, true, 0, 0, 0, false},
      {"the kit's 380 wide surface", false, false, 380, 320, 480, false},
      {"too few rows", false, false, 480, 300, 480, false},
      {"a wider pitch", false, false, 480, 320, 512, false},
      {"a larger screen at pitch 480", false, false, 480, 400, 480, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The kit is prepared before Init because Init creates the kit display. A refused creation
    // does not make Init fail; it shows when the buffer is locked.
    m_kit.m_refuseCreate = c.refuseCreate;
    m_kit.m_refuseFrame = c.refuseFrame;
    m_kit.m_surfaceWidth = c.width;
    m_kit.m_surfaceHeight = c.height;
    m_kit.m_surfacePitch = c.pitch;
    CDeviceDisplay* display = MakeDisplay();
    ASSERT_TRUE(display->Init(nullptr));
    uint16_t* own = display->m_backBuffer;
    // Extra rows do no harm, but the pitch has to be 480 exactly, the pitch Init put into the view
    // record; at 512 each row would start 32 pixels off.
    EXPECT_EQ(display->LockBackBuffer(), c.adopted);
    if (c.adopted) {
      ASSERT_NE(m_kit.m_display, nullptr);
      EXPECT_EQ(display->m_backBuffer, m_kit.m_display->GetBackBuffer().pixels);
      EXPECT_EQ(View().surfacePixels, display->m_backBuffer);
      display->FillScreen(0x5555);
      EXPECT_EQ(display->m_backBuffer[480 * 320 - 1], 0x5555);
      // One lock allows one present, so the second call returns false.
      EXPECT_TRUE(display->Present());
      EXPECT_FALSE(display->Present());
    } else {
      // After a refusal the display and the view must both stay on the display's own buffer, so
      // that drawing can go on there.
      EXPECT_EQ(display->m_backBuffer, own);
      EXPECT_EQ(View().surfacePixels, own);
    }
  }
}

TEST_F(DisplayTest, WithoutAKitDisplayNothingPresents) {
  m_kit.m_refuseCreate = true;
  CDeviceDisplay* display = MakeDisplay();
  ASSERT_TRUE(display->Init(nullptr));
  EXPECT_EQ(display->m_kitDisplay, nullptr);
  EXPECT_FALSE(display->Present());
  // Drawing goes on into the display's own back buffer.
  display->FillRect(0, 0, 1, 1, 7);
  EXPECT_EQ(display->m_backBuffer[0], 7);
}

TEST_F(DisplayTest, DrawingBeforeInitDrawsNothing) {
  CDeviceDisplay* display = MakeDisplay();
  CPicture picture;
  // The picture is valid, so the missing Init is what has to stop the draws below.
  const std::vector<uint8_t> record = PalRecord(2, 2, {0, 1, 1, 0}, {0x1111, 0x2222});
  ASSERT_TRUE(picture.CopyRecord(record.data(), static_cast<uint32_t>(record.size())));
  display->FillScreen(1);
  display->DrawFrame(0, 0, 10, 10, 2, 1);
  display->DrawPicture(&picture, 0, 0);
  display->TilePicture(0, 0, 40, 40, &picture);
  display->DrawPortrait20(&picture, nullptr, 0, 0);
  EXPECT_EQ(display->m_backBuffer, nullptr);
  EXPECT_FALSE(display->LockBackBuffer());
  EXPECT_FALSE(display->Present());
}

TEST_F(DisplayTest, RotatedPicturesTurnByWholeDegrees) {
  std::vector<uint8_t> indices;
  for (int32_t i = 0; i < 16 * 10; ++i) indices.push_back(static_cast<uint8_t>(i % 7));
  const std::vector<uint8_t> record = PalRecord(16, 10, indices, {1, 2, 3, 4, 5, 6, 0xFFFF});
  CPicture picture;
  ASSERT_TRUE(picture.CopyRecord(record.data(), static_cast<uint32_t>(record.size())));
  const CRecordPieces pieces(record);
  // Whole turns come off before the angle is shifted: 725 becomes 5. The C++ remainder keeps the
  // sign, so -45 is passed on as a negative angle.
  for (int32_t degrees : {0, 90, 135, -45, 315, 725}) {
    SCOPED_TRACE(degrees);
    CDeviceDisplay* display = MakeDisplay();
    ASSERT_TRUE(display->Init(nullptr));
    display->DrawPictureRotated(&picture, 100, 50, degrees);
    const std::vector<uint16_t> drawn(display->m_backBuffer, display->m_backBuffer + 480 * 320);
    display->FillScreen(0);
    display->m_renderer->BlitRotated(100, 50, pieces.pixels, pieces.colours, 16, 10, 0, (degrees % 360) << 16);
    EXPECT_EQ(drawn, std::vector<uint16_t>(display->m_backBuffer, display->m_backBuffer + 480 * 320));
    // Keeps two empty screens from counting as a match.
    EXPECT_NE(drawn, std::vector<uint16_t>(480 * 320, 0));
  }
}

TEST(Dib, MakeDibFromRgbaStandsThePictureUpright) {
  std::vector<CColour4> pixels(50 * 50, CColour4{9, 9, 9, 0});
  pixels[0] = {1, 2, 3, 0};           // top-left
  pixels[49 * 50 + 49] = {4, 5, 6, 0};  // bottom-right
  CBitmap bitmap;
  uint8_t* bits = nullptr;
  ASSERT_TRUE(CDisplay::MakeDibFromRgba(pixels.data(), 50, 50, &bitmap, &bits));
  EXPECT_EQ(bits, bitmap.GetBits());
  // 50 pixels of 3 bytes make 150, rounded up to a multiple of 4.
  EXPECT_EQ(bitmap.GetPitch(), 152);
  // The top source row is the last stored row; the first stored row is the bottom one.
  EXPECT_EQ(ToHex(bits + 49 * 152, 3), "03 02 01");
  // Bytes are stored blue, green, red, so {4, 5, 6} reads 06 05 04. It is the last pixel of its
  // row, at byte 49 * 3 = 147.
  EXPECT_EQ(ToHex(bits + 49 * 3, 3), "06 05 04");
  // The two padding bytes of each row stay white.
  EXPECT_EQ(ToHex(bits + 150, 2), "ff ff");
  EXPECT_EQ(bitmap.GetPixel(0, 0), RGB(1, 2, 3));
}

TEST(Dib, WhiteDibIsWhiteToItsPadding) {
  CBitmap bitmap;
  uint8_t* bits = nullptr;
  ASSERT_TRUE(CreateWhiteDib24(3, 2, &bitmap, &bits));
  // Three pixels take 9 bytes, padded to 12, so two rows make 24.
  EXPECT_EQ(ToHex(bits, 24), ToHex(std::vector<uint8_t>(24, 0xFF).data(), 24));
  EXPECT_FALSE(CreateWhiteDib24(0, 2, &bitmap, &bits));
}

}  // namespace

namespace {

TEST_F(DisplayTest, PicturesWithoutADrawableRecordDrawNothing) {
  CDeviceDisplay* display = MakeDisplay();
  ASSERT_TRUE(display->Init(nullptr));
  std::vector<uint8_t> portrait(2500, 1);
  const std::vector<uint8_t> good = PalRecord(50, 50, portrait, {0x1111, 0x2222});
  std::vector<uint8_t> bit = {3, 0, 32, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // Index 2 has no entry in a table of two colours.
  std::vector<uint8_t> beyond = PalRecord(2, 2, {0, 1, 2, 1}, {0x1111, 0x2222});
  std::vector<uint8_t> truncated(good.begin(), good.end() - 2);
  std::vector<uint8_t> oddVq = BlockRecord(1, 3, 2, {0}, {1, 2, 3, 4});
  oddVq[2] = 3;
  struct Case {
    const char* what;
    std::vector<uint8_t> record;  // empty: no record
    bool shortPalette;
  };
  const Case cases[] = {
      {"no record", {}, false},
      {"a BIT picture", bit, false},
      {"an index beyond the colours", beyond, false},
      {"a record shorter than its colours", truncated, false},
      {"odd VQ sides", oddVq, false},
      {"a palette of one colour for two", good, true},
  };
  CPalette palette;
  palette.SetColours(new uint16_t[1]{0x3333}, 1);
  // One display serves all cases and is not cleared between them, so a stray pixel stops the test
  // in the case that drew it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPicture picture;
    if (!c.record.empty()) picture.CopyRecord(c.record.data(), static_cast<uint32_t>(c.record.size()));
    const CPalette* with = c.shortPalette ? &palette : nullptr;
    display->DrawPictureWithPalette(&picture, with, 0, 0);
    display->DrawPicturePartTransparentWithPalette(&picture, with, 0, 0, 0, 0, 2, 2);
    display->DrawPortrait20(&picture, with, 0, 0);
    display->DrawPortrait30(&picture, with, 0, 0);
    display->DrawPortrait40(&picture, with, 0, 0);
    // The short palette comes with the good record, which the calls without a palette would draw
    // in its own colours, so they are left out for that case.
    if (!c.shortPalette) {
      display->DrawPicture(&picture, 0, 0);
      display->DrawPicturePart(&picture, 0, 0, 0, 0, 2, 2);
      display->DrawPictureTransparent(&picture, 0, 0);
      display->DrawPicturePartTransparent(&picture, 0, 0, 0, 0, 2, 2);
      display->DrawPictureMirrored(&picture, 0, 0);
      display->DrawPictureScaled(&picture, 0, 0, 30, 30);
      display->DrawPictureRotated(&picture, 30, 30, 45);
      display->TilePicture(0, 0, 100, 100, &picture);
      display->TilePictureTransparent(0, 0, 100, 100, &picture);
    }
    display->DrawPicture(nullptr, 0, 0);
    for (int32_t i = 0; i < 480 * 320; ++i) ASSERT_EQ(display->m_backBuffer[i], 0) << i;
  }
  // The good record with its own colours, and a portrait not 50 x 50, as a check.
  CPicture picture;
  picture.CopyRecord(good.data(), static_cast<uint32_t>(good.size()));
  display->DrawPortrait40(&picture, nullptr, 0, 0);
  // Shows that the blank screens above come from the bad input and not from calls that never draw.
  // Pixel (39, 39) is the last of the 40 x 40 output, and index 1 gives 0x2222.
  EXPECT_EQ(display->m_backBuffer[39 * 480 + 39], 0x2222);
  CPicture small;
  const std::vector<uint8_t> small40 = PalRecord(40, 40, std::vector<uint8_t>(1600, 1), {0, 0x4444});
  small.CopyRecord(small40.data(), static_cast<uint32_t>(small40.size()));
  // (100, 100) is clear of the portrait drawn before, so a 0 there means that the 40 x 40 picture
  // was turned down.
  display->DrawPortrait20(&small, nullptr, 100, 100);
  EXPECT_EQ(display->m_backBuffer[100 * 480 + 100], 0);
}

}  // namespace
