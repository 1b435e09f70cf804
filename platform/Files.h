#pragma once

#include <cstdint>
#include <cstddef>

// Files for the engine. Both '\' and '/' count as folder separators.
struct PlatformFile;

// A piece of a gathered write.
struct PlatformSpan {
  const void* data;
  size_t size;
};

// Every call that fails leaves its reason for PlatformFileFailure.
PlatformFile* PlatformOpenForRead(const char* path);
// A temporary file beside the path; PlatformCloseFile puts it in place.
PlatformFile* PlatformCreateForWrite(const char* path);
uint64_t PlatformFileSize(PlatformFile* file);
// Bytes read (short at the end of the file).
uint32_t PlatformReadAt(PlatformFile* file, uint64_t offset, void* buffer, uint32_t count);
bool PlatformWrite(PlatformFile* file, const void* data, uint32_t count);
// The spans one after the other, as one write.
bool PlatformWriteGathered(PlatformFile* file, const PlatformSpan* spans, size_t count);
// For a written file: flushes and renames it over the path when every write succeeded,
// else removes it; true when the file is in place. Always frees the handle. A failure
// gives the reason of the first call of the file that failed.
bool PlatformCloseFile(PlatformFile* file);
bool PlatformDeleteFile(const char* path);
bool PlatformFileExists(const char* path);
// Keeps what the path holds now under the kept path as well, replacing what was there;
// the path itself stays as it is. True also when there is no file at the path.
bool PlatformKeepFileAs(const char* path, const char* keptPath);
// The system's reason for the last failed file call of this thread, such as "No space
// left on device"; empty when it gave none.
const char* PlatformFileFailure();

// The folder of the program file, ending with '/'.
const char* PlatformModuleFolder();
// Tests point the module folder elsewhere; null restores the program's folder.
void PlatformSetModuleFolder(const char* folder);

// The path of a bare name in a folder: the exact name when it exists, else the first
// entry whose name matches ignoring letter case, else the exact name. Cut to fit.
void PlatformResolveInFolder(const char* folder, const char* name, char* out, size_t outSize);
// Writes the file through a temporary file and a rename.
bool PlatformWriteFileAtomically(const char* path, const void* data, size_t size);
// Reads a whole file; the caller frees the result with delete[]. Null when missing.
uint8_t* PlatformReadWholeFile(const char* path, size_t* size);
bool PlatformMakeFolders(const char* folder);
