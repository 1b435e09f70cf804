/*
 * Fills a test scene's picture, creature and ground item tables and packs decoration words.
 * SetUprightPicture stores a one-colour picture, and UseHeldPictures points the view at pictures
 * the scene already holds, so those must be set first. The two Add functions put an empty entry at
 * index 0 before their first real one, so the first index they return is 1.
 */
#include "support/RenderSceneUprights.h"

#include <vector>

#include "support/PictureRecords.h"

namespace {

// Past every colour of the scene's own pictures.
constexpr uint16_t kFirstUprightColour = 0xC000;

}  // namespace

// Fourteen bits of the id are kept, so the sum stays within 0xC000 to 0xFFFF: id 5 gives 0xC005,
// and so does id 0x4005.
uint16_t UprightPictureColour(uint16_t id) { return static_cast<uint16_t>(kFirstUprightColour + (id & 0x3FFF)); }

void SetUprightPicture(CRenderScene* scene, uint16_t id, int32_t w, int32_t h, int8_t anchor) {
  const uint16_t colour = UprightPictureColour(id);
  scene->SetPicture(id, PalRecordBytes(w, h, [](int32_t, int32_t) { return uint8_t{0}; }, {colour}));
  // The table only grows; ids skipped on the way get anchor row 0.
  if (scene->anchorRows.size() <= id) scene->anchorRows.resize(id + 1u, 0);
  scene->anchorRows[id] = anchor;
}

void UseHeldPictures(CRenderScene* scene, uint16_t first, uint16_t second) {
  auto held = [scene](uint16_t id) -> const CPicture* {
    return id != 0 && id < scene->pictureObjects.size() ? scene->pictureObjects[id].get() : nullptr;
  };
  scene->view.heldPicture1 = held(first);
  scene->view.heldPicture2 = held(second);
}

uint16_t AddCreature(CRenderScene* scene, const RenderCreatureRecord& creature) {
  if (scene->creatures.empty()) scene->creatures.push_back(RenderCreatureRecord{});
  scene->creatures.push_back(creature);
  return static_cast<uint16_t>(scene->creatures.size() - 1);
}

uint16_t AddGroundItemSet(CRenderScene* scene, const CGroundItems& pictures) {
  std::vector<uint16_t>& sets = scene->groundItemSets;
  if (sets.empty()) sets.resize(CRenderer::kGroundItemPlaces, 0);
  sets.insert(sets.end(), pictures.begin(), pictures.end());
  // The sets lie end to end, so with the empty set and one more the quotient is 2 and the index 1.
  return static_cast<uint16_t>(sets.size() / CRenderer::kGroundItemPlaces - 1);
}

uint16_t DecorationPlacement(int32_t ix, int32_t iz, int32_t ih, bool turns) {
  // Adding one lets -1 fit as 0 in a five-bit field. For x 0, z 2, height -1 and no turning the
  // word is 1 | 3 << 5 | 0, which is 0x61.
  return static_cast<uint16_t>(((ix + 1) & 31) | ((iz + 1) & 31) << 5 | ((ih + 1) & 31) << 10 | (turns ? 0x8000 : 0));
}
