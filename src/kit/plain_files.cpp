/*
 * Maps the game's names for files (backslash-separated, any case, CP932 or UTF-8) onto paths on
 * disk, and serves the stream operations over loose files. CutGameName cuts a name into parts, and
 * ResolveParts looks each one up with FindNamePartOnDisk in the folder resolved before it.
 * OpenOnDisk then registers a PlainFile in a handle table. Handles made by PlainFileShare hold one
 * shared Descriptor and read it with pread at their own positions, so no handle moves another. One
 * mutex guards both tables and every handle's state, and a directory search lists and sorts all
 * its matches at FindFirst.
 */
#include "kit/plain_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/cp932.h"
#include "kit/files.h"
#include "kit/handles.h"
#include "kit/stream_services.h"

namespace kit {

namespace {

// Sizes must match, then each byte is compared through AsciiUpper.
bool CaseEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// True for any entry stat reaches, folder or file.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// An open file's descriptor, shared by every handle that reads it (PlainFileShare): closed with
// the last of them.
struct Descriptor {
  // Copying is deleted so only one object closes the descriptor; -1 stands for none.
  int fd = -1;
  explicit Descriptor(int f) : fd(f) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// One handle: the descriptor it reads (by pread, at the handle's own position) and that position.
struct PlainFile {
  std::shared_ptr<const Descriptor> descriptor;
  int Fd() const { return descriptor->fd; }
  // Refreshed by fstat in a seek and in a read at the end, so a file grown on disk is read
  // further.
  int64_t size = 0;
  int64_t pos = 0;
  bool eof = false;
};

// Every match listed at FindFirst, in byte order; next is the index FindNext hands out.
struct PlainFind {
  std::vector<FileFindData> items;
  size_t next = 0;
};

// Guards both tables and each PlainFile's pos, size and eof. Reads run under it, so they are
// serialized across handles.
std::mutex plainMutex;
HandleTable<PlainFile> plainFiles;
HandleTable<PlainFind> plainFinds;

// seconds is Unix time, converted through a file time to a local date.
void FillDate(FileDate& date, int64_t seconds) {
  date = FileTimeToLocalDate(UnixTimeToFileTime(seconds));
}

}  // namespace

std::string ToDiskName(std::string_view name) {
  // A UTF-8 name is a name on disk already, but for its separators.
  if (EncodingOfName(name) == NameEncoding::kUtf8) return WithSlashSeparators(name);
  return Cp932NameOnDisk(name);
}

namespace {

// One part of a name to find in a folder: as it reads, and as its bytes stand.
struct NamePart {
  // read views a string of GameNameParts::reads, bytes views the name that was cut, which must
  // outlive it.
  std::string_view read;
  std::string_view bytes;
};

// A game name cut into its parts by `encoding`'s rule, each as it reads (a CP932 part in UTF-8
// where it is valid CP932, else as its bytes) and as its bytes stand.
struct GameNameParts {
  std::vector<std::string> reads;
  std::vector<NamePart> parts;
  bool rooted = false;
  // The name as it reads, its parts joined by "/".
  std::string Read() const {
    std::string out;
    for (size_t k = 0; k < reads.size(); ++k) (out += k > 0 ? "/" : "") += reads[k];
    return out;
  }
};

// Example: "RES\se\x.wav" is cut at 3 and 6 into "RES", "se" and "x.wav". A leading separator
// makes the name rooted with an empty first part. Doubled or trailing separators give empty parts.
GameNameParts CutGameName(std::string_view name, NameEncoding encoding) {
  GameNameParts out;
  std::vector<size_t> cuts = NameSeparators(name, encoding);
  out.rooted = !cuts.empty() && cuts.front() == 0;
  cuts.push_back(name.size());
  out.reads.reserve(cuts.size());
  size_t from = 0;
  for (size_t at : cuts) {
    const std::string_view part = name.substr(from, at - from);
    std::string converted;
    // A CP932 part that does not convert is kept as its bytes.
    if (encoding == NameEncoding::kUtf8 || !Cp932ToUtf8(part, converted)) converted = part;
    out.reads.push_back(std::move(converted));
    out.parts.push_back({{}, part});
    from = at + 1;
  }
  // Set only once reads holds every string. Moving the struct keeps these views valid, since the
  // vector's buffer moves with it, but a copy's views still point into the source.
  for (size_t k = 0; k < out.parts.size(); ++k) out.parts[k].read = out.reads[k];
  return out;
}

GameNameParts CutGameName(std::string_view name) { return CutGameName(name, EncodingOfName(name)); }

// Adds no slash after a trailing one, so the root "/" never becomes "//". It also adds none before
// the first part of a relative path.
void AppendPart(std::string& path, std::string_view part) {
  if (!path.empty() && path.back() != '/') path += '/';
  path.append(part);
}

// The path on disk of a name's parts, from the root when `rooted`, else from the working folder;
// each part found in the folder resolved before it by FindNamePartOnDisk ("." and ".." as they
// are). False when a part is not there.
bool ResolveParts(const std::vector<NamePart>& parts, bool rooted, bool trailingSlash,
                  std::string* out) {
  std::string current = rooted ? "/" : "";
  for (const NamePart& part : parts) {
    // Empty parts come from leading, doubled or trailing separators.
    if (part.read.empty()) continue;
    std::string found;
    if (part.read == "." || part.read == "..") {
      found = part.read;
    } else if (!FindNamePartOnDisk(current, part.read, part.bytes, &found)) {
      return false;
    }
    AppendPart(current, found);
  }
  // Keeps the name's trailing separator, so a folder name still ends in "/".
  if (trailingSlash && !current.empty() && current.back() != '/') current += '/';
  *out = std::move(current);
  return true;
}

}  // namespace

bool FindNamePartOnDisk(const std::string& folder, std::string_view read, std::string_view bytes,
                        std::string* out) {
  // The part as it reads is tried first, then its bytes, and a folder scan comes last.
  std::string candidate = folder;
  AppendPart(candidate, read);
  if (Exists(candidate)) {
    out->assign(read);
    return true;
  }
  if (bytes != read) {
    candidate = folder;
    AppendPart(candidate, bytes);
    if (Exists(candidate)) {
      out->assign(bytes);
      return true;
    }
  }
  // An empty folder is the working folder.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return false;
  // The first in byte order of the entries that match without case, as it reads before as its
  // bytes stand.
  std::string byRead, byBytes;
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    // The smallest in byte order wins, so the choice does not depend on readdir's order: for "se",
    // "SE" beats "Se" (0x45 < 0x65).
    if (CaseEqual(name, read) && (byRead.empty() || name < byRead)) byRead.assign(name);
    if (bytes != read && CaseEqual(name, bytes) && (byBytes.empty() || name < byBytes))
      byBytes.assign(name);
  }
  ::closedir(dir);
  if (byRead.empty() && byBytes.empty()) return false;
  *out = byRead.empty() ? std::move(byBytes) : std::move(byRead);
  return true;
}

std::string ResolveDiskPath(const std::string& name) {
  if (name.empty() || Exists(name)) return name;
  std::vector<NamePart> parts;
  size_t start = 0;
  // Splits on "/" only, with no encoding. The <= gives a final empty part after a trailing "/".
  // Since read equals bytes, each part is checked once.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string_view part(name.data() + start, end - start);
    parts.push_back({part, part});
    start = end + 1;
  }
  std::string resolved;
  // An unresolved name comes back unchanged.
  return ResolveParts(parts, name[0] == '/', name.back() == '/', &resolved) ? resolved : name;
}

std::string Cp932NameOnDisk(std::string_view cp932) {
  return CutGameName(cp932, NameEncoding::kCp932).Read();
}

std::string ResolveGameName(std::string_view name) {
  const GameNameParts cut = CutGameName(name);
  std::string read = cut.Read();
  // The name as it reads is there: nothing else is looked at.
  if (read.empty() || Exists(read)) return read;
  std::string resolved;
  // An unresolved name falls back to the name as it reads.
  return ResolveParts(cut.parts, cut.rooted, read.back() == '/', &resolved) ? resolved : read;
}

namespace {

// The file a name opens, resolved as PlainFileOpen resolves it: the name as spelled when it is
// there (one stat, as ResolveDiskPath would find it), else matched without case.
bool StatAsOpened(const char* path, struct stat* st) {
  if (path == nullptr || path[0] == '\0') return false;
  return ::stat(ToDiskName(path).c_str(), st) == 0 ||
         ::stat(ResolveGameName(path).c_str(), st) == 0;
}

std::string VersionOf(const struct stat& st) {
  // Only a regular file has a version. The change time moves with every write to the file or its
  // inode, so a rewrite of the same size still gets a new key.
  if (!S_ISREG(st.st_mode)) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec) + ":" +
         std::to_string(st.st_size);
}

}  // namespace

std::string PlainFileIdentity(const char* path) {
  struct stat st;
  if (!StatAsOpened(path, &st) || !S_ISREG(st.st_mode)) return {};
  // Device and inode only, so a rename or a rewrite in place keeps one identity.
  return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

std::string PlainFileVersion(const char* path) {
  struct stat st;
  return StatAsOpened(path, &st) ? VersionOf(st) : std::string();
}

std::string PlainFileVersionOnDisk(const char* diskPath) {
  struct stat st;
  if (diskPath == nullptr || diskPath[0] == '\0' || ::stat(diskPath, &st) != 0) return {};
  return VersionOf(st);
}

std::string PlainStreamVersion(int32_t handle) {
  std::lock_guard<std::mutex> lock(plainMutex);
  PlainFile* file = plainFiles.Get(handle);
  struct stat st;
  // fstat on the held descriptor reaches the file being read, even after its name points
  // elsewhere.
  if (file == nullptr || ::fstat(file->Fd(), &st) != 0) return {};
  return VersionOf(st);
}

bool MatchFileWildcard(std::string_view name, std::string_view pattern) {
  // A greedy match with backtracking to the last "*": on a mismatch the star takes one more name
  // byte and matching resumes after it. For "abc.wav" against "*.WAV", the star grows to "abc",
  // then ".wav" matches without case.
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

// A handle on the regular file at diskPath, as the disk names it; 0 when it opens none.
int32_t OpenOnDisk(const char* diskPath) {
  // O_CLOEXEC keeps the descriptor out of child processes.
  int fd = ::open(diskPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  auto file = std::make_unique<PlainFile>();
  file->descriptor = std::make_shared<const Descriptor>(fd);
  struct stat st;
  // Returning here drops file, whose Descriptor closes fd, so a folder or device gives no handle.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  file->size = st.st_size;
  // Locked only for the add, since open and fstat touch no shared state.
  std::lock_guard<std::mutex> lock(plainMutex);
  return plainFiles.Add(std::move(file));
}

}  // namespace

int32_t PlainFileOpen(const char* path, int, int, int) {
  if (path == nullptr || path[0] == '\0') return 0;
  return OpenOnDisk(ResolveGameName(path).c_str());
}

int32_t PlainFileOpenOnDisk(const char* diskPath) {
  if (diskPath == nullptr || diskPath[0] == '\0') return 0;
  return OpenOnDisk(diskPath);
}

int32_t PlainFileShare(int32_t handle) {
  std::lock_guard<std::mutex> lock(plainMutex);
  const PlainFile* file = plainFiles.Get(handle);
  if (file == nullptr) return 0;
  // Shares the descriptor and copies the size; pos starts at 0 with eof clear.
  auto shared = std::make_unique<PlainFile>();
  shared->descriptor = file->descriptor;
  shared->size = file->size;
  return plainFiles.Add(std::move(shared));
}

int PlainFileClose(int32_t handle) {
  std::unique_ptr<PlainFile> file;
  {
    std::lock_guard<std::mutex> lock(plainMutex);
    // Taken under the lock but destroyed at return, so closing the last handle on a descriptor
    // happens outside the lock.
    file = plainFiles.Take(handle);
  }
  return file ? 0 : -1;
}

int64_t PlainFileTell(int32_t handle) {
  std::lock_guard<std::mutex> lock(plainMutex);
  PlainFile* file = plainFiles.Get(handle);
  return file ? file->pos : -1;
}

int PlainFileSeek(int32_t handle, int64_t offset, int origin) {
  std::lock_guard<std::mutex> lock(plainMutex);
  PlainFile* file = plainFiles.Get(handle);
  if (file == nullptr) return -1;
  struct stat st;
  // The size is re-read so a seek from the end follows a file that grew.
  if (::fstat(file->Fd(), &st) == 0) file->size = st.st_size;
  // origin 1 counts from the current position, 2 from the end, anything else from the start.
  int64_t base = origin == 1 ? file->pos : origin == 2 ? file->size : 0;
  // A positive offset that would overflow lands at the end. With size 100 and pos 90, Seek(50, 1)
  // clamps to 100 and Seek(-200, 2) clamps to 0.
  int64_t target = (offset > 0 && base > INT64_MAX - offset) ? file->size : base + offset;
  file->pos = std::clamp<int64_t>(target, 0, file->size);
  file->eof = false;
  return 0;
}

int64_t PlainFileRead(void* buffer, size_t elementSize, size_t elementCount, int32_t handle) {
  std::lock_guard<std::mutex> lock(plainMutex);
  PlainFile* file = plainFiles.Get(handle);
  if (file == nullptr) return -1;
  // Nothing asked: returns 0 and leaves eof as it was.
  if (elementSize == 0 || elementCount == 0 || buffer == nullptr) return 0;
  // Only at the end is the size re-read, to pick up data appended since.
  if (file->pos >= file->size) {
    struct stat st;
    if (::fstat(file->Fd(), &st) == 0) file->size = st.st_size;
    if (file->pos >= file->size) {
      file->eof = true;
      return 0;
    }
  }
  // The byte count saturates rather than overflowing, then is cut to what is left.
  uint64_t want = elementCount > SIZE_MAX / elementSize ? SIZE_MAX : elementSize * elementCount;
  want = std::min<uint64_t>(want, static_cast<uint64_t>(file->size - file->pos));
  auto* out = static_cast<uint8_t*>(buffer);
  uint64_t got = 0;
  while (got < want) {
    ssize_t n = ::pread(file->Fd(), out + got, static_cast<size_t>(want - got),
                        static_cast<off_t>(file->pos + got));
    // A read interrupted by a signal is retried. An error or 0 ends the loop with what was read.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<uint64_t>(n);
  }
  file->pos += static_cast<int64_t>(got);
  file->eof = false;
  // Whole elements only: elementSize 4 and count 3 with 10 bytes left reads 10 bytes, advances pos
  // by 10 and returns 2.
  return static_cast<int64_t>(got / elementSize);
}

int PlainFileEof(int32_t handle) {
  std::lock_guard<std::mutex> lock(plainMutex);
  PlainFile* file = plainFiles.Get(handle);
  if (file == nullptr) return -1;
  // -1 both for a set end flag and for a bad handle.
  return file->eof ? -1 : 0;
}

int PlainFileIdleCheck(int32_t handle) {
  std::lock_guard<std::mutex> lock(plainMutex);
  return plainFiles.Get(handle) ? 1 : -1;
}

int PlainFileChDir(const char* path) {
  if (path == nullptr) return -1;
  // The folder is resolved as a game name.
  return ::chdir(ResolveGameName(path).c_str()) == 0 ? 0 : -1;
}

int PlainFileGetDir(char* buffer) {
  if (buffer == nullptr) return -1;
  // The buffer must hold 256 bytes. A longer path fails and leaves it empty.
  if (::getcwd(buffer, 256) == nullptr) {
    buffer[0] = '\0';
    return -1;
  }
  return 0;
}

int PlainFileFindFirst(const char* pattern, FileFindData* out) {
  if (pattern == nullptr || out == nullptr) return -1;
  // The folder is found as a name given is; the name pattern is matched as it reads.
  GameNameParts cut = CutGameName(pattern);
  // The last part, as it reads, is the pattern, and the parts before it name the folder. A pattern
  // with no separator searches the working folder.
  const std::string namePart = std::move(cut.reads.back());
  cut.parts.pop_back();
  std::string dirPath;
  if (!ResolveParts(cut.parts, cut.rooted, false, &dirPath)) return -1;
  if (dirPath.empty()) dirPath = ".";
  DIR* dir = ::opendir(dirPath.c_str());
  if (dir == nullptr) return -1;
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    if (MatchFileWildcard(entry->d_name, namePart)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  auto find = std::make_unique<PlainFind>();
  for (const std::string& name : names) {
    // A name too long for FileFindData::name is skipped, not cut.
    if (name.size() >= sizeof(FileFindData::name)) continue;
    FileFindData item;
    std::memcpy(item.name, name.c_str(), name.size() + 1);
    struct stat st;
    std::string full = dirPath + "/" + name;
    // An entry stat fails on keeps FileFindData's default fields.
    if (::stat(full.c_str(), &st) == 0) {
      item.isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
      item.size =
          item.isDirectory ? 0 : static_cast<int32_t>(std::min<int64_t>(st.st_size, INT32_MAX));
      // struct stat holds no creation time, so both dates are the last write.
      FillDate(item.creation, st.st_mtime);
      FillDate(item.lastWrite, st.st_mtime);
    }
    find->items.push_back(item);
  }
  // No match gives -1 and no handle.
  if (find->items.empty()) return -1;
  *out = find->items[0];
  find->next = 1;
  std::lock_guard<std::mutex> lock(plainMutex);
  return plainFinds.Add(std::move(find));
}

int PlainFileFindNext(int findHandle, FileFindData* out) {
  std::lock_guard<std::mutex> lock(plainMutex);
  PlainFind* find = plainFinds.Get(findHandle);
  // Once exhausted it returns -1, and the handle lives on until FindClose.
  if (find == nullptr || out == nullptr || find->next >= find->items.size()) return -1;
  *out = find->items[find->next++];
  return 0;
}

int PlainFileFindClose(int findHandle) {
  std::lock_guard<std::mutex> lock(plainMutex);
  return plainFinds.Remove(findHandle) ? 0 : -1;
}

}  // namespace kit
