#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

struct PlatformFile {
  int fd = -1;
  bool writing = false;
  bool failed = false;
  std::string target;     // the file a written file replaces
  std::string temporary;  // where it is written until then
};

namespace {

// Both separators of the engine's paths become '/'.
std::string NativePath(const char* path) {
  std::string out(path ? path : "");
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (FoldCase(*a) != FoldCase(*b)) return false;
  }
  return *a == *b;
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool WriteAll(int fd, const uint8_t* data, size_t count) {
  while (count > 0) {
    ssize_t n = write(fd, data, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

std::string& ModuleFolderOverride() {
  static std::string folder;
  return folder;
}

bool& HasModuleFolderOverride() {
  static bool has = false;
  return has;
}

std::string ProgramFolder() {
  std::string buffer(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return "./";
  buffer.resize(static_cast<size_t>(n));
  std::string folder = FolderOf(buffer);
  return folder.empty() ? "./" : folder;
}

}  // namespace

PlatformFile* PlatformOpenForRead(const char* path) {
  std::string native = NativePath(path);
  if (native.empty()) return nullptr;
  // Not blocking, so that a pipe or device under the name cannot hang the open.
  int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  PlatformFile* file = new (std::nothrow) PlatformFile;
  if (!file) {
    close(fd);
    return nullptr;
  }
  file->fd = fd;
  return file;
}

PlatformFile* PlatformCreateForWrite(const char* path) {
  std::string native = NativePath(path);
  if (native.empty() || native.back() == '/') return nullptr;
  PlatformFile* file = new (std::nothrow) PlatformFile;
  if (!file) return nullptr;
  file->target = native;
  file->temporary = native + ".XXXXXX";
  int fd = mkstemp(file->temporary.data());
  if (fd < 0) {
    delete file;
    return nullptr;
  }
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  // mkstemp makes the file private; a database is an ordinary file.
  fchmod(fd, 0644);
  file->fd = fd;
  file->writing = true;
  return file;
}

uint64_t PlatformFileSize(PlatformFile* file) {
  if (!file) return 0;
  struct stat info;
  if (fstat(file->fd, &info) != 0 || info.st_size < 0) return 0;
  return static_cast<uint64_t>(info.st_size);
}

uint32_t PlatformReadAt(PlatformFile* file, uint64_t offset, void* buffer, uint32_t count) {
  if (!file || !buffer) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = pread(file->fd, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

bool PlatformWrite(PlatformFile* file, const void* data, uint32_t count) {
  if (!file) return false;
  if (!file->writing || file->failed || (!data && count > 0)) {
    file->failed = true;
    return false;
  }
  if (!WriteAll(file->fd, static_cast<const uint8_t*>(data), count)) file->failed = true;
  return !file->failed;
}

bool PlatformCloseFile(PlatformFile* file) {
  if (!file) return false;
  bool placed = true;
  if (file->writing) {
    bool ok = !file->failed && fsync(file->fd) == 0;
    ok = close(file->fd) == 0 && ok;
    ok = ok && rename(file->temporary.c_str(), file->target.c_str()) == 0;
    if (ok) {
      SyncFolder(FolderOf(file->target));
    } else {
      unlink(file->temporary.c_str());
    }
    placed = ok;
  } else {
    close(file->fd);
  }
  delete file;
  return placed;
}

bool PlatformDeleteFile(const char* path) {
  std::string native = NativePath(path);
  return !native.empty() && unlink(native.c_str()) == 0;
}

bool PlatformFileExists(const char* path) {
  std::string native = NativePath(path);
  return !native.empty() && Exists(native);
}

const char* PlatformModuleFolder() {
  if (HasModuleFolderOverride()) return ModuleFolderOverride().c_str();
  static const std::string folder = ProgramFolder();
  return folder.c_str();
}

void PlatformSetModuleFolder(const char* folder) {
  if (!folder) {
    HasModuleFolderOverride() = false;
    ModuleFolderOverride().clear();
    return;
  }
  std::string native = NativePath(folder);
  if (!native.empty() && native.back() != '/') native += '/';
  ModuleFolderOverride() = native;
  HasModuleFolderOverride() = true;
}

void PlatformResolveInFolder(const char* folder, const char* name, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  std::string base = NativePath(folder);
  std::string leaf = NativePath(name);
  std::string path = base + leaf;
  if (!leaf.empty() && leaf.find('/') == std::string::npos && !Exists(path)) {
    DIR* dir = opendir(base.empty() ? "." : base.c_str());
    if (dir) {
      // Of several matches the least in byte order wins, so the choice does not
      // depend on the order of the folder's entries.
      std::string best;
      while (dirent* entry = readdir(dir)) {
        if (SameNoCase(entry->d_name, leaf.c_str()) && (best.empty() || best > entry->d_name)) {
          best = entry->d_name;
        }
      }
      closedir(dir);
      if (!best.empty()) path = base + best;
    }
  }
  size_t n = path.size() < outSize - 1 ? path.size() : outSize - 1;
  std::memcpy(out, path.data(), n);
  out[n] = '\0';
}

bool PlatformWriteFileAtomically(const char* path, const void* data, size_t size) {
  PlatformFile* file = PlatformCreateForWrite(path);
  if (!file) return false;
  if (!data && size > 0) file->failed = true;
  if (!file->failed && !WriteAll(file->fd, static_cast<const uint8_t*>(data), size)) {
    file->failed = true;
  }
  return PlatformCloseFile(file);
}

uint8_t* PlatformReadWholeFile(const char* path, size_t* size) {
  if (size) *size = 0;
  PlatformFile* file = PlatformOpenForRead(path);
  if (!file) return nullptr;
  uint64_t length = PlatformFileSize(file);
  uint8_t* data = nullptr;
  if (length <= 0xFFFFFFFFu) data = new (std::nothrow) uint8_t[length ? length : 1];
  if (data && PlatformReadAt(file, 0, data, static_cast<uint32_t>(length)) != length) {
    delete[] data;
    data = nullptr;
  }
  PlatformCloseFile(file);
  if (data && size) *size = static_cast<size_t>(length);
  return data;
}

bool PlatformMakeFolders(const char* folder) {
  std::string native = NativePath(folder);
  if (native.empty()) return false;
  for (size_t i = 1; i <= native.size(); ++i) {
    if (i < native.size() && native[i] != '/') continue;
    std::string part = native.substr(0, i);
    if (part.back() == '/') continue;
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return IsFolder(native);
}
