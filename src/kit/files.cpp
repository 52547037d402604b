/*
 * Reads files through whichever stream table is installed, and decides whether the bytes of a game
 * name are read as UTF-8 or CP932, then splits, converts and joins names by that reading.
 * Whole-file helpers open, read and close within one call. Handle-based reads store the table
 * captured at open in a handle table guarded by a mutex, so OpenFileHandle, then ReadFileHandle or
 * ReadTextLine, then CloseFileHandle all go through that captured table. An archive layer
 * registers callbacks and an identity function; StartFileLayer installs its set or the plain one,
 * and FileIdentity compares the installed table against both.
 */
#include "kit/files.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <string>

#include "kit/cp932.h"
#include "kit/handles.h"
#include "kit/plain_files.h"
#include "kit/stream_services.h"

namespace kit {

namespace {

// A whole-file handle: the handle of the set that opened it, and that set, so a later change of
// the installed table does not send the file's reads elsewhere.
struct OpenFile {
  StreamFunctionTable table;
  int32_t handle;
};

// Guards only openFiles; the stored tables are used after the lock is released.
std::mutex filesMutex;
HandleTable<OpenFile> openFiles;

// Set by RegisterArchiveLayer and RegisterFileIdentity and read by StartFileLayer, StopFileLayer
// and FileIdentity; null means no layer.
int (*layerInit)() = nullptr;
int (*layerInstall)(const StreamFunctionTable*) = nullptr;
int (*layerTerminate)() = nullptr;
StreamFunctionTable layerSet{};
std::string (*layerIdentify)(const char*) = nullptr;

// Copies the entry under the lock so the caller reads without holding the mutex; false for a
// handle not in the table.
bool Lookup(int handle, OpenFile& out) {
  std::lock_guard<std::mutex> lock(filesMutex);
  OpenFile* file = openFiles.Get(handle);
  if (file == nullptr) return false;
  out = *file;
  return true;
}

}  // namespace

bool LoadFileBytes(const char* path, std::vector<uint8_t>& out) {
  out.clear();
  if (path == nullptr) return false;
  StreamFunctionTable table = CurrentStreamTable();
  int32_t h = table.open(path, 0, 1, 0);
  if (h == 0) return false;
  // The size is the position after seek(h, 0, 2); seek(h, 0, 0) then moves back before the single
  // read.
  bool ok = table.seek(h, 0, 2) == 0;
  int64_t size = ok ? table.tell(h) : -1;
  ok = ok && size >= 0 && table.seek(h, 0, 0) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    // An empty file succeeds without a read call; any other read must return exactly size bytes.
    ok = size == 0 || table.read(out.data(), 1, out.size(), h) == size;
  }
  table.close(h);
  // On any failure out is emptied, so a caller never sees part of a file.
  if (!ok) out.clear();
  return ok;
}

namespace {

// Valid UTF-8 holding no C1 control (U+0080-U+009F, C2 80 to C2 9F).
bool ReadsAsUtf8Name(std::string_view text) {
  if (!IsValidUtf8(text)) return false;
  // IsValidUtf8 already makes the byte after C2 a continuation byte (80-BF), so a second byte
  // below A0 is a C1 control: C2 95 is rejected, C2 A9 passes.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (static_cast<uint8_t>(text[i]) == 0xC2 && static_cast<uint8_t>(text[i + 1]) < 0xA0)
      return false;
  }
  return true;
}

}  // namespace

NameEncoding EncodingOfName(std::string_view name) {
  return ReadsAsUtf8Name(name) ? NameEncoding::kUtf8 : NameEncoding::kCp932;
}

std::vector<size_t> NameSeparators(std::string_view name) {
  return NameSeparators(name, EncodingOfName(name));
}

std::vector<size_t> NameSeparators(std::string_view name, NameEncoding encoding) {
  std::vector<size_t> at;
  if (encoding == NameEncoding::kUtf8) {
    for (size_t i = 0; i < name.size(); ++i) {
      if (name[i] == '/' || name[i] == '\\') at.push_back(i);
    }
    return at;
  }
  // FindNameSeparator with kCharSetShiftJis steps over double-byte characters, so a 5C second byte
  // is not taken as a separator.
  for (size_t i = FindNameSeparator(name, 0, kCharSetShiftJis); i != std::string_view::npos;
       i = FindNameSeparator(name, i + 1, kCharSetShiftJis))
    at.push_back(i);
  return at;
}

bool NamePartInCp932(std::string_view part, NameEncoding encoding, std::string& out) {
  if (encoding == NameEncoding::kCp932 || IsAsciiText(part)) {
    out.assign(part);
    return true;
  }
  std::string cp932, unit;
  for (size_t at = 0; at < part.size();) {
    const size_t start = at;
    // DecodeUtf8 advances at past one character, so the substring holds that character's bytes.
    DecodeUtf8(part, at);
    const std::string_view character = part.substr(start, at - start);
    if (character.size() == 1) {
      // A one-byte step over a byte of 0x80 or more means the decoder consumed a byte that starts
      // no character.
      if (static_cast<uint8_t>(character[0]) >= 0x80) return false;  // not UTF-8
      cp932 += character;
      continue;
    }
    // One CP932 character past ASCII: a single byte from 0xA1, or a lead byte and its second.
    if (!Utf8ToCp932(character, unit) || unit.empty() || static_cast<uint8_t>(unit[0]) < 0x80 ||
        unit.size() != CharacterSize(unit, 0, kCharSetShiftJis))
      return false;
    cp932 += unit;
  }
  out = std::move(cp932);
  return true;
}

bool NameInCp932(std::string_view name, NameEncoding encoding, std::string& out) {
  std::string cp932, part;
  size_t from = 0;
  std::vector<size_t> cuts = NameSeparators(name, encoding);
  // The end of the name is added as a last cut so the final part is also converted: "a\\b" gives
  // cuts {1, 3}, parts "a" and "b", with the backslash copied between them.
  cuts.push_back(name.size());
  for (size_t cut : cuts) {
    if (!NamePartInCp932(name.substr(from, cut - from), encoding, part)) return false;
    cp932 += part;
    if (cut < name.size()) cp932 += name[cut];
    from = cut + 1;
  }
  out = std::move(cp932);
  return true;
}

NameEncoding MemberPathEncoding(std::string_view memberPath) {
  const NameEncoding encoding = EncodingOfName(memberPath);
  std::string scratch;
  // A UTF-8 path whose parts all convert stays UTF-8; otherwise it is read as CP932 only when its
  // bytes convert from CP932.
  if (encoding == NameEncoding::kCp932 || NameInCp932(memberPath, encoding, scratch))
    return encoding;
  return Cp932ToUtf8(memberPath, scratch) ? NameEncoding::kCp932 : encoding;
}

size_t FileNameOffset(std::string_view name) {
  const std::vector<size_t> at = NameSeparators(name);
  // "RES\\a.png" has its separator at 3, so the file name starts at 4.
  return at.empty() ? 0 : at.back() + 1;
}

std::string WithSlashSeparators(std::string_view name) {
  std::string out(name);
  for (size_t at : NameSeparators(name)) out[at] = '/';
  return out;
}

std::string FileNameOfPath(std::string_view path) {
  return std::string(path.substr(FileNameOffset(path)));
}

std::string FolderOfPath(std::string_view path) {
  return std::string(path.substr(0, FileNameOffset(path)));
}

std::string JoinGameNames(std::string_view folder, std::string_view name) {
  const NameEncoding folderEncoding = EncodingOfName(folder);
  std::string out;
  // When either name is ASCII or both read alike, the names are simply appended at the end.
  if (IsAsciiText(folder) || IsAsciiText(name) || folderEncoding == EncodingOfName(name)) {
    out.assign(folder);
  } else if (folderEncoding == NameEncoding::kCp932) {
    // A CP932 folder and a UTF-8 file name.
    std::string cp932;
    // Converting the CP932 folder to UTF-8 comes first; if that fails, the UTF-8 name is converted
    // to CP932.
    if (Cp932ToUtf8(folder, out)) return out.append(name);
    if (NamePartInCp932(name, NameEncoding::kUtf8, cp932)) return std::string(folder) + cp932;
    out.assign(folder);
  } else {
    // A UTF-8 folder and a CP932 file name.
    std::string utf8;
    // Converting the CP932 name to UTF-8 comes first; if that fails, the whole UTF-8 folder is
    // converted to CP932.
    if (Cp932ToUtf8(name, utf8)) return std::string(folder) + utf8;
    if (NameInCp932(folder, NameEncoding::kUtf8, out)) return out.append(name);
    out.assign(folder);
  }
  return out.append(name);
}

std::string FileNameKey(std::string_view name) {
  // kCharSetShiftJis keeps the second byte of a double-byte character from being upper-cased.
  return UpperAsciiLetters(
      name, EncodingOfName(name) == NameEncoding::kUtf8 ? kCharSetNone : kCharSetShiftJis);
}

std::string FileIdentity(const char* path) {
  if (path == nullptr || path[0] == '\0') return {};
  const StreamFunctionTable table = CurrentStreamTable();
  // The identity depends on which known set is installed; any other table falls back to the name
  // with a "name " prefix.
  if (SameStreamTable(table, PlainStreamTable())) return PlainFileIdentity(path);
  if (layerIdentify != nullptr && SameStreamTable(table, layerSet)) return layerIdentify(path);
  return std::string("name ") + path;
}

int OpenFileHandle(const char* path, int) {
  if (path == nullptr) return 0;
  StreamFunctionTable table = CurrentStreamTable();
  int32_t h = table.open(path, 0, 1, 0);
  if (h == 0) return 0;
  std::lock_guard<std::mutex> lock(filesMutex);
  // The table is stored with the handle so later reads and the close use the set that opened the
  // file.
  return openFiles.Add(std::make_unique<OpenFile>(OpenFile{table, h}));
}

int GetFileSizeByPath(const char* path) {
  if (path == nullptr) return -1;
  StreamFunctionTable table = CurrentStreamTable();
  int32_t h = table.open(path, 0, 1, 0);
  if (h == 0) return -1;
  int64_t size = table.seek(h, 0, 2) == 0 ? table.tell(h) : -1;
  table.close(h);
  // A size that failed stays -1; one above INT_MAX is also reported as -1.
  if (size > INT_MAX) return -1;
  return static_cast<int>(size);
}

int ReadFileHandle(void* buffer, int size, int handle) {
  OpenFile file;
  // A size of 0 returns 0 without touching the buffer, but only for a valid handle.
  if (!Lookup(handle, file) || size < 0) return -1;
  if (size == 0) return 0;
  if (buffer == nullptr) return -1;
  int64_t got = file.table.read(buffer, 1, static_cast<size_t>(size), file.handle);
  return got == size ? 0 : -1;
}

int CloseFileHandle(int handle) {
  std::unique_ptr<OpenFile> file;
  {
    std::lock_guard<std::mutex> lock(filesMutex);
    // Take removes the entry under the lock; the stream is closed after the lock is released.
    file = openFiles.Take(handle);
  }
  if (!file) return -1;
  file->table.close(file->handle);
  return 0;
}

int ReadTextLine(char* buffer, int bufferSize, int handle) {
  OpenFile file;
  if (!Lookup(handle, file) || buffer == nullptr || bufferSize <= 0) return -1;
  std::string line;
  bool any = false;
  bool newline = false;
  char chunk[256];
  while (!newline) {
    // The position before each chunk lets the seek below rewind to just past the newline: with
    // "\n" at index 9 of a chunk, used is 10 and the stream moves to start + 10.
    int64_t start = file.table.tell(file.handle);
    int64_t got = file.table.read(chunk, 1, sizeof chunk, file.handle);
    if (got <= 0) break;
    any = true;
    int64_t used = 0;
    while (used < got) {
      char c = chunk[used++];
      if (c == '\n') {
        newline = true;
        break;
      }
      line += c;
    }
    // Give back what follows the line, for the next call.
    if (newline && used < got) file.table.seek(file.handle, start + used, 0);
  }
  // Nothing was read, so this is the end of the file; the buffer is left empty.
  if (!any) {
    buffer[0] = '\0';
    return -1;
  }
  // A "\r" is dropped only before a "\n", not on a last line that has no newline.
  if (newline && !line.empty() && line.back() == '\r') line.pop_back();
  // The rest of a longer line has already been consumed; a bufferSize of 1 stores only the NUL.
  size_t keep = std::min(line.size(), static_cast<size_t>(bufferSize - 1));
  line.copy(buffer, keep);
  buffer[keep] = '\0';
  return 0;
}

void RegisterArchiveLayer(int (*init)(), int (*installStreamTable)(const StreamFunctionTable*),
                          int (*terminate)()) {
  // Only stores the pointers; they take effect at StartFileLayer.
  layerInit = init;
  layerInstall = installStreamTable;
  layerTerminate = terminate;
}

void RegisterFileIdentity(const StreamFunctionTable& set, std::string (*identify)(const char*)) {
  layerSet = set;
  layerIdentify = identify;
}

int StartFileLayer() {
  if (layerInstall == nullptr) {
    SetStreamTable(PlainStreamTable());
    return 0;
  }
  // The installer's result, given null, is what StartFileLayer returns.
  if (layerInit != nullptr) layerInit();  // -1 only says the layer was already started
  return layerInstall(nullptr);
}

void StopFileLayer() {
  if (layerTerminate != nullptr) layerTerminate();
}

}  // namespace kit
