#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Files.h"

class CGame;
class CStr;

// One open file; a null handle stands for no file and every operation accepts it.
struct CFileHandle;

// The engine's file layer. A name without a folder separator is taken from the module
// folder (with a case-insensitive match when the exact name is absent).
class CFileAccess {
 public:
  CFileAccess();
  void SetGame(CGame* game) { m_game = game; }

  // The path of a name under the module-folder rule.
  void BuildPath(const char* name, CStr* path) const;
  bool DeleteFile(const char* name);
  // Whether anything stands under the name (module-folder rule), readable or not.
  bool Exists(const char* name);
  CFileHandle* OpenForRead(const char* name);
  // Writes go to a temporary file beside the path; Close puts it in place only when
  // every write succeeded, so a failed write leaves the old file untouched.
  CFileHandle* CreateForWrite(const char* path);
  uint32_t GetSize(CFileHandle* file);
  // Bytes actually read; a short read leaves the rest of the buffer as it was.
  uint32_t ReadAt(CFileHandle* file, uint32_t offset, uint32_t count, void* buffer);
  bool Write(CFileHandle* file, uint32_t count, const void* data);
  // The pieces one after the other, without joining them first.
  bool WriteGathered(CFileHandle* file, const PlatformSpan* pieces, size_t count);
  // Nulls the caller's pointer. For a written file, true when it is now in place.
  bool Close(CFileHandle** file);
  // Keeps the file at the path under the kept path too (replacing what was there), so
  // that writing the path later cannot lose it; true also when there is no such file.
  bool KeepFileAs(const char* path, const char* keptPath);
  // The system's reason for the last file call that failed, such as "Permission
  // denied"; empty when it gave none.
  const char* GetFailure() const;

 private:
  CGame* m_game;
};
