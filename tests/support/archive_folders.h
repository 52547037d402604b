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
  // Sets the first field of the folder record at `record`, which no reader judges (our packer
  // writes the folder's own entry there, another packer what it likes).
  void SetRecordFirstField(uint32_t record, uint32_t value) {
    SetU32(Table() + U32(20) + record, value);
  }
  // Sets a file entry's decoded size and stored size (kArchiveNotCompressed: stored plain).
  void SetSizes(size_t entry, uint32_t size, uint32_t stored) {
    SetU32(entry + 36, size);
    SetU32(entry + 40, stored);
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

// A valid LZ block that decodes to `prefix` (at least one byte) followed by repeats of its last
// byte, `decoded` bytes in all: the prefix as literals, then one back-reference of distance 1 and
// 3-byte tokens repeating it, 8194 bytes each. Cheap at any size: 2 GiB take 786 KB.
inline std::vector<uint8_t> RunOnBlock(const std::vector<uint8_t>& prefix, uint32_t decoded) {
  constexpr uint8_t kEscape = 0xFF;
  constexpr uint32_t kLongest = 8194;  // the longest run whose token code stays below the escape
  std::vector<uint8_t> block(game::kArchiveLzHeaderSize);
  block[8] = kEscape;
  for (uint8_t b : prefix) {
    block.push_back(b);
    if (b == kEscape) block.push_back(kEscape);
  }
  uint32_t made = static_cast<uint32_t>(prefix.size());
  bool first = true;
  while (made < decoded) {
    const uint32_t left = decoded - made;
    uint32_t length = left < kLongest ? left : kLongest;
    if (left - length != 0 && left - length < game::kArchiveLzMinLength)
      length = left - game::kArchiveLzMinLength;
    const uint32_t field = length - game::kArchiveLzMinLength;
    const uint32_t code = ((field & 31) << 3) | (field >= 32 ? 4 : 0) | (first ? 0 : 3);
    block.push_back(kEscape);
    block.push_back(static_cast<uint8_t>(code));
    if (field >= 32) block.push_back(static_cast<uint8_t>(field >> 5));
    if (first) block.push_back(0);  // distance 1
    first = false;
    made += length;
  }
  for (size_t i = 0; i < 4; ++i) {
    block[i] = static_cast<uint8_t>(decoded >> (8 * i));
    block[4 + i] = static_cast<uint8_t>(block.size() >> (8 * i));
  }
  return block;
}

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
