#include "media/VqEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "media/PictureCodec.h"
#include "support/TestGame.h"
#include "support/VqPictures.h"

namespace {

constexpr CColour4 kWhite = {255, 255, 255, 0};
constexpr CColour4 kRed = {255, 0, 0, 0};
constexpr CColour4 kBlue = {0, 0, 255, 0};

std::string Hex(const std::vector<uint8_t>& bytes) { return ToHex(bytes.data(), bytes.size()); }

// A picture of columns x rows blocks; colour(block, corner) paints each corner.
CPixelImage BlockPicture(int32_t columns, int32_t rows, const std::function<CColour4(int32_t, int32_t)>& colour) {
  CPixelImage image;
  image.m_width = 2 * columns;
  image.m_height = 2 * rows;
  image.m_pixels.resize(static_cast<size_t>(image.m_width) * image.m_height);
  for (int32_t block = 0; block < columns * rows; ++block) {
    int32_t x = 2 * (block % columns);
    int32_t y = 2 * (block / columns);
    for (int32_t corner = 0; corner < 4; ++corner) {
      int32_t px = x + (corner & 1);
      int32_t py = y + (corner >> 1);
      image.m_pixels[static_cast<size_t>(py) * image.m_width + px] = colour(block, corner);
    }
  }
  return image;
}

CPixelImage Uniform(int32_t width, int32_t height, CColour4 colour) {
  return BlockPicture(width / 2, height / 2, [colour](int32_t, int32_t) { return colour; });
}

// A colour of its own for every block number up to 4096, none of them white.
CColour4 BlockColour(int32_t block) {
  return {static_cast<uint8_t>(16 * (block % 16)), static_cast<uint8_t>(16 * ((block / 16) % 16)),
          static_cast<uint8_t>(10 + 15 * (block / 256)), 0};
}

bool Near(const CColour4& a, const CColour4& b, int32_t tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::vector<uint8_t> EncodeRecord(const CPixelImage& image, int32_t codebookSize, bool masked,
                                  CBlockPicture* blocks = nullptr) {
  CVqEncoder encoder;
  encoder.m_codebookSize = codebookSize;
  CBlockPicture own;
  CBlockPicture* out = blocks ? blocks : &own;
  EXPECT_TRUE(masked ? encoder.EncodeMasked(image, out) : encoder.Encode(image, out));
  return WriteBlockPicture(*out, masked);
}

uint16_t RecordWord(const std::vector<uint8_t>& record, size_t offset) {
  return static_cast<uint16_t>(record[offset] | record[offset + 1] << 8);
}

TEST(VqColour, ConvertsToLumaAndChromaAndBackWithoutClamping) {
  struct ToYuv {
    CColour4 rgb;
    CYuv yuv;
  };
  const ToYuv forward[] = {
      {kWhite, {1.0f, 0.5f, 0.5f}},
      {{0, 0, 0, 0}, {0.0f, 0.5f, 0.5f}},
      {kRed, {0.2125f, 0.5f - 0.2125f / 1.8558f, 0.5f + 0.7875f / 1.575f}},
      {kBlue, {0.0721f, 0.5f + 0.9279f / 1.8558f, 0.5f - 0.0721f / 1.575f}},
  };
  for (const ToYuv& c : forward) {
    CYuv yuv = RgbToYuv(c.rgb);
    EXPECT_NEAR(yuv.y, c.yuv.y, 1e-6);
    EXPECT_NEAR(yuv.u, c.yuv.u, 1e-6);
    EXPECT_NEAR(yuv.v, c.yuv.v, 1e-6);
  }

  struct ToRgb {
    CYuv yuv;
    CColour4 rgb;
  };
  const ToRgb back[] = {
      {RgbToYuv(kWhite), kWhite},
      {{1.0f, 0.5f, 0.5f}, kWhite},
      {{0.0f, 0.5f, 0.5f}, {0, 0, 0, 0}},
      // 1.1 * 255 is 280.5: truncated to 280, of which the low byte 24 stays.
      {{1.1f, 0.5f, 0.5f}, {24, 24, 24, 0}},
      // -0.1 * 255 truncates toward zero to -25, whose low byte is 231.
      {{-0.1f, 0.5f, 0.5f}, {231, 231, 231, 0}},
  };
  for (const ToRgb& c : back) {
    CColour4 rgb = YuvToRgb(c.yuv);
    EXPECT_EQ(rgb.r, c.rgb.r);
    EXPECT_EQ(rgb.g, c.rgb.g);
    EXPECT_EQ(rgb.b, c.rgb.b);
    EXPECT_EQ(rgb.spare, 0);
  }

  // Every other colour comes back within one step of truncation.
  for (int32_t i = 0; i < 4096; ++i) {
    CColour4 c = {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 101 + 7), static_cast<uint8_t>(i * 13 + 99), 5};
    CColour4 again = YuvToRgb(RgbToYuv(c));
    ASSERT_TRUE(Near(again, c, 1)) << i;
  }
}

TEST(VqBlockVector, DistanceWeighsChromaTwice) {
  CBlockVector zero;
  CBlockVector b;
  for (int32_t k = 0; k < CBlockVector::kSize; ++k) b.m_c[k] = static_cast<float>(k + 1);
  // Y: 1 + 4 + 7 + 10; U and V: 2 + 3 + 5 + 6 + 8 + 9 + 11 + 12, counted twice.
  EXPECT_EQ(zero.Distance(b), 22.0f + 2 * 56.0f);
  EXPECT_EQ(b.Distance(zero), 134.0f);

  CBlockVector sum = CBlockVector::Sum(b, b);
  sum.Scale(0.25f);
  EXPECT_EQ(sum.m_c[11], 6.0f);
  CYuv corner = b.GetCorner(2);
  EXPECT_EQ(corner.y, 7.0f);
  EXPECT_EQ(corner.v, 9.0f);
}

// The search measures several clusters at once; it must choose exactly as one distance
// after another would, ties to the lowest index, also for cluster counts that leave
// lanes over (whose zero centroids would be nearest to the zero vector).
TEST(VqTrainer, NearestClusterIsTheOneADistanceAtATimeFinds) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> component(0.0f, 1.0f);
  auto randomVector = [&] {
    CBlockVector v;
    for (float& c : v.m_c) c = component(random);
    return v;
  };
  std::vector<CBlockVector> vectors(400);
  for (CBlockVector& v : vectors) v = randomVector();
  vectors[0] = CBlockVector();
  for (size_t clusters : {1u, 5u, 63u, 64u}) {
    SCOPED_TRACE(clusters);
    CVqClusterTable table;
    table.Reset(clusters);
    for (size_t c = 0; c < clusters; ++c) {
      // Some clusters share a centroid, in other lanes, and some sit on a vector.
      table.m_clusters[c].m_centroid = c % 5 == 3 ? table.m_clusters[c - 2].m_centroid
                                       : c % 7 == 6 ? vectors[c + 1]
                                                    : randomVector();
    }
    CVqTrainer trainer(vectors, &table);
    trainer.AssignBlocks();
    for (size_t i = 0; i < vectors.size(); ++i) {
      const CBlockVector& v = vectors[i];
      uint32_t best = 0;
      float bestDistance = v.Distance(table.m_clusters[0].m_centroid);
      for (uint32_t c = 1; c < clusters; ++c) {
        float d = v.Distance(table.m_clusters[c].m_centroid);
        if (d < bestDistance) {
          best = c;
          bestDistance = d;
        }
      }
      ASSERT_EQ(trainer.FindNearestCluster(v), best) << i;
      const std::vector<uint32_t>& members = table.m_clusters[best].m_members;
      ASSERT_NE(std::find(members.begin(), members.end(), i), members.end()) << i;
    }
  }
}

TEST(VqTrainer, TiesGoToTheLowestClusterAndSplitsTakeTheWidestOfTwoOrMore) {
  std::vector<CBlockVector> vectors(6);
  CVqClusterTable table;
  table.Reset(4);
  CVqTrainer trainer(vectors, &table);
  // Every centroid is zero: the first cluster wins.
  trainer.LoadCentroids();
  EXPECT_EQ(trainer.FindNearestCluster(vectors[0]), 0u);
  EXPECT_EQ(trainer.FindClusterToSplit(), 4u);
  EXPECT_EQ(trainer.FindEmptyCluster(0), 0u);

  table.m_clusters[0].m_members = {0};
  table.m_clusters[0].m_radius = 9;  // one member: never split
  table.m_clusters[1].m_members = {1, 2};
  table.m_clusters[1].m_radius = 3;
  table.m_clusters[3].m_members = {3, 4, 5};
  table.m_clusters[3].m_radius = 3;
  EXPECT_EQ(trainer.FindClusterToSplit(), 1u);
  table.m_clusters[3].m_radius = 3.5f;
  EXPECT_EQ(trainer.FindClusterToSplit(), 3u);
  EXPECT_EQ(trainer.FindEmptyCluster(0), 2u);
  EXPECT_EQ(trainer.FindEmptyCluster(3), 4u);
}

// One-colour pictures move every member of a split into the new cluster; the mean of no
// member used to divide by zero.
TEST(VqTrainer, AClusterLeftWithoutMembersKeepsItsCentroid) {
  CBlockVector v;
  for (int32_t k = 0; k < CBlockVector::kSize; ++k) v.m_c[k] = 0.25f * static_cast<float>(k + 1);
  std::vector<CBlockVector> vectors(3, v);
  CVqClusterTable table;
  table.Reset(2);
  CVqTrainer trainer(vectors, &table);
  trainer.AssignBlocks();
  trainer.UpdateRadii();
  ASSERT_EQ(table.m_clusters[0].m_members.size(), 3u);
  trainer.FillEmptyClusters();

  CBlockVector half = v;
  half.Scale(0.5f);
  EXPECT_TRUE(table.m_clusters[0].m_members.empty());
  EXPECT_EQ(std::memcmp(table.m_clusters[0].m_centroid.m_c, half.m_c, sizeof half.m_c), 0);
  EXPECT_EQ(table.m_clusters[1].m_members, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(std::memcmp(table.m_clusters[1].m_centroid.m_c, v.m_c, sizeof v.m_c), 0);

  // Also a cluster that never had a member.
  CVqCluster fresh;
  fresh.m_centroid = v;
  trainer.UpdateCentroid(&fresh);
  EXPECT_EQ(std::memcmp(fresh.m_centroid.m_c, v.m_c, sizeof v.m_c), 0);
}

// Worked by hand: a blue block, then a red one. Both vectors go to cluster 0 (all
// centroids are zero). Red is farther from zero (11.93 against 11.92), so it is A; blue,
// farthest from red, is B; cluster 0 is pulled to red and the new cluster 1 to blue, and
// each keeps its block from then on. Of two clusters of one member, the lower index
// comes first: red is entry 0, so the codes are 1, 0.
TEST(VqEncoder, TwoBlocksEncodeAsWorkedByHand) {
  CPixelImage image = BlockPicture(2, 1, [](int32_t block, int32_t) { return block == 0 ? kBlue : kRed; });
  EXPECT_EQ(Hex(EncodeRecord(image, 256, false)),
            "01 00 04 00 02 00 02 00 01 00 00 f8 00 f8 00 f8 00 f8 1f 00 1f 00 1f 00 1f 00");
}

uint32_t Fnv(const std::vector<uint8_t>& bytes) {
  uint32_t hash = 2166136261u;
  for (uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
  return hash;
}

// The bits of every trained centroid in codebook order, folded: any change of rounding
// in training shows here even where the packed colours hide it.
uint32_t CentroidBits(const CVqClusterTable& table, uint32_t used) {
  std::vector<uint8_t> bytes;
  for (uint32_t j = 0; j < used; ++j) {
    for (float c : table.m_clusters[table.m_order[j].index].m_centroid.m_c) {
      uint32_t bits;
      std::memcpy(&bits, &c, sizeof bits);
      for (int32_t k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(bits >> (8 * k)));
    }
  }
  return Fnv(bytes);
}

// Recorded once from this encoder; the same in every build, as the build forbids
// contraction and fast-math (a build with fused multiply-add changes both).
TEST(VqEncoder, RecordedEncodesStayByteForByte) {
  struct Case {
    const char* name;
    bool masked;
    const char* hex;
    uint32_t centroids;
  };
  const Case cases[] = {
      {"plain", false,
       "01 00 0c 00 08 00 06 00 02 04 04 04 05 02 02 02 04 05 00 00 01 01 03 03 03 03 01 01 01 00 00 00 "
       "24 ab 24 bb 85 ab a5 bb f2 39 d0 49 b4 39 d2 49 56 97 50 6e 52 5e 31 6e 46 91 05 a1 e7 90 06 a1 "
       "a5 65 e3 75 07 66 e5 75 21 96 e1 a5 e2 94 82 a4",
       3631471512u},
      {"masked", true,
       "01 01 0c 00 08 00 06 00 05 03 03 03 03 00 04 04 03 02 02 02 01 01 01 01 01 01 01 01 01 02 02 02 "
       "ff ff ff ff ff ff ff ff ad 61 6b 71 6e 61 8c 71 84 a3 84 b3 85 a3 84 b3 e4 6d 03 7e 25 6e 04 7e "
       "cd 36 ab 46 af 35 4d 45 ff ff 49 2c cc 25 2b 2e",
       3555142493u},
  };
  // 12 x 8, with a white corner and a white block for the masked encoder.
  CPixelImage image = MakeSmoothPicture(12, 8);
  image.m_pixels[0] = kWhite;
  for (size_t i : {10u, 11u, 22u, 23u}) image.m_pixels[i] = kWhite;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVqEncoder encoder;
    encoder.m_codebookSize = 6;
    CBlockPicture blocks;
    ASSERT_TRUE(c.masked ? encoder.EncodeMasked(image, &blocks) : encoder.Encode(image, &blocks));
    EXPECT_EQ(Hex(WriteBlockPicture(blocks, c.masked)), c.hex);
    const CVqClusterTable& table = c.masked ? encoder.m_classTables[0] : encoder.m_clusters;
    EXPECT_EQ(CentroidBits(table, table.CountUsed()), c.centroids);
  }
  std::vector<uint8_t> face = EncodeRecord(MakeSmoothPicture(50, 50), 256, false);
  EXPECT_EQ(face.size(), 2682u);
  EXPECT_EQ(Fnv(face), 557849438u);
}

TEST(VqEncoder, PlainEdgeCases) {
  constexpr CColour4 kTeal = {40, 170, 160, 0};
  CPixelImage fiveBlocks = BlockPicture(5, 5, [](int32_t block, int32_t) { return BlockColour(block % 5 * 7); });
  CPixelImage manyBlocks = BlockPicture(32, 32, [](int32_t block, int32_t) { return BlockColour(block); });
  struct Case {
    const char* name;
    CPixelImage image;
    int32_t codebookSize;
    uint32_t entries;  // 0: more than 256
    uint8_t encoding;
    bool exact;  // every block decodes to its own colour
  };
  const Case cases[] = {
      {"one colour", Uniform(50, 50, kTeal), 256, 1, kPictureEncodingVq8, true},
      {"one colour, VQ16 request", Uniform(50, 50, kTeal), 512, 1, kPictureEncodingVq8, true},
      {"2x2", Uniform(2, 2, kRed), 256, 1, kPictureEncodingVq8, true},
      {"2x2, VQ16 request", Uniform(2, 2, kRed), 512, 1, kPictureEncodingVq8, true},
      {"five distinct blocks", fiveBlocks, 256, 5, kPictureEncodingVq8, true},
      {"five distinct blocks, VQ16 request", fiveBlocks, 512, 5, kPictureEncodingVq8, true},
      {"1024 distinct blocks, VQ16 request", manyBlocks, 512, 0, kPictureEncodingVq16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBlockPicture blocks;
    std::vector<uint8_t> record = EncodeRecord(c.image, c.codebookSize, false, &blocks);
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record[0], c.encoding);
    EXPECT_EQ(blocks.m_width, c.image.m_width);
    EXPECT_EQ(blocks.m_height, c.image.m_height);
    if (c.entries) {
      EXPECT_EQ(blocks.m_codebook.size(), c.entries);
    } else {
      EXPECT_GT(blocks.m_codebook.size(), 256u);
      EXPECT_LE(blocks.m_codebook.size(), static_cast<size_t>(c.codebookSize));
    }
    // No entry belongs to an empty cluster: every one is some block's code.
    std::vector<bool> used(blocks.m_codebook.size());
    for (uint32_t code : blocks.m_codes) used[code] = true;
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
    if (c.entries == 1) {
      EXPECT_EQ(std::count(blocks.m_codes.begin(), blocks.m_codes.end(), 0u), blocks.m_codes.size());
    }

    CPixelImage decoded;
    ASSERT_TRUE(DecodePictureRecord(record.data(), static_cast<uint32_t>(record.size()), &decoded));
    if (c.exact) {
      int32_t far = 0;
      for (size_t i = 0; i < decoded.m_pixels.size(); ++i) far += !Near(decoded.m_pixels[i], c.image.m_pixels[i], 8);
      EXPECT_EQ(far, 0);
    }
  }
}

// A picture of the given classes, block after block, 25 blocks a row; a class's white
// corners are those whose bit is clear in it.
CPixelImage ClassPicture(const std::vector<int32_t>& classes) {
  int32_t columns = 25;
  int32_t rows = (static_cast<int32_t>(classes.size()) + columns - 1) / columns;
  return BlockPicture(columns, rows, [&](int32_t block, int32_t corner) {
    int32_t k = block < static_cast<int32_t>(classes.size()) ? classes[block] : 0;
    return (k & (1 << corner)) ? BlockColour(block) : kWhite;
  });
}

std::vector<int32_t> Classes(std::initializer_list<std::pair<int32_t, int32_t>> runs) {
  std::vector<int32_t> out;
  for (const auto& [k, n] : runs) out.insert(out.end(), static_cast<size_t>(n), k);
  return out;
}

TEST(VqEncoder, MaskedClassesShareTheCodebookByTheirBlocks) {
  struct Case {
    const char* name;
    std::vector<int32_t> classes;
    int32_t codebookSize;
    std::vector<std::pair<int32_t, size_t>> tables;  // the tables with clusters
  };
  const Case cases[] = {
      {"25 white, 100 of class 7, 500 of class 15",
       Classes({{0, 25}, {7, 100}, {15, 500}}),
       256,
       {{0, 1}, {7, 42}, {15, 213}}},
      {"no white pixel", Classes({{15, 625}}), 256, {{0, 1}, {15, 255}}},
      {"no white pixel, VQ16 request", Classes({{15, 625}}), 512, {{0, 1}, {15, 511}}},
      {"white all over", Classes({{0, 625}}), 256, {{0, 1}}},
      {"two halves", Classes({{1, 300}, {15, 300}}), 256, {{0, 1}, {1, 127}, {15, 128}}},
      // The one entry class 3 must have spends the budget of 1: later classes with
      // blocks get one each all the same.
      {"budget spent", Classes({{3, 1}, {7, 1}, {15, 1}}), 2, {{0, 1}, {3, 1}, {7, 1}, {15, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPixelImage image = ClassPicture(c.classes);
    CVqEncoder encoder;
    encoder.m_codebookSize = c.codebookSize;
    encoder.ClassifyBlocks(image);
    size_t blocks = c.classes.size() + (25 - c.classes.size() % 25) % 25;  // the rest of a row is white
    encoder.AllocateClassBudgets(blocks);
    std::vector<size_t> sizes(CVqEncoder::kClassCount);
    for (const auto& [k, n] : c.tables) sizes[k] = n;
    for (int32_t k = 0; k < CVqEncoder::kClassCount; ++k) {
      EXPECT_EQ(encoder.m_classTables[k].m_clusters.size(), sizes[k]) << "class " << k;
    }

    // Entry 0 is white, whether or not a block is white all over; it is the code of
    // exactly the white blocks, and every white pixel stays white.
    CBlockPicture out;
    ASSERT_TRUE(encoder.EncodeMasked(image, &out));
    std::vector<uint8_t> record = WriteBlockPicture(out, true);
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record[1], 1);
    size_t table = record[0] == kPictureEncodingVq16 ? 8 + 2 * blocks : 8 + blocks + (blocks & 1);
    for (size_t corner = 0; corner < 4; ++corner) EXPECT_EQ(RecordWord(record, table + 2 * corner), 0xFFFF);
    for (size_t i = 0; i < blocks; ++i) {
      int32_t k = i < c.classes.size() ? c.classes[i] : 0;
      ASSERT_EQ(out.m_codes[i] == 0, k == 0) << "block " << i;
    }
    CPixelImage decoded;
    ASSERT_TRUE(DecodePictureRecord(record.data(), static_cast<uint32_t>(record.size()), &decoded));
    for (size_t i = 0; i < image.m_pixels.size(); ++i) {
      bool white = image.m_pixels[i].r == 255 && image.m_pixels[i].g == 255 && image.m_pixels[i].b == 255;
      if (white) {
        ASSERT_TRUE(Near(decoded.m_pixels[i], kWhite, 0)) << "pixel " << i;
      }
    }
  }
}

TEST(VqEncoder, ABlockWithThreeWhiteCornersKeepsThemWhite) {
  constexpr CColour4 kGreen = {20, 200, 40, 0};
  constexpr CColour4 kViolet = {120, 40, 200, 0};
  CPixelImage image = BlockPicture(2, 1, [&](int32_t block, int32_t corner) {
    if (block == 1) return kViolet;
    return corner == 3 ? kGreen : kWhite;
  });
  CBlockPicture blocks;
  std::vector<uint8_t> record = EncodeRecord(image, 256, true, &blocks);
  // Entry 0 white; then the clusters of one block each in table order: block 0's class
  // 8 before block 1's class 15.
  ASSERT_EQ(blocks.m_codebook.size(), 3u);
  EXPECT_EQ(Hex(record).substr(0, 30), "01 01 04 00 02 00 03 00 01 02 ");
  // Entry 1, block 0's: three corners 0xFFFF and the fourth its own colour.
  EXPECT_EQ(RecordWord(record, 18), 0xFFFF);
  EXPECT_EQ(RecordWord(record, 20), 0xFFFF);
  EXPECT_EQ(RecordWord(record, 22), 0xFFFF);
  EXPECT_NE(RecordWord(record, 24), 0xFFFF);
  CPixelImage decoded;
  ASSERT_TRUE(DecodePictureRecord(record.data(), static_cast<uint32_t>(record.size()), &decoded));
  EXPECT_TRUE(Near(decoded.m_pixels[4 + 1], kGreen, 8));
  EXPECT_TRUE(Near(decoded.m_pixels[2], kViolet, 8));
}

// The masked encoder walked (w * h) / 4 blocks where a picture has (w / 2) * (h / 2),
// reading past an odd-sided picture; no picture is encoded but one of even, nonzero
// sides with all its pixels.
TEST(VqEncoder, PicturesThatCannotBeEncodedGiveAnEmptyPicture) {
  auto picture = [](int32_t w, int32_t h, size_t pixels) {
    CPixelImage image;
    image.m_width = w;
    image.m_height = h;
    image.m_pixels.assign(pixels, CColour4{10, 20, 30, 0});
    return image;
  };
  struct Case {
    const char* name;
    CPixelImage image;
  };
  const Case cases[] = {
      {"3x3", picture(3, 3, 9)},       {"3x4", picture(3, 4, 12)},  {"4x5", picture(4, 5, 20)},
      {"0x0", picture(0, 0, 0)},       {"0x4", picture(0, 4, 0)},   {"4x4 of 15 pixels", picture(4, 4, 15)},
      {"-2x4", picture(-2, 4, 8)},     {"65536x2", picture(65536, 2, 0)},
  };
  for (const Case& c : cases) {
    for (bool masked : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (masked ? ", masked" : ""));
      CVqEncoder encoder;
      CBlockPicture out;
      out.m_codes = {1, 2};
      out.m_codebook.resize(2);
      EXPECT_FALSE(masked ? encoder.EncodeMasked(c.image, &out) : encoder.Encode(c.image, &out));
      EXPECT_TRUE(out.m_codes.empty());
      EXPECT_TRUE(out.m_codebook.empty());
      if (c.image.m_width != 0 && c.image.m_height != 0) {
        EXPECT_EQ(CPictureCodec::GetBlockRecordSize(out), 0u);
      }
    }
  }
}

TEST(VqEncoder, EncodesTheSameBytesEveryTime) {
  CPixelImage smooth = MakeSmoothPicture(50, 50);
  CPixelImage other = MakeSmoothPicture(20, 30);
  for (bool masked : {false, true}) {
    SCOPED_TRACE(masked ? "masked" : "plain");
    std::vector<uint8_t> first = EncodeRecord(smooth, 256, masked);
    ASSERT_FALSE(first.empty());
    // One encoder for several pictures in turn refills everything.
    CVqEncoder encoder;
    CBlockPicture blocks;
    auto encode = [&](const CPixelImage& image) {
      EXPECT_TRUE(masked ? encoder.EncodeMasked(image, &blocks) : encoder.Encode(image, &blocks));
      return WriteBlockPicture(blocks, masked);
    };
    EXPECT_EQ(encode(smooth), first);
    encode(other);
    EXPECT_EQ(encode(smooth), first);
  }
}

TEST(VqEncoder, SmoothPictureKeepsThirtyDecibelsAfterRgb565) {
  CPixelImage smooth = MakeSmoothPicture(50, 50);
  for (bool masked : {false, true}) {
    SCOPED_TRACE(masked ? "masked" : "plain");
    std::vector<uint8_t> record = EncodeRecord(smooth, 256, masked);
    CPixelImage decoded;
    ASSERT_TRUE(DecodePictureRecord(record.data(), static_cast<uint32_t>(record.size()), &decoded));
    EXPECT_GE(PicturePsnr(smooth, decoded), 30.0);
  }
}

}  // namespace
