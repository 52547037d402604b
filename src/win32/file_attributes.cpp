// File attribute tests and the working folder. Names are the program's: "\" separators, relative
// to the working folder, CP932 or UTF-8 text, found on disk as the file layer finds them
// (kit::ResolveGameName: as they read, else part by part as they read or as their bytes stand, or
// without regard to ASCII case).
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kit/plain_files.h"
#include "win32/win32.h"

namespace {

bool Exists(const std::string& path, struct stat* st) { return ::stat(path.c_str(), st) == 0; }

}  // namespace

DWORD GetFileAttributesA(LPCSTR path) {
  if (path == nullptr || path[0] == '\0') return INVALID_FILE_ATTRIBUTES;
  struct stat st {};
  if (!Exists(kit::ResolveGameName(path), &st)) return INVALID_FILE_ATTRIBUTES;
  return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

BOOL PathFileExistsA(LPCSTR path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
}

BOOL SetCurrentDirectoryA(LPCSTR path) { return kit::PlainFileChDir(path) == 0 ? TRUE : FALSE; }

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  char here[4096];
  if (::getcwd(here, sizeof here) == nullptr) return 0;
  DWORD length = static_cast<DWORD>(std::strlen(here));
  // Too small a buffer: nothing is written and the size needed (with its NUL) is returned.
  if (buffer == nullptr || bufferLength <= length) return length + 1;
  std::memcpy(buffer, here, length + 1);
  return length;
}
