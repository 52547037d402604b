// A packed archive's folder tree made over by hand: folder entries pointed at other folders'
// records (so that the tree loops, or two entries share one folder) and entries renamed. For the
// tests of every walk over the tree: the start check, lookups, listings, the packer's list and
// extract.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_key.h"

namespace testutil {

// An archive's bytes as they mean (unscrambled with the game's key), version 2 to 4.
class PlainArchive {
 public:
  explicit PlainArchive(std::vector<uint8_t> file) : bytes_(std::move(file)) { Scramble(bytes_); }

  // The archive file again, scrambled.
  std::vector<uint8_t> File() const {
    std::vector<uint8_t> file = bytes_;
    Scramble(file);
    return file;
  }

  // Offsets (in the bytes) of the entries of the folder whose record is at `record`; 0 the root.
  std::vector<size_t> EntriesOf(uint32_t record) const {
    const size_t at = Table() + U32(20) + record;
    std::vector<size_t> entries;
    for (uint32_t i = 0; i < U32(at + 8); ++i)
      entries.push_back(Table() + U32(16) + U32(at + 12) + i * game::kArchiveFileEntrySize);
    return entries;
  }
  // The first entry in table order written as `name`; 0 when there is none.
  size_t EntryNamed(const std::string& name) const {
    for (size_t e = Table() + U32(16); e < Table() + U32(20); e += game::kArchiveFileEntrySize) {
      if (Name(e) == name) return e;
    }
    return 0;
  }
  // An entry's name as written.
  std::string Name(size_t entry) const {
    const size_t at = Table() + U32(entry);
    const size_t words = static_cast<size_t>(bytes_[at] | (bytes_[at + 1] << 8));
    return std::string(reinterpret_cast<const char*>(&bytes_[at + 4 + words * 4]));
  }
  bool IsFolder(size_t entry) const { return (U32(entry + 4) & game::kArchiveDirectoryBit) != 0; }
  // A folder entry's data address: the offset of its folder's record.
  uint32_t Address(size_t entry) const { return U32(entry + 32); }
  void SetAddress(size_t entry, uint32_t address) { SetU32(entry + 32, address); }
  // Sets how many entries the folder whose record is at `record` lists.
  void SetEntryCount(uint32_t record, uint32_t count) {
    SetU32(Table() + U32(20) + record + 8, count);
  }
  // Gives an entry another name of the same length (single-byte characters), packed form and all.
  void Rename(size_t entry, const std::string& name) {
    const size_t at = Table() + U32(entry);
    const size_t words = static_cast<size_t>(bytes_[at] | (bytes_[at + 1] << 8));
    uint32_t check = 0;
    for (size_t i = 0; i < name.size(); ++i) {
      const char upper =
          name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 32) : name[i];
      bytes_[at + 4 + i] = static_cast<uint8_t>(upper);
      bytes_[at + 4 + words * 4 + i] = static_cast<uint8_t>(name[i]);
      check += static_cast<uint8_t>(upper);
    }
    bytes_[at + 2] = static_cast<uint8_t>(check);
    bytes_[at + 3] = static_cast<uint8_t>(check >> 8);
  }

 private:
  static void Scramble(std::vector<uint8_t>& bytes) {
    game::ArchiveKey key;
    game::MakeArchiveKey(game::kGameArchiveKeyString, &key);
    game::ScrambleArchiveBytes(bytes.size(), bytes.data(), 0, key);
  }
  uint32_t U32(size_t at) const {
    return bytes_[at] | (bytes_[at + 1] << 8) | (bytes_[at + 2] << 16) |
           (static_cast<uint32_t>(bytes_[at + 3]) << 24);
  }
  void SetU32(size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  size_t Table() const { return U32(12); }

  std::vector<uint8_t> bytes_;
};

// The archive file with every folder entry of its root pointing at the root's first folder: two
// entries sharing one folder, which the packer never writes.
inline std::vector<uint8_t> ShareRootFolders(std::vector<uint8_t> file) {
  PlainArchive plain(std::move(file));
  uint32_t first = 0;
  for (size_t entry : plain.EntriesOf(0)) {
    if (!plain.IsFolder(entry)) continue;
    if (first == 0) first = plain.Address(entry);
    plain.SetAddress(entry, first);
  }
  return plain.File();
}

}  // namespace testutil
