#include "archive/archive_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "archive/archive_reader.h"
#include "kit/cp932.h"
#include "kit/files.h"
#include "kit/handles.h"
#include "kit/plain_files.h"
#include "kit/stream_services.h"

namespace game {

namespace {

struct ArchiveSlot {
  int referenceCount = 0;
  ArchiveReader reader;
  // The file on disk it reads (kit::PlainFileVersion: device and inode, and the inode's change
  // time and size), by which the table tells archives apart: two folders whose names upper-case
  // alike ("Game" and "GAME", or "荳０" and a folder named by its CP932 bytes) hold two archives,
  // one archive reached by any name (relative or absolute, CP932 or UTF-8, in another letter
  // case) is one, and a file written over in place, or given the inode of one deleted, is another.
  std::string file;
  // The name on disk it was last reached by. Once that name opens another file or none, and no
  // other name has reached it since, the archive is closed as soon as nothing holds it.
  std::string diskPath;
};

struct OpenFileRecord {
  bool inArchive = false;
  int32_t plain = 0;
  int archiveSlot = -1;
  ArchiveStream stream;
};

struct ArchiveFindHandle {
  bool inArchive = false;
  int archiveSlot = -1;
  std::unique_ptr<ArchiveFindState> state;
  int plainFind = -1;
};

// The archive the last resolution found: a name whose first components are spelled as `spelled`
// (each as it reads and as its bytes stand), and whose archive at `diskPath` is still the file
// the slot reads, reuses it.
struct PathCache {
  int slot = -1;
  std::vector<std::pair<std::string, std::string>> spelled;  // empty: nothing cached
  std::string diskPath;  // the archive's path on disk, as resolution found it
};

// One component of a normalised path: as the archive names it (CP932), as it reads on disk
// (UTF-8), its bytes as they stand, and upper-cased for comparisons. A UTF-8 component with no
// CP932 form (Hangul, "¥") keeps its own bytes in `name`, and names no member of any archive as it
// is read (MemberPath may read the name it came from again). `from` is where it starts in the name
// given; the working folder's components have none, and are named on disk as their bytes stand.
struct PathPart {
  std::string name;
  std::string disk;
  std::string bytes;
  std::string upper;
  bool inCp932 = true;
  size_t from = std::string_view::npos;
  bool FromDisk() const { return from == std::string_view::npos; }
};

const kit::StreamFunctionTable& Plain() { return kit::PlainStreamTable(); }

int noArchive = 0;
std::string archiveExtension;
int archiveKeySet = 0;
std::string archiveKeyString;

std::array<std::unique_ptr<ArchiveSlot>, kMaxOpenArchives> openArchives;
int openArchiveCount = 0;
std::array<std::unique_ptr<OpenFileRecord>, kMaxOpenFiles> openFiles;
int openFileCount = 0;
int firstFreeFile = 0;  // no slot below this one is empty
PathCache archivePathCache;
kit::HandleTable<ArchiveFindHandle> findHandles;
int probeCount = 0;
std::set<std::string> refusedArchives;  // damaged archive files already logged

std::recursive_mutex archiveLayerLock;
int archiveLayerReady = 0;

// A component read in `encoding`, reading `disk` on disk.
PathPart ReadPart(std::string_view part, kit::NameEncoding encoding, std::string disk) {
  PathPart p;
  p.inCp932 = kit::NamePartInCp932(part, encoding, p.name);
  if (!p.inCp932) p.name = part;
  p.disk = std::move(disk);
  p.bytes = part;
  // Letters are upper-cased, never the second byte of a CP932 character (`name` is CP932 unless
  // the part has no CP932 form, when it is UTF-8).
  p.upper = kit::UpperAsciiLetters(p.name, p.inCp932 ? kit::kCharSetShiftJis : kit::kCharSetNone);
  return p;
}

// The parts of a path between its separators at `cuts`, in order, empty ones and "." left out
// (".." is kept, for the caller to take back a part by).
std::vector<std::string_view> PartsBetween(std::string_view path, std::vector<size_t> cuts) {
  std::vector<std::string_view> parts;
  cuts.push_back(path.size());
  size_t from = 0;
  for (size_t cut : cuts) {
    const std::string_view part = path.substr(from, cut - from);
    from = cut + 1;
    if (!part.empty() && part != ".") parts.push_back(part);
  }
  return parts;
}

// Normalises a path into its components from the root: relative paths start at the working
// folder; "." is dropped and ".." removes the last component (never the root). The name given is
// read in its encoding (kit::EncodingOfName), as the folders on disk it runs through are named,
// and cut by that encoding's rules (kit::NameSeparators), so a second byte 0x5C ("ソ", "表") is
// no separator in a CP932 name, and "¥" none in a UTF-8 one. Which of its components name a
// member, and how, is for MemberPath, once the archive is found.
bool NormalisePath(const char* path, std::vector<PathPart>* parts, std::string* upperPath) {
  parts->clear();
  if (path == nullptr) return false;
  const std::string_view text(path);
  const kit::NameEncoding encoding = kit::EncodingOfName(text);
  const std::vector<size_t> cuts = kit::NameSeparators(text, encoding);
  if (cuts.empty() || cuts.front() != 0) {
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (cwd == nullptr) return false;
    // The working folder is names on disk: split only at "/", each kept as it is for the disk
    // (never read again to be found there) and read as a name given in its encoding would be, so
    // that a relative name and the absolute one of a file compare alike ("RES\\x.bmp" in
    // "/home/ゲーム" and "/home/ゲーム/RES/x.bmp").
    const std::string_view folder(cwd.get());
    std::vector<size_t> slashes;
    for (size_t at = folder.find('/'); at != std::string_view::npos; at = folder.find('/', at + 1))
      slashes.push_back(at);
    for (std::string_view part : PartsBetween(folder, std::move(slashes)))
      parts->push_back(ReadPart(part, kit::EncodingOfName(part), std::string(part)));
  }
  for (std::string_view part : PartsBetween(text, cuts)) {
    if (part == "..") {
      if (!parts->empty()) parts->pop_back();
      continue;
    }
    std::string disk;
    if (encoding == kit::NameEncoding::kUtf8 || !kit::Cp932ToUtf8(part, disk)) disk = part;
    parts->push_back(ReadPart(part, encoding, std::move(disk)));
    parts->back().from = static_cast<size_t>(part.data() - text.data());
  }
  std::string upper;
  for (const PathPart& p : *parts) upper += "/" + p.upper;
  if (upper.empty()) upper = "/";
  if (upperPath != nullptr) *upperPath = std::move(upper);
  return true;
}

std::string JoinParts(const std::vector<PathPart>& parts, size_t from, size_t to,
                      std::string PathPart::*field, const char* separator, bool rooted) {
  std::string out;
  for (size_t k = from; k < to; ++k) {
    if (rooted || k > from) out += separator;
    out += parts[k].*field;
  }
  return out;
}

// A member's path read as CP932 (cut by CP932's rule, "." dropped, ".." taking back the part
// before it), its parts joined by "/"; "" when it reads as no path inside the archive (nothing
// left, or a ".." above its first part).
std::string Cp932MemberPath(std::string_view path) {
  std::vector<std::string_view> kept;
  for (std::string_view part :
       PartsBetween(path, kit::NameSeparators(path, kit::NameEncoding::kCp932))) {
    if (part != "..") {
      kept.push_back(part);
    } else if (kept.empty()) {
      return {};
    } else {
      kept.pop_back();
    }
  }
  std::string out;
  for (size_t k = 0; k < kept.size(); ++k) (out += k > 0 ? "/" : "") += kept[k];
  return out;
}

// The path inside an archive of the components from `from` on ("gra/logo/TITLE.bmp"), of the
// normalised `parts` of the name `text`; "" when it names no member. They are joined by "/",
// which no lead byte takes as its second: a component ending in a lone lead byte ("RES" 95 before
// a "/") keeps it, where a "\\" would make a character of the two ("表" is 95 5C).
// Where a component has no CP932 form as it is read, the member's path as written is read again
// as kit::MemberPathEncoding reads it: "荳十A.bmp" (E4 B8 8F 5C 41 ...) under RES is the member
// "荳十A.bmp", though UTF-8 reads it as "丏\\A.bmp". As written is: the working folder's
// components below the archive's folder as they are named on disk, then the name given from its
// first component that stands (what came before it there was above it or taken back by a ".."),
// so a relative name reads as its absolute name does. The folders above the archive are never
// read so: "/home/josé/RES/x.bmp" is the member "x.bmp" of "/home/josé/RES.tvl".
std::string MemberPath(std::string_view text, const std::vector<PathPart>& parts, size_t from) {
  if (std::all_of(parts.begin() + static_cast<std::ptrdiff_t>(from), parts.end(),
                  [](const PathPart& p) { return p.inCp932; })) {
    return JoinParts(parts, from, parts.size(), &PathPart::name, "/", false);
  }
  std::string written;
  size_t k = from;
  for (; k < parts.size() && parts[k].from == std::string_view::npos; ++k) {
    if (k > from) written += "/";
    written += parts[k].disk;
  }
  if (k < parts.size()) (written += k > from ? "/" : "") += text.substr(parts[k].from);
  if (kit::MemberPathEncoding(written) != kit::NameEncoding::kCp932) return {};
  return Cp932MemberPath(written);
}

const std::string& Extension() {
  static const std::string kDefault = "ARC";
  return archiveExtension.empty() ? kDefault : archiveExtension;
}

OpenFileRecord* LookupFile(int32_t handle) {
  uint32_t h = static_cast<uint32_t>(handle);
  // Only handles this layer gave out: the tag, a slot in range, a slot in use.
  if ((h & kArchiveFileHandleTag) != kArchiveFileHandleTag) return nullptr;
  uint32_t slot = h & ~kArchiveFileHandleTag;
  if (slot >= static_cast<uint32_t>(kMaxOpenFiles)) return nullptr;
  return openFiles[slot].get();
}

// Raises the reference count of `slot` when it holds the archive that reads `file`
// (kit::PlainFileVersion).
bool RaiseReferenceIfReading(int slot, const std::string& file) {
  if (slot < 0 || slot >= kMaxOpenArchives || !openArchives[static_cast<size_t>(slot)] ||
      openArchives[static_cast<size_t>(slot)]->file != file) {
    return false;
  }
  ++openArchives[static_cast<size_t>(slot)]->referenceCount;
  return true;
}

void CloseSlot(size_t slot) {
  CloseArchive(&openArchives[slot]->reader);
  openArchives[slot].reset();
  --openArchiveCount;
}

// True when no name is known to open the slot's archive any more: the name on disk it was last
// reached by opens another file now, or none. (One stat.)
bool NoNameOpens(const ArchiveSlot& s) {
  return s.reader.imageMode ? false : kit::PlainFileVersionOnDisk(s.diskPath.c_str()) != s.file;
}

// An archive that nothing holds and no name opens any more is closed: the next name that reaches
// its file opens it anew, and a file touched or replaced time after time leaves no archives open
// behind it. `justResolved`: the reference was raised by a resolution under this same hold of the
// lock, which has just seen its name open it (no stat needed).
void LowerReferenceUnlocked(int slot, bool justResolved = false) {
  if (slot < 0 || slot >= kMaxOpenArchives || !openArchives[static_cast<size_t>(slot)]) return;
  ArchiveSlot& s = *openArchives[static_cast<size_t>(slot)];
  if (s.referenceCount > 0) --s.referenceCount;
  if (s.referenceCount <= 0 && !justResolved && NoNameOpens(s))
    CloseSlot(static_cast<size_t>(slot));
}

// Closes every archive that nothing holds and no name opens any more.
void CloseArchivesNoNameOpens() {
  for (size_t i = 0; i < openArchives.size(); ++i) {
    if (openArchives[i] && openArchives[i]->referenceCount <= 0 && NoNameOpens(*openArchives[i]))
      CloseSlot(i);
  }
}

const kit::StreamFunctionTable kArchiveSet = {
    ArchiveFileOpen,   ArchiveFileClose,     ArchiveFileTell,      ArchiveFileSeek,
    ArchiveFileRead,   ArchiveFileEof,       ArchiveFileIdleCheck, ArchiveFileChDir,
    ArchiveFileGetDir, ArchiveFileFindFirst, ArchiveFileFindNext,  ArchiveFileFindClose,
};

const kit::StreamFunctionTable& DefaultSet() { return noArchive ? Plain() : kArchiveSet; }

}  // namespace

const kit::StreamFunctionTable& ArchiveStreamTable() { return kArchiveSet; }

int InstallStreamTable(const kit::StreamFunctionTable* table) {
  kit::SetStreamTable(table != nullptr ? *table : DefaultSet());
  return 0;
}

int IsDefaultStreamTable() {
  return kit::SameStreamTable(kit::CurrentStreamTable(), DefaultSet()) ? 1 : 0;
}

int UseArchive(int use) {
  int wanted = use ? 0 : 1;
  if (noArchive == wanted) return 0;
  bool wasDefault = IsDefaultStreamTable() == 1;
  noArchive = wanted;
  if (wasDefault) InstallStreamTable(nullptr);
  return 0;
}

int SetArchiveExtension(const char* text) {
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  if (text != nullptr && text[0] != '\0' && std::strlen(text) < 64) {
    archiveExtension = text;
  } else {
    archiveExtension.clear();
  }
  // The archive found under the old extension no longer answers for its folder.
  archivePathCache = PathCache{};
  return 0;
}

int SetArchiveKeyString(const char* text) {
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  if (text == nullptr) {
    archiveKeySet = 0;
    archiveKeyString.clear();
    return 0;
  }
  archiveKeySet = 1;
  archiveKeyString.assign(text, strnlen(text, 12));
  return 0;
}

void ReleaseUnusedArchives() {
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  for (size_t i = 0; i < openArchives.size(); ++i) {
    if (openArchives[i] && openArchives[i]->referenceCount <= 0) CloseSlot(i);
  }
}

int InitArchiveLayer() {
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  if (archiveLayerReady) return -1;
  ReleaseUnusedArchives();
  archiveLayerReady = 1;
  return 0;
}

int TerminateArchiveLayer() {
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  if (!archiveLayerReady) return -1;
  ReleaseUnusedArchives();
  archiveLayerReady = 0;
  return 0;
}

void RegisterArchiveLayerWithKit() {
  kit::RegisterArchiveLayer(InitArchiveLayer, InstallStreamTable, TerminateArchiveLayer);
  kit::RegisterFileIdentity(kArchiveSet, ArchiveFileIdentity);
}

int MakeFullUpperPath(char* out, const char* path) {
  std::vector<PathPart> parts;
  std::string upper;
  // Only this fixed-size result bounds a path's length; the layer itself keeps paths of any
  // length, so a game folder deep in the file system still finds its archive.
  if (!NormalisePath(path, &parts, &upper) || upper.size() >= kArchivePathMax) {
    if (out != nullptr) out[0] = '\0';
    return -1;
  }
  if (out != nullptr) std::memcpy(out, upper.c_str(), upper.size() + 1);
  return 0;
}

int OpenArchiveByPath(int cachedSlot, const char* /*archivePath*/, const char* diskPath, int mode,
                      int async) {
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  if (diskPath == nullptr) return -1;
  // The file the name opens: a slot that reads it already serves it, whatever name it was first
  // opened by, and is known by this name from now on.
  std::string file = kit::PlainFileVersionOnDisk(diskPath);
  if (file.empty()) return -1;
  auto reachedBy = [diskPath](int slot) {
    openArchives[static_cast<size_t>(slot)]->diskPath = diskPath;
    return slot;
  };
  if (RaiseReferenceIfReading(cachedSlot, file)) return reachedBy(cachedSlot);
  // The slot that reads `f`, its reference count raised; -1 when none does.
  auto takeSlotReading = [](const std::string& f) {
    for (int i = 0; i < kMaxOpenArchives; ++i) {
      if (RaiseReferenceIfReading(i, f)) return i;
    }
    return -1;
  };
  if (int open = takeSlotReading(file); open >= 0) return reachedBy(open);
  // A new archive: those that no name opens any more (a file touched, replaced or moved since
  // they were opened) are let go first.
  CloseArchivesNoNameOpens();
  if (openArchiveCount >= kMaxOpenArchives) {
    ReleaseUnusedArchives();
    if (openArchiveCount >= kMaxOpenArchives) return -1;
  }
  int empty = -1;
  for (int i = 0; i < kMaxOpenArchives && empty < 0; ++i) {
    if (!openArchives[static_cast<size_t>(i)]) empty = i;
  }
  auto slot = std::unique_ptr<ArchiveSlot>(new (std::nothrow) ArchiveSlot);
  if (!slot) return -1;
  const char* key = archiveKeySet ? archiveKeyString.c_str() : nullptr;
  int rc = mode == 1 ? LoadArchiveImage(&slot->reader, diskPath, key, async)
                     : OpenArchiveOnDisk(&slot->reader, diskPath, key);
  if (rc != 0) return -1;
  // The file as opened: should the name have been given another file since it was looked at,
  // the archive is known by the one it reads.
  if (mode != 1) {
    std::string opened = kit::PlainStreamVersion(slot->reader.file);
    if (!opened.empty() && opened != file) {
      file = std::move(opened);
      if (int open = takeSlotReading(file); open >= 0) {
        CloseArchive(&slot->reader);
        return reachedBy(open);
      }
    }
  }
  // Every archive gets the start check's whole-tree check before it serves a member: a damaged
  // one is not used, and is logged once.
  std::string why;
  if (!CheckArchiveMembers(&slot->reader, &why)) {
    CloseArchive(&slot->reader);
    if (refusedArchives.insert(file).second) {
      kit::WriteKitLog("アーカイブファイルが破損しています: " + std::string(diskPath) + ": " + why +
                       "\n");
    }
    return -1;
  }
  slot->referenceCount = 1;
  slot->file = std::move(file);
  slot->diskPath = diskPath;
  openArchives[static_cast<size_t>(empty)] = std::move(slot);
  ++openArchiveCount;
  return empty;
}

int ResolveArchivePath(const char* path, int* slotOut, std::string* archivePathOut,
                       std::string* inArchivePath) {
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  std::vector<PathPart> parts;
  if (!NormalisePath(path, &parts, nullptr)) return -1;
  PathCache& cache = archivePathCache;
  const std::string& extension = Extension();
  // The cached archive serves a name whose first components are spelled as those it was found
  // through (so a fresh resolution would try the same candidates before it), and only while its
  // file there is still the one the slot reads: a stat, no more.
  const size_t cached = cache.spelled.size();
  if (cached != 0 && parts.size() > cached &&
      std::equal(cache.spelled.begin(), cache.spelled.end(), parts.begin(),
                 [](const std::pair<std::string, std::string>& c, const PathPart& p) {
                   return c.first == p.disk && c.second == p.bytes;
                 })) {
    const int slot = cache.slot;
    if (RaiseReferenceIfReading(slot, kit::PlainFileVersionOnDisk(cache.diskPath.c_str()))) {
      // The name on disk that has just opened it.
      std::string& reachedBy = openArchives[static_cast<size_t>(slot)]->diskPath;
      if (reachedBy != cache.diskPath) reachedBy = cache.diskPath;
      *slotOut = slot;
      if (archivePathOut != nullptr)
        *archivePathOut =
            JoinParts(parts, 0, cached, &PathPart::upper, "/", true) + "." + extension;
      *inArchivePath = MemberPath(path, parts, cached);
      return 0;
    }
    cache = PathCache{};
  }
  // From the first real folder down; the last component is a file name, never an archive. Each
  // folder on the way is found on disk once: the working folder's parts as they are named there,
  // the name's own as they read or as their bytes stand (kit::FindNamePartOnDisk). Below a folder
  // that is not there, no archive is. Only an archive found by the name as it reads is cached:
  // then one stat of that path tells that a fresh resolution would find it again, where a part
  // found by its bytes or in another letter case may be found otherwise once names on disk change.
  std::string folder = "/";
  const auto inFolder = [&folder](const std::string& name) {
    return folder + (folder.back() == '/' ? "" : "/") + name;
  };
  bool asItReads = true;
  for (size_t n = 1; n < parts.size(); ++n) {
    const PathPart& part = parts[n - 1];
    std::string archiveName;
    ++probeCount;
    const std::string archiveReads = part.disk + "." + extension;
    if (kit::FindNamePartOnDisk(folder, archiveReads, part.bytes + "." + extension, &archiveName)) {
      const std::string diskPath = inFolder(archiveName);
      const std::string archivePath =
          JoinParts(parts, 0, n, &PathPart::upper, "/", true) + "." + extension;
      const int slot = OpenArchiveByPath(-1, archivePath.c_str(), diskPath.c_str(), 0, 0);
      if (slot >= 0) {
        cache = PathCache{};
        if (asItReads && archiveName == archiveReads) {
          cache.slot = slot;
          for (size_t k = 0; k < n; ++k) cache.spelled.emplace_back(parts[k].disk, parts[k].bytes);
          cache.diskPath = diskPath;
        }
        *slotOut = slot;
        if (archivePathOut != nullptr) *archivePathOut = archivePath;
        *inArchivePath = MemberPath(path, parts, n);
        return 0;
      }
    }
    std::string name = part.bytes;
    if (!part.FromDisk() && !kit::FindNamePartOnDisk(folder, part.disk, part.bytes, &name)) break;
    asItReads = asItReads && name == part.disk;
    folder = inFolder(name);
  }
  return -1;
}

int32_t ArchiveFileOpen(const char* path, int cachingFlag, int, int asyncFlag) {
  if (path == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  if (!archiveLayerReady) InitArchiveLayer();
  if (openFileCount >= kMaxOpenFiles) {
    kit::WriteKitLog("同時に開けるファイルの数が限界を超えました\n");
    return 0;
  }
  int index = firstFreeFile;
  while (index < kMaxOpenFiles && openFiles[static_cast<size_t>(index)]) ++index;
  if (index >= kMaxOpenFiles) return 0;
  auto record = std::unique_ptr<OpenFileRecord>(new (std::nothrow) OpenFileRecord);
  if (!record) {
    kit::WriteKitLog("ファイルの情報を格納するメモリの確保に失敗しました\n");
    return 0;
  }
  int slot = -1;
  std::string inArchive;
  if (ResolveArchivePath(path, &slot, nullptr, &inArchive) == 0) {
    record->inArchive = true;
    record->archiveSlot = slot;
    ArchiveReader* reader = &openArchives[static_cast<size_t>(slot)]->reader;
    // A member missing from its archive is never looked for as a loose file.
    if (inArchive.empty() ||
        OpenArchiveStream(&record->stream, reader, inArchive.c_str(), asyncFlag) != 0) {
      kit::WriteKitLog("アーカイブファイルの中に指定のファイルは見つかりませんでした\n");
      LowerReferenceUnlocked(slot, true);
      return 0;
    }
  } else {
    record->plain = Plain().open(path, cachingFlag, 1, asyncFlag);
    if (record->plain == 0) return 0;
  }
  openFiles[static_cast<size_t>(index)] = std::move(record);
  ++openFileCount;
  firstFreeFile = index + 1;
  return static_cast<int32_t>(static_cast<uint32_t>(index) | kArchiveFileHandleTag);
}

std::string ArchiveFileIdentity(const char* path) {
  if (path == nullptr) return {};
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  if (!archiveLayerReady) InitArchiveLayer();
  int slot = -1;
  std::string inArchive;
  // As ArchiveFileOpen finds it: the archive on the path, else the loose file.
  if (ResolveArchivePath(path, &slot, nullptr, &inArchive) != 0)
    return kit::PlainFileIdentity(path);
  ArchiveFileEntry e;
  const bool found =
      !inArchive.empty() &&
      FindArchiveFileEntry(inArchive.c_str(), &openArchives[static_cast<size_t>(slot)]->reader, &e);
  // The archive as the layer tells archives apart (the file on disk it reads), and the entry (its
  // name and its bytes). Taken before the reference is given back, which may close the archive.
  const std::string file = openArchives[static_cast<size_t>(slot)]->file;
  LowerReferenceUnlocked(slot, true);
  if (!found) return {};
  return "member of file " + file + ": " + std::to_string(e.nameOffset) + ":" +
         std::to_string(e.dataAddress) + ":" + std::to_string(e.size) + ":" +
         std::to_string(e.storedSize);
}

int ArchiveFileClose(int32_t handle) {
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  OpenFileRecord* record = LookupFile(handle);
  if (record == nullptr) return -1;
  if (record->inArchive) {
    // The stream reads its archive's file until it is closed: the archive may close with the
    // last reference.
    CloseArchiveStream(&record->stream);
    LowerReferenceUnlocked(record->archiveSlot);
  } else {
    Plain().close(record->plain);
  }
  int index = static_cast<int>(static_cast<uint32_t>(handle) & ~kArchiveFileHandleTag);
  openFiles[static_cast<size_t>(index)].reset();
  --openFileCount;
  if (index < firstFreeFile) firstFreeFile = index;
  return 0;
}

int64_t ArchiveFileTell(int32_t handle) {
  OpenFileRecord* record = LookupFile(handle);
  if (record == nullptr) return -1;
  return record->inArchive ? TellArchiveStream(&record->stream) : Plain().tell(record->plain);
}

int ArchiveFileSeek(int32_t handle, int64_t offset, int origin) {
  OpenFileRecord* record = LookupFile(handle);
  if (record == nullptr) return -1;
  return record->inArchive ? SeekArchiveStream(&record->stream, offset, origin)
                           : Plain().seek(record->plain, offset, origin);
}

int64_t ArchiveFileRead(void* buffer, size_t elementSize, size_t elementCount, int32_t handle) {
  OpenFileRecord* record = LookupFile(handle);
  if (record == nullptr) return -1;
  if (!record->inArchive) return Plain().read(buffer, elementSize, elementCount, record->plain);
  // Elements of size 0 make no bytes to read (and nothing to divide by).
  if (elementSize == 0 || elementCount == 0) return 0;
  size_t bytes = elementCount > SIZE_MAX / elementSize ? SIZE_MAX : elementSize * elementCount;
  size_t got = ReadArchiveStream(&record->stream, buffer, bytes);
  return static_cast<int64_t>(got / elementSize);
}

int ArchiveFileEof(int32_t handle) {
  OpenFileRecord* record = LookupFile(handle);
  if (record == nullptr) return -1;
  return record->inArchive ? ArchiveStreamAtEnd(&record->stream) : Plain().eof(record->plain);
}

int ArchiveFileIdleCheck(int32_t handle) {
  OpenFileRecord* record = LookupFile(handle);
  if (record == nullptr) return -1;
  return record->inArchive ? CompleteArchiveStreamRead(&record->stream)
                           : Plain().idleCheck(record->plain);
}

int ArchiveFileChDir(const char* path) { return kit::PlainFileChDir(path); }

int ArchiveFileGetDir(char* buffer) { return kit::PlainFileGetDir(buffer); }

int ArchiveFileFindFirst(const char* pattern, kit::FileFindData* out) {
  if (pattern == nullptr || out == nullptr) return -1;
  // Listings take the lock too: they resolve archives and change the archive table.
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  auto find = std::unique_ptr<ArchiveFindHandle>(new (std::nothrow) ArchiveFindHandle);
  if (!find) return -1;
  int slot = -1;
  std::string inArchive;
  if (ResolveArchivePath(pattern, &slot, nullptr, &inArchive) == 0) {
    find->inArchive = true;
    find->archiveSlot = slot;
    if (!inArchive.empty()) {
      find->state = FirstArchiveDirEntry(&openArchives[static_cast<size_t>(slot)]->reader,
                                         inArchive.c_str(), out);
    }
    if (!find->state) {
      // A listing that never opens must not keep its archive in use.
      LowerReferenceUnlocked(slot, true);
      return -1;
    }
  } else {
    find->plainFind = Plain().findFirst(pattern, out);
    if (find->plainFind == -1) return -1;
  }
  return findHandles.Add(std::move(find));
}

int ArchiveFileFindNext(int findHandle, kit::FileFindData* out) {
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  ArchiveFindHandle* find = findHandles.Get(findHandle);
  if (find == nullptr || out == nullptr) return -1;
  return find->inArchive ? NextArchiveDirEntry(find->state.get(), out)
                         : Plain().findNext(find->plainFind, out);
}

int ArchiveFileFindClose(int findHandle) {
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  std::unique_ptr<ArchiveFindHandle> find = findHandles.Take(findHandle);
  if (!find) return -1;
  if (find->inArchive) {
    find->state.reset();
    LowerReferenceUnlocked(find->archiveSlot);
  } else {
    Plain().findClose(find->plainFind);
  }
  return 0;
}

std::string CheckFolderArchive(const char* folder) {
  const std::string file = std::string(folder) + "." + Extension();
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  if (!S_ISREG(st.st_mode)) return file + ": not a file";
  if (st.st_size == 0) return file + ": the file is empty";
  ArchiveReader reader;
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  const char* key = archiveKeySet ? archiveKeyString.c_str() : nullptr;
  std::string why;
  if (OpenArchiveOnDisk(&reader, file.c_str(), key, &why) != 0) return file + ": " + why;
  bool whole = CheckArchiveMembers(&reader, &why);
  CloseArchive(&reader);
  if (!whole) return file + ": " + why;
  // The layer finds the archive from the game folder's full path, which must lead to it.
  int slot = -1;
  std::string inArchive;
  if (ResolveArchivePath((std::string(folder) + "\\X").c_str(), &slot, nullptr, &inArchive) != 0) {
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (cwd == nullptr) {
      return file + ": the game folder's path cannot be read (" + std::strerror(errno) +
             "), and the archive is found by it";
    }
    const size_t length = std::strlen(cwd.get()) + 1 + file.size();
    if (length >= PATH_MAX) {
      return file + ": the game folder's path (" + std::to_string(std::strlen(cwd.get())) +
             " bytes) is too long to open the archive by";
    }
    return file + ": the archive is not reached through the game folder's path (" + cwd.get() + ")";
  }
  LowerReferenceUnlocked(slot, true);
  return {};
}

void LowerArchiveReference(int slot) {
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  LowerReferenceUnlocked(slot);
}

ArchiveLayerCounts GetArchiveLayerCounts() {
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  return ArchiveLayerCounts{openArchiveCount, openFileCount, probeCount};
}

int ArchiveSlotReferenceCount(int slot) {
  std::lock_guard<std::recursive_mutex> lock(archiveLayerLock);
  if (slot < 0 || slot >= kMaxOpenArchives || !openArchives[static_cast<size_t>(slot)]) return -1;
  return openArchives[static_cast<size_t>(slot)]->referenceCount;
}

}  // namespace game
