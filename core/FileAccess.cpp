/*
 * Turns names into paths and hands the file work to the platform layer. Opening for reading,
 * deleting and testing for existence first resolve the name through BuildPath, while
 * CreateForWrite and KeepFileAs take their paths as given. An opened platform file travels inside
 * a small heap handle, which the caller keeps until Close releases both.
 */
#include "core/FileAccess.h"

#include <new>
#include <vector>

#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "platform/Files.h"

struct CFileHandle {
  PlatformFile* m_file;
};

namespace {

// Takes over the platform file: when no handle can be allocated the file is closed here, because
// the caller gets null and could not close it.
CFileHandle* WrapFile(PlatformFile* file) {
  if (!file) return nullptr;
  CFileHandle* handle = new (std::nothrow) CFileHandle{file};
  if (!handle) PlatformCloseFile(file);
  return handle;
}

}  // namespace

CFileAccess::CFileAccess() : m_game(nullptr) {}

void CFileAccess::BuildPath(const char* name, CStr* path) const {
  if (FindChar(name, '\\') >= 0 || FindChar(name, '/') >= 0) {
    path->Assign(name);
    return;
  }
  // Until SetGame has supplied a game, the platform's own module folder stands in.
  const char* folder = m_game ? m_game->m_moduleFolder.GetText() : PlatformModuleFolder();
  // A case-insensitive match has the exact name's length.
  std::vector<char> resolved(static_cast<size_t>(TextLength(folder)) + TextLength(name) + 1);
  PlatformResolveInFolder(folder, name ? name : "", resolved.data(), resolved.size());
  path->Assign(resolved.data());
}

bool CFileAccess::DeleteFile(const char* name) {
  CStr path;
  BuildPath(name, &path);
  return PlatformDeleteFile(path.GetText());
}

bool CFileAccess::Exists(const char* name) {
  CStr path;
  BuildPath(name, &path);
  return PlatformFileExists(path.GetText());
}

CFileHandle* CFileAccess::OpenForRead(const char* name) {
  CStr path;
  BuildPath(name, &path);
  return WrapFile(PlatformOpenForRead(path.GetText()));
}

CFileHandle* CFileAccess::CreateForWrite(const char* path) {
  return WrapFile(PlatformCreateForWrite(path));
}

uint32_t CFileAccess::GetSize(CFileHandle* file) {
  if (!file) return 0;
  return static_cast<uint32_t>(PlatformFileSize(file->m_file));
}

uint32_t CFileAccess::ReadAt(CFileHandle* file, uint32_t offset, uint32_t count, void* buffer) {
  if (!file) return 0;
  return PlatformReadAt(file->m_file, offset, buffer, count);
}

bool CFileAccess::Write(CFileHandle* file, uint32_t count, const void* data) {
  if (!file) return false;
  return PlatformWrite(file->m_file, data, count);
}

bool CFileAccess::WriteGathered(CFileHandle* file, const PlatformSpan* pieces, size_t count) {
  if (!file) return false;
  return PlatformWriteGathered(file->m_file, pieces, count);
}

bool CFileAccess::KeepFileAs(const char* path, const char* keptPath) { return PlatformKeepFileAs(path, keptPath); }

const char* CFileAccess::GetFailure() const { return PlatformFileFailure(); }

bool CFileAccess::Close(CFileHandle** file) {
  if (!file || !*file) return false;
  // The result is taken before the handle goes. The caller's pointer is nulled even when this is
  // false, so a second Close finds no file and returns false.
  bool placed = PlatformCloseFile((*file)->m_file);
  delete *file;
  *file = nullptr;
  return placed;
}
