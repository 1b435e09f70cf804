/*
 * Provides the common ground for the object definitions placed on maps: stored data, default
 * behaviour and helpers. Serialize reads or writes a definition and derives its kind flags and
 * event mask from the kind table. The hooks for drawing, sound and events do nothing here, so a
 * kind has to supply what it needs. The packing methods squeeze a picture's place in a cell into a
 * 16-bit word, scaling first, then rotating, then clamping. The remaining helpers reach the game's
 * services and cope with a definition that has no game yet.
 */
#include "world/MapObject.h"

#include <algorithm>
#include <new>

#include "core/ByteStream.h"
#include "core/Str.h"
#include "core/Text.h"
#include "core/Random.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "media/PictureStore.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/MapObjectCatalogue.h"
#include "world/MapObjectParts.h"
#include "world/PlayerServices.h"
#include "world/ScriptRunnerServices.h"

namespace {

// Serves both as the first capacity of the frame list and as the unit in which SetFrames enlarges
// it.
constexpr uint32_t kFrameIdStep = 4;


// The shift that narrower pictures get toward the middle of the 32-unit face: the
// centre u moves into [b / 2, 32 - b / 2].
int32_t ScaleIntoFace(int32_t width, int32_t position) {
  // A width of 120 gives b = 15, so position 0 becomes 7 and position 32 becomes 17 + 7 = 24.
  // Position 16 lands on 15 through rounding.
  int32_t b = width * 32 / 240 - 1;
  return ((32 - b) * position >> 5) + (b >> 1);
}

}  // namespace

// Turns a point by quarter turns within the 32-unit cell: (16, 1) becomes (31, 16) for side 1,
// (16, 31) for side 2 and (1, 16) for side 3. Other sides leave it alone. A coordinate of 0 can
// become 32, which no longer fits five bits, so the packing methods clamp afterwards.
void RotateInCell(int32_t side, int32_t* u, int32_t* v) {
  int32_t a = *u;
  int32_t b = *v;
  switch (side) {
    case 1:
      *u = 32 - b;
      *v = a;
      break;
    case 2:
      *u = 32 - a;
      *v = 32 - b;
      break;
    case 3:
      *u = b;
      *v = 32 - a;
      break;
    default:
      break;
  }
}

// "cave#door" gives map "cave" and entry "door", and "cave" alone leaves the entry empty. A text
// that starts with '#' leaves both empty, which Travel takes as no target.
void SplitTravelTarget(const char* text, CStr* mapName, CStr* entryName) {
  mapName->Assign("");
  entryName->Assign("");
  int32_t length = TextLength(text);
  if (length == 0) return;
  int32_t a = FindChar(text, '#');
  if (a < 0) {
    mapName->Assign(text);
  } else if (a > 0) {
    mapName->AppendChars(text, a);
    entryName->Assign(text + a + 1);
  }
}

CMapObject::CMapObject()
    : m_game(nullptr),
      m_catalogue(nullptr),
      m_frameIdStep(kFrameIdStep),
      m_frameIdCount(0),
      m_frameIdCapacity(kFrameIdStep),
      m_frameIds(new (std::nothrow) uint16_t[kFrameIdStep]()),
      m_nameSlots(4),
      m_text1(nullptr),
      m_kindFlags(0),
      m_colour(0),
      m_objectFlags(0),
      m_useCount(0),
      m_newIndex(0),
      m_kind(0),
      m_runtimeWord(0),
      m_eventMask(0),
      m_instanceDefaults(0),
      m_runtimeWords(),
      m_animationName(nullptr),
      m_parameters(),
      m_itemGraphicsName(nullptr),
      m_sound(nullptr),
      m_closingSound(nullptr),
      m_text4(nullptr),
      m_frameCountA(0),
      m_frameCountB(0),
      m_animated(0) {
  // With capacity 0 the object stays usable: the next SetFrames with at least one frame tries to
  // allocate again.
  if (!m_frameIds) m_frameIdCapacity = 0;
}

CMapObject::~CMapObject() {
  m_nameSlots.DeleteAll();
  for (char* text : {m_text1, m_animationName, m_itemGraphicsName, m_sound, m_closingSound, m_text4}) {
    FreeText(text);
  }
  delete[] m_frameIds;
  m_frameIds = nullptr;
  m_frameIdCount = 0;
  m_frameIdCapacity = m_frameIdStep;
}

// From here to OnEvent stand the defaults of a kind that needs no set-up, blocks nobody, shows
// nothing and makes no sound.
void CMapObject::InitInstance(CPlacedObject* /*inst*/) {}

bool CMapObject::IsBlocking(CPlacedObject* /*inst*/) { return false; }

// The record and the light word keep whatever the caller put in them; the same holds for the other
// drawing hooks.
void CMapObject::DescribeBlock(CPlacedObject* /*inst*/, CMapCell* /*cell*/, RenderObjectRecord* /*record*/,
                               uint16_t* /*light*/) {}

void CMapObject::DescribeUpperBlock(CPlacedObject* /*inst*/, CMapCellExtra* /*cell*/, RenderObjectRecord* /*record*/,
                                    uint16_t* /*light*/) {}

void CMapObject::DescribeSide(CPlacedObject* /*inst*/, CMapCell* /*cell*/, int32_t /*side*/,
                              RenderDecorationSet* /*set*/, uint16_t* /*light*/) {}

void CMapObject::DescribeUpperSide(CPlacedObject* /*inst*/, CMapCellExtra* /*cell*/, int32_t /*side*/,
                                   RenderDecorationSet* /*set*/, uint16_t* /*light*/) {}

void CMapObject::AnimateBlock(CPlacedObject* /*inst*/, CMapCell* /*cell*/, RenderObjectRecord* /*record*/,
                              uint16_t* /*light*/) {}

void CMapObject::AnimateUpperBlock(CPlacedObject* /*inst*/, CMapCellExtra* /*cell*/, RenderObjectRecord* /*record*/,
                                   uint16_t* /*light*/) {}

void CMapObject::AnimateSide(CPlacedObject* /*inst*/, CMapCell* /*cell*/, int32_t /*side*/,
                             RenderDecorationSet* /*set*/, uint16_t* /*light*/) {}

void CMapObject::AnimateUpperSide(CPlacedObject* /*inst*/, CMapCellExtra* /*cell*/, int32_t /*side*/,
                                  RenderDecorationSet* /*set*/, uint16_t* /*light*/) {}

const char* CMapObject::GetAmbientSound(CPlacedObject* /*inst*/, CMapCell* /*cell*/) { return nullptr; }

const char* CMapObject::GetUpperAmbientSound(CPlacedObject* /*inst*/, CMapCellExtra* /*cell*/) { return nullptr; }

void CMapObject::AnimateDoor(CPlacedObject* /*inst*/, int32_t /*x*/, int32_t /*y*/, CMapCell* /*cell*/,
                             RenderObjectRecord* /*record*/, uint16_t* /*light*/) {}

// Returns 0 without touching *changed, so the caller has to initialise it.
int32_t CMapObject::OnEvent(uint32_t /*events*/, CMap* /*map*/, CPlacedObject* /*inst*/, CMapCell* /*cell*/,
                            int32_t /*x*/, int32_t /*y*/, int32_t* /*changed*/) {
  return 0;
}

// Both pointers change together, so a catalogue is present exactly when a game is. The catalogue
// is part of the game and lives no longer than it.
void CMapObject::SetGame(CGame* game) {
  m_game = game;
  m_catalogue = game ? &game->m_mapObjectCatalogue : nullptr;
}

// The order of the calls is the file format. Writing always stores every field, whatever version
// is passed; reading skips fields that the given version did not have yet, and they keep their
// current values.
void CMapObject::Serialize(CByteStream* stream, int32_t version, int32_t writing) {
  // Only the writer handles this leading byte here. When reading, it has already been consumed to
  // choose the class, and the copy inside the entry is checked against it below.
  if (writing) stream->U8(&m_kind);
  stream->Object(this);
  stream->CharStr(&m_text1);
  uint8_t kind = m_kind;
  stream->U8(&kind);
  // The catalogue made the definition's class from the kind byte in front of the entry.
  if (kind != m_kind) {
    stream->SetError();
    return;
  }
  stream->CharStr(&m_animationName);
  for (uint16_t& parameter : m_parameters) stream->U16(&parameter);
  if (writing || version > 7) stream->CharStr(&m_itemGraphicsName);
  if (writing || version > 9) stream->CharStr(&m_sound);
  if (writing || version > 105) stream->CharStr(&m_closingSound);
  if (writing || version > 107) stream->CharStr(&m_text4);
  if (writing || version > 58) stream->U8(&m_instanceDefaults);

  // Flags and event mask always come from the kind; only the object flags are stored.
  const CMapObjectKind* row = FindMapObjectKind(m_kind);
  m_kindFlags = row ? row->flags : 0;
  if (writing || version > 10) {
    stream->U16(&m_objectFlags);
  } else {
    // Entries up to version 10 carry no object flags, so the kind's defaults stand in, or 0 for a
    // kind without a row.
    m_objectFlags = static_cast<uint16_t>(row ? row->defaultObjectFlags : 0);
  }
  m_eventMask = static_cast<uint16_t>(row ? row->eventMask : 0);
  // Done after the flags are read, so these two kinds get the travel bit even if the stored word
  // lacks it.
  if (m_kind == 11 || m_kind == 33) m_objectFlags |= kMapObjectTravel;

  if (writing) {
    m_nameSlots.WriteTexts(stream, static_cast<uint16_t>(m_nameSlots.GetCount()));
    SerializePictureNames(stream, version, 1);
    return;
  }
  // The picture names follow the slots in the stream, so they are read only if the slots came
  // through.
  if (m_nameSlots.ReadTexts(stream)) m_pictureNames.ReadTexts(stream);
}

// Slots may be null, so this can be less than the length of the list.
int32_t CMapObject::CountFilledSlots() const {
  int32_t n = 0;
  for (int32_t i = 0; i < m_nameSlots.GetCount(); ++i) {
    if (m_nameSlots.GetAt(i)) ++n;
  }
  return n;
}

bool CMapObject::AddNameSlot(const char* name) {
  char* copy = DuplicateText(name);
  // A null name is allowed and makes an empty slot. Only a null copy of a real name means that
  // memory ran out.
  if (name && !copy) return false;
  return m_nameSlots.Push(copy);
}

// 0 is the answer for an index outside the list.
uint16_t CMapObject::GetFrameId(int32_t index) const {
  if (index < 0 || static_cast<uint32_t>(index) >= m_frameIdCount || !m_frameIds) return 0;
  return m_frameIds[index];
}

// If the allocation fails, the old frames and counts are left untouched. The capacity never
// shrinks: 5 frames take (5 + 3) / 4 * 4 = 8 places, and a later call with 2 reuses them.
bool CMapObject::SetFrames(const uint16_t* ids, uint32_t count, uint8_t countA, uint8_t countB, uint32_t animated) {
  if (count > m_frameIdCapacity) {
    // Whole growth steps, as the list grows.
    uint32_t capacity = (count + m_frameIdStep - 1) / m_frameIdStep * m_frameIdStep;
    uint16_t* grown = new (std::nothrow) uint16_t[capacity]();
    if (!grown) return false;
    // The old ids need no copying, since the loop below fills every place in use; a null ids gives
    // zeros.
    delete[] m_frameIds;
    m_frameIds = grown;
    m_frameIdCapacity = capacity;
  }
  for (uint32_t i = 0; i < count; ++i) m_frameIds[i] = ids ? ids[i] : 0;
  m_frameIdCount = count;
  m_frameCountA = countA;
  m_frameCountB = countB;
  m_animated = animated;
  return true;
}

// The word holds u in bits 0 to 4, v in bits 5 to 9 and w in the upper six bits. On side 0 a 120
// by 120 picture at u = 0, w = 32 gets u = 7, v = 1 and w = 17, so 17408 + 32 + 7 = 17447.
uint16_t CMapObject::PackWallPosition(int32_t side, uint16_t pictureId, int32_t u, int32_t w) const {
  int32_t width = 0;
  int32_t height = 0;
  if (m_game) m_game->m_pictureStore.GetSizeById(pictureId, &width, &height);
  int32_t v = 1;
  if (width >= 336) {
    // Pictures this wide are centred. A u of 16 also skips the scaling, whose rounding would move
    // it off the middle.
    u = 16;
  } else if (u != 16) {
    u = ScaleIntoFace(width, u);
  }
  if (height < 240 && w != 1) {
    int32_t h = height * 32 / 240;
    w = ((32 - h) * w >> 5) + 1;
  }
  // v starts at 1 and gets its place from the rotation, so this has to come after u is scaled
  // along the face and before the clamps.
  RotateInCell(side, &u, &v);
  // A picture the store does not know has size 0 and would push u below 0, which
  // would set every bit of the word.
  u = std::clamp(u, 0, 31);
  v = std::clamp(v, 0, 31);
  w = std::clamp(w, 0, 63);
  return static_cast<uint16_t>((w << 10) | (v << 5) | u);
}

// Uses the layout of PackWallPosition with the upper field fixed at 1. Width 120 at (16, 16) on
// side 0 gives 15 for both, so 1024 + 480 + 15 = 1519. The widest pictures get one fixed word,
// whatever the side or position.
uint16_t CMapObject::PackFloorPosition(int32_t side, uint16_t pictureId, int32_t keepV, int32_t u, int32_t v) const {
  int32_t width = m_game ? m_game->m_pictureStore.GetWidthById(pictureId) : 0;
  if (width >= 336) return 0x421;
  u = ScaleIntoFace(width, u);
  // Only the low 16 bits of keepV count. v is scaled by the width too; the height plays no part.
  if ((keepV & 0xFFFF) == 0) v = ScaleIntoFace(width, v);
  RotateInCell(side, &u, &v);
  u = std::clamp(u, 0, 31);
  v = std::clamp(v, 0, 31);
  return static_cast<uint16_t>(((v << 5) | u) | 0x400);
}


// Without a game or a view this returns a default object shared by all definitions, so callers
// need no null test. The reference is looked up anew on each call and is better not stored, as the
// game's view may be set later.
CGameViewServices& CMapObject::View() const {
  static CGameViewServices none;
  return m_game && m_game->m_gameView ? *m_game->m_gameView : none;
}

CPlayerServices& CMapObject::Player() const {
  static CPlayerServices none;
  return m_game && m_game->GetPlayerServices() ? *m_game->GetPlayerServices() : none;
}

CScriptRunnerServices& CMapObject::Runner() const {
  static CScriptRunnerServices none;
  return m_game && m_game->m_runnerServices ? *m_game->m_runnerServices : none;
}

// Gives 0 without a game or generator, which makes Flicker and LightTorch add their smallest
// amount.
int32_t CMapObject::Random(int32_t n) const { return m_game && m_game->m_random ? m_game->m_random->Next(n) : 0; }

uint32_t CMapObject::CounterA() const { return m_game ? m_game->m_cellCounterA : 0; }

uint32_t CMapObject::CounterB() const { return m_game ? m_game->m_cellCounterB : 0; }

bool CMapObject::IsNight() const { return View().IsNight(); }

// Judges by the current map's size, while IsOutdoorsByView asks the view, so the two can disagree.
// No current map counts as indoors.
bool CMapObject::IsOutdoorsByMap() const {
  const CMap* map = View().GetCurrentMap();
  return map && map->IsSmall();
}

bool CMapObject::IsOutdoorsByView() const { return View().IsSurface(); }

void CMapObject::PlaySound(const char* name, int32_t volume) const {
  if (m_game) m_game->m_soundCatalogue.PlaySound(name, volume);
}

// A light of exactly 256 is doubled before the random part is added: with shift 1 it becomes 512 +
// 32 = 544.
void CMapObject::Flicker(uint16_t* light) const {
  if (light && *light == 256) *light = 512;
  RaiseLightShifted(light, static_cast<uint32_t>(Random(3)));
}

// Adds a steady 64 and then a random step: a light of 100 with shift 2 becomes 100 + 64 + 64 =
// 228.
void CMapObject::LightTorch(uint16_t* light, int32_t bound) const {
  RaiseLight(light, 64);
  RaiseLightShifted(light, static_cast<uint32_t>(Random(bound)));
}

uint16_t CMapObject::GetPictureWidth(uint16_t id) const { return m_game ? m_game->m_pictureStore.GetWidthById(id) : 0; }

uint16_t CMapObject::GetPictureHeight(uint16_t id) const {
  return m_game ? m_game->m_pictureStore.GetHeightById(id) : 0;
}

// Looked up by name on every call, so no pointer to another definition is kept that could outlive
// it.
CMapObject* CMapObject::FindAnimation() const {
  return m_animationName && m_catalogue ? m_catalogue->FindByName(m_animationName) : nullptr;
}

// A torch without A frames counts as none.
CMapObject* CMapObject::FindTorchAnimation() const {
  CMapObject* torch = FindAnimation();
  return torch && torch->m_frameCountA ? torch : nullptr;
}

// Silent outdoors by day. It asks FindAnimation, so an animation without A frames still has its
// sound.
const char* CMapObject::GetTorchSound() const {
  return FindAnimation() && (!IsOutdoorsByView() || IsNight()) ? "bsnd_fire" : nullptr;
}

// A target without an entry teleports at once using transition, and flag is ignored. With an entry
// a question is queued instead, and queuedTransition and flag apply.
void CMapObject::Travel(const char* target, int32_t transition, int32_t queuedTransition, int32_t flag) const {
  CStr mapName;
  CStr entryName;
  SplitTravelTarget(target, &mapName, &entryName);
  if (mapName.IsEmpty()) return;
  if (entryName.IsEmpty()) {
    View().TeleportToLocation(mapName.GetText(), transition);
  } else {
    View().QueueTravelQuestion(mapName.GetText(), entryName.GetText(), queuedTransition, flag);
  }
}

void CMapObject::QueueExpandedMessage(const char* text) const {
  // The macros are expanded in place, so the work is done on a copy and the caller's text stays as
  // it was.
  CStr message(text);
  Runner().ExpandTextMacros(&message);
  View().QueueMessage(message.GetText(), 1, nullptr);
}

uint8_t GetInstanceFlags(const CPlacedObject* inst) { return inst ? inst->m_flags : 0; }

uint16_t GetInstanceState(const CPlacedObject* inst) { return inst ? inst->m_state : 0; }

// Saturates at 65535, so a bright light does not wrap to dark: at 65000 there is room for 535, and
// adding 600 gives 65535. The 64-bit amount lets callers pass values beyond the word.
void RaiseLight(uint16_t* light, uint64_t amount) {
  if (!light) return;
  *light = amount >= 0xFFFFu - *light ? 0xFFFF : static_cast<uint16_t>(*light + amount);
}

// Shift 2 adds 64. A negative random number cast to unsigned becomes a huge shift and also ends in
// the capped branch.
void RaiseLightShifted(uint16_t* light, uint32_t shift) {
  // 16 << 12 already passes the word; larger shifts need not be computed.
  RaiseLight(light, shift >= 12 ? 0x10000 : uint64_t{16} << shift);
}
