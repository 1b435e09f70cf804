/*
 * Makes one-colour pictures, either for the game's picture store or as a pointer array for
 * controls, and fills buildings with frames. Both kinds of picture start from the same record, in
 * which every pixel is index 0 and the colour list has one entry.
 */
#include "support/UiPictures.h"

#include "core/Memory.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/Picture.h"
#include "support/PictureRecords.h"
#include "world/BuildingList.h"

namespace {

std::vector<uint8_t> SolidRecord(int32_t w, int32_t h, uint16_t colour) {
  return PalRecordBytes(w, h, [](int32_t, int32_t) { return uint8_t{0}; }, {colour});
}

}  // namespace

CPicture* AddStorePicture(CGame* game, const char* name, int32_t w, int32_t h, uint16_t colour) {
  const std::vector<uint8_t> bytes = SolidRecord(w, h, colour);
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  // The vector ends with this function, so the store is handed a separate buffer.
  uint8_t* record = AllocateBytes(size);
  if (!record) return nullptr;
  MemCopy(record, bytes.data(), size);
  return game->m_pictureStore.AddPicture(record, size, w, h, name);
}

CSolidPictures::CSolidPictures(const std::vector<Look>& looks) {
  for (const Look& look : looks) {
    if (look.colour == 0) {
      // The null keeps later pictures at the index of their look: colours 5, 0, 7 give a picture,
      // null and a picture, with two owned.
      m_array.push_back(nullptr);
      continue;
    }
    auto picture = std::make_unique<CPicture>();
    const std::vector<uint8_t> record = SolidRecord(look.w, look.h, look.colour);
    picture->CopyRecord(record.data(), static_cast<uint32_t>(record.size()));
    m_array.push_back(picture.get());
    m_owned.push_back(std::move(picture));
  }
}

CSolidPictures::~CSolidPictures() = default;

void AddBuildingFrames(CBuilding* building, const std::vector<CBuildingFrameLook>& frames) {
  for (const CBuildingFrameLook& look : frames) {
    CBuildingFrame* frame = new CBuildingFrame;
    frame->m_pictureName = DuplicateText(look.picture);
    // A negative offset keeps its 16-bit pattern: -3 is stored as 65533.
    frame->m_x = static_cast<uint16_t>(look.x);
    frame->m_y = static_cast<uint16_t>(look.y);
    frame->m_delay = look.delay;
    building->m_frames.Add(frame);
  }
}
