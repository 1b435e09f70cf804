/*
 * Checks a keyboard dialog that builds a text from key commands and keeps a shift state: 0 for
 * lower case, 1 for one upper-case letter, 2 for caps lock. The helpers turn a string of
 * characters into those commands, so a test reads like typing. SetText replaces the text and also
 * resets the state, which lets many cases run on one open dialog.
 */
#include "ui/dialogs/KeyboardDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/IdentityKit.h"
#include "support/ScreenHost.h"

namespace {

class KeyboardDialogTest : public ::testing::Test {
 protected:
  KeyboardDialogTest() {
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_dialog.Attach(m_host.Game());
    m_parent.OpenChild(&m_dialog);
    m_dialog.Open();
  }
  // The key of a character: a letter, digit or space; '<' backspace, '^' shift.
  static int32_t KeyOf(char c) {
    // The position in this string is the offset from the first letter key, in keyboard order: 'q'
    // is 0, 'j' 16 and 'm' 25.
    const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
    const std::string digits = "1234567890";
    if (c == ' ') return CKeyboardDialog::kSpaceKey;
    if (c == '<') return CKeyboardDialog::kBackspaceKey;
    if (c == '^') return CKeyboardDialog::kShiftKey;
    if (letters.find(c) != std::string::npos) return CKeyboardDialog::kFirstLetterKey + static_cast<int32_t>(letters.find(c));
    // '0' comes last, at offset 9. Whatever matched nothing above is taken for a digit, so callers
    // must keep to lower-case letters, digits, space, '<' and '^'.
    return CKeyboardDialog::kFirstDigitKey + static_cast<int32_t>(digits.find(c));
  }
  void Press(const std::string& keys) {
    for (char c : keys) m_dialog.OnCommand(KeyOf(c));
  }
  std::string Text() const { return m_dialog.GetText(); }
  std::string Indicator() const { return m_dialog.m_indicator.m_text.GetText(); }

  CScreenHost m_host{IdentityLayouts()};
  CRecordingScreen m_parent{&m_host, "owner"};
  CKeyboardDialog m_dialog;
};

TEST_F(KeyboardDialogTest, SequencesGiveTextStateAndIndicator) {
  struct Case {
    const char* start;
    const char* keys;
    const char* text;
    uint8_t state;
  };
  const Case cases[] = {
      {"", "joe", "Joe", 0},
      {"", "joe ", "Joe ", 1},
      {"", "joe s", "Joe S", 0},
      {"", "^ab c", "AB C", 2},      // from state 1 one press is caps lock; a space keeps it
      {"Ann", "^^^b", "Annb", 0},     // the third press returns to lower case
      {"", "j<", "", 1},               // back to empty: the next letter upper
      {"Ann", "<", "An", 0},           // ends with a letter: state 0 stays
      {"Ann", "^<", "An", 0},          // state 1 drops to 0
      {"Ann", "^^<", "An", 2},         // caps lock stays
      {"Ann Lee", "<<<", "Ann ", 1},   // back to a word start
      {"", "12 3", "12 3", 0},         // digits count as characters
      {"Bo", "^^<<", "", 2},           // empty in caps lock keeps caps lock
  };
  // For "" and "joe s": the empty text starts in state 1, so j gives J and drops to 0; the space
  // raises it to 1, and s gives S and drops it again.
  for (const Case& c : cases) {
    m_dialog.SetText(c.start);
    Press(c.keys);
    EXPECT_EQ(c.text, Text()) << c.start << " + " << c.keys;
    EXPECT_EQ(c.state, m_dialog.m_shiftState) << c.start << " + " << c.keys;
    // Indexed by the shift state; lower case shows no indicator.
    const char* indicators[] = {"", "\x92", "\x93"};
    EXPECT_EQ(indicators[c.state], Indicator()) << c.keys;
    // The captions follow the state too, and look the same in states 1 and 2. The q key stands for
    // the rest.
    const std::string q = m_dialog.m_letters[0].m_caption.GetText();
    EXPECT_EQ(c.state == 0 ? "q" : "Q", q) << c.keys;
  }
}

TEST_F(KeyboardDialogTest, SetTextStartsAWordOnlyWhenEmpty) {
  m_dialog.SetText("Kay");
  EXPECT_EQ(0, m_dialog.m_shiftState);
  m_dialog.SetText("");
  EXPECT_EQ(1, m_dialog.m_shiftState);
  EXPECT_EQ("M", std::string(m_dialog.m_letters[25].m_caption.GetText()));
}

TEST_F(KeyboardDialogTest, TheFiftyFirstCharacterIsRefused) {
  m_dialog.SetText("");
  Press(std::string(49, 'i'));
  EXPECT_EQ(49u, Text().size());
  // From 49 characters the first press fills the fiftieth place and the second is dropped.
  Press("ii");
  EXPECT_EQ(50u, Text().size());
  EXPECT_EQ('I', Text()[0]);
}

TEST_F(KeyboardDialogTest, EveryKeyClicksAndOkAndCancelGoToTheOwner) {
  m_dialog.SetText("");
  Press("a<");
  // The whole list is compared, so backspace must click as well, and opening the dialog or setting
  // the text must add no sound.
  EXPECT_EQ((std::vector<std::string>{"bsnd_clicks", "bsnd_clicks"}), m_host.Sounds());
  m_parent.m_commands.clear();
  m_dialog.OnCommand(CKeyboardDialog::kOk);
  m_dialog.OnCommand(CKeyboardDialog::kCancel);
  // An unrelated command, which must not be passed on.
  m_dialog.OnCommand(7);
  EXPECT_EQ((std::vector<int32_t>{25, 26}), m_parent.m_commands);
}

TEST_F(KeyboardDialogTest, DrawsAndTypesFromATapWithAndWithoutPictures) {
  for (bool filled : {false, true}) {
    if (filled) m_host.FillPictures();
    m_dialog.Open();
    m_dialog.SetText("");
    m_parent.Draw();
    const CPushButton& j = m_dialog.m_letters[16];
    ASSERT_EQ(CKeyboardDialog::kFirstLetterKey + 16, j.m_command);
    // Letter keys can be hit even without pictures. The result is upper case because SetText("")
    // left state 1.
    m_host.Tap(j.m_x + 2, j.m_y + 2);
    EXPECT_EQ("J", Text()) << filled;
  }
  EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::KeyboardTile)), 0);
}

}  // namespace
