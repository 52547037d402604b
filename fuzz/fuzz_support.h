// Shared by the fuzz targets: a private working folder per fuzzing process, so the targets that
// read the game's files from the working folder never touch anyone else's.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

// Moves into a fresh temporary folder (once per process).
inline void EnterPrivateFolder() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  std::string pattern = "/tmp/zuvo_fuzz_XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
}

inline void WriteFile(const char* path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace fuzzsupport
