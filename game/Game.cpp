/*
 * Builds and owns the game's subsystems, decides which screen is current and gives the screens
 * shared lookups and drawing helpers. Init creates the parts in dependency order, and Shutdown
 * takes them down again, also from the destructor. SwitchScreen moves control between the game
 * view and the full screens, using the screen stack for those that asked to be kept. Interface
 * pictures load into numbered slots that are the same for every device family, and roles are
 * resolved to slots through normal-family record numbers. Layout lookups walk one binary record,
 * and the frame, number and glyph helpers at the end do the drawing arithmetic and text encoding.
 */
#include "game/Game.h"

#include <bit>

#include "core/Clock.h"
#include "core/FileAccess.h"
#include "core/Pdb.h"
#include "core/Random.h"
#include "core/Text.h"
#include "game/ScriptInterpreter.h"
#include "game/ScriptRunner.h"
#include "media/DatabaseLink.h"
#include "media/Display.h"
#include "media/Picture.h"
#include "media/SoundManager.h"
#include "media/TextRenderer.h"
#include "platform/Files.h"
#include "play/CardGameScreen.h"
#include "play/GameView.h"
#include "ui/screens/DeathScreen.h"
#include "ui/screens/SettingsScreen.h"
#include "ui/screens/InnScreen.h"
#include "ui/screens/IntroScreen.h"
#include "ui/screens/MainMenuScreen.h"
#include "ui/screens/NewPlayerScreen.h"
#include "ui/screens/PlayerScreen.h"
#include "ui/screens/SaveLoadScreen.h"
#include "ui/screens/ShopScreen.h"
#include "ui/screens/StoryScreen.h"
#include "ui/screens/TalkScreen.h"
#include "ui/screens/WorldsScreen.h"
#include "world/World.h"

// Set in Init and cleared in Shutdown, where it is reset only if it still points at that game's
// own store.
CPictureStore* g_pictureStore = nullptr;
CGame* g_hostGame = nullptr;
// Init hands this window to the display, so it has to be set before Init runs.
CWnd* g_hostWindow = nullptr;

namespace {

// The layout record in the data database. Init reads it once, and LayoutWord serves all reads of
// single words from it.
constexpr uint16_t kLayoutTableRecord = 3002;
constexpr uint32_t kInterfaceColour1 = 0x94D6EF;
constexpr uint32_t kInterfaceColour2 = 0x4294C6;

// Eight steps clockwise from straight up, with y growing downwards. Entry i belongs to bit i of a
// neighbour mask, so even entries are sides and odd ones are diagonals.
const int32_t kNeighbourX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int32_t kNeighbourY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// For each diagonal, the bits of the two sides next to it: 5 is bits 0 and 2, up and right, which
// enclose the up-right diagonal. The entries run parallel to kDiagonalMasks.
const int32_t kDiagonalSideMasks[4] = {5, 20, 80, 65};
// The single bits of the diagonals themselves: 2 is bit 1, the step (1, -1), and 128 is bit 7, the
// step (-1, -1).
const int32_t kDiagonalMasks[4] = {2, 8, 32, 128};
// The seven nonzero multiples of 0x2000 below 0x10000. Both lists hold the same values; this one
// jumps about, while the next one rises.
const int32_t kAngleListA[7] = {0x2000, 0xA000, 0x6000, 0xE000, 0x4000, 0xC000, 0x8000};
const int32_t kAngleListB[7] = {0x2000, 0x4000, 0x6000, 0x8000, 0xA000, 0xC000, 0xE000};

// Profiles by family; every profile not listed is of the normal family.
struct FamilyRow {
  int32_t profile;
  CProfileFamily family;
};
const FamilyRow kProfileFamilies[] = {
    {2, CProfileFamily::Small},  {5, CProfileFamily::Small},  {6, CProfileFamily::Small},
    {7, CProfileFamily::Small},  {8, CProfileFamily::Small},  {12, CProfileFamily::Small},
    {13, CProfileFamily::Small}, {16, CProfileFamily::Small}, {9, CProfileFamily::Large},
    {10, CProfileFamily::Large}, {11, CProfileFamily::Large}, {14, CProfileFamily::Large},
    {15, CProfileFamily::Large},
};

// Profiles that start in mode 0; every other starts in mode 1.
const int32_t kModeZeroProfiles[] = {1, 2, 3, 5, 7, 8, 10, 11, 13, 14, 15, 16};

// The interface picture slots, group by group: consecutive record numbers from a first
// number per family (normal, small, large).
struct PictureGroup {
  uint16_t count;
  uint16_t normal;
  uint16_t small;
  uint16_t large;
};
// A slot number is the sum of the counts before a group plus the place within it, so inserting,
// resizing or moving a group shifts the slots after it. Slot 2, for instance, is the first picture
// of the second group: record 3015 in the normal and large families and 3670 in the small one.
const PictureGroup kPictureGroups[] = {
    {2, 3007, 3007, 3007},    {9, 3015, 3670, 3015},    {24, 3024, 3024, 3024},   {8, 3090, 3090, 3090},
    {8, 3100, 3100, 3100},    {6, 3110, 3110, 3110},    {8, 3120, 3120, 3120},    {2, 3130, 3130, 3130},
    {9, 3140, 3140, 3140},    {8, 3150, 3150, 3150},    {4, 3160, 3160, 3160},    {4, 3170, 3170, 3170},
    {8, 3180, 3180, 3180},    {8, 3190, 3190, 3190},    {1, 3200, 3200, 3200},    {8, 3210, 3210, 3210},
    {48, 3220, 3220, 3220},   {35, 3270, 3270, 3270},   {2, 3306, 3306, 3306},    {18, 3310, 3310, 3310},
    {8, 3330, 4233, 3330},    {13, 3340, 3340, 3340},   {26, 3358, 3358, 3358},   {3, 3385, 3385, 3385},
    {4, 3390, 3390, 3390},    {69, 3400, 3734, 4160},   {6, 3470, 3470, 3470},    {21, 3478, 3478, 3478},
    {8, 3500, 3500, 3500},    {8, 3510, 3510, 3510},    {1, 3530, 3530, 3530},    {3, 3532, 3532, 3532},
    {8, 3550, 3550, 3550},    {2, 3685, 3685, 3685},    {10, 3699, 3699, 3699},   {4, 3721, 3721, 3721},
    {6, 3823, 3823, 3823},    {8, 3923, 3923, 3923},    {2, 4027, 4027, 4027},    {4, 4059, 4059, 4059},
    {6, 4116, 4116, 4116},    {5, 4134, 4134, 4134},    {4, 4154, 4154, 4154},
    // The main menu's pictures; the last differs by family.
    {3, 3080, 3080, 3080},    {1, 3083, 4036, 4081},
};
// The interface colours are set after this many groups.
constexpr size_t kGroupsBeforeColours = 14;

// The pictures of each interface role, named by their record numbers in the normal
// family (the slot is the same in every family); 0 leaves a piece empty, as the centre
// of the frame sets. A count beyond kInterfaceSetSize is a run from the first record.
struct RoleRow {
  CInterfaceRole role;
  uint8_t count;
  uint16_t records[kInterfaceSetSize];
};

// The slot of a role's piece, or -1.
int32_t SlotOfRecord(uint16_t record);
// A row no longer than a set lists each piece itself. A longer row stores just its first record,
// so piece 4 of a run from 3400 is record 3404. An unknown role, a piece out of range and a 0
// entry all give -1, which the picture getters turn into a null picture.
int32_t SlotOfPiece(const RoleRow* row, int32_t piece) {
  if (!row || piece < 0 || piece >= row->count) return -1;
  if (row->count > kInterfaceSetSize) return SlotOfRecord(static_cast<uint16_t>(row->records[0] + piece));
  return row->records[piece] ? SlotOfRecord(row->records[piece]) : -1;
}
// Rows may stand in any order because FindRole searches by role. Frame rows list their pieces as
// DrawFrame9 and DrawFrame read them: in DialogFrame, 3093 is the top edge and the 0 after it is
// the centre.
const RoleRow kRoleRows[] = {
    {CInterfaceRole::DefaultPlaceholder, 1, {3007}},
    {CInterfaceRole::DialogBackground, 1, {3200}},
    {CInterfaceRole::ButtonAndArrowPictures, 9, {3015, 3016, 3017, 3018, 3019, 3020, 3021, 3022, 3023}},
    {CInterfaceRole::DialogFrame, 9, {3090, 3091, 3092, 3093, 0, 3094, 3095, 3096, 3097}},
    {CInterfaceRole::SecondFrame, 9, {3190, 3191, 3192, 3193, 0, 3194, 3195, 3196, 3197}},
    {CInterfaceRole::ListFrame, 9, {3180, 3181, 3182, 3183, 0, 3184, 3185, 3186, 3187}},
    {CInterfaceRole::MessageFrame, 9, {3140, 3141, 3142, 3143, 3144, 3145, 3146, 3147, 3148}},
    {CInterfaceRole::CaptionBarDown, 3, {3150, 3151, 3152}},
    {CInterfaceRole::CaptionBarUp, 3, {3153, 3154, 3155}},
    {CInterfaceRole::OkSet, 3, {3110, 3111, 3112}},
    {CInterfaceRole::CancelSet, 3, {3113, 3114, 3115}},
    {CInterfaceRole::PlusSet, 2, {3330, 3331}},
    {CInterfaceRole::MinusSet, 2, {3332, 3333}},
    {CInterfaceRole::MaximumSet, 2, {3334, 3335}},
    {CInterfaceRole::MinimumSet, 2, {3336, 3337}},
    {CInterfaceRole::AutomapTable, kAutomapTableSize, {3400}},
    {CInterfaceRole::PositionMarker, 1, {3385}},
    {CInterfaceRole::MapMark, 1, {3386}},
    {CInterfaceRole::EquipmentBackground, 1, {3387}},
    {CInterfaceRole::SlotOverlays, 3, {3532, 3533, 3534}},
    {CInterfaceRole::ItemMarks, 3, {3390, 3391, 3392}},
    {CInterfaceRole::EmptySlot, 1, {3530}},
    {CInterfaceRole::ProgressArtwork, 4, {3160, 3161, 3162, 3163}},
    {CInterfaceRole::BookFrame, 9, {3310, 3311, 3312, 3313, 3314, 3315, 3316, 3317, 3318}},
    {CInterfaceRole::OtherBookFrame, 9, {3319, 3320, 3321, 3322, 3323, 3324, 3325, 3326, 3327}},
    {CInterfaceRole::LeftArrowSet, 2, {3170, 3171}},
    {CInterfaceRole::RightArrowSet, 2, {3172, 3173}},
    {CInterfaceRole::CloseSet, 3, {3470, 3471, 3472}},
    {CInterfaceRole::ScrollUpSet, 2, {3721, 3722}},
    {CInterfaceRole::ScrollDownSet, 2, {3723, 3724}},
    {CInterfaceRole::PortraitOverlays, 2, {3130, 3131}},
    {CInterfaceRole::MenuPicture1, 1, {3081}},
    {CInterfaceRole::MenuPicture2, 1, {3080}},
    {CInterfaceRole::MenuPicture3, 1, {3082}},
    {CInterfaceRole::MenuPicture4, 1, {3083}},
    {CInterfaceRole::SpellBookPanel, 1, {3340}},
    {CInterfaceRole::SpellBookTabs, 7, {3358, 3359, 3360, 3361, 3362, 3363, 3364}},
    {CInterfaceRole::PotionPanel, 1, {3341}},
    {CInterfaceRole::PickSet, 2, {3342, 3343}},
    {CInterfaceRole::WorldMapSet, 2, {3344, 3345}},
    {CInterfaceRole::AutomapSet, 2, {3346, 3347}},
    {CInterfaceRole::WorldActiveSet, 2, {3348, 3349}},
    {CInterfaceRole::WorldInactiveSet, 2, {3350, 3351}},
    {CInterfaceRole::WorldDelete, 1, {3352}},
    {CInterfaceRole::RepairSet, 3, {3024, 3025, 3026}},
    // The identity pickers, the on-screen keyboard and the new player screen.
    {CInterfaceRole::KeyBarUp, 3, {3210, 3211, 3212}},
    {CInterfaceRole::KeyBarDown, 3, {3213, 3214, 3215}},
    {CInterfaceRole::KeyboardTile, 1, {3216}},
    {CInterfaceRole::UnknownFace, 1, {3217}},
    // The shop screen.
    {CInterfaceRole::ShopBuySet, 3, {3478, 3479, 3480}},
    {CInterfaceRole::ShopSellSet, 3, {3481, 3482, 3483}},
    {CInterfaceRole::ShopLeaveSet, 3, {3484, 3485, 3486}},
    {CInterfaceRole::ShopSelectionFrame, 9, {3487, 3488, 3489, 3490, 3491, 3492, 3493, 3494, 3495}},
    // The player screen's frame and items page.
    {CInterfaceRole::PlayerTabItems, 2, {3236, 3237}},
    {CInterfaceRole::PlayerTabCharacter, 2, {3238, 3239}},
    {CInterfaceRole::PlayerTabQuests, 2, {3240, 3241}},
    {CInterfaceRole::PlayerTabSpells, 2, {3242, 3243}},
    {CInterfaceRole::PlayerStopSounds, 2, {3244, 3245}},
    {CInterfaceRole::PlayerClose, 2, {3246, 3247}},
    {CInterfaceRole::PlayerTabItemsSmall, 2, {3248, 3249}},
    {CInterfaceRole::PlayerTabCharacterSmall, 2, {3250, 3251}},
    {CInterfaceRole::PlayerTabQuestsSmall, 2, {3252, 3253}},
    {CInterfaceRole::PlayerTabSpellsSmall, 2, {3254, 3255}},
    {CInterfaceRole::PlayerStopSoundsSmall, 2, {3256, 3257}},
    {CInterfaceRole::PlayerCloseSmall, 2, {3258, 3259}},
    {CInterfaceRole::UseRead, 1, {3260}},
    {CInterfaceRole::UseLetter, 1, {3261}},
    {CInterfaceRole::UseMix, 1, {3262}},
    {CInterfaceRole::UseRepair, 1, {3263}},
    {CInterfaceRole::ItemCategoryAllSet, 3, {3264, 3265, 3266}},
    {CInterfaceRole::ItemCategoryWeaponsSet, 3, {3027, 3028, 3029}},
    {CInterfaceRole::ItemCategoryArmourSet, 3, {3030, 3031, 3032}},
    {CInterfaceRole::ItemCategoryAccessoriesSet, 3, {3033, 3034, 3035}},
    {CInterfaceRole::ItemCategoryBooksSet, 3, {3036, 3037, 3038}},
    {CInterfaceRole::ItemCategoryAlchemySet, 3, {3365, 3366, 3367}},
    {CInterfaceRole::ItemCategoryPotionsSet, 3, {3368, 3369, 3370}},
    {CInterfaceRole::ItemCategoryMagicSet, 3, {3371, 3372, 3373}},
    {CInterfaceRole::ItemCategoryOtherSet, 3, {3374, 3375, 3376}},
    {CInterfaceRole::QuestPanel, 1, {3270}},
    {CInterfaceRole::QuestStates, 3, {3271, 3272, 3273}},
    {CInterfaceRole::SpellPanel, 1, {3274}},
    {CInterfaceRole::SpellSchoolButtons, 14, {3275}},
    {CInterfaceRole::RenameButtons, 6, {3289, 3290, 3291, 3292, 3293, 3294}},
    {CInterfaceRole::FaceButtons, 6, {3295, 3296, 3297, 3298, 3299, 3300}},
    {CInterfaceRole::CappedSkill, 2, {3301, 3302}},
    {CInterfaceRole::DefaultPortrait, 1, {3303}},
};
// This checks the number of rows only. A role listed twice in place of another would pass, and
// FindRole would return the first of the two.
static_assert(sizeof kRoleRows / sizeof kRoleRows[0] == kInterfaceRoleCount, "one row per role");

// A full screen made and attached to the context.
template <class T>
CGameScreen* CreateFullScreen(CGame* game) {
  // The caller owns the result; Init puts it into m_fullScreens and Shutdown deletes it from
  // there. Attach runs before Init has set up the player and attached the game view, so a screen
  // must not depend on either at that point.
  T* screen = new T;
  screen->Attach(game);
  return screen;
}

const RoleRow* FindRole(CInterfaceRole role) {
  for (const RoleRow& row : kRoleRows) {
    if (row.role == role) return &row;
  }
  return nullptr;
}

// The slot of a normal-family record number, or -1.
int32_t SlotOfRecord(uint16_t record) {
  // Adds up the counts of the groups passed over. Record 3092 lies in the fourth group, after 2 +
  // 9 + 24 = 35 slots, and is the third picture there, so its slot is 37. The normal numbers are
  // used on every device; a number found only in the small or large column gives -1.
  int32_t slot = 0;
  for (const PictureGroup& group : kPictureGroups) {
    if (record >= group.normal && record < group.normal + group.count) return slot + (record - group.normal);
    slot += group.count;
  }
  return -1;
}

// FindLayoutItem hands out a pointer straight into the record's bytes as 16-bit words, which reads
// correctly only where the processor's byte order matches the record's.
static_assert(std::endian::native == std::endian::little, "layout words are read in place");

}  // namespace

CProfileFamily GetProfileFamily(int32_t profile) {
  for (const FamilyRow& row : kProfileFamilies) {
    if (row.profile == profile) return row.family;
  }
  return CProfileFamily::Normal;
}

// Pointers start null because the destructor runs Shutdown, which deletes what they hold, even if
// Init was never called. The real construction happens in Init.
CGame::CGame()
    : m_random(nullptr),
      m_display(nullptr),
      m_databaseLink(nullptr),
      m_textRenderer(nullptr),
      m_scriptInterpreter(nullptr),
      m_scriptRunner(nullptr),
      m_runnerServices(nullptr),
      m_dataDatabase(nullptr),
      m_soundManager(nullptr),
      m_clock(nullptr),
      m_moduleFolder(uint16_t{10}),
      m_fileAccess(nullptr),
      m_screenChangeFlag(0),
      m_screenStack(nullptr),
      m_currentScreen(nullptr),
      m_gameViewScreen(nullptr),
      m_fullScreens(),
      m_gameView(nullptr),
      m_deviceProfile(0),
      m_inputEpoch(0),
      m_currentWorld(nullptr),
      m_layoutTable(nullptr),
      m_interfaceColour1(0),
      m_interfaceColour2(0),
      m_interfacePictures(),
      m_interfaceSets(),
      m_soundSlots(),
      m_tickTimers(),
      m_cellCounterA(0),
      m_cellCounterB(0),
      m_groupX(),
      m_groupY(),
      m_cityDoorFlags(nullptr),
      m_playerServices(nullptr) {}

CGame::~CGame() {
  // Null if Init never ran or if Shutdown has already been called, since Shutdown clears the
  // pointer.
  if (m_soundManager) {
    m_soundManager->StopAllSounds();
    m_soundManager->StopAllMusic();
  }
  // The characters point into the shared topics, so they go first.
  m_npcList.Clear();
  m_dialogCatalogue.Clear();
  Shutdown();
}

void CGame::FillConstantTables() {
  // Mask i is the bit for neighbour i, the numbering on which the two diagonal tables rely.
  for (int32_t i = 0; i < 8; ++i) {
    m_neighbourX[i] = kNeighbourX[i];
    m_neighbourY[i] = kNeighbourY[i];
    m_neighbourMasks[i] = 1 << i;
  }
  for (int32_t i = 0; i < 4; ++i) {
    m_diagonalSideMasks[i] = kDiagonalSideMasks[i];
    m_diagonalMasks[i] = kDiagonalMasks[i];
  }
  // Each ramp has room for 32 entries; 31 are used.
  for (int32_t k = 0; k < 31; ++k) {
    // The A ramps cover 1 to 31, rising, full, falling and lowest. Ramps 1 to 3 of B use a
    // five-bit value shifted up by five bits, so they lie between 32 and 992: at k = 30 the
    // falling A ramp reaches 1 and the falling B ramp reaches 992 - 960 = 32.
    m_colourRampsA[0][k] = k + 1;
    m_colourRampsA[1][k] = 31;
    m_colourRampsA[2][k] = 31 - k;
    m_colourRampsA[3][k] = 1;
    m_colourRampsB[0][k] = 31;
    m_colourRampsB[1][k] = (k + 1) * 32;
    m_colourRampsB[2][k] = 992;
    m_colourRampsB[3][k] = 992 - 32 * k;
  }
  for (int32_t i = 0; i < 7; ++i) {
    m_angleListA[i] = kAngleListA[i];
    m_angleListB[i] = kAngleListB[i];
  }
}

// The order matters: later steps use the database, settings, profile and display made by earlier
// ones, and the first screen opens only when everything else stands.
void CGame::Init(int32_t /*unused*/) {
  FillConstantTables();
  m_savedGames.SetGame(this);
  // The view is made first and attached once the player exists.
  CGameView* view = new CGameView;
  // Both members point at the same object, once as a screen and once through its services
  // interface. Only m_gameViewScreen owns it.
  m_gameViewScreen = view;
  m_gameView = view;
  m_moduleFolder.Assign(PlatformModuleFolder());
  // Must exist before the data database is opened, because the database works on its file through
  // it.
  m_fileAccess = new CFileAccess;
  m_fileAccess->SetGame(this);
  m_random = new CRandom;
  m_random->Seed(this);
  m_dataDatabase = new CPdbDatabase;
  m_dataDatabase->Attach(this);
  m_dataDatabase->Open("DunmarchData", nullptr);
  // Set before the settings are loaded. Profile 4 is in neither the family table nor the mode-zero
  // list, so if it stays, the normal family and start mode 1 apply.
  m_deviceProfile = 4;
  LoadSettingsFromRegistry(this);
  m_databaseLink = new CDatabaseLink;
  m_databaseLink->Attach(this);
  // The game owns this record and Shutdown deletes it. A null result makes the layout lookups fail
  // without a crash, as LayoutWord tests for it.
  m_layoutTable = m_dataDatabase->ReadRecord(kLayoutTableRecord);
  m_display = new CDeviceDisplay;
  m_display->SetGame(this);
  // The start mode is worked out afresh from the profile, whatever the loaded settings held, and
  // then saved. Profile 5 is in the list and gives 0, profile 4 gives 1.
  m_settings.m_startMode = 1;
  for (int32_t profile : kModeZeroProfiles) {
    if (profile == m_deviceProfile) m_settings.m_startMode = 0;
  }
  SaveSettingsToRegistry(this);
  m_display->SetStartMode(m_settings.m_startMode);
  m_soundManager = new CSoundManager;
  m_soundManager->Open(this);
  // The volumes come from the settings, so the settings must have been loaded by now.
  m_soundManager->SetVolumes(m_settings.m_soundVolume, m_settings.m_musicVolume);
  m_clock = new CClock;
  m_clock->SetGame(this);
  m_textRenderer = new CTextRenderer;
  m_textRenderer->CreateFonts(this);
  // The stack only refers to screens and never deletes them; they belong to m_gameViewScreen and
  // m_fullScreens.
  m_screenStack = new TPointerList<CGameScreen, CScreenNoDelete>(4);
  // Needs the profile and the open data database, and comes before the screens are attached so
  // that they can find their pictures.
  CreateInterfacePictures();
  StartCatalogues();
  g_mapObjectCatalogue = &m_mapObjectCatalogue;
  g_pictureStore = &m_pictureStore;
  m_scriptInterpreter = new CScriptInterpreter;
  m_scriptInterpreter->Init(this);
  m_scriptRunner = new CScriptRunner;
  m_scriptRunner->Init(this);
  // A second, non-owning way to the same runner; Shutdown clears it before deleting the runner.
  m_runnerServices = m_scriptRunner;
  m_scriptStore.Init(this);
  // The full screens in slot order, each attached at once.
  m_fullScreens[0] = CreateFullScreen<CTalkScreen>(this);       // screen code 2
  m_fullScreens[1] = CreateFullScreen<CInnScreen>(this);        // screen code 3
  m_fullScreens[2] = CreateFullScreen<CPlayerScreen>(this);     // screen code 4
  m_fullScreens[3] = CreateFullScreen<CShopScreen>(this);       // screen code 5
  m_fullScreens[4] = CreateFullScreen<CDeathScreen>(this);      // screen code 7
  m_fullScreens[5] = CreateFullScreen<CIntroScreen>(this);      // screen code 6
  m_fullScreens[6] = CreateFullScreen<CSaveLoadScreen>(this);   // screen code 8
  m_fullScreens[7] = CreateFullScreen<CMainMenuScreen>(this);   // screen code 9
  m_fullScreens[8] = CreateFullScreen<CNewPlayerScreen>(this);  // screen code 10
  m_fullScreens[9] = CreateFullScreen<CStoryScreen>(this);      // screen code 11
  m_fullScreens[10] = CreateFullScreen<CCardGameScreen>(this);  // screen code 12
  m_fullScreens[11] = CreateFullScreen<CSettingsScreen>(this);  // screen code 14
  m_fullScreens[12] = CreateFullScreen<CWorldsScreen>(this);    // screen code 15

  m_player.Init(this);
  m_playerServices = &m_player;
  // The saved games keep plain pointers to these parts. The player is a member of the game, but
  // the view and the player screen are heap objects, so Shutdown withdraws those two before
  // deleting them.
  m_savedGames.RegisterPart(CSavedGames::kPlayerRecord, &m_player);
  m_savedGames.RegisterPart(CSavedGames::kViewRecord, view->GetStatePart());
  m_savedGames.RegisterPart(CSavedGames::kPlayerScreenRecord, static_cast<CPlayerScreen*>(m_fullScreens[2]));
  for (auto& timer : m_tickTimers) timer[0] = timer[1] = 0;
  view->Attach(this);
  m_inputEpoch = 0;
  m_currentScreen = nullptr;
  // Without memory for the back buffer the display draws nothing.
  m_display->Init(g_hostWindow);
  // With no current screen there is nothing to close or to take opening values from, so the game
  // view starts from zeros and nulls.
  SwitchScreen(1);
}

// Ties each catalogue to this game. Init calls it once the database, settings, display, sound
// manager and interface pictures are in place, so a catalogue may reach them through the game, but
// the script objects and the full screens do not exist yet.
void CGame::StartCatalogues() {
  m_cardSet.Init(this);
  m_bookCatalogue.SetGame(this);
  m_soundCatalogue.SetGame(this);
  m_questList.SetGame(this);
  m_variableList.SetGame(this);
  m_attributeTable.Init(this);
  m_skillTable.Init(this);
  m_raceTable.Init(this);
  m_charClassTable.Init(this);
  m_pictureStore.Init(this);
  m_faceList.SetGame(this);
  m_npcList.SetGame(this);
  // The creatures' topics are found by the current world's prefix.
  m_dialogCatalogue.SetGame(this);
  m_monsterCatalogue.Init(this);
  m_mapObjectCatalogue.Init(this);
  m_buildingList.SetGame(this);
  m_animationList.SetGame(this);
  m_spellList.Init(this);
  m_skyList.SetGame(this);
  m_diseaseList.SetGame(this);
  m_abilityList.SetGame(this);
  m_itemDatabase.Init(this);
  m_effectTypeTable.Init(this);
  m_recipeList.SetGame(this);
  m_worldManager.SetGame(this);
}

// Walks the groups with one running slot number while the family chooses only the first record of
// each group. The slots therefore mean the same on every device, though the records differ.
void CGame::CreateInterfacePictures() {
  CProfileFamily family = GetProfileFamily(m_deviceProfile);
  int32_t slot = 0;
  for (size_t g = 0; g < sizeof kPictureGroups / sizeof kPictureGroups[0]; ++g) {
    if (g == kGroupsBeforeColours) {
      m_interfaceColour1 = kInterfaceColour1;
      m_interfaceColour2 = kInterfaceColour2;
    }
    const PictureGroup& group = kPictureGroups[g];
    uint16_t first = family == CProfileFamily::Small ? group.small
                     : family == CProfileFamily::Large ? group.large
                                                       : group.normal;
    for (uint16_t i = 0; i < group.count && slot < kInterfacePictureCount; ++i, ++slot) {
      // A filled slot is kept and the slot number still moves on, so a repeated call loads only
      // what is absent.
      if (m_interfacePictures[slot]) continue;
      m_interfacePictures[slot] = new CPicture;
      m_interfacePictures[slot]->LoadFromDatabase(m_dataDatabase, static_cast<uint16_t>(first + i));
    }
  }
}

// The count can exceed kInterfaceSetSize for a run. The pieces beyond a set are reached through
// GetInterfacePicture; GetInterfaceSet leaves them out.
int32_t InterfaceRoleSize(CInterfaceRole role) {
  const RoleRow* row = FindRole(role);
  return row ? row->count : 0;
}

// Refills the role's array inside the game on each call and returns it, so the caller must not
// free it. Its entries are as fresh as the last call, so ask again after the pictures have been
// deleted or reloaded. Pieces past the role's count are null.
CPicture* const* CGame::GetInterfaceSet(CInterfaceRole role) {
  const int32_t index = static_cast<int32_t>(role);
  // A role out of range gets this shared set of nulls, so the result itself is never null and can
  // always be indexed.
  static CPicture* const kNoSet[kInterfaceSetSize] = {};
  if (index < 0 || index >= kInterfaceRoleCount) return kNoSet;
  CPicture** set = m_interfaceSets[index];
  const RoleRow* row = FindRole(role);
  for (int32_t piece = 0; piece < kInterfaceSetSize; ++piece) {
    const int32_t slot = SlotOfPiece(row, piece);
    set[piece] = slot >= 0 && slot < kInterfacePictureCount ? m_interfacePictures[slot] : nullptr;
  }
  return set;
}

CPicture* CGame::GetInterfacePicture(CInterfaceRole role, int32_t piece) {
  const int32_t slot = SlotOfPiece(FindRole(role), piece);
  return slot >= 0 && slot < kInterfacePictureCount ? m_interfacePictures[slot] : nullptr;
}

// The slots are nulled as well as deleted because CreateInterfacePictures skips any slot that is
// not null.
void CGame::DeleteInterfacePictures() {
  for (CPicture*& picture : m_interfacePictures) {
    delete picture;
    picture = nullptr;
  }
}

// Pointers are cleared as their objects go, so the destructor can run this again after an earlier
// call. The worlds and catalogues are emptied first, while the script runner they are tied to
// still exists.
void CGame::Shutdown() {
  UnloadWorlds();
  delete m_layoutTable;
  m_layoutTable = nullptr;
  DeleteInterfacePictures();
  for (CSound*& sound : m_soundSlots) {
    delete sound;
    sound = nullptr;
  }
  if (m_screenStack) {
    // Waiting screens are closed while the objects they were attached to are still alive; the
    // screens themselves are deleted further down.
    CloseStackedScreens();
    delete m_screenStack;
    m_screenStack = nullptr;
  }
  m_currentScreen = nullptr;
  // The cast needs a living object, so the comparison has to come before the delete. The services
  // pointer is left alone if it has been pointed at something else.
  if (m_gameView == dynamic_cast<CGameViewServices*>(m_gameViewScreen)) m_gameView = nullptr;
  // The view keeps record 3004 only while it exists.
  m_savedGames.RegisterPart(CSavedGames::kViewRecord, nullptr);
  delete m_gameViewScreen;
  m_gameViewScreen = nullptr;
  // The player screen keeps record 3005 only while it exists.
  m_savedGames.RegisterPart(CSavedGames::kPlayerScreenRecord, nullptr);
  for (CGameScreen*& screen : m_fullScreens) {
    delete screen;
    screen = nullptr;
  }
  // The flags belonged to the screens.
  m_cityDoorFlags = nullptr;
  m_scriptStore.Init(nullptr);
  if (m_runnerServices == m_scriptRunner) m_runnerServices = nullptr;
  delete m_scriptRunner;
  m_scriptRunner = nullptr;
  delete m_scriptInterpreter;
  m_scriptInterpreter = nullptr;
  delete m_random;
  m_random = nullptr;
  delete m_databaseLink;
  m_databaseLink = nullptr;
  // The data database closes its file through the file access, so it goes first.
  if (m_dataDatabase) m_dataDatabase->Close();
  delete m_fileAccess;
  m_fileAccess = nullptr;
  if (m_textRenderer) m_textRenderer->DestroyFonts();
  delete m_textRenderer;
  m_textRenderer = nullptr;
  delete m_dataDatabase;
  m_dataDatabase = nullptr;
  delete m_clock;
  m_clock = nullptr;
  if (m_soundManager) {
    m_soundManager->Close();
    delete m_soundManager;
    // The sound catalogue's destructor runs later and must not reach a deleted manager.
    m_soundManager = nullptr;
  }
  delete m_display;
  m_display = nullptr;
  // Another game may have put its own store or catalogue into these globals, so they are cleared
  // only while they point at this one's members.
  if (g_pictureStore == &m_pictureStore) g_pictureStore = nullptr;
  if (g_mapObjectCatalogue == &m_mapObjectCatalogue) g_mapObjectCatalogue = nullptr;
}

namespace {

// Passed to SwitchScreen to go back instead of naming a screen; no slot has this code.
constexpr int32_t kBackCode = 99;

// Screen codes 2 to 15 by full-screen slot; the game view (1) has a slot of its own.
const int32_t kFullScreenCodes[CGame::kFullScreenCount] = {2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 14, 15};

}  // namespace

// Returns the address of the slot, not the screen, so the slot may hold null before Init or after
// Shutdown. A code without a slot, such as 13 or 99, gives null.
CGameScreen** CGame::GetScreenSlot(int32_t code) {
  if (code == 1) return &m_gameViewScreen;
  for (int32_t slot = 0; slot < kFullScreenCount; ++slot) {
    if (kFullScreenCodes[slot] == code) return &m_fullScreens[slot];
  }
  return nullptr;
}

// The cast only lets the const method share the search; the slot is read and never written.
CGameScreen* CGame::GetScreenByCode(int32_t code) const {
  CGameScreen* const* slot = const_cast<CGame*>(this)->GetScreenSlot(code);
  return slot ? *slot : nullptr;
}

// Returns 0 if there is nowhere to go, otherwise what Open or Resume returns. Say screen A asks to
// be kept and a switch to B follows: A is pushed and B opened. Code 99 from B then finds A on top,
// closes B, takes A off the stack, clears its keep flag and resumes it.
int32_t CGame::SwitchScreen(int32_t code) {
  // The next screen is resolved first: a code without a screen leaves the current one
  // as it is.
  CGameScreen* next = nullptr;
  if (code == kBackCode) {
    // A screen that asks to be kept and goes back is pushed and is then the top itself.
    if (m_currentScreen && m_currentScreen->GetKeepOnStack()) {
      next = m_currentScreen;
    } else if (m_screenStack && m_screenStack->GetCount() > 0) {
      next = m_screenStack->GetAt(m_screenStack->GetCount() - 1);
    }
  } else {
    next = GetScreenByCode(code);
  }
  if (!next) return 0;

  int32_t value1 = 0;
  int32_t value2 = 0;
  void* object1 = nullptr;
  void* object2 = nullptr;
  CGameScreen* old = m_currentScreen;
  if (old) {
    // The values must be fetched before Close, while the old screen still has its state. They
    // reach the next screen only if it is opened; a resumed one gets none.
    old->GetOpenValues(&value1, &object1, &value2, &object2);
    if (!old->GetKeepOnStack()) {
      old->Close();
    } else if (m_screenStack && m_screenStack->IndexOf(old) < 0) {
      m_screenStack->Add(old);
    }
  }
  // A screen waiting on the stack that becomes current leaves the stack, so it is
  // never resumed or closed twice.
  if (m_screenStack) m_screenStack->Remove(next);
  // Set before Open or Resume, so that a switch made from inside either call sees the new screen
  // as the current one.
  m_currentScreen = next;
  // A flag still set on the next screen means it was kept, not closed, and so is resumed. Clearing
  // it first makes the screen close normally when it is next left, unless it asks to be kept
  // again.
  if (!next->GetKeepOnStack()) return next->Open(value1, object1, value2, object2);
  next->SetKeepOnStack(0);
  return next->Resume();
}

// Works from the newest screen down. Each is taken off the list before its Close runs, so the loop
// ends even if Close looks at the stack.
void CGame::ClearScreenStack() {
  while (m_screenStack && m_screenStack->GetCount() > 0) {
    m_screenStack->RemoveAt(m_screenStack->GetCount() - 1)->Close();
  }
}

// Unlike ClearScreenStack this starts with the oldest screen, and it clears the keep flag first,
// so a later switch to such a screen opens it instead of resuming it.
void CGame::CloseStackedScreens() {
  while (m_screenStack && m_screenStack->GetCount() > 0) {
    CGameScreen* screen = m_screenStack->RemoveAt(0);
    screen->SetKeepOnStack(0);
    screen->Close();
  }
}

void CGame::SaveSettings() { SaveSettingsToRegistry(this); }

// Empties the game's content but keeps the subsystems, so worlds can be loaded again afterwards.
// Whatever points into the catalogues or worlds has to let go before they are cleared.
void CGame::UnloadWorlds() {
  // The player's items, spells, abilities and effects point into the catalogues.
  m_player.Reset();
  // The runner's event context points into the worlds.
  if (m_scriptRunner) m_scriptRunner->ForgetWorlds();
  m_pictureStore.Clear();
  m_attributeTable.Reset();
  m_recipeList.Clear();
  m_faceList.Clear();
  // Stands before the dialog catalogue's Clear because the characters refer to its topics.
  m_npcList.Clear();
  m_scriptStore.Clear();
  m_itemDatabase.Clear();
  m_animationList.Clear();
  m_spellList.Clear();
  m_diseaseList.Clear();
  m_abilityList.Clear();
  m_monsterCatalogue.Clear();
  m_mapObjectCatalogue.Clear();
  m_buildingList.Clear();
  m_skyList.Clear();
  m_dialogCatalogue.Clear();
  m_variableList.Clear();
  m_questList.Clear();
  m_soundCatalogue.Clear();
  m_bookCatalogue.Clear();
  m_attributeTable.Reset();
  m_skillTable.Reset();
  m_worldManager.DeleteAllWorlds();
  // The pointer would otherwise refer to a world that the manager has just deleted.
  m_currentWorld = nullptr;
}

// The world manager keeps the world, and DeleteAllWorlds removes it. The new world does not become
// current until SetCurrentWorld is called; null is returned if the manager makes none.
CWorld* CGame::CreateWorld() {
  CWorld* world = m_worldManager.NewWorld();
  if (world) world->SetGame(this);
  return world;
}

// The pointer is changed before the index is rebuilt, so the item database sees the new world
// while it works.
void CGame::SetCurrentWorld(CWorld* world) {
  m_currentWorld = world;
  m_itemDatabase.BuildRandomIndex();
}

// Reads one little-endian word, rounding an odd offset down: 7 reads bytes 6 and 7. On failure it
// returns 0 and clears ok, but it never sets ok to true, so a caller can start with true, make
// several reads and test once.
uint16_t CGame::LayoutWord(uint32_t offset, bool* ok) const {
  // Offsets are byte offsets that the table uses as word indexes.
  uint32_t at = (offset / 2) * 2;
  if (!m_layoutTable || !m_layoutTable->m_data || at + 2 > m_layoutTable->m_size) {
    *ok = false;
    return 0;
  }
  return static_cast<uint16_t>(m_layoutTable->m_data[at] | m_layoutTable->m_data[at + 1] << 8);
}

// Word 0 counts the layouts. From byte 2 each has four bytes: the offset of its variant list, then
// its id, so layout 1 is at bytes 6 and 8. A variant list is built the same way, with a count and
// then pairs of variant offset and profile. Returns the variant's byte offset, or -1.
int32_t CGame::FindLayoutVariant(uint16_t layoutId) const {
  bool ok = true;
  uint16_t profile = static_cast<uint16_t>(m_deviceProfile);
  uint16_t layouts = LayoutWord(0, &ok);
  for (uint32_t i = 0; ok && i < layouts; ++i) {
    uint32_t variants = LayoutWord(2 + 4 * i, &ok);
    // A matching id without a variant for this profile does not end the search; a later entry with
    // the same id may have one.
    if (LayoutWord(4 + 4 * i, &ok) != layoutId || !ok) continue;
    uint16_t count = LayoutWord(variants, &ok);
    for (uint32_t j = 0; ok && j < count; ++j) {
      uint32_t variant = LayoutWord(variants + 2 + 4 * j, &ok);
      if (LayoutWord(variants + 4 + 4 * j, &ok) == profile && ok) return static_cast<int32_t>(variant);
    }
  }
  return -1;
}

// A variant starts with width, height and item count, then items of ten bytes whose first word is
// the id; item 2 starts 6 + 20 = 26 bytes in. The pointer leads into the layout record, so it is
// not to be freed and lasts only until Shutdown.
const uint16_t* CGame::FindLayoutItem(uint16_t layoutId, uint16_t itemId) const {
  int32_t variant = FindLayoutVariant(layoutId);
  if (variant < 0) return nullptr;
  bool ok = true;
  // Rounded down the same way as in LayoutWord, since the returned pointer is computed from this
  // offset directly.
  uint32_t base = static_cast<uint32_t>(variant) / 2 * 2;
  uint16_t count = LayoutWord(base + 4, &ok);
  for (uint32_t k = 0; ok && k < count; ++k) {
    uint32_t item = base + 6 + 10 * k;
    // The whole item must lie inside the record before it is handed out.
    LayoutWord(item + 8, &ok);
    if (ok && LayoutWord(item, &ok) == itemId) {
      return reinterpret_cast<const uint16_t*>(m_layoutTable->m_data + item);
    }
  }
  return nullptr;
}

// On any failure both outputs stay untouched, so a caller can fill in defaults beforehand. Both
// words are read before either is stored, so the size is never half updated.
void CGame::GetLayoutSize(uint16_t layoutId, int32_t* width, int32_t* height) const {
  int32_t variant = FindLayoutVariant(layoutId);
  if (variant < 0) return;
  bool ok = true;
  uint16_t w = LayoutWord(static_cast<uint32_t>(variant), &ok);
  uint16_t h = LayoutWord(static_cast<uint32_t>(variant) + 2, &ok);
  if (!ok) return;
  *width = w;
  *height = h;
}

namespace {

// The pieces of a nine-part frame set, in the set's order.
enum : int32_t {
  // The numbering goes down the columns: 0 to 2 on the left, 3 to 5 in the middle, 6 to 8 on the
  // right.
  kFrameTopLeft = 0,
  kFrameLeft = 1,
  kFrameBottomLeft = 2,
  kFrameTop = 3,
  kFrameCentre = 4,
  kFrameBottom = 5,
  kFrameTopRight = 6,
  kFrameRight = 7,
  kFrameBottomRight = 8,
};
enum : int32_t { kBarLeft = 0, kBarMiddle = 1, kBarRight = 2 };

// DrawFrame's edge bits.
enum : uint32_t { kEdgeTop = 1, kEdgeLeft = 2, kEdgeBottom = 4, kEdgeRight = 8, kEdgeFill = 0x80 };

// Draws the pieces of one set through the display, whole or tiled, plain or transparent.
class CSetPainter {
 public:
  // Keeps the pointers without owning them and does not test them, so the drawing methods check
  // the display and the set before making one.
  CSetPainter(CDisplay* display, CPicture* const* set, bool transparent)
      : m_display(display), m_set(set), m_transparent(transparent) {}
  int32_t Width(int32_t piece) const { return Size(piece, true); }
  int32_t Height(int32_t piece) const { return Size(piece, false); }
  void Whole(int32_t piece, int32_t x, int32_t y) const {
    if (m_transparent) {
      m_display->DrawPictureTransparent(m_set[piece], x, y);
    } else {
      m_display->DrawPicture(m_set[piece], x, y);
    }
  }
  void Tiled(int32_t piece, int32_t x, int32_t y, int32_t w, int32_t h) const {
    if (m_transparent) {
      m_display->TilePictureTransparent(x, y, w, h, m_set[piece]);
    } else {
      m_display->TilePicture(x, y, w, h, m_set[piece]);
    }
  }

 private:
  int32_t Size(int32_t piece, bool width) const {
    int32_t w, h;
    GetPictureSize(m_set[piece], &w, &h);
    return width ? w : h;
  }

  CDisplay* m_display;
  CPicture* const* m_set;
  bool m_transparent;
};

// Where the nine parts of a frame go.
struct CFrameGeometry {
  // Only three corners are measured, so the edge pictures must match their thickness. With corners
  // of 8 by 8, a frame of 100 by 60 at (10, 20) has an inner area of 84 by 44, its right column at
  // x 102 and its bottom row at y 72. A frame narrower than its two corners gets a negative inner
  // width.
  CFrameGeometry(const CSetPainter& set, int32_t x, int32_t y, int32_t w, int32_t h)
      : left(set.Width(kFrameTopLeft)), top(set.Height(kFrameTopLeft)), right(set.Width(kFrameTopRight)),
        bottom(set.Height(kFrameBottomLeft)), innerWidth(w - left - right), innerHeight(h - top - bottom),
        rightX(x + w - right), bottomY(y + h - bottom) {}
  // Members are initialised in the order declared here, and the inner sizes and positions are
  // computed from these four, so this line must stay first.
  int32_t left, top, right, bottom;
  int32_t innerWidth, innerHeight;
  int32_t rightX, bottomY;
};

}  // namespace

// Corners are drawn once at their own size; the edges and the centre are tiled to fill whatever
// the corners leave.
void CGame::DrawFrame9(CPicture* const* set, bool transparent, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!m_display || !set) return;
  const CSetPainter paint(m_display, set, transparent);
  const CFrameGeometry g(paint, x, y, w, h);
  paint.Whole(kFrameTopLeft, x, y);
  paint.Tiled(kFrameTop, x + g.left, y, g.innerWidth, g.top);
  paint.Whole(kFrameTopRight, g.rightX, y);
  paint.Tiled(kFrameLeft, x, y + g.top, g.left, g.innerHeight);
  paint.Tiled(kFrameCentre, x + g.left, y + g.top, g.innerWidth, g.innerHeight);
  paint.Tiled(kFrameRight, g.rightX, y + g.top, g.right, g.innerHeight);
  paint.Whole(kFrameBottomLeft, x, g.bottomY);
  paint.Tiled(kFrameBottom, x + g.left, g.bottomY, g.innerWidth, g.bottom);
  paint.Whole(kFrameBottomRight, g.rightX, g.bottomY);
}

// The height applies to the tiled middle only, as the ends keep their own. With ends 12 wide, a
// bar of 100 has a middle of 76.
void CGame::DrawBar3(CPicture* const* set, bool transparent, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!m_display || !set) return;
  const CSetPainter paint(m_display, set, transparent);
  const int32_t left = paint.Width(kBarLeft);
  const int32_t right = paint.Width(kBarRight);
  paint.Whole(kBarLeft, x, y);
  paint.Tiled(kBarMiddle, x + left, y, w - left - right, h);
  paint.Whole(kBarRight, x + w - right, y);
}

// Draws only the chosen edges, and the set's centre picture is never used; the fill bit paints a
// plain colour there instead.
void CGame::DrawFrame(CPicture* const* set, bool transparent, int32_t x, int32_t y, int32_t w, int32_t h,
                      uint32_t edges, uint32_t colour) {
  if (!m_display || !set) return;
  const CSetPainter paint(m_display, set, transparent);
  const CFrameGeometry g(paint, x, y, w, h);
  const bool top = (edges & kEdgeTop) != 0;
  const bool bottom = (edges & kEdgeBottom) != 0;
  if (edges & kEdgeFill) {
    // The colour keeps its first component in the lowest byte, so 0x0000FF passes 255, 0, 0.
    m_display->FillRect(x + g.left, y + g.top, g.innerWidth, g.innerHeight,
                        MakeRgb565(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  }
  if (top) {
    paint.Whole(kFrameTopLeft, x, y);
    paint.Tiled(kFrameTop, x + g.left, y, g.innerWidth, g.top);
    paint.Whole(kFrameTopRight, g.rightX, y);
  }
  if (bottom) {
    paint.Whole(kFrameBottomLeft, x, g.bottomY);
    paint.Tiled(kFrameBottom, x + g.left, g.bottomY, g.innerWidth, g.bottom);
    paint.Whole(kFrameBottomRight, g.rightX, g.bottomY);
  }
  if (edges & kEdgeLeft) {
    // The top and bottom edges bring both of their corners, so a side adds only those not yet
    // drawn. With edges 3, top and left, the top draws two corners and the left adds the
    // bottom-left one. This way no corner is drawn twice.
    if (!top) paint.Whole(kFrameTopLeft, x, y);
    paint.Tiled(kFrameLeft, x, y + g.top, g.left, g.innerHeight);
    if (!bottom) paint.Whole(kFrameBottomLeft, x, g.bottomY);
  }
  if (edges & kEdgeRight) {
    if (!top) paint.Whole(kFrameTopRight, g.rightX, y);
    paint.Tiled(kFrameRight, g.rightX, y + g.top, g.right, g.innerHeight);
    if (!bottom) paint.Whole(kFrameBottomRight, g.rightX, g.bottomY);
  }
}

// Division drops the remainder, so nothing is rounded up: 12345 becomes 12K and 1999999 becomes
// 1M. Numbers below 10000 are written in full, and the largest 32-bit value gives 4B.
void FormatShortNumber(uint32_t n, CStr* out) {
  struct Step {
    uint32_t unit;
    const char* format;
  };
  // The larger unit must come first, since the first one that fits is taken.
  static const Step kSteps[] = {{1000000000u, "%luB"}, {1000000u, "%luM"}};
  for (const Step& step : kSteps) {
    if (n >= step.unit) {
      out->Format(step.format, n / step.unit);
      return;
    }
  }
  if (n < 10000) {
    out->Format("%lu", n);
  } else {
    out->Format("%luK", n / 1000);
  }
}

namespace {

// Glyph codes of the number fonts: the digit offset and the codes of +, -, K, M, B, %.
struct GlyphCodes {
  int32_t digitOffset;
  uint8_t plus;
  uint8_t minus;
  uint8_t units[4];  // K, M, B, %
};
// The digit offset is added to the character code: '0' is 48, so the first font has its digits at
// 14 to 23 and the second at 160 to 169.
const GlyphCodes kFirstFont = {-34, 29, 28, {24, 25, 26, 27}};
const GlyphCodes kSecondFont = {112, 135, 134, {130, 131, 132, 133}};
const char kUnits[4] = {'K', 'M', 'B', '%'};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Replaces characters in place, one for one, so the length stays the same. In the first font
// "+15%" becomes the codes 29, 15, 19, 27. Other text is left as it is.
void EncodeGlyphs(char* text, const GlyphCodes& codes) {
  if (!text) return;
  bool afterNumber = false;
  for (char* p = text; *p; ++p) {
    char c = *p;
    if (IsDigit(c)) {
      *p = static_cast<char>(c + codes.digitOffset);
      afterNumber = true;
      continue;
    }
    // A sign counts only directly before a digit, so a hyphen between words stays. Looking one
    // character ahead is fine at the end of the text, where it meets the terminator.
    if ((c == '+' || c == '-') && IsDigit(p[1])) *p = static_cast<char>(c == '+' ? codes.plus : codes.minus);
    if (afterNumber) {
      for (int32_t u = 0; u < 4; ++u) {
        if (c == kUnits[u]) *p = static_cast<char>(codes.units[u]);
      }
    }
    // A unit is recognised only straight after a digit or a closing bracket: the % in "(5)%" is
    // replaced, the K in "5 K" is not. In "12KB" the K is replaced and the B stays.
    afterNumber = c == ')';
  }
}

}  // namespace

// Yields codes 14 to 29, below the printable characters.
void EncodeDigitGlyphs(char* text) { EncodeGlyphs(text, kFirstFont); }

// Yields codes from 130 to 135 and 160 to 169, above the ASCII range, so they cannot be confused
// with plain letters in the same text.
void EncodeDigitGlyphsHigh(char* text) { EncodeGlyphs(text, kSecondFont); }
