/*
 * Plays the opening animation from built-in tables of pen paths. Attach copies the tables into the
 * object, Open loads the pictures and starts the clock, and OnTick drives the rest through three
 * states. While tracing, each step advances every stroke that is due by one point, copying small
 * squares of the trace picture to the screen. The first step without a spark ends the tracing; a
 * later tick draws the finished title and subtitle, and after a pause the screen leaves for the
 * menu. Input can take that same exit in any state.
 */
#include "ui/screens/IntroScreen.h"

#include "core/Clock.h"
#include "core/Random.h"
#include "game/Game.h"
#include "media/Display.h"
#include "media/Picture.h"

namespace {

constexpr int32_t kLayout = 2;
constexpr uint16_t kTitleItem = 8;
constexpr uint16_t kSubtitleItem = 9;
constexpr uint32_t kStepMs = 100;
constexpr uint32_t kHoldMs = 2000;
constexpr int32_t kSquare = 3;
constexpr int32_t kMenuCode = 9;

// How many points of each row below are real. Shorter rows are filled up with zero points, which
// must not be drawn.
constexpr int16_t kStrokeLengths[CIntroScreen::kStrokes] = {48, 46, 21, 37, 54, 7, 28, 7, 54, 26, 11, 53, 12, 47};
// Steps a stroke waits before its first point. Stroke 12 waits 40 and has 12 points, so it draws
// in steps 41 to 52. A late stroke must begin while another is still throwing sparks, because a
// step without any ends the tracing. Strokes 4 and 8, with 54 points and no delay, keep it going
// through step 53.
constexpr int16_t kStrokeDelays[CIntroScreen::kStrokes] = {0, 0, 20, 0, 0, 30, 0, 30, 0, 0, 40, 0, 40, 0};
// The row width of the table, so it must be at least the largest length above. One more than this
// must also fit in kMaxPoints, as the points are stored from index 1.
constexpr int32_t kLongestStroke = 54;

// The pen's path over the title picture, first point first.
constexpr CIntroPoint kStrokePoints[CIntroScreen::kStrokes][kLongestStroke] = {
    // stroke 0
    {{11, 22}, {8, 22}, {6, 21}, {6, 18}, {7, 15}, {12, 64}, {13, 61}, {14, 55}, {15, 48}, {16, 39}, {17, 31}, {18, 23}, {19, 18}, {20, 15}, {21, 15}, {22, 18}, {23, 24}, {24, 31}, {25, 40}, {26, 48}, {27, 56}, {28, 61}, {29, 64}, {30, 64}, {31, 61}, {32, 55}, {33, 47}, {34, 39}, {35, 30}, {36, 23}, {37, 18}, {38, 15}, {39, 15}, {40, 18}, {41, 24}, {42, 32}, {43, 40}, {44, 49}, {45, 56}, {46, 62}, {47, 64}, {48, 64}, {49, 61}, {50, 55}, {51, 47}, {52, 38}, {53, 30}, {54, 23}},
    // stroke 1
    {{24, 48}, {27, 56}, {30, 61}, {33, 64}, {36, 64}, {39, 61}, {42, 55}, {45, 48}, {48, 39}, {51, 31}, {54, 23}, {57, 18}, {60, 15}, {63, 15}, {26, 18}, {29, 24}, {32, 31}, {35, 40}, {38, 48}, {41, 56}, {44, 61}, {47, 64}, {50, 64}, {53, 61}, {56, 55}, {59, 47}, {62, 39}, {25, 30}, {28, 23}, {31, 18}, {34, 15}, {37, 15}, {40, 18}, {43, 24}, {46, 32}, {49, 40}, {52, 49}, {55, 56}, {58, 62}, {61, 64}, {24, 64}, {27, 61}, {30, 55}, {33, 47}, {36, 38}, {39, 30}},
    // stroke 2
    {{40, 56}, {43, 61}, {46, 64}, {49, 64}, {52, 61}, {55, 55}, {58, 48}, {61, 39}, {64, 31}, {67, 23}, {70, 18}, {73, 15}, {76, 15}, {79, 18}, {42, 24}, {45, 31}, {48, 40}, {51, 48}, {54, 56}, {57, 61}, {60, 64}},
    // stroke 3
    {{56, 61}, {59, 64}, {62, 64}, {65, 61}, {68, 55}, {71, 48}, {74, 39}, {77, 31}, {80, 23}, {83, 18}, {86, 15}, {89, 15}, {92, 18}, {95, 24}, {58, 31}, {61, 40}, {64, 48}, {67, 56}, {70, 61}, {73, 64}, {76, 64}, {79, 61}, {82, 55}, {85, 47}, {88, 39}, {91, 30}, {94, 23}, {57, 18}, {60, 15}, {63, 15}, {66, 18}, {69, 24}, {72, 32}, {75, 40}, {78, 49}, {81, 56}, {84, 62}},
    // stroke 4
    {{72, 64}, {75, 64}, {78, 61}, {81, 55}, {84, 48}, {87, 39}, {90, 31}, {93, 23}, {96, 18}, {99, 15}, {102, 15}, {105, 18}, {108, 24}, {111, 31}, {74, 40}, {77, 48}, {80, 56}, {83, 61}, {86, 64}, {89, 64}, {92, 61}, {95, 55}, {98, 47}, {101, 39}, {104, 30}, {107, 23}, {110, 18}, {73, 15}, {76, 15}, {79, 18}, {82, 24}, {85, 32}, {88, 40}, {91, 49}, {94, 56}, {97, 62}, {100, 64}, {103, 64}, {106, 61}, {109, 55}, {72, 47}, {75, 38}, {78, 30}, {81, 23}, {84, 17}, {87, 15}, {90, 15}, {93, 18}, {96, 24}, {99, 32}, {102, 41}, {105, 49}, {108, 57}, {111, 62}},
    // stroke 5
    {{90, 46}, {90, 43}, {92, 40}, {95, 40}, {96, 42}, {94, 45}, {92, 46}},
    // stroke 6
    {{104, 61}, {107, 55}, {110, 48}, {113, 39}, {116, 31}, {119, 23}, {122, 18}, {125, 15}, {128, 15}, {131, 18}, {134, 24}, {137, 31}, {140, 40}, {143, 48}, {106, 56}, {109, 61}, {112, 64}, {115, 64}, {118, 61}, {121, 55}, {124, 47}, {127, 39}, {130, 30}, {133, 23}, {136, 18}, {139, 15}, {142, 15}, {105, 18}},
    // stroke 7
    {{120, 55}, {123, 48}, {126, 39}, {129, 31}, {132, 23}, {135, 18}, {138, 15}},
    // stroke 8
    {{136, 48}, {139, 39}, {142, 31}, {145, 23}, {148, 18}, {151, 15}, {154, 15}, {157, 18}, {160, 24}, {163, 31}, {166, 40}, {169, 48}, {172, 56}, {175, 61}, {138, 64}, {141, 64}, {144, 61}, {147, 55}, {150, 47}, {153, 39}, {156, 30}, {159, 23}, {162, 18}, {165, 15}, {168, 15}, {171, 18}, {174, 24}, {137, 32}, {140, 40}, {143, 49}, {146, 56}, {149, 62}, {152, 64}, {155, 64}, {158, 61}, {161, 55}, {164, 47}, {167, 38}, {170, 30}, {173, 23}, {136, 17}, {139, 15}, {142, 15}, {145, 18}, {148, 24}, {151, 32}, {154, 41}, {157, 49}, {160, 57}, {163, 62}, {166, 64}, {169, 64}, {172, 60}, {175, 54}},
    // stroke 9
    {{152, 39}, {155, 31}, {158, 23}, {161, 18}, {164, 15}, {167, 15}, {170, 18}, {173, 24}, {176, 31}, {179, 40}, {182, 48}, {185, 56}, {188, 61}, {191, 64}, {154, 64}, {157, 61}, {160, 55}, {163, 47}, {166, 39}, {169, 30}, {172, 23}, {175, 18}, {178, 15}, {181, 15}, {184, 18}, {187, 24}},
    // stroke 10
    {{168, 31}, {171, 23}, {174, 18}, {177, 15}, {180, 15}, {183, 18}, {186, 24}, {189, 31}, {192, 40}, {195, 48}, {198, 56}},
    // stroke 11
    {{184, 23}, {187, 18}, {190, 15}, {193, 15}, {196, 18}, {199, 24}, {202, 31}, {205, 40}, {208, 48}, {211, 56}, {214, 61}, {217, 64}, {220, 64}, {223, 61}, {186, 55}, {189, 47}, {192, 39}, {195, 30}, {198, 23}, {201, 18}, {204, 15}, {207, 15}, {210, 18}, {213, 24}, {216, 32}, {219, 40}, {222, 49}, {185, 56}, {188, 62}, {191, 64}, {194, 64}, {197, 61}, {200, 55}, {203, 47}, {206, 38}, {209, 30}, {212, 23}, {215, 17}, {218, 15}, {221, 15}, {184, 18}, {187, 24}, {190, 32}, {193, 41}, {196, 49}, {199, 57}, {202, 62}, {205, 64}, {208, 64}, {211, 60}, {214, 54}, {217, 47}, {220, 38}},
    // stroke 12
    {{200, 18}, {203, 15}, {206, 15}, {209, 18}, {212, 24}, {215, 31}, {218, 40}, {221, 48}, {224, 56}, {227, 61}, {230, 64}, {233, 64}},
    // stroke 13
    {{216, 15}, {219, 15}, {222, 18}, {225, 24}, {228, 31}, {231, 40}, {234, 48}, {237, 56}, {240, 61}, {243, 64}, {245, 64}, {245, 61}, {245, 55}, {245, 47}, {218, 39}, {221, 30}, {224, 23}, {227, 18}, {230, 15}, {233, 15}, {236, 18}, {239, 24}, {242, 32}, {245, 40}, {245, 49}, {245, 56}, {245, 62}, {217, 64}, {220, 64}, {223, 61}, {226, 55}, {229, 47}, {232, 38}, {235, 30}, {238, 23}, {241, 17}, {244, 15}, {245, 15}, {245, 18}, {245, 24}, {216, 32}, {219, 41}, {222, 49}, {225, 57}, {228, 62}, {231, 64}, {234, 64}},
};

// Title, trace and subtitle by layout family, then the sparks.
struct PictureIds {
  uint16_t title;
  uint16_t trace;
  uint16_t subtitle;
};
constexpr PictureIds kNormalIds = {3521, 3522, 3523};
constexpr PictureIds kSmallIds = {4033, 4034, 4035};
constexpr uint16_t kSparkIds[CIntroScreen::kSparks] = {3524, 3525, 3526, 3527};

// The caller owns the picture returned; here DeletePictures releases it.
CPicture* LoadPicture(CPdbDatabase* database, uint16_t id) {
  CPicture* picture = new CPicture;
  picture->LoadFromDatabase(database, id);
  return picture;
}

}  // namespace

CIntroScreen::CIntroScreen()
    : strokeLength(),
      strokePoints(),
      titlePicture(nullptr),
      tracePicture(nullptr),
      subtitlePicture(nullptr),
      sparkPictures(),
      stepTick(0),
      m_titleX(0),
      m_titleY(0),
      m_subtitleX(0),
      m_subtitleY(0),
      m_titleExtra(0),
      strokeIndex(),
      strokeDelay() {}

CIntroScreen::~CIntroScreen() { DeletePictures(); }

void CIntroScreen::Attach(CGame* game) {
  CFullScreen::Attach(game);
  for (int32_t s = 0; s < kStrokes; ++s) {
    strokeLength[s] = kStrokeLengths[s];
    strokeDelay[s] = kStrokeDelays[s];
    // Shifted by one, so that strokeIndex can count the points already drawn: at 0 nothing is
    // drawn yet and the next point is at index 1. Index 0 is never drawn.
    for (int32_t k = 0; k < kStrokeLengths[s]; ++k) strokePoints[s][k + 1] = kStrokePoints[s][k];
  }
}

// Resets each pointer after deleting, so it can run from Open, Close and the destructor in any
// sequence without deleting twice.
void CIntroScreen::DeletePictures() {
  for (CPicture** picture : {&titlePicture, &tracePicture, &subtitlePicture}) {
    delete *picture;
    *picture = nullptr;
  }
  for (CPicture*& picture : sparkPictures) {
    delete picture;
    picture = nullptr;
  }
}

int32_t CIntroScreen::Open(int32_t value1, void* object1, int32_t value2, void* object2) {
  CFullScreen::Open(value1, object1, value2, object2);
  if (!m_game) return 0;
  for (int16_t& index : strokeIndex) index = 0;
  SetLayout(kLayout);
  // Words 1 and 2 of the item are used as the position. If the layout lacks the item, the position
  // keeps its earlier value, zero at first.
  if (const uint16_t* item = m_game->FindLayoutItem(kLayout, kTitleItem)) {
    m_titleX = item[1];
    m_titleY = item[2];
    m_titleExtra = item[3];
  }
  if (const uint16_t* item = m_game->FindLayoutItem(kLayout, kSubtitleItem)) {
    m_subtitleX = item[1];
    m_subtitleY = item[2];
  }
  // Releases the pictures of an earlier Open that had no Close, which would otherwise leak when
  // the pointers are overwritten.
  DeletePictures();
  const PictureIds& ids = GetProfileFamily(m_game->m_deviceProfile) == CProfileFamily::Small ? kSmallIds : kNormalIds;
  titlePicture = LoadPicture(m_dataDatabase, ids.title);
  tracePicture = LoadPicture(m_dataDatabase, ids.trace);
  subtitlePicture = LoadPicture(m_dataDatabase, ids.subtitle);
  for (int32_t i = 0; i < kSparks; ++i) sparkPictures[i] = LoadPicture(m_dataDatabase, kSparkIds[i]);
  m_state = kTracing;
  // The first step is due 100 ms from here, not on the first tick.
  stepTick = GetTickCountMs();
  Draw();
  // Comes after Draw, so the tracing starts on a plain filled screen whatever Draw put there.
  if (m_display) m_display->FillScreen(0);
  m_game->m_screenChangeFlag = 0;
  ResetInput();
  return 0;
}

void CIntroScreen::Close() {
  DeletePictures();
  CFullScreen::Close();
}

// The point serves as the place in the trace picture and as the offset from the title's position,
// so each square lands where it belongs in the whole picture. Stroke 0 starts at (11, 22): the 3
// by 3 square there goes to m_titleX + 11, m_titleY + 22.
void CIntroScreen::DrawTraceSquare(int32_t stroke, int32_t point) {
  if (!m_display) return;
  const CIntroPoint& p = strokePoints[stroke][point];
  m_display->DrawPicturePart(tracePicture, m_titleX + p.x, m_titleY + p.y, p.x, p.y, kSquare, kSquare);
}

bool CIntroScreen::Step() {
  bool spark = false;
  for (int32_t s = 0; s < kStrokes; ++s) {
    const int32_t i = strokeIndex[s];
    if (i >= strokeLength[s]) continue;
    // The delay is counted down here and nothing is drawn, so a delay of 20 skips exactly 20 steps
    // and the first point comes in the 21st.
    if (strokeDelay[s] != 0) {
      --strokeDelay[s];
      continue;
    }
    // Draws the previous point's square again, since the spark of the last step was painted over
    // it.
    if (i > 0) DrawTraceSquare(s, i);
    DrawTraceSquare(s, i + 1);
    // The last point gets no spark, because no later step of this stroke would paint over it. A
    // stroke of 7 points throws 6 sparks.
    if (i + 1 != strokeLength[s]) {
      const int32_t which = m_game->m_random ? m_game->m_random->Next(kSparks) : 0;
      const CIntroPoint& p = strokePoints[s][i + 1];
      if (m_display) m_display->DrawPictureTransparent(sparkPictures[which], m_titleX + p.x, m_titleY + p.y);
      // Set even without a display, so the animation keeps its timing and still comes to an end.
      spark = true;
    }
    ++strokeIndex[s];
  }
  return spark;
}

int32_t CIntroScreen::OnTick(int32_t arg) {
  if (!m_game) return 0;
  const uint32_t now = GetTickCountMs();
  switch (m_state) {
    case kTracing:
      // The unsigned difference stays right when the tick counter wraps: from 50 before the wrap
      // to 50 after it still gives 100.
      if (now - stepTick < kStepMs) return 0;
      // Counts from the actual time, so a late tick delays the animation and does not cause
      // several steps in a row.
      stepTick = now;
      // False once no stroke has thrown a spark. With these tables that is step 54, where strokes
      // 4 and 8 draw their last points, so tracing takes at least 5.4 seconds.
      if (Step()) return CFullScreen::OnTick(arg);
      m_state = kTraced;
      return 0;
    case kTraced:
      if (m_display) {
        // Drawing the whole title also covers the places the strokes left out and any sparks that
        // remain.
        m_display->DrawPicture(titlePicture, m_titleX, m_titleY);
        m_display->DrawPicture(subtitlePicture, m_subtitleX, m_subtitleY);
      }
      m_state = kHolding;
      // Restarts the clock, so the hold is measured from the moment the title is complete.
      stepTick = now;
      return CFullScreen::OnTick(arg);
    // This is kHolding. Until the two seconds are over, a tick returns 0 and the screen stays.
    default:
      return now - stepTick >= kHoldMs ? Leave() : 0;
  }
}

// Clears the values handed to the next screen and the keep flag, so nothing of the intro is passed
// on or kept on the stack.
int32_t CIntroScreen::Leave() {
  m_openValue1 = 0;
  m_openObject1 = nullptr;
  m_openValue2 = 0;
  m_openObject2 = nullptr;
  m_keepOnStack = 0;
  return kMenuCode;
}

// Only the low 16 bits count; a key whose low half is zero does not skip.
int32_t CIntroScreen::OnKey(int32_t key) { return (key & 0xFFFF) != 0 ? Leave() : 0; }

// Only a fresh press skips. Lifting the pen or dragging it does not, so a press begun earlier
// cannot end the intro by moving.
int32_t CIntroScreen::OnPen(int32_t /*x*/, int32_t /*y*/, int32_t down, int32_t drag) {
  return down && !drag ? Leave() : 0;
}
