/*
 * Lets a name be typed by clicking drawn keys. Open builds the board, and OnCommand turns a key's
 * command back into a character or an edit of m_entry. m_shiftState ties the parts together: it
 * decides the case of the next letter, the captions on the letter keys and the indicator glyph, so
 * ShowShiftState must follow any change of it. Typing and deleting adjust that state by themselves
 * at word starts, except under caps lock.
 */
#include "ui/dialogs/KeyboardDialog.h"

#include <cstring>

#include "game/Game.h"
#include "ui/dialogs/IdentityDialogs.h"

namespace {

constexpr int32_t kLayout = 17;
constexpr uint32_t kKeyFrameEdges = 0x04;
constexpr int32_t kClickVolume = 10;

enum : uint16_t {
  kKeyFrameItem = 197,
  kTileItem = 198,
  kEntryItem = 40,
  kIndicatorFrameItem = 199,
  kIndicatorItem = 196,
};

// The letter keys in command order, and the digit keys.
constexpr char kLetters[] = "qwertyuiopasdfghjklzxcvbnm";
constexpr char kDigits[] = "1234567890";
// sizeof counts the closing zero, hence the - 1. A key's command becomes a character by its
// position in these strings, so their lengths must match the key counts.
static_assert(sizeof kLetters - 1 == CKeyboardDialog::kLetterCount);
static_assert(sizeof kDigits - 1 == CKeyboardDialog::kDigitCount);

// The glyphs of the game's font the keyboard shows: backspace, and the indicator for
// each shift state (none in lower case).
constexpr char kBackspaceGlyph[] = "\x91";
// Indexed by m_shiftState, so the order must follow kLower, kNextUpper, kCapsLock.
constexpr const char* kIndicatorGlyphs[] = {"", "\x92", "\x93"};

constexpr uint32_t kKeyColour = 0x000000;
constexpr uint32_t kKeySecond = 0x666E80;
constexpr uint32_t kKeyDownSecond = 0x8CA5CE;
constexpr uint32_t kTextColour = 0xC8C8C8;
constexpr uint32_t kCaretColour = 0x20BABA;

// Only a to z change; digits and the space pass through as they are.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

CKeyboardDialog::CKeyboardDialog() : m_shiftState(kNextUpper) {}

// The shift state is not set here, so a dialog opened again shows its old state until SetText
// derives a new one.
void CKeyboardDialog::Open() {
  Reset();
  if (!m_game) return;
  PlaceIdentityFrame(this, m_game, kLayout, &m_frame);
  PlaceControl(&m_keyFrame, kKeyFrameItem);
  m_keyFrame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::SecondFrame), false, 0, kKeyFrameEdges);
  PlaceControl(&m_tile, kTileItem);
  m_tile.m_tileMode = 1;
  m_tile.SetTile(m_game->GetInterfacePicture(CInterfaceRole::KeyboardTile));

  CPicture* const* up = m_game->GetInterfaceSet(CInterfaceRole::KeyBarUp);
  CPicture* const* down = m_game->GetInterfaceSet(CInterfaceRole::KeyBarDown);
  auto placeKey = [&](CPushButton* key, int32_t command, const char* caption) {
    PlaceControl(key, static_cast<uint16_t>(command));
    key->SetBar(down, up, caption, command, 1, kKeyColour, kKeySecond, kKeyColour, kKeyDownSecond, 0);
    key->m_transparent = 1;
  };
  // Key order on the board: digits, the top letter row, backspace, the other rows.
  for (int32_t i = 0; i < kDigitCount; ++i) {
    const char caption[2] = {kDigits[i], 0};
    placeKey(&m_digits[i], kFirstDigitKey + i, caption);
  }
  // The end is exclusive: 0 to 10 places q to p, and 10 to 26 places a to m.
  auto placeLetters = [&](int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
      const char caption[2] = {kLetters[i], 0};
      placeKey(&m_letters[i], kFirstLetterKey + i, caption);
    }
  };
  placeLetters(0, 10);
  placeKey(&m_backspace, kBackspaceKey, kBackspaceGlyph);
  placeLetters(10, kLetterCount);
  placeKey(&m_shift, kShiftKey, "shift");
  placeKey(&m_space, kSpaceKey, "space");

  PlaceControl(&m_ok, kOk);
  m_ok.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::OkSet), kOk, 0);
  PlaceControl(&m_cancel, kCancel);
  m_cancel.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::CancelSet), kCancel, 0);
  PlaceControl(&m_entry, kEntryItem);
  m_entry.SetStyle(1, kTextColour, 0, kCaretColour, kMaxLength);
  PlaceControl(&m_indicatorFrame, kIndicatorFrameItem);
  m_indicatorFrame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::SecondFrame), true, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_indicator, kIndicatorItem);
  m_indicator.SetTextAndStyle("", CTextLabel::kCentre, 1, kTextColour, 0);
  ShowShiftState();
  Invalidate();
  ResetInput();
}

void CKeyboardDialog::SetText(const char* text) {
  m_entry.SetText(text ? text : "");
  // An empty entry starts with a capital, while an existing text is continued in lower case.
  m_shiftState = GetText()[0] == 0 ? kNextUpper : kLower;
  ShowShiftState();
}

void CKeyboardDialog::ShowShiftState() {
  // The state indexes a table of three glyphs, so a larger value is brought back to lower case
  // before it is used.
  if (m_shiftState > kCapsLock) m_shiftState = kLower;
  m_indicator.MarkDirty();
  m_indicator.SetText(kIndicatorGlyphs[m_shiftState]);
  const bool upper = m_shiftState != kLower;
  for (int32_t i = 0; i < kLetterCount; ++i) {
    const char caption[2] = {upper ? Upper(kLetters[i]) : kLetters[i], 0};
    m_letters[i].SetCaption(caption);
    m_letters[i].MarkDirty();
  }
}

void CKeyboardDialog::PlayClick() {
  if (m_game) m_game->m_soundCatalogue.PlaySound("bsnd_clicks", kClickVolume);
}

void CKeyboardDialog::TypeChar(char c) {
  PlayClick();
  // The case is taken from the state before this key changes it. From kNextUpper, the keys a, b,
  // space, c give "Ab C": the a drops the state to lower case and the space raises it again. A
  // digit uses up the pending capital too.
  m_entry.AddChar(m_shiftState != kLower ? Upper(c) : c);
  if (c == ' ' && m_shiftState != kCapsLock) {
    m_shiftState = kNextUpper;
  } else if (c != ' ' && m_shiftState == kNextUpper) {
    m_shiftState = kLower;
  } else {
    return;
  }
  ShowShiftState();
}

void CKeyboardDialog::Backspace() {
  PlayClick();
  m_entry.Backspace();
  const char* text = GetText();
  const size_t length = std::strlen(text);
  // Testing the length first keeps an empty text from reading before its start. Deleting the space
  // of "Jo " leaves "Jo" and returns to lower case; deleting back to an empty text makes the next
  // letter a capital.
  const bool wordStart = length == 0 || text[length - 1] == ' ';
  if (wordStart && m_shiftState != kCapsLock) {
    m_shiftState = kNextUpper;
  } else if (m_shiftState == kNextUpper) {
    m_shiftState = kLower;
  } else {
    return;
  }
  ShowShiftState();
}

void CKeyboardDialog::CycleShift() {
  // Steps from lower case to next upper, to caps lock and round to lower case: 0, 1, 2, 0.
  m_shiftState = static_cast<uint8_t>((m_shiftState + 1) % (kCapsLock + 1));
  ShowShiftState();
}

int32_t CKeyboardDialog::OnCommand(int32_t id) {
  if (id == kOk || id == kCancel) return m_parent ? m_parent->OnCommand(id) : 0;
  if (id >= kFirstLetterKey && id < kFirstLetterKey + kLetterCount) {
    // Command 167 is index 167 - 157 = 10, the letter a. The shift state is applied later, in
    // TypeChar.
    TypeChar(kLetters[id - kFirstLetterKey]);
  } else if (id >= kFirstDigitKey && id < kFirstDigitKey + kDigitCount) {
    TypeChar(kDigits[id - kFirstDigitKey]);
  } else if (id == kSpaceKey) {
    TypeChar(' ');
  } else if (id == kShiftKey) {
    CycleShift();
  } else if (id == kBackspaceKey) {
    Backspace();
  }
  return 0;
}
