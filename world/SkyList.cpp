/*
 * Keeps the skies of the loaded worlds, moves them to and from world records, and picks the one to
 * show. A pick goes by name or by hour and cloudiness; both ways end in Apply, which hands out the
 * sky's values and swaps the second pictures in the game's picture store. Without a game the
 * values still come out, with picture id 0, and no picture is loaded or unloaded.
 */
#include "world/SkyList.h"

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/Picture.h"
#include "media/PictureStore.h"
#include "world/RowRecord.h"
#include "world/World.h"

namespace {

// The part of the day of each hour: the first row whose end lies beyond the hour.
struct HourClass {
  int32_t endHour;
  uint8_t timeClass;
};

// The rows must stay in rising order of end hour, since the search stops at the first match. Hour
// 7 fails 7 < 6 and passes 7 < 8, so it is twilight; hour 20 is already past the day row and is
// twilight too.
const HourClass kHourClasses[] = {
    {6, CSky::kNight}, {8, CSky::kTwilight}, {20, CSky::kDay}, {22, CSky::kTwilight}, {INT32_MAX, CSky::kNight},
};

uint8_t TimeClassOfHour(int32_t hour) {
  for (const HourClass& row : kHourClasses) {
    if (hour < row.endHour) return row.timeClass;
  }
  return CSky::kNight;
}

// The smallest entry: tag, an empty name, time class and cloudiness.
constexpr int32_t kMinSkyBytes = 4;

}  // namespace

CSky::CSky()
    : m_secondPicture(nullptr), m_timeClass(kDay), m_cloudiness(0), m_motion(0), m_colour(0), m_heightPercent(100) {}

CSky::~CSky() { FreeText(m_secondPicture); }

void CSky::Serialize(CByteStream* stream, int32_t version, int32_t /*unused*/) {
  stream->Tag(CSkyList::kSkyTag);
  stream->Object(this);
  // Each version test must match the layout of its time, or all later fields shift. An entry of
  // version 35 has the colour and height, but neither second picture nor motion.
  if (version > 38) stream->CharStr(&m_secondPicture);
  stream->U8(&m_timeClass);
  stream->U8(&m_cloudiness);
  if (version >= 32) {
    stream->U16(&m_colour);
    stream->U8(&m_heightPercent);
  }
  if (version > 75) stream->U8(&m_motion);
}

bool CSkyList::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  return ReadRowRecord<CSky>(this, database, counter, stream, kListTag, kMinSkyBytes,
                             [version](CSky* sky, CByteStream* s) {
                               sky->Serialize(s, version, 0);
                               return true;
                             });
}

bool CSkyList::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                     int32_t /*version*/) {
  // The entry is written in the layout of CWorld::kVersion, whatever version the caller passes.
  return WriteRowRecord<CSky>(*this, world, writer, counter, stream, kListTag,
                              [](CSky* sky, CByteStream* s) { sky->Serialize(s, CWorld::kVersion, 0); });
}

void CSkyList::Apply(const CSky* sky, int32_t* motion, int32_t* colour, int32_t* heightPercent,
                     int32_t* pictureId) {
  *motion = sky->m_motion;
  *colour = sky->m_colour;
  *heightPercent = sky->m_heightPercent;
  // A sky whose picture is missing still gives its values; its picture id is then 0,
  // which no picture has.
  const CPicture* picture = m_game ? m_game->m_pictureStore.FindPicture(sky->GetName()) : nullptr;
  // Unloading comes before loading: another sky may name the same second picture, which the
  // reverse order could drop again.
  UnloadOthers(sky);
  if (m_game) m_game->m_pictureStore.LoadPicture(sky->m_secondPicture);
  *pictureId = picture ? picture->m_pictureId : 0;
}

int32_t CSkyList::SelectByName(const char* name, int32_t* motion, int32_t* colour, int32_t* heightPercent,
                               int32_t* pictureId) {
  const CSky* sky = static_cast<const CSky*>(FindByName(name));
  if (!sky) return 0;
  Apply(sky, motion, colour, heightPercent, pictureId);
  return 1;
}

int32_t CSkyList::SelectByHour(int32_t hour, int32_t cloudiness, int32_t* motion, int32_t* colour,
                               int32_t* heightPercent, int32_t* pictureId) {
  uint8_t timeClass = TimeClassOfHour(hour);
  // Cloudiness is a byte, so for a request from 0 to 100 every distance is below this start value.
  int32_t best = 1000;
  int32_t chosen = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const CSky* sky = GetSky(i);
    if (sky->m_timeClass != timeClass) continue;
    // With 60 asked and skies of 40, 70 and 50 in this order, the distances are 20, 10 and 10: the
    // first is taken, the second replaces it, the third is refused.
    int64_t distance = int64_t{cloudiness} - sky->m_cloudiness;
    if (distance < 0) distance = -distance;
    // Only a strictly nearer sky is taken, so the first of equally near skies wins.
    if (distance >= best) continue;
    best = distance;
    Apply(sky, motion, colour, heightPercent, pictureId);
    chosen = 1;
  }
  return chosen;
}

void CSkyList::UnloadOthers(const CSky* keep) {
  if (!m_game) return;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const CSky* sky = GetSky(i);
    // The thunder sky keeps its second picture whichever sky is chosen.
    if (sky == keep || sky->HasName(kThunderSky)) continue;
    m_game->m_pictureStore.UnloadPicture(sky->m_secondPicture);
  }
}
