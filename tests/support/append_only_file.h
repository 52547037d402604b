// A file made append-only for one scope (FS_APPEND_FL, as chattr +a does): it can be neither cut
// nor removed, only written at its end, even by root. ok() is false where the file system or the
// process cannot set the flag; the flag is cleared again at the end of the scope.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testutil {

class AppendOnlyFile {
 public:
  explicit AppendOnlyFile(const char* path) : fd_(::open(path, O_RDONLY)) {
    int flags = 0;
    ok_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_APPEND_FL;
    ok_ = ok_ && ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ~AppendOnlyFile() {
    if (ok_) {
      int flags = 0;
      if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_APPEND_FL;
        ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
      }
    }
    if (fd_ >= 0) ::close(fd_);
  }
  AppendOnlyFile(const AppendOnlyFile&) = delete;
  AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;
  bool ok() const { return ok_; }

 private:
  int fd_;
  bool ok_ = false;
};

}  // namespace testutil
