#pragma once

#include <cstdint>

#include "media/RenderPolygon.h"
#include "media/RenderSurface.h"
#include "media/ViewRecord.h"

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

// Per-frame vertex storage; each counter is reset at the start of a frame.
struct CVertexPools {
  RenderVertex positions[kRenderVertexPoolSize];
  RenderTexCoord texCoords[kRenderVertexPoolSize];
  uint16_t lights[kRenderVertexPoolSize];
  int32_t positionCount;
  int32_t texCoordCount;
  int32_t lightCount;
};

struct CPolygonList {
  RenderPolygon polygons[kRenderPolygonPoolSize];
  PolygonSortKey keys[kRenderPolygonPoolSize];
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

struct COcclusionState {
  static constexpr int32_t kColumns = 800;  // the widest view
  static constexpr int32_t kSpans = 50;
  int16_t lowerColumns[kColumns];  // span number per column, -1 for none
  int16_t upperColumns[kColumns];
  COccluderSpan spans[kSpans];
  int32_t spanCount;
};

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

 private:
  // Steps of SetupCamera and SetupView, which give them the far distance and the scale.
  void ComputeBackdropRows();
  void ComputeSkyScroll();
  // The corner or point at (rx, ry) from the eye turned into view space by the right
  // vector. For the axis headings the vector is 1024 times a unit, so this is exact.
  CViewCorner Rotate(int32_t rx, int32_t ry) const;
  CViewCorner ComputeCorner(int32_t dx, int32_t dy) const;
  void ClearCornerCache();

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
};

