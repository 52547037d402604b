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

bool CaseEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

struct PlainFile {
  int fd = -1;
  int64_t size = 0;
  int64_t pos = 0;
  bool eof = false;
  ~PlainFile() {
    if (fd >= 0) ::close(fd);
  }
};

struct PlainFind {
  std::vector<FileFindData> items;
  size_t next = 0;
};

std::mutex plainMutex;
HandleTable<PlainFile> plainFiles;
HandleTable<PlainFind> plainFinds;

void FillDate(FileDate& date, int64_t seconds) {
  date = FileTimeToLocalDate(UnixTimeToFileTime(seconds));
}

}  // namespace

std::string ToDiskName(std::string_view name) {
  // A UTF-8 name is a name on disk already, but for its separators.
  if (EncodingOfName(name) == NameEncoding::kUtf8) return WithSlashSeparators(name);
  return Cp932NameOnDisk(name);
}

std::string Cp932NameOnDisk(std::string_view cp932) {
  std::vector<size_t> cuts = NameSeparators(cp932, NameEncoding::kCp932);
  cuts.push_back(cp932.size());
  std::string out;
  size_t from = 0;
  for (size_t at : cuts) {
    const std::string_view part = cp932.substr(from, at - from);
    std::string converted;
    out += Cp932ToUtf8(part, converted) ? std::string_view(converted) : part;
    if (at < cp932.size()) out += '/';
    from = at + 1;
  }
  return out;
}

std::string ResolveDiskPath(const std::string& name) {
  if (name.empty() || Exists(name)) return name;
  bool absolute = name[0] == '/';
  std::string current = absolute ? "/" : "";
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string_view part(name.data() + start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string candidate = current;
    if (!candidate.empty() && candidate.back() != '/') candidate += '/';
    candidate.append(part);
    if (part == "." || part == ".." || Exists(candidate)) {
      current = std::move(candidate);
      continue;
    }
    DIR* dir = ::opendir(current.empty() ? "." : current.c_str());
    if (dir == nullptr) return name;
    std::string best;
    while (dirent* entry = ::readdir(dir)) {
      std::string_view entryName(entry->d_name);
      if (CaseEqual(entryName, part) && (best.empty() || entryName < best)) best.assign(entryName);
    }
    ::closedir(dir);
    if (best.empty()) return name;
    current =
        current.empty() ? best : (current.back() == '/' ? current + best : current + "/" + best);
  }
  if (!name.empty() && name.back() == '/' && !current.empty() && current.back() != '/')
    current += '/';
  return current;
}

namespace {

// The file a name opens, resolved as PlainFileOpen resolves it: the name as spelled when it is
// there (one stat, as ResolveDiskPath would find it), else matched without case.
bool StatAsOpened(const char* path, struct stat* st) {
  if (path == nullptr || path[0] == '\0') return false;
  const std::string disk = ToDiskName(path);
  return ::stat(disk.c_str(), st) == 0 || ::stat(ResolveDiskPath(disk).c_str(), st) == 0;
}

std::string VersionOf(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec) + ":" +
         std::to_string(st.st_size);
}

}  // namespace

std::string PlainFileIdentity(const char* path) {
  struct stat st;
  if (!StatAsOpened(path, &st) || !S_ISREG(st.st_mode)) return {};
  return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

std::string PlainFileVersion(const char* path) {
  struct stat st;
  return StatAsOpened(path, &st) ? VersionOf(st) : std::string();
}

std::string PlainStreamVersion(int32_t handle) {
  std::lock_guard<std::mutex> lock(plainMutex);
  PlainFile* file = plainFiles.Get(handle);
  struct stat st;
  if (file == nullptr || ::fstat(file->fd, &st) != 0) return {};
  return VersionOf(st);
}

bool MatchFileWildcard(std::string_view name, std::string_view pattern) {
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

int32_t PlainFileOpen(const char* path, int, int, int) {
  if (path == nullptr || path[0] == '\0') return 0;
  std::string diskPath = ResolveDiskPath(ToDiskName(path));
  int fd = ::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return 0;
  }
  auto file = std::make_unique<PlainFile>();
  file->fd = fd;
  file->size = st.st_size;
  std::lock_guard<std::mutex> lock(plainMutex);
  return plainFiles.Add(std::move(file));
}

int PlainFileClose(int32_t handle) {
  std::unique_ptr<PlainFile> file;
  {
    std::lock_guard<std::mutex> lock(plainMutex);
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
  if (::fstat(file->fd, &st) == 0) file->size = st.st_size;
  int64_t base = origin == 1 ? file->pos : origin == 2 ? file->size : 0;
  int64_t target = (offset > 0 && base > INT64_MAX - offset) ? file->size : base + offset;
  file->pos = std::clamp<int64_t>(target, 0, file->size);
  file->eof = false;
  return 0;
}

int64_t PlainFileRead(void* buffer, size_t elementSize, size_t elementCount, int32_t handle) {
  std::lock_guard<std::mutex> lock(plainMutex);
  PlainFile* file = plainFiles.Get(handle);
  if (file == nullptr) return -1;
  if (elementSize == 0 || elementCount == 0 || buffer == nullptr) return 0;
  if (file->pos >= file->size) {
    struct stat st;
    if (::fstat(file->fd, &st) == 0) file->size = st.st_size;
    if (file->pos >= file->size) {
      file->eof = true;
      return 0;
    }
  }
  uint64_t want = elementCount > SIZE_MAX / elementSize ? SIZE_MAX : elementSize * elementCount;
  want = std::min<uint64_t>(want, static_cast<uint64_t>(file->size - file->pos));
  auto* out = static_cast<uint8_t*>(buffer);
  uint64_t got = 0;
  while (got < want) {
    ssize_t n = ::pread(file->fd, out + got, static_cast<size_t>(want - got),
                        static_cast<off_t>(file->pos + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<uint64_t>(n);
  }
  file->pos += static_cast<int64_t>(got);
  file->eof = false;
  return static_cast<int64_t>(got / elementSize);
}

int PlainFileEof(int32_t handle) {
  std::lock_guard<std::mutex> lock(plainMutex);
  PlainFile* file = plainFiles.Get(handle);
  if (file == nullptr) return -1;
  return file->eof ? -1 : 0;
}

int PlainFileIdleCheck(int32_t handle) {
  std::lock_guard<std::mutex> lock(plainMutex);
  return plainFiles.Get(handle) ? 1 : -1;
}

int PlainFileChDir(const char* path) {
  if (path == nullptr) return -1;
  std::string diskPath = ResolveDiskPath(ToDiskName(path));
  return ::chdir(diskPath.c_str()) == 0 ? 0 : -1;
}

int PlainFileGetDir(char* buffer) {
  if (buffer == nullptr) return -1;
  if (::getcwd(buffer, 256) == nullptr) {
    buffer[0] = '\0';
    return -1;
  }
  return 0;
}

int PlainFileFindFirst(const char* pattern, FileFindData* out) {
  if (pattern == nullptr || out == nullptr) return -1;
  std::string disk = ToDiskName(pattern);
  size_t slash = disk.rfind('/');
  std::string dirPart = slash == std::string::npos ? "" : disk.substr(0, slash + 1);
  std::string namePart = slash == std::string::npos ? disk : disk.substr(slash + 1);
  std::string dirPath = dirPart.empty() ? "." : ResolveDiskPath(dirPart);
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
    if (name.size() >= sizeof(FileFindData::name)) continue;
    FileFindData item;
    std::memcpy(item.name, name.c_str(), name.size() + 1);
    struct stat st;
    std::string full = dirPath + "/" + name;
    if (::stat(full.c_str(), &st) == 0) {
      item.isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
      item.size =
          item.isDirectory ? 0 : static_cast<int32_t>(std::min<int64_t>(st.st_size, INT32_MAX));
      FillDate(item.creation, st.st_mtime);
      FillDate(item.lastWrite, st.st_mtime);
    }
    find->items.push_back(item);
  }
  if (find->items.empty()) return -1;
  *out = find->items[0];
  find->next = 1;
  std::lock_guard<std::mutex> lock(plainMutex);
  return plainFinds.Add(std::move(find));
}

int PlainFileFindNext(int findHandle, FileFindData* out) {
  std::lock_guard<std::mutex> lock(plainMutex);
  PlainFind* find = plainFinds.Get(findHandle);
  if (find == nullptr || out == nullptr || find->next >= find->items.size()) return -1;
  *out = find->items[find->next++];
  return 0;
}

int PlainFileFindClose(int findHandle) {
  std::lock_guard<std::mutex> lock(plainMutex);
  return plainFinds.Remove(findHandle) ? 0 : -1;
}

}  // namespace kit
