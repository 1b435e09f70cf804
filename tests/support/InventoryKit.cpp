/*
 * Makes item types that can be drawn, instances of them, and solid pictures for interface roles.
 * AddType puts a picture, a graphics record and a type into the game, and Add then makes an
 * instance of such a type in the kit's own inventory. SolidPictureRecord supplies the picture
 * bytes for both AddType and ColourRole.
 */
#include "support/InventoryKit.h"

#include <algorithm>
#include <string>

#include "core/Memory.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/Picture.h"
#include "support/PictureRecords.h"
#include "world/ItemDatabase.h"

uint8_t* SolidPictureRecord(int32_t w, int32_t h, uint16_t colour, uint32_t* size) {
  // Each pixel has index 0 and the colour list has one entry, so the whole picture shows that
  // colour.
  const std::vector<uint8_t> bytes = PalRecordBytes(w, h, [](int32_t, int32_t) { return uint8_t{0}; }, {colour});
  uint8_t* record = AllocateBytes(static_cast<uint32_t>(bytes.size()));
  // When the allocation fails the result is null, but size still receives the byte count; test the
  // pointer, not the size.
  if (record) std::copy(bytes.begin(), bytes.end(), record);
  *size = static_cast<uint32_t>(bytes.size());
  return record;
}

// The three records are linked by name: a type "axe" names the graphics "axe_gfx", which names the
// picture "axe_pic". Type names must therefore differ, or two types would share these names.
CItemType* CInventoryKit::AddType(const char* name, uint8_t category, uint8_t subtype, uint32_t value,
                                  uint16_t colour) {
  const std::string pictureName = std::string(name) + "_pic";
  const std::string graphicsName = std::string(name) + "_gfx";
  uint32_t size = 0;
  uint8_t* record = SolidPictureRecord(50, 50, colour, &size);
  m_game->m_pictureStore.AddPicture(record, size, 50, 50, pictureName.c_str());
  auto* graphics = new CItemGraphics;
  graphics->SetName(graphicsName.c_str());
  graphics->m_picture = DuplicateText(pictureName.c_str());
  m_game->m_itemDatabase.m_graphics.Add(graphics);
  auto* type = new CItemType;
  type->SetGame(m_game);
  type->SetName(name);
  type->m_category = category;
  type->m_subtype = subtype;
  type->m_value = value;
  type->m_graphicsName = DuplicateText(graphicsName.c_str());
  m_game->m_itemDatabase.m_itemTypes.Add(type);
  return type;
}

// The instance points at the type itself, so the type has to outlive it.
CItemInstance* CInventoryKit::Add(CItemType* type, uint16_t value) {
  auto* item = new CItemInstance;
  item->m_type = type;
  item->m_value = value;
  inventory.Add(item);
  return item;
}

void CInventoryKit::ColourRole(CGame* game, CInterfaceRole role, const std::vector<uint16_t>& colours, int32_t w, int32_t h,
                               int32_t first) {
  for (size_t piece = 0; piece < colours.size(); ++piece) {
    // Pieces are numbered from first: three colours with first = 4 go to pieces 4, 5 and 6.
    CPicture* picture = game->GetInterfacePicture(role, first + static_cast<int32_t>(piece));
    uint32_t size = 0;
    uint8_t* record = SolidPictureRecord(w, h, colours[piece], &size);
    if (picture) {
      picture->SetRecord(record, size);
    } else {
      // No picture is there to take the record over, so it is released here.
      FreeBytes(record);
    }
  }
}
