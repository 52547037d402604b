/*
 * Replaces a file's contents by writing them to a uniquely named temporary file in the same
 * folder, syncing it, renaming it over the target and then syncing the folder. FileReplacement
 * carries the target, the temporary path, the descriptor and a sticky ok_ flag through Open, Write
 * and Commit. Abandon closes the descriptor and unlinks any temporary file still named, on failure
 * and on destruction. The file also reads fixed-size records over defaults, reports sizes and
 * removes temporaries left by processes that no longer run.
 */
#include "kit/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace kit {

namespace {

// Shared by all replacements in the process; together with the pid it makes each temporary name
// new, and O_EXCL catches any clash that remains.
std::atomic<unsigned> tempCounter{0};
std::atomic<SyncObserver> syncObserver{nullptr};

int Sync(int fd) {
  if (SyncObserver observer = syncObserver.load()) observer(fd);
  return ::fsync(fd);
}

// The folder holding path ("." for a bare name).
std::string FolderOf(const std::string& path) {
  // For example, "a/b/c" gives "a/b", "/x" gives "/" and "x" gives ".".
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes a rename in folder durable. Folders that cannot be synced on their file system (EINVAL)
// count as synced.
bool SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // errno is read before close, so close cannot change what is tested.
  bool ok = Sync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The stored name and the process id of a temporary file's name "<stored>.tmp<pid>_<n>"; false
// for any other name.
bool ParseTemporaryName(std::string_view name, std::string_view& stored, long& pid) {
  const size_t tmp = name.rfind(".tmp");
  // rfind takes the last ".tmp", so "a.tmp.tmp12_3" has the stored name "a.tmp"; a name that
  // starts with ".tmp" has no stored part.
  if (tmp == std::string_view::npos || tmp == 0) return false;
  std::string_view rest = name.substr(tmp + 4);
  const size_t underscore = rest.find('_');
  if (underscore == std::string_view::npos) return false;
  std::string_view pidText = rest.substr(0, underscore);
  // At most 9 digits, so stol cannot overflow. For example, "save.dat.tmp1234_7" gives "save.dat"
  // and pid 1234.
  if (!AllDigits(pidText) || !AllDigits(rest.substr(underscore + 1)) || pidText.size() > 9)
    return false;
  stored = name.substr(0, tmp);
  pid = std::stol(std::string(pidText));
  // Pid 0 is rejected, because kill with pid 0 would address the whole process group.
  return pid > 0;
}

bool ProcessRuns(long pid) {
  if (pid == static_cast<long>(::getpid())) return true;
  // EPERM: it runs, as another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    // An interrupted write is retried; a zero return counts as failure, so the loop cannot spin
    // forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FileReplacement::~FileReplacement() { Abandon(); }

void FileReplacement::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
  fd_ = -1;
  temp_.clear();
  ok_ = false;
}

bool FileReplacement::Open(const char* path) {
  Abandon();
  if (path == nullptr || path[0] == '\0') return false;
  target_ = path;
  // The temporary file lives in the same folder, so the rename never crosses file systems.
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    std::string name =
        target_ + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(tempCounter++);
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) temp_ = name;
    if (fd_ < 0 && errno != EEXIST) return false;
  }
  if (fd_ < 0) return false;
  // A replaced file keeps the permissions it had.
  struct stat old {};
  // The fchmod result is not checked; for a new target the 0666 mode, reduced by the umask,
  // stands.
  if (::stat(path, &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd_, old.st_mode & 07777);
  ok_ = true;
  return true;
}

bool FileReplacement::Write(const uint8_t* data, size_t size) {
  if (!ok_ || (data == nullptr && size > 0)) {
    ok_ = false;
    return false;
  }
  // ok_ is sticky: after one failed write, every later Write returns false at the check above.
  ok_ = WriteAll(fd_, data, size);
  return ok_;
}

bool FileReplacement::Commit() {
  if (!ok_) {
    Abandon();
    return false;
  }
  // The data is synced before close, and a failing close fails the commit too. fd_ is cleared so
  // that Abandon does not close the descriptor again.
  bool ok = Sync(fd_) == 0;
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  ok = ok && ::rename(temp_.c_str(), target_.c_str()) == 0;
  if (ok) {
    // The temporary name is dropped once renamed, so Abandon no longer unlinks it; a failed rename
    // leaves temp_ set, and Abandon removes the temporary file.
    temp_.clear();
    ok = SyncFolder(FolderOf(target_));
  }
  Abandon();
  return ok;
}

bool ReplaceFileContents(const char* path, const uint8_t* data, size_t size) {
  FileReplacement replacement;
  if (!replacement.Open(path)) return false;
  // A failed write leaves ok_ false, so Commit abandons the temporary file and returns false.
  replacement.Write(data, size);
  return replacement.Commit();
}

size_t ReadRecordOverDefaults(const char* path, uint8_t* record, const uint8_t* defaults,
                              size_t size) {
  if (size > 0) std::memcpy(record, defaults, size);
  FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) return 0;
  size_t got = std::fread(record, 1, size, file);
  std::fclose(file);
  // A short read may have stored nothing past got; the defaults stand there.
  if (got < size) std::memcpy(record + got, defaults + got, size - got);
  return got;
}

long long StoredFileSize(const char* path) {
  struct stat st {};
  if (path == nullptr || ::stat(path, &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

int RemoveStaleReplacements(const char* folder, bool (*isStored)(std::string_view name)) {
  if (folder == nullptr || isStored == nullptr) return 0;
  DIR* dir = ::opendir(folder[0] != '\0' ? folder : ".");
  if (dir == nullptr) return 0;
  // Names are gathered first and unlinked only after the directory is closed, rather than while
  // readdir is walking it.
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name(entry->d_name);
    std::string_view stored;
    long pid = 0;
    if (!ParseTemporaryName(name, stored, pid) || !isStored(stored) || ProcessRuns(pid)) continue;
    stale.emplace_back(name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& name : stale) {
    const std::string path = std::string(folder[0] != '\0' ? folder : ".") + "/" + name;
    struct stat st {};
    // Only files: a folder of that name is not ours.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
      ++removed;
  }
  return removed;
}

void SetSyncObserverForTests(SyncObserver observer) { syncObserver.store(observer); }

}  // namespace kit
