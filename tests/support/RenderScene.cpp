/*
 * Builds a small renderer world from a text map and lets tests read back what was drawn. The
 * constructor turns characters into cell and object records, makes the pictures and points the
 * view record at the tables; Prepare then readies the renderer, and CollectPolygons and
 * DecodeSceneTexel inspect its output. The view record holds raw pointers into the scene's
 * vectors, so a change that may reallocate a table or replace a picture needs Attach before the
 * renderer reads the record again. The coded pictures share one numbering of colours, which ties
 * FirstColour, CodedPicture and DecodeSceneTexel together.
 */
#include "support/RenderScene.h"

#include <algorithm>
#include <utility>

#include "support/PictureRecords.h"

namespace {

constexpr uint16_t kFogColour = 0xF81F;  // no scene picture has it

// Size in texels and encoding; mask selects MaskPicture over CodedPicture and takes the picture
// out of the colour numbering.
struct CScenePicture {
  uint16_t id;
  int32_t width;
  int32_t height;
  bool mask;
};

// The order fixes the colours, as FirstColour adds up the sizes before an entry. Sizes are even
// because CodedPicture cuts them into 2 x 2 blocks. The coded ones use colours 1 to 36096
// (0x8D00), below the sky's 0xA000; another picture has to fit in that gap to keep the colours
// distinct.
constexpr CScenePicture kScenePictures[] = {
    {kScenePictureFloor, 256, 32, false},     {kScenePictureFloorB, 256, 32, false},
    {kScenePictureFloorC, 256, 32, false},    {kScenePictureCeiling, 256, 16, false},
    {kScenePictureUnderside, 256, 8, false},  {kScenePictureWall, 48, 32, false},
    {kScenePictureUpperWall, 40, 24, false},  {kScenePicturePit, 24, 40, false},
    {kScenePictureDecoration, 48, 40, false}, {kScenePictureMaskD, 256, 32, true},
    {kScenePictureMaskE, 256, 32, true},
};

// The first colour of each picture: the pictures' texels are numbered one after the
// other from colour 1, row by row.
uint32_t FirstColour(uint16_t id) {
  uint32_t colour = 1;
  for (const CScenePicture& picture : kScenePictures) {
    if (picture.id == id) return colour;
    // Masks hold no colours and take no numbers. The wall follows three floors of 8192, a ceiling
    // of 4096 and an underside of 2048, so it starts at 1 + 30720 = 30721.
    if (!picture.mask) colour += static_cast<uint32_t>(picture.width * picture.height);
  }
  // No picture starts at colour 0, so 0 tells that the id is not in the table.
  return 0;
}

// VQ16, one code a 2 x 2 block (code 0, the transparent block, unused), every texel
// its own colour.
std::vector<uint8_t> CodedPicture(const CScenePicture& picture) {
  const uint32_t first = FirstColour(picture.id);
  const int32_t w = picture.width;
  // Row by row from the first colour: texel (7, 5) of the wall gets 30721 + 5 * 48 + 7 = 30968.
  auto colour = [&](int32_t u, int32_t v) { return static_cast<uint16_t>(first + v * w + u); };
  std::vector<ColourQuad> codebook(1, ColourQuad{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
  for (int32_t by = 0; by < picture.height / 2; ++by) {
    for (int32_t bx = 0; bx < w / 2; ++bx) {
      // Blocks are pushed in the order the code formula below counts them, the 1 there stepping
      // over code 0: block (3, 2) of the wall is code 2 * 24 + 3 + 1 = 52. Changing one without
      // the other would scramble the picture.
      codebook.push_back({colour(2 * bx, 2 * by), colour(2 * bx + 1, 2 * by), colour(2 * bx, 2 * by + 1),
                          colour(2 * bx + 1, 2 * by + 1)});
    }
  }
  return BlockRecordBytes(
      2, w, picture.height, [w](int32_t bx, int32_t by) { return static_cast<uint32_t>(by * (w / 2) + bx + 1); },
      codebook);
}

std::vector<uint8_t> MaskPicture(const CScenePicture& picture) {
  // Mask D sets x below 128 in every row, mask E sets every x in rows 0 to 15.
  const bool leftHalf = picture.id == kScenePictureMaskD;
  return MaskRecordBytes(picture.width, picture.height, [&](int32_t x, int32_t y) {
    return leftHalf ? x < picture.width / 2 : y < picture.height / 2;
  });
}

// The sky strip in 16 x 16 bands of colours above every coded one.
std::vector<uint8_t> SkyPicture() {
  std::vector<uint16_t> colours(256);
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint16_t>(0xA000 + i);
  // u / 48 ends at 759 / 48 = 15 and v / 7 at 109 / 7 = 15, so the index stays within the 256
  // colours. Texel (100, 50) gives 2 * 16 + 7 = 39, colour 0xA027.
  return PalRecordBytes(
      760, 110, [](int32_t u, int32_t v) { return static_cast<uint8_t>((u / 48) * 16 + v / 7); }, colours);
}

// pictures[1], where FurnishScene's roofed blocks name their roof, stays 0 here.
RenderObjectRecord BlockObject(uint16_t face) {
  RenderObjectRecord object{};
  object.kind = kRenderKindBlock;
  object.pictures[0] = face;
  object.pictures[2] = kScenePictureUnderside;
  return object;
}

}  // namespace

// Finds the picture whose range of colours holds this one and undoes CodedPicture's sum: 30968 -
// 30721 = 247 in the wall, so u = 247 % 48 = 7 and v = 247 / 48 = 5. The outputs are written only
// on a match. Colour 0, to which SetView clears the surface, matches nothing.
bool DecodeSceneTexel(uint16_t colour, uint16_t* picture, int32_t* u, int32_t* v) {
  for (const CScenePicture& p : kScenePictures) {
    if (p.mask) continue;
    const uint32_t first = FirstColour(p.id);
    if (colour < first || colour >= first + static_cast<uint32_t>(p.width * p.height)) continue;
    *picture = p.id;
    *u = static_cast<int32_t>(colour - first) % p.width;
    *v = static_cast<int32_t>(colour - first) / p.width;
    return true;
  }
  return false;
}

std::vector<CEmittedPolygon> CollectPolygons(const CRenderer& renderer) {
  const CPolygonList& list = renderer.GetPolygons();
  const CVertexPools& pools = renderer.GetPools();
  std::vector<CEmittedPolygon> emitted;
  for (int32_t i = 0; i < list.count; ++i) {
    CEmittedPolygon e;
    e.polygon = list.polygons[static_cast<size_t>(i)];
    e.key = list.keys[static_cast<size_t>(i)];
    const RenderPolygon& p = e.polygon;
    // The polygon's first indices are offsets into separate pools, so vertex k takes its position,
    // coordinates and light from three different places.
    for (int32_t k = 0; k < p.vertexCount; ++k) {
      e.vertices.push_back(pools.positions[static_cast<size_t>(p.firstVertex + k)]);
      // The other two indices of a solid polygon are not read, which leaves coords and lights
      // empty.
      if (p.type == kPolygonSolid) continue;
      e.coords.push_back(pools.texCoords[static_cast<size_t>(p.firstTexCoord + k)]);
      e.lights.push_back(pools.lights[static_cast<size_t>(p.firstLight + k)]);
    }
    emitted.push_back(std::move(e));
  }
  return emitted;
}

CRenderScene::CRenderScene(const std::vector<std::string>& map)
    : renderer(std::make_unique<CRenderer>()), m_width(0), m_height(static_cast<int32_t>(map.size())) {
  // The longest line sets the width; shorter ones are read below as if padded with spaces.
  for (const std::string& line : map) m_width = std::max(m_width, static_cast<int32_t>(line.size()));

  // Entry 0 of each table stays blank so that a cell's index 0 means none. Floors and objects
  // added later therefore number from 3, decoration sets from 1.
  floors.resize(3, RenderFloorDefinition{});
  floors[kSceneFloorPlain].pictureA = kScenePictureFloor;
  floors[kSceneFloorPit].pictureA = kScenePicturePit;
  floors[kSceneFloorPit].flags = RenderFloorDefinition::kPit;
  objects.resize(3, RenderObjectRecord{});
  objects[kSceneObjectLowerBlock] = BlockObject(kScenePictureWall);
  objects[kSceneObjectUpperBlock] = BlockObject(kScenePictureUpperWall);
  decorationSets.resize(1, RenderDecorationSet{});

  cells.assign(static_cast<size_t>(m_width) * m_height, RenderCellRecord{});
  extras.assign(cells.size(), RenderCellExtra{});
  for (int32_t row = 0; row < m_height; ++row) {
    for (int32_t column = 0; column < m_width; ++column) {
      const std::string& line = map[row];
      const char c = column < static_cast<int32_t>(line.size()) ? line[column] : ' ';
      RenderCellRecord& cell = Cell(column, row);
      RenderCellExtra& extra = Extra(column, row);
      cell.lowerLight = kSceneLowerLight;
      extra.upperLight = kSceneUpperLight;
      // An empty cell still has its lights. Any other character gets a floor, including the block
      // characters and ones the legend does not list.
      if (c == ' ') continue;
      cell.floorDefinition = c == 'o' ? kSceneFloorPit : kSceneFloorPlain;
      if (c == '#' || c == 'l') cell.lowerObject = kSceneObjectLowerBlock;
      if (c == '#' || c == 'u') extra.upperObject = kSceneObjectUpperBlock;
    }
  }

  for (const CScenePicture& picture : kScenePictures) {
    SetPicture(picture.id, picture.mask ? MaskPicture(picture) : CodedPicture(picture));
  }
  SetPicture(kScenePictureSky, SkyPicture());

  view.flags = 0;
  view.ceilingPicture = kScenePictureCeiling;
  view.skyPicture = kScenePictureSky;
  view.fogColour = kFogColour;
  SetDistances(3, 8);
  SetView(0, 0, kSurfaceWidth, kSurfaceHeight);
  PlacePlayer(m_width / 2, m_height / 2, 512, 512, 0);
  // The renderer is given the address of this member, so the scene has to stay where it is while
  // the renderer uses it.
  renderer->SetViewRecord(&view);
  // Comes after the tables, pictures and surface are filled, because it takes their addresses and
  // sizes.
  Attach();
}

RenderCellRecord& CRenderScene::Cell(int32_t column, int32_t row) {
  return cells[static_cast<size_t>(row) * m_width + column];
}

RenderCellExtra& CRenderScene::Extra(int32_t column, int32_t row) {
  return extras[static_cast<size_t>(row) * m_width + column];
}

// The position is in 16.16 cells: 1024 units times 64 make 65536. Column 2 with 512 units gives
// 131072 + 32768 = 163840, the middle of the cell at 2.5.
void CRenderScene::PlacePlayer(int32_t column, int32_t row, int32_t unitsX, int32_t unitsY, uint32_t heading) {
  view.playerX = (column << 16) + (unitsX << 6);
  view.playerY = (row << 16) + (unitsY << 6);
  view.heading = heading;
}

// A cell is 336 units of depth, so the constructor's 3 and 8 cells become 1008 and 2688. Keep the
// fog start below the far distance, as the depth rule divides by their difference.
void CRenderScene::SetDistances(int32_t fogCells, int32_t farCells) {
  view.fogStart = fogCells * 336;
  view.farDistance = farCells * 336;
}

void CRenderScene::SetOpenSky(bool open) {
  view.flags = static_cast<uint16_t>(open ? view.flags | kViewOpenSky : view.flags & ~kViewOpenSky);
}

void CRenderScene::SetView(int32_t x, int32_t y, int32_t width, int32_t height, int32_t surfaceWidth,
                           int32_t surfaceHeight) {
  surfaceWidth = std::max(surfaceWidth, x + width);
  surfaceHeight = std::max(surfaceHeight, y + height);
  // Clears the pixels and may move them, so view.surfacePixels is out of date until the next
  // Attach.
  surface.assign(static_cast<size_t>(surfaceWidth) * surfaceHeight, 0);
  view.viewX = x;
  view.viewY = y;
  view.viewWidth = width;
  view.viewHeight = height;
  view.surfaceWidth = surfaceWidth;
  view.surfaceHeight = surfaceHeight;
  // The pitch counts pixels, not bytes.
  view.surfacePitch = surfaceWidth;
  view.surfaceOrientation = 0;
}

// Returns the index to store in a cell's floorDefinition. The table may move as it grows, so
// Attach again before rendering; the same holds for the two methods below.
uint16_t CRenderScene::AddFloorDefinition(const RenderFloorDefinition& definition) {
  floors.push_back(definition);
  return static_cast<uint16_t>(floors.size() - 1);
}

uint16_t CRenderScene::AddObject(const RenderObjectRecord& object) {
  objects.push_back(object);
  return static_cast<uint16_t>(objects.size() - 1);
}

uint16_t CRenderScene::AddDecorationSet(const RenderDecorationSet& set) {
  decorationSets.push_back(set);
  return static_cast<uint16_t>(decorationSets.size() - 1);
}

void CRenderScene::SetPicture(uint16_t id, const std::vector<uint8_t>& record) {
  if (pictureObjects.size() <= id) pictureObjects.resize(id + 1u);
  // Dropping the old picture first makes an empty record leave a null slot. The raw pointer in
  // pictures is stale from here until Attach.
  pictureObjects[id].reset();
  if (record.empty()) return;
  auto picture = std::make_unique<CPicture>();
  picture->CopyRecord(record.data(), static_cast<uint32_t>(record.size()));
  picture->m_pictureId = id;
  pictureObjects[id] = std::move(picture);
}

void CRenderScene::SetColourTable(uint16_t id, const std::vector<uint16_t>& colours) {
  if (paletteObjects.size() <= id) paletteObjects.resize(id + 1u);
  auto palette = std::make_unique<CPalette>();
  // At least one element is allocated, so an empty list still passes a real array, with a count of
  // 0.
  uint16_t* copy = new uint16_t[colours.empty() ? 1 : colours.size()];
  std::copy(colours.begin(), colours.end(), copy);
  palette->SetColours(copy, static_cast<uint16_t>(colours.size()));
  palette->m_paletteId = id;
  paletteObjects[id] = std::move(palette);
}

// Lends pointers, not copies: the record is usable while the scene lives and its tables stay put.
// After a change, call Attach and lend again.
void CRenderScene::LendPictures(ViewRecord* record) const {
  record->pictures = view.pictures;
  record->pictureCount = view.pictureCount;
  record->colourTables = view.colourTables;
  record->colourTableCount = view.colourTableCount;
  record->pictureAnchorRows = view.pictureAnchorRows;
  record->pictureAnchorRowCount = view.pictureAnchorRowCount;
  record->skyPicture = kScenePictureSky;
}

void CRenderScene::Attach() {
  pictures.assign(pictureObjects.size(), nullptr);
  for (size_t i = 0; i < pictureObjects.size(); ++i) pictures[i] = pictureObjects[i].get();
  colourTables.assign(paletteObjects.size(), nullptr);
  for (size_t i = 0; i < paletteObjects.size(); ++i) colourTables[i] = paletteObjects[i].get();
  // Never shrinks, so rows already set keep their values and new pictures start at 0.
  anchorRows.resize(std::max(anchorRows.size(), pictures.size()), 0);

  view.cellRecords = cells.data();
  view.cellRecordCount = static_cast<uint32_t>(cells.size());
  view.extraCellRecords = extras.data();
  view.extraCellRecordCount = static_cast<uint32_t>(extras.size());
  view.pictures = pictures.data();
  view.pictureCount = static_cast<uint32_t>(pictures.size());
  view.colourTables = colourTables.data();
  view.colourTableCount = static_cast<uint32_t>(colourTables.size());
  view.pictureAnchorRows = anchorRows.data();
  view.pictureAnchorRowCount = static_cast<uint32_t>(anchorRows.size());
  view.floorDefinitions = floors.data();
  view.floorDefinitionCount = static_cast<uint32_t>(floors.size());
  view.objectRecords = objects.data();
  view.objectRecordCount = static_cast<uint32_t>(objects.size());
  view.decorationSets = decorationSets.data();
  view.decorationSetCount = static_cast<uint32_t>(decorationSets.size());
  view.groundItemSets = groundItemSets.data();
  // Ten entries make a set; 25 entries would count as 2 sets, the last five left out.
  view.groundItemSetCount = static_cast<uint32_t>(groundItemSets.size() / 10);
  view.creatureRecords = creatures.data();
  view.creatureRecordCount = static_cast<uint32_t>(creatures.size());
  view.gridWidth = static_cast<uint16_t>(m_width);
  view.gridHeight = static_cast<uint16_t>(m_height);
  view.surfacePixels = surface.data();
}

// Attach goes first so that the set-up steps do not work from pointers that went stale when a test
// changed a table.
CRenderer& CRenderScene::Prepare() {
  Attach();
  renderer->SetupCamera();
  renderer->SetupView();
  renderer->ResetPolygons();
  return *renderer;
}
