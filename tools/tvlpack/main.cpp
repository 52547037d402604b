// tvlpack: packs a folder tree into a resource archive, lists an archive and extracts a member.
// Listing and extraction go through the game's own archive reader.
//
//   tvlpack pack DIR OUT.tvl
//   tvlpack list ARCHIVE
//   tvlpack extract ARCHIVE MEMBER OUTFILE

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "kit/cp932.h"
#include "kit/files.h"
#include "kit/plain_files.h"
#include "kit/stream_services.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: tvlpack pack DIR OUT.tvl\n"
               "       tvlpack list ARCHIVE\n"
               "       tvlpack extract ARCHIVE MEMBER OUTFILE\n");
  return 2;
}

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A name on disk (UTF-8, one part of a path) as stored in the archive (CP932): false when it has
// no CP932 form (Hangul; "¥", which CP932 would write as its backslash).
bool StoredName(const std::string& utf8, std::string* out) {
  return kit::EncodingOfName(utf8) == kit::NameEncoding::kUtf8 &&
         kit::NamePartInCp932(utf8, kit::NameEncoding::kUtf8, *out);
}

std::string ShownName(const std::string& cp932) {
  std::string out;
  return kit::Cp932ToUtf8(cp932, out) ? out : cp932;
}

int Pack(const char* dir, const char* outPath) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "tvlpack: %s is not a folder\n", dir);
    return 1;
  }
  std::vector<fs::path> paths;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    paths.push_back(it->path());
  }
  if (ec) {
    std::fprintf(stderr, "tvlpack: cannot read %s: %s\n", dir, ec.message().c_str());
    return 1;
  }
  std::sort(paths.begin(), paths.end());
  std::vector<game::ArchiveInputFile> files;
  uint64_t plainBytes = 0;
  for (const fs::path& path : paths) {
    bool isDirectory = fs::is_directory(path, ec);
    if (!isDirectory && !fs::is_regular_file(path, ec)) continue;
    std::string member;
    for (const fs::path& part : fs::relative(path, dir)) {
      std::string stored;
      if (!StoredName(part.string(), &stored)) {
        std::fprintf(stderr, "tvlpack: %s: the name has no Shift-JIS form\n", path.c_str());
        return 1;
      }
      if (!member.empty()) member += '\\';
      member += stored;
    }
    game::ArchiveInputFile file;
    file.path = member;
    file.isDirectory = isDirectory;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
      file.writeTime = kit::UnixTimeToFileTime(st.st_mtime);
      file.creationTime = file.writeTime;
      // The game refuses a member past the limit: such a file is not read, let alone packed.
      if (!isDirectory && static_cast<uint64_t>(st.st_size) > game::kArchiveMemberSizeLimit) {
        std::fprintf(stderr, "tvlpack: %s holds %llu bytes, more than a member may hold (%u)\n",
                     path.c_str(), static_cast<unsigned long long>(st.st_size),
                     game::kArchiveMemberSizeLimit);
        return 1;
      }
    }
    if (!isDirectory && !ReadWholeFile(path, &file.data)) {
      std::fprintf(stderr, "tvlpack: cannot read %s\n", path.c_str());
      return 1;
    }
    plainBytes += file.data.size();
    files.push_back(std::move(file));
  }
  std::vector<uint8_t> archive;
  std::string error;
  game::ArchiveWriteOptions options;  // version 4, code page 932, the game's key string
  if (!game::WriteArchive(files, options, &archive, &error)) {
    std::fprintf(stderr, "tvlpack: %s\n", ShownName(error).c_str());
    return 1;
  }
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(archive.data()),
            static_cast<std::streamsize>(archive.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "tvlpack: cannot write %s\n", outPath);
    return 1;
  }
  std::printf("%zu entries, %llu bytes packed into %zu bytes\n", files.size(),
              static_cast<unsigned long long>(plainBytes), archive.size());
  return 0;
}

// Opens an archive that passes the check the game makes of an archive before it uses it
// (CheckArchiveMembers): its folders make a tree, and no member lies past the end, declares more
// than the limits or has a block header that disagrees with its entry. An archive that fails it is
// neither listed nor extracted from, and its reason is given.
bool OpenReader(const char* path, game::ArchiveReader* reader) {
  std::string whyNot;
  if (game::OpenArchiveOnDisk(reader, path, game::kGameArchiveKeyString, &whyNot) != 0) {
    std::fprintf(stderr, "tvlpack: %s is not an archive this game can read: %s\n", path,
                 whyNot.c_str());
    return false;
  }
  std::string why;
  if (!game::CheckArchiveMembers(reader, &why)) {
    std::fprintf(stderr, "tvlpack: %s: %s\n", path, ShownName(why).c_str());
    game::CloseArchive(reader);
    return false;
  }
  return true;
}

// Every member with its size, folder by folder in table order ("gra/logo/TITLE.bmp 120000").
int List(const char* archivePath) {
  game::ArchiveReader reader;
  if (!OpenReader(archivePath, &reader)) return 1;
  std::string why;
  bool ok = game::WalkArchiveTree(
      reader,
      [&reader](const std::string& folder, const game::ArchiveFileEntry& entry, std::string*) {
        const std::string name = game::ArchiveEntryName(reader, entry);
        if (entry.IsDirectory() || name.empty()) return true;
        // As extracted to disk, and as the game opens it as a loose file.
        const std::string shown = kit::Cp932NameOnDisk(folder + name);
        std::printf("%s %u\n", shown.c_str(), static_cast<unsigned>(entry.size));
        return true;
      },
      &why);
  game::CloseArchive(&reader);
  if (!ok) std::fprintf(stderr, "tvlpack: %s: %s\n", archivePath, ShownName(why).c_str());
  return ok ? 0 : 1;
}

// The stored path of the member a name given to extract names: the member listed by that name
// (the first, should two spellings of one name be listed alike), else the name read as the game's
// archive layer reads it, in CP932 (each part of a UTF-8 name converted, where it can be).
std::string StoredPath(const game::ArchiveReader& reader, const std::string& member) {
  std::string listed;
  std::string why;
  game::WalkArchiveTree(
      reader,
      [&](const std::string& folder, const game::ArchiveFileEntry& entry, std::string*) {
        const std::string name = game::ArchiveEntryName(reader, entry);
        if (listed.empty() && !entry.IsDirectory() && !name.empty() &&
            kit::Cp932NameOnDisk(folder + name) == member)
          listed = folder + name;
        return true;
      },
      &why);
  if (!listed.empty()) return listed;
  std::string stored;
  return kit::NameInCp932(member, kit::MemberPathEncoding(member), stored) ? stored : member;
}

int Extract(const char* archivePath, const char* member, const char* outPath) {
  game::ArchiveReader reader;
  if (!OpenReader(archivePath, &reader)) return 1;
  const std::string name = StoredPath(reader, member);
  game::ArchiveFileEntry entry;
  if (!game::FindArchiveFileEntry(name.c_str(), &reader, &entry)) {
    std::fprintf(stderr, "tvlpack: %s has no member %s\n", archivePath, member);
    game::CloseArchive(&reader);
    return 1;
  }
  // OpenReader's whole-archive check held every member, this one too, to the game's limits before
  // anything of its size is allocated.
  game::ArchiveStream stream;
  if (game::OpenArchiveStream(&stream, &reader, name.c_str(), 0) != 0) {
    std::fprintf(stderr, "tvlpack: %s: member %s cannot be read\n", archivePath, member);
    game::CloseArchive(&reader);
    return 1;
  }
  std::vector<uint8_t> bytes(stream.entry.size);
  size_t got = bytes.empty() ? 0 : game::ReadArchiveStream(&stream, bytes.data(), bytes.size());
  game::CloseArchiveStream(&stream);
  game::CloseArchive(&reader);
  if (got != bytes.size()) {
    std::fprintf(stderr, "tvlpack: %s: member %s is damaged\n", archivePath, member);
    return 1;
  }
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "tvlpack: cannot write %s\n", outPath);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  if (command == "pack" && argc == 4) return Pack(argv[2], argv[3]);
  if (command == "list" && argc == 3) return List(argv[2]);
  if (command == "extract" && argc == 5) return Extract(argv[2], argv[3], argv[4]);
  return Usage();
}
