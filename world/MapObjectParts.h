#pragma once

#include <cstdint>

#include "media/Picture.h"
#include "media/RenderRecords.h"
#include "world/MapObject.h"

class CPlacedObject;

// Small pieces the map-object kinds share when they describe cells and read instances.

// An instance's flags and state word; a missing instance reads as 0 for both.
uint8_t GetInstanceFlags(const CPlacedObject* inst);
uint16_t GetInstanceState(const CPlacedObject* inst);
// Closed, off, picked, cut or disabled, by kind (flag 0x02).
inline bool IsInstanceUsed(const CPlacedObject* inst) { return (GetInstanceFlags(inst) & 0x02) != 0; }
// A missing instance counts as visible.
inline bool IsInstanceShown(const CPlacedObject* inst) {
  return inst == nullptr || (GetInstanceFlags(inst) & 0x01) != 0;
}

// Frame k of an object; 0 for no object.
inline uint16_t GetFrameOf(const CMapObject* object, int32_t k) { return object ? object->GetFrameId(k) : 0; }
// The frame of a group starting at first, picked by the counter.
inline uint16_t GetGroupFrame(const CMapObject* object, int32_t first, uint32_t counter, uint32_t count) {
  return GetFrameOf(object, first + static_cast<int32_t>(CMapObject::PickFrame(counter, count)));
}
inline uint8_t GetCountA(const CMapObject* object) { return object ? object->m_frameCountA : 0; }
inline uint8_t GetCountB(const CMapObject* object) { return object ? object->m_frameCountB : 0; }
inline int32_t GetKind(const CMapObject* object) { return object ? object->m_kind : 0; }
inline bool IsNightOnlyObject(const CMapObject* object) { return object && object->IsNightOnly(); }
// The palette's id; 0 for no palette.
inline uint16_t GetPaletteId(const CPalette* palette) { return palette ? palette->m_paletteId : 0; }

// The render kind in the low byte; the high byte stays.
inline void SetRenderKind(RenderObjectRecord* record, uint8_t kind) {
  record->kind = static_cast<uint16_t>((record->kind & 0xFF00) | kind);
}
inline void SetLayer(RenderObjectRecord* record, int32_t layer, uint16_t picture, uint16_t palette) {
  record->pictures[layer] = picture;
  record->palettes[layer] = palette;
}
inline void SetLayer(RenderObjectRecord* record, int32_t layer, uint16_t picture, uint16_t palette, int32_t x,
                     int32_t y) {
  SetLayer(record, layer, picture, palette);
  record->x[layer] = static_cast<uint16_t>(x);
  record->y[layer] = static_cast<uint16_t>(y);
}
inline void SetCentredLayer(RenderObjectRecord* record, int32_t layer, uint16_t picture, uint16_t palette) {
  SetLayer(record, layer, picture, palette, RenderObjectRecord::kCentred, RenderObjectRecord::kCentred);
}

// The light only rises; it stops at the top of its word however far a world's counts
// would shift it.
void RaiseLight(uint16_t* light, uint64_t amount);
// light += 16 << shift.
void RaiseLightShifted(uint16_t* light, uint32_t shift);
