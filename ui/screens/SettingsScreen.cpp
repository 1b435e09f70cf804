/*
 * Lets the player change volumes, orientation, view size and key bindings, and writes them into
 * the game's settings. Open takes the orientation from the display, and Layout builds the controls
 * that suit the device profile. Control commands equal layout item numbers, so OnCommand finds
 * what to change by looking its id up in the tables below. The handlers store the new value and
 * then refresh the controls that show it. BindingValue and ViewSize return pointers into the
 * settings for the current orientation, so each orientation keeps values of its own.
 */
#include "ui/screens/SettingsScreen.h"

#include <algorithm>
#include <iterator>

#include "game/Game.h"
#include "media/Display.h"
#include "media/SoundManager.h"

namespace {

constexpr int32_t kLayout = 46;
constexpr uint32_t kLabelColour = 0xC8C8C8;
constexpr uint32_t kDarkColour = 0x161616;
constexpr uint32_t kValueColour = 0x64C8C8;
constexpr uint32_t kPressedColour = 0xFFFF;
constexpr uint32_t kBoxOff = 0x585858;
constexpr uint32_t kBoxOn = 0xC8C8C8;
constexpr int32_t kPreviewVolume = 10;

// The first entry must stay "none": IndexOf gives 0 for a code it cannot find, so an unknown
// binding then shows as none. The key tables below follow the same rule.
constexpr CBindingChoice kCommandTable[] = {
    {"none", 0},         {"forward", 1000},     {"back", 1002},  {"turn left", 1004}, {"turn right", 1006},
    {"strafe left", 3004}, {"strafe right", 3005}, {"spell", 3001}, {"hit", 3000},       {"use", 3006},
};

constexpr CBindingChoice kForwardKeys[] = {{"none", 0}, {"up arrow", 38}, {"w", 119}};
constexpr CBindingChoice kBackwardKeys[] = {{"none", 0}, {"down arrow", 40}, {"s", 115}};
constexpr CBindingChoice kTurnLeftKeys[] = {{"none", 0}, {"left arrow", 37}, {"q", 113}, {"a", 97}};
constexpr CBindingChoice kTurnRightKeys[] = {{"none", 0}, {"right arrow", 39}, {"e", 101}, {"d", 100}};
constexpr CBindingChoice kActionKeys[] = {{"none", 0}, {"space", 32}, {"return", 13},
                                          {"tab", 9},  {"ctrl", 162}, {"shift", 160}};
constexpr CBindingChoice kSpellKeys[] = {{"none", 0}, {"space", 32}, {"return", 13}, {"tab", 9},
                                         {"ctrl", 162}, {"shift", 160}, {"s", 115},     {"c", 99}};
constexpr CBindingChoice kStrafeLeftKeys[] = {{"none", 0}, {"a", 97}, {"q", 113}, {"left arrow", 37}};
constexpr CBindingChoice kStrafeRightKeys[] = {{"none", 0}, {"d", 100}, {"e", 101}, {"right arrow", 39}};

template <size_t N>
constexpr CBindingChoices Choices(const CBindingChoice (&table)[N]) {
  // Only a pointer and a count are kept, so the table must outlive the result, as the constant
  // tables here do. The count comes from the array type and cannot drift from the table.
  return {table, static_cast<int32_t>(N)};
}

// Indexed by slot in the same order as kSlotRows and kDefaultBindings: slot 5 is the spell key,
// labelled "Spell:" there and set to 99, the "c" key, by default. Slots 4 and 6, use and hit,
// share one table.
constexpr CBindingChoices kDesktopKeyTable[CSettingsScreen::kSlots] = {
    Choices(kForwardKeys), Choices(kBackwardKeys), Choices(kTurnLeftKeys),   Choices(kTurnRightKeys),
    Choices(kActionKeys),  Choices(kSpellKeys),    Choices(kActionKeys),     Choices(kStrafeLeftKeys),
    Choices(kStrafeRightKeys),
};

// Per slot: its labels and the layout items of its label, minus button, value and plus
// button (each button's command is its item).
struct SlotRow {
  const char* deviceLabel;
  const char* desktopLabel;
  uint16_t labelItem;
  uint16_t minusItem;
  uint16_t valueItem;
  uint16_t plusItem;
};
constexpr SlotRow kSlotRows[CSettingsScreen::kSlots] = {
    {"Up arrow:", "Foward:", 625, 641, 629, 642},       {"Down arrow:", "Backward:", 626, 643, 630, 650},
    {"Left arrow:", "Turn left:", 627, 644, 631, 651},  {"Right arrow:", "Turn right:", 628, 645, 632, 652},
    {"Select:", "Use:", 152, 659, 658, 660},            {"Calendar:", "Spell:", 633, 646, 637, 653},
    {"Contacts:", "Hit:", 634, 647, 638, 654},          {"Messaging:", "Strafe left:", 635, 648, 639, 655},
    {"Home:", "Strafe right:", 636, 649, 640, 656},
};

// Default bindings per slot: portrait on a device, portrait on the desktop, left and
// right landscape.
enum { kPortraitDevice, kPortraitDesktop, kLeftDefaults, kRightDefaults, kDefaultColumns };
// In landscape the arrows turn with the device. Slot 0, the up arrow, is 1000 (forward) in
// portrait, 1004 (turn left) in left landscape and 1006 (turn right) in right landscape. Each
// default must appear among the slot's choices, or ShowBindings would show it as none.
constexpr int32_t kDefaultBindings[CSettingsScreen::kSlots][kDefaultColumns] = {
    {1000, 119, 1004, 1006}, {1002, 115, 1006, 1004}, {1004, 113, 1002, 1000},
    {1006, 101, 1000, 1002}, {3006, 32, 3006, 3006},  {3001, 99, 3001, 3000},
    {3004, 13, 3004, 3005},  {3005, 97, 3005, 3004},  {3000, 100, 3000, 3001},
};

// The volume boxes: box 0 first, then boxes 1 to 10 on consecutive items.
struct VolumeRow {
  uint16_t zeroItem;
  uint16_t firstItem;  // box 1
};
// Box 0 has an item away from the others: sound volume 3 is item 598 + 2 = 600, while volume 0 is
// 609.
constexpr VolumeRow kSoundRow = {609, 598};
constexpr VolumeRow kMusicRow = {620, 610};

struct OrientationRow {
  uint16_t item;
  const char* caption;
};
constexpr OrientationRow kOrientationRows[CSettingsScreen::kOrientations] = {
    {622, "Portrait"}, {623, "Left Landscape"}, {661, "Right Landscape"}};

// A device profile's partner in each orientation: portrait, landscape.
struct PartnerRow {
  int32_t portrait;
  int32_t landscape;
};
// Both landscape orientations share one profile: from 3, left and right landscape alike give 4.
// Profiles without a row keep theirs.
constexpr PartnerRow kPartners[] = {{3, 4}, {7, 6}, {10, 9}};

// The stored size is an index here and grows as the view shrinks, which is why the minus button
// adds 1.
constexpr const char* kViewSizeNames[] = {"largest", "moderate", "smallest"};
constexpr int32_t kViewSizeCount = static_cast<int32_t>(std::size(kViewSizeNames));

constexpr int32_t kOrientationProfiles[] = {3, 4, 6, 7, 9, 10};
constexpr int32_t kViewSizeProfiles[] = {2, 3, 4, 9, 10, 11, 14, 15};
constexpr int32_t kPlainViewSizeProfiles[] = {11, 14, 15, 16};
constexpr int32_t kPlainKeysProfiles[] = {2, 5, 8, 11, 14, 15, 16};
constexpr int32_t kDesktopProfiles[] = {14, 15, 16};

constexpr uint16_t kTitleItem = 16;
constexpr uint16_t kSoundLabelItem = 597;
constexpr uint16_t kMusicLabelItem = 608;
constexpr uint16_t kOrientationLabelItem = 621;
constexpr uint16_t kViewSizeLabelItem = 662;
constexpr uint16_t kViewSizeValueItem = 663;
constexpr uint16_t kViewSizeMinusItem = 664;
constexpr uint16_t kViewSizePlusItem = 665;
constexpr uint16_t kKeysLabelItem = 624;
constexpr uint16_t kDefaultKeysItem = 657;
constexpr uint16_t kBackItem = 25;
constexpr uint16_t kConfirmKey = 3006;

template <size_t N>
bool IsIn(const int32_t (&profiles)[N], int32_t profile) {
  return std::find(std::begin(profiles), std::end(profiles), profile) != std::end(profiles);
}

// The index of the code among the choices, 0 when absent.
int32_t IndexOf(const CBindingChoices& choices, int32_t code) {
  for (int32_t i = 0; i < choices.count; ++i) {
    if (choices.choices[i].code == code) return i;
  }
  return 0;
}

// Sound boxes at 598..607 and 609, music boxes at 610..619 and 620: the volume of a
// command, or -1.
int32_t VolumeOfCommand(const VolumeRow& row, int32_t id) {
  if (id == row.zeroItem) return 0;
  // With 11 boxes the range covers ten items, so 598 gives 1 and 607 gives 10; 608, the music
  // label, falls outside.
  if (id >= row.firstItem && id < row.firstItem + CSettingsScreen::kVolumeBoxes - 1) return id - row.firstItem + 1;
  return -1;
}

uint16_t VolumeItem(const VolumeRow& row, int32_t box) {
  return box == 0 ? row.zeroItem : static_cast<uint16_t>(row.firstItem + box - 1);
}

}  // namespace

// There are no choices until Attach sets them, and ShowBindings reads at least entry 0, so Attach
// must come before Open.
CSettingsScreen::CSettingsScreen() : m_orientation(kPortrait), m_commands{nullptr, 0}, m_desktopKeys(nullptr) {}

void CSettingsScreen::Attach(CGame* game) {
  CFullScreen::Attach(game);
  m_commands = Choices(kCommandTable);
  m_desktopKeys = kDesktopKeyTable;
}

bool CSettingsScreen::IsDesktop() const { return m_game && IsIn(kDesktopProfiles, m_game->m_deviceProfile); }

// Expects a game and a slot from 0 to 8. The pointer leads into the live settings, so a write
// through it changes them at once, and SaveSettings must follow to keep the change.
int32_t* CSettingsScreen::BindingValue(int32_t slot) {
  CSettings& settings = m_game->m_settings;
  int32_t* keys = m_orientation == kLeftLandscape    ? settings.m_lKeys
                  : m_orientation == kRightLandscape ? settings.m_rKeys
                                                     : settings.m_keys;
  return &keys[slot];
}

int32_t* CSettingsScreen::ViewSize() {
  CSettings& settings = m_game->m_settings;
  return m_orientation == kLeftLandscape    ? &settings.m_lViewSize
         : m_orientation == kRightLandscape ? &settings.m_rViewSize
                                            : &settings.m_viewSize;
}

CBindingChoices CSettingsScreen::SlotChoices(int32_t slot) const {
  return IsDesktop() && m_desktopKeys ? m_desktopKeys[slot] : m_commands;
}

int32_t CSettingsScreen::Open(int32_t value1, void* object1, int32_t value2, void* object2) {
  CFullScreen::Open(value1, object1, value2, object2);
  if (!m_game) return 0;
  // Without a display the screen starts in portrait, and a start mode beyond 2 is held at 2.
  // Layout depends on this value, so it is set first.
  m_orientation = std::clamp(m_display ? m_display->GetStartMode() : 0, 0, kOrientations - 1);
  Layout();
  m_game->m_screenChangeFlag = 0;
  ResetInput();
  return 0;
}

// Rebuilds the controls from scratch, on opening and after a change of orientation, since the
// profile decides which controls are placed and the orientation which texts and bindings they
// show. Both m_orientation and the device profile must have their new values before the call.
void CSettingsScreen::Layout() {
  ClearControls();
  SetLayout(kLayout);
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  const int32_t profile = m_game->m_deviceProfile;
  const bool landscape = m_orientation != kPortrait;
  const bool left = m_orientation == kLeftLandscape;

  PlaceControl(&m_title, kTitleItem);
  m_title.SetTextAndStyle("Settings", CTextLabel::kCentre, 2, kLabelColour, kDarkColour);
  PlaceControl(&m_soundLabel, kSoundLabelItem);
  m_soundLabel.SetTextAndStyle("Sound volume:", CTextLabel::kLeft, 1, kLabelColour, kDarkColour);
  PlaceControl(&m_musicLabel, kMusicLabelItem);
  m_musicLabel.SetTextAndStyle("Music volume:", CTextLabel::kLeft, 1, kLabelColour, kDarkColour);

  for (int32_t i = 0; i < kVolumeBoxes; ++i) {
    for (CColorBox* box : {&m_soundBoxes[i], &m_musicBoxes[i]}) {
      // The loop handles a sound and a music box together, and the address tells which row of
      // items applies.
      PlaceControl(box, VolumeItem(box == &m_soundBoxes[i] ? kSoundRow : kMusicRow, i));
      box->m_inputMask = CControl::kInputPen;
      box->SetColour(kBoxOff);
    }
  }
  ShowVolumes();

  if (IsIn(kOrientationProfiles, profile)) {
    PlaceControl(&m_orientationLabel, kOrientationLabelItem);
    m_orientationLabel.SetTextAndStyle("Orientation:", CTextLabel::kLeft, 1, kLabelColour, kDarkColour);
    for (int32_t o = 0; o < kOrientations; ++o) {
      CMenuLine& line = m_orientationLines[o];
      PlaceControl(&line, kOrientationRows[o].item);
      line.Setup(kOrientationRows[o].caption, kOrientationRows[o].item, 1, kValueColour, kPressedColour,
                 kDarkColour, 0);
    }
  }
  // Done on profiles without orientation lines too, so the check marks agree with m_orientation,
  // on which ChangeOrientation relies.
  for (int32_t o = 0; o < kOrientations; ++o) m_orientationLines[o].SetChecked(o == m_orientation);

  if (IsIn(kViewSizeProfiles, profile)) {
    const char* text = landscape                               ? (left ? "Left landscape view size:"
                                                                       : "Right landscape view size:")
                       : IsIn(kPlainViewSizeProfiles, profile) ? "View size:"
                                                               : "Portrait view size:";
    PlaceControl(&m_viewSizeLabel, kViewSizeLabelItem);
    m_viewSizeLabel.SetTextAndStyle(text, CTextLabel::kLeft | CTextLabel::kBottom, 1, kLabelColour, kDarkColour);
    PlaceControl(&m_viewSizeMinus, kViewSizeMinusItem);
    m_viewSizeMinus.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::MinusSet), kViewSizeMinusItem, 0);
    m_viewSizeMinus.m_transparent = 1;
    PlaceControl(&m_viewSizeValue, kViewSizeValueItem);
    m_viewSizeValue.SetTextAndStyle("", CTextLabel::kCentre, 1, kValueColour, kDarkColour);
    PlaceControl(&m_viewSizePlus, kViewSizePlusItem);
    m_viewSizePlus.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::PlusSet), kViewSizePlusItem, 0);
    m_viewSizePlus.m_transparent = 1;
    ShowViewSize();
  }

  const char* keys = landscape                           ? (left ? "Left landscape keys:" : "Right landscape keys:")
                     : IsIn(kPlainKeysProfiles, profile) ? "Keys:"
                                                         : "Portrait keys:";
  PlaceControl(&m_keysLabel, kKeysLabelItem);
  m_keysLabel.SetTextAndStyle(keys, CTextLabel::kLeft, 1, kLabelColour, kDarkColour);
  const bool desktop = IsDesktop();
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    const SlotRow& row = kSlotRows[slot];
    PlaceControl(&m_slotLabels[slot], row.labelItem);
    m_slotLabels[slot].SetTextAndStyle(desktop ? row.desktopLabel : row.deviceLabel, CTextLabel::kLeft, 1,
                                       kLabelColour, kDarkColour);
    PlaceControl(&m_slotMinus[slot], row.minusItem);
    m_slotMinus[slot].SetPictures(m_game->GetInterfaceSet(CInterfaceRole::MinusSet), row.minusItem, 0);
    m_slotMinus[slot].m_transparent = 1;
    PlaceControl(&m_slotValues[slot], row.valueItem);
    m_slotValues[slot].SetTextAndStyle("", CTextLabel::kCentre, 1, kValueColour, kDarkColour);
    PlaceControl(&m_slotPlus[slot], row.plusItem);
    m_slotPlus[slot].SetPictures(m_game->GetInterfaceSet(CInterfaceRole::PlusSet), row.plusItem, 0);
    m_slotPlus[slot].m_transparent = 1;
  }

  PlaceControl(&m_defaultKeys, kDefaultKeysItem);
  m_defaultKeys.Setup("Default keys", kDefaultKeysItem, 1, kValueColour, kPressedColour, kDarkColour, 0);
  ShowBindings();
  PlaceControl(&m_back, kBackItem);
  m_back.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::OkSet), kBackItem, kConfirmKey);
}

void CSettingsScreen::ShowVolumes() {
  const CSettings& settings = m_game->m_settings;
  for (int32_t i = 0; i < kVolumeBoxes; ++i) {
    // Box i is lit when the volume is at least i: volume 3 lights boxes 0 to 3, and volume 0 box 0
    // alone.
    m_soundBoxes[i].SetColour(settings.m_soundVolume < i ? kBoxOff : kBoxOn);
    m_musicBoxes[i].SetColour(settings.m_musicVolume < i ? kBoxOff : kBoxOn);
  }
  Invalidate();
}

void CSettingsScreen::ShowBindings() {
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    const CBindingChoices choices = SlotChoices(slot);
    // A code absent from the choices shows as none with minus off; the stored value stays until a
    // step or the defaults replace it.
    const int32_t k = IndexOf(choices, *BindingValue(slot));
    m_slotValues[slot].SetText(choices.choices[k].name);
    m_slotMinus[slot].SetEnabled(k > 0);
    m_slotPlus[slot].SetEnabled(k < choices.count - 1);
  }
}

void CSettingsScreen::ShowViewSize() {
  int32_t* size = ViewSize();
  // The size indexes kViewSizeNames below, so a stored value outside 0..2 is put back to 0, the
  // largest, and saved.
  if (*size < 0 || *size >= kViewSizeCount) {
    *size = 0;
    m_game->SaveSettings();
  }
  m_viewSizeValue.SetText(kViewSizeNames[*size]);
  // The tests look crossed because index 0 is the largest view: at 0 only minus is enabled, at 2
  // only plus.
  m_viewSizeMinus.SetEnabled(*size < kViewSizeCount - 1);
  m_viewSizePlus.SetEnabled(*size > 0);
}

void CSettingsScreen::PlayPreview() {
  m_game->m_soundManager->PlaySound(m_game->m_soundSlots[0], kPreviewVolume);
}

void CSettingsScreen::SetSoundVolume(int32_t volume) {
  CSettings& settings = m_game->m_settings;
  settings.m_soundVolume = volume;
  m_game->SaveSettings();
  // Without a sound manager the volume is still stored and shown. The new volumes go in before the
  // preview so that it is heard at the chosen level.
  if (CSoundManager* sound = m_game->m_soundManager) {
    sound->SetVolumes(settings.m_soundVolume, settings.m_musicVolume);
    PlayPreview();
  }
  ShowVolumes();
}

void CSettingsScreen::SetMusicVolume(int32_t volume) {
  CSettings& settings = m_game->m_settings;
  settings.m_musicVolume = volume;
  m_game->SaveSettings();
  if (CSoundManager* sound = m_game->m_soundManager) {
    // The preview plays at the music volume; the sound volume is put back after it.
    const int32_t soundVolume = settings.m_soundVolume;
    // PlayPreview goes by the sound volume, so that is borrowed for a moment: with sound 4 and
    // music 7 the calls are (7, 7), the preview, then (4, 7). The stored sound volume is
    // untouched.
    sound->SetVolumes(volume, volume);
    PlayPreview();
    sound->SetVolumes(soundVolume, volume);
  }
  ShowVolumes();
}

void CSettingsScreen::ChangeOrientation(int32_t orientation) {
  if (m_orientationLines[orientation].IsChecked()) return;
  m_orientation = orientation;
  // This is a reference: the assignment in the loop changes the game's own profile, which Layout
  // reads afterwards. Going from left to right landscape leaves the profile as it is and only
  // changes m_orientation.
  int32_t& profile = m_game->m_deviceProfile;
  for (const PartnerRow& row : kPartners) {
    if (profile == row.portrait || profile == row.landscape) {
      profile = orientation == kPortrait ? row.portrait : row.landscape;
      break;
    }
  }
  if (CDeviceDisplay* display = m_game->m_display) {
    display->Present();
    display->ResetViewLayout();
    display->LockBackBuffer();
  }
  Layout();
}

void CSettingsScreen::StepBinding(int32_t slot, int32_t step) {
  const CBindingChoices choices = SlotChoices(slot);
  // Steps stop at either end instead of wrapping. On the desktop, slot 0 holding 38 is at index 1,
  // so a step of 1 stores 119, and another leaves it there. A code not in the list counts as index
  // 0, so the first plus stores entry 1.
  const int32_t k = std::clamp(IndexOf(choices, *BindingValue(slot)) + step, 0, choices.count - 1);
  *BindingValue(slot) = choices.choices[k].code;
  m_game->SaveSettings();
  ShowBindings();
  Invalidate();
}

void CSettingsScreen::SetDefaultBindings() {
  const int32_t column = m_orientation == kLeftLandscape    ? kLeftDefaults
                         : m_orientation == kRightLandscape ? kRightDefaults
                         : IsDesktop()                      ? kPortraitDesktop
                                                            : kPortraitDevice;
  // m_orientation picks both the column and, through BindingValue, the set that is written, so the
  // other orientations keep their bindings.
  for (int32_t slot = 0; slot < kSlots; ++slot) *BindingValue(slot) = kDefaultBindings[slot][column];
  m_game->SaveSettings();
  ShowBindings();
  Invalidate();
}

void CSettingsScreen::StepViewSize(int32_t step) {
  int32_t* size = ViewSize();
  *size = std::clamp(*size + step, 0, kViewSizeCount - 1);
  m_game->SaveSettings();
  ShowViewSize();
  Invalidate();
}

int32_t CSettingsScreen::OnCommand(int32_t id) {
  // Only the low 16 bits name the control, matching the 16-bit item numbers.
  const int32_t command = static_cast<uint16_t>(id);
  if (!m_game) return 0;
  if (command == kBackItem) {
    m_game->SaveSettings();
    return 99;
  }
  // The volume tests use >= 0 because 0 is a real volume, while -1 means the id is no box of that
  // row.
  if (const int32_t volume = VolumeOfCommand(kSoundRow, command); volume >= 0) {
    SetSoundVolume(volume);
    return 0;
  }
  if (const int32_t volume = VolumeOfCommand(kMusicRow, command); volume >= 0) {
    SetMusicVolume(volume);
    return 0;
  }
  for (int32_t o = 0; o < kOrientations; ++o) {
    if (command == kOrientationRows[o].item) {
      ChangeOrientation(o);
      return 0;
    }
  }
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    if (command == kSlotRows[slot].minusItem || command == kSlotRows[slot].plusItem) {
      StepBinding(slot, command == kSlotRows[slot].minusItem ? -1 : 1);
      return 0;
    }
  }
  if (command == kDefaultKeysItem) {
    SetDefaultBindings();
  } else if (command == kViewSizeMinusItem) {
    // Minus raises the index: from 0, "largest", to 1, "moderate".
    StepViewSize(1);
  } else if (command == kViewSizePlusItem) {
    StepViewSize(-1);
  }
  return 0;
}
