/*
 * Gives a test a scratch folder, a game context that works in it, and conversions between bytes
 * and hex text. CTestGame's folder member is built first, so its path is ready for the module
 * folder, and it is removed only after the game has been destroyed.
 */
#include "support/TestGame.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/FileAccess.h"
#include "core/Random.h"
#include "platform/Files.h"

CTempFolder::CTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dunmarch-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern then holds the real folder name.
  char* made = mkdtemp(pattern.data());
  m_made = made != nullptr;
  m_path = pattern + "/";
}

CTempFolder::~CTempFolder() {
  // Without a folder of its own the path names nothing of ours.
  if (!m_made) return;
  // With an error code remove_all reports failure quietly instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

bool CTempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  return Write(name, bytes.data(), bytes.size());
}

bool CTempFolder::Write(const std::string& name, const uint8_t* data, size_t size) const {
  std::ofstream out(File(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing flushes the buffer, so a write error that shows only then still counts in fail().
  out.close();
  return !out.fail();
}

std::vector<uint8_t> CTempFolder::Read(const std::string& name) const {
  // A file that cannot be opened reads as an empty vector, just like an empty file.
  std::ifstream in(File(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

CTestGame::CTestGame() {
  m_game.m_moduleFolder.Assign(m_folder.Path().c_str());
  m_game.m_fileAccess = new CFileAccess;
  m_game.m_fileAccess->SetGame(&m_game);
  m_game.m_random = new CRandom;
  m_game.m_random->SeedWith(1);
}

CTestGame::~CTestGame() = default;

std::vector<uint8_t> HexBytes(const char* hex) {
  std::vector<uint8_t> out;
  // The high digit waiting for its partner, or -1 for none. "4a" stores 4, then pushes 4 * 16 + 10
  // = 74. Skipped characters leave it waiting, so "4 a" gives 74 too, and a lone last digit is
  // dropped.
  int high = -1;
  for (const char* p = hex; *p; ++p) {
    int v;
    if (*p >= '0' && *p <= '9') v = *p - '0';
    else if (*p >= 'a' && *p <= 'f') v = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'F') v = *p - 'A' + 10;
    else continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

std::string ToHex(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    if (i) out += ' ';
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}
