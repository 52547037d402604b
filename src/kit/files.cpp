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

std::mutex filesMutex;
HandleTable<OpenFile> openFiles;

int (*layerInit)() = nullptr;
int (*layerInstall)(const StreamFunctionTable*) = nullptr;
int (*layerTerminate)() = nullptr;
StreamFunctionTable layerSet{};
std::string (*layerIdentify)(const char*) = nullptr;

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
  bool ok = table.seek(h, 0, 2) == 0;
  int64_t size = ok ? table.tell(h) : -1;
  ok = ok && size >= 0 && table.seek(h, 0, 0) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = size == 0 || table.read(out.data(), 1, out.size(), h) == size;
  }
  table.close(h);
  if (!ok) out.clear();
  return ok;
}

namespace {

// The CP932 form of a UTF-8 name with characters past ASCII; false (cp932 untouched) for any
// other name, which is CP932 already.
bool ConvertedToCp932(std::string_view name, std::string& cp932) {
  const bool wide =
      std::any_of(name.begin(), name.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
  return wide && IsValidUtf8(name) && Utf8ToCp932(name, cp932);
}

bool IsSeparatorByte(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string NameInCp932(std::string_view name) {
  std::string cp932;
  return ConvertedToCp932(name, cp932) ? cp932 : std::string(name);
}

namespace {

// Calls found(start, end) for each separator of a game name, in order: the bytes [start, end) of
// `name` (two for a UTF-8 "¥").
template <typename Found>
void ForEachNameSeparator(std::string_view name, Found found) {
  std::string cp932;
  if (!ConvertedToCp932(name, cp932)) {
    for (size_t at = FindNameSeparator(name, 0, SystemCharSet()); at != std::string_view::npos;
         at = FindNameSeparator(name, at + 1, SystemCharSet()))
      found(at, at + 1);
    return;
  }
  // The UTF-8 name and its CP932 form hold the same characters one for one: step through both,
  // taking the separators the CP932 form has ("¥", two bytes of UTF-8, is 0x5C there).
  for (size_t u = 0, c = 0; u < name.size() && c < cp932.size();) {
    const size_t start = u;
    DecodeUtf8(name, u);
    const bool pair =
        IsLeadByte(static_cast<uint8_t>(cp932[c]), SystemCharSet()) && c + 1 < cp932.size();
    if (!pair && IsSeparatorByte(cp932[c])) found(start, u);
    c += pair ? 2 : 1;
  }
}

}  // namespace

size_t FileNameOffset(std::string_view name) {
  size_t offset = 0;
  ForEachNameSeparator(name, [&offset](size_t, size_t end) { offset = end; });
  return offset;
}

std::string WithSlashSeparators(std::string_view name) {
  std::string out;
  size_t from = 0;
  ForEachNameSeparator(name, [&](size_t start, size_t end) {
    out.append(name.substr(from, start - from));
    out += '/';
    from = end;
  });
  out.append(name.substr(from));
  return out;
}

std::string FileNameOfPath(std::string_view path) {
  return std::string(path.substr(FileNameOffset(path)));
}

std::string FileNameKey(std::string_view name) {
  const bool utf8 = IsValidUtf8(name);
  std::string key(name);
  for (size_t i = 0; i < key.size(); ++i) {
    const auto c = static_cast<uint8_t>(key[i]);
    if (!utf8 && IsCp932LeadByte(c)) {
      ++i;  // its second byte may be a letter's code, and is part of another character
    } else if (c >= 'a' && c <= 'z') {
      key[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return key;
}

std::string FileIdentity(const char* path) {
  if (path == nullptr || path[0] == '\0') return {};
  const StreamFunctionTable table = CurrentStreamTable();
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
  return openFiles.Add(std::make_unique<OpenFile>(OpenFile{table, h}));
}

int GetFileSizeByPath(const char* path) {
  if (path == nullptr) return -1;
  StreamFunctionTable table = CurrentStreamTable();
  int32_t h = table.open(path, 0, 1, 0);
  if (h == 0) return -1;
  int64_t size = table.seek(h, 0, 2) == 0 ? table.tell(h) : -1;
  table.close(h);
  if (size > INT_MAX) return -1;
  return static_cast<int>(size);
}

int ReadFileHandle(void* buffer, int size, int handle) {
  OpenFile file;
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
  if (!any) {
    buffer[0] = '\0';
    return -1;
  }
  if (newline && !line.empty() && line.back() == '\r') line.pop_back();
  size_t keep = std::min(line.size(), static_cast<size_t>(bufferSize - 1));
  line.copy(buffer, keep);
  buffer[keep] = '\0';
  return 0;
}

void RegisterArchiveLayer(int (*init)(), int (*installStreamTable)(const StreamFunctionTable*),
                          int (*terminate)()) {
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
  if (layerInit != nullptr) layerInit();  // -1 only says the layer was already started
  return layerInstall(nullptr);
}

void StopFileLayer() {
  if (layerTerminate != nullptr) layerTerminate();
}

}  // namespace kit
