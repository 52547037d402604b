#include "frame/bonus_text.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "kit/file_replace.h"
#include "kit/files.h"
#include "win32/win32.h"

namespace game {

namespace {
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

  // Written beside its place and put there once whole: a write that fails leaves no partial
  // file behind.
  if (!kit::ReplaceFileContents(kBonusTextName, buffer)) return 0;
  return 1;
}

}  // namespace game
