#pragma once

// What the whole-frame tests share: headings to draw at, a surface filled with a colour
// no frame gives, the view's pixels, the pixels written outside the view, and a PNG of a
// frame once a test has failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
