// Replacing a stored file's contents whole: the bytes go to a temporary file beside it
// ("<name>.tmp<pid>_<n>"), which is renamed over the old file only once every byte is on disk, and
// the folder is synced after the rename. A write that fails part-way (a full disk, an I/O error, a
// file-size limit) leaves the old file exactly as it was and no temporary file behind; one cut
// short by the process being killed leaves its temporary file, which RemoveStaleReplacements
// clears at the next start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// A replacement in progress: Open makes the temporary file, Write adds to it, Commit renames it
// over the target. Destroyed without a successful Commit, it removes the temporary file and the
// target stays as it was.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False when the temporary file cannot be made (no such folder, no permission).
  bool Open(const char* path);
  // False once any write has failed; later writes then do nothing.
  bool Write(const uint8_t* data, size_t size);
  // Flushes the new contents to disk and puts them in place; false (target untouched) when any
  // step failed. The folder is synced after the rename: when that fails the new contents are in
  // place but may not survive a power cut, and Commit says false all the same.
  bool Commit();

 private:
  void Abandon();
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool ok_ = false;
};

// Writes size bytes as the new contents of path (created when missing). True once the new
// contents are in place; false when they could not be written, with the old file untouched.
bool ReplaceFileContents(const char* path, const uint8_t* data, size_t size);
inline bool ReplaceFileContents(const char* path, const std::vector<uint8_t>& data) {
  return ReplaceFileContents(path, data.data(), data.size());
}

// The stored record of a fixed-size file: its first size bytes over the given defaults, so a
// missing or short file reads as the defaults in the bytes it does not have. Bytes past size are
// not part of the record. Returns how many bytes the file held (0 when it is missing).
size_t ReadRecordOverDefaults(const char* path, uint8_t* record, const uint8_t* defaults,
                              size_t size);

// The size of the file at path, -1 when there is none (or it cannot be examined).
long long StoredFileSize(const char* path);

// Removes from folder the temporary files that replacements left behind when their process was
// killed part-way: names "<stored>.tmp<pid>_<n>" whose process no longer runs and whose <stored>
// name isStored accepts. Temporary files of running processes (another copy of the program
// saving at this moment) are left alone. Returns how many were removed.
int RemoveStaleReplacements(const char* folder, bool (*isStored)(std::string_view name));

// For tests: called with every descriptor a replacement syncs (the new file, then its folder).
using SyncObserver = void (*)(int fd);
void SetSyncObserverForTests(SyncObserver observer);

}  // namespace kit
