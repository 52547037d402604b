/*
 * Builds a scrambled archive image in memory from a list of input files and folders. Insert first
 * turns every input path into a tree of Nodes, merging components whose packed names match.
 * WriteArchive then walks that tree breadth first to give each folder a record offset and each
 * folder's children one run of file-table entries, lays out the data area in the same entry order,
 * and writes the name block, file table and directory table after it. The header goes in front,
 * and the whole image is scrambled from position 0 with the key from the options.
 */
#include "archive/archive_writer.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

#include "archive/archive_key.h"
#include "archive/archive_lz.h"
#include "archive/archive_reader.h"
#include "kit/stream_services.h"

namespace game {

namespace {

// One folder or member of the tree being packed; the offsets are filled in by WriteArchive's
// layout passes, and file points into the caller's input vector, which must outlive the call.
struct Node {
  std::string name;  // as written
  PackedArchiveName packed;
  bool isDirectory = true;
  const ArchiveInputFile* file = nullptr;
  std::vector<std::unique_ptr<Node>> children;
  uint32_t record = 0;                // directories: offset of the record in the directory table
  uint32_t entry = kArchiveNoParent;  // offset of the node's own entry in the file table
  uint32_t parentRecord = kArchiveNoParent;
  uint32_t firstEntry = 0;
  uint32_t dataAddress = 0;
  uint32_t storedSize = kArchiveNotCompressed;
  uint32_t nameOffset = 0;
};

// Little-endian, like Put32 and Put64.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put64(std::vector<uint8_t>& out, uint64_t v) {
  Put32(out, static_cast<uint32_t>(v));
  Put32(out, static_cast<uint32_t>(v >> 32));
}

// Only the first words*4 packed bytes are compared, after the word count and check, so the lookup
// form decides whether two names collide.
bool SamePacked(const PackedArchiveName& a, const PackedArchiveName& b) {
  return a.words == b.words && a.check == b.check && std::memcmp(a.name, b.name, a.words * 4u) == 0;
}

// Compares the whole fixed-size packed buffer, so each folder's entries are written in packed-name
// byte order.
bool PackedLess(const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
  return std::memcmp(a->packed.name, b->packed.name, kArchivePackedNameMax) < 0;
}

// Adds one input to the tree.
bool Insert(Node& root, const ArchiveInputFile& file, int charSet, std::string* error) {
  Node* dir = &root;
  const char* p = file.path.c_str();
  while (true) {
    while (*p == '\\' || *p == '/') ++p;
    if (*p == '\0') break;
    PackedArchiveName packed;
    size_t used = 0;
    if (PackArchiveNameInCharSet(&packed, charSet, p, &used) != 0) {
      *error = "name too long in \"" + file.path + "\"";
      return false;
    }
    std::string name(p, used);
    if (name == "." || name == "..") {
      *error = "\".\" or \"..\" in \"" + file.path + "\"";
      return false;
    }
    p += used;
    while (*p == '\\' || *p == '/') ++p;
    bool last = *p == '\0';
    bool wantDirectory = !last || file.isDirectory;
    Node* found = nullptr;
    for (auto& child : dir->children) {
      // A folder named by several inputs (or implied by an earlier member's path) is reused; a
      // second member of the same packed name, or a file and a folder sharing one, is refused
      // below.
      if (SamePacked(child->packed, packed)) found = child.get();
    }
    if (found != nullptr) {
      if (found->isDirectory != wantDirectory || !wantDirectory) {
        *error = "\"" + file.path + "\" is named twice (names do not differ by case)";
        return false;
      }
    } else {
      auto node = std::make_unique<Node>();
      node->name = name;
      node->packed = packed;
      node->isDirectory = wantDirectory;
      if (!wantDirectory) node->file = &file;
      found = node.get();
      dir->children.push_back(std::move(node));
    }
    dir = found;
    if (last) return true;
  }
  // Reached only when the path held no component at all: a folder input then names the root and
  // adds nothing.
  if (!file.isDirectory) {
    *error = "empty member path";
    return false;
  }
  return true;
}

}  // namespace

bool WriteArchive(const std::vector<ArchiveInputFile>& files, const ArchiveWriteOptions& options,
                  std::vector<uint8_t>* out, std::string* error) {
  std::string scratch;
  // Lets callers pass a null error and still have the code write reasons unconditionally.
  if (error == nullptr) error = &scratch;
  if (options.version > kArchiveMaxVersion) {
    *error = "unknown version";
    return false;
  }
  const int charSet = ArchiveCharSetOf(options.version, options.codePage);
  const bool v4 = options.version >= 4;
  const uint32_t headerSize = v4 ? kArchiveHeaderSizeV4 : kArchiveHeaderSize;
  const uint32_t entrySize = options.version < 2 ? kArchiveFileEntrySizeV0 : kArchiveFileEntrySize;
  // Versions before 2 use the short entry with no stored-size field, so their members are never
  // compressed.
  const bool mayCompress = options.version >= 2 && options.compression != ArchiveCompression::Never;

  Node root;
  for (const ArchiveInputFile& file : files) {
    if (!Insert(root, file, charSet, error)) return false;
  }

  // Directories in breadth-first order: records, and each one's entries in one run.
  std::vector<Node*> dirs;
  std::deque<Node*> queue{&root};
  uint32_t entries = 0;
  while (!queue.empty()) {
    Node* dir = queue.front();
    queue.pop_front();
    std::sort(dir->children.begin(), dir->children.end(), PackedLess);
    // Breadth-first numbering keeps each folder's children contiguous. Example: root holding
    // folder A and file b gives root record 0 with firstEntry 0, A at entry 0 and b at entry
    // entrySize, then A's record at kArchiveDirRecordSize with firstEntry 2*entrySize.
    dir->record = static_cast<uint32_t>(dirs.size()) * kArchiveDirRecordSize;
    dir->firstEntry = entries * entrySize;
    for (auto& child : dir->children) {
      child->entry = entries++ * entrySize;
      child->parentRecord = dir->record;
      if (child->isDirectory) queue.push_back(child.get());
    }
    dirs.push_back(dir);
  }
  for (Node* dir : dirs) {
    for (auto& child : dir->children) {
      // A folder's entry points at its directory record instead of data; this runs after the queue
      // pass because records are only known once every folder is numbered.
      if (child->isDirectory) child->dataAddress = child->record;
    }
  }

  // The data area, member by member in entry order.
  std::vector<uint8_t> data;
  for (Node* dir : dirs) {
    for (auto& child : dir->children) {
      if (child->isDirectory) continue;
      const std::vector<uint8_t>& bytes = child->file->data;
      // Checked before each member is appended, so every dataAddress written fits in 32 bits.
      if (bytes.size() > UINT32_MAX || data.size() > UINT32_MAX) {
        *error = "archive too large";
        return false;
      }
      // The reader refuses a member past its size limit as damaged: none is written.
      if (bytes.size() > kArchiveMemberSizeLimit) {
        *error = "\"" + child->file->path + "\" holds " + std::to_string(bytes.size()) +
                 " bytes, more than a member may hold (" +
                 std::to_string(kArchiveMemberSizeLimit) + ")";
        return false;
      }
      child->dataAddress = static_cast<uint32_t>(data.size());
      if (mayCompress) {
        std::vector<uint8_t> block = EncodeArchiveLz(bytes.data(), bytes.size());
        if (options.compression == ArchiveCompression::Always &&
            block.size() > kArchiveMemberSizeLimit) {
          *error = "\"" + child->file->path + "\" compresses to more than a member may hold";
          return false;
        }
        // Under Auto the LZ block is kept only when strictly smaller than the plain bytes;
        // otherwise storedSize stays kArchiveNotCompressed and the plain bytes go in.
        if (options.compression == ArchiveCompression::Always || block.size() < bytes.size()) {
          child->storedSize = static_cast<uint32_t>(block.size());
          data.insert(data.end(), block.begin(), block.end());
          continue;
        }
      }
      data.insert(data.end(), bytes.begin(), bytes.end());
    }
  }

  // The table block: names, files, directories.
  std::vector<uint8_t> names, fileTable, dirTable;
  for (Node* dir : dirs) {
    for (auto& child : dir->children) {
      // Each name record is words, check, the packed bytes, the name as written, a NUL, then zero
      // padding to 4 bytes. Example: words 2 and "logo.png" take 4 + 8 + 8 + 1 = 21 bytes, padded
      // to 24.
      child->nameOffset = static_cast<uint32_t>(names.size());
      Put16(names, child->packed.words);
      Put16(names, child->packed.check);
      names.insert(names.end(), child->packed.name, child->packed.name + child->packed.words * 4u);
      names.insert(names.end(), child->name.begin(), child->name.end());
      names.push_back(0);
      while (names.size() % 4 != 0) names.push_back(0);
      Put32(fileTable, child->nameOffset);
      Put32(fileTable, child->isDirectory ? kArchiveDirectoryBit : kArchiveFileAttribute);
      uint64_t created = child->file ? child->file->creationTime : 0;
      uint64_t written = child->file ? child->file->writeTime : 0;
      Put64(fileTable, created);
      Put64(fileTable, written);
      // The access time is written as the write time.
      Put64(fileTable, written);
      Put32(fileTable, child->dataAddress);
      Put32(fileTable, child->file ? static_cast<uint32_t>(child->file->data.size()) : 0);
      if (entrySize == kArchiveFileEntrySize) Put32(fileTable, child->storedSize);
    }
  }
  for (Node* dir : dirs) {
    // The root's own entry and parent stay kArchiveNoParent, and its record is the first, at
    // offset 0.
    Put32(dirTable, dir->entry);
    Put32(dirTable, dir->parentRecord);
    Put32(dirTable, static_cast<uint32_t>(dir->children.size()));
    Put32(dirTable, dir->firstEntry);
  }
  uint64_t tableSize = names.size() + fileTable.size() + dirTable.size();
  // Matches the reader's refusal of a larger table block, so no archive is written that the reader
  // would not open.
  if (tableSize > kArchiveTableSizeLimit) {
    *error = "too many members: the table block would hold " + std::to_string(tableSize) +
             " bytes, more than a table may hold (" + std::to_string(kArchiveTableSizeLimit) + ")";
    return false;
  }
  uint64_t total = headerSize + data.size() + tableSize;
  if (total > UINT32_MAX) {
    *error = "archive too large";
    return false;
  }

  std::vector<uint8_t>& file = *out;
  file.clear();
  file.reserve(static_cast<size_t>(total));
  Put16(file, kArchiveMagic);
  Put16(file, options.version);
  Put32(file, static_cast<uint32_t>(tableSize));
  Put32(file, headerSize);
  // The table offset follows the data; the file and directory table offsets are relative to the
  // table block. Example: 48 bytes of names and a 96-byte file table give 48 and 144.
  Put32(file, static_cast<uint32_t>(headerSize + data.size()));
  Put32(file, static_cast<uint32_t>(names.size()));
  Put32(file, static_cast<uint32_t>(names.size() + fileTable.size()));
  if (v4) Put32(file, options.codePage);
  file.insert(file.end(), data.begin(), data.end());
  file.insert(file.end(), names.begin(), names.end());
  file.insert(file.end(), fileTable.begin(), fileTable.end());
  file.insert(file.end(), dirTable.begin(), dirTable.end());

  ArchiveKey key;
  if (options.fallbackKey) {
    MakeFallbackArchiveKey(&key);
  } else {
    MakeArchiveKey(options.keyString, &key);
  }
  // The whole image, header included, is scrambled with positions counted from 0, so the reader
  // unscrambles by absolute file offset.
  ScrambleArchiveBytes(file.size(), file.data(), 0, key);
  return true;
}

}  // namespace game
