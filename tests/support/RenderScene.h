#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/Picture.h"
#include "media/RenderRecords.h"
#include "media/Renderer.h"
#include "media/ViewRecord.h"

// The scene's pictures. Every texel has a colour of its own across all of them
// (DecodeSceneTexel tells picture and texel back); floors, ceilings and undersides are
// 256 wide as their fillers read them, the others differ in width and height so that
// texture coordinates show which one a polygon took.
enum : uint16_t {
  kScenePictureFloor = 1,       // 256 x 32, floor definition 1's picture A
  kScenePictureFloorB = 2,      // 256 x 32
  kScenePictureFloorC = 3,      // 256 x 32
  kScenePictureCeiling = 4,     // 256 x 16, the map ceiling
  kScenePictureUnderside = 5,   // 256 x 8, the upper block's third picture
  kScenePictureWall = 6,        // 48 x 32, the lower block
  kScenePictureUpperWall = 7,   // 40 x 24, the upper block
  kScenePicturePit = 8,         // 24 x 40, the pit's picture A
  kScenePictureDecoration = 9,  // 48 x 40, on lower walls (their row length, as high)
  kScenePictureMaskD = 10,      // BIT 256 x 32: the left half of each row
  kScenePictureMaskE = 11,      // BIT 256 x 32: the top half of the rows
  kScenePictureSky = 12,        // PAL 760 x 110, the sky strip; in bands, not decoded
  kScenePictureCount = 13,      // id 0 stays empty
};

// The scene's floor definitions (0 is an empty definition, as neighbours of cells
// without a floor read it) and object records (0 is none).
enum : uint16_t {
  kSceneFloorPlain = 1,
  kSceneFloorPit = 2,
  kSceneObjectLowerBlock = 1,
  kSceneObjectUpperBlock = 2,
};

// Lights the map gives its cells unless a test sets others.
constexpr uint16_t kSceneLowerLight = 240;
constexpr uint16_t kSceneUpperLight = 180;

// The picture and texel of a colour of the scene's pictures; false for any other colour.
bool DecodeSceneTexel(uint16_t colour, uint16_t* picture, int32_t* u, int32_t* v);

// A polygon of the renderer's list in the order added, with its slices of the pools;
// a solid polygon has no texture coordinates and lights.
struct CEmittedPolygon {
  RenderPolygon polygon;
  PolygonSortKey key;
  std::vector<RenderVertex> vertices;
  std::vector<RenderTexCoord> coords;
  std::vector<uint16_t> lights;
};
std::vector<CEmittedPolygon> CollectPolygons(const CRenderer& renderer);

// A view record and its render tables, laid out from a text map for the renderer's
// tests and benchmarks. One character a cell, rows from north to south:
//   '.'  floor                       ' '  nothing (no floor definition)
//   'o'  pit                         '#'  a block in both bands
//   'l'  a block in the lower band   'u'  a block in the upper band, over a floor
// The view is roofed with the scene's ceiling picture unless SetOpenSky is called; the
// sky is the scene's sky strip.
// Tables are plain vectors that tests may change; Attach points the view record at
// them again (Prepare calls it).
class CRenderScene {
 public:
  static constexpr int32_t kSurfaceWidth = 480;
  static constexpr int32_t kSurfaceHeight = 320;

  explicit CRenderScene(const std::vector<std::string>& map);
  CRenderScene(const CRenderScene&) = delete;
  CRenderScene& operator=(const CRenderScene&) = delete;

  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  RenderCellRecord& Cell(int32_t column, int32_t row);
  RenderCellExtra& Extra(int32_t column, int32_t row);

  // The player at (column + unitsX / 1024, row + unitsY / 1024) cells, heading in
  // 16.16 degrees.
  void PlacePlayer(int32_t column, int32_t row, int32_t unitsX, int32_t unitsY, uint32_t heading);
  // Fog start and far distance in whole cells.
  void SetDistances(int32_t fogCells, int32_t farCells);
  void SetOpenSky(bool open);
  // The view's place and size inside a surface of the given size (the surface grows to
  // hold the view).
  void SetView(int32_t x, int32_t y, int32_t width, int32_t height, int32_t surfaceWidth = kSurfaceWidth,
               int32_t surfaceHeight = kSurfaceHeight);

  uint16_t AddFloorDefinition(const RenderFloorDefinition& definition);
  uint16_t AddObject(const RenderObjectRecord& object);
  uint16_t AddDecorationSet(const RenderDecorationSet& set);
  // A picture record under an id (an empty record empties the slot); the table grows
  // to hold it.
  void SetPicture(uint16_t id, const std::vector<uint8_t>& record);
  // A palette of the colours under an id.
  void SetColourTable(uint16_t id, const std::vector<uint16_t>& colours);

  // The view record pointed at the current tables and surface.
  void Attach();
  // Another view record (a game view's) given the scene's picture and colour tables
  // and its sky; Attach first.
  void LendPictures(ViewRecord* record) const;
  // Attach, SetupCamera, SetupView and an empty polygon list: the renderer stands ready
  // for emitters.
  CRenderer& Prepare();

  ViewRecord view;
  std::unique_ptr<CRenderer> renderer;
  std::vector<uint16_t> surface;
  std::vector<RenderCellRecord> cells;
  std::vector<RenderCellExtra> extras;
  std::vector<RenderFloorDefinition> floors;
  std::vector<RenderObjectRecord> objects;
  std::vector<RenderDecorationSet> decorationSets;
  std::vector<std::unique_ptr<CPicture>> pictureObjects;  // by id; null: an empty slot
  std::vector<const CPicture*> pictures;
  std::vector<std::unique_ptr<CPalette>> paletteObjects;
  std::vector<const CPalette*> colourTables;
  std::vector<int8_t> anchorRows;
  std::vector<uint16_t> groundItemSets;
  std::vector<RenderCreatureRecord> creatures;

 private:
  int32_t m_width;
  int32_t m_height;
};
