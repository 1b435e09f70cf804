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

// A corner of a face inside a cell (x and z in world units from the cell's north-west
// corner, the height from the eye) with its texture coordinates.
struct CDecorationCorner {
  int32_t x;
  int32_t height;
  int32_t z;
  int32_t u;
  int32_t v;
};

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

// ---- Roof shapes, upper panels and lower-band objects.

// The shape catalogue, generated once from the families of roof slopes, corner pieces,
// slopes with corner pieces and ramps: shapes 0 to 59, each a list of faces over its own
// points. Points are cell-local (x from the cell's west edge, height above the base, z
// from its north edge); every face vertex names a point of its shape and carries its
// texture coordinates in 1/16 texel.
struct CShapePoint {
  int16_t x;
  int16_t height;
  int16_t z;
};
struct CShapeVertex {
  uint8_t point;  // within the shape's points
  int16_t u;
  int16_t v;
};
struct CShapeFace {
  uint16_t firstVertex;
  uint8_t vertexCount;  // 3 or 4
};
struct CShapeEntry {
  uint16_t firstPoint;
  uint8_t pointCount;
  uint16_t firstFace;
  uint8_t faceCount;
};
struct CShapeCatalogue {
  static constexpr int32_t kShapeCount = 60;
  static constexpr int32_t kMaxShapePoints = 16;
  static constexpr int32_t kPointCapacity = 480;
  static constexpr int32_t kFaceCapacity = 176;
  static constexpr int32_t kVertexCapacity = 584;
  CShapeEntry shapes[kShapeCount];
  CShapePoint points[kPointCapacity];
  CShapeFace faces[kFaceCapacity];
  CShapeVertex vertices[kVertexCapacity];
  int32_t pointCount;
  int32_t faceCount;
  int32_t vertexCount;
};
const CShapeCatalogue& GetShapeCatalogue();

// An upright face of a cell from its first to its second end (cell-local x and z), its
// top to its bottom (heights relative to the eye), with the texture coordinates at its
// ends and at its top and bottom. Clipped in the order first end top, second end top,
// second end bottom, first end bottom.
struct CCellFace {
  int32_t x1;
  int32_t z1;
  int32_t x2;
  int32_t z2;
  int32_t top;
  int32_t bottom;
  int32_t u1;
  int32_t u2;
  int32_t vTop;
  int32_t vBottom;
};

// A cell as the lower-object emitters see it: its place in the grid, its offset from the
// eye cell and the light of its lower band.
struct CObjectCell {
  int32_t column;
  int32_t row;
  int32_t dx;
  int32_t dy;
  uint16_t light;
};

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

  // ---- Upright pictures, creatures, ground items and decorations.
  // Upright pictures face the viewer: screen rectangles scaled with their depth. One that
  // crosses the middle height on screen is cut there into a lower part (class 3) and an
  // upper part (class 5), unless it is drawn unsplit.
  // Where an upright picture came to lie: its depth, its scale (a picture pixel spans
  // scale / 1024 screen pixels) and its screen rectangle in 1/16 pixel.
  static constexpr int32_t kGroundItemPlaces = 10;  // picture ids in a ground item set
  struct CUprightPlacement {
    int32_t depth;
    int32_t scale;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
  };
  // ((addend + D) * 1024 / depth) * W / reference width.
  int32_t ProjectedPictureScale(int32_t addend, int32_t depth) const;
  // The screen row (1/16 pixel) of the middle height at a depth.
  int32_t MiddleHeightRow(int32_t depth) const;
  // The picture at the point (x, height, z) of the cell at offset (dx, dy), its anchor
  // row on the point, counted from the top when top-anchored, else from the bottom.
  // False when the point lies at or before the near plane or at or beyond the far one;
  // a picture that does not resolve is placed but adds nothing.
  bool EmitUprightPicture(int32_t dx, int32_t dy, int32_t x, int32_t height, int32_t z, int32_t addend,
                          bool topAnchored, bool glow, bool unsplit, uint16_t picture, uint16_t palette,
                          uint16_t light, CUprightPlacement* placement);
  // A picture hung on another at an offset in the base picture's pixels, from the base's
  // top-left corner at its scale.
  void EmitAttachedPicture(int32_t baseLeft, int32_t baseTop, int32_t xOffset, int32_t yOffset, int32_t baseScale,
                           int32_t depth, bool glow, bool unsplit, uint16_t picture, uint16_t palette, uint16_t light);
  // The ground item set piled at a point of the cell at offset (dx, dy): each later
  // picture's key a unit nearer than the one before.
  void EmitDecorationPicture(int32_t dx, int32_t dy, int32_t x, int32_t height, int32_t z, uint16_t groundItemSet,
                             uint16_t light);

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

  // ---- Roof shapes, upper panels and lower-band objects.
  // EmitLowerObject hands the cell's lower object to the emitter of its render kind;
  // kinds drawn elsewhere and unknown kinds draw nothing here. Every picture that does
  // not resolve, or has no pixels, draws nothing, since the faces are sized by it.
  // Kinds 1 and 7: one upright picture with up to five pictures attached to it.
  void EmitStandingObject(const CObjectCell& cell, const RenderObjectRecord& object);
  // Kind 3: the frame, cut at the middle height, its sub-pictures and the door leaf.
  void EmitDoorFrame(const CObjectCell& cell, const RenderObjectRecord& object);
  // Kind 4: four pictures at the corners of a square that follows the heading.
  void EmitPillar(const CObjectCell& cell, const RenderObjectRecord& object);
  // One of the pillar's pictures standing on the point (x, floor, z), uncut.
  void EmitEdgePicture(const CObjectCell& cell, int32_t x, int32_t z, uint16_t picture, uint16_t palette,
                       bool mirrored);
  // Kind 5: up to six upright pictures on the floor.
  void EmitPictureGroup(const CObjectCell& cell, const RenderObjectRecord& object);
  // Kind 9: a face on two opposite cell edges, each with its sub-pictures.
  void EmitGateFaces(const CObjectCell& cell, const RenderObjectRecord& object);
  // Kind 10: one face across the cell, turned toward the viewer.
  void EmitScreenFace(const CObjectCell& cell, const RenderObjectRecord& object);
  // Kind 12: one upright picture above the floor.
  void EmitRaisedPicture(const CObjectCell& cell, const RenderObjectRecord& object);
  // Kind 13: up to six upright pictures at one common height.
  void EmitRaisedGroup(const CObjectCell& cell, const RenderObjectRecord& object);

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

  // ---- Upright pictures, creatures, ground items and decorations.
  // How a screen rectangle is added: picture A (0 with a held-picture flag), its flags
  // and light; its sort class when drawn whole; whether it may be cut at the middle
  // height, and how much nearer than the rectangle the upper part's depth lies.
  struct CUprightStyle {
    uint16_t picture;
    uint16_t palette;
    uint8_t flags;
    uint16_t light;
    int8_t sortClass;
    bool cut;
    int32_t upperLift;
  };
  // The shift (along world x, along world y) that keeps the ground items of the cells
  // nearest the viewer inside the strip of floor the view shows.
  void ShiftGroundItems(int32_t column, int32_t row, int32_t* t, int32_t* o) const;
  // The band a decoration set stands in: its base height, light and sort class, the
  // cell's lower light for what falls below the middle height, and how much nearer
  // than the wall behind it a flat decoration's key lies.
  struct CDecorationBand {
    bool upper;
    int32_t base;
    uint16_t light;
    uint16_t lowerLight;
    int8_t sortClass;
    int32_t depthLift;
  };
  // A flat decoration's face in its cell: what it shows, how, and its four corners. A
  // face with a drop side is not drawn when it lies wholly right of the view's centre
  // (1) or wholly left of it (-1).
  struct CDecorationFace {
    uint8_t type;
    uint16_t picture;
    uint16_t palette;
    bool glow;
    int32_t dropSide;
    CDecorationCorner corners[4];
  };
  // A decoration at a point of the cell, facing the viewer.
  void EmitUprightDecoration(int32_t dx, int32_t dy, int32_t x, int32_t height, int32_t z, uint16_t picture,
                             uint16_t palette, const CDecorationBand& band);
  // Decoration k of the set, lying against a cell edge.
  void EmitFlatDecoration(int32_t dx, int32_t dy, const RenderDecorationSet& set, int32_t k,
                          const CDecorationBand& band);
  void EmitDecorationFace(int32_t dx, int32_t dy, const CDecorationFace& face, const CDecorationBand& band);
  // Corners of the face (or of a part of it) clipped and added.
  void AddDecorationFace(int32_t dx, int32_t dy, const CDecorationFace& face, const CDecorationCorner* corners,
                         int32_t count, uint16_t light, int8_t sortClass, int32_t depthLift);
  // The anchor row of a picture; 0 for an id past the table.
  int32_t GetAnchorRow(uint16_t picture) const;
  const RenderCreatureRecord* GetCreatureRecord(uint32_t index) const;  // 0 is none
  const uint16_t* GetGroundItemSet(uint32_t index) const;               // ten ids; 0 is none
  // A point of the cell at offset (dx, dy) on screen, with its depth; false at or
  // before the near plane or at or beyond the far one.
  bool ProjectUprightPoint(int32_t dx, int32_t dy, int32_t x, int32_t height, int32_t z, RenderVertex* screen);
  // The rectangle left, top, right, bottom at a depth with u from u0 to u1 and v from
  // 0 to vEnd, cut at the middle height when the style allows it and the rectangle
  // straddles it; a whole rectangle above that height sorts with the upper band.
  void EmitUprightRect(const int32_t rect[4], int32_t depth, int32_t u0, int32_t u1, int32_t vEnd,
                       const CUprightStyle& style);
  // One rectangle clipped to the view and added as type 11; true when it was added.
  bool AddUprightRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t depth, int32_t u0,
                      int32_t u1, int32_t v0, int32_t v1, const CUprightStyle& style, int8_t sortClass);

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

  // ---- Roof shapes, upper panels and lower-band objects.
  static bool IsRenderKind(const RenderObjectRecord* object, uint8_t kind);
  // The face's corners through the point transform, with its texture coordinates, clipped
  // and added with flags 0 or those given; the new polygon's key, or null when nothing
  // was added.
  PolygonSortKey* AddCellFace(int32_t dx, int32_t dy, const CCellFace& face, uint16_t picture, uint16_t palette,
                              uint8_t flags, uint16_t light, int8_t sortClass);
  // The greatest depth of the face's corners: the far depth of its key.
  int32_t GetFaceFarDepth(int32_t dx, int32_t dy, const CCellFace& face);
  // A face cut at the middle height when it crosses it: the lower part in the lower band,
  // the upper part (or a face wholly above) in the upper band; every part's key gets the
  // far depth given.
  void AddCutFace(const CObjectCell& cell, const CCellFace& face, uint16_t picture, uint16_t palette, uint8_t flags,
                  uint16_t light, int32_t farDepth);
  // Kinds 5 and 13: each picture of the group standing at one height.
  void EmitUprightGroup(const CObjectCell& cell, const RenderObjectRecord& object, int32_t height);
};

// The screen rectangle (left, top, right, bottom; 1/16 pixel) of a w x h picture centred
// on a point across, its anchor row (counted from the bottom) on the point.
void CentredUprightRect(const RenderVertex& point, int32_t scale, int32_t w, int32_t h, int32_t anchor,
                        int32_t rect[4]);

// a + random(32768) * (b - a) / 32767: a to b, the product in 64 bits so that any range
// of 32-bit values is spread evenly. a without a generator.
int32_t RandomInRange(CRandom* random, int32_t a, int32_t b);

