#pragma once

#include <array>
#include <cstdint>

#include "media/RenderRecords.h"
#include "support/RenderScene.h"

// What a scene learns for upright pictures: pictures of any size with their anchor
// rows, creatures, ground item sets and decoration sets. Index 0 of the creature and
// ground item tables stays empty, as it stands for none.

// The colour of every texel of an upright picture of the scene: its id, over the range
// that the scene's own pictures leave free.
uint16_t UprightPictureColour(uint16_t id);

// A PAL picture of w x h under an id, every texel UprightPictureColour(id) (transparent
// nowhere), its anchor row set; a size of 0 makes a record that is there but empty.
void SetUprightPicture(CRenderScene* scene, uint16_t id, int32_t w, int32_t h, int8_t anchor = 0);
// The scene's pictures under these ids become the view's held pictures 1 and 2 (0: none).
void UseHeldPictures(CRenderScene* scene, uint16_t first, uint16_t second);

uint16_t AddCreature(CRenderScene* scene, const RenderCreatureRecord& creature);
using CGroundItems = std::array<uint16_t, CRenderer::kGroundItemPlaces>;
uint16_t AddGroundItemSet(CRenderScene* scene, const CGroundItems& pictures);

// A decoration placement word: x, z and height indices 0 to 30 (-1 just outside the
// cell), and whether the decoration turns to its side view at grazing angles.
uint16_t DecorationPlacement(int32_t ix, int32_t iz, int32_t ih, bool turns = false);
