// Player records (record 3003) of any bytes, the first byte giving the saved game's
// version: a read either succeeds, and then what the player writes reads back to the same
// bytes, or fails and leaves the player in its construction state; it never crashes,
// over-reads or leaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/ByteStream.h"
#include "game/Game.h"
#include "support/FakeSavedTables.h"
#include "support/PlayerWorld.h"

namespace {

using namespace player_world;

struct Context {
  Context() : tables(world.Game()) {
    tables.itemNames = {kHelm, kSword, kPotion, kRing, kQuiver};
    tables.spellNames = {kFireSpell, kHealSpell, kNoSchoolSpell, kFarSchoolSpell, kUndeadSpell};
    fresh = Written();
  }
  std::vector<uint8_t> Written() {
    std::vector<uint8_t> buffer(64000);
    CByteStream stream(world.Game());
    stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
    if (!world.Player().Write(&stream, CPlayer::kRecordVersion, &tables)) std::abort();
    buffer.resize(static_cast<size_t>(stream.GetPosition()));
    return buffer;
  }
  bool Read(const uint8_t* data, size_t size, int32_t version) {
    CByteStream stream(world.Game());
    stream.AttachForRead(data, static_cast<int32_t>(size));
    return world.Player().Read(&stream, version, &tables);
  }

  CPlayerWorld world;
  CFakeSavedTables tables;
  std::vector<uint8_t> fresh;  // the construction state as written
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 64000) return 0;
  static Context context;
  if (!context.Read(data + 1, size - 1, data[0])) {
    if (context.Written() != context.fresh) std::abort();
    return 0;
  }
  const std::vector<uint8_t> first = context.Written();
  if (!context.Read(first.data(), first.size(), CPlayer::kRecordVersion)) std::abort();
  if (context.Written() != first) std::abort();
  return 0;
}
