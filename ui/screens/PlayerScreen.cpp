/*
 * Runs the player screen, whose tabs and dialogs are all pages numbered by m_page. That number
 * selects the layout, the controls that are built and the handler that receives commands.
 * OnCommand deals with the tab row and the close button first and then passes the command to the
 * current page. A tab switch goes through Rebuild, which drops unconfirmed points, builds the
 * page, fills it and marks its tab. The choice of page and filters is stored and read back by
 * SerializeState, which uses one walk over a field table for both directions.
 */
#include "ui/screens/PlayerScreen.h"

#include <cstdio>

#include "core/ByteStream.h"
#include "core/Clock.h"
#include "game/Game.h"
#include "game/StateWatch.h"
#include "world/GameViewServices.h"

namespace {

constexpr int32_t kProfileCount = 17;

// The profiles of the first tab and close pictures (the others take the second set).
bool UsesSmallTabs(int32_t profile) { return profile == 3 || profile == 5 || profile == 7 || profile == 8; }

// Row 1 serves the profiles for which UsesSmallTabs is true, row 0 the rest. The columns follow
// both the command ids from kTabItems on and the buttons array in PlaceFrame, so all three must
// keep the same order.
constexpr CInterfaceRole kTabRoles[2][6] = {
    {CInterfaceRole::PlayerTabItems, CInterfaceRole::PlayerTabCharacter, CInterfaceRole::PlayerTabQuests,
     CInterfaceRole::PlayerTabSpells, CInterfaceRole::PlayerStopSounds, CInterfaceRole::PlayerClose},
    {CInterfaceRole::PlayerTabItemsSmall, CInterfaceRole::PlayerTabCharacterSmall,
     CInterfaceRole::PlayerTabQuestsSmall, CInterfaceRole::PlayerTabSpellsSmall,
     CInterfaceRole::PlayerStopSoundsSmall, CInterfaceRole::PlayerCloseSmall},
};

// The layout of each page; the character page's by sub-page.
constexpr int32_t kPageLayouts[4] = {33, 0, 34, 35};
// Indexed by m_characterSubPage. The 0 in kPageLayouts only holds the character page's place, as
// BuildPage takes that page's layout from here.
constexpr int32_t kSubPageLayouts[CPlayerScreen::kSubPageCount] = {36, 37, 41, 40, 39};

// The frames around the tab row and the gold line, by profile family.
enum class FrameSetChoice : uint8_t { First, Second };
struct FrameRow {
  uint16_t item;
  FrameSetChoice compact;
  FrameSetChoice large;
  FrameSetChoice normal;
  bool fill;
  // The edge mask on each profile 0..16.
  uint8_t edges[kProfileCount];
};
using F = FrameSetChoice;
// The rows stand in the order of the frames array in PlaceFrame: outer frame, gold line, tab row,
// below the tabs. The mask is picked by profile: item 294 has 5 on profile 9 but 2 on profile 8.
constexpr FrameRow kFrameRows[] = {
    {19, F::Second, F::First, F::First, false, {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
    {294, F::Second, F::First, F::Second, true, {1, 1, 2, 2, 1, 2, 1, 2, 2, 5, 5, 5, 1, 1, 5, 5, 5}},
    {324, F::Second, F::First, F::Second, false, {2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {293, F::Second, F::Second, F::First, false, {2, 2, 4, 4, 2, 4, 2, 4, 4, 2, 2, 2, 2, 2, 2, 2, 2}},
};

// The gold line by profile; \r breaks a line, %c is the coin glyph.
struct GoldFormat {
  const char* format;
  bool coin;
};
// The coin flag must be true exactly when the format contains %c. It decides which arguments
// UpdateGoldLine passes, and a mismatch would make snprintf read them as the wrong types.
constexpr GoldFormat kCompactGold = {"Gold: %s%c\rPack: %u.%u/%u.%u", true};
constexpr GoldFormat kNarrowGold = {"Gold:\r%s\rPack:\r%u.%u/\r%u.%u", false};
constexpr GoldFormat kTallGold = {"Gold:\r%s%c\r\rPack:\r%u.%u/\r%u.%u", true};
constexpr GoldFormat kNormalGold = {"Gold:\r%s%c\rPack:\r%u.%u/\r%u.%u", true};
constexpr const GoldFormat* kGoldFormats[kProfileCount] = {
    &kNormalGold, &kNormalGold,  &kCompactGold, &kCompactGold, &kNormalGold, &kCompactGold,
    &kNarrowGold, &kCompactGold, &kCompactGold, &kNormalGold,  &kNormalGold, &kNormalGold,
    &kNarrowGold, &kNarrowGold,  &kNormalGold,  &kNormalGold,  &kTallGold,
};
constexpr char kCoinGlyph = 9;

// A missing game or a profile outside 0 to 16 falls back to 0, which keeps lookups in the
// per-profile tables within bounds.
int32_t ProfileIndex(const CGame* game) {
  const int32_t profile = game ? game->m_deviceProfile : 0;
  return profile >= 0 && profile < kProfileCount ? profile : 0;
}

// A value of record 3005 and the range it must lie in.
struct StateField {
  int32_t CPlayerScreen::*field;
  int32_t low;
  int32_t high;
};
// The order here is the order of the values in the stored record, so moving or inserting a row
// makes existing records read wrongly. The ranges matter because some values index tables: m_page
// picks a handler and m_characterSubPage a layout.
constexpr StateField kStateFields[] = {
    {&CPlayerScreen::m_page, 0, CPlayerScreen::kPageCount - 1},
    {&CPlayerScreen::m_returnPage, 0, CPlayerScreen::kSpellsPage},
    {&CPlayerScreen::m_characterSubPage, 0, CPlayerScreen::kSubPageCount - 1},
    {&CPlayerScreen::m_fullDescription, 0, 1},
    {&CPlayerScreen::m_itemCategory, 0, CPlayerScreen::kCategoryCount - 1},
    {&CPlayerScreen::m_effectsFilter, 0, 2},
    {&CPlayerScreen::m_questFilter, 0, 3},
    {&CPlayerScreen::m_spellSchool, CPlayerScreen::kFirstSchool,
     CPlayerScreen::kFirstSchool + CPlayerScreen::kSchoolCount - 1},
};

// The handler of each page while it is current.
using PageHandler = int32_t (*)(CPlayerScreen*, int32_t);
// Wraps a member function in a plain function, so that the table below can hold ordinary function
// pointers.
template <int32_t (CPlayerScreen::*Handler)(int32_t)>
int32_t Call(CPlayerScreen* screen, int32_t id) {
  return (screen->*Handler)(id);
}
// The position in the table is the page number, so a new page needs its handler at the matching
// place.
constexpr PageHandler kPageHandlers[CPlayerScreen::kPageCount] = {
    Call<&CPlayerScreen::OnItemsCommand>,     Call<&CPlayerScreen::OnCharacterCommand>,
    Call<&CPlayerScreen::OnQuestsCommand>,    Call<&CPlayerScreen::OnSpellsCommand>,
    Call<&CPlayerScreen::OnFaceAnswer>,       Call<&CPlayerScreen::OnKeyboardAnswer>,
    Call<&CPlayerScreen::OnBookClosed>,       Call<&CPlayerScreen::OnToolDialogClosed>,
    Call<&CPlayerScreen::OnToolDialogClosed>, Call<&CPlayerScreen::OnHandAnswer>,
};

constexpr uint32_t kGoldColour = 200 | 200 << 8 | 200 << 16;

}  // namespace

CPlayerScreen::CPlayerScreen()
    : m_showingOther(0),
      m_otherInventory(nullptr),
      m_page(kItemsPage),
      m_returnPage(kItemsPage),
      m_characterSubPage(kMainSubPage),
      m_fullDescription(1),
      m_itemCategory(0),
      m_effectsFilter(0),
      m_questFilter(0),
      m_spellSchool(kFirstSchool),
      m_messagePending(0),
      m_messageExpiry(0),
      m_lastClickedEntry(-1),
      m_lastClickTime(0),
      m_pendingAttributeTotal(0),
      m_pendingAttributes(),
      m_pendingSkillTotal(0),
      m_pendingSkillPoints(),
      m_pendingSkillRaises(),
      m_spareValue(0) {}

// The body runs before the members are destroyed, so Close still finds the controls and dialogs
// alive.
CPlayerScreen::~CPlayerScreen() { CFullScreen::Close(); }

void CPlayerScreen::Attach(CGame* game) {
  CFullScreen::Attach(game);
  m_bookReader.Attach(game);
  m_alchemyDialog.Attach(game);
  m_repairDialog.Attach(game);
  m_faceDialog.Attach(game);
  m_keyboardDialog.Attach(game);
  m_itemsMessageBox.Attach(game);
  m_characterMessageBox.Attach(game);
}

int32_t CPlayerScreen::Open(int32_t whichInventory, void* otherInventory, int32_t spare, void* spareObject) {
  CFullScreen::Open(whichInventory, otherInventory, spare, spareObject);
  // The cast is unchecked: the caller must have passed a CInventory pointer or null.
  m_otherInventory = static_cast<CInventory*>(otherInventory);
  // Without another inventory there is nothing to show in its place.
  m_showingOther = whichInventory == 0 && m_otherInventory ? 1 : 0;
  m_spareValue = spare;
  m_page = kItemsPage;
  m_characterSubPage = kMainSubPage;
  m_itemCategory = 0;
  m_effectsFilter = 0;
  m_questFilter = 0;
  m_messagePending = 0;
  m_lastClickedEntry = -1;
  if (m_game) SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  Rebuild();
  UpdateGoldLine();
  Draw();
  if (m_game) m_game->m_screenChangeFlag = 0;
  ResetInput();
  return 0;
}

// Redraws without Rebuild, so points not yet confirmed survive a return to this screen.
int32_t CPlayerScreen::Resume() {
  const int32_t result = CFullScreen::Resume();
  Invalidate();
  return result;
}

int32_t CPlayerScreen::OnTick(int32_t arg) {
  // Past the expiry on the wrapping tick count: still shown at it, ended after it.
  if (m_messagePending && static_cast<int32_t>(GetTickCountMs() - m_messageExpiry) > 0) {
    m_messagePending = 0;
    // The timed message took the place of the item's description, which is put back here.
    if (m_page == kItemsPage) DescribeItem();
  }
  return CFullScreen::OnTick(arg);
}

// The totals and the arrays behind them are cleared together so that they keep agreeing.
void CPlayerScreen::ForgetPendingPoints() {
  m_pendingAttributeTotal = 0;
  m_pendingSkillTotal = 0;
  for (int32_t& n : m_pendingAttributes) n = 0;
  for (int32_t& n : m_pendingSkillPoints) n = 0;
  for (int32_t& n : m_pendingSkillRaises) n = 0;
}

void CPlayerScreen::SwitchTab(int32_t page) {
  m_page = page;
  Rebuild();
}

int32_t CPlayerScreen::OnCommand(int32_t id) {
  const int32_t command = id & 0xFFFF;
  switch (command) {
    case kTabItems:
      m_itemCategory = 0;
      SwitchTab(kItemsPage);
      break;
    case kTabCharacter:
    case kTabQuests:
    case kTabSpells:
      // Works because the tab ids run in the order of the pages: kTabItems plus 2 is the quests
      // tab, page 2.
      SwitchTab(command - kTabItems);
      break;
    case kStopSounds:
      ForgetPendingPoints();
      if (m_game) ViewServicesOrDefaults(m_game->m_gameView).StopAmbientSounds(0);
      break;
    case kClose:
      ForgetPendingPoints();
      if (m_game) m_game->m_soundCatalogue.PlaySound("bsnd_bagclose", 10);
      if (g_openInspector) g_openInspector->End(1);
      break;
    default:
      break;
  }
  if (m_page < 0 || m_page >= kPageCount) return 0;
  // The tab and close commands arrive here too, after their own handling. A click on the quests
  // tab has already changed m_page, so OnQuestsCommand receives that same click, and the handlers
  // must put up with such ids. It also means that ending the inspector above must leave this
  // screen alive.
  kPageHandlers[m_page](this, command);
  return 0;
}

bool CPlayerScreen::SerializeState(CByteStream* stream, int32_t version) {
  (void)version;
  if (!stream) return false;
  const bool reading = !stream->IsWriting();
  // Nothing changes until the whole record has proved sound.
  // Stored records end in the container's padding, so only a short one is damaged.
  if (reading && stream->GetRemaining() < kRecordBytes) return false;
  uint8_t tag = kRecordTag;
  stream->U8(&tag);
  // The tag is a single byte; the padding puts the values on a four-byte boundary and has to be
  // the same for writing and reading.
  stream->Align(4);
  int32_t values[sizeof kStateFields / sizeof kStateFields[0]];
  int32_t i = 0;
  for (const StateField& f : kStateFields) {
    values[i] = this->*f.field;
    stream->U32(&values[i]);
    ++i;
  }
  if (stream->HasError()) return false;
  if (!reading) return true;
  i = 0;
  for (const StateField& f : kStateFields) {
    // One value out of range refuses the whole record: a quest filter of 4 returns false although
    // the other seven fit. Assigning in this loop would leave the screen half changed.
    if (values[i] < f.low || values[i] > f.high) return false;
    ++i;
  }
  i = 0;
  for (const StateField& f : kStateFields) this->*f.field = values[i++];
  return true;
}

bool CPlayerScreen::WriteState(CByteStream* stream, int32_t version, CSavedGameServices* tables) {
  (void)tables;
  return SerializeState(stream, version);
}

bool CPlayerScreen::ReadState(CByteStream* stream, int32_t version, CSavedGameServices* tables) {
  (void)tables;
  return SerializeState(stream, version);
}

void CPlayerScreen::Rebuild() {
  ForgetPendingPoints();
  // BuildPage clears the controls and places them again, so the gold line and the lists can only
  // be filled after it.
  BuildPage();
  UpdateGoldLine();
  if (m_page == kItemsPage) {
    RefillItems(false);
  } else if (m_page == kCharacterPage) {
    if (m_characterSubPage == kAbilitiesSubPage) FillAbilities();
    if (m_characterSubPage == kDiseasesSubPage) FillDiseases();
    if (m_characterSubPage == kEffectsSubPage) FillEffects();
  } else if (m_page == kQuestsPage) {
    FillQuests();
  } else if (m_page == kSpellsPage) {
    FillSpells();
  }
  for (int32_t tab = 0; tab < kTabCount; ++tab) m_tabs[tab].SetChecked(tab == m_page);
}

void CPlayerScreen::PlaceFrame() {
  const int32_t profile = ProfileIndex(m_game);
  const bool compact = IsCompactProfile(m_game);
  const bool large = IsLargeProfile(m_game);
  CPicture* const* sets[2] = {m_game->GetInterfaceSet(CInterfaceRole::DialogFrame),
                              m_game->GetInterfaceSet(CInterfaceRole::SecondFrame)};
  CFrameControl* frames[] = {&m_outerFrame, &m_goldFrame, &m_tabRowFrame, &m_underTabsFrame};
  auto setUp = [&](int32_t row) {
    const FrameRow& r = kFrameRows[row];
    const FrameSetChoice choice = compact ? r.compact : large ? r.large : r.normal;
    PlaceControl(frames[row], r.item);
    frames[row]->SetFrame(sets[choice == F::First ? 0 : 1], r.fill, 0, r.edges[profile]);
  };
  setUp(0);
  setUp(1);
  setUp(2);
  PlaceControl(&m_goldLine, 22);
  m_goldLine.SetTextAndStyle("", 0x12, 1, kGoldColour, 0);
  m_goldLine.m_outline = 0;
  const int32_t run = UsesSmallTabs(profile) ? 1 : 0;
  CPushButton* buttons[6] = {&m_tabs[0], &m_tabs[1], &m_tabs[2], &m_tabs[3], &m_stopSounds, &m_close};
  for (int32_t i = 0; i < 6; ++i) {
    const uint16_t id = static_cast<uint16_t>(kTabItems + i);
    PlaceControl(buttons[i], id);
    buttons[i]->SetPictures(m_game->GetInterfaceSet(kTabRoles[run][i]), id, id == kClose ? 3007 : 0);
  }
  setUp(3);
}

void CPlayerScreen::BuildPage() {
  if (!m_game) return;
  ClearControls();
  if (m_page >= kItemsPage && m_page <= kSpellsPage) {
    const bool character = m_page == kCharacterPage;
    const bool subPageKnown = m_characterSubPage >= 0 && m_characterSubPage < kSubPageCount;
    // The layout is set before anything is placed, since the item numbers refer to it. Pages past
    // kSpellsPage, and an unknown sub-page, set none and keep the one in force.
    if (!character) SetLayout(kPageLayouts[m_page]);
    if (character && subPageKnown) SetLayout(kSubPageLayouts[m_characterSubPage]);
  }
  PlaceFrame();
  switch (m_page) {
    case kItemsPage:
      BuildItemsPage();
      break;
    case kCharacterPage:
      BuildCharacterFrame();
      BuildCharacterSubPage();
      break;
    case kQuestsPage:
      BuildQuestsPage();
      break;
    case kSpellsPage:
      BuildSpellsPage();
      break;
    default:
      break;
  }
}

void CPlayerScreen::UpdateGoldLine() {
  if (!m_game) return;
  CPlayer& player = m_game->m_player;
  CStr gold;
  FormatShortNumber(player.GetGold(), &gold);
  const uint32_t weight = static_cast<uint32_t>(player.GetInventoryWeight());
  const uint32_t capacity = static_cast<uint32_t>(player.GetCarryCapacity());
  const GoldFormat& format = *kGoldFormats[ProfileIndex(m_game)];
  char text[128];
  // Weights are kept in hundredths and shown with one decimal, cut off and not rounded: 1239 gives
  // 1239 / 100 = 12 and 1239 % 100 / 10 = 3, so "12.3". A capacity of 15000 shows as "150.0".
  if (format.coin) {
    std::snprintf(text, sizeof text, format.format, gold.GetText(), kCoinGlyph, weight / 100, weight % 100 / 10,
                  capacity / 100, capacity % 100 / 10);
  } else {
    std::snprintf(text, sizeof text, format.format, gold.GetText(), weight / 100, weight % 100 / 10,
                  capacity / 100, capacity % 100 / 10);
  }
  EncodeDigitGlyphs(text);
  m_goldLine.SetText(text);
  m_goldFrame.MarkDirty();
}

void CPlayerScreen::ShowTimedMessage(const char* text, uint32_t ms) {
  m_itemDescription.SetText("", text, false, false);
  if (m_itemDescription.IsShown()) m_itemDescription.Draw();
  // A duration of 0 shows the text without an end and also cancels the expiry of an earlier
  // message.
  m_messagePending = ms != 0 ? 1 : 0;
  // The sum may wrap past zero: 0xFFFFFF00 plus 500 is 0xF4. OnTick compares by signed difference,
  // so at tick 0xFFFFFFFF the message still stands and at 0xF5 it ends. This holds for durations
  // below 2^31 ms.
  if (ms != 0) m_messageExpiry = GetTickCountMs() + ms;
}
