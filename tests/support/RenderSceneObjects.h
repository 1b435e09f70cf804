#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "media/RenderRecords.h"
#include "support/RenderScene.h"

// What a scene learns for the objects of the two bands: object records of every render
// kind, placed in a cell's lower or upper band.

// One layer of an object record: its picture and palette, and its x and y, which are
// positions in 1/64 world unit or signed offsets in pixels by the render kind.
struct CObjectLayer {
  int32_t layer;  // 0 to 6
  uint16_t picture;
  uint16_t palette;
  int32_t x;
  int32_t y;
};

// A position inside the cell in world units, as object records hold it.
constexpr int32_t ObjectPosition(int32_t units) { return units << 6; }
// The high byte of a door frame: bits 0-1 the opening mode, 2-7 the amount.
constexpr uint8_t DoorBits(int32_t mode, int32_t amount) { return static_cast<uint8_t>((mode & 3) | (amount << 2)); }

// An object record of a render kind with the high byte of its first word, its layers
// and its extra word (a height, a common height or the white-leaf bit).
RenderObjectRecord SceneObject(uint8_t kind, uint8_t high, std::initializer_list<CObjectLayer> layers,
                               uint16_t extra = 0);

// The record added to the scene's table and named by the cell's lower or upper object;
// its index.
uint16_t PlaceLowerObject(CRenderScene* scene, int32_t column, int32_t row, const RenderObjectRecord& object);
uint16_t PlaceUpperObject(CRenderScene* scene, int32_t column, int32_t row, const RenderObjectRecord& object);

// A view 480 x 1200: with the game's camera everything from the floor to a level above
// the ceiling lies inside it two cells ahead and further, so that faces come out
// unclipped.
void UseTallView(CRenderScene* scene);

// A point inside a cell: x from its west edge, a height relative to the eye, z from its
// north edge.
struct CCellPoint {
  int32_t x;
  int32_t height;
  int32_t z;
};
// The points of the cell at offset (dx, dy) from the eye cell where the renderer puts
// them on screen.
std::vector<RenderVertex> ProjectCellPoints(CRenderer* renderer, int32_t dx, int32_t dy,
                                            const std::vector<CCellPoint>& points);
// The depth rule's light for a vertex at a depth.
uint16_t DepthRuleLight(const CRenderer& renderer, uint16_t light, int32_t depth);

// The pictures a furnished scene gives its contents, from this id on (tests pick theirs
// below it): a door's frame, leaves and sub-pictures, uprights, roofs 256 wide as the
// shape faces' filler reads them, panels, screens, gates, creatures, items and
// decorations, each of one colour of its own (RenderSceneUprights).
constexpr uint16_t kFurnishingPictures = 200;

// Every open floor cell of the scene gets, by a hash of its place: an object of one of
// the lower-band kinds (doors most often, in every opening mode), a decoration set of
// upright, flat and piled decorations (some glowing, some with decorations 4 to 7),
// creatures with and without hit pictures, and in some cells ground items, a sprite, a
// panel or shape object above, an upper decoration set; some lower and upper blocks get
// roofs. The view's held pictures are set.
void FurnishScene(CRenderScene* scene);
