// The registry file across a start and exit of the tool: a file that does not parse
// completely is never rewritten, and one that does comes back whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "game/Game.h"
#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "support/TestGame.h"
#include "tool/MainFrame.h"

namespace {

const RegistryRoot kRoot = RegistryRoot::LocalMachine;
const char* const kColourHeader = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Harrowby\\Corvid2Editor]";
const char* const kSettingsHeader = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dunmarch]";
const char* const kStartModeLine = "\"StartMode\"=dword:00000000";
const char* const kStartModeAfterStart = "\"StartMode\"=dword:00000001";
const char* const kSoundVolumeLine = "\"SoundVolume\"=dword:00000003";
const char* const kSoundVolumeLater = "\"SoundVolume\"=dword:00000009";
const size_t kLongValueSize = 10u << 20;

std::string Dword(const std::string& name, uint32_t value) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", value);
  return "\"" + name + "\"=dword:" + digits;
}

// Every value the tool and the game context read at start, each with its own value, none
// of them a default; the start mode 0, which every start replaces by 1.
std::vector<std::string> StoredLines(const std::string& backColour = "\"C1C2C3\"") {
  std::vector<std::string> lines = {
      "REGEDIT4",
      "",
      kColourHeader,
      "\"BackColor\"=" + backColour,
      "\"PicBackColor\"=\"D1D2D3\"",
      "\"DisabledBackColor\"=\"A1A2A3\"",
      "\"TextColor\"=\"FF0000\"",
      "\"DisabledTextColor\"=\"818283\"",
      "",
      kSettingsHeader,
      kStartModeLine,
  };
  uint32_t key = 2000;
  for (const char* prefix : {"", "L", "R"}) {
    for (int i = 1; i <= 12; ++i)
      lines.push_back(Dword(prefix + std::string("Key") + std::to_string(i), ++key));
  }
  lines.push_back(Dword("SoundVolume", 3));
  lines.push_back(Dword("MusicVolume", 4));
  lines.push_back(Dword("ViewSize", 1));
  lines.push_back(Dword("LViewSize", 2));
  lines.push_back(Dword("RViewSize", 6));
  for (int i = 0; i < 20; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "WorldID%02d", i);
    lines.push_back("\"" + std::string(name) + "\"=\"" +
                    (i == 0   ? "base"
                     : i == 1 ? "w1"
                              : "") +
                    "\"");
    lines.push_back(Dword(std::string(name) + "Active", i == 0 ? 1 : 0));
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const char* end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> Without(std::vector<std::string> lines, const std::string& line) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == line) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  return lines;
}

std::vector<std::string> Inserted(std::vector<std::string> lines, const std::string& after,
                                  const std::vector<std::string>& more) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == after) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i + 1), more.begin(), more.end());
      break;
    }
  }
  return lines;
}

// As Windows' regedit saves a file: UTF-16, little-endian, with its byte-order mark.
std::string Utf16(const std::string& text) {
  std::string out = "\xff\xfe";
  for (char c : text) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

std::string Junk() {
  std::string out;
  uint32_t seed = 12345;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1103515245u + 12345u;
    out.push_back(static_cast<char>(seed >> 24));
  }
  return out;
}

// Lines a hand or another program may put in the file that the start-up does not use.
const std::vector<std::string> kForeignLines = {
    "; kept by hand",
    "\"Blob\"=hex:01,02,\\",
    "  03,ff",
    "\"Path\"=hex(2):25,00,41,00,00,00",
    "\"Names\"=hex(7):61,00,62,00,00",
    "\"Wide\"=hex(b):01,02,03,04,05,06,07,08",
    "\"Upper\" = dword:0000ABCD",
    "\"Gone\"=-",
    "@=\"the default value\"",
    "",
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dunmarch\\Other]",
    "\"Inner\"=\"a\\\\b\\\"c\"",
    "[HKEY_CURRENT_USER\\SOFTWARE\\Dunmarch]",
    "\"Elsewhere\"=dword:00000002",
    "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Retired]",
    "",
    kSettingsHeader,
};

std::string LongText() {
  std::string text = "123456 C:\\\\Dunmarch\\\\\\\"Visage\\\" ";
  while (text.size() < kLongValueSize) text += text;
  return text;
}

struct Case {
  const char* what;
  std::string file;
  bool damaged;         // said so on standard error, and never rewritten
  std::string after;    // the file after start-up and one more change
  int32_t soundVolume;  // 3 read from the file, 10 the default
  COLORREF textColour;  // red read from the file, black the default
};

std::vector<Case> Cases() {
  const std::vector<std::string> stored = StoredLines();
  const std::string good = Joined(stored);
  const COLORREF red = RGB(255, 0, 0);
  const COLORREF black = RGB(0, 0, 0);
  // A well-formed file changes in the two values that change, and nowhere else.
  auto started = [](const std::string& file) {
    return Replaced(Replaced(file, kStartModeLine, kStartModeAfterStart), kSoundVolumeLine,
                    kSoundVolumeLater);
  };
  const std::string crlf = Joined(stored, "\r\n");
  const std::string foreign = Joined(Inserted(stored, kSettingsHeader, kForeignLines));
  const std::string longValue = Joined(StoredLines("\"" + LongText() + "\""));
  const std::string cut = good.substr(0, good.size() - 1);
  std::vector<Case> cases = {
      {"the file as the tool writes it", good, false, started(good), 3, red},
      {"Windows line ends", crlf, false, started(crlf), 3, red},
      {"lines the start-up does not use", foreign, false, started(foreign), 3, red},
      {"a 10 MB value", longValue, false, started(longValue), 3, red},
      {"no line end at the end", cut, false, started(good), 3, red},
      {"binary junk", Junk(), true, "", 10, black},
      {"junk after the values", good + "\x01\xff\xfe junk\n", true, "", 3, red},
      {"a key without its closing bracket",
       Replaced(good, kSettingsHeader, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dunmarch"), true, "", 10,
       red},
      {"UTF-16 as regedit writes it", Utf16(crlf), true, "", 10, black},
      {"no header", Joined(Without(stored, "REGEDIT4")), true, "", 3, red},
      {"a text without its closing quote",
       Replaced(good, "\"TextColor\"=\"FF0000\"", "\"TextColor\"=\"FF0000"), true, "", 3, black},
      {"a value before any key", Joined(Inserted(stored, "REGEDIT4", {"\"Stray\"=dword:00000001"})),
       true, "", 3, red},
      {"a dword of nine digits",
       Replaced(good, kSoundVolumeLine, "\"SoundVolume\"=dword:000000003"), true, "", 10, red},
      {"a hex list that breaks off", good + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\n\"B\"=hex:01,\\\n",
       true, "", 3, red},
      {"a NUL byte in a line", Replaced(good, "\"D1D2D3\"", std::string("\"D1\0D3\"", 8)), true, "",
       3, red},
      {"an unknown root", good + "[HKEY_NOWHERE\\SOFTWARE]\n", true, "", 3, red},
  };
  for (Case& c : cases) {
    if (c.damaged) c.after = c.file;
  }
  return cases;
}

class RegistryStartupTest : public testing::Test {
 protected:
  void SetUp() override {
    PlatformSetModuleFolder(m_module.Path().c_str());
    GetHeadlessDialogBackend()->Reset();
  }
  void TearDown() override {
    PlatformSetModuleFolder(nullptr);
    GetHeadlessDialogBackend()->Reset();
    RegistryUseMemoryStore();
    RegistryClearMemoryStore();
  }

  // The tool's start-up as its modal loop runs it: colours read and written back, then the
  // game context's settings read and written back; then the dialog ends.
  void StartAndExit() {
    auto frame = std::make_unique<CMainFrame>();
    frame->CreateControls();
    frame->OnInitDialog();
    m_soundVolume = frame->GetGame()->m_settings.m_soundVolume;
    m_textColour = frame->m_textColor;
  }

  // Read at once: the file may hold megabytes.
  std::string FileText() const {
    size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes(
        PlatformReadWholeFile(m_folder.File("registry.reg").c_str(), &size));
    return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), size) : std::string();
  }

  CTempFolder m_module;
  CTempFolder m_folder;
  int32_t m_soundVolume = 0;
  COLORREF m_textColour = 0;
};

TEST_F(RegistryStartupTest, ADamagedFileIsNeverRewrittenAndAWellFormedOneComesBackWhole) {
  const std::string path = m_folder.File("registry.reg");
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    m_folder.Write("registry.reg", std::vector<uint8_t>(c.file.begin(), c.file.end()));
    RegistryUseFileStore(path.c_str());
    testing::internal::CaptureStderr();
    StartAndExit();
    // A later change is held back too, without a second word.
    WriteRegistryDword(kSettingsKey, "SoundVolume", 9, kRoot);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(m_soundVolume, c.soundVolume);
    EXPECT_EQ(m_textColour, c.textColour);
    // Changes live on in memory either way.
    EXPECT_EQ(ReadRegistryDword(kSettingsKey, "StartMode", 7, kRoot), 1u);
    EXPECT_EQ(ReadRegistryDword(kSettingsKey, "SoundVolume", 7, kRoot), 9u);
    const std::string text = FileText();
    EXPECT_TRUE(text == c.after) << "the file holds " << text.size() << " bytes, not "
                                 << c.after.size() << ":\n"
                                 << text.substr(0, 2000);
    EXPECT_EQ(said, c.damaged
                        ? "The registry file " + path +
                              " could not be read completely; changes to it will not be saved.\n"
                        : "");
  }
}

}  // namespace
