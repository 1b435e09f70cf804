/*
 * Gives the engine file reading, writing and path lookup on top of POSIX descriptors. A written
 * file grows under a temporary name beside its target, and PlatformCloseFile syncs it, renames it
 * over the target and syncs the folder, so a reader of the target finds the old bytes or the
 * complete new ones. Incoming paths go through NativePath first, so the code behind it deals with
 * '/' alone. Fail keeps an errno value per thread for PlatformFileFailure, and a handle also keeps
 * its own first error, which later writes and the close report again.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// The handle owns the descriptor, and PlatformCloseFile releases both. The two paths stay empty
// for a file opened for reading.
struct PlatformFile {
  int fd = -1;
  bool writing = false;
  bool failed = false;
  int error = 0;          // the reason of the first failed call, 0 for none known
  std::string target;     // the file a written file replaces
  std::string temporary;  // where it is written until then
};

namespace {

// A call that succeeds does not reset this, so it is meaningful only right after a call that
// reported failure.
thread_local int t_failure = 0;

// Every failing call names its reason; 0 when the system gave none.
void Fail(int error) { t_failure = error; }

// The file keeps its first error while the thread's reason takes the latest. A write that fails
// with ENOSPC followed by a close that fails with EIO leaves ENOSPC in the file, which
// PlatformCloseFile then hands back to the thread.
void FailFile(PlatformFile* file, int error) {
  if (!file->failed) file->error = error;
  file->failed = true;
  Fail(error);
}

// A write past the process's file-size limit fails like any other write instead of
// ending the program.
void IgnoreFileSizeSignal() {
  // The initializer runs once, at the first call. The setting holds for the whole process, and a
  // write past the limit then returns EFBIG.
  static const bool ignored = [] {
    signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

// Both separators of the engine's paths become '/'.
std::string NativePath(const char* path) {
  // A null path becomes an empty string, so callers need to test for empty only.
  std::string out(path ? path : "");
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

// Keeps the slash: "a/b.txt" gives "a/", and a bare "b.txt" gives an empty string, which callers
// take for the current folder.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Folds ASCII letters only, whatever the locale; the bytes of other characters must match exactly.
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (FoldCase(*a) != FoldCase(*b)) return false;
  }
  // At least one string has ended here, so equality means both have: "ab" against "abc" compares
  // the terminator with 'c' and fails.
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
  // Failing to open or sync the folder is not reported, because the rename has already taken place
  // by then.
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Writes the pieces in order, as many at a time as the system takes; 0 or the reason.
int WriteAll(int fd, iovec* pieces, size_t count) {
  // Empty pieces at the front are skipped, or a write of nothing but empty pieces would get 0 from
  // writev and be taken for a full disk below.
  while (count > 0 && pieces->iov_len == 0) {
    ++pieces;
    --count;
  }
  while (count > 0) {
    // writev refuses an array longer than IOV_MAX.
    int batch = count < IOV_MAX ? static_cast<int>(count) : IOV_MAX;
    ssize_t n = writev(fd, pieces, batch);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // The first piece is never empty here, so 0 means no progress, and trying again could loop
    // forever.
    if (n == 0) return ENOSPC;
    size_t done = static_cast<size_t>(n);
    // Drops the finished pieces and moves into the unfinished one. With pieces of 10, 20 and 30
    // bytes and n = 15, the first goes, done becomes 5, and the second goes on 5 bytes later with
    // 15 left. Empty pieces in between are dropped as well. The caller's array is changed on the
    // way.
    while (count > 0 && done >= pieces->iov_len) {
      done -= pieces->iov_len;
      ++pieces;
      --count;
    }
    if (count > 0) {
      pieces->iov_base = static_cast<uint8_t*>(pieces->iov_base) + done;
      pieces->iov_len -= done;
    }
  }
  return 0;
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
  // readlink writes no terminator and returns the length, so the string is cut to n afterwards.
  // When the link cannot be read, the current folder stands in.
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
  if (native.empty()) {
    Fail(ENOENT);
    return nullptr;
  }
  // Not blocking, so that a pipe or device under the name cannot hang the open.
  int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    Fail(errno);
    return nullptr;
  }
  // The check is made on the open descriptor, not on the path, so it concerns the very file that
  // will be read.
  struct stat info;
  const bool known = fstat(fd, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    // Only a folder has a reason of its own; a pipe or a device just is no file.
    Fail(!known ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0);
    close(fd);
    return nullptr;
  }
  // The flag was needed for the open alone; reads go back to blocking.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  PlatformFile* file = new (std::nothrow) PlatformFile;
  if (!file) {
    Fail(ENOMEM);
    close(fd);
    return nullptr;
  }
  file->fd = fd;
  return file;
}

PlatformFile* PlatformCreateForWrite(const char* path) {
  std::string native = NativePath(path);
  // A name ending in a slash can only mean a folder, so it is refused before a temporary file is
  // made.
  if (native.empty() || native.back() == '/') {
    Fail(native.empty() ? ENOENT : EISDIR);
    return nullptr;
  }
  IgnoreFileSizeSignal();
  PlatformFile* file = new (std::nothrow) PlatformFile;
  if (!file) {
    Fail(ENOMEM);
    return nullptr;
  }
  file->target = native;
  // The temporary file sits in the target's folder because rename works only within one file
  // system. mkstemp overwrites the six X in this string with the name it really used.
  file->temporary = native + ".XXXXXX";
  int fd = mkstemp(file->temporary.data());
  if (fd < 0) {
    Fail(errno);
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

// For a file being written this is the number of bytes in the temporary file so far. A null handle
// and a failed query give 0, the same as an empty file.
uint64_t PlatformFileSize(PlatformFile* file) {
  if (!file) return 0;
  struct stat info;
  if (fstat(file->fd, &info) != 0 || info.st_size < 0) return 0;
  return static_cast<uint64_t>(info.st_size);
}

// Reads at the given offset without using or moving the descriptor's position. An error after some
// bytes ends the loop and returns those bytes, so a count below the one asked for means the end of
// the file or a failure.
uint32_t PlatformReadAt(PlatformFile* file, uint64_t offset, void* buffer, uint32_t count) {
  if (!file || !buffer) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = pread(file->fd, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      break;
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

bool PlatformWrite(PlatformFile* file, const void* data, uint32_t count) {
  PlatformSpan span{data, count};
  return PlatformWriteGathered(file, &span, 1);
}

bool PlatformWriteGathered(PlatformFile* file, const PlatformSpan* spans, size_t count) {
  if (!file) {
    Fail(EBADF);
    return false;
  }
  // A failed file takes no more data: bytes after a gap must not end up under the target's name.
  if (file->failed) {
    Fail(file->error);
    return false;
  }
  if (!file->writing) {
    FailFile(file, EBADF);
    return false;
  }
  std::vector<iovec> pieces(count);
  for (size_t i = 0; i < count; ++i) {
    // A null piece with a size is refused before a single byte is written; a null piece of size 0
    // is allowed.
    if (!spans[i].data && spans[i].size > 0) {
      FailFile(file, EFAULT);
      return false;
    }
    pieces[i] = iovec{const_cast<void*>(spans[i].data), spans[i].size};
  }
  int error = WriteAll(file->fd, pieces.data(), pieces.size());
  if (error != 0) FailFile(file, error);
  return !file->failed;
}

bool PlatformCloseFile(PlatformFile* file) {
  if (!file) {
    Fail(EBADF);
    return false;
  }
  bool placed = true;
  if (file->writing) {
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents. The close comes in between and runs even after a failure, so the
    // descriptor is released; its own error also stops the rename.
    if (!file->failed && fsync(file->fd) != 0) FailFile(file, errno);
    if (close(file->fd) != 0) FailFile(file, errno);
    if (!file->failed && rename(file->temporary.c_str(), file->target.c_str()) != 0) FailFile(file, errno);
    if (file->failed) {
      unlink(file->temporary.c_str());
      // The reason of the first failure, not of what followed it.
      Fail(file->error);
    } else {
      SyncFolder(FolderOf(file->target));
    }
    placed = !file->failed;
  } else {
    close(file->fd);
  }
  delete file;
  return placed;
}

bool PlatformDeleteFile(const char* path) {
  std::string native = NativePath(path);
  if (!native.empty() && unlink(native.c_str()) == 0) return true;
  Fail(native.empty() ? ENOENT : errno);
  return false;
}

bool PlatformKeepFileAs(const char* path, const char* keptPath) {
  std::string native = NativePath(path);
  std::string kept = NativePath(keptPath);
  struct stat info;
  if (native.empty() || lstat(native.c_str(), &info) != 0) {
    // Nothing at the path means nothing to keep, which counts as success; a null or empty path is
    // treated the same way.
    if (native.empty() || errno == ENOENT) return true;
    Fail(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode) || kept.empty()) {
    Fail(kept.empty() ? ENOENT : EISDIR);
    return false;
  }
  // A second name for the same file, so its bytes are kept even when nobody may read
  // them; it replaces an older kept file only once it exists.
  std::string staged = kept + ".XXXXXX";
  int fd = mkstemp(staged.data());
  if (fd < 0) {
    Fail(errno);
    return false;
  }
  // mkstemp serves only to find an unused name. link does not replace an existing entry, so the
  // placeholder has to go first.
  close(fd);
  unlink(staged.c_str());
  if (link(native.c_str(), staged.c_str()) != 0) {
    int error = errno;
    // File systems without second names get a copy, where the file may be read.
    if (error != EPERM && error != EXDEV && error != EOPNOTSUPP && error != EMLINK) {
      Fail(error);
      return false;
    }
    // The copy is written through a temporary file too, so a copy that fails leaves the older kept
    // file as it was.
    size_t size = 0;
    uint8_t* data = PlatformReadWholeFile(native.c_str(), &size);
    bool copied = data && PlatformWriteFileAtomically(kept.c_str(), data, size);
    delete[] data;
    return copied;
  }
  if (rename(staged.c_str(), kept.c_str()) != 0) {
    Fail(errno);
    unlink(staged.c_str());
    return false;
  }
  SyncFolder(FolderOf(kept));
  return true;
}

const char* PlatformFileFailure() { return t_failure == 0 ? "" : std::strerror(t_failure); }

bool PlatformFileExists(const char* path) {
  std::string native = NativePath(path);
  return !native.empty() && Exists(native);
}

const char* PlatformModuleFolder() {
  // The pointer belongs to a static string. With a folder set by PlatformSetModuleFolder it holds
  // only until the next call of that function; the program's own folder is worked out once.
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
  // The parts are joined as they are, so the folder has to end with a separator. Both are copied
  // before out is written.
  std::string base = NativePath(folder);
  std::string leaf = NativePath(name);
  std::string path = base + leaf;
  // The search runs only for a bare name with no exact match; a name with a separator in it is
  // taken as given.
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
  // One byte is kept for the terminator: an outSize of 8 cuts "abcdefghij" to "abcdefg".
  size_t n = path.size() < outSize - 1 ? path.size() : outSize - 1;
  std::memcpy(out, path.data(), n);
  out[n] = '\0';
}

bool PlatformWriteFileAtomically(const char* path, const void* data, size_t size) {
  PlatformFile* file = PlatformCreateForWrite(path);
  if (!file) return false;
  PlatformSpan span{data, size};
  // The result can be ignored, because the handle remembers the failure and PlatformCloseFile
  // returns false for it.
  PlatformWriteGathered(file, &span, 1);
  return PlatformCloseFile(file);
}

uint8_t* PlatformReadWholeFile(const char* path, size_t* size) {
  if (size) *size = 0;
  PlatformFile* file = PlatformOpenForRead(path);
  if (!file) return nullptr;
  uint64_t length = PlatformFileSize(file);
  uint8_t* data = nullptr;
  // PlatformReadAt counts in 32 bits, so a longer file gives null. An empty file still gets a
  // buffer, which tells it apart from a failure.
  if (length <= 0xFFFFFFFFu) data = new (std::nothrow) uint8_t[length ? length : 1];
  // A short read, for instance of a file that shrank after its size was taken, counts as a
  // failure.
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
  // Makes each parent in turn: "a/b/c" makes "a", "a/b" and "a/b/c". Starting at 1 passes over a
  // leading slash, and a part that ends in a slash comes from a doubled or final one.
  for (size_t i = 1; i <= native.size(); ++i) {
    if (i < native.size() && native[i] != '/') continue;
    std::string part = native.substr(0, i);
    if (part.back() == '/') continue;
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir says of an ordinary file under that name, so the end result is
  // checked.
  return IsFolder(native);
}
