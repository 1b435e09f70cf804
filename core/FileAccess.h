#pragma once

#include <cstdint>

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
  CFileHandle* OpenForRead(const char* name);
  // Writes go to a temporary file beside the path; Close puts it in place only when
  // every write succeeded, so a failed write leaves the old file untouched.
  CFileHandle* CreateForWrite(const char* path);
  uint32_t GetSize(CFileHandle* file);
  // Bytes actually read; a short read leaves the rest of the buffer as it was.
  uint32_t ReadAt(CFileHandle* file, uint32_t offset, uint32_t count, void* buffer);
  bool Write(CFileHandle* file, uint32_t count, const void* data);
  // Nulls the caller's pointer. For a written file, true when it is now in place.
  bool Close(CFileHandle** file);

 private:
  CGame* m_game;
};
