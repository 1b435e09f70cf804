#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/RenderFill.h"
#include "media/RenderPolygon.h"
#include "media/RenderSurface.h"
#include "media/ViewRecord.h"

class CPicture;
class CRandom;
struct CGlyphRun;

// The renderer's parameter table. The first words are constants; the derived ones are
// recomputed by SetupCamera and SetupView. Screen constants are given for the reference
// width and scale by W / reference width.
struct CRendererParameters {
  ViewRecord* viewRecord = nullptr;
  int32_t cellSize = 1024;           // world units per cell
  int32_t levelHeight = 731;         // height of one level band
  int32_t projectionWidth = 1158;    // world width the view spans at the projection distance
  int32_t deepBottom = -1980;        // two levels below the floor
  int32_t shallowBottom = -1249;     // one level below the floor
  int32_t floorHeight = -518;
  int32_t middleHeight = 213;
  int32_t ceilingHeight = 944;
  int32_t visibilityMargin = 2;      // degrees added to the field of view for the walk
  int32_t referenceWidth = 380;      // pixels
  int32_t distanceUnit = 336;        // the view record's distances are in 1/336 cell
  int32_t pictureRowsPerLevel = 240;
  int32_t horizonRaise = 70;         // reference pixels above the view's vertical centre
  int32_t fieldOfView = 60;          // degrees, horizontal
  int32_t skyBandTop = 10;           // reference rows
  int32_t skyBandBottom = 110;
  int32_t white = 0x7e0f81f;         // spread form
  int32_t deepPits = 1;              // lowest byte: pits reach the deep bottom
  int32_t projectionDistance = 0;    // D
  int32_t eyeSetBack = 0;            // D - half a cell
  int32_t visibleFloorDepth = 0;     // of the player's own cell, back from its far edge
  int32_t farDistance = 0;
  int32_t nearDistance = 512;
  int32_t fogStart = 0;              // depth at which the light ratio is 1
  int32_t viewClass = 0;             // 0 to 3: heading 0, 90, 180, 270; 4 any other
  int32_t projectionScale = 0;       // S
  int32_t rightX = 0;                // view-space x axis in world coordinates, times 1024
  int32_t rightY = 0;
};

// Headings that look along an axis get their own cheaper transforms.
enum : int32_t {
  kViewClassNorth = 0,
  kViewClassWest = 1,
  kViewClassSouth = 2,
  kViewClassEast = 3,
  kViewClassFree = 4,
};

struct CWorldPoint {
  int32_t x;
  int32_t y;
};

// A cell corner in view space.
struct CViewCorner {
  int32_t x;
  int32_t depth;
};

struct CCameraState {
  CWorldPoint eye;  // world units
  CWorldPoint eyeCell;
  // The triangle the visibility walk covers: the eye and the two far corners.
  CWorldPoint farLeft;
  CWorldPoint farRight;
  int32_t depthOffset;  // of the player inside his cell; 0 for a free heading
  // Screen position of the view centre and of the horizon, in 1/16 pixel.
  int32_t xBias;
  int32_t yBias;
  int32_t rightEdge;  // W * 16
  int32_t bottomEdge;  // H * 16
};

// Rows of the backdrop in 1/16 pixel, and the sky band's v range in 1/16 texel.
struct CBackdropRows {
  int32_t ceilingRow;
  int32_t floorRow;
  int32_t lowestRow;
  int32_t bandTop;
  int32_t bandBottom;
  int32_t bandHeight;
  int32_t bandVStart;
  int32_t bandVEnd;
};

// Where the view's width falls on the sky strip (1/16 texel), and where it wraps.
struct CSkyScroll {
  int32_t uStart;
  int32_t uEnd;
  int32_t wrap;    // strip units drawn again from the strip's left edge; 0 when none
  int32_t splitX;  // screen x (1/16 pixel) where the wrapped piece starts; W * 16 when none
};

// Per-frame vertex storage; each counter is reset at the start of a frame. The pools
// grow when a frame needs more, up to what the polygons' 16-bit indices can address,
// and keep their size for the frames after.
struct CVertexPools {
  std::vector<RenderVertex> positions;
  std::vector<RenderTexCoord> texCoords;
  std::vector<uint16_t> lights;
  int32_t positionCount;
  int32_t texCoordCount;
  int32_t lightCount;
};

// The polygons and keys of a frame. There is always a record at index count, which the
// emitters fill before they add the polygon; once the list is full it stays a scratch
// record that is never added.
struct CPolygonList {
  std::vector<RenderPolygon> polygons;
  std::vector<PolygonSortKey> keys;
  int32_t count;
};

// Staging for the clippers: up to 4 input vertices, one more at each of six planes.
struct CClipBuffers {
  static constexpr int32_t kVertices = 10;
  RenderVertex input[kVertices];  // view space, written by the emitters
  RenderVertex viewWork[2][kVertices];
  RenderVertex screen[2][kVertices];  // the result is always in the first
  RenderTexCoord texCoords[2][kVertices];
  int32_t lightFactors[2][kVertices];  // 16.16
  int32_t inputCount;  // of the last clip; -1 after a screen-space clip
};

// A trapezoid an opaque wall covers on screen, in pixels.
struct COccluderSpan {
  int32_t left;
  int32_t right;
  int32_t topLeft;
  int32_t topRight;
  int32_t bottomLeft;
  int32_t bottomRight;
};

// The column tables have one entry per column of the view, however wide; the span
// table's size can be set (tests compare a full table with a larger one).
struct COcclusionState {
  static constexpr int32_t kSpans = 50;
  std::vector<int16_t> lowerColumns;  // span number per column, -1 for none
  std::vector<int16_t> upperColumns;
  std::vector<COccluderSpan> spans;
  int32_t spanCount;
  int32_t spanLimit;
  bool enabled;  // off: every resolved polygon is drawn (tests)
};

// The pictures of a polygon as its filler reads them, resolved once a frame before the
// occlusion pass; a polygon whose pictures cannot be drawn is neither filled nor an
// occluder.
struct CResolvedPolygon {
  bool drawable;
  CTextureRef pictures[3];  // A, B, C
  CMaskRef masks[2];        // D, E
};

// The engine's quicksort order of two PolygonSortKey entries: classes 0, 6, 1, 2, 5, then
// 3 and 4 together; within them the larger far depth, then the larger near depth, first.
// Not a strict weak ordering, so only QuickSort's own sequence gives the drawing order.
int32_t ComparePolygonKeys(const void* a, const void* b);

// One streak of rain, 16.16: length in rows, position in view pixels, speeds per second.
struct CRainParticle {
  int32_t length;
  int32_t x;
  int32_t y;
  int32_t xSpeed;
  int32_t ySpeed;
};

struct CRainState {
  static constexpr int32_t kParticles = 1000;
  CRainParticle particles[kParticles];
  int32_t targetCount;
  int32_t currentCount;
  int32_t rowSlant;  // 16.16 pixels sideways per row
  int32_t drift;     // whole pixels sideways over the view's height
  int32_t lengthMin;
  int32_t lengthMax;
  int32_t speedMin;
  int32_t speedMax;
  int32_t fallFactor;  // 16.16
  uint16_t colour;
};

// Cell corners by compass: offsets (0, 0), (1, 0), (1, 1) and (0, 1) from the cell.
enum : int32_t { kCellCornerNW, kCellCornerNE, kCellCornerSE, kCellCornerSW };

// Receives the cells of the visibility walk.
class CCellVisitor {
 public:
  virtual ~CCellVisitor() = default;
  virtual void VisitCell(int32_t column, int32_t row) = 0;
};

// The visibility walk: every cell of 1024 world units that the triangle (eye, far left,
// far right, in the view triangle's winding) touches, once each, rows from north to
// south and each row from west to east. It scan-converts the triangle conservatively:
// a cell the triangle comes within one unit of may be visited too. Made for triangles
// without an obtuse angle, as every view triangle is.
void WalkTriangleCells(const CWorldPoint* triangle, CCellVisitor* visitor);

// The software renderer of the first-person view. All arithmetic is integer fixed
// point. Every frame starts with SetupCamera and SetupView; the emitters then take cell
// corners and points through GetCorner, TransformPoint and ProjectPoint.
class CRenderer {
 public:
  // The corner cache covers offsets -14 to 13 from the eye cell in each axis.
  static constexpr int32_t kCornerCacheFirst = -14;
  static constexpr int32_t kCornerCacheSide = 28;
  static constexpr int32_t kCornerCacheSize = kCornerCacheSide * kCornerCacheSide;
  // The view record's fog start and far distance are taken within 250 cells (in 1/336
  // cell; the far distance from 0), so that every later product of them stays within
  // 32 bits; the view grid is 35 cells.
  static constexpr int32_t kMaxViewDistance = 250 * 336;

  CRenderer();
  CRenderer(const CRenderer&) = delete;
  CRenderer& operator=(const CRenderer&) = delete;

  void SetViewRecord(ViewRecord* record) { m_params.viewRecord = record; }
  ViewRecord* GetViewRecord() const { return m_params.viewRecord; }

  // The derived camera words, the backdrop rows, the two surfaces and the fog colour,
  // from the view record. Nothing happens without one.
  void SetupCamera();
  // The view class, right vector, eye, view triangle and sky scroll; empties the
  // corner cache.
  void SetupView();

  // The north-west corner of the cell at offset (dx, dy) from the eye cell, in view space.
  CViewCorner GetCorner(int32_t dx, int32_t dy);
  // Point (px, h, pz) inside the cell at offset (dx, dy), px along world x and pz along
  // world y, in view space: x, height, depth.
  RenderVertex TransformPoint(int32_t dx, int32_t dy, int32_t px, int32_t h, int32_t pz);
  // A view-space point with depth above 0 on screen: x and y in 1/16 pixel, z the depth.
  RenderVertex ProjectPoint(const RenderVertex& point) const;

  // Cells and their surfaces. Every index read from the render tables is checked: a
  // cell, object, decoration set or floor definition out of range reads as none.
  // The view triangle's cells through EmitCell.
  void EmitVisibleCells();
  // The cell routine: a grid cell's eleven emitters in order; a cell outside the grid
  // shows fog-coloured floor and ceiling.
  void EmitCell(int32_t column, int32_t row);
  // Floor, pit walls and pit bottom.
  void EmitFloor(int32_t column, int32_t row);
  // The map ceiling, the underside of an upper block or of an upper shape object.
  void EmitCeiling(int32_t column, int32_t row);
  void EmitOutsideCell(int32_t column, int32_t row);
  // The faces of solid blocks that border an open band, lit and decorated from the
  // cell in front of each.
  void EmitBlockWalls(int32_t column, int32_t row);
  // The scene content of a cell.
  void EmitShapes(int32_t column, int32_t row);
  void EmitLowerObject(int32_t column, int32_t row);
  void EmitUpperPanel(int32_t column, int32_t row);
  void EmitDecorations(int32_t column, int32_t row, int32_t band);  // 0 lower, 1 upper
  void EmitCreatures(int32_t column, int32_t row);
  void EmitGroundItems(int32_t column, int32_t row);
  void EmitCellSprite(int32_t column, int32_t row);

  const CRendererParameters& GetParameters() const { return m_params; }
  const CCameraState& GetCamera() const { return m_camera; }
  const CBackdropRows& GetBackdrop() const { return m_backdrop; }
  const CSkyScroll& GetSkyScroll() const { return m_sky; }
  const RenderSurface& GetViewSurface() const { return m_viewSurface; }
  const RenderSurface& GetBufferSurface() const { return m_bufferSurface; }
  uint32_t GetFogColour() const { return m_fogColour; }  // spread form

  // The 2-D blitter, on the whole-buffer surface. A picture comes as the pieces of its
  // record: pixels (index or code area), colours (its own table or a palette's), width,
  // height and encoding (PAL, VQ8, VQ16); the caller has checked that the pixels and
  // colours hold what these sides and that encoding read. Every operation is cut to the
  // surface's logical size, and a part of a picture to the picture, the source offsets
  // moving with the cut; sizes of 0 or less draw nothing.
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour);
  // A raw RGB565 image, sourceWidth pixels a row.
  void CopyPixels16(int32_t x, int32_t y, const uint16_t* source, int32_t sourceWidth, int32_t sourceHeight,
                    int32_t sx, int32_t sy, int32_t w, int32_t h);
  // The w x h part at (sx, sy) to (x, y).
  void BlitOpaque(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width, int32_t height,
                  uint8_t encoding, int32_t sx, int32_t sy, int32_t w, int32_t h);
  // Skips PAL colour 0xFFFF, VQ code 0 and VQ colour 0xFFFF.
  void BlitTransparent(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                       int32_t height, uint8_t encoding, int32_t sx, int32_t sy, int32_t w, int32_t h);
  // Transparent, mirrored left to right: screen x + k takes column sx + w - 1 - k.
  void BlitMirrored(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                    int32_t height, uint8_t encoding, int32_t sx, int32_t sy, int32_t w, int32_t h);
  // The sw x sh part at (sx, sy) stretched to dw x dh, nearest texel, opaque.
  void BlitScaled(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width, int32_t height,
                  uint8_t encoding, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dw, int32_t dh);
  // The picture repeated over the w x h rectangle, partial tiles cut at the right and
  // the bottom.
  void TileOpaque(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width, int32_t height,
                  uint8_t encoding, int32_t w, int32_t h);
  void TileTransparent(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                       int32_t height, uint8_t encoding, int32_t w, int32_t h);
  // A 50 x 50 picture reduced by area to 20, 30 or 40 pixels square; other sizes draw
  // nothing.
  void ShrinkPortrait20(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                        int32_t height, uint8_t encoding);
  void ShrinkPortrait30(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                        int32_t height, uint8_t encoding);
  void ShrinkPortrait40(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width,
                        int32_t height, uint8_t encoding);
  // The whole picture turned about its centre (x, y) by the angle (16.16 degrees; a
  // positive angle turns it counter-clockwise on the screen), transparent.
  void BlitRotated(int32_t x, int32_t y, const void* pixels, const uint16_t* colours, int32_t width, int32_t height,
                   uint8_t encoding, int32_t angle);
  // The run's text from its pen position; nothing without a font strip.
  void DrawGlyphRun(const CGlyphRun& run);
  // A reduced copy of the view rectangle into dw x dh pixels (dw a row), its aspect kept:
  // bars of the colour fill the rest. A view without pixels, or not inside the surface,
  // gives bars only.
  void SnapshotView(uint16_t* destination, int32_t dw, int32_t dh, uint16_t barColour);

  // --- Clipping -------------------------------------------------------------------------
  // An emitter writes up to 4 view-space vertices into ClipInput (with their texture
  // coordinates and light factors where the clipper takes them), clips, and on a result
  // of 3 or more finds the polygon in StagedVertices, ClipTexCoords and ClipLightFactors.
  // Each clipper returns the number of staged vertices; below 3 nothing is left.
  RenderVertex* ClipInput() { return m_clip.input; }
  RenderVertex* StagedVertices() { return m_clip.screen[0]; }
  RenderTexCoord* ClipTexCoords() { return m_clip.texCoords[0]; }
  int32_t* ClipLightFactors() { return m_clip.lightFactors[0]; }  // 16.16
  // Positions only; for solid polygons.
  int32_t ClipPolygon(int32_t count);
  // Texture coordinates perspective-correct at the screen edges.
  int32_t ClipTexturedPolygon(int32_t count);
  // Texture coordinates linear on screen at the screen edges.
  int32_t ClipTexturedPolygonAffine(int32_t count);
  // Perspective-correct coordinates and linear light factors; pit walls.
  int32_t ClipLitPolygon(int32_t count);
  // The staged vertices are already on screen: the four view edges only, coordinates
  // and light factors linear on screen.
  int32_t ClipScreenPolygon(int32_t count);

  // --- Polygons and light ---------------------------------------------------------------
  // The record the next added polygon takes; emitters set its flags and pictures first.
  RenderPolygon& NextPolygon() { return m_polygons.polygons[static_cast<size_t>(m_polygons.count)]; }
  // The staged polygon with the depth light rule on the emitter's light value.
  void AddPolygon(int32_t count, uint8_t type, uint16_t light, int8_t sortClass);
  // The same with each vertex's staged light factor applied; pit walls.
  void AddPolygonWithFactors(int32_t count, uint8_t type, uint16_t light, int8_t sortClass);
  // A solid polygon in the fog colour: positions only; flags and type become 0.
  void AddSolidPolygon(int32_t count, int8_t sortClass);
  // The backdrop lies beyond the far plane, where the depth rule has no meaning: the
  // staged light-factor list holds each vertex's light value as it stands.
  void AddPolygonWithLights(int32_t count, uint8_t type, int8_t sortClass);
  // Empties the pools and the polygon list.
  void ResetPolygons();
  const CPolygonList& GetPolygons() const { return m_polygons; }
  const CVertexPools& GetPools() const { return m_pools; }

  // A picture and palette of the view record's tables, or a held picture, as the
  // fillers read it. False, with an empty reference, for id 0, an id past its table,
  // an empty slot, or a picture that cannot be drawn with those colours.
  bool ResolvePicture(uint16_t picture, uint16_t palette, CTextureRef* texture) const;
  bool ResolveMask(uint16_t picture, CMaskRef* mask) const;
  bool ResolveHeldPicture(const CPicture* picture, CTextureRef* texture) const;

  // --- Frame composition ----------------------------------------------------------------
  // One first-person frame into the view: set-up, backdrop, cells, sort, occlusion, fill,
  // rain and overlay.
  void RenderFrame();
  // The frame's steps after emission, in their order; RenderFrame runs them.
  void SortPolygons();
  void ResolvePolygons();
  void RunOcclusion();
  void FillVisiblePolygons();
  // Test switches: occlusion off draws every resolved polygon; the span table's size
  // (at least 1).
  void SetOcclusion(bool enabled) { m_occlusion.enabled = enabled; }
  void SetOccluderSpanLimit(int32_t limit);
  const COcclusionState& GetOcclusion() const { return m_occlusion; }

  // ---- Backdrop, rain and first-person overlay.
  // The backdrop's pieces, each one polygon of sort class 0 lying behind everything
  // else, cut to the view: the sky band, its fade into the fog colour and the ground
  // below; the second pieces of a band that wraps; or one plain fog-coloured band.
  void EmitSkyBand();
  void EmitSkyFade();
  void EmitGroundBand();
  void EmitSkyBandWrap();
  void EmitSkyFadeWrap();
  void EmitPlainBackdrop();
  // What the player holds, at the view's bottom corners, transparent; cut to the
  // pictures and to the view.
  void DrawOverlay();
  // Rain. The random generator that places streaks; without one every draw gives 0.
  void SetRandom(CRandom* random) { m_random = random; }
  // count streaks (taken within 0 to 1000), all placed anew. Direction in 16.16
  // degrees, lengths in pixels and speeds in pixels per second (16.16), for the
  // reference width.
  void StartRain(int32_t count, int32_t direction, int32_t lengthMin, int32_t lengthMax, int32_t speedMin,
                 int32_t speedMax, uint16_t colour);
  // As StartRain, but the streaks already falling stay; fewer are let run out of the view.
  void SetRain(int32_t count, int32_t direction, int32_t lengthMin, int32_t lengthMax, int32_t speedMin,
               int32_t speedMax, uint16_t colour);
  void SetRainParameters(int32_t direction, int32_t lengthMin, int32_t lengthMax, int32_t speedMin,
                         int32_t speedMax, uint16_t colour);
  // Moves every streak by elapsed seconds (16.16); those that left the view come back
  // at its top or windward side, or go when the count is to fall.
  void StepRain(int32_t elapsed);
  // Nine tenths of the streaks before the overlay, the rest after it.
  void DrawRain(bool beforeOverlay);
  const CRainState& GetRain() const { return m_rain; }

 private:
  // Steps of SetupCamera and SetupView, which give them the far distance and the scale.
  void ComputeBackdropRows();
  void ComputeSkyScroll();
  // The corner or point at (rx, ry) from the eye turned into view space by the right
  // vector. For the axis headings the vector is 1024 times a unit, so this is exact.
  CViewCorner Rotate(int32_t rx, int32_t ry) const;
  CViewCorner ComputeCorner(int32_t dx, int32_t dy) const;
  void ClearCornerCache();

  // The render tables as the cell emitters read them. Outside the grid or the table,
  // a cell reads as an empty one and an index as none (null).
  bool IsGridCell(int32_t column, int32_t row) const;
  const RenderCellRecord& GetCellRecord(int32_t column, int32_t row) const;
  const RenderCellExtra& GetCellExtra(int32_t column, int32_t row) const;
  const RenderFloorDefinition* GetFloorDefinition(uint32_t index) const;  // 0 is a definition
  const RenderObjectRecord* GetObjectRecord(uint32_t index) const;        // 0 is none
  const RenderDecorationSet* GetDecorationSet(uint32_t index) const;      // 0 is none
  // Bit 0: the lower band holds a block; bit 1: the upper band does.
  int32_t ClassifyBands(int32_t column, int32_t row) const;
  bool IsPitCell(int32_t column, int32_t row) const;
  // Clip input vertex k: a corner of the cell at offset (dx, dy) at a height.
  void InputCellCorner(int32_t k, int32_t dx, int32_t dy, int32_t corner, int32_t height);
  // The four corners of the cell, in the order given, at one height.
  void InputCellQuad(int32_t dx, int32_t dy, const int32_t* corners, int32_t height);
  // An upright face from the first to the second corner, top to bottom, for a picture
  // of w x h whose rows run down the face.
  void InputUprightFace(int32_t dx, int32_t dy, int32_t first, int32_t second, int32_t top, int32_t bottom,
                        int32_t w, int32_t h);
  // A textured horizontal quad of the cell (corners NW, SW, SE, NE), type 6.
  void EmitPlane(int32_t dx, int32_t dy, int32_t height, uint16_t picture, uint16_t palette, uint16_t light,
                 int8_t sortClass);
  // The staged polygon runs clockwise on screen (or is edge-on).
  bool IsStagedFrontFacing() const;
  // The width and height a picture resolves to; 0 x 0 when it does not resolve.
  void GetResolvedSize(uint16_t picture, uint16_t palette, int32_t* w, int32_t* h) const;

  // Clipping and polygon steps (pipeline).
  int32_t ClipViewSpace(int32_t count, bool texCoords, bool factors, bool perspective);
  int32_t ClipScreenEdges(int32_t count, bool texCoords, bool factors, bool perspective);
  // Room in the pools for a polygon of count vertices; false when the list is full.
  bool ReservePolygon(int32_t count, bool attributes);
  // Copies the staged positions and writes the record and key at the polygon count,
  // the lights excluded; the caller then advances the counters with FinishPolygon.
  void StorePolygon(int32_t count, uint8_t type, int8_t sortClass, bool attributes);
  void FinishPolygon(int32_t count, bool attributes);
  // The linear light rule's ratio for a depth, 1024 at the fog start.
  int64_t LightRatio(int32_t depth) const;
  // Occlusion steps: box x0, y0, x1, y1 in pixels; each returns whether the polygon
  // is visible, the upper add whether it merged onto a lower span.
  bool TestOccluders(const std::vector<int16_t>& table, const int32_t box[4]) const;
  bool AddLowerOccluder(const COccluderSpan& span);
  bool AddUpperOccluder(const COccluderSpan& span, bool* visible);
  bool ResolvePolygon(const RenderPolygon& polygon, CResolvedPolygon* resolved) const;

  CRendererParameters m_params;
  CCameraState m_camera;
  CViewCorner m_corners[kCornerCacheSize];  // (0, 0): not yet computed
  CBackdropRows m_backdrop;
  CSkyScroll m_sky;
  RenderSurface m_viewSurface;  // origin at the view's top-left pixel
  RenderSurface m_bufferSurface;
  uint32_t m_fogColour;

  CVertexPools m_pools;
  CPolygonList m_polygons;
  CClipBuffers m_clip;
  COcclusionState m_occlusion;
  CRainState m_rain;
  std::vector<CResolvedPolygon> m_resolved;  // by polygon index

  // ---- Backdrop, rain and first-person overlay.
  void SpawnRainParticle(CRainParticle* particle);
  void RespawnRainParticle(CRainParticle* particle);
  int32_t RainLength();
  void SetRainSpeeds(CRainParticle* particle);
  void DrawOverlayPart(const CTextureRef& picture, int64_t x, int64_t y, int64_t sx, int64_t sy, int64_t w,
                       int64_t h, bool mirrored);
  CRandom* m_random = nullptr;  // not owned
};

// a + random(32768) * (b - a) / 32767: a to b, the product in 64 bits so that any range
// of 32-bit values is spread evenly. a without a generator.
int32_t RandomInRange(CRandom* random, int32_t a, int32_t b);

