/*
 * Checks display creation, the frame cycle and saving a screenshot, first with no kit installed
 * and then with a test kit that can be told to refuse. The back buffer has no pixels before the
 * first BeginFrame(), and a second Swap() without a new frame fails. The PNG test needs no
 * display: it saves a small pixel array and reads the file back through the image decoder.
 */
#include "platform/DisplayKit.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ImageKit.h"
#include "support/TestGame.h"

namespace {

// One requested size and the back buffer expected for it: a width of 100 is raised to 480, while
// 640 stays.
struct SurfaceCase {
  int32_t width;
  int32_t height;
  int32_t surfaceWidth;  // 0: no display
  int32_t surfaceHeight;
  int32_t pitch;
};

TEST(DisplayKit, MemoryDisplayIsAtLeastTheScreenAndFourHundredEightyARow) {
  const SurfaceCase cases[] = {
      {380, 320, 480, 320, 480}, {480, 320, 480, 320, 480}, {100, 50, 480, 320, 480},
      {640, 400, 640, 400, 640}, {0, 320, 0, 0, 0},         {380, -1, 0, 0, 0},
      {5000, 320, 0, 0, 0},
  };
  for (const SurfaceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    std::unique_ptr<PlatformDisplay> display(PlatformCreateDisplay(nullptr, c.width, c.height, 0, 1));
    if (c.surfaceWidth == 0) {
      EXPECT_EQ(display, nullptr);
      continue;
    }
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetBackBuffer().pixels, nullptr);
    EXPECT_FALSE(display->Swap(0));
    ASSERT_TRUE(display->BeginFrame());
    const PlatformDisplaySurface surface = display->GetBackBuffer();
    ASSERT_NE(surface.pixels, nullptr);
    EXPECT_EQ(surface.width, c.surfaceWidth);
    EXPECT_EQ(surface.height, c.surfaceHeight);
    EXPECT_EQ(surface.pitch, c.pitch);
    // The last pixel is there.
    surface.pixels[static_cast<size_t>(surface.pitch) * surface.height - 1] = 0x1234;
    EXPECT_TRUE(display->Swap(0));
    EXPECT_FALSE(display->Swap(0));
  }
}

TEST(DisplayKit, TestBackendRefusesCountsAndShapes) {
  PlatformTestDisplayKit kit;
  PlatformSetDisplayKit(&kit);
  kit.m_refuseCreate = true;
  EXPECT_EQ(PlatformCreateDisplay(nullptr, 380, 320, 0, 1), nullptr);
  // A refused create is still counted and still records its parameters.
  EXPECT_EQ(kit.m_creates, 1);
  EXPECT_EQ(kit.m_lastParameters.width, 380);
  EXPECT_EQ(kit.m_lastParameters.swapEffect, 1);

  kit.m_refuseCreate = false;
  kit.m_refuseFrame = true;
  kit.m_surfaceWidth = 380;
  kit.m_surfaceHeight = 320;
  kit.m_surfacePitch = 480;
  PlatformDisplay* display = PlatformCreateDisplay(nullptr, 380, 320, 0, 1);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(kit.m_display, display);
  EXPECT_FALSE(display->BeginFrame());
  kit.m_refuseFrame = false;
  ASSERT_TRUE(display->BeginFrame());
  EXPECT_EQ(display->GetBackBuffer().width, 380);
  EXPECT_EQ(display->GetBackBuffer().pitch, 480);
  EXPECT_TRUE(display->Swap(0));
  EXPECT_FALSE(display->Swap(0));
  // Attempts are counted, not successes: one refused and one granted BeginFrame(), one good and
  // one failed Swap().
  EXPECT_EQ(kit.m_frames, 2);
  EXPECT_EQ(kit.m_swaps, 2);
  PlatformDestroyDisplay(display);
  EXPECT_EQ(kit.m_destroys, 1);
  EXPECT_EQ(kit.m_display, nullptr);
  // The kit is a local, so it is taken out of use before it is destroyed.
  PlatformSetDisplayKit(nullptr);
}

TEST(DisplayKit, SavesTheBackBufferAsPng) {
  CTempFolder folder;
  // In 5-6-5 bits the rows are red, green and white, black; the third value of each, 0x001F and
  // 0x8410, lies beyond the width and must not reach the image.
  uint16_t pixels[2 * 3] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
  // Two pixels of a pitch of three a row.
  ASSERT_TRUE(PlatformSavePng565(folder.File("shot.png").c_str(), pixels, 3, 2, 2));
  CDecodedImage image;
  ASSERT_TRUE(ImageKitDecodeFile(folder.File("shot.png").c_str(), &image));
  ASSERT_EQ(image.width, 2);
  ASSERT_EQ(image.height, 2);
  ASSERT_EQ(image.bitsPerPixel, 24);
  // Rows are padded to four bytes: 2 pixels take 6 bytes and (6 + 3) & ~3 is 8, so the top row
  // starts at byte 8.
  const int32_t rowBytes = (2 * 3 + 3) & ~3;
  // Bottom-up B, G, R: the top row is stored last.
  const uint8_t* top = image.bits.data() + rowBytes;
  const uint8_t* bottom = image.bits.data();
  EXPECT_EQ((std::vector<uint8_t>(top, top + 6)), (std::vector<uint8_t>{0, 0, 255, 0, 255, 0}));
  EXPECT_EQ((std::vector<uint8_t>(bottom, bottom + 6)), (std::vector<uint8_t>{255, 255, 255, 0, 0, 0}));
  EXPECT_FALSE(PlatformSavePng565(folder.File("missing/shot.png").c_str(), pixels, 3, 2, 2));
}

}  // namespace
