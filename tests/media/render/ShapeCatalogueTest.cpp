#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/Renderer.h"

namespace {

// A face vertex: the point and its texture coordinates.
struct CPoint {
  int32_t x, h, z, u, v;
  bool operator==(const CPoint& o) const { return x == o.x && h == o.h && z == o.z && u == o.u && v == o.v; }
};
using CFace = std::vector<CPoint>;

std::vector<CFace> FacesOf(int32_t number) {
  const CShapeCatalogue& catalogue = GetShapeCatalogue();
  const CShapeEntry& shape = catalogue.shapes[number];
  std::vector<CFace> faces;
  for (int32_t f = 0; f < shape.faceCount; ++f) {
    const CShapeFace& face = catalogue.faces[shape.firstFace + f];
    CFace points;
    for (int32_t k = 0; k < face.vertexCount; ++k) {
      const CShapeVertex& vertex = catalogue.vertices[face.firstVertex + k];
      EXPECT_LT(vertex.point, shape.pointCount) << number;
      const CShapePoint& p = catalogue.points[shape.firstPoint + vertex.point];
      points.push_back({p.x, p.height, p.z, vertex.u, vertex.v});
    }
    faces.push_back(points);
  }
  return faces;
}

std::string Describe(const CFace& face) {
  std::string s;
  for (const CPoint& p : face) {
    s += "(" + std::to_string(p.x) + "," + std::to_string(p.h) + "," + std::to_string(p.z) + " | " +
         std::to_string(p.u) + "," + std::to_string(p.v) + ") ";
  }
  return s;
}

void ExpectFaces(int32_t number, const std::vector<CFace>& expected) {
  const std::vector<CFace> faces = FacesOf(number);
  ASSERT_EQ(faces.size(), expected.size()) << "shape " << number;
  for (size_t f = 0; f < faces.size(); ++f) {
    EXPECT_TRUE(faces[f] == expected[f]) << "shape " << number << " face " << f << ": " << Describe(faces[f])
                                         << "\nexpected " << Describe(expected[f]);
  }
}

TEST(ShapeCatalogueTest, FaceAndPointCounts) {
  struct CCase {
    int32_t shape;
    int32_t faces;
    int32_t points;  // shared between the faces that meet there
  };
  const CCase cases[] = {
      {0, 0, 0},   {16, 0, 0},  {1, 1, 4},   {5, 2, 8},  {15, 4, 8},
      {17, 2, 4},  {31, 8, 16}, {32, 4, 10},  // slopes S and E mitred at SE, then the NW piece
      {35, 5, 12}, {47, 5, 12}, {48, 1, 4},  {52, 2, 4}, {59, 2, 4},
  };
  const CShapeCatalogue& catalogue = GetShapeCatalogue();
  for (const CCase& c : cases) {
    EXPECT_EQ(catalogue.shapes[c.shape].faceCount, c.faces) << c.shape;
    EXPECT_EQ(catalogue.shapes[c.shape].pointCount, c.points) << c.shape;
  }
}

TEST(ShapeCatalogueTest, PointsAndCoordinatesOfTheFamilies) {
  // Two slopes, north and south, unmitred.
  ExpectFaces(5,
              {
                  {{0, 0, 0, 4096, 1999}, {1024, 0, 0, 0, 1999}, {1024, 396, 305, 0, 0}, {0, 396, 305, 4096, 0}},
                  {{1024, 0, 1024, 4096, 1999}, {0, 0, 1024, 0, 1999}, {0, 396, 719, 0, 0}, {1024, 396, 719, 4096, 0}},
              });
  // All four mitred; their top edges enclose the square (305, 305) to (719, 719).
  ExpectFaces(
      15, {
              {{0, 0, 0, 4096, 1999}, {1024, 0, 0, 0, 1999}, {719, 396, 305, 1219, 0}, {305, 396, 305, 2877, 0}},
              {{1024, 0, 0, 4096, 1999}, {1024, 0, 1024, 0, 1999}, {719, 396, 719, 1219, 0}, {719, 396, 305, 2877, 0}},
              {{1024, 0, 1024, 4096, 1999}, {0, 0, 1024, 0, 1999}, {305, 396, 719, 1219, 0}, {719, 396, 719, 2877, 0}},
              {{0, 0, 1024, 4096, 1999}, {0, 0, 0, 0, 1999}, {305, 396, 305, 1219, 0}, {305, 396, 719, 2877, 0}},
          });
  // North and east: east first, then north, mitred at the north-east corner only.
  ExpectFaces(
      9, {
             {{1024, 0, 0, 4096, 1999}, {1024, 0, 1024, 0, 1999}, {719, 396, 1024, 0, 0}, {719, 396, 305, 2877, 0}},
             {{0, 0, 0, 4096, 1999}, {1024, 0, 0, 0, 1999}, {719, 396, 305, 1219, 0}, {0, 396, 305, 4096, 0}},
         });
  // The north-west corner piece.
  ExpectFaces(17, {
                      {{0, 0, 0, 0, 1999}, {305, 396, 0, 0, 0}, {305, 396, 305, 1219, 0}},
                      {{305, 396, 305, 2877, 0}, {0, 396, 305, 4096, 0}, {0, 0, 0, 4096, 1999}},
                  });
  // Slopes of shape 9 and the south-west piece: C on the corner, P up the west edge.
  const std::vector<CFace> shape36 = FacesOf(36);
  ASSERT_EQ(shape36.size(), 4u);
  EXPECT_TRUE(shape36[2] == (CFace{{0, 0, 1024, 0, 1999}, {0, 396, 719, 0, 0}, {305, 396, 719, 1219, 0}}))
      << Describe(shape36[2]);
  EXPECT_TRUE(shape36[3] == (CFace{{305, 396, 719, 2877, 0}, {305, 396, 1024, 4096, 0}, {0, 0, 1024, 4096, 1999}}))
      << Describe(shape36[3]);
  // Ramps: toward the north edge; high at the north-west corner; low at the south-west.
  ExpectFaces(48, {{{0, 731, 0, 0, 0}, {1024, 731, 0, 4096, 0}, {1024, 0, 1024, 4096, 4096}, {0, 0, 1024, 0, 4096}}});
  ExpectFaces(52, {
                      {{0, 731, 0, 0, 0}, {1024, 0, 1024, 4096, 4096}, {0, 0, 1024, 0, 4096}},
                      {{0, 731, 0, 4096, 0}, {1024, 0, 0, 4096, 4096}, {1024, 0, 1024, 0, 4096}},
                  });
  ExpectFaces(56, {
                      {{0, 731, 0, 0, 0}, {1024, 731, 0, 4096, 0}, {0, 0, 1024, 0, 4096}},
                      {{1024, 731, 0, 0, 0}, {1024, 731, 1024, 4096, 0}, {0, 0, 1024, 4096, 4096}},
                  });
}

TEST(ShapeCatalogueTest, SlopeFacesFollowTheOrderOfTheirShape) {
  // The bottom edge's first end tells the side: N from the north-west corner, E from
  // the north-east, S from the south-east, W from the south-west.
  const char* orders[16] = {"",  "N",  "W",  "NW",  "S",  "NS",  "WS",  "NWS",
                            "E", "EN", "WE", "ENW", "SE", "SEN", "WSE", "NESW"};
  auto sideOf = [](const CPoint& b1) { return b1.z == 0 ? (b1.x == 0 ? 'N' : 'E') : (b1.x == 0 ? 'W' : 'S'); };
  for (int32_t shape = 1; shape < 16; ++shape) {
    std::string sides;
    for (const CFace& face : FacesOf(shape)) sides += sideOf(face[0]);
    EXPECT_EQ(sides, orders[shape]) << shape;
  }
  // Slopes with corner pieces: the slope faces of their shape, then the pieces by
  // their corner point C.
  struct CCase {
    int32_t shape;
    std::string sides;
    std::vector<std::pair<int32_t, int32_t>> corners;
  };
  const CCase cases[] = {
      {32, "SE", {{0, 0}}},           {35, "N", {{1024, 1024}, {0, 1024}}}, {39, "W", {{1024, 1024}, {1024, 0}}},
      {43, "S", {{1024, 0}, {0, 0}}}, {47, "E", {{0, 1024}, {0, 0}}},
  };
  for (const CCase& c : cases) {
    const std::vector<CFace> faces = FacesOf(c.shape);
    const size_t slopes = c.sides.size();
    ASSERT_EQ(faces.size(), slopes + 2 * c.corners.size()) << c.shape;
    std::string sides;
    for (size_t f = 0; f < slopes; ++f) sides += sideOf(faces[f][0]);
    EXPECT_EQ(sides, c.sides) << c.shape;
    for (size_t k = 0; k < c.corners.size(); ++k) {
      const CPoint& corner = faces[slopes + 2 * k][0];
      EXPECT_EQ(corner.x, c.corners[k].first) << c.shape << " piece " << k;
      EXPECT_EQ(corner.z, c.corners[k].second) << c.shape << " piece " << k;
      EXPECT_EQ(corner.h, 0) << c.shape << " piece " << k;
    }
  }
}

TEST(ShapeCatalogueTest, EveryFaceRunsClockwiseSeenFromAboveInsideTheCell) {
  for (int32_t shape = 0; shape < CShapeCatalogue::kShapeCount; ++shape) {
    const bool ramp = shape >= 48;
    for (const CFace& face : FacesOf(shape)) {
      ASSERT_GE(face.size(), 3u) << shape;
      ASSERT_LE(face.size(), 4u) << shape;
      // Twice the area, x east and z south: positive when the points run clockwise on
      // the map, north up.
      int64_t area = 0;
      for (size_t k = 0; k < face.size(); ++k) {
        const CPoint& a = face[k];
        const CPoint& b = face[(k + 1) % face.size()];
        area += static_cast<int64_t>(a.x) * b.z - static_cast<int64_t>(b.x) * a.z;
      }
      EXPECT_GT(area, 0) << "shape " << shape << ": " << Describe(face);
      for (const CPoint& p : face) {
        EXPECT_TRUE(p.x >= 0 && p.x <= 1024 && p.z >= 0 && p.z <= 1024) << shape << ": " << Describe(face);
        EXPECT_TRUE(p.h == 0 || p.h == (ramp ? 731 : 396)) << shape << ": " << Describe(face);
        EXPECT_TRUE(p.u >= 0 && p.u <= 4096 && p.v >= 0 && p.v <= 4096) << shape << ": " << Describe(face);
      }
    }
  }
}

}  // namespace
