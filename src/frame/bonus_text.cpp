#include "frame/bonus_text.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "kit/files.h"
#include "win32/win32.h"

namespace game {

namespace {
constexpr const char* kBonusTextName = "おまけ.txt";
constexpr const char* kBonusTextSource = "UDT\\おまけ.txt";
}  // namespace

int CopyBonusText() {
  if (GetFileAttributesA(kBonusTextName) != INVALID_FILE_ATTRIBUTES) return 0;
  // A missing or unreadable source writes nothing.
  int handle = kit::OpenFileHandle(kBonusTextSource, 0);
  if (handle == 0) return 0;
  int size = kit::GetFileSizeByPath(kBonusTextSource);
  if (size < 0) {
    kit::CloseFileHandle(handle);
    return 0;
  }
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  int read = kit::ReadFileHandle(buffer.data(), size, handle);
  kit::CloseFileHandle(handle);
  if (read != 0) return 0;

  FILE* file = std::fopen(kBonusTextName, "a+b");
  if (file == nullptr) return 0;
  size_t written = size > 0 ? std::fwrite(buffer.data(), 1, buffer.size(), file) : 0;
  bool closed = std::fclose(file) == 0;
  if (written != buffer.size() || !closed) {
    // A write that failed part way leaves no partial file behind.
    std::remove(kBonusTextName);
    return 0;
  }
  return 1;
}

}  // namespace game
