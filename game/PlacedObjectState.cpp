// A placed object's entry in the saved state of its map, after its id.
#include "core/ByteStream.h"
#include "game/PlacedObject.h"

namespace {

// Presence bits: a field is stored when it is not 0.
enum : uint8_t {
  kContainerId = 0x01,
  kState = 0x02,
  kFlags = 0x04,
  kStateByte = 0x08,
};

}  // namespace

void CPlacedObject::SaveState(CByteStream* stream) {
  uint8_t presence = 0;
  if (m_containerId != 0) presence |= kContainerId;
  if (m_state != 0) presence |= kState;
  if (m_flags != 0) presence |= kFlags;
  if (m_stateByte != 0) presence |= kStateByte;
  stream->U8(&presence);
  if (presence & kContainerId) stream->U8(&m_containerId);
  if (presence & kState) stream->U16(&m_state);
  if (presence & kFlags) stream->U8(&m_flags);
  if (presence & kStateByte) stream->U8(&m_stateByte);
}

// An absent field was 0 when the game was saved: keeping the world file's value would
// bring back what play had changed to 0 (an unlocked door locked again).
void CPlacedObject::LoadState(CByteStream* stream) {
  uint8_t presence = 0;
  stream->U8(&presence);
  m_containerId = 0;
  m_state = 0;
  m_flags = 0;
  m_stateByte = 0;
  if (presence & kContainerId) stream->U8(&m_containerId);
  if (presence & kState) stream->U16(&m_state);
  if (presence & kFlags) stream->U8(&m_flags);
  if (presence & kStateByte) stream->U8(&m_stateByte);
}
