#include "kit/files.h"

#include <cstdio>
#include <string>

namespace kit {

// Loose files only for now: "\" separators become "/".
bool LoadFileBytes(const char* path, std::vector<uint8_t>& out) {
  out.clear();
  if (path == nullptr) return false;
  std::string name(path);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) return false;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace kit
