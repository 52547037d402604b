// Writes resource archives (the packer's side): a tree of members, compressed where it helps,
// scrambled with the key. Uses the same format constants, key and name packing as the reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_format.h"

namespace game {

struct ArchiveInputFile {
  // Path in the archive, components separated by "\" or "/", names as they are to be stored
  // (CP932 for code page 932). Folders on the path are made as needed.
  std::string path;
  std::vector<uint8_t> data;
  bool isDirectory = false;   // an (empty) folder of its own
  uint64_t creationTime = 0;  // FILETIME
  uint64_t writeTime = 0;
};

enum class ArchiveCompression { Auto, Never, Always };

struct ArchiveWriteOptions {
  uint16_t version = kArchiveMaxVersion;
  uint32_t codePage = 932;                        // written by version 4 only
  const char* keyString = kGameArchiveKeyString;  // null: no key string
  bool fallbackKey = false;                       // scramble with the fallback key instead
  ArchiveCompression compression = ArchiveCompression::Auto;  // versions 2 to 4 only
};

// Builds the archive file's bytes; false with a reason for duplicate, empty or over-long names,
// a member or table block past the reader's limits (kArchiveMemberSizeLimit,
// kArchiveTableSizeLimit), or an archive beyond 4 GB.
bool WriteArchive(const std::vector<ArchiveInputFile>& files, const ArchiveWriteOptions& options,
                  std::vector<uint8_t>* out, std::string* error);

}  // namespace game
