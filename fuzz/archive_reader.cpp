// Fuzz target for the resource archive reader: damaged archives must fail to open or to read,
// never touch memory outside their buffers.
//
// The first byte chooses how the rest is used:
//   even: the rest is an archive as it means (unscrambled); it is scrambled with the game's key
//         and opened from memory and from disk;
//   odd:  the rest describes members ("name\0bytes\0" ...) that the packer's writer turns into a
//         valid archive, which the last bytes of the input then damage; so damage lands on
//         well-formed tables and compressed blocks from the first runs on. An archive the
//         damage left as written must open and pass the whole-archive check: the check refuses
//         nothing the packer writes.
// The rest is also fed to the LZ decoder as a block of its own.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive_key.h"
#include "archive/archive_lz.h"
#include "archive/archive_reader.h"
#include "archive/archive_writer.h"

namespace {

const char* const kKey = game::kGameArchiveKeyString;

void ReadAll(game::ArchiveReader* reader, const std::string& folder, int depth, int* budget) {
  if (depth > 6 || *budget <= 0) return;
  kit::FileFindData item;
  auto state = game::FirstArchiveDirEntry(reader, (folder + "*").c_str(), &item);
  if (!state) return;
  do {
    if (--*budget <= 0) return;
    std::string name = item.name;
    if (name == "." || name == "..") continue;
    if (item.isDirectory) {
      ReadAll(reader, folder + name + "\\", depth + 1, budget);
      continue;
    }
    game::ArchiveStream stream;
    if (game::OpenArchiveStream(&stream, reader, (folder + name).c_str(), 0) != 0) continue;
    uint8_t chunk[4096];
    game::SeekArchiveStream(&stream, 3, 0);
    game::SeekArchiveStream(&stream, -1, 1);
    while (game::ReadArchiveStream(&stream, chunk, sizeof chunk) > 0) {
    }
    game::CloseArchiveStream(&stream);
  } while (game::NextArchiveDirEntry(state.get(), &item) == 0);
}

// True when the archive passes the whole-archive check.
bool Exercise(game::ArchiveReader* reader) {
  game::WalkArchiveTree(*reader, nullptr, nullptr);
  const bool whole = game::CheckArchiveMembers(reader, nullptr);
  int budget = 200;
  ReadAll(reader, "", 0, &budget);
  game::FindArchiveFileEntry("A\\B\\C", reader, nullptr);
  // Names past ASCII that miss by bytes are looked for by characters, through each folder's index
  // of its names (made by the first lookup there, used by the second).
  for (int i = 0; i < 2; ++i) {
    game::FindArchiveFileEntry("\xFA\x78\\\x81\xE6.BMP", reader, nullptr);
    game::FindArchiveFileEntry("\x82\x60", reader, nullptr);
  }
  game::ChangeArchiveDirectory(reader, "..", 1, nullptr);
  game::CloseArchive(reader);
  return whole;
}

// Stops the run on an archive as the packer wrote it that the reader refuses.
void RequireWhole(bool intact, bool whole, const char* how) {
  if (!intact || whole) return;
  std::fprintf(stderr, "an undamaged archive failed to open or to pass the check (%s)\n", how);
  std::abort();
}

// `intact` is set when no damage byte changed the archive.
std::vector<uint8_t> BuildDamaged(const uint8_t* data, size_t size, bool* intact) {
  // Up to 8 damage bytes at the end: (position byte, xor byte) pairs.
  size_t damage = size >= 16 ? 8 : 0;
  std::vector<game::ArchiveInputFile> files;
  size_t i = 0, end = size - damage;
  while (i < end && files.size() < 8) {
    game::ArchiveInputFile file;
    while (i < end && data[i] != 0) file.path += static_cast<char>(data[i++]);
    ++i;
    while (i < end && data[i] != 0) file.data.push_back(data[i++]);
    ++i;
    if (!file.path.empty() && file.path.size() < 64) files.push_back(std::move(file));
  }
  std::vector<uint8_t> archive;
  game::ArchiveWriteOptions options;
  options.compression =
      (data[0] & 2) ? game::ArchiveCompression::Always : game::ArchiveCompression::Auto;
  options.version = static_cast<uint16_t>(data[0] % 5);
  if (!game::WriteArchive(files, options, &archive, nullptr)) return {};
  game::ArchiveKey key;
  game::MakeArchiveKey(kKey, &key);
  for (size_t k = 0; k + 1 < damage; k += 2) {
    size_t at = (static_cast<size_t>(data[end + k]) * 131) % archive.size();
    uint8_t mask = data[end + k + 1];
    archive[at] ^= mask;  // XOR commutes with the scrambling
    if (mask != 0) *intact = false;
  }
  return archive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  ++data;
  --size;

  std::vector<uint8_t> out(1 << 16);
  game::DecodeArchiveLz(data, size, out.data(), out.size());

  std::vector<uint8_t> archive;
  bool intact = false;
  if (mode & 1) {
    if (size == 0) return 0;
    intact = true;
    archive = BuildDamaged(data, size, &intact);
  } else {
    archive.assign(data, data + size);
    game::ArchiveKey key;
    game::MakeArchiveKey(kKey, &key);
    game::ScrambleArchiveBytes(archive.size(), archive.data(), 0, key);
  }
  if (archive.empty()) return 0;

  game::ArchiveReader reader;
  std::vector<uint8_t> image = archive;
  const bool fromMemory =
      game::OpenArchiveFromMemory(&reader, image.data(), image.size(), kKey) == 0;
  RequireWhole(intact, fromMemory && Exercise(&reader), "from memory");

  static const std::string path = "/tmp/zuvo_fuzz_archive_" + std::to_string(::getpid()) + ".tvl";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(archive.data(), 1, archive.size(), f);
    std::fclose(f);
    const bool fromDisk = game::OpenArchiveOnDisk(&reader, path.c_str(), kKey) == 0;
    RequireWhole(intact, fromDisk && Exercise(&reader), "from disk");
  }
  return 0;
}
