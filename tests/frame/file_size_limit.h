// A full disk for one scope: files may grow to a given size only (RLIMIT_FSIZE), so a write past
// it fails part-way with EFBIG the way a write to a full disk fails with ENOSPC. SIGXFSZ is
// ignored meanwhile; both are restored at the end of the scope.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace testutil {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(size_t bytes) {
    ok_ = getrlimit(RLIMIT_FSIZE, &saved_) == 0;
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    ok_ = ok_ && setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
  bool ok_ = false;
};

}  // namespace testutil
