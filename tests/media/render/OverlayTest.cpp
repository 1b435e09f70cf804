#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "media/Picture.h"
#include "media/Renderer.h"
#include "support/Drawing.h"
#include "tests/media/render/GuardedView.h"
#include "support/PictureRecords.h"

namespace {

// A texel's colour says where it comes from: 0x8000 | v << 8 | u, never 0 (the screen's
// fill) nor 0xFFFF (transparent).
uint16_t TexelColour(int32_t u, int32_t v) { return static_cast<uint16_t>(0x8000 | v << 8 | u); }

// A VQ16 picture of even sides below 128 in which every texel has its own colour.
std::vector<uint8_t> CodedPicture(int32_t width, int32_t height) {
  std::vector<ColourQuad> codebook(1);  // code 0 is transparent: unused
  for (int32_t by = 0; by < height / 2; ++by) {
    for (int32_t bx = 0; bx < width / 2; ++bx) {
      codebook.push_back({TexelColour(2 * bx, 2 * by), TexelColour(2 * bx + 1, 2 * by),
                          TexelColour(2 * bx, 2 * by + 1), TexelColour(2 * bx + 1, 2 * by + 1)});
    }
  }
  return BlockRecordBytes(2, width, height,
                          [width](int32_t bx, int32_t by) { return static_cast<uint32_t>(by * (width / 2) + bx + 1); },
                          codebook);
}

// Pictures 1 and 2 of the view record's table; picture 3 is an empty slot.
enum : uint16_t { kRight = 1, kLeft = 2, kEmptySlot = 3, kPastTable = 9 };

// A 480 x 320 screen in a guard band whose view is 380 x 320 at (0, 0) unless a case
// moves it.
struct COverlayFixture {
  CGuardedSurface surface{480, 320, 4};
  std::vector<std::unique_ptr<CPicture>> owned;
  std::vector<const CPicture*> table{nullptr, nullptr, nullptr, nullptr};

  COverlayFixture(int32_t rightWidth, int32_t rightHeight, int32_t leftWidth, int32_t leftHeight) {
    SetPicture(kRight, CodedPicture(rightWidth, rightHeight));
    SetPicture(kLeft, CodedPicture(leftWidth, leftHeight));
    ViewRecord& view = surface.View();
    view.pictures = table.data();
    view.pictureCount = static_cast<uint32_t>(table.size());
    SetView(0, 0, 380, 320);
  }
  void SetPicture(uint16_t id, const std::vector<uint8_t>& record) {
    owned.push_back(std::make_unique<CPicture>());
    owned.back()->CopyRecord(record.data(), static_cast<uint32_t>(record.size()));
    table[id] = owned.back().get();
  }
  void SetView(int32_t x, int32_t y, int32_t width, int32_t height) { MoveView(&surface, x, y, width, height); }
  ViewRecord& View() { return surface.View(); }
};

// A rectangle of the screen that shows a picture's texels from (u0, v0), u moving by
// du (1, or -1 mirrored) and v by 1 per pixel.
struct CShown {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  int32_t u0;
  int32_t v0;
  int32_t du;
};

// Every screen pixel is either inside one of the rectangles with its texel, or the fill.
void ExpectScreen(const COverlayFixture& f, const std::vector<CShown>& shown) {
  EXPECT_TRUE(f.surface.GuardIntact());
  int32_t wrong = 0;
  for (int32_t y = 0; y < 320; ++y) {
    for (int32_t x = 0; x < 480; ++x) {
      uint16_t expected = 0;
      for (const CShown& s : shown) {
        if (x >= s.x && x < s.x + s.width && y >= s.y && y < s.y + s.height) {
          expected = TexelColour(s.u0 + s.du * (x - s.x), s.v0 + (y - s.y));
        }
      }
      const uint16_t actual = f.surface.At(x, y);
      if (actual != expected && wrong++ < 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << actual << ", not " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

struct COverlayCase {
  const char* name;
  int32_t rightWidth, rightHeight, leftWidth, leftHeight;
  int32_t viewX, viewY, viewWidth, viewHeight;
  uint16_t right, rightHeightPercent, rightWidthPercent;
  uint16_t left, leftHeightPercent, leftWidthPercent;
  uint8_t mirrored, attached;
  uint16_t attachX, attachY;
  std::vector<CShown> shown;
};

const COverlayCase kCases[] = {
    // The right picture's top 40 rows, its left edge W - 100 from the view's.
    {"right at half height", 100, 80, 60, 40, 0, 0, 380, 320, kRight, 50, 100, 0, 0, 0, 0, 0, 0, 0,
     {{280, 280, 100, 40, 0, 0, 1}}},
    // Placed by 120 %: its top row at H - 96, 16 rows of the view below it.
    {"right above its corner", 100, 80, 60, 40, 0, 0, 380, 320, kRight, 120, 100, 0, 0, 0, 0, 0, 0, 0,
     {{280, 224, 100, 80, 0, 0, 1}}},
    // Source columns 30 to 59 at the view's left edge, the bottom 40 rows.
    {"left right half", 100, 80, 60, 40, 0, 0, 380, 320, 0, 0, 0, kLeft, 100, 50, 0, 0, 0, 0,
     {{0, 280, 30, 40, 30, 0, 1}}},
    // Source columns 0 to 29 flipped: the view's first column shows column 29.
    {"left mirrored", 100, 80, 60, 40, 0, 0, 380, 320, 0, 0, 0, kLeft, 100, 50, 1, 0, 0, 0,
     {{0, 280, 30, 40, 29, 0, -1}}},
    // Right and left on their own, both drawn.
    {"right and left apart", 100, 80, 60, 40, 0, 0, 380, 320, kRight, 100, 100, kLeft, 50, 100, 0, 0, 0, 0,
     {{280, 240, 100, 80, 0, 0, 1}, {0, 300, 60, 20, 0, 0, 1}}},
    // Attached at (280 + 10, 240 + 60): 40 wide, cut to the view's last 20 rows.
    {"attached past the bottom", 100, 80, 40, 30, 0, 0, 380, 320, kRight, 100, 100, kLeft, 0, 0, 0, 1, 10, 60,
     {{280, 240, 100, 80, 0, 0, 1}, {290, 300, 40, 20, 0, 0, 1}}},
    // Attached at (280 + 90, 240 + 4): cut to the view's last 10 columns.
    {"attached past the right edge", 100, 80, 40, 30, 0, 0, 380, 320, kRight, 100, 100, kLeft, 0, 0, 0, 1, 90, 4,
     {{280, 240, 100, 80, 0, 0, 1}, {370, 244, 10, 30, 0, 0, 1}}},
    // Attached without a right picture: the left one stands on its own.
    {"attached without right", 100, 80, 60, 40, 0, 0, 380, 320, 0, 0, 0, kLeft, 100, 100, 0, 1, 10, 10,
     {{0, 280, 60, 40, 0, 0, 1}}},
    // A right picture wider than a view 100 wide at x = 50: cut at the view's left edge
    // (x = 50 + 100 - 120 = 30 would start outside it).
    {"right wider than the view", 120, 40, 60, 40, 50, 0, 100, 320, kRight, 100, 100, 0, 0, 0, 0, 0, 0, 0,
     {{50, 280, 100, 40, 20, 0, 1}}},
    // 150 % of a 60-wide left picture: 90 columns from source column -30; the picture
    // shows whole 30 columns in, nothing is read before its rows.
    {"left wider than itself", 100, 80, 60, 40, 20, 0, 380, 320, 0, 0, 0, kLeft, 100, 150, 0, 0, 0, 0,
     {{50, 280, 60, 40, 0, 0, 1}}},
    // Mirrored at 150 %: the first 30 columns would read past its right edge.
    {"left mirrored wider than itself", 100, 80, 60, 40, 0, 0, 380, 320, 0, 0, 0, kLeft, 100, 150, 1, 0, 0, 0,
     {{30, 280, 60, 40, 59, 0, -1}}},
    // A view at y = 100, 100 high: the right picture at 200 % would start at row 40,
    // above the view; only its rows inside the view are drawn.
    {"right above the view", 100, 80, 60, 40, 0, 100, 380, 100, kRight, 200, 100, 0, 0, 0, 0, 0, 0, 0,
     {{280, 100, 100, 20, 0, 60, 1}}},
    // Ids that resolve to nothing draw nothing; an attached picture has then no place.
    {"right past the table, attached", 100, 80, 60, 40, 0, 0, 380, 320, kPastTable, 100, 100, kLeft, 100, 100, 0, 1,
     0, 0, {}},
    {"right an empty slot, left apart", 100, 80, 60, 40, 0, 0, 380, 320, kEmptySlot, 100, 100, kLeft, 100, 100, 0,
     0, 0, 0, {{0, 280, 60, 40, 0, 0, 1}}},
    {"left an empty slot", 100, 80, 60, 40, 0, 0, 380, 320, 0, 0, 0, kEmptySlot, 100, 100, 0, 0, 0, 0, {}},
};

TEST(OverlayTest, PicturesAtTheViewsBottomCornersCutToTheView) {
  for (const COverlayCase& c : kCases) {
    SCOPED_TRACE(c.name);
    COverlayFixture f(c.rightWidth, c.rightHeight, c.leftWidth, c.leftHeight);
    f.SetView(c.viewX, c.viewY, c.viewWidth, c.viewHeight);
    ViewRecord& view = f.View();
    view.rightPicture = c.right;
    view.rightHeightPercent = c.rightHeightPercent;
    view.rightWidthPercent = c.rightWidthPercent;
    view.leftPicture = c.left;
    view.leftHeightPercent = c.leftHeightPercent;
    view.leftWidthPercent = c.leftWidthPercent;
    view.leftMirrored = c.mirrored;
    view.attached = c.attached;
    view.attachXOffset = c.attachX;
    view.attachYOffset = c.attachY;
    f.surface.Renderer().DrawOverlay();
    ExpectScreen(f, c.shown);
  }
}

TEST(OverlayTest, PalettesStandInForThePicturesOwnColours) {
  COverlayFixture f(100, 80, 60, 40);
  // A 2 x 2 PAL picture whose own colours are replaced by palette 1.
  f.SetPicture(kEmptySlot, PalRecordBytes(2, 2, [](int32_t u, int32_t v) { return static_cast<uint8_t>(2 * v + u); },
                                          {1, 2, 3, 4}));
  CPalette palette;
  palette.SetColours(new uint16_t[4]{0x1111, 0x2222, 0x3333, 0x4444}, 4);
  const CPalette* palettes[] = {nullptr, &palette};
  ViewRecord& view = f.View();
  view.colourTables = palettes;
  view.colourTableCount = 2;
  view.rightPicture = kEmptySlot;
  view.rightPalette = 1;
  view.rightHeightPercent = 100;
  view.rightWidthPercent = 100;
  f.surface.Renderer().DrawOverlay();
  EXPECT_EQ(f.surface.At(378, 318), 0x1111);
  EXPECT_EQ(f.surface.At(379, 318), 0x2222);
  EXPECT_EQ(f.surface.At(378, 319), 0x3333);
  EXPECT_EQ(f.surface.At(379, 319), 0x4444);
  EXPECT_EQ(f.surface.At(377, 319), 0);
}

}  // namespace
