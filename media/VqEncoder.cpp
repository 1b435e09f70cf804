/*
 * Compresses a picture into a codebook of 2x2 pixel blocks and one code per block. Each block
 * becomes a vector of Y, U and V for its four corners; the trainer groups the vectors into
 * clusters, whose centroids become the codebook. Encode trains one table over all blocks, while
 * EncodeMasked divides the blocks by their pure white corners, trains each class apart, restores
 * the white and merges the tables. Both have to train, then sort, then write, because codebook and
 * codes share the sorted order.
 */
#include "media/VqEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <iterator>

namespace {

// The weights sum to 1, so white has Y 1. The scales are 2 * (1 - 0.0721) = 1.8558 and 2 * (1 -
// 0.2125) = 1.575, which keeps U and V within 0..1: pure blue gives U = (1 - 0.0721) / 1.8558 +
// 0.5 = 1.
constexpr float kRedWeight = 0.2125f;
constexpr float kGreenWeight = 0.7154f;
constexpr float kBlueWeight = 0.0721f;
constexpr float kBlueScale = 1.8558f;
constexpr float kRedScale = 1.5750f;
constexpr float kChromaOffset = 0.5f;
constexpr CYuv kWhiteYuv = {1.0f, 0.5f, 0.5f};
constexpr uint32_t kMaxSide = 0xFFFF;

// Four clusters measured at once. Lanes compute exactly as single numbers do.
typedef float CLanes __attribute__((vector_size(16)));
typedef int32_t CLaneInts __attribute__((vector_size(16)));
constexpr size_t kLanes = 4;

CLanes LoadLanes(const float* p) {
  CLanes lanes;
  std::memcpy(&lanes, p, sizeof lanes);
  return lanes;
}

CLanes Abs(CLanes x) { return reinterpret_cast<CLanes>(reinterpret_cast<CLaneInts>(x) & 0x7FFFFFFF); }

// a where the mask is set, else b.
CLanes Select(CLaneInts mask, CLanes a, CLanes b) {
  return reinterpret_cast<CLanes>((reinterpret_cast<CLaneInts>(a) & mask) | (reinterpret_cast<CLaneInts>(b) & ~mask));
}

// The low 8 bits of the value truncated toward zero; values beyond 32 bits give 0,
// as no pixel of a trained centroid comes near them.
uint8_t LowByte(float value) {
  // Written as a negated range so that NaN fails it too; casting such values to int32_t would be
  // undefined.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
  return static_cast<uint8_t>(static_cast<int32_t>(value));
}

bool IsPureWhite(const CColour4& c) { return c.r == 255 && c.g == 255 && c.b == 255; }

// Positions of the corners' pixels from the block's top-left one.
struct CCornerOffset {
  size_t dx;
  size_t dy;
};
// This order, top-left, top-right, bottom-left, bottom-right, also fixes the corner bits of the
// classes and the corner numbers that WriteCodebook reads.
constexpr CCornerOffset kCornerOffsets[CBlockVector::kCorners] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

}  // namespace

CYuv RgbToYuv(const CColour4& colour) {
  float r = colour.r / 255.0f;
  float g = colour.g / 255.0f;
  float b = colour.b / 255.0f;
  float y = kRedWeight * r + kGreenWeight * g + kBlueWeight * b;
  return {y, (b - y) / kBlueScale + kChromaOffset, (r - y) / kRedScale + kChromaOffset};
}

CColour4 YuvToRgb(const CYuv& yuv) {
  float r = yuv.y + (yuv.v - kChromaOffset) * kRedScale;
  float b = yuv.y + (yuv.u - kChromaOffset) * kBlueScale;
  // Solves the luma sum of RgbToYuv for green, so red and blue have to be computed first.
  float g = (yuv.y - kBlueWeight * b - kRedWeight * r) / kGreenWeight;
  return {LowByte(r * 255.0f), LowByte(g * 255.0f), LowByte(b * 255.0f), 0};
}

// The block must lie wholly inside the image, as x + 1 and y + 1 are read without a check; the
// even sides that Prepare demands ensure this for the encoders.
CBlockVector CBlockVector::FromBlock(const CPixelImage& image, size_t x, size_t y) {
  CBlockVector vector;
  size_t width = static_cast<size_t>(image.m_width);
  for (int32_t corner = 0; corner < kCorners; ++corner) {
    const CCornerOffset& at = kCornerOffsets[corner];
    vector.SetCorner(corner, RgbToYuv(image.m_pixels[(y + at.dy) * width + x + at.dx]));
  }
  return vector;
}

CBlockVector CBlockVector::Sum(const CBlockVector& a, const CBlockVector& b) {
  CBlockVector sum = a;
  sum.Add(b);
  return sum;
}

// Y sits at components 0, 3, 6 and 9; U and V beside each. The sums run in component
// order, so that every build adds in the same order.
float CBlockVector::Distance(const CBlockVector& other) const {
  const float* a = m_c;
  const float* b = other.m_c;
  float luma = std::fabs(a[0] - b[0]) + std::fabs(a[3] - b[3]) + std::fabs(a[6] - b[6]) + std::fabs(a[9] - b[9]);
  float chroma = std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) + std::fabs(a[4] - b[4]) + std::fabs(a[5] - b[5]) +
                 std::fabs(a[7] - b[7]) + std::fabs(a[8] - b[8]) + std::fabs(a[10] - b[10]) +
                 std::fabs(a[11] - b[11]);
  // Chroma counts double: a difference of 0.1 in one Y and 0.1 in one U gives 0.1 + 0.2 = 0.3.
  // FindNearestCluster repeats this formula term by term, so the two must change together.
  return luma + 2.0f * chroma;
}

void CBlockVector::Add(const CBlockVector& other) {
  for (int32_t k = 0; k < kSize; ++k) m_c[k] = m_c[k] + other.m_c[k];
}

void CBlockVector::Scale(float factor) {
  for (int32_t k = 0; k < kSize; ++k) m_c[k] = m_c[k] * factor;
}

CYuv CBlockVector::GetCorner(int32_t corner) const {
  const float* c = m_c + 3 * corner;
  return {c[0], c[1], c[2]};
}

void CBlockVector::SetCorner(int32_t corner, const CYuv& yuv) {
  float* c = m_c + 3 * corner;
  c[0] = yuv.y;
  c[1] = yuv.u;
  c[2] = yuv.v;
}

void CVqClusterTable::Reset(size_t count) {
  m_clusters.resize(count);
  for (CVqCluster& cluster : m_clusters) {
    cluster.m_centroid = CBlockVector();
    cluster.m_members.clear();
    cluster.m_radius = 0;
  }
  // Without an order CountUsed gives 0, so SortBySize has to run before anything is written.
  m_order.clear();
}

void CVqClusterTable::SortBySize(bool keepFirst) {
  m_order.resize(m_clusters.size());
  for (size_t i = 0; i < m_clusters.size(); ++i) {
    m_order[i] = {static_cast<uint32_t>(m_clusters[i].m_members.size()), static_cast<uint32_t>(i)};
  }
  auto first = m_order.begin() + (keepFirst && !m_order.empty() ? 1 : 0);
  std::sort(first, m_order.end(), [](const COrder& a, const COrder& b) {
    // The index breaks ties, so the result does not depend on how std::sort places equal elements.
    return a.count != b.count ? a.count > b.count : a.index < b.index;
  });
}

uint32_t CVqClusterTable::CountUsed() const {
  // Sorting has put empty clusters last, so the first one found ends the count: sizes 5, 3, 0, 0
  // give 2. Place 0 is not tested, so a cluster kept first counts even when empty.
  for (size_t i = 1; i < m_order.size(); ++i) {
    if (m_clusters[m_order[i].index].m_members.empty()) return static_cast<uint32_t>(i);
  }
  return static_cast<uint32_t>(m_order.size());
}

void CVqClusterTable::WriteCodebook(std::vector<CBlockEntry>* codebook) const {
  uint32_t used = CountUsed();
  codebook->resize(used);
  for (uint32_t j = 0; j < used; ++j) {
    const CBlockVector& centroid = m_clusters[m_order[j].index].m_centroid;
    CBlockEntry& entry = (*codebook)[j];
    entry.topLeft = YuvToRgb(centroid.GetCorner(0));
    entry.topRight = YuvToRgb(centroid.GetCorner(1));
    entry.bottomLeft = YuvToRgb(centroid.GetCorner(2));
    entry.bottomRight = YuvToRgb(centroid.GetCorner(3));
  }
}

void CVqClusterTable::WriteCodes(size_t blocks, std::vector<uint32_t>* codes) const {
  codes->assign(blocks, 0);
  uint32_t used = CountUsed();
  for (uint32_t j = 0; j < used; ++j) {
    for (uint32_t block : m_clusters[m_order[j].index].m_members) {
      if (block < blocks) (*codes)[block] = j;
    }
  }
}

// All centroids start equal, so the first assignment puts every block into cluster 0 and further
// clusters arise by splitting. The loop assigns passes + 1 times and ends on an assignment, so
// that the members belong to the final centroids. With 0 passes all blocks stay in cluster 0 with
// a zero centroid.
void CVqTrainer::Train(int32_t passes) {
  ZeroCentroids();
  for (int32_t pass = 0;; ++pass) {
    AssignBlocks();
    // FillEmptyClusters chooses by radius, so the radii must follow the new membership.
    UpdateRadii();
    if (pass >= passes) break;
    FillEmptyClusters();
    UpdateCentroids();
  }
}

void CVqTrainer::ZeroCentroids() {
  for (CVqCluster& cluster : m_clusters) cluster.m_centroid = CBlockVector();
}

void CVqTrainer::AssignBlocks() {
  for (CVqCluster& cluster : m_clusters) cluster.m_members.clear();
  if (m_clusters.empty()) return;
  // The search reads its own copy of the centroids, which has to be renewed after they change.
  LoadCentroids();
  for (size_t i = 0; i < m_vectors.size(); ++i) {
    m_clusters[FindNearestCluster(m_vectors[i])].m_members.push_back(static_cast<uint32_t>(i));
  }
}

void CVqTrainer::UpdateRadii() {
  for (CVqCluster& cluster : m_clusters) UpdateRadius(&cluster);
}

void CVqTrainer::FillEmptyClusters() {
  uint32_t count = static_cast<uint32_t>(m_clusters.size());
  for (uint32_t e = FindEmptyCluster(0); e < count; e = FindEmptyCluster(e)) {
    uint32_t d = FindClusterToSplit();
    // No cluster has two members left to share, so the remaining empty ones stay empty in this
    // pass.
    if (d == count) return;
    CVqCluster& split = m_clusters[d];
    CVqCluster& fresh = m_clusters[e];
    // One member lies farthest from the mean, the other farthest from the first. Each new centroid
    // is the midpoint between the mean and one of them.
    const CBlockVector& a = m_vectors[FindFarthestMember(split, split.m_centroid)];
    const CBlockVector& b = m_vectors[FindFarthestMember(split, a)];
    CBlockVector halfMean = split.m_centroid;
    halfMean.Scale(0.5f);
    CBlockVector halfA = a;
    halfA.Scale(0.5f);
    CBlockVector halfB = b;
    halfB.Scale(0.5f);
    split.m_centroid = CBlockVector::Sum(halfA, halfMean);
    fresh.m_centroid = CBlockVector::Sum(halfB, halfMean);

    // Ties go to the new cluster.
    size_t kept = 0;
    for (uint32_t member : split.m_members) {
      const CBlockVector& v = m_vectors[member];
      if (v.Distance(fresh.m_centroid) > v.Distance(split.m_centroid)) {
        // Compacts in place: kept never passes the read position, so no unread member is
        // overwritten. When all members are equal the two centroids coincide and every member
        // moves to the new cluster.
        split.m_members[kept++] = member;
      } else {
        fresh.m_members.push_back(member);
      }
    }
    split.m_members.resize(kept);
    // Going on would find the same empty cluster and the same one to split again, without end.
    if (fresh.m_members.empty()) return;
    UpdateCentroid(&split);
    UpdateCentroid(&fresh);
    UpdateRadius(&split);
    UpdateRadius(&fresh);
  }
}

void CVqTrainer::UpdateCentroids() {
  for (CVqCluster& cluster : m_clusters) UpdateCentroid(&cluster);
}

void CVqTrainer::LoadCentroids() {
  size_t count = m_clusters.size();
  // Rounds up to whole groups of lanes: 5 clusters give (5 + 3) / 4 * 4 = 8. Component k of
  // cluster c sits at k * m_stride + c, so that neighbouring clusters load together.
  m_stride = (count + kLanes - 1) / kLanes * kLanes;
  m_rows.assign(CBlockVector::kSize * m_stride, 0.0f);
  for (size_t c = 0; c < count; ++c) {
    for (int32_t k = 0; k < CBlockVector::kSize; ++k) m_rows[k * m_stride + c] = m_clusters[c].m_centroid.m_c[k];
  }
}

// Each lane measures every kLanes-th cluster with the operations of Distance in their
// order, so its numbers are Distance's, and keeps the first of its strictly nearest;
// of the lanes' best, the nearest and then the lowest index wins, as a search of one
// cluster after another would choose.
uint32_t CVqTrainer::FindNearestCluster(const CBlockVector& vector) const {
  size_t count = m_clusters.size();
  if (count == 0 || m_stride < count) return 0;
  CLanes v[CBlockVector::kSize];
  for (int32_t k = 0; k < CBlockVector::kSize; ++k) v[k] = CLanes{} + vector.m_c[k];
  const float* rows = m_rows.data();
  auto term = [&](int32_t k, size_t c) { return Abs(v[k] - LoadLanes(rows + k * m_stride + c)); };
  CLanes best = CLanes{} + std::numeric_limits<float>::infinity();
  CLaneInts bestIndex = {};
  CLaneInts index = {0, 1, 2, 3};
  const CLaneInts limit = CLaneInts{} + static_cast<int32_t>(count);
  for (size_t c = 0; c < m_stride; c += kLanes) {
    CLanes luma = term(0, c) + term(3, c) + term(6, c) + term(9, c);
    CLanes chroma = term(1, c) + term(2, c) + term(4, c) + term(5, c) + term(7, c) + term(8, c) + term(10, c) +
                    term(11, c);
    CLanes distance = luma + 2.0f * chroma;
    // The index test rejects the padding columns, whose zero centroid could otherwise be the
    // nearest.
    CLaneInts nearer = (distance < best) & (index < limit);
    best = Select(nearer, distance, best);
    bestIndex = (index & nearer) | (bestIndex & ~nearer);
    index += static_cast<int32_t>(kLanes);
  }
  uint32_t chosen = static_cast<uint32_t>(bestIndex[0]);
  float chosenDistance = best[0];
  for (size_t lane = 1; lane < kLanes; ++lane) {
    uint32_t i = static_cast<uint32_t>(bestIndex[lane]);
    // Lanes interleave the clusters, so a lower lane can hold a higher index: if cluster 4 in lane
    // 0 ties with cluster 1 in lane 1, cluster 1 wins.
    if (best[lane] < chosenDistance || (best[lane] == chosenDistance && i < chosen)) {
      chosen = i;
      chosenDistance = best[lane];
    }
  }
  return chosen;
}

// Picks the cluster of largest radius among those with at least two members, the first of equals;
// the cluster count stands for none.
uint32_t CVqTrainer::FindClusterToSplit() const {
  uint32_t count = static_cast<uint32_t>(m_clusters.size());
  uint32_t best = count;
  for (uint32_t c = 0; c < count; ++c) {
    const CVqCluster& cluster = m_clusters[c];
    if (cluster.m_members.size() < 2) continue;
    if (best == count || cluster.m_radius > m_clusters[best].m_radius) best = c;
  }
  return best;
}

uint32_t CVqTrainer::FindEmptyCluster(uint32_t from) const {
  uint32_t count = static_cast<uint32_t>(m_clusters.size());
  for (uint32_t c = from; c < count; ++c) {
    if (m_clusters[c].m_members.empty()) return c;
  }
  return count;
}

void CVqTrainer::UpdateCentroid(CVqCluster* cluster) const {
  const std::vector<uint32_t>& members = cluster->m_members;
  // An empty cluster keeps its old centroid, which also avoids a division by zero.
  if (members.empty()) return;
  CBlockVector sum = m_vectors[members[0]];
  for (size_t i = 1; i < members.size(); ++i) sum.Add(m_vectors[members[i]]);
  float count = static_cast<float>(members.size());
  for (float& component : sum.m_c) component = component / count;
  cluster->m_centroid = sum;
}

void CVqTrainer::UpdateRadius(CVqCluster* cluster) const {
  float radius = 0;
  for (uint32_t member : cluster->m_members) {
    float distance = m_vectors[member].Distance(cluster->m_centroid);
    if (distance > radius) radius = distance;
  }
  cluster->m_radius = radius;
}

uint32_t CVqTrainer::FindFarthestMember(const CVqCluster& cluster, const CBlockVector& point) const {
  // Needs at least one member; FindClusterToSplit only offers clusters with two or more.
  uint32_t best = cluster.m_members[0];
  float bestDistance = m_vectors[best].Distance(point);
  for (size_t i = 1; i < cluster.m_members.size(); ++i) {
    uint32_t member = cluster.m_members[i];
    float distance = m_vectors[member].Distance(point);
    if (distance > bestDistance) {
      best = member;
      bestDistance = distance;
    }
  }
  return best;
}

CVqEncoder::CVqEncoder() : m_passes(kDefaultPasses), m_codebookSize(kDefaultCodebookSize) {}

// The size is stored and the old codes and codebook are cleared before any check, so a refused
// image leaves an empty result. Both sides must be even because a block is two pixels wide and
// high, which makes 65534 the largest side.
bool CVqEncoder::Prepare(const CPixelImage& image, CBlockPicture* out) {
  out->m_width = image.m_width;
  out->m_height = image.m_height;
  out->m_codes.clear();
  out->m_codebook.clear();
  if (image.m_width <= 0 || image.m_height <= 0) return false;
  uint32_t w = static_cast<uint32_t>(image.m_width);
  uint32_t h = static_cast<uint32_t>(image.m_height);
  if ((w & 1) || (h & 1) || w > kMaxSide || h > kMaxSide) return false;
  return image.m_pixels.size() >= size_t{w} * h;
}

void CVqEncoder::BuildBlockVectors(const CPixelImage& image) {
  size_t columns = static_cast<size_t>(image.m_width) / 2;
  size_t rows = static_cast<size_t>(image.m_height) / 2;
  m_blockVectors.resize(columns * rows);
  for (size_t i = 0; i < m_blockVectors.size(); ++i) {
    // Blocks are numbered row by row: a width of 8 pixels has 4 columns, so block 6 starts at x =
    // 4, y = 2.
    m_blockVectors[i] = CBlockVector::FromBlock(image, 2 * (i % columns), 2 * (i / columns));
  }
}

bool CVqEncoder::Encode(const CPixelImage& image, CBlockPicture* out) {
  if (!Prepare(image, out)) return false;
  BuildBlockVectors(image);
  m_clusters.Reset(static_cast<size_t>(std::max(m_codebookSize, 1)));
  CVqTrainer(m_blockVectors, &m_clusters).Train(m_passes);
  m_clusters.SortBySize(false);
  m_clusters.WriteCodebook(&out->m_codebook);
  m_clusters.WriteCodes(m_blockVectors.size(), &out->m_codes);
  return true;
}

int32_t CVqEncoder::ClassifyBlock(const CPixelImage& image, size_t x, size_t y) {
  size_t width = static_cast<size_t>(image.m_width);
  int32_t flags = 0;
  for (int32_t corner = 0; corner < CBlockVector::kCorners; ++corner) {
    const CCornerOffset& at = kCornerOffsets[corner];
    if (IsPureWhite(image.m_pixels[(y + at.dy) * width + x + at.dx])) flags |= 1 << corner;
  }
  // Inverts the flags, so that a set bit marks a corner that is not white: white at the top left
  // alone gives flags 1 and class 14, four white corners give class 0.
  return kClassCount - 1 - flags;
}

void CVqEncoder::ClassifyBlocks(const CPixelImage& image) {
  for (CClassSet& set : m_classSets) {
    set.vectors.clear();
    set.blocks.clear();
  }
  size_t columns = static_cast<size_t>(image.m_width) / 2;
  size_t blocks = columns * (static_cast<size_t>(image.m_height) / 2);
  for (size_t i = 0; i < blocks; ++i) {
    size_t x = 2 * (i % columns);
    size_t y = 2 * (i / columns);
    CClassSet& set = m_classSets[ClassifyBlock(image, x, y)];
    set.vectors.push_back(CBlockVector::FromBlock(image, x, y));
    // Both lists grow together, so a vector's place in the class leads back to its block number.
    set.blocks.push_back(static_cast<uint32_t>(i));
  }
}

// Class 0 gets one cluster, and each later class a share of the remaining budget by its part of
// the remaining blocks. With a codebook of 256 and 1000 blocks, 400 in class 0, 150 in class 3 and
// 450 in class 15, class 3 gets 150 * 255 / 600 = 63 and class 15 gets 450 * 192 / 450 = 192, in
// total 256.
void CVqEncoder::AllocateClassBudgets(size_t blocks) {
  m_classTables[0].Reset(1);
  int64_t left = static_cast<int64_t>(blocks) - static_cast<int64_t>(m_classSets[0].blocks.size());
  int64_t budget = int64_t{m_codebookSize} - 1;
  for (int32_t k = 1; k < kClassCount; ++k) {
    int64_t n = static_cast<int64_t>(m_classSets[k].blocks.size());
    int64_t share = left > 0 && budget > 0 ? n * budget / left : 0;
    // A class with blocks needs a cluster even when its share rounds to 0, since its blocks can be
    // assigned nowhere else.
    if (share == 0 && n > 0) share = 1;
    m_classTables[k].Reset(static_cast<size_t>(share));
    left -= n;
    budget -= share;
  }
}

// Sets the white corners to the exact constant, which averaging may miss by rounding. It has to
// follow training, which overwrites centroids. The cluster of class 0 turns white here even if it
// has no blocks and still holds zeros. The last class has no white corner and is left out.
void CVqEncoder::PaintMaskedCorners() {
  for (int32_t k = 0; k < kClassCount - 1; ++k) {
    for (int32_t corner = 0; corner < CBlockVector::kCorners; ++corner) {
      if (k & (1 << corner)) continue;
      for (CVqCluster& cluster : m_classTables[k].m_clusters) cluster.m_centroid.SetCorner(corner, kWhiteYuv);
    }
  }
}

void CVqEncoder::MergeClassTables() {
  // Appending to table 0 keeps the all-white cluster at index 0, where SortBySize(true) leaves it.
  std::vector<CVqCluster>& merged = m_classTables[0].m_clusters;
  for (int32_t k = 1; k < kClassCount; ++k) {
    std::vector<CVqCluster>& clusters = m_classTables[k].m_clusters;
    std::move(clusters.begin(), clusters.end(), std::back_inserter(merged));
    clusters.clear();
  }
}

bool CVqEncoder::EncodeMasked(const CPixelImage& image, CBlockPicture* out) {
  if (!Prepare(image, out)) return false;
  ClassifyBlocks(image);
  size_t blocks = (static_cast<size_t>(image.m_width) / 2) * (static_cast<size_t>(image.m_height) / 2);
  AllocateClassBudgets(blocks);
  for (int32_t k = 0; k < kClassCount; ++k) {
    CClassSet& set = m_classSets[k];
    CVqClusterTable& table = m_classTables[k];
    // Training comes before the renumbering, because the trainer uses members as indexes into the
    // class's vectors.
    CVqTrainer(set.vectors, &table).Train(m_passes);
    // Members number vectors within the class; the codes want block numbers.
    for (CVqCluster& cluster : table.m_clusters) {
      for (uint32_t& member : cluster.m_members) member = set.blocks[member];
    }
  }
  PaintMaskedCorners();
  MergeClassTables();
  CVqClusterTable& merged = m_classTables[0];
  // Code 0 stays the all-white block, however many blocks use it.
  merged.SortBySize(true);
  merged.WriteCodebook(&out->m_codebook);
  merged.WriteCodes(blocks, &out->m_codes);
  return true;
}
