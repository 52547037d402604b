// File attribute tests and the working folder. Names are the program's: "\" separators, relative
// to the working folder, CP932 or UTF-8 text turned into the name on disk as the file layer turns
// it (kit::ToDiskName); a name that does not exist as written is resolved component by component
// without regard to ASCII case.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kit/plain_files.h"
#include "win32/win32.h"

namespace {

bool Exists(const std::string& path, struct stat* st) { return ::stat(path.c_str(), st) == 0; }

// The name on disk for a program path, or the path as written when nothing matches.
std::string ResolvePath(const char* path) {
  // A CP932 character whose second byte is 0x5C ("表", "ソ") is no separator.
  const std::string name = kit::ToDiskName(path);
  struct stat st {};
  if (name.empty() || Exists(name, &st)) return name;
  std::string resolved = name[0] == '/' ? "/" : "";
  size_t pos = name[0] == '/' ? 1 : 0;
  while (pos <= name.size()) {
    size_t slash = name.find('/', pos);
    if (slash == std::string::npos) slash = name.size();
    std::string part = name.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    std::string candidate = resolved + part;
    if (!Exists(candidate, &st) && part != "." && part != "..") {
      DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
      if (dir != nullptr) {
        while (dirent* e = ::readdir(dir)) {
          if (::strcasecmp(e->d_name, part.c_str()) == 0) {
            candidate = resolved + e->d_name;
            break;
          }
        }
        ::closedir(dir);
      }
    }
    resolved = candidate;
    if (slash < name.size()) resolved += '/';
  }
  return resolved;
}

}  // namespace

DWORD GetFileAttributesA(LPCSTR path) {
  if (path == nullptr || path[0] == '\0') return INVALID_FILE_ATTRIBUTES;
  struct stat st {};
  if (!Exists(ResolvePath(path), &st)) return INVALID_FILE_ATTRIBUTES;
  return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

BOOL PathFileExistsA(LPCSTR path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (path == nullptr) return FALSE;
  return ::chdir(ResolvePath(path).c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  char here[4096];
  if (::getcwd(here, sizeof here) == nullptr) return 0;
  DWORD length = static_cast<DWORD>(std::strlen(here));
  // Too small a buffer: nothing is written and the size needed (with its NUL) is returned.
  if (buffer == nullptr || bufferLength <= length) return length + 1;
  std::memcpy(buffer, here, length + 1);
  return length;
}
