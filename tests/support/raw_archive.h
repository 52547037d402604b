// Archives written by hand, entry by entry, for the tests and benchmarks of lookups: table orders
// the packer never writes, names in any spelling, word counts past what a name holds, and entries
// sharing one name.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_key.h"
#include "archive/archive_reader.h"
#include "kit/stream_services.h"

namespace testutil {

inline void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An archive written by hand, scrambled with the game's key, so that its table order and its names
// are what a test needs, not what our packer writes. Folder 0 is the root; an entry naming a
// folder holds it. Members are empty. A name is packed as the packer packs it unless `words`
// declares another count, whose bytes follow as given, or it is the name of an earlier entry of
// the folder.
struct RawEntry {
  std::string name;
  int folder = -1;  // the folder this entry is, or -1 for a member
  std::optional<uint16_t> words = std::nullopt;
  std::string wordBytes = {};  // the packed bytes when `words` is set
  int nameOf = -1;             // the earlier entry whose name this one points at
};

inline std::vector<uint8_t> RawArchive(const std::vector<std::vector<RawEntry>>& folders) {
  std::vector<uint8_t> names, entries, records;
  uint32_t first = 0;
  std::vector<int> parent(folders.size(), -1);
  for (size_t f = 0; f < folders.size(); ++f) {
    for (const RawEntry& e : folders[f]) {
      if (e.folder >= 0) parent[static_cast<size_t>(e.folder)] = static_cast<int>(f);
    }
  }
  for (size_t f = 0; f < folders.size(); ++f) {
    Put32(records, game::kArchiveNoParent);
    Put32(records, parent[f] < 0 ? game::kArchiveNoParent
                                 : static_cast<uint32_t>(parent[f]) * game::kArchiveDirRecordSize);
    Put32(records, static_cast<uint32_t>(folders[f].size()));
    Put32(records, first);
    std::vector<uint32_t> nameOffsets;
    for (const RawEntry& e : folders[f]) {
      nameOffsets.push_back(e.nameOf >= 0 ? nameOffsets[static_cast<size_t>(e.nameOf)]
                                          : static_cast<uint32_t>(names.size()));
      Put32(entries, nameOffsets.back());
      if (e.nameOf >= 0) {
        // no name of its own
      } else if (e.words) {
        Put16(names, *e.words);
        Put16(names, 0);
        names.insert(names.end(), e.wordBytes.begin(), e.wordBytes.end());
      } else {
        game::PackedArchiveName packed;
        if (game::PackArchiveNameInCharSet(&packed, kit::kCharSetShiftJis, e.name.c_str(),
                                           nullptr) != 0)
          std::abort();  // a name too long to pack: the caller's mistake
        Put16(names, packed.words);
        Put16(names, packed.check);
        names.insert(names.end(), packed.name, packed.name + packed.words * 4u);
        names.insert(names.end(), e.name.begin(), e.name.end());
        names.push_back(0);
      }
      while (names.size() % 4 != 0) names.push_back(0);
      Put32(entries, e.folder >= 0 ? game::kArchiveDirectoryBit : game::kArchiveFileAttribute);
      for (int t = 0; t < 6; ++t) Put32(entries, 0);  // times
      Put32(entries,
            e.folder >= 0 ? static_cast<uint32_t>(e.folder) * game::kArchiveDirRecordSize : 0);
      Put32(entries, 0);  // size
      Put32(entries, game::kArchiveNotCompressed);
      first += game::kArchiveFileEntrySize;
    }
  }
  std::vector<uint8_t> file;
  Put16(file, game::kArchiveMagic);
  Put16(file, 4);
  Put32(file, static_cast<uint32_t>(names.size() + entries.size() + records.size()));
  Put32(file, game::kArchiveHeaderSizeV4);  // no data
  Put32(file, game::kArchiveHeaderSizeV4);  // the table block
  Put32(file, static_cast<uint32_t>(names.size()));
  Put32(file, static_cast<uint32_t>(names.size() + entries.size()));
  Put32(file, 932);
  file.insert(file.end(), names.begin(), names.end());
  file.insert(file.end(), entries.begin(), entries.end());
  file.insert(file.end(), records.begin(), records.end());
  game::ArchiveKey key;
  game::MakeArchiveKey(game::kGameArchiveKeyString, &key);
  game::ScrambleArchiveBytes(file.size(), file.data(), 0, key);
  return file;
}

}  // namespace testutil
