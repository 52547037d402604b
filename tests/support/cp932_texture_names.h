// Texture names whose CP932 characters end in 0x5C, the byte of "\" ("表" 95 5C, "ソ" 83 5C,
// "能" 94 5C), for the mesh loaders' tests: a texture folder of one-colour files, among them the
// files those names would open if cut at that byte, and names as materials give them with the
// file each must open. The folder is laid out as loose files (UTF-8 names, as the file layer
// finds CP932 names on disk) or packed as archive members (CP932 names).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_test_util.h"
#include "kit/cp932.h"
#include "kit/files.h"
#include "kit/plain_files.h"
#include "support/texture_files.h"

namespace testutil {

struct ColouredFile {
  std::string name;  // CP932
  uint8_t r, g, b;
};

// The texture folder's files, each of its own colour.
inline const std::vector<ColouredFile>& Cp932TextureFiles() {
  static const std::vector<ColouredFile> files = {
      {"\x95\x5C.bmp", 255, 0, 0},   // 表.bmp
      {"\x83\x5CX.bmp", 0, 255, 0},  // ソX.bmp
      {".bmp", 0, 0, 255},           // 表.bmp cut at its second byte
      {"X.bmp", 255, 255, 0},        // ソX.bmp cut at its second byte
      {"a.bmp", 255, 0, 255},
      {"b\x81", 0, 255, 255},  // its last byte a lead byte with nothing to lead
  };
  return files;
}

struct TextureName {
  std::string name;  // as the material gives it
  size_t file;       // the file of Cp932TextureFiles it opens
};

// Texture names in CP932, in UTF-8 and in ASCII. A loader takes the file name alone, from the
// texture folder: "能\a.bmp" opens that folder's a.bmp.
inline const std::vector<TextureName>& Cp932TextureNames() {
  static const std::vector<TextureName> names = {
      {"\x95\x5C.bmp", 0},       // 表.bmp
      {"\x83\x5CX.bmp", 1},      // ソX.bmp
      {"\x94\x5C\\a.bmp", 4},    // 能\a.bmp: its last 0x5C is a separator
      {"sub\\\x95\x5C.bmp", 0},  // sub\表.bmp
      {"b\x81", 5},
      {"表.bmp", 0},  // UTF-8
      {"ソX.bmp", 1},
      {"能\\a.bmp", 4},
      {"X.bmp", 3},  // ASCII
  };
  return names;
}

// "ソード.x" in CP932: a model file whose own name holds a 0x5C second byte.
inline const std::string kSwordModelName = "\x83\x5C\x81\x5B\x83\x68.x";

// The name on disk of a file the game names in CP932: UTF-8 where CP932 reads it, its bytes as
// they are where not.
inline std::string DiskNameOf(const std::string& cp932) {
  std::string utf8;
  return kit::Cp932ToUtf8(cp932, utf8) ? utf8 : cp932;
}

inline std::string TextureFileBytes(const ColouredFile& f) { return SolidBmp(1, 1, f.r, f.g, f.b); }

// Writes the texture folder's files into `folder` as loose files.
inline void WriteCp932TextureFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const ColouredFile& f : Cp932TextureFiles())
    std::ofstream(folder / DiskNameOf(f.name), std::ios::binary) << TextureFileBytes(f);
}

// An archive holding the texture folder's files as members of `folder` ("TD"), and `more`.
inline std::vector<uint8_t> Cp932TextureArchive(const std::string& folder,
                                                std::vector<game::ArchiveInputFile> more = {}) {
  for (const ColouredFile& f : Cp932TextureFiles())
    more.push_back(
        archive_test::Member(folder + "\\" + f.name, archive_test::Bytes(TextureFileBytes(f))));
  return archive_test::Pack(more);
}

// The archive layer started with the game's settings and its FileIdentity known to the kit, for
// the life of the object; then ended, and the plain set installed.
class ArchiveLayerInUse {
 public:
  ArchiveLayerInUse() {
    archive_test::UseTheGamesArchiveSettings();
    game::InitArchiveLayer();
    kit::RegisterFileIdentity(game::ArchiveStreamTable(), game::ArchiveFileIdentity);
  }
  ~ArchiveLayerInUse() {
    game::TerminateArchiveLayer();
    kit::SetStreamTable(kit::PlainStreamTable());
  }
  ArchiveLayerInUse(const ArchiveLayerInUse&) = delete;
  ArchiveLayerInUse& operator=(const ArchiveLayerInUse&) = delete;
};

// How many files of the folder the names open between them.
inline size_t Cp932TextureFilesOpened() {
  std::vector<bool> opened(Cp932TextureFiles().size(), false);
  for (const TextureName& n : Cp932TextureNames()) opened[n.file] = true;
  size_t count = 0;
  for (bool o : opened) count += o ? 1 : 0;
  return count;
}

}  // namespace testutil
