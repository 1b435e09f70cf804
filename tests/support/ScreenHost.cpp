/*
 * Runs a CGame for screen tests on a manual clock, a memory registry, a null sound sink and a data
 * database written to the host's own folder. Input goes through Deliver, which calls the chosen or
 * current screen, switches screens on a full screen's non-zero answer and records the event. Pixel
 * queries read the display's back buffer, where the one-colour role pictures can be told apart.
 * Probe controls and recording screens write into the host's one log, so their entries stand in
 * the order of the calls. The platform hooks must be in place before the game is initialised and
 * stay until it is gone.
 */
#include "support/ScreenHost.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "media/Display.h"
#include "media/Picture.h"
#include "media/TextRenderer.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "platform/DisplayKit.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/SoundKit.h"
#include "support/PdbImage.h"
#include "support/PictureRecords.h"

namespace {

constexpr uint16_t kLayoutRecord = 3002;
// A layout that names no profiles is listed under 1 to this number.
constexpr uint16_t kProfileCount = 16;

// The glyph strips and the height each is used at.
struct StripRow {
  uint16_t id;
  int32_t height;
};
constexpr StripRow kStrips[] = {{3010, 15}, {3011, 16}, {3012, 18}, {3013, 20}, {3014, 26}};

// Stores the low byte first and overwrites in place, so the vector must already reach past at + 1.
void PutWord(std::vector<uint8_t>* out, size_t at, uint32_t value) {
  (*out)[at] = static_cast<uint8_t>(value);
  (*out)[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Same byte order as PutWord, but at the end; bits above the lower 16 are dropped.
void AppendWord(std::vector<uint8_t>* out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

// Colours and sizes of the filled role pictures; no colour is 0 or the transparent
// 0xFFFF, and no two are alike.
struct RoleLook {
  CInterfaceRole role;
  uint16_t colour;
  int32_t w;
  int32_t h;
};
// The pieces of a role share one look, so a colour found on the screen tells the role but not the
// piece.
constexpr RoleLook kRoleLooks[] = {
    {CInterfaceRole::DefaultPlaceholder, 0x8010, 10, 10}, {CInterfaceRole::DialogBackground, 0x1082, 16, 16},
    {CInterfaceRole::ButtonAndArrowPictures, 0x4208, 12, 12}, {CInterfaceRole::DialogFrame, 0x0410, 4, 4},
    {CInterfaceRole::SecondFrame, 0x8200, 4, 4},          {CInterfaceRole::ListFrame, 0x0208, 3, 3},
    {CInterfaceRole::MessageFrame, 0x2945, 6, 6},         {CInterfaceRole::CaptionBarDown, 0x7800, 6, 22},
    {CInterfaceRole::CaptionBarUp, 0x03E0, 6, 22},        {CInterfaceRole::OkSet, 0x001F, 40, 20},
    {CInterfaceRole::CancelSet, 0x7BE0, 40, 20},          {CInterfaceRole::PlusSet, 0x03EF, 14, 14},
    {CInterfaceRole::MinusSet, 0x780F, 14, 14},           {CInterfaceRole::MaximumSet, 0x4010, 14, 14},
    {CInterfaceRole::MinimumSet, 0x0200, 14, 14},
    {CInterfaceRole::AutomapTable, 0x1111, 10, 10},       {CInterfaceRole::PositionMarker, 0xA000, 5, 8},
    {CInterfaceRole::MapMark, 0x0550, 6, 6},              {CInterfaceRole::EquipmentBackground, 0x3186, 180, 200},
    {CInterfaceRole::SlotOverlays, 0x6006, 8, 8},         {CInterfaceRole::ItemMarks, 0x5015, 6, 6},
    {CInterfaceRole::EmptySlot, 0x2104, 50, 50},
    {CInterfaceRole::ProgressArtwork, 0x6318, 8, 8},      {CInterfaceRole::BookFrame, 0x18C7, 4, 4},
    {CInterfaceRole::OtherBookFrame, 0x5000, 4, 4},       {CInterfaceRole::LeftArrowSet, 0x0015, 16, 12},
    {CInterfaceRole::RightArrowSet, 0x0540, 16, 12},        {CInterfaceRole::CloseSet, 0xA800, 20, 20},
    {CInterfaceRole::ScrollUpSet, 0x2A0A, 20, 12},        {CInterfaceRole::ScrollDownSet, 0x5140, 20, 12},
    {CInterfaceRole::PortraitOverlays, 0x0A85, 50, 50},
    {CInterfaceRole::MenuPicture1, 0x1C63, 40, 30},       {CInterfaceRole::MenuPicture2, 0x39E7, 40, 30},
    {CInterfaceRole::MenuPicture3, 0x56B5, 40, 30},       {CInterfaceRole::MenuPicture4, 0x7339, 40, 30},
    {CInterfaceRole::SpellBookPanel, 0x3A0C, 200, 180}, {CInterfaceRole::SpellBookTabs, 0x6A4D, 16, 14},
    {CInterfaceRole::PotionPanel, 0x2C63, 160, 140},    {CInterfaceRole::PickSet, 0x4A69, 30, 20},
    {CInterfaceRole::WorldMapSet, 0x1A8E, 30, 20},      {CInterfaceRole::AutomapSet, 0x6C21, 30, 20},
    {CInterfaceRole::WorldActiveSet, 0x07E0, 12, 12},   {CInterfaceRole::WorldInactiveSet, 0x8410, 12, 12},
    {CInterfaceRole::WorldDelete, 0xF800, 12, 12},
    {CInterfaceRole::RepairSet, 0x3A69, 40, 20},
    // The identity pickers, the on-screen keyboard and the new player screen.
    {CInterfaceRole::KeyBarUp, 0x2A8A, 4, 18},          {CInterfaceRole::KeyBarDown, 0x54A5, 4, 18},
    {CInterfaceRole::KeyboardTile, 0x7A0A, 8, 8},        {CInterfaceRole::UnknownFace, 0x0C71, 50, 50},
    // The shop screen.
    {CInterfaceRole::ShopBuySet, 0x3CE7, 30, 16},       {CInterfaceRole::ShopSellSet, 0x5A2B, 30, 16},
    {CInterfaceRole::ShopLeaveSet, 0x7C1F, 30, 16},     {CInterfaceRole::ShopSelectionFrame, 0xD69A, 2, 2},
    // The player screen's frame and items page.
    {CInterfaceRole::PlayerTabItems, 0x1357, 24, 16},        {CInterfaceRole::PlayerTabCharacter, 0x2468, 24, 16},
    {CInterfaceRole::PlayerTabQuests, 0x3579, 24, 16},       {CInterfaceRole::PlayerTabSpells, 0x468A, 24, 16},
    {CInterfaceRole::PlayerStopSounds, 0x579B, 16, 16},      {CInterfaceRole::PlayerClose, 0x68AC, 16, 16},
    {CInterfaceRole::PlayerTabItemsSmall, 0x79BD, 20, 14},   {CInterfaceRole::PlayerTabCharacterSmall, 0x8ACE, 20, 14},
    {CInterfaceRole::PlayerTabQuestsSmall, 0x9BDF, 20, 14},  {CInterfaceRole::PlayerTabSpellsSmall, 0xACE1, 20, 14},
    {CInterfaceRole::PlayerStopSoundsSmall, 0xBDF2, 14, 14}, {CInterfaceRole::PlayerCloseSmall, 0xCE13, 14, 14},
    {CInterfaceRole::UseRead, 0xDF24, 30, 16},               {CInterfaceRole::UseLetter, 0xE035, 30, 16},
    {CInterfaceRole::UseMix, 0xF146, 30, 16},                {CInterfaceRole::UseRepair, 0x0257, 30, 16},
    {CInterfaceRole::ItemCategoryAllSet, 0x1368, 30, 14},
    {CInterfaceRole::ItemCategoryWeaponsSet, 0x1369, 30, 14},
    {CInterfaceRole::ItemCategoryArmourSet, 0x136A, 30, 14},
    {CInterfaceRole::ItemCategoryAccessoriesSet, 0x136B, 30, 14},
    {CInterfaceRole::ItemCategoryBooksSet, 0x136C, 30, 14},
    {CInterfaceRole::ItemCategoryAlchemySet, 0x136D, 30, 14},
    {CInterfaceRole::ItemCategoryPotionsSet, 0x136E, 30, 14},
    {CInterfaceRole::ItemCategoryMagicSet, 0x136F, 30, 14},
    {CInterfaceRole::ItemCategoryOtherSet, 0x1370, 30, 14},
    // The player screen's character, quests and spells pages.
    {CInterfaceRole::QuestPanel, 0x2107, 200, 180},        {CInterfaceRole::QuestStates, 0x5A3C, 12, 12},
    {CInterfaceRole::SpellPanel, 0x3908, 200, 180},        {CInterfaceRole::SpellSchoolButtons, 0x6B4D, 16, 14},
    {CInterfaceRole::RenameButtons, 0x7C5E, 20, 20},       {CInterfaceRole::FaceButtons, 0x8D6F, 20, 20},
    {CInterfaceRole::CappedSkill, 0x9E70, 14, 14},         {CInterfaceRole::DefaultPortrait, 0xAF81, 50, 50},
};
// A new role needs a row in the table above, or the build stops here.
static_assert(sizeof kRoleLooks / sizeof kRoleLooks[0] == kInterfaceRoleCount, "one look per role");

// A role without a row gets the first one, the look of DefaultPlaceholder.
const RoleLook& LookOf(CInterfaceRole role) {
  for (const RoleLook& look : kRoleLooks) {
    if (look.role == role) return look;
  }
  return kRoleLooks[0];
}

}  // namespace

// The table starts with the layout count and an offset and id pair per layout. Each layout then
// adds its profile count, an offset and profile pair per profile, and a variant block of width,
// height, item count and five words per item. Offsets count from the start of the table. A single
// layout without profiles has its profile list at 2 + 4 = 6 and its variant at 6 + 2 + 4 * 16 =
// 72.
std::vector<uint8_t> LayoutTableBytes(const std::vector<CHostLayout>& layouts) {
  std::vector<uint8_t> out(2 + 4 * layouts.size(), 0);
  PutWord(&out, 0, static_cast<uint32_t>(layouts.size()));
  for (size_t i = 0; i < layouts.size(); ++i) {
    const CHostLayout& layout = layouts[i];
    // A copy, so that the default profiles can be filled in without changing the caller's layout.
    std::vector<uint16_t> profiles = layout.profiles;
    if (profiles.empty()) {
      for (uint16_t p = 1; p <= kProfileCount; ++p) profiles.push_back(p);
    }
    const size_t variants = out.size();
    // The pair's place was reserved when the vector was made; the offset is known only now that
    // the layouts before it are written.
    PutWord(&out, 2 + 4 * i, static_cast<uint32_t>(variants));
    PutWord(&out, 4 + 4 * i, layout.id);
    // Computed ahead of the pairs because they come first in the table. All profiles of a layout
    // point at this one variant.
    const size_t variant = variants + 2 + 4 * profiles.size();
    AppendWord(&out, static_cast<uint32_t>(profiles.size()));
    for (uint16_t profile : profiles) {
      AppendWord(&out, static_cast<uint32_t>(variant));
      AppendWord(&out, profile);
    }
    AppendWord(&out, layout.w);
    AppendWord(&out, layout.h);
    AppendWord(&out, static_cast<uint32_t>(layout.items.size()));
    for (const CHostLayoutItem& item : layout.items) {
      for (uint16_t word : {item.id, item.x, item.y, item.w, item.h}) AppendWord(&out, word);
    }
  }
  return out;
}

// A four-byte head that begins with '>' stands before the PAL record. All texels use palette entry
// 1, so the strip is one solid block with no glyph shapes in it.
std::vector<uint8_t> SolidStripRecord(int32_t height) {
  std::vector<uint8_t> out = {'>', 0, 0, 0};
  const std::vector<uint8_t> record =
      PalRecordBytes(kHostStripWidth, height, [](int32_t, int32_t) { return uint8_t{1}; }, {0, 0xFFFF});
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

// The sleep is noted and the hook called before the base clock handles it, so a hook that reads
// the time sees the moment before the sleep.
void CHostClock::Sleep(uint32_t ms) {
  m_sleeps.push_back(ms);
  if (m_onSleep) m_onSleep(ms);
  PlatformManualClock::Sleep(ms);
}

// A null name is kept as an empty one, so names and volumes stay paired by index.
void CHostSounds::OnPlaySound(const char* name, int32_t volume) {
  m_names.push_back(name ? name : "");
  m_volumes.push_back(volume);
}

CScreenHost::CScreenHost(const std::vector<CHostLayout>& layouts, int32_t profile) {
  // Static because the destructor leaves the sink set: the platform's pointer to it must outlive
  // this host.
  static PlatformNullSoundSink sink;
  PlatformSetSoundSink(&sink);
  RegistryUseMemoryStore();
  // The memory store is shared between hosts, so values from an earlier one are cleared before the
  // game can read them.
  RegistryClearMemoryStore();
  PlatformSetClockSource(&m_clock);
  // The database and the module folder come before the game's Init, so that its data can be found
  // there.
  WriteDataDatabase(layouts);
  PlatformSetModuleFolder(m_folder.Path().c_str());
  m_game = std::make_unique<CGame>();
  m_game->Init(2);
  // The view that Init left is kept aside, as the host's own view takes its place in the game.
  m_initView = m_game->m_gameView;
  m_game->m_gameView = &m_view;
  m_game->m_soundCatalogue.SetListener(&m_sounds);
  Seed(m_seed);
  SetProfile(profile);
}

CScreenHost::~CScreenHost() {
  // The test's screens are not the context's to delete; the slots get back what they held.
  if (m_game) {
    // Undone from last to first, because a code may have been set more than once. If a slot held A
    // and then got B and C, the entries remember A and B; going backwards restores B and then A.
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it) {
      CGameScreen** slot = m_game->GetScreenSlot(it->code);
      CGameScreen* screen = *slot;
      // The stack and the current screen must let go of the test's screen too, or the game's
      // teardown could still reach it.
      if (m_game->m_screenStack) m_game->m_screenStack->Remove(screen);
      if (m_game->m_currentScreen == screen) m_game->m_currentScreen = nullptr;
      *slot = it->previous;
    }
    // The listener and the view are members of the host, so the game is parted from them before it
    // is destroyed.
    m_game->m_soundCatalogue.SetListener(nullptr);
    m_game->m_gameView = nullptr;
  }
  // The game goes first, while its clock and folder are still set. The platform must then drop its
  // pointer to m_clock, which ends with this host.
  m_game.reset();
  PlatformSetModuleFolder(nullptr);
  PlatformSetClockSource(nullptr);
  RegistryClearMemoryStore();
}

std::vector<uint8_t> DataDatabaseImage(const std::vector<uint8_t>& layoutTable) {
  std::vector<PdbImageRecord> records;
  records.push_back({kLayoutRecord, layoutTable});
  // The strips follow the layout table in rising order of record id.
  for (const StripRow& strip : kStrips) records.push_back({strip.id, SolidStripRecord(strip.height)});
  return PdbImage("DunmarchData", "Data", "Dnmc", 0, 0, records);
}

// One record per role is copied into all its pieces. Texel value 0 picks the palette's single
// entry, the role's colour; pieces for which the game has no picture are passed over.
void FillInterfacePictures(CGame* game) {
  for (const RoleLook& look : kRoleLooks) {
    const std::vector<uint8_t> record =
        PalRecordBytes(look.w, look.h, [](int32_t, int32_t) { return uint8_t{0}; }, {look.colour});
    for (int32_t piece = 0; piece < InterfaceRoleSize(look.role); ++piece) {
      CPicture* picture = game->GetInterfacePicture(look.role, piece);
      if (picture) picture->CopyRecord(record.data(), static_cast<uint32_t>(record.size()));
    }
  }
}

void CScreenHost::WriteDataDatabase(const std::vector<CHostLayout>& layouts) {
  m_folder.Write("DunmarchData.pdb", DataDatabaseImage(LayoutTableBytes(layouts)));
}

// The profile is stored before the fonts are made again, so CreateFonts finds the new value in the
// game.
void CScreenHost::SetProfile(int32_t profile) {
  m_game->m_deviceProfile = profile;
  if (m_game->m_textRenderer) m_game->m_textRenderer->CreateFonts(m_game.get());
}

// Swaps the table in the running game and leaves the database file alone. The old record is
// deleted, so pointers into it must not be kept across this call. If the allocation fails, the
// game is left with no table.
void CScreenHost::SetLayouts(const std::vector<CHostLayout>& layouts) {
  const std::vector<uint8_t> bytes = LayoutTableBytes(layouts);
  uint8_t* data = AllocateBytes(static_cast<uint32_t>(bytes.size()));
  if (data) std::copy(bytes.begin(), bytes.end(), data);
  delete m_game->m_layoutTable;
  m_game->m_layoutTable = data ? new CPdbRecord(data, static_cast<uint32_t>(bytes.size())) : nullptr;
}

uint16_t CScreenHost::RoleColour(CInterfaceRole role) { return LookOf(role).colour; }

void CScreenHost::RoleSize(CInterfaceRole role, int32_t* w, int32_t* h) {
  *w = LookOf(role).w;
  *h = LookOf(role).h;
}

void CScreenHost::FillPictures() { FillInterfacePictures(m_game.get()); }

// A code without a slot is ignored. Otherwise the slot's former screen is remembered for the
// destructor, and the new one stays the property of the test.
void CScreenHost::SetScreen(int32_t code, CGameScreen* screen) {
  CGameScreen** slot = m_game->GetScreenSlot(code);
  if (!slot) return;
  m_slots.push_back({code, *slot});
  *slot = screen;
  // A screen that already has a game keeps it; attaching is for those that have none.
  if (CScreen* asScreen = dynamic_cast<CScreen*>(screen); asScreen && !asScreen->m_game) asScreen->Attach(m_game.get());
}

int32_t CScreenHost::Switch(int32_t code) { return m_game->SwitchScreen(code); }

// Null when there is no current screen or when it is not a CScreen.
CScreen* CScreenHost::Current() const { return dynamic_cast<CScreen*>(m_game->m_currentScreen); }

// Moves the input epoch on by one. Fresh events do this before they are delivered; the Stale calls
// leave the epoch as it was.
void CScreenHost::AdvanceEpoch() { ++m_game->m_inputEpoch; }

// With no target the event goes to the current screen, and with no screen at all it is still
// recorded, with the default result. A non-zero result counts as a screen code just for a
// CFullScreen; from another kind of screen it is merely returned. The record is added last, so
// events delivered from inside the handler or the switch stand before this one.
int32_t CScreenHost::Deliver(const std::string& what, bool advance, CScreen* to,
                             const std::function<int32_t(CScreen*)>& event) {
  if (advance) AdvanceEpoch();
  CScreen* screen = to ? to : Current();
  CHostEvent record;
  record.what = what;
  if (screen) record.result = event(screen);
  if (record.result != 0 && dynamic_cast<CFullScreen*>(screen)) {
    record.switched = true;
    record.switchResult = m_game->SwitchScreen(record.result);
  }
  m_events.push_back(record);
  return record.result;
}

namespace {

// Joins a name and its numbers without spaces: "Pen" with 3, 4, 1 and 0 gives "Pen(3,4,1,0)".
std::string Call(const std::string& name, std::initializer_list<int32_t> args) {
  std::string out = name + "(";
  bool first = true;
  for (int32_t a : args) {
    if (!first) out += ",";
    out += std::to_string(a);
    first = false;
  }
  return out + ")";
}

}  // namespace

int32_t CScreenHost::KeyEvent(bool advance, int32_t key, CScreen* to) {
  return Deliver(Call(advance ? "Key" : "StaleKey", {key}), advance, to, [&](CScreen* s) { return s->OnKey(key); });
}

// The recorded text holds the position but not the two flags; the name stands for them.
int32_t CScreenHost::PenEvent(bool advance, const char* name, int32_t x, int32_t y, int32_t down, int32_t drag,
                              CScreen* to) {
  return Deliver(Call((advance ? std::string() : "Stale") + name, {x, y}), advance, to,
                 [&](CScreen* s) { return s->OnPen(x, y, down, drag); });
}

int32_t CScreenHost::TickEvent(bool advance, int32_t arg, CScreen* to) {
  return Deliver(Call(advance ? "Tick" : "StaleTick", {arg}), advance, to, [&](CScreen* s) { return s->OnTick(arg); });
}

int32_t CScreenHost::Key(int32_t key, CScreen* to) { return KeyEvent(true, key, to); }
// Press, Drag and Release differ in their flags: down 1 and drag 0, both 1, and both 0.
int32_t CScreenHost::Press(int32_t x, int32_t y, CScreen* to) { return PenEvent(true, "Press", x, y, 1, 0, to); }
int32_t CScreenHost::Drag(int32_t x, int32_t y, CScreen* to) { return PenEvent(true, "Drag", x, y, 1, 1, to); }
int32_t CScreenHost::Release(int32_t x, int32_t y, CScreen* to) { return PenEvent(true, "Release", x, y, 0, 0, to); }
// Returns the release's result; the press's own is found in the events. With no target, a press
// that switches screens sends the release to the new current screen.
int32_t CScreenHost::Tap(int32_t x, int32_t y, CScreen* to) {
  Press(x, y, to);
  return Release(x, y, to);
}
int32_t CScreenHost::Tick(int32_t arg, CScreen* to) { return TickEvent(true, arg, to); }
int32_t CScreenHost::StaleKey(int32_t key, CScreen* to) { return KeyEvent(false, key, to); }
int32_t CScreenHost::StalePress(int32_t x, int32_t y, CScreen* to) { return PenEvent(false, "Press", x, y, 1, 0, to); }
int32_t CScreenHost::StaleDrag(int32_t x, int32_t y, CScreen* to) { return PenEvent(false, "Drag", x, y, 1, 1, to); }
int32_t CScreenHost::StaleRelease(int32_t x, int32_t y, CScreen* to) {
  return PenEvent(false, "Release", x, y, 0, 0, to);
}
int32_t CScreenHost::StaleTick(int32_t arg, CScreen* to) { return TickEvent(false, arg, to); }

void CScreenHost::Advance(uint32_t ms) { m_clock.Advance(ms); }

// The cast lets this stay const although Ticks is called on a non-const clock.
uint32_t CScreenHost::Now() const { return const_cast<CHostClock&>(m_clock).Ticks(); }

// One entry per delivered event, zeros included, in the order recorded.
std::vector<int32_t> CScreenHost::Results() const {
  std::vector<int32_t> out;
  for (const CHostEvent& event : m_events) out.push_back(event.result);
  return out;
}

// These are the codes the screens asked for, not what SwitchScreen answered.
std::vector<int32_t> CScreenHost::Switches() const {
  std::vector<int32_t> out;
  for (const CHostEvent& event : m_events) {
    if (event.switched) out.push_back(event.result);
  }
  return out;
}

// The clock's running total is not reset; its present value becomes the base from which later
// sleep is measured.
void CScreenHost::ClearSleeps() {
  m_sleptBase = m_clock.GetSleptMs();
  m_clock.m_sleeps.clear();
}

// The seed is remembered even if the game has no generator, because Twin starts from it.
void CScreenHost::Seed(uint32_t seed) {
  m_seed = seed;
  if (m_game->m_random) m_game->m_random->SeedWith(seed);
}

// The twin starts at the seed and not at the generator's present position. To predict the game's
// next number, the draws made since Seed must first be repeated on the twin.
std::unique_ptr<CRandom> CScreenHost::Twin() const {
  auto twin = std::make_unique<CRandom>();
  twin->SeedWith(m_seed);
  return twin;
}

// The swap leaves the host's log empty, so the next call returns just what came after this one.
std::vector<std::string> CScreenHost::TakeLog() {
  std::vector<std::string> log;
  log.swap(m_log);
  return log;
}

// Zero without a display or back buffer. The pixel loops below rely on this: with no width or
// height they never touch the buffer.
int32_t CScreenHost::Width() const {
  const CDisplay* display = m_game->m_display;
  return display && display->m_backBuffer ? display->m_width : 0;
}

int32_t CScreenHost::Height() const {
  const CDisplay* display = m_game->m_display;
  return display && display->m_backBuffer ? display->m_height : 0;
}

// A point outside gives 0, which cannot be mistaken for a role picture, as no role has that
// colour.
uint16_t CScreenHost::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  return m_game->m_display->m_backBuffer[static_cast<size_t>(y) * Width() + x];
}

// The rectangle is clipped to the screen: x -5 with width 10 counts columns 0 to 4. One that lies
// wholly outside counts 0.
int32_t CScreenHost::Count(const CHostRect& rect, uint16_t colour) const {
  int32_t n = 0;
  const int32_t width = Width();
  for (int32_t y = std::max(0, rect.y); y < std::min(Height(), rect.y + rect.h); ++y) {
    const uint16_t* row = m_game->m_display->m_backBuffer + static_cast<size_t>(y) * width;
    for (int32_t x = std::max(0, rect.x); x < std::min(width, rect.x + rect.w); ++x) n += row[x] == colour;
  }
  return n;
}

int32_t CScreenHost::Count(uint16_t colour) const { return Count({0, 0, Width(), Height()}, colour); }

namespace {

// Grows a box to hold a point.
class CBoxBuilder {
 public:
  // The first point sets both corners; growing from the initial zeros would stretch the box to the
  // origin.
  void Add(int32_t x, int32_t y) {
    if (!m_any) {
      m_x0 = m_x1 = x;
      m_y0 = m_y1 = y;
      m_any = true;
      return;
    }
    m_x0 = std::min(m_x0, x);
    m_x1 = std::max(m_x1, x);
    m_y0 = std::min(m_y0, y);
    m_y1 = std::max(m_y1, y);
  }
  // Both corners are inside the box, hence the + 1: points (2,3) and (5,3) give x 2, y 3, width 4
  // and height 1. With no points the box is the default one.
  CHostRect Box() const { return m_any ? CHostRect{m_x0, m_y0, m_x1 - m_x0 + 1, m_y1 - m_y0 + 1} : CHostRect{}; }

 private:
  bool m_any = false;
  int32_t m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
};

}  // namespace

// One box around all pixels of the colour, so separate patches come back as a single box that
// includes the space between them.
CHostRect CScreenHost::Bounds(uint16_t colour) const {
  CBoxBuilder box;
  const int32_t width = Width();
  for (int32_t y = 0; y < Height(); ++y) {
    const uint16_t* row = m_game->m_display->m_backBuffer + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      if (row[x] == colour) box.Add(x, y);
    }
  }
  return box.Box();
}

void CScreenHost::Fill(uint16_t colour) {
  if (m_game->m_display) m_game->m_display->FillScreen(colour);
}

// Keeps the screen row by row, the order in which Changed walks it; an earlier picture is
// replaced.
void CScreenHost::Watch() {
  m_watched.clear();
  for (int32_t y = 0; y < Height(); ++y) {
    for (int32_t x = 0; x < Width(); ++x) m_watched.push_back(Pixel(x, y));
  }
}

CHostChange CScreenHost::Changed() const {
  CBoxBuilder box;
  CHostChange change;
  size_t i = 0;
  for (int32_t y = 0; y < Height(); ++y) {
    for (int32_t x = 0; x < Width(); ++x, ++i) {
      // Pixels past the end of the kept picture count as changed, so without a Watch the whole
      // screen does. The running index matches positions only while the width stays the same.
      if (i < m_watched.size() && m_watched[i] == Pixel(x, y)) continue;
      box.Add(x, y);
      ++change.count;
    }
  }
  change.box = box.Box();
  return change;
}

bool CScreenHost::SavePng(const std::string& path) const {
  if (!Width() || !Height()) return false;
  return PlatformSavePng565(path.c_str(), m_game->m_display->m_backBuffer, Width(), Width(), Height());
}

// Slashes and spaces become underscores, so "shop/buy page" is saved as "screen-shop_buy_page.png"
// and makes no subfolder. An unset or empty variable means the temporary folder. The result is the
// path, or an empty string if nothing was saved.
std::string CScreenHost::SaveDiagnosticPng(const std::string& name) const {
  const char* folder = std::getenv("DUNMARCH_SCREEN_PNG_DIR");
  std::string file = name;
  std::replace_if(file.begin(), file.end(), [](char c) { return c == '/' || c == ' '; }, '_');
  const std::filesystem::path path =
      (folder && *folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path()) /
      ("screen-" + file + ".png");
  return SavePng(path.string()) ? path.string() : std::string();
}

CProbeControl::CProbeControl(CScreenHost* host, const std::string& name, uint16_t colour, uint8_t mask)
    : m_name(name), m_colour(colour), m_host(host) {
  m_inputMask = mask;
}

// The call is logged, then the hook runs, and the queue is looked at last, so a hook can queue the
// command that this same call returns. One command is used up per call; an empty queue answers 0.
int32_t CProbeControl::Answer(std::deque<int32_t>* commands, const std::string& call) {
  if (m_host) m_host->m_log.push_back(m_name + "." + call);
  if (m_onInput) m_onInput();
  if (commands->empty()) return 0;
  const int32_t command = commands->front();
  commands->pop_front();
  return command;
}

int32_t CProbeControl::OnKey(int32_t key) { return Answer(&m_keyCommands, Call("Key", {key})); }

// A pen event outside the control is still logged and still runs the hook, but it is answered from
// an empty queue. The queued commands wait for one that hits, unless m_penAnywhere is set.
int32_t CProbeControl::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  const std::string call = Call("Pen", {x, y, down, drag});
  if (!m_penAnywhere && !Contains(x, y)) {
    std::deque<int32_t> none;
    return Answer(&none, call);
  }
  return Answer(&m_penCommands, call);
}

int32_t CProbeControl::OnTick(int32_t arg) { return Answer(&m_tickCommands, Call("Tick", {arg})); }

// Without a display the draw is still counted and logged; it just paints nothing.
void CProbeControl::Draw() {
  ++m_draws;
  if (m_host) m_host->m_log.push_back(m_name + ".Draw");
  if (m_display) m_display->FillRect(m_x, m_y, m_w, m_h, m_colour);
}

void CCommandRecorder::Log(const std::string& entry) {
  if (m_host) m_host->m_log.push_back(m_name + entry);
}

// The hook runs before the results are looked at, so it can queue the answer to this very command.
// With no result queued, the answer is the id itself if m_echo is set and 0 otherwise.
int32_t CCommandRecorder::Record(int32_t id) {
  m_commands.push_back(id);
  Log(Call(".OnCommand", {id}));
  if (m_onCommand) m_onCommand(id);
  if (m_commandResults.empty()) return m_echo ? id : 0;
  const int32_t result = m_commandResults.front();
  m_commandResults.pop_front();
  return result;
}

int32_t CRecordingScreen::OnCommand(int32_t id) {
  // Works for one command: the flag is cleared as it is used, and m_keepOnStack is set before the
  // hook in Record runs.
  if (m_keepOnNextCommand) {
    m_keepOnStack = 1;
    m_keepOnNextCommand = false;
  }
  return Record(id);
}

// Logged after the base class has opened the screen, so entries its controls make meanwhile stand
// before ".Open". The two objects are passed on but not logged.
int32_t CRecordingScreen::Open(int32_t value1, void* object1, int32_t value2, void* object2) {
  const int32_t result = CFullScreen::Open(value1, object1, value2, object2);
  Log(Call(".Open", {value1, value2}));
  return result;
}

// The entry follows the base class's work here too, as it does in Resume.
void CRecordingScreen::Close() {
  CFullScreen::Close();
  Log(".Close");
}

int32_t CRecordingScreen::Resume() {
  const int32_t result = CFullScreen::Resume();
  Log(".Resume");
  return result;
}
