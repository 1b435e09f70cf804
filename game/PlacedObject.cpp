/*
 * Sets up and frees a placed object and passes its world record through one routine for both
 * directions. Writing uses the newest layout, while reading follows the version, which decides
 * where the state stands.
 */
#include "game/PlacedObject.h"

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Text.h"

CPlacedObject::CPlacedObject()
    : m_firstText(nullptr),
      m_secondText(nullptr),
      m_state(0),
      m_id(0),
      m_containerId(0),
      m_flags(kFlagActive),
      m_x(kNoPosition),
      m_y(kNoPosition),
      m_stateByte(0),
      m_initialFlags(kFlagActive) {}

CPlacedObject::~CPlacedObject() {
  FreeText(m_firstText);
  FreeText(m_secondText);
}

void CPlacedObject::Serialize(CByteStream* stream, int32_t version, int32_t writing) {
  if (writing || version >= kVersionPlacedObjectStateFirst) stream->U16(&m_state);
  stream->Object(this);
  stream->CharStr(&m_firstText);
  stream->CharStr(&m_secondText);
  if (!writing && version < kVersionPlacedObjectStateFirst) stream->U16(&m_state);
  stream->U8(&m_id);
  stream->U8(&m_containerId);
  // Older records hold no position, so a newly built object keeps the 255 its constructor set.
  if (writing || version >= kVersionPlacedObjectPosition) {
    stream->U8(&m_x);
    stream->U8(&m_y);
  }
  stream->U8(&m_initialFlags);
  if (!writing) m_flags = m_initialFlags;
}
