#include "archive/archive_reader.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <new>
#include <optional>
#include <thread>
#include <unordered_set>

#include "archive/archive_lz.h"
#include "kit/cp932.h"
#include "kit/plain_files.h"
#include "kit/stream_services.h"

namespace game {

namespace {

const kit::StreamFunctionTable& Plain() { return kit::PlainStreamTable(); }

uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t LoadU64(const uint8_t* p) {
  return LoadU32(p) | (static_cast<uint64_t>(LoadU32(p + 4)) << 32);
}

bool IsSeparator(uint8_t c) { return c == '\\' || c == '/'; }

// True when the table block holds size bytes at offset.
bool InTable(const ArchiveReader& r, uint64_t offset, uint64_t size) {
  return r.table != nullptr && offset <= r.tableSize && size <= r.tableSize - offset;
}

uint32_t EntrySize(const ArchiveReader& r) {
  return r.version < 2 ? kArchiveFileEntrySizeV0 : kArchiveFileEntrySize;
}

uint64_t ArchiveSize(const ArchiveReader& r) { return r.imageMode ? r.imageSize : r.fileSize; }

// Does the path hold a separator? A trail byte 0x5C ("ソ", "表") is part of its character, not one.
bool HasSeparator(const char* path, int charSet) {
  return kit::FindNameSeparator(path, 0, charSet) != std::string_view::npos;
}

void WaitImageLoad(ArchiveReader* r) {
  while (r->pendingImageLoad && FinishArchiveImageLoad(r) == 0) std::this_thread::yield();
}

void Reset(ArchiveReader* r) { *r = ArchiveReader{}; }

const char* const kNotAnArchive = "not an archive of this game, or damaged";

// Reads the header fields after the first 8 bytes and checks that the tables lie in the archive
// and that the table block is no larger than any the packer writes.
bool TakeHeader(ArchiveReader* r, const uint8_t* h, uint64_t archiveSize, std::string* why) {
  r->magic = LoadU16(h);
  r->version = LoadU16(h + 2);
  r->tableSize = LoadU32(h + 4);
  r->dataStart = LoadU32(h + 8);
  r->tableOffset = LoadU32(h + 12);
  r->fileTableOffset = LoadU32(h + 16);
  r->dirTableOffset = LoadU32(h + 20);
  r->codePage = r->version >= 4 ? LoadU32(h + 24) : 0;
  r->charSet = ArchiveCharSetOf(r->version, r->codePage);
  // A table block past the limit is refused before it is read or allocated.
  if (r->tableSize > kArchiveTableSizeLimit) {
    *why = "its header is damaged: it declares a table block of " + std::to_string(r->tableSize) +
           " bytes, more than a table may hold (" + std::to_string(kArchiveTableSizeLimit) + ")";
    return false;
  }
  *why = kNotAnArchive;
  // A damaged header must not send the reader outside the archive or its table block.
  return static_cast<uint64_t>(r->tableOffset) + r->tableSize <= archiveSize &&
         r->dataStart <= archiveSize && r->fileTableOffset <= r->tableSize &&
         r->dirTableOffset <= r->tableSize &&
         kArchiveDirRecordSize <= r->tableSize - r->dirTableOffset;
}

// Compares an entry's name with a packed name.
bool NameMatches(const ArchiveReader& r, const ArchiveFileEntry& e,
                 const PackedArchiveName& packed) {
  if (!InTable(r, e.nameOffset, 4)) return false;
  const uint8_t* n = r.table + e.nameOffset;
  uint16_t words = LoadU16(n);
  if (words != packed.words || LoadU16(n + 2) != packed.check) return false;
  if (!InTable(r, static_cast<uint64_t>(e.nameOffset) + 4, static_cast<uint64_t>(words) * 4))
    return false;
  return std::memcmp(n + 4, packed.name, static_cast<size_t>(words) * 4) == 0;
}

uint64_t HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

// The character key of an entry's packed name (kit::Cp932CharacterKey); false when it has none.
bool EntryCharacterKey(const ArchiveReader& r, const ArchiveFileEntry& e, std::string* key) {
  const std::optional<std::string_view> name = ArchivePackedName(r, e);
  return name && kit::Cp932CharacterKey(*name, *key);
}

// A folder's names by characters, made on first need: every entry's packed name read (up to the
// bound) and keyed once, an entry sharing another's name taking its key.
const std::vector<ArchiveNameByCharacters>& NamesByCharacters(const ArchiveReader& r, uint32_t dir,
                                                              const ArchiveDirectoryRecord& rec) {
  auto made = r.namesByCharacters.find(dir);
  if (made != r.namesByCharacters.end()) return made->second;
  std::vector<ArchiveNameByCharacters> names;
  std::unordered_map<uint32_t, std::optional<uint64_t>> byNameOffset;
  const uint64_t entrySize = EntrySize(r);
  std::string key;
  for (uint64_t i = 0; i < rec.count; ++i) {
    ArchiveFileEntry e;
    if (!ReadArchiveFileEntry(r, rec.firstEntry + i * entrySize, &e)) break;
    auto [known, added] = byNameOffset.try_emplace(e.nameOffset);
    if (added && EntryCharacterKey(r, e, &key)) known->second = HashOf(key);
    if (known->second) names.push_back({*known->second, static_cast<uint32_t>(i)});
  }
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.place < b.place;
  });
  return r.namesByCharacters.emplace(dir, std::move(names)).first->second;
}

// The first entry of a folder, in table order, whose packed name is the same characters as a
// packed CP932 name that holds characters past ASCII.
bool FindByCharacters(const ArchiveReader& r, uint32_t dir, const ArchiveDirectoryRecord& rec,
                      const PackedArchiveName& packed, bool wantDirectory, ArchiveFileEntry* out) {
  const auto* name = reinterpret_cast<const char*>(packed.name);
  const std::string_view text(name, strnlen(name, static_cast<size_t>(packed.words) * 4));
  std::string key, other;
  if (kit::IsAsciiText(text) || !kit::Cp932CharacterKey(text, key)) return false;
  const ArchiveNameByCharacters wanted{HashOf(key), 0};
  const std::vector<ArchiveNameByCharacters>& names = NamesByCharacters(r, dir, rec);
  const uint64_t entrySize = EntrySize(r);
  for (auto it = std::lower_bound(names.begin(), names.end(), wanted,
                                  [](const auto& a, const auto& b) { return a.hash < b.hash; });
       it != names.end() && it->hash == wanted.hash; ++it) {
    ArchiveFileEntry e;
    if (!ReadArchiveFileEntry(r, rec.firstEntry + it->place * entrySize, &e)) return false;
    if (e.IsDirectory() == wantDirectory && EntryCharacterKey(r, e, &other) && other == key) {
      *out = e;
      return true;
    }
  }
  return false;
}

// Looks a packed name up among the directories or among the files of a directory, in table order:
// by its bytes, then (in a CP932 archive, names holding characters past ASCII) by its characters:
// CP932 spells some 400 characters twice ("偆" is ED 5C and FA 78), and packers differ on which
// they write.
bool FindInDirectory(const ArchiveReader& r, uint32_t dir, const PackedArchiveName& packed,
                     bool wantDirectory, ArchiveFileEntry* out) {
  if (packed.words == 0) return false;
  ArchiveDirectoryRecord rec;
  if (!ReadArchiveDirectoryRecord(r, dir, &rec)) return false;
  uint64_t entrySize = EntrySize(r);
  for (uint64_t i = 0; i < rec.count; ++i) {
    ArchiveFileEntry e;
    if (!ReadArchiveFileEntry(r, rec.firstEntry + i * entrySize, &e)) return false;
    if (e.IsDirectory() == wantDirectory && NameMatches(r, e, packed)) {
      *out = e;
      return true;
    }
  }
  return r.charSet <= kit::kCharSetShiftJis &&
         FindByCharacters(r, dir, rec, packed, wantDirectory, out);
}

// Walks a path from the current directory. 0 when every component was entered; otherwise -1 with
// the packed component that stopped the walk (word count 0 when it could not be packed, or when
// it led back to a folder this walk had entered: the archive's folders loop) and whether it was
// the last component of the path.
int Walk(ArchiveReader* r, const char* path, PackedArchiveName* stop, bool* stopIsLast) {
  std::unordered_set<uint32_t> entered{r->currentDir};
  const char* p = path;
  while (*p) {
    if (IsSeparator(static_cast<uint8_t>(*p))) {
      r->currentDir = 0;
      entered = {0};
      ++p;
      continue;
    }
    size_t used = 0;
    PackedArchiveName packed;
    if (PackArchiveName(&packed, r, p, &used) != 0) {
      *stop = PackedArchiveName{};
      *stopIsLast = false;
      return -1;
    }
    const uint32_t from = r->currentDir;
    if (EnterArchiveSubdirectory(r, packed) != 0) {
      *stop = packed;
      *stopIsLast = p[used] == '\0';
      return -1;
    }
    if (!entered.insert(r->currentDir).second) {
      r->currentDir = from;
      *stop = PackedArchiveName{};
      *stopIsLast = false;
      return -1;
    }
    p += used;
    if (*p) ++p;  // the separator; a trailing one ends the walk
  }
  return 0;
}

// Starts a read of scrambled bytes at an absolute offset of the archive file.
size_t RawRead(int32_t file, uint64_t offset, uint8_t* buffer, size_t size) {
  if (Plain().tell(file) != static_cast<int64_t>(offset) &&
      Plain().seek(file, static_cast<int64_t>(offset), 0) != 0) {
    return 0;
  }
  int64_t got = Plain().read(buffer, 1, size, file);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

// Decodes a compressed member's stored bytes; the block must agree with the entry on both sizes.
bool DecodeMember(ArchiveStream* s, const uint8_t* block, size_t blockSize) {
  if (blockSize < kArchiveLzHeaderSize || LoadU32(block) != s->entry.size ||
      LoadU32(block + 4) != s->entry.storedSize) {
    return false;
  }
  return DecodeArchiveLz(block, blockSize, s->decoded.data(), s->decoded.size()) == s->entry.size;
}

void FillFindData(kit::FileFindData* out, const std::string& name, bool directory, int32_t size,
                  uint64_t creation, uint64_t write) {
  *out = kit::FileFindData{};
  size_t n = std::min(name.size(), sizeof(out->name) - 1);
  std::memcpy(out->name, name.data(), n);
  out->isDirectory = directory ? 1 : 0;
  out->size = size;
  if (creation != 0 || write != 0) {
    out->creation = kit::FileTimeToLocalDate(creation);
    out->lastWrite = kit::FileTimeToLocalDate(write);
  }
}

}  // namespace

int64_t ReadArchiveBytes(int64_t keyPosition, int32_t stream, uint8_t* buffer, size_t size,
                         const ArchiveKey& key) {
  if (keyPosition < 0) keyPosition = Plain().tell(stream);
  if (keyPosition < 0) return 0;
  int64_t got = Plain().read(buffer, 1, size, stream);
  while (Plain().idleCheck(stream) == 0) std::this_thread::yield();
  if (got <= 0) return 0;
  ScrambleArchiveBytes(static_cast<size_t>(got), buffer, static_cast<uint64_t>(keyPosition), key);
  return got;
}

int OpenArchiveOnDisk(ArchiveReader* reader, const char* path, const char* keyString) {
  return OpenArchiveOnDisk(reader, path, keyString, nullptr);
}

int OpenArchiveOnDisk(ArchiveReader* reader, const char* path, const char* keyString,
                      std::string* why) {
  std::string scratch;
  if (why == nullptr) why = &scratch;
  *why = "it cannot be opened";
  if (reader == nullptr || path == nullptr || reader->inUse) return -1;
  Reset(reader);
  // The path is a name on disk, taken as it is spelled.
  int32_t f = kit::PlainFileOpenOnDisk(path);
  if (f == 0) return -1;
  *why = kNotAnArchive;
  reader->path = path;
  bool ok = Plain().seek(f, 0, 2) == 0;
  int64_t size = ok ? Plain().tell(f) : -1;
  ok = ok && size >= 0 && Plain().seek(f, 0, 0) == 0;
  reader->fileSize = size > 0 ? static_cast<uint64_t>(size) : 0;
  MakeArchiveKey(keyString, &reader->key);
  uint8_t head[kArchiveHeaderSizeV4] = {};
  ok = ok && ReadArchiveBytes(0, f, head, 8, reader->key) == 8;
  if (ok && LoadU16(head) != kArchiveMagic) {
    MakeFallbackArchiveKey(&reader->key);
    ok = Plain().seek(f, 0, 0) == 0 && ReadArchiveBytes(0, f, head, 8, reader->key) == 8 &&
         LoadU16(head) == kArchiveMagic;
  }
  uint16_t version = ok ? LoadU16(head + 2) : 0;
  ok = ok && version <= kArchiveMaxVersion;
  size_t rest = version < 4 ? kArchiveHeaderSize - 8 : kArchiveHeaderSizeV4 - 8;
  ok = ok && ReadArchiveBytes(8, f, head + 8, rest, reader->key) == static_cast<int64_t>(rest);
  ok = ok && TakeHeader(reader, head, reader->fileSize, why);
  if (ok) {
    try {
      reader->tableCopy.resize(reader->tableSize);
    } catch (const std::bad_alloc&) {
      *why = "there is no memory for its table block";
      ok = false;
    }
  }
  if (ok) *why = "its table block cannot be read";
  ok = ok && Plain().seek(f, reader->tableOffset, 0) == 0 &&
       ReadArchiveBytes(reader->tableOffset, f, reader->tableCopy.data(), reader->tableSize,
                        reader->key) == static_cast<int64_t>(reader->tableSize);
  if (!ok) {
    Plain().close(f);
    Reset(reader);
    return -1;
  }
  reader->table = reader->tableCopy.data();
  reader->file = f;
  reader->currentDir = 0;
  reader->inUse = true;
  why->clear();
  return 0;
}

int CloseArchive(ArchiveReader* reader) {
  if (reader == nullptr) return 0;
  WaitImageLoad(reader);
  if (reader->imageMode && reader->imageOwnedByCaller && reader->image != nullptr) {
    ScrambleArchiveBytes(static_cast<size_t>(reader->imageSize), reader->image, 0, reader->key);
  }
  if (reader->file != 0) Plain().close(reader->file);
  Reset(reader);
  return 0;
}

int PackArchiveNameInCharSet(PackedArchiveName* out, int charSet, const char* component,
                             size_t* consumed) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(component);
  size_t len = 0, i = 0;
  uint32_t sum = 0;
  *out = PackedArchiveName{};
  // At most 1023 bytes of name, so that its zero fill still fits the 1024 bytes.
  constexpr size_t kMaxLength = kArchivePackedNameMax - 1;
  while (p[i] != 0 && !IsSeparator(p[i])) {
    if (kit::IsLeadByte(p[i], charSet)) {
      // A lead byte takes only a byte that can be its second: never the terminator nor a "/".
      size_t take = kit::IsSecondByte(p[i + 1], charSet) ? 2 : 1;
      if (len + take > kMaxLength) return -1;
      for (size_t k = 0; k < take; ++k) {
        out->name[len++] = p[i];
        sum += p[i++];
      }
    } else {
      if (len + 1 > kMaxLength) return -1;
      const auto c = static_cast<uint8_t>(kit::AsciiUpper(static_cast<char>(p[i++])));
      out->name[len++] = c;
      sum += c;
    }
  }
  if (consumed != nullptr) *consumed = i;
  out->words = static_cast<uint16_t>(len / 4 + 1);
  out->check = static_cast<uint16_t>(sum & 0xFFFF);
  return 0;
}

int PackArchiveName(PackedArchiveName* out, const ArchiveReader* reader, const char* component,
                    size_t* consumed) {
  return PackArchiveNameInCharSet(out, reader != nullptr ? reader->charSet : 0, component,
                                  consumed);
}

bool ReadArchiveFileEntry(const ArchiveReader& r, uint64_t offset, ArchiveFileEntry* out) {
  uint64_t at = static_cast<uint64_t>(r.fileTableOffset) + offset;
  uint32_t size = EntrySize(r);
  if (!InTable(r, at, size)) return false;
  const uint8_t* e = r.table + at;
  out->nameOffset = LoadU32(e);
  out->attributes = LoadU32(e + 4);
  out->creationTime = LoadU64(e + 8);
  out->accessTime = LoadU64(e + 16);
  out->writeTime = LoadU64(e + 24);
  out->dataAddress = LoadU32(e + 32);
  out->size = LoadU32(e + 36);
  out->storedSize = size >= kArchiveFileEntrySize ? LoadU32(e + 40) : kArchiveNotCompressed;
  return true;
}

bool ReadArchiveDirectoryRecord(const ArchiveReader& r, uint64_t offset,
                                ArchiveDirectoryRecord* out) {
  uint64_t at = static_cast<uint64_t>(r.dirTableOffset) + offset;
  if (!InTable(r, at, kArchiveDirRecordSize)) return false;
  const uint8_t* d = r.table + at;
  out->ownEntry = LoadU32(d);
  out->parent = LoadU32(d + 4);
  out->count = LoadU32(d + 8);
  out->firstEntry = LoadU32(d + 12);
  return true;
}

std::string ArchiveEntryName(const ArchiveReader& r, const ArchiveFileEntry& e) {
  if (!InTable(r, e.nameOffset, 4)) return "";
  uint64_t start = static_cast<uint64_t>(e.nameOffset) + 4 +
                   static_cast<uint64_t>(LoadU16(r.table + e.nameOffset)) * 4;
  if (start >= r.tableSize) return "";
  // No name the packer writes is longer than a packed one: a name without its terminator is not
  // read on to the end of the table for every entry that points at it.
  const char* text = reinterpret_cast<const char*>(r.table + start);
  return std::string(text,
                     strnlen(text, std::min<uint64_t>(r.tableSize - start, kArchivePackedNameMax)));
}

std::optional<std::string_view> ArchivePackedName(const ArchiveReader& r,
                                                  const ArchiveFileEntry& e) {
  if (!InTable(r, e.nameOffset, 4)) return std::nullopt;
  const uint64_t start = static_cast<uint64_t>(e.nameOffset) + 4;
  const uint64_t declared = static_cast<uint64_t>(LoadU16(r.table + e.nameOffset)) * 4;
  if (!InTable(r, start, declared)) return std::nullopt;
  const auto* name = reinterpret_cast<const char*>(r.table + start);
  return std::string_view(name, strnlen(name, std::min<uint64_t>(declared, kArchivePackedNameMax)));
}

int EnterArchiveSubdirectory(ArchiveReader* reader, const PackedArchiveName& name) {
  ArchiveFileEntry e;
  ArchiveDirectoryRecord rec;
  if (!FindInDirectory(*reader, reader->currentDir, name, true, &e)) return -1;
  if (!ReadArchiveDirectoryRecord(*reader, e.dataAddress, &rec)) return -1;
  reader->currentDir = e.dataAddress;
  return 0;
}

int ChangeArchiveDirectory(ArchiveReader* reader, const char* path, int restoreOnFailure,
                           PackedArchiveName* lastComponent) {
  WaitImageLoad(reader);
  if (std::strcmp(path, ".") == 0) return 0;
  if (std::strcmp(path, "\\") == 0 || std::strcmp(path, "/") == 0) {
    reader->currentDir = 0;
    return 0;
  }
  if (std::strcmp(path, "..") == 0) {
    ArchiveDirectoryRecord rec, parent;
    if (!ReadArchiveDirectoryRecord(*reader, reader->currentDir, &rec) ||
        rec.parent == kArchiveNoParent)
      return -1;
    if (!ReadArchiveDirectoryRecord(*reader, rec.parent, &parent)) return -1;
    reader->currentDir = rec.parent;
    return 0;
  }
  uint32_t start = reader->currentDir;
  PackedArchiveName stop;
  bool last = false;
  if (Walk(reader, path, &stop, &last) == 0) return 0;
  if (lastComponent != nullptr) *lastComponent = stop;
  if (restoreOnFailure) reader->currentDir = start;
  return -1;
}

void SplitDirAndName(const char* path, const ArchiveReader* reader, std::string* name,
                     std::string* dir) {
  int charSet = reader != nullptr ? reader->charSet : 0;
  size_t cut = 0;  // just past the last separator
  size_t i = 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(path);
  while (p[i]) {
    if (kit::IsLeadByte(p[i], charSet) && kit::IsSecondByte(p[i + 1], charSet)) {
      i += 2;
      continue;
    }
    if (IsSeparator(p[i]) || p[i] == ':') cut = i + 1;
    ++i;
  }
  if (dir != nullptr) dir->assign(path, cut);
  if (name != nullptr) name->assign(path + cut);
}

namespace {

// A folder's name and the separator after it in a walked path: "\\", but "/" after a name ending
// in a lone lead byte, which would make a character of the two ("表" is 95 5C).
std::string FolderPrefix(const std::string& name, int charSet) {
  size_t last = 0;
  for (size_t i = 0; i < name.size(); i += kit::CharacterSize(name, i, charSet)) last = i;
  const bool lone = !name.empty() && last + 1 == name.size() &&
                    kit::IsLeadByte(static_cast<uint8_t>(name[last]), charSet);
  return name + (lone ? "/" : "\\");
}

struct TreeWalk {
  const ArchiveReader& reader;
  const ArchiveTreeVisitor& visit;
  std::string* why;
  std::unordered_set<uint32_t> walked;  // the record offsets of the folders walked so far
  uint64_t entriesLeft = 0;             // entries the file table can still hold
  std::string path;                     // of the folder being walked, grown and cut back in place

  bool Folder(uint32_t record, int depth) {
    ArchiveDirectoryRecord rec;
    if (depth > 64 || !ReadArchiveDirectoryRecord(reader, record, &rec)) {
      *why = "its directory table is damaged";
      return false;
    }
    // The root's record read from the wrong bytes (a header whose directory table offset is a few
    // bytes off) holds something else where the root names no parent: a count, an offset, another
    // record's field. (The record's first field is not judged: what a packer stores there is its
    // own choice, ours the folder's entry.)
    if (depth == 0 && rec.parent != kArchiveNoParent) {
      *why = "its directory table is damaged: its first record is not the root's (it names a "
             "parent folder)";
      return false;
    }
    if (!walked.insert(record).second) {
      *why = "its directory table is damaged: folder " + path + " leads to a folder already walked";
      return false;
    }
    if (rec.count > entriesLeft) {
      *why = "its file table is damaged: its folders list more entries than it holds";
      return false;
    }
    entriesLeft -= rec.count;
    const uint64_t entrySize = EntrySize(reader);
    for (uint64_t i = 0; i < rec.count; ++i) {
      ArchiveFileEntry e;
      if (!ReadArchiveFileEntry(reader, rec.firstEntry + i * entrySize, &e)) {
        *why = "its file table is damaged";
        return false;
      }
      if (visit && !visit(path, e, why)) return false;
      if (!e.IsDirectory()) continue;
      const size_t length = path.size();
      path += FolderPrefix(ArchiveEntryName(reader, e), reader.charSet);
      if (!Folder(e.dataAddress, depth + 1)) return false;
      path.resize(length);
    }
    return true;
  }
};

}  // namespace

bool WalkArchiveTree(const ArchiveReader& reader, const ArchiveTreeVisitor& visit,
                     std::string* why) {
  std::string scratch;
  TreeWalk walk{reader, visit, why != nullptr ? why : &scratch, {}, 0, {}};
  // Every entry lies in the table after the file table's start and is listed by one folder.
  if (reader.table != nullptr && reader.fileTableOffset <= reader.tableSize) {
    walk.entriesLeft = (reader.tableSize - reader.fileTableOffset) / EntrySize(reader);
  }
  return walk.Folder(0, 0);
}

bool IsCompressedMember(const ArchiveReader& reader, const ArchiveFileEntry& entry) {
  return reader.version >= 2 && entry.storedSize != kArchiveNotCompressed;
}

std::string CheckArchiveMember(ArchiveReader* reader, const ArchiveFileEntry& e,
                               const std::string& name) {
  if (reader == nullptr || !reader->inUse) return "the archive is not open";
  WaitImageLoad(reader);
  const auto member = [&name] { return "member " + name; };
  const bool compressed = IsCompressedMember(*reader, e);
  const uint64_t start = static_cast<uint64_t>(reader->dataStart) + e.dataAddress;
  const uint64_t length = compressed ? e.storedSize : e.size;
  const auto limit = [] { return std::to_string(kArchiveMemberSizeLimit); };
  if (e.size > kArchiveMemberSizeLimit) {
    return member() + " is damaged: it declares " + std::to_string(e.size) +
           " bytes, more than a member may hold (" + limit() + ")";
  }
  if (compressed && e.storedSize > kArchiveMemberSizeLimit) {
    return member() + " is damaged: it declares " + std::to_string(e.storedSize) +
           " bytes stored, more than a member may hold (" + limit() + ")";
  }
  const uint64_t size = ArchiveSize(*reader);
  if (start > size || length > size - start) {
    return "it is cut short: " + member() + " ends at byte " + std::to_string(start + length) +
           " of a file of " + std::to_string(size) + " bytes";
  }
  if (!compressed) return {};
  // No block of this size can decode to more than this (3 token bytes give at most 8195).
  if (e.storedSize < kArchiveLzHeaderSize ||
      e.size > static_cast<uint64_t>(e.storedSize - kArchiveLzHeaderSize) *
                   (kArchiveLzMaxLength / 3 + 1)) {
    return member() + " is damaged: " + std::to_string(e.storedSize) +
           " bytes stored cannot decode to " + std::to_string(e.size);
  }
  // The block's own header must say what the entry says.
  uint8_t head[kArchiveLzHeaderSize];
  if (reader->imageMode) {
    std::memcpy(head, reader->image + start, sizeof head);
  } else if (RawRead(reader->file, start, head, sizeof head) == sizeof head) {
    ScrambleArchiveBytes(sizeof head, head, start, reader->key);
  } else {
    return member() + " cannot be read";
  }
  const uint32_t decoded = LoadU32(head), encoded = LoadU32(head + 4);
  if (decoded != e.size || encoded != e.storedSize) {
    return member() + " is damaged: its block holds " + std::to_string(decoded) +
           " bytes encoded in " + std::to_string(encoded) + ", its entry says " +
           std::to_string(e.size) + " in " + std::to_string(e.storedSize);
  }
  return {};
}

bool CheckArchiveMembers(ArchiveReader* reader, std::string* why) {
  std::string scratch;
  if (why == nullptr) why = &scratch;
  if (reader == nullptr || !reader->inUse) {
    *why = "the archive is not open";
    return false;
  }
  WaitImageLoad(reader);
  return WalkArchiveTree(
      *reader,
      [reader](const std::string& folder, const ArchiveFileEntry& e, std::string* fault) {
        if (e.IsDirectory()) return true;
        *fault = CheckArchiveMember(reader, e, folder + ArchiveEntryName(*reader, e));
        return fault->empty();
      },
      why);
}

bool FindArchiveFileEntry(const char* path, ArchiveReader* reader, ArchiveFileEntry* out) {
  if (reader == nullptr || path == nullptr || !reader->inUse) return false;
  WaitImageLoad(reader);
  uint32_t saved = reader->currentDir;
  reader->currentDir = 0;
  bool found = false;
  ArchiveFileEntry e;
  if (!HasSeparator(path, reader->charSet)) {
    PackedArchiveName packed;
    found = PackArchiveName(&packed, reader, path, nullptr) == 0 &&
            FindInDirectory(*reader, 0, packed, false, &e);
  } else {
    PackedArchiveName stop;
    bool last = false;
    // Every component entered: the path names a directory. Stopped early: a directory is missing.
    if (Walk(reader, path, &stop, &last) != 0 && last) {
      found = FindInDirectory(*reader, reader->currentDir, stop, false, &e);
    }
  }
  reader->currentDir = saved;
  if (found && out != nullptr) *out = e;
  return found;
}

int OpenArchiveStream(ArchiveStream* stream, ArchiveReader* reader, const char* path, int async) {
  if (stream == nullptr || reader == nullptr || !reader->inUse) return -1;
  WaitImageLoad(reader);
  *stream = ArchiveStream{};
  ArchiveFileEntry e;
  if (!FindArchiveFileEntry(path, reader, &e)) return -1;
  // Sizes, bounds and the block header are checked before anything is allocated for the member.
  if (!CheckArchiveMember(reader, e, path).empty()) return -1;
  bool compressed = IsCompressedMember(*reader, e);
  uint64_t start = static_cast<uint64_t>(reader->dataStart) + e.dataAddress;
  stream->reader = reader;
  stream->entry = e;
  stream->compressed = compressed;
  stream->async = async != 0;
  if (compressed) {
    try {
      stream->decoded.resize(e.size);
    } catch (const std::bad_alloc&) {
      *stream = ArchiveStream{};
      return -1;
    }
  }
  // An image in memory has no file of its own to open: its members are served from the image.
  if (reader->imageMode) {
    if (compressed && !DecodeMember(stream, reader->image + start, e.storedSize)) {
      *stream = ArchiveStream{};
      return -1;
    }
    return 0;
  }
  // The member reads the file the archive holds open, never its path again: an archive renamed,
  // moved or replaced on disk since it was opened is still the one read.
  stream->file = kit::PlainFileShare(reader->file);
  if (stream->file == 0) {
    *stream = ArchiveStream{};
    return -1;
  }
  if (!compressed) return 0;
  try {
    stream->stored.resize(e.storedSize);
  } catch (const std::bad_alloc&) {
    CloseArchiveStream(stream);
    return -1;
  }
  size_t got = RawRead(stream->file, start, stream->stored.data(), stream->stored.size());
  if (stream->async && got == stream->stored.size()) {
    stream->pending = 1;
    stream->pendingOffset = start;
    return 0;
  }
  bool ok = got == stream->stored.size();
  if (ok) {
    ScrambleArchiveBytes(got, stream->stored.data(), start, reader->key);
    ok = DecodeMember(stream, stream->stored.data(), stream->stored.size());
  }
  stream->stored = {};
  // The decoded bytes serve every read: the member's own stream is not needed any more.
  Plain().close(stream->file);
  stream->file = 0;
  if (!ok) {
    *stream = ArchiveStream{};
    return -1;
  }
  return 0;
}

int CompleteArchiveStreamRead(ArchiveStream* s) {
  if (s == nullptr || s->pending == 0) return 1;
  if (s->file != 0 && Plain().idleCheck(s->file) == 0) return 0;
  const ArchiveKey& key = s->reader->key;
  if (s->pending == 1) {
    ScrambleArchiveBytes(s->stored.size(), s->stored.data(), s->pendingOffset, key);
    if (!DecodeMember(s, s->stored.data(), s->stored.size())) {
      s->failed = true;
      s->decoded = {};
    }
    s->stored = {};
    Plain().close(s->file);
    s->file = 0;
  } else {
    ScrambleArchiveBytes(s->pendingLength, s->pendingBuffer, s->pendingOffset, key);
  }
  s->pending = 0;
  s->pendingBuffer = nullptr;
  s->pendingLength = 0;
  return 1;
}

size_t ReadArchiveStream(ArchiveStream* s, void* buffer, size_t n) {
  if (s == nullptr || s->reader == nullptr) return 0;
  while (CompleteArchiveStreamRead(s) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (s->failed || s->eof) return 0;
  if (s->position >= s->entry.size) {
    s->eof = true;
    return 0;
  }
  n = std::min<size_t>(n, s->entry.size - s->position);
  if (n == 0 || buffer == nullptr) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  const ArchiveReader& r = *s->reader;
  uint64_t offset = static_cast<uint64_t>(r.dataStart) + s->entry.dataAddress + s->position;
  if (s->compressed) {
    std::memcpy(out, s->decoded.data() + s->position, n);
  } else if (r.imageMode) {
    std::memcpy(out, r.image + offset, n);
  } else if (s->async) {
    n = RawRead(s->file, offset, out, n);
    s->pending = 2;
    s->pendingOffset = offset;
    s->pendingBuffer = out;
    s->pendingLength = n;
  } else {
    // A truncated archive gives only the bytes that were there.
    n = RawRead(s->file, offset, out, n);
    ScrambleArchiveBytes(n, out, offset, r.key);
  }
  s->position += static_cast<uint32_t>(n);
  s->eof = false;
  return n;
}

int SeekArchiveStream(ArchiveStream* s, int64_t offset, int origin) {
  if (s == nullptr || s->reader == nullptr) return -1;
  int64_t base = origin == 1 ? s->position : origin == 2 ? s->entry.size : 0;
  int64_t size = s->entry.size;
  int64_t target;
  if (offset > 0 && base > INT64_MAX - offset) {
    target = size;
  } else {
    target = base + offset;
  }
  target = std::min(target, size);
  if (target < 0) target = 0;
  s->position = static_cast<uint32_t>(target);
  s->eof = false;
  return 0;
}

int64_t TellArchiveStream(ArchiveStream* s) {
  if (s == nullptr || s->reader == nullptr) return -1;
  while (CompleteArchiveStreamRead(s) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return s->position;
}

int ArchiveStreamAtEnd(ArchiveStream* s) { return (s != nullptr && s->eof) ? -1 : 0; }

void CloseArchiveStream(ArchiveStream* s) {
  if (s == nullptr) return;
  if (s->reader != nullptr) {
    while (CompleteArchiveStreamRead(s) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (s->file != 0) Plain().close(s->file);
  *s = ArchiveStream{};
}

int MatchWildcard(const char* name, const char* pattern, const ArchiveReader* reader) {
  int charSet = reader != nullptr ? reader->charSet : 0;
  const uint8_t* n = reinterpret_cast<const uint8_t*>(name);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(pattern);
  while (*p) {
    if (kit::IsLeadByte(*p, charSet) && kit::IsSecondByte(p[1], charSet)) {
      if (n[0] != p[0] || n[1] != p[1]) return -1;
      n += 2;
      p += 2;
    } else if (*p == '?') {
      if (*n == 0) return -1;
      ++n;
      ++p;
    } else if (*p == '*') {
      while (*p == '*') ++p;
      if (*p == 0) return 0;
      while (*n && *n != *p) ++n;
      if (*n == 0) return -1;
    } else {
      if (*n != *p) return -1;
      ++n;
      ++p;
    }
  }
  return *n == 0 ? 0 : -1;
}

std::unique_ptr<ArchiveFindState> FirstArchiveDirEntry(ArchiveReader* reader, const char* pattern,
                                                       kit::FileFindData* out) {
  if (reader == nullptr || pattern == nullptr || !reader->inUse) return nullptr;
  WaitImageLoad(reader);
  auto state = std::make_unique<ArchiveFindState>();
  std::string name, dir;
  SplitDirAndName(pattern, reader, &name, &dir);
  name = kit::UpperAsciiLetters(name, reader->charSet);
  dir = kit::UpperAsciiLetters(dir, reader->charSet);
  uint32_t saved = reader->currentDir;
  reader->currentDir = 0;
  if (!dir.empty() && ChangeArchiveDirectory(reader, dir.c_str(), 1, nullptr) != 0) {
    reader->currentDir = saved;
    return nullptr;
  }
  state->reader = reader;
  state->dir = reader->currentDir;
  state->pattern = name;
  reader->currentDir = saved;
  if (NextArchiveDirEntry(state.get(), out) != 0) return nullptr;
  return state;
}

int NextArchiveDirEntry(ArchiveFindState* state, kit::FileFindData* out) {
  if (state == nullptr || state->reader == nullptr || out == nullptr) return -1;
  ArchiveReader& r = *state->reader;
  WaitImageLoad(&r);
  ArchiveDirectoryRecord rec;
  if (!ReadArchiveDirectoryRecord(r, state->dir, &rec)) return -1;
  const char* pattern = state->pattern.c_str();
  while (true) {
    uint32_t index = state->next;
    if (index == 0) {
      state->next = 1;
      if (MatchWildcard(".", pattern, &r) == 0) {
        FillFindData(out, ".", true, 0, 0, 0);
        return 0;
      }
      continue;
    }
    if (index == 1) {
      state->next = 2;
      if (rec.parent != kArchiveNoParent && MatchWildcard("..", pattern, &r) == 0) {
        FillFindData(out, "..", true, 0, 0, 0);
        return 0;
      }
      continue;
    }
    uint64_t item = index - 2u;
    if (item >= rec.count) return -1;
    state->next = index + 1;
    ArchiveFileEntry e;
    if (!ReadArchiveFileEntry(r, rec.firstEntry + item * EntrySize(r), &e)) return -1;
    const std::optional<std::string_view> name = ArchivePackedName(r, e);
    if (!name) continue;
    const std::string packed(*name);
    if (MatchWildcard(packed.c_str(), pattern, &r) != 0) continue;
    FillFindData(out, ArchiveEntryName(r, e), e.IsDirectory(), static_cast<int32_t>(e.size),
                 e.creationTime, e.writeTime);
    return 0;
  }
}

int OpenArchiveFromMemory(ArchiveReader* reader, uint8_t* image, size_t size,
                          const char* keyString) {
  if (reader == nullptr || image == nullptr || reader->inUse || size < 8) return -1;
  Reset(reader);
  ArchiveKey key;
  MakeArchiveKey(keyString, &key);
  uint8_t head[kArchiveHeaderSizeV4] = {};
  std::memcpy(head, image, 8);
  ScrambleArchiveBytes(8, head, 0, key);
  if (LoadU16(head) != kArchiveMagic) {
    MakeFallbackArchiveKey(&key);
    std::memcpy(head, image, 8);
    ScrambleArchiveBytes(8, head, 0, key);
    if (LoadU16(head) != kArchiveMagic) return -1;
  }
  uint16_t version = LoadU16(head + 2);
  size_t headerSize = version < 4 ? kArchiveHeaderSize : kArchiveHeaderSizeV4;
  if (version > kArchiveMaxVersion || size < headerSize) return -1;
  ScrambleArchiveBytes(size, image, 0, key);
  std::string why;
  if (!TakeHeader(reader, image, size, &why)) {
    ScrambleArchiveBytes(size, image, 0, key);
    Reset(reader);
    return -1;
  }
  reader->key = key;
  reader->imageMode = true;
  reader->imageOwnedByCaller = true;
  reader->image = image;
  reader->imageSize = size;
  reader->table = image + reader->tableOffset;
  reader->currentDir = 0;
  reader->inUse = true;
  return 0;
}

int LoadArchiveImage(ArchiveReader* reader, const char* path, const char* keyString, int async) {
  if (OpenArchiveOnDisk(reader, path, keyString) != 0) return -1;
  try {
    reader->ownImage.resize(static_cast<size_t>(reader->fileSize));
  } catch (const std::bad_alloc&) {
    CloseArchive(reader);
    return -1;
  }
  size_t got = RawRead(reader->file, 0, reader->ownImage.data(), reader->ownImage.size());
  if (got != reader->ownImage.size()) {
    CloseArchive(reader);
    return -1;
  }
  reader->pendingImageStream = reader->file;
  reader->file = 0;
  reader->image = reader->ownImage.data();
  reader->imageSize = reader->ownImage.size();
  reader->imageMode = true;
  reader->imageOwnedByCaller = false;
  reader->pendingImageLoad = true;
  if (!async) FinishArchiveImageLoad(reader);
  return 0;
}

int FinishArchiveImageLoad(ArchiveReader* reader) {
  if (reader == nullptr || !reader->pendingImageLoad) return 1;
  if (Plain().idleCheck(reader->pendingImageStream) == 0) return 0;
  Plain().close(reader->pendingImageStream);
  reader->pendingImageStream = 0;
  ScrambleArchiveBytes(static_cast<size_t>(reader->imageSize), reader->image, 0, reader->key);
  reader->pendingImageLoad = false;
  return 1;
}

uint8_t* GetArchiveImage(ArchiveReader* reader) {
  if (reader == nullptr || !reader->imageMode) return nullptr;
  WaitImageLoad(reader);
  return reader->image;
}

int GetArchiveFileRange(ArchiveReader* reader, const char* name, uint64_t* offset, uint32_t* size) {
  ArchiveFileEntry e;
  if (!FindArchiveFileEntry(name, reader, &e)) return -1;
  if (offset != nullptr) *offset = static_cast<uint64_t>(reader->dataStart) + e.dataAddress;
  if (size != nullptr) *size = e.size;
  return 0;
}

int ClearArchive(ArchiveReader* reader) {
  if (reader == nullptr) return 0;
  // Clearing a reader that is still open would lose its file: close it first.
  if (reader->inUse) return CloseArchive(reader);
  Reset(reader);
  return 0;
}

int CloseArchiveAndClear(ArchiveReader* reader) {
  CloseArchive(reader);
  return ClearArchive(reader);
}

}  // namespace game
