// The resource archive reader: opens one archive (from disk, or as an image in memory), finds
// members by path and streams their bytes. Every operation checks what it reads from the archive
// against the sizes it has, so a damaged archive fails to open or to read, never more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_key.h"
#include "kit/stream_table.h"

namespace game {

// The lookup form of one path component.
struct PackedArchiveName {
  uint8_t name[kArchivePackedNameMax] = {};
  uint16_t check = 0;
  uint16_t words = 0;
};

// One entry of the file table, as read.
struct ArchiveFileEntry {
  uint32_t nameOffset = 0;
  uint32_t attributes = 0;
  uint64_t creationTime = 0;
  uint64_t accessTime = 0;
  uint64_t writeTime = 0;
  uint32_t dataAddress = 0;
  uint32_t size = 0;
  uint32_t storedSize = kArchiveNotCompressed;
  bool IsDirectory() const { return (attributes & kArchiveDirectoryBit) != 0; }
};

// A folder's record. The root's is the first of the directory table (offset 0) and names no parent
// folder. The first field is not judged: our packer stores the folder's own entry there
// (kArchiveNoParent for the root), other packers what they like.
struct ArchiveDirectoryRecord {
  uint32_t ownEntry = kArchiveNoParent;  // offset of the folder's entry in the file table
  uint32_t parent = kArchiveNoParent;
  uint32_t count = 0;
  uint32_t firstEntry = 0;
};

// One name of a folder's index by characters: the hash of its character key
// (kit::Cp932CharacterKey) and the entry's place in the folder.
struct ArchiveNameByCharacters {
  uint64_t hash = 0;
  uint32_t place = 0;
};

struct ArchiveReader {
  bool inUse = false;
  // The header.
  uint16_t magic = 0;
  uint16_t version = 0;
  uint32_t tableSize = 0;
  uint32_t dataStart = 0;
  uint32_t tableOffset = 0;
  uint32_t fileTableOffset = 0;
  uint32_t dirTableOffset = 0;
  uint32_t codePage = 0;
  int charSet = 0;
  // File mode: the archive's own plain stream and the file's size.
  int32_t file = 0;
  uint64_t fileSize = 0;
  // Image mode: the image (the caller's, or the reader's own) and its size.
  bool imageMode = false;
  bool imageOwnedByCaller = false;
  uint8_t* image = nullptr;
  uint64_t imageSize = 0;
  std::vector<uint8_t> ownImage;
  bool pendingImageLoad = false;
  int32_t pendingImageStream = 0;
  // The table block (a copy, or inside the image).
  std::vector<uint8_t> tableCopy;
  const uint8_t* table = nullptr;
  uint32_t currentDir = 0;  // offset of the current directory record; the root is 0
  std::string path;  // the name on disk it was opened by; members read `file`, never this name

  ArchiveKey key;
  // Each folder's names by characters, sorted by hash then place: made for a folder on the first
  // lookup there that misses by bytes and needs it, and kept until the archive is closed, so no
  // later lookup reads or converts the folder's names again. (Lookups change it: a reader is used
  // by one thread at a time, as its current folder already asks.)
  mutable std::unordered_map<uint32_t, std::vector<ArchiveNameByCharacters>> namesByCharacters;
};

struct ArchiveStream {
  ArchiveReader* reader = nullptr;
  ArchiveFileEntry entry;
  bool compressed = false;
  std::vector<uint8_t> decoded;
  std::vector<uint8_t> stored;
  int32_t file = 0;  // the member's own plain stream on the archive's open file (PlainFileShare)
  bool eof = false;
  uint32_t position = 0;
  bool async = false;
  int pending = 0;  // 0 none, 1 compressed read pending, 2 plain read pending
  uint64_t pendingOffset = 0;
  uint8_t* pendingBuffer = nullptr;
  size_t pendingLength = 0;
  bool failed = false;  // a compressed member whose pending read or decoding failed
};

struct ArchiveFindState {
  ArchiveReader* reader = nullptr;
  std::string pattern;  // upper-cased name pattern
  uint32_t dir = 0;
  uint32_t next = 0;  // 0 ".", 1 "..", then the entries
};

// Opening and closing (0 success, -1 failure). The path is a name on disk, opened as it is
// spelled (kit::PlainFileOpenOnDisk).
int OpenArchiveOnDisk(ArchiveReader* reader, const char* path, const char* keyString);
// The same, giving why the archive does not open ("" when it does): a header that is not this
// game's, tables outside the file, a table block declaring more than kArchiveTableSizeLimit bytes
// (refused before it is allocated or read), a table that cannot be read.
int OpenArchiveOnDisk(ArchiveReader* reader, const char* path, const char* keyString,
                      std::string* why);
int CloseArchive(ArchiveReader* reader);

// Building blocks.
// Reads size bytes at the plain stream's position and unscrambles them at keyPosition (-1: the
// stream's current position). Returns the bytes read (fewer at the end of the file).
int64_t ReadArchiveBytes(int64_t keyPosition, int32_t stream, uint8_t* buffer, size_t size,
                         const ArchiveKey& key);
// Packs one path component (bytes up to NUL, "\" or "/"; a double-byte character is taken
// whole). consumed receives the bytes taken. -1 for a component too long to pack.
int PackArchiveName(PackedArchiveName* out, const ArchiveReader* reader, const char* component,
                    size_t* consumed);
int PackArchiveNameInCharSet(PackedArchiveName* out, int charSet, const char* component,
                             size_t* consumed);
int EnterArchiveSubdirectory(ArchiveReader* reader, const PackedArchiveName& name);
int ChangeArchiveDirectory(ArchiveReader* reader, const char* path, int restoreOnFailure,
                           PackedArchiveName* lastComponent);
void SplitDirAndName(const char* path, const ArchiveReader* reader, std::string* name,
                     std::string* dir);
bool ReadArchiveFileEntry(const ArchiveReader& reader, uint64_t fileTableOffset,
                          ArchiveFileEntry* out);
bool ReadArchiveDirectoryRecord(const ArchiveReader& reader, uint64_t dirTableOffset,
                                ArchiveDirectoryRecord* out);
// The name of an entry as written (with its case), or "" when it cannot be read.
std::string ArchiveEntryName(const ArchiveReader& reader, const ArchiveFileEntry& entry);
// The packed (upper-case) name of an entry: its bytes up to the zero fill, never more than
// kArchivePackedNameMax of them (no name the packer writes is longer), however many words its
// count declares; none when the count or the words it declares lie outside the table.
std::optional<std::string_view> ArchivePackedName(const ArchiveReader& reader,
                                                  const ArchiveFileEntry& entry);

// Walks the whole folder tree from the root, depth first in table order, and calls `visit` (when
// set) for every entry with the path of the folder that holds it ("" the root, else "GRA\LOGO\",
// as written; "/" follows a folder name ending in a lone lead byte); `visit` stops the walk by
// returning false with its reason. Every folder is walked once: a folder reached a second time (a
// loop back up the tree, or two entries sharing one folder, which the packer never writes) is
// damage, as are a first record that is not the root's (one naming a parent: a header whose
// directory table offset is off reads the root's record from the wrong bytes), a record or entry
// outside the table, folders deeper than 64 and folders listing more entries than the file table
// holds, so the walk takes time and memory in proportion to the table. False with the reason when
// it stops early.
using ArchiveTreeVisitor =
    std::function<bool(const std::string& folder, const ArchiveFileEntry& entry, std::string* why)>;
bool WalkArchiveTree(const ArchiveReader& reader, const ArchiveTreeVisitor& visit,
                     std::string* why);

// Member lookup from the root; false when the path names no member.
bool FindArchiveFileEntry(const char* path, ArchiveReader* reader, ArchiveFileEntry* out);

// True when the entry's bytes are an LZ block (versions 2 to 4 with a stored size).
bool IsCompressedMember(const ArchiveReader& reader, const ArchiveFileEntry& entry);
// Why the member of a file entry cannot be read whole, or "" when it can, found from the entry
// and (for a compressed member) the 9 bytes of its block header, before anything of the member's
// size is allocated: it declares no more than kArchiveMemberSizeLimit bytes decoded or stored,
// its bytes lie inside the archive, and its block header gives the entry's decoded and encoded
// sizes. `name` names the member in the reason. Every member stream is opened through it.
std::string CheckArchiveMember(ArchiveReader* reader, const ArchiveFileEntry& entry,
                               const std::string& name);
// The whole-archive check made before an archive is used: its folders make a tree
// (WalkArchiveTree) and every member passes CheckArchiveMember. False with the first fault.
bool CheckArchiveMembers(ArchiveReader* reader, std::string* why);

// Member streams.
int OpenArchiveStream(ArchiveStream* stream, ArchiveReader* reader, const char* path, int async);
size_t ReadArchiveStream(ArchiveStream* stream, void* buffer, size_t n);
int SeekArchiveStream(ArchiveStream* stream, int64_t offset, int origin);
int64_t TellArchiveStream(ArchiveStream* stream);
int ArchiveStreamAtEnd(ArchiveStream* stream);
int CompleteArchiveStreamRead(ArchiveStream* stream);
void CloseArchiveStream(ArchiveStream* stream);

// Directory listing.
std::unique_ptr<ArchiveFindState> FirstArchiveDirEntry(ArchiveReader* reader, const char* pattern,
                                                       kit::FileFindData* out);
int NextArchiveDirEntry(ArchiveFindState* state, kit::FileFindData* out);
int MatchWildcard(const char* name, const char* pattern, const ArchiveReader* reader);

// Image mode.
int OpenArchiveFromMemory(ArchiveReader* reader, uint8_t* image, size_t size,
                          const char* keyString);
int LoadArchiveImage(ArchiveReader* reader, const char* path, const char* keyString, int async);
int FinishArchiveImageLoad(ArchiveReader* reader);
uint8_t* GetArchiveImage(ArchiveReader* reader);
int GetArchiveFileRange(ArchiveReader* reader, const char* name, uint64_t* offset, uint32_t* size);
int ClearArchive(ArchiveReader* reader);
int CloseArchiveAndClear(ArchiveReader* reader);

}  // namespace game
