#pragma once

// What the whole-frame tests share: headings to draw at, a surface filled with a colour
// no frame gives, the view's pixels, the pixels written outside the view, and a PNG of a
// frame once a test has failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/DisplayKit.h"
#include "support/RenderScene.h"

// No scene texel and no blend of one toward the fog colour gives it: red at full needs
// a level near 0, blue at 0 a level near 32.
inline constexpr uint16_t kSentinel = 0xFFE0;

// Headings at random, whole and fractional, the axis ones among them.
inline std::vector<uint32_t> Headings(uint32_t seed, int32_t count) {
  constexpr uint32_t kDegree = 1u << 16;
  std::vector<uint32_t> headings = {0, 90 * kDegree, 180 * kDegree, 270 * kDegree};
  std::mt19937 random(seed);
  while (static_cast<int32_t>(headings.size()) < count) headings.push_back(random() % (360 * kDegree));
  return headings;
}

// The view's pixels, row by row.
inline std::vector<uint16_t> ViewPixels(const CRenderScene& scene) {
  std::vector<uint16_t> out;
  const ViewRecord& v = scene.view;
  for (int32_t y = 0; y < v.viewHeight; ++y) {
    const uint16_t* row = scene.surface.data() + static_cast<size_t>(v.viewY + y) * v.surfacePitch + v.viewX;
    out.insert(out.end(), row, row + v.viewWidth);
  }
  return out;
}

inline int64_t CountSentinels(const CRenderScene& scene) {
  const std::vector<uint16_t> pixels = ViewPixels(scene);
  return std::count(pixels.begin(), pixels.end(), kSentinel);
}

// The surface's pixels that are no longer the sentinel, outside the view and inside it.
inline void CountWrites(const CRenderScene& scene, int64_t* outside, int64_t* inside) {
  const ViewRecord& v = scene.view;
  *outside = 0;
  *inside = 0;
  for (int32_t y = 0; y < v.surfaceHeight; ++y) {
    for (int32_t x = 0; x < v.surfaceWidth; ++x) {
      const bool inView = x >= v.viewX && x < v.viewX + v.viewWidth && y >= v.viewY && y < v.viewY + v.viewHeight;
      if (scene.surface[static_cast<size_t>(y) * v.surfacePitch + x] == kSentinel) continue;
      ++*(inView ? inside : outside);
    }
  }
}

inline uint16_t PixelAt(const CRenderScene& scene, int32_t x, int32_t y) {
  return scene.surface[static_cast<size_t>(scene.view.viewY + y) * scene.view.surfacePitch + scene.view.viewX + x];
}

// Once a test has failed, the surface as it stands goes to a PNG beside the test's
// temporary files, named by the test and a case.
inline void SaveIfFailed(const CRenderScene& scene, const std::string& what) {
  if (!::testing::Test::HasFailure()) return;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = ::testing::TempDir() + test->name() + "-" + what + ".png";
  for (char& c : name) c = (c == ' ' || c == ':') ? '_' : c;
  const ViewRecord& v = scene.view;
  if (PlatformSavePng565(name.c_str(), scene.surface.data(), v.surfacePitch, v.surfaceWidth, v.surfaceHeight)) {
    std::printf("frame saved as %s\n", name.c_str());
  }
}

inline void RenderOnSentinel(CRenderScene* scene) {
  scene->Attach();
  std::fill(scene->surface.begin(), scene->surface.end(), kSentinel);
  scene->renderer->RenderFrame();
}

// Frames of a closed, roofed scene from a place at each heading leave no pixel of the
// view unwritten.
inline void ExpectEveryPixelWritten(CRenderScene* scene, const std::vector<uint32_t>& headings, int32_t column,
                                    int32_t row, int32_t unitsX, int32_t unitsY) {
  for (const uint32_t heading : headings) {
    scene->PlacePlayer(column, row, unitsX, unitsY, heading);
    RenderOnSentinel(scene);
    EXPECT_EQ(CountSentinels(*scene), 0) << "heading " << heading / 65536.0;
    SaveIfFailed(*scene, std::to_string(heading));
    if (::testing::Test::HasFailure()) return;
  }
}

// The maps the whole-frame checks draw: open ground with blocks and pits around (5, 4),
// and a walled dungeon around (5, 5).
inline const std::vector<std::string> kGuardBandMap = {"...........", "..#..o..l..", ".....u.....", "..o.....#..",
                                                       "...........", ".....#.....", "..u........"};
inline const std::vector<std::string> kOcclusionDungeon = {"###########", "#..#...l..#", "#.##.u.#..#", "#....#..o.#",
                                                           "##.#...#..#", "#..l.#....#", "#.#...u.#.#", "#...#..#..#",
                                                           "#.o..l...##", "#..#...u..#", "###########"};

// The guard-band map in a 300 x 250 view at (37, 21) of a 400 x 300 surface, roofed and
// open, at headings from the seed and the seed + 1: the frame, its backdrop and the far
// fog write more than half the view and nothing outside it.
inline void ExpectGuardBandUntouched(uint32_t seed, const std::function<void(CRenderScene*)>& setup) {
  CRenderScene scene(kGuardBandMap);
  scene.SetView(37, 21, 300, 250, 400, 300);
  setup(&scene);
  for (const bool sky : {false, true}) {
    scene.SetOpenSky(sky);
    for (const uint32_t heading : Headings(sky ? seed : seed + 1, 12)) {
      scene.PlacePlayer(5, 4, 300, 700, heading);
      RenderOnSentinel(&scene);
      int64_t outside;
      int64_t inside;
      CountWrites(scene, &outside, &inside);
      EXPECT_EQ(outside, 0) << "sky " << sky << " heading " << heading / 65536.0;
      EXPECT_GT(inside, 300 * 250 / 2) << "sky " << sky << " heading " << heading / 65536.0;
      SaveIfFailed(scene, std::to_string(sky) + "-" + std::to_string(heading));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The dungeon at each heading, drawn with occlusion off and with span tables of 3 and
// 1000, gives the image of the default frame; check looks at each default frame.
inline void ExpectImageUnchangedByOcclusion(const std::vector<uint32_t>& headings,
                                            const std::function<void(CRenderScene*)>& setup,
                                            const std::function<void(const CRenderScene&)>& check) {
  struct CSetting {
    const char* what;
    bool occlusion;
    int32_t spans;
  };
  const CSetting settings[] = {{"no occlusion", false, 50}, {"3 spans", true, 3}, {"1000 spans", true, 1000}};
  for (const uint32_t heading : headings) {
    CRenderScene reference(kOcclusionDungeon);
    reference.SetView(0, 0, 380, 320);
    setup(&reference);
    reference.PlacePlayer(5, 5, 400, 600, heading);
    RenderOnSentinel(&reference);
    const std::vector<uint16_t> expected = ViewPixels(reference);
    check(reference);
    for (const CSetting& s : settings) {
      CRenderScene scene(kOcclusionDungeon);
      scene.SetView(0, 0, 380, 320);
      setup(&scene);
      scene.PlacePlayer(5, 5, 400, 600, heading);
      scene.renderer->SetOcclusion(s.occlusion);
      scene.renderer->SetOccluderSpanLimit(s.spans);
      RenderOnSentinel(&scene);
      EXPECT_TRUE(ViewPixels(scene) == expected) << s.what << " heading " << heading / 65536.0;
      EXPECT_LE(scene.renderer->GetOcclusion().spanCount, s.spans) << s.what;
      SaveIfFailed(scene, std::string(s.what) + "-" + std::to_string(heading));
      if (::testing::Test::HasFailure()) {
        SaveIfFailed(reference, "reference-" + std::to_string(heading));
        return;
      }
    }
  }
}
