#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/PictureCodec.h"

// The vector-quantisation picture encoder: every 2x2 block becomes a vector of 12
// luma/chroma numbers, the vectors are clustered by splitting k-means, and each
// cluster's mean becomes a codebook entry of a VQ8 or VQ16 picture. Everything is
// single precision in a fixed order of operations (the build forbids contraction and
// fast-math), so every build writes the same bytes.

// One pixel's luma and chroma.
struct CYuv {
  float y;
  float u;
  float v;
};

// White is (1.0, 0.5, 0.5) up to rounding, black (0.0, 0.5, 0.5).
CYuv RgbToYuv(const CColour4& colour);
// Each channel truncated toward zero and cut to its low 8 bits, without clamping; the
// spare byte is 0.
CColour4 YuvToRgb(const CYuv& yuv);

// Y, U, V of the top-left, top-right, bottom-left and bottom-right pixel of a block.
class CBlockVector {
 public:
  static constexpr int32_t kCorners = 4;
  static constexpr int32_t kSize = 3 * kCorners;

  // The block whose top-left pixel is (x, y); the image must hold it.
  static CBlockVector FromBlock(const CPixelImage& image, size_t x, size_t y);
  static CBlockVector Sum(const CBlockVector& a, const CBlockVector& b);

  // The 4 absolute Y differences, plus twice the 8 absolute U and V differences, each
  // sum in component order.
  float Distance(const CBlockVector& other) const;
  void Add(const CBlockVector& other);
  void Scale(float factor);

  CYuv GetCorner(int32_t corner) const;
  void SetCorner(int32_t corner, const CYuv& yuv);

  float m_c[kSize] = {};
};

class CVqCluster {
 public:
  CVqCluster() : m_centroid(), m_radius(0) {}

  CBlockVector m_centroid;
  std::vector<uint32_t> m_members;  // indices into the vectors being trained
  float m_radius;                   // largest distance from the centroid to a member
};

class CVqClusterTable {
 public:
  struct COrder {
    uint32_t count;
    uint32_t index;
  };

  // count clusters, each without members, radius 0 and a zero centroid.
  void Reset(size_t count);
  // The order array by member count, largest first, equal counts by cluster index;
  // with keepFirst, position 0 stays cluster 0 and only the rest is sorted.
  void SortBySize(bool keepFirst);
  // The sorted positions that become entries: up to the first empty cluster after
  // position 0, which always counts.
  uint32_t CountUsed() const;
  // One entry per used position, from its cluster's centroid.
  void WriteCodebook(std::vector<CBlockEntry>* codebook) const;
  // One code per block: the used position of the block's cluster (0 for a block in none).
  void WriteCodes(size_t blocks, std::vector<uint32_t>* codes) const;

  std::vector<CVqCluster> m_clusters;
  std::vector<COrder> m_order;
};

// Splitting k-means over a set of vectors and a table of clusters it is given.
class CVqTrainer {
 public:
  CVqTrainer(const std::vector<CBlockVector>& vectors, CVqClusterTable* table)
      : m_vectors(vectors), m_clusters(table->m_clusters), m_stride(0) {}

  // passes + 1 assignment rounds, with splitting and new means between them.
  void Train(int32_t passes);

  void ZeroCentroids();
  void AssignBlocks();
  void UpdateRadii();
  void FillEmptyClusters();
  void UpdateCentroids();

  // Takes the centroids as FindNearestCluster searches them; AssignBlocks does so first.
  void LoadCentroids();
  // Of the centroids last loaded, the nearest; ties go to the lowest index; 0 without
  // clusters. Several clusters are measured at once, each exactly as Distance does.
  uint32_t FindNearestCluster(const CBlockVector& vector) const;
  // Of the clusters with at least 2 members, the one of the largest radius, ties to the
  // lowest index; the cluster count when there is none.
  uint32_t FindClusterToSplit() const;
  // The first cluster from the given one on without members, or the cluster count.
  uint32_t FindEmptyCluster(uint32_t from) const;
  // The mean of the members; a cluster without members keeps its centroid.
  void UpdateCentroid(CVqCluster* cluster) const;
  void UpdateRadius(CVqCluster* cluster) const;

 private:
  // Of the cluster's members, the one farthest from the point; ties to the first.
  uint32_t FindFarthestMember(const CVqCluster& cluster, const CBlockVector& point) const;

  const std::vector<CBlockVector>& m_vectors;
  std::vector<CVqCluster>& m_clusters;
  // Component k of cluster c's centroid at k * m_stride + c; the stride is the cluster
  // count rounded up to whole groups of lanes.
  std::vector<float> m_rows;
  size_t m_stride;
};

class CVqEncoder {
 public:
  static constexpr int32_t kDefaultPasses = 10;
  static constexpr int32_t kDefaultCodebookSize = 256;
  // Blocks by which of their corners are pure white: class 15 - flags, with flag 1 for
  // the top-left corner, 2 top-right, 4 bottom-left, 8 bottom-right.
  static constexpr int32_t kClassCount = 16;

  // The blocks of one class, with their numbers in the picture.
  struct CClassSet {
    std::vector<CBlockVector> vectors;
    std::vector<uint32_t> blocks;
  };

  CVqEncoder();
  CVqEncoder(const CVqEncoder&) = delete;
  CVqEncoder& operator=(const CVqEncoder&) = delete;

  // Fills the output with the input's sides, a codebook of at most the codebook size
  // and one code per block. A picture with an odd or zero side, a side above 65535 or
  // fewer pixels than its sides need gives no codes and no codebook, and false.
  virtual bool Encode(const CPixelImage& image, CBlockPicture* out);
  // As Encode, for pictures whose pure white pixels are transparent: they come out of
  // the codebook as pure white, and entry 0, the block white all over, is the code of
  // every such block.
  virtual bool EncodeMasked(const CPixelImage& image, CBlockPicture* out);

  // The class of the block whose top-left pixel is (x, y).
  static int32_t ClassifyBlock(const CPixelImage& image, size_t x, size_t y);
  // The class sets of a picture that Prepare accepted.
  void ClassifyBlocks(const CPixelImage& image);
  // Sizes the class tables from the class sets: table 0 one cluster, the others their
  // proportional part of what is left of the codebook, at least one for a class with
  // blocks.
  void AllocateClassBudgets(size_t blocks);

  int32_t m_passes;
  int32_t m_codebookSize;  // 256 for VQ8 requests, 512 for VQ16 ones
  std::vector<CBlockVector> m_blockVectors;
  CVqClusterTable m_clusters;
  CClassSet m_classSets[kClassCount];
  CVqClusterTable m_classTables[kClassCount];

 private:
  // False, with the empty output, for a picture that cannot be encoded.
  static bool Prepare(const CPixelImage& image, CBlockPicture* out);
  void BuildBlockVectors(const CPixelImage& image);
  // Corners white in a table's class become pure white in its centroids.
  void PaintMaskedCorners();
  // Moves the clusters of tables 1 to 15 behind table 0's.
  void MergeClassTables();
};
