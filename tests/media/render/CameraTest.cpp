#include "media/Renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kDegree = 1 << 16;

// 16.16 cells from a cell and a fraction in 1/1024 of a cell.
int32_t CellPosition(int32_t cell, int32_t units) { return (cell << 16) + (units << 6); }

// A view at (30, 20) of a 480 x 320 surface, 240 x 200 unless the test asks for another
// size; the player stands at 1/4 of cell 17 across and 3/4 of cell 16 down, facing
// south; fog from 3 cells, far plane at 8.
struct CViewFixture {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(480 * 320);
  ViewRecord view;
  std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();

  explicit CViewFixture(int32_t width = 240, int32_t height = 200) {
    view.viewX = 30;
    view.viewY = 20;
    view.viewWidth = width;
    view.viewHeight = height;
    view.surfacePixels = pixels.data();
    view.surfaceWidth = 480;
    view.surfaceHeight = 320;
    view.surfacePitch = 480;
    view.fogStart = 3 * 336;
    view.farDistance = 8 * 336;
    view.fogColour = 0x1234;
    view.playerX = CellPosition(17, 256);
    view.playerY = CellPosition(16, 768);
    view.heading = 180 * kDegree;
    view.skyAngle = 45 * kDegree;
    renderer->SetViewRecord(&view);
  }
  void Setup() {
    renderer->SetupCamera();
    renderer->SetupView();
  }
  const CRendererParameters& P() const { return renderer->GetParameters(); }
  const CCameraState& Camera() const { return renderer->GetCamera(); }
};

// The corner of cell offset (dx, dy) as the view classes define it, from the eye's
// place in its cell.
CViewCorner ExpectedCorner(const CRenderer& renderer, int32_t dx, int32_t dy) {
  const CCameraState& camera = renderer.GetCamera();
  const CRendererParameters& p = renderer.GetParameters();
  const int64_t rx = 1024 * static_cast<int64_t>(dx) - (camera.eye.x & 1023);
  const int64_t ry = 1024 * static_cast<int64_t>(dy) - (camera.eye.y & 1023);
  switch (p.viewClass) {
    case 0: return {static_cast<int32_t>(rx), static_cast<int32_t>(-ry)};
    case 1: return {static_cast<int32_t>(-ry), static_cast<int32_t>(-rx)};
    case 2: return {static_cast<int32_t>(-rx), static_cast<int32_t>(ry)};
    case 3: return {static_cast<int32_t>(ry), static_cast<int32_t>(rx)};
    default:
      return {static_cast<int32_t>((p.rightX * rx + p.rightY * ry) >> 10),
              static_cast<int32_t>((rx * p.rightY - ry * p.rightX) >> 10)};
  }
}

TEST(CameraTest, DerivedWordsOfAnAxisView) {
  CViewFixture f;
  f.Setup();
  const CRendererParameters& p = f.P();
  const CCameraState& camera = f.Camera();
  const CBackdropRows& rows = f.renderer->GetBackdrop();
  const CSkyScroll& sky = f.renderer->GetSkyScroll();

  // Half the field of view: ((60 << 15) >> 12) * 12867 / 180 = 34312; its cosine 56752
  // and sine 32768: D = (7094 * 579) / 4096 = 1002.
  EXPECT_EQ(p.projectionDistance, 1002);
  EXPECT_EQ(p.eyeSetBack, 490);
  EXPECT_EQ(p.farDistance, 9193);  // 1024 * 2688 / 336 + 1002 - 1
  EXPECT_EQ(p.fogStart, 4074);     // 1002 + 1024 * 1008 / 336
  EXPECT_EQ(camera.xBias, -1920);  // -190 * 240 * 16 / 380
  EXPECT_EQ(camera.yBias, -893);   // 240 * 70 * 16 / 380 - 200 * 8 = 707 - 1600
  EXPECT_EQ(camera.rightEdge, 3840);
  EXPECT_EQ(camera.bottomEdge, 3200);
  // E = (731 * 70 + (731 * 200 * 380 / 240) / 2) / 240 = (51170 + 115741) / 240 = 695;
  // 1002 * (695 - 518) / 695.
  EXPECT_EQ(p.visibleFloorDepth, 255);
  EXPECT_EQ(p.projectionScale, 108877824);  // ((240 * 1002) << 10) / 1158 = 212652, << 9

  // a = 108877824 / 9193 = 11843.
  EXPECT_EQ(rows.ceilingRow, 551);  // (-(944 * a) >> 15) + 893 = -342 + 893
  EXPECT_EQ(rows.floorRow, 1080);   // 187 + 893
  EXPECT_EQ(rows.lowestRow, 1608);  // deep pits: 715 + 893, below H * 16
  EXPECT_EQ(rows.bandTop, 101);     // 10 * 16 * 240 / 380
  EXPECT_EQ(rows.bandBottom, 1111);  // 110 * 16 * 240 / 380
  EXPECT_EQ(rows.bandHeight, 979);
  EXPECT_EQ(rows.bandVEnd, 1600);
  EXPECT_EQ(rows.bandVStart, 50);  // 1600 - (1080 - 101) * 380 / 240
  EXPECT_EQ(f.renderer->GetFogColour(), 0x2201014u);  // 0x12341234 & 0x7e0f81f

  // Heading 180: class 2. The player is 768 units down his cell: depth offset
  // 512 - 768.
  EXPECT_EQ(p.viewClass, 2);
  EXPECT_EQ(p.rightX, -1024);
  EXPECT_EQ(p.rightY, 0);
  EXPECT_EQ(camera.depthOffset, -256);
  // The eye stands 490 units north of the player (17 * 1024 + 256, 16 * 1024 + 768).
  EXPECT_EQ(camera.eye.x, 17664);
  EXPECT_EQ(camera.eye.y, 16662);
  EXPECT_EQ(camera.eyeCell.x, 17);
  EXPECT_EQ(camera.eyeCell.y, 16);
  // Far point (17664, 16662 + 9193); half width at 31 degrees: 4219 * 9193 / 7024 = 5521,
  // along the right vector, which points west.
  EXPECT_EQ(camera.farLeft.x, 23185);
  EXPECT_EQ(camera.farLeft.y, 25855);
  EXPECT_EQ(camera.farRight.x, 12143);
  EXPECT_EQ(camera.farRight.y, 25855);
  // 45 - 180 + 330 = 195 degrees: (195 << 4) * 380 / 60 = 19760, less one strip = 7600;
  // it wraps by 1520, drawn from 3840 - 1520 * 240 / 380.
  EXPECT_EQ(sky.uStart, 7600);
  EXPECT_EQ(sky.uEnd, 12160);
  EXPECT_EQ(sky.wrap, 1520);
  EXPECT_EQ(sky.splitX, 2880);

  // The corner of cell (1, -2): rx = 1024 - 256, ry = -2048 - 278; class 2 is (-rx, ry).
  const CViewCorner corner = f.renderer->GetCorner(1, -2);
  EXPECT_EQ(corner.x, -768);
  EXPECT_EQ(corner.depth, -2326);
  // A point in that cell: (cx - px, h, cz + pz).
  const RenderVertex point = f.renderer->TransformPoint(1, -2, 300, 213, 700);
  EXPECT_EQ(point.x, -1068);
  EXPECT_EQ(point.y, 213);
  EXPECT_EQ(point.z, -1626);
}

TEST(CameraTest, FreeHeadingView) {
  CViewFixture f;
  f.view.heading = 30 * kDegree + 0x8000;
  f.Setup();
  const CRendererParameters& p = f.P();
  const CCameraState& camera = f.Camera();

  // 120.5 degrees = 137821 radians: sine 56466 >> 6, cosine -33259 >> 6.
  EXPECT_EQ(p.viewClass, 4);
  EXPECT_EQ(p.rightX, 882);
  EXPECT_EQ(p.rightY, -520);
  EXPECT_EQ(camera.depthOffset, 0);
  // (17664 - (490 * -520 >> 10), 17152 + (882 * 490 >> 10)).
  EXPECT_EQ(camera.eye.x, 17913);
  EXPECT_EQ(camera.eye.y, 17574);
  EXPECT_EQ(camera.eyeCell.x, 17);
  EXPECT_EQ(camera.eyeCell.y, 17);
  // Far point (17913 + (9193 * -520 >> 10), 17574 - (9193 * 882 >> 10)) = (13244, 9656).
  EXPECT_EQ(camera.farLeft.x, 8489);
  EXPECT_EQ(camera.farLeft.y, 12460);
  EXPECT_EQ(camera.farRight.x, 17999);
  EXPECT_EQ(camera.farRight.y, 6852);
  const CSkyScroll& sky = f.renderer->GetSkyScroll();
  EXPECT_EQ(sky.uStart, 10589);
  EXPECT_EQ(sky.wrap, 4509);
  EXPECT_EQ(sky.splitX, 993);

  // rx = 1024 + 300 - 505, ry = -2048 + 700 - 166; x = (882 rx - 520 ry) >> 10,
  // depth = (-520 rx - 882 ry) >> 10.
  const RenderVertex point = f.renderer->TransformPoint(1, -2, 300, 213, 700);
  EXPECT_EQ(point.x, 1474);
  EXPECT_EQ(point.y, 213);
  EXPECT_EQ(point.z, 888);
  // a = 108877824 / 888 = 122610: ((a * 1474) >> 15) + 1920, (-(a * 213) >> 15) + 893.
  const RenderVertex screen = f.renderer->ProjectPoint(point);
  EXPECT_EQ(screen.x, 7435);
  EXPECT_EQ(screen.y, 96);
  EXPECT_EQ(screen.z, 888);
}

TEST(CameraTest, HorizonLiesAboveTheCentreByTheScaledRaise) {
  struct Case {
    int32_t width;
    int32_t height;
    int32_t horizonRow;  // 1/16 pixel
  };
  const Case cases[] = {
      {380, 320, (160 - 70) * 16},   // 70 pixels above the centre at the reference width
      {760, 320, (160 - 140) * 16},  // twice as wide, twice the raise
      {240, 200, 893},               // 100 - 70 * 240 / 380 pixels, truncated in sixteenths
  };
  for (const Case& c : cases) {
    CViewFixture f(c.width, c.height);
    f.Setup();
    for (int32_t depth : {512, 1000, 5000, 9000}) {
      const RenderVertex screen = f.renderer->ProjectPoint({0, 0, depth});
      EXPECT_EQ(screen.y, c.horizonRow) << c.width << " at " << depth;
      EXPECT_EQ(screen.x, c.width * 8) << c.width << " at " << depth;
    }
  }
}

TEST(CameraTest, ViewClassAndRightVectorByHeading) {
  struct Case {
    uint32_t heading;
    int32_t viewClass;
    int32_t rightX;
    int32_t rightY;
    int32_t depthOffset;  // the player stands at (256, 768) inside his cell
  };
  const Case cases[] = {
      {0, 0, 1024, 0, 768 - 512},
      {90 * kDegree, 1, 0, -1024, 256 - 512},
      {180 * kDegree, 2, -1024, 0, 512 - 768},
      {270 * kDegree, 3, 0, 1024, 512 - 256},
      // Off an axis by 1/65536 degree: the general transform, which here gives the
      // class-1 vector (180 degrees converts to 205872, whose sine is 8 >> 6 = 0).
      {90 * kDegree + 1, 4, 0, -1024, 0},
      // 360 is not 0: class 4, and 360 + 90 comes back to 90 degrees (102936).
      {360 * kDegree, 4, 1023, 0, 0},
      {45 * kDegree, 4, 724, -724, 0},
  };
  for (const Case& c : cases) {
    CViewFixture f;
    f.view.heading = c.heading;
    f.Setup();
    EXPECT_EQ(f.P().viewClass, c.viewClass) << c.heading;
    EXPECT_EQ(f.P().rightX, c.rightX) << c.heading;
    EXPECT_EQ(f.P().rightY, c.rightY) << c.heading;
    EXPECT_EQ(f.Camera().depthOffset, c.depthOffset) << c.heading;
  }
}

TEST(CameraTest, SkyScroll) {
  struct Case {
    int32_t skyAngle;
    uint32_t heading;
    int32_t width;
    CSkyScroll expected;
  };
  const Case cases[] = {
      // Sky angle equal to the heading: 330 * 16 * 380 / 60 = 33440, reduced to 9120;
      // 9120 + 6080 passes the strip by 3040.
      {0, 0, 380, {9120, 12160, 3040, 6080 - 3040}},
      {90 * kDegree, 90 * kDegree, 240, {9120, 12160, 3040, 3840 - 1920}},
      // 30 degrees on: no wrap, the first piece spans the view.
      {0, 300 * kDegree, 380, {3040, 9120, 0, 6080}},
      {10 * kDegree + 0x8000, 200 * kDegree, 300, {2077, 8157, 0, 4800}},
      // More than one strip to the left (-470 degrees: -47626) still lands on it.
      {-800 * kDegree, 0, 380, {1014, 7094, 0, 6080}},
  };
  for (const Case& c : cases) {
    CViewFixture f(c.width);
    f.view.skyAngle = c.skyAngle;
    f.view.heading = c.heading;
    f.Setup();
    const CSkyScroll& sky = f.renderer->GetSkyScroll();
    EXPECT_EQ(sky.uStart, c.expected.uStart) << c.skyAngle << " " << c.heading;
    EXPECT_EQ(sky.uEnd, c.expected.uEnd) << c.skyAngle << " " << c.heading;
    EXPECT_EQ(sky.wrap, c.expected.wrap) << c.skyAngle << " " << c.heading;
    EXPECT_EQ(sky.splitX, c.expected.splitX) << c.skyAngle << " " << c.heading;
  }
}

TEST(CameraTest, JustPastWestStaysWithinAUnitOfWestAtEveryCachedCorner) {
  CViewFixture west;
  west.view.heading = 90 * kDegree;
  west.Setup();
  CViewFixture free;
  free.view.heading = 90 * kDegree + 1;
  free.Setup();
  ASSERT_EQ(west.P().viewClass, 1);
  ASSERT_EQ(free.P().viewClass, 4);
  for (int32_t dx = -14; dx <= 13; ++dx) {
    for (int32_t dy = -14; dy <= 13; ++dy) {
      const CViewCorner a = west.renderer->GetCorner(dx, dy);
      const CViewCorner b = free.renderer->GetCorner(dx, dy);
      EXPECT_LE(std::abs(a.x - b.x), 1) << dx << "," << dy;
      EXPECT_LE(std::abs(a.depth - b.depth), 1) << dx << "," << dy;
    }
  }
}

TEST(CameraTest, CornersOnAndBeyondTheCacheFollowTheFormula) {
  // Thirty cells of view: the walk reaches corners far outside offsets -14 to 13.
  for (uint32_t heading : {0u, 90u * kDegree, 180u * kDegree, 270u * kDegree, 33u * kDegree + 77}) {
    CViewFixture f;
    f.view.farDistance = 30 * 336;
    f.view.heading = heading;
    f.Setup();
    for (int32_t pass = 0; pass < 2; ++pass) {  // the second pass reads the cache
      for (int32_t dx = -40; dx <= 40; ++dx) {
        for (int32_t dy = -40; dy <= 40; ++dy) {
          const CViewCorner expected = ExpectedCorner(*f.renderer, dx, dy);
          const CViewCorner corner = f.renderer->GetCorner(dx, dy);
          ASSERT_EQ(corner.x, expected.x) << heading << ": " << dx << "," << dy;
          ASSERT_EQ(corner.depth, expected.depth) << heading << ": " << dx << "," << dy;
        }
      }
    }
  }
}

TEST(CameraTest, EveryFrameStartsWithAnEmptyCornerCache) {
  CViewFixture f;
  f.Setup();
  const CViewCorner before = f.renderer->GetCorner(2, 3);
  f.view.playerX += 100 << 6;  // a step of 100 units east
  f.view.heading = 0;
  f.Setup();
  const CViewCorner expected = ExpectedCorner(*f.renderer, 2, 3);
  const CViewCorner after = f.renderer->GetCorner(2, 3);
  EXPECT_NE(before.x, expected.x);
  EXPECT_EQ(after.x, expected.x);
  EXPECT_EQ(after.depth, expected.depth);
}

TEST(CameraTest, PointsInsideACellByViewClass) {
  struct Case {
    uint32_t heading;
    // Offsets of the point (px, pz) in view space, by the class's own table.
    int32_t xByPx, xByPz, depthByPx, depthByPz;
  };
  const Case cases[] = {
      {0, 1, 0, 0, -1},
      {90 * kDegree, 0, -1, -1, 0},
      {180 * kDegree, -1, 0, 0, 1},
      {270 * kDegree, 0, 1, 1, 0},
  };
  const int32_t points[][3] = {{0, 0, 0}, {300, 213, 700}, {1023, -518, 1}, {512, 944, 1023}};
  for (const Case& c : cases) {
    CViewFixture f;
    f.view.heading = c.heading;
    f.Setup();
    for (int32_t dx : {-3, 0, 2}) {
      for (const auto& pt : points) {
        const CViewCorner corner = ExpectedCorner(*f.renderer, dx, 1);
        const RenderVertex v = f.renderer->TransformPoint(dx, 1, pt[0], pt[1], pt[2]);
        EXPECT_EQ(v.x, corner.x + c.xByPx * pt[0] + c.xByPz * pt[2]) << c.heading << " " << pt[0];
        EXPECT_EQ(v.y, pt[1]);
        EXPECT_EQ(v.z, corner.depth + c.depthByPx * pt[0] + c.depthByPz * pt[2]) << c.heading << " " << pt[0];
      }
    }
  }
}

TEST(CameraTest, ViewAndBufferSurfacesInEachOrientation) {
  // A memory image of 320 rows of 480. Turned a quarter, the logical (0, 0) lies at the
  // start of the last memory row (orientation 1) or at the end of the first (2).
  struct Case {
    int32_t orientation;
    size_t originOffset;  // of the surface's logical (0, 0) in the memory image
    size_t viewOffset;    // of the view's top-left pixel, at logical (30, 20)
    int32_t rowStep;
    int32_t columnStep;
  };
  const Case cases[] = {
      {0, 0, 20 * 480 + 30, 1, 480},
      {1, 319 * 480, 319 * 480 + 20 - 30 * 480, -480, 1},
      {2, 479, 479 + 30 * 480 - 20, 480, -1},
  };
  for (const Case& c : cases) {
    CViewFixture f;
    f.view.surfaceOrientation = c.orientation;
    f.view.surfacePixels = f.pixels.data() + c.originOffset;
    f.Setup();
    const RenderSurface& buffer = f.renderer->GetBufferSurface();
    const RenderSurface& viewSurface = f.renderer->GetViewSurface();
    EXPECT_EQ(buffer.pixels, f.pixels.data() + c.originOffset) << c.orientation;
    EXPECT_EQ(viewSurface.pixels, f.pixels.data() + c.viewOffset) << c.orientation;
    for (const RenderSurface* s : {&buffer, &viewSurface}) {
      EXPECT_EQ(s->pitch, 480);
      EXPECT_EQ(s->orientation, c.orientation);
      EXPECT_EQ(s->rowStep, c.rowStep) << c.orientation;
      EXPECT_EQ(s->columnStep, c.columnStep) << c.orientation;
    }
    EXPECT_EQ(buffer.width, 480);
    EXPECT_EQ(buffer.height, 320);
    EXPECT_EQ(viewSurface.width, 240);
    EXPECT_EQ(viewSurface.height, 200);
  }
}

TEST(CameraTest, BackdropRowsStayInsideTheView) {
  // No view distance: the far plane at D - 1 = 1001, a = 172389888 / 1001 = 172217. The
  // ceiling row (-(944 a) >> 15) + 1440 = -3522 is raised to 0; the lowest row
  // 10406 + 1440 is lowered to the bottom edge.
  CViewFixture f(380, 320);
  f.view.farDistance = 0;
  f.view.fogStart = 0;
  f.Setup();
  const CBackdropRows& rows = f.renderer->GetBackdrop();
  EXPECT_EQ(f.P().farDistance, 1001);
  EXPECT_EQ(rows.ceilingRow, 0);
  EXPECT_EQ(rows.floorRow, 4162);
  EXPECT_EQ(rows.lowestRow, 320 * 16);
  EXPECT_EQ(rows.bandTop, 160);
  EXPECT_EQ(rows.bandBottom, 1760);
  EXPECT_EQ(rows.bandHeight, 4162 - 160);
  EXPECT_EQ(rows.bandVStart, 0);  // the floor row lies below the band: all 100 rows show
}

TEST(CameraTest, ViewDistancesAreTakenWithinRange) {
  struct Case {
    int32_t viewFarDistance;  // 1/336 cell
    int32_t viewFogStart;
    int32_t farDistance;
    int32_t fogStart;
  };
  constexpr int32_t kCells250 = 250 * 1024;
  const Case cases[] = {
      {8 * 336, 3 * 336, 9193, 4074},
      {250 * 336, 250 * 336, kCells250 + 1001, kCells250 + 1002},
      // 1000 cells: 1025001 would carry the half width of the view triangle
      // (4219 * far) past 32 bits.
      {1000 * 336, 1000 * 336, kCells250 + 1001, kCells250 + 1002},
      {INT32_MAX, 2000 * 336, kCells250 + 1001, kCells250 + 1002},
      {1000 * 336, 3 * 336, kCells250 + 1001, 4074},
      {INT32_MAX, INT32_MIN, kCells250 + 1001, 1002 - kCells250},
      // A negative distance would put the far plane behind the near one.
      {-100000, 0, 1001, 1002},
  };
  for (const Case& c : cases) {
    CViewFixture f(380, 320);
    f.view.heading = 0;
    f.view.playerX = CellPosition(17, 512);
    f.view.playerY = CellPosition(17, 512);
    f.view.farDistance = c.viewFarDistance;
    f.view.fogStart = c.viewFogStart;
    f.Setup();
    EXPECT_EQ(f.P().farDistance, c.farDistance) << c.viewFarDistance;
    EXPECT_EQ(f.P().fogStart, c.fogStart) << c.viewFogStart;
    // Looking north the triangle's far side lies far distance north of the eye and
    // reaches (4219 * far) / 7024 to either side.
    const CCameraState& camera = f.Camera();
    const int32_t halfWidth = static_cast<int32_t>(4219LL * c.farDistance / 7024);
    EXPECT_EQ(camera.eye.x, 17920);
    EXPECT_EQ(camera.eye.y, 18410);
    EXPECT_EQ(camera.farLeft.x, 17920 - halfWidth) << c.viewFarDistance;
    EXPECT_EQ(camera.farRight.x, 17920 + halfWidth) << c.viewFarDistance;
    EXPECT_EQ(camera.farLeft.y, 18410 - c.farDistance) << c.viewFarDistance;
  }
}

TEST(CameraTest, FarDistanceAndFogStartNeverCoincide) {
  // The light ratio divides by their difference. In cells that step by at least 3
  // units, so equal view values give -1; the range ends must not make them meet.
  for (int32_t far : {0, 1, 2, 21, 22, 335, 336, 84000 - 1, 84000, 90000, INT32_MAX}) {
    for (int32_t fog : {INT32_MIN, -84000, -1, 0, 1, 21, 22, 336, 83999, 84000, 90000, INT32_MAX}) {
      CViewFixture f;
      f.view.farDistance = far;
      f.view.fogStart = fog;
      f.Setup();
      EXPECT_NE(f.P().farDistance, f.P().fogStart) << far << " " << fog;
    }
  }
}

TEST(CameraTest, ViewOfNoPixelsDividesByNothing) {
  for (int32_t width : {0, -5}) {
    CViewFixture f(width, width);
    f.Setup();
    EXPECT_EQ(f.P().projectionScale, 0);
    EXPECT_EQ(f.Camera().rightEdge, 0);
    EXPECT_EQ(f.Camera().bottomEdge, 0);
    EXPECT_EQ(f.renderer->GetSkyScroll().splitX, 0);
    const RenderVertex screen = f.renderer->ProjectPoint({100, 100, 600});
    EXPECT_EQ(screen.x, 0);
    EXPECT_EQ(screen.y, 0);
  }
}

TEST(CameraTest, ProjectionNearTheEyeFarToTheSideOfAWideView) {
  // An 800-pixel view: S = ((800 * 1002) << 10) / 1158 << 9 = 362926592, and at the near
  // plane a = 708841; a * 20000 passes 32 bits.
  CViewFixture f(800, 320);
  f.Setup();
  ASSERT_EQ(f.P().projectionScale, 362926592);
  struct Case {
    RenderVertex point;
    int32_t x;
    int32_t y;
  };
  const Case cases[] = {
      {{20000, 1980, 512}, 432642 + 6400, -42832 + 203},
      {{-20000, -1980, 512}, -432643 + 6400, 42831 + 203},
      {{100, 0, 512}, 2163 + 6400, 203},
  };
  for (const Case& c : cases) {
    const RenderVertex screen = f.renderer->ProjectPoint(c.point);
    EXPECT_EQ(screen.x, c.x) << c.point.x;
    EXPECT_EQ(screen.y, c.y) << c.point.x;
    EXPECT_EQ(screen.z, 512);
  }
}

}  // namespace
