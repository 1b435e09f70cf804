#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/Random.h"
#include "game/Game.h"
#include "media/Display.h"
#include "media/Renderer.h"
#include "support/Drawing.h"
#include "support/PictureRecords.h"
#include "support/RenderScene.h"
#include "tests/media/render/GuardedView.h"

namespace {

constexpr int32_t kDegree = 1 << 16;
constexpr int32_t kPixel = 1 << 16;
constexpr uint16_t kRainColour = 0x7BEF;
constexpr int32_t kFiftyMilliseconds = 3276;  // 0.05 s in 16.16

// Rain over a guarded 380 x 320 screen whose view is the whole screen unless a test
// moves it, with a seeded generator.
struct CRainFixture {
  CGuardedSurface surface;
  CRandom random;

  explicit CRainFixture(int32_t width = 380, int32_t height = 320) : surface(width, height, 4) {
    random.SeedWith(20240611);
    R().SetRandom(&random);
  }
  CRenderer& R() { return surface.Renderer(); }
  const CRainState& Rain() { return R().GetRain(); }
  void SetView(int32_t x, int32_t y, int32_t width, int32_t height) { MoveView(&surface, x, y, width, height); }
  // The game view's ordinary rain: lengths 8 to 20 pixels, speeds 400 to 600.
  void Start(int32_t count, int32_t degrees = 10) {
    R().StartRain(count, degrees * kDegree, 8 * kPixel, 20 * kPixel, 400 * kPixel, 600 * kPixel, kRainColour);
  }
  void Set(int32_t count, int32_t degrees = 10) {
    R().SetRain(count, degrees * kDegree, 8 * kPixel, 20 * kPixel, 400 * kPixel, 600 * kPixel, kRainColour);
  }
  std::vector<CRainParticle> Particles() {
    return {Rain().particles, Rain().particles + Rain().currentCount};
  }
};

TEST(RainTest, RandomInRangeSpreadsAnyRangeAndReadsTheDrawOnce) {
  CRandom random;
  CRandom twin;
  random.SeedWith(7);
  twin.SeedWith(7);
  // Over 0 to 32767 the value is the draw itself, over twice that twice the draw.
  for (int32_t i = 0; i < 50; ++i) {
    ASSERT_EQ(RandomInRange(&random, 0, 32767), twin.Next(32768));
    ASSERT_EQ(RandomInRange(&random, 0, 65534), 2 * twin.Next(32768));
    ASSERT_EQ(RandomInRange(&random, 100, 100), 100);
    twin.Next(32768);
  }
  // Ranges whose product with the draw passes 32 bits stay within their ends and reach
  // both of them.
  struct CRange {
    int32_t a;
    int32_t b;
  };
  const CRange ranges[] = {
      {0, 2000000000},
      {-2000000000, 2000000000},
      {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()},
      {10, 0},
  };
  for (const CRange& range : ranges) {
    const int64_t low = std::min(range.a, range.b);
    const int64_t high = std::max(range.a, range.b);
    int64_t least = high;
    int64_t most = low;
    for (int32_t i = 0; i < 4000; ++i) {
      const int64_t value = RandomInRange(&random, range.a, range.b);
      ASSERT_GE(value, low) << range.a << ".." << range.b;
      ASSERT_LE(value, high) << range.a << ".." << range.b;
      least = std::min(least, value);
      most = std::max(most, value);
    }
    EXPECT_LE(least - low, (high - low) / 100) << range.a << ".." << range.b;
    EXPECT_LE(high - most, (high - low) / 100) << range.a << ".." << range.b;
  }
  EXPECT_EQ(RandomInRange(nullptr, -3, 9), -3);
}

TEST(RainTest, ParametersScaleToTheViewAndSlant) {
  struct CCase {
    int32_t width;
    int32_t height;
    int32_t degrees;
    int32_t lengthMin;  // pixels
    int32_t lengthMax;
    int32_t speedMin;  // pixels per second
    int32_t speedMax;
    int32_t rowSlant;
    int32_t drift;
    int32_t fallFactor;
    int32_t scaledLengthMin;
    int32_t scaledLengthMax;
    int32_t scaledSpeedMin;
    int32_t scaledSpeedMax;
  };
  // 10 degrees are 11437 in 16.16 radians: sine 11376, cosine 64544 (252 after >> 8);
  // drift 11376 * 320 >> 16 = 55. Lengths (cosine >> 8) * ((length * W / 380) >> 8):
  // 252 * 2048 and 252 * 5120. Speeds ((speed >> 8) * W / 380) << 8.
  const CCase cases[] = {
      {380, 320, 10, 8, 20, 400, 600, 11376, 55, 64544, 516096, 1290240, 400 * kPixel, 600 * kPixel},
      // Half the width halves lengths and speeds; drift 11376 * 160 >> 16 = 27.
      {190, 160, 10, 8, 20, 400, 600, 11376, 27, 64544, 258048, 645120, 200 * kPixel, 300 * kPixel},
      // -10 degrees are taken as 350: sine -11408, cosine 64536.
      {380, 320, -10, 8, 20, 400, 600, -11408, 55, 64536, 516096, 1290240, 400 * kPixel, 600 * kPixel},
      // The second rain set: sine 5712, cosine 65288 (255).
      {380, 320, 5, 2, 3, 50, 100, 5712, 27, 65288, 130560, 195840, 50 * kPixel, 100 * kPixel},
      // Straight down: no slant, no drift; cosine 65528 (255).
      {380, 320, 0, 8, 20, 400, 600, 0, 0, 65528, 522240, 1305600, 400 * kPixel, 600 * kPixel},
  };
  for (const CCase& c : cases) {
    CRainFixture f(c.width, c.height);
    f.R().SetRainParameters(c.degrees * kDegree, c.lengthMin * kPixel, c.lengthMax * kPixel, c.speedMin * kPixel,
                            c.speedMax * kPixel, kRainColour);
    const CRainState& rain = f.Rain();
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.degrees);
    EXPECT_EQ(rain.rowSlant, c.rowSlant);
    EXPECT_EQ(rain.drift, c.drift);
    EXPECT_EQ(rain.fallFactor, c.fallFactor);
    EXPECT_EQ(rain.lengthMin, c.scaledLengthMin);
    EXPECT_EQ(rain.lengthMax, c.scaledLengthMax);
    EXPECT_EQ(rain.speedMin, c.scaledSpeedMin);
    EXPECT_EQ(rain.speedMax, c.scaledSpeedMax);
    EXPECT_EQ(rain.colour, kRainColour);
  }
}

TEST(RainTest, CountsAreTakenWithinTheParticleTable) {
  struct CCase {
    bool start;  // StartRain, else SetRain after StartRain(300)
    int32_t count;
    int32_t current;
    int32_t target;
  };
  const CCase cases[] = {
      {true, 1500, 1000, 1000}, {true, 1000, 1000, 1000}, {true, 999, 999, 999}, {true, -5, 0, 0},
      {false, 2000, 1000, 1000}, {false, 500, 500, 500},  {false, 100, 300, 100}, {false, -1, 300, 0},
  };
  for (const CCase& c : cases) {
    CRainFixture f;
    if (c.start) {
      f.Start(c.count);
    } else {
      f.Start(300);
      const std::vector<CRainParticle> before = f.Particles();
      f.Set(c.count);
      // The streaks already falling stay as they were.
      for (size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(f.Rain().particles[i].x, before[i].x);
        ASSERT_EQ(f.Rain().particles[i].y, before[i].y);
      }
    }
    SCOPED_TRACE(testing::Message() << (c.start ? "start " : "set ") << c.count);
    EXPECT_EQ(f.Rain().currentCount, c.current);
    EXPECT_EQ(f.Rain().targetCount, c.target);
    // Every streak placed is inside the view, its length and speed in range.
    for (const CRainParticle& p : f.Particles()) {
      ASSERT_GE(p.x, 0);
      ASSERT_LT(p.x, 380 * kPixel);
      ASSERT_GE(p.y, 0);
      ASSERT_LT(p.y, 320 * kPixel);
      ASSERT_GE(p.length, (f.Rain().lengthMin >> 6) << 6);
      ASSERT_LE(p.length, f.Rain().lengthMax);
      ASSERT_GT(p.ySpeed, 0);
    }
  }
}

TEST(RainTest, StepMovesByElapsedTimeAndSpeed) {
  struct CCase {
    int32_t degrees;
    int32_t dx;
    int32_t dy;
  };
  // One speed of 400: s = 102400. 0.05 s >> 6 = 51. At 0 degrees the y speed is
  // 102400 * 255, moving 51 * (26112000 >> 10); at 10 degrees 102400 * 44 across (-45 at
  // -10 degrees) and 102400 * 252 down.
  const CCase cases[] = {{0, 0, 51 * 25500}, {10, 51 * 4400, 51 * 25200}, {-10, 51 * -4500, 51 * 25200}};
  for (const CCase& c : cases) {
    CRainFixture f;
    f.R().StartRain(50, c.degrees * kDegree, 8 * kPixel, 8 * kPixel, 400 * kPixel, 400 * kPixel, kRainColour);
    const std::vector<CRainParticle> before = f.Particles();
    f.R().StepRain(kFiftyMilliseconds);
    const std::vector<CRainParticle> after = f.Particles();
    ASSERT_EQ(after.size(), before.size());
    int32_t moved = 0;
    for (size_t i = 0; i < before.size(); ++i) {
      const bool gone = before[i].y + c.dy >= 320 * kPixel || before[i].x + c.dx < 0 ||
                        before[i].x + c.dx >= 380 * kPixel;
      if (gone) continue;
      ++moved;
      EXPECT_EQ(after[i].x, before[i].x + c.dx) << c.degrees << " degrees, streak " << i;
      EXPECT_EQ(after[i].y, before[i].y + c.dy) << c.degrees << " degrees, streak " << i;
    }
    EXPECT_GT(moved, 40);
  }
}

// Streak identity across steps: its length and speeds, drawn when it was placed.
bool SameStreak(const CRainParticle& a, const CRainParticle& b) {
  return a.length == b.length && a.xSpeed == b.xSpeed && a.ySpeed == b.ySpeed;
}

TEST(RainTest, FewerStreaksRunOutOfTheViewInOrder) {
  CRainFixture f;
  f.Start(300);
  f.Set(100);
  EXPECT_EQ(f.Rain().currentCount, 300);
  EXPECT_EQ(f.Rain().targetCount, 100);
  int32_t steps = 0;
  while (f.Rain().currentCount > 100 && steps < 1000) {
    const std::vector<CRainParticle> before = f.Particles();
    f.R().StepRain(kFiftyMilliseconds);
    ++steps;
    const std::vector<CRainParticle> after = f.Particles();
    ASSERT_GE(after.size(), 100u);
    ASSERT_LE(after.size(), before.size());
    // The streaks left are those that stayed in the view, in their order, each moved;
    // once the count is down to the target within a step, those leaving after come back.
    std::vector<bool> kept(before.size());
    size_t next = 0;
    for (const CRainParticle& p : after) {
      size_t found = next;
      while (found < before.size() && !SameStreak(before[found], p)) ++found;
      if (found == before.size()) {
        ASSERT_EQ(after.size(), 100u) << "a streak out of order after step " << steps;
        continue;
      }
      EXPECT_GT(p.y, before[found].y);
      kept[found] = true;
      next = found + 1;
    }
    // Only streaks that left the view went: 51 * (y speed >> 10) down in 0.05 s.
    for (size_t i = 0; i < before.size(); ++i) {
      if (kept[i]) continue;
      const int64_t x = before[i].x + int64_t{51} * (before[i].xSpeed >> 10);
      const int64_t y = before[i].y + int64_t{51} * (before[i].ySpeed >> 10);
      EXPECT_TRUE(y >= 320 * kPixel || x < 0 || x >= 380 * kPixel) << "streak " << i << " went inside the view";
    }
  }
  EXPECT_EQ(f.Rain().currentCount, 100);
  // From then on leaving streaks come back.
  for (int32_t i = 0; i < 50; ++i) f.R().StepRain(kFiftyMilliseconds);
  EXPECT_EQ(f.Rain().currentCount, 100);
}

TEST(RainTest, StreaksComeBackAtTheTopOrTheWindwardSide) {
  struct CCase {
    int32_t degrees;
    bool sides;  // respawns on a side are possible
  };
  const CCase cases[] = {{0, false}, {10, true}, {-10, true}};
  for (const CCase& c : cases) {
    CRainFixture f;
    f.Start(300, c.degrees);
    if (c.degrees == 0) {
      EXPECT_EQ(f.Rain().rowSlant, 0);
      EXPECT_EQ(f.Rain().drift, 0);
    }
    int32_t top = 0;
    int32_t side = 0;
    for (int32_t step = 0; step < 100; ++step) {
      const std::vector<CRainParticle> before = f.Particles();
      f.R().StepRain(kFiftyMilliseconds);
      const std::vector<CRainParticle> after = f.Particles();
      ASSERT_EQ(after.size(), before.size());
      for (size_t i = 0; i < after.size(); ++i) {
        const CRainParticle& p = after[i];
        if (p.y > before[i].y) continue;  // still falling
        ASSERT_GE(p.x, 0);
        ASSERT_LT(p.x >> 16, 380);
        // Within the top 380 / 20 rows, or within 19 columns of the side it comes from.
        if (p.y >> 16 <= 19) {
          ++top;
        } else {
          ASSERT_TRUE(c.sides) << "a straight streak came back at row " << (p.y >> 16);
          ASSERT_LT(p.y >> 16, 320);
          if (c.degrees > 0) {
            ASSERT_LE(p.x >> 16, 19);
          } else {
            ASSERT_GE(p.x >> 16, 380 - 20);
          }
          ++side;
        }
      }
    }
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
    EXPECT_GT(top, 100);
    if (c.sides) {
      EXPECT_GT(side, 10);
    }
  }
}

// The view's pixels of the guarded screen, view-relative, that hold the rain colour.
std::vector<bool> RainPixels(CRainFixture& f, int32_t width, int32_t height) {
  std::vector<bool> out(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) out[static_cast<size_t>(y) * width + x] = f.surface.At(x, y) == kRainColour;
  }
  return out;
}

// Streaks first to end as the drawing rule lays them out with the pass's draw r.
std::vector<bool> ExpectedStreaks(const CRainState& rain, int32_t first, int32_t end, int32_t r, int32_t width,
                                  int32_t height) {
  std::vector<bool> out(static_cast<size_t>(width) * height);
  for (int32_t j = first; j < end; ++j) {
    const CRainParticle& p = rain.particles[j];
    int64_t cx = p.x;
    for (int64_t i = p.y >> 16; i < (int64_t{p.y} + p.length) >> 16; ++i, cx += rain.rowSlant) {
      const int64_t column = (cx >> 16) + (j + r) % 3 - 1;
      if (i > 0 && i < height && column > 0 && column < width) out[static_cast<size_t>(i) * width + column] = true;
    }
  }
  return out;
}

TEST(RainTest, NineTenthsBeforeTheOverlayAndTheRestAfter) {
  struct CCase {
    int32_t count;
    int32_t degrees;
    int32_t split;
  };
  const CCase cases[] = {{5, 0, 4}, {5, 10, 4}, {100, -10, 90}, {1, 10, 0}};
  for (const CCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " streaks at " << c.degrees);
    for (bool before : {true, false}) {
      CRainFixture f;
      f.Start(c.count, c.degrees);
      for (int32_t i = 0; i < 3; ++i) f.R().StepRain(kFiftyMilliseconds);
      f.surface.Clear();
      f.R().DrawRain(before);
      const std::vector<bool> drawn = RainPixels(f, 380, 320);
      const int32_t first = before ? 0 : c.split;
      const int32_t end = before ? c.split : c.count;
      bool matched = false;
      for (int32_t r = 0; r < 3; ++r) matched |= drawn == ExpectedStreaks(f.Rain(), first, end, r, 380, 320);
      EXPECT_TRUE(matched) << (before ? "before" : "after") << " the overlay";
      EXPECT_TRUE(f.surface.GuardIntact());
    }
  }
}

TEST(RainTest, DrawsOnlyInsideTheViewPastItsFirstRowAndColumn) {
  struct CCase {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
  };
  // Inside the screen; reaching past its right and bottom edges; starting left of and
  // above it.
  const CCase cases[] = {{20, 12, 200, 150}, {100, 60, 200, 150}, {-30, -20, 200, 150}};
  for (const CCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "view at " << c.x << ", " << c.y);
    CRainFixture f(240, 180);
    f.SetView(c.x, c.y, c.width, c.height);
    f.Start(1000, 10);
    for (int32_t frame = 0; frame < 30; ++frame) {
      f.R().DrawRain(true);
      f.R().DrawRain(false);
      f.R().StepRain(kFiftyMilliseconds);
    }
    EXPECT_TRUE(f.surface.GuardIntact());
    int32_t written = 0;
    for (int32_t y = 0; y < 180; ++y) {
      for (int32_t x = 0; x < 240; ++x) {
        if (f.surface.At(x, y) != kRainColour) continue;
        ++written;
        ASSERT_GT(x, c.x);
        ASSERT_GT(y, c.y);
        ASSERT_LT(x, c.x + c.width);
        ASSERT_LT(y, c.y + c.height);
      }
    }
    EXPECT_GT(written, 1000);
  }
}

// A logical width x height surface in each orientation over its own buffer.
struct CTurnedBuffer {
  std::vector<uint16_t> pixels;
  int32_t pitch;
  uint16_t* origin;
  int32_t orientation;

  CTurnedBuffer(int32_t width, int32_t height, int32_t turn)
      : pixels(static_cast<size_t>(width) * height), orientation(turn) {
    // Turned a quarter, a memory row runs down a logical column.
    pitch = turn == 0 ? width : height;
    origin = pixels.data();
    if (turn == 1) origin += static_cast<size_t>(width - 1) * pitch;
    if (turn == 2) origin += pitch - 1;
  }
  uint16_t At(int32_t x, int32_t y) const {
    RenderSurface surface;
    surface.Set(origin, pitch, orientation);
    return *surface.PixelAt(x, y);
  }
};

TEST(RainTest, TurnedSurfacesShowTheSameRain) {
  std::vector<uint16_t> images[3];
  for (int32_t turn = 0; turn < 3; ++turn) {
    CTurnedBuffer buffer(120, 90, turn);
    CRandom random;
    random.SeedWith(99);
    CRenderer renderer;
    ViewRecord view;
    view.surfacePixels = buffer.origin;
    view.surfaceWidth = 120;
    view.surfaceHeight = 90;
    view.surfacePitch = buffer.pitch;
    view.surfaceOrientation = turn;
    view.viewWidth = 120;
    view.viewHeight = 90;
    renderer.SetViewRecord(&view);
    renderer.SetRandom(&random);
    renderer.SetupCamera();
    renderer.StartRain(200, 10 * kDegree, 8 * kPixel, 20 * kPixel, 400 * kPixel, 600 * kPixel, kRainColour);
    renderer.DrawRain(true);
    renderer.DrawRain(false);
    for (int32_t y = 0; y < 90; ++y) {
      for (int32_t x = 0; x < 120; ++x) images[turn].push_back(buffer.At(x, y));
    }
  }
  EXPECT_GT(std::count(images[0].begin(), images[0].end(), kRainColour), 200);
  EXPECT_EQ(images[1], images[0]);
  EXPECT_EQ(images[2], images[0]);
}

// The game's display gives its renderer the game's generator: the rain falls as a
// renderer with a generator seeded alike places it.
TEST(RainTest, TheGamesRendererPlacesRainWithTheGamesGenerator) {
  CTextGame text({});
  CGame* game = text.Game();
  ASSERT_NE(game->m_display->m_renderer, nullptr);
  game->m_random->SeedWith(31);
  CRenderer& renderer = *game->m_display->m_renderer;
  renderer.StartRain(20, 10 * kDegree, 8 * kPixel, 20 * kPixel, 400 * kPixel, 600 * kPixel, kRainColour);

  CRandom twin;
  twin.SeedWith(31);
  CRenderer alike;
  alike.SetViewRecord(&game->m_viewRecord);
  alike.SetRandom(&twin);
  alike.StartRain(20, 10 * kDegree, 8 * kPixel, 20 * kPixel, 400 * kPixel, 600 * kPixel, kRainColour);
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(renderer.GetRain().particles[i].x, alike.GetRain().particles[i].x) << i;
    EXPECT_EQ(renderer.GetRain().particles[i].y, alike.GetRain().particles[i].y) << i;
    EXPECT_EQ(renderer.GetRain().particles[i].length, alike.GetRain().particles[i].length) << i;
  }
  EXPECT_NE(renderer.GetRain().particles[0].x, renderer.GetRain().particles[1].x);
}

// In a frame the first rain pass lies under the overlay, the second over it. An overlay
// that covers the whole view hides nine tenths of 100 streaks; the last ten are drawn
// over it unless flag bit 3 says no.
TEST(RainTest, AFrameDrawsRainUnderAndOverTheOverlay) {
  constexpr uint16_t kHeldColour = 0x2945;
  for (bool lateRain : {false, true}) {
    SCOPED_TRACE(lateRain ? "with the late pass" : "without the late pass");
    CRenderScene scene({".....", ".....", ".....", ".....", "....."});
    scene.SetView(0, 0, 380, 320);
    scene.SetPicture(kScenePictureCount, PalRecordBytes(380, 320, [](int32_t, int32_t) { return 0; }, {kHeldColour}));
    scene.view.rightPicture = kScenePictureCount;
    scene.view.rightHeightPercent = 100;
    scene.view.rightWidthPercent = 100;
    scene.view.flags = static_cast<uint16_t>(kViewRain | (lateRain ? 0 : kViewNoLateRain));
    CRandom random;
    random.SeedWith(5);
    CRenderer& renderer = scene.Prepare();
    renderer.SetRandom(&random);
    renderer.StartRain(100, 10 * kDegree, 8 * kPixel, 20 * kPixel, 400 * kPixel, 600 * kPixel, kRainColour);
    renderer.RenderFrame();

    std::vector<bool> drawn(380 * 320);
    int32_t held = 0;
    for (int32_t y = 0; y < 320; ++y) {
      for (int32_t x = 0; x < 380; ++x) {
        const uint16_t pixel = scene.surface[static_cast<size_t>(y) * 480 + x];
        drawn[static_cast<size_t>(y) * 380 + x] = pixel == kRainColour;
        held += pixel == kHeldColour;
      }
    }
    std::vector<bool> none(380 * 320);
    if (!lateRain) {
      EXPECT_EQ(held, 380 * 320);
      continue;
    }
    bool matched = false;
    for (int32_t r = 0; r < 3; ++r) matched |= drawn == ExpectedStreaks(renderer.GetRain(), 90, 100, r, 380, 320);
    EXPECT_TRUE(matched);
    EXPECT_NE(drawn, none);
  }
}

}  // namespace
