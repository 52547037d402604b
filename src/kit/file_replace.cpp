#include "kit/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace kit {

namespace {

std::atomic<unsigned> tempCounter{0};

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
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
  if (::stat(path, &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd_, old.st_mode & 07777);
  ok_ = true;
  return true;
}

bool FileReplacement::Write(const uint8_t* data, size_t size) {
  if (!ok_ || (data == nullptr && size > 0)) {
    ok_ = false;
    return false;
  }
  ok_ = WriteAll(fd_, data, size);
  return ok_;
}

bool FileReplacement::Commit() {
  if (!ok_) {
    Abandon();
    return false;
  }
  bool ok = ::fsync(fd_) == 0;
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  ok = ok && ::rename(temp_.c_str(), target_.c_str()) == 0;
  if (ok) temp_.clear();
  Abandon();
  return ok;
}

bool ReplaceFileContents(const char* path, const uint8_t* data, size_t size) {
  FileReplacement replacement;
  if (!replacement.Open(path)) return false;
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

}  // namespace kit
