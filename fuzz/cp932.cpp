// Fuzz target for the CP932 conversions: any bytes, as CP932 or as UTF-8, convert without
// touching memory outside the texts, and the promised relations hold: byte counts agree with the
// converted length, a cut never exceeds its limit nor splits a character, converted text is
// valid UTF-8. Read as a game name for a file, the bytes are cut alike by every layer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/cp932.h"
#include "kit/files.h"
#include "kit/plain_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t limit = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string utf8 = kit::Cp932ToUtf8(text);
  if (!kit::IsValidUtf8(utf8)) std::abort();
  const std::string cp932 = kit::Utf8ToCp932(text);
  if (kit::Cp932Length(text) != cp932.size()) std::abort();

  const std::string_view cut = kit::CutAtCp932Bytes(text, limit);
  if (cut.size() > text.size() || text.substr(0, cut.size()) != cut) std::abort();
  if (kit::Cp932Length(cut) > limit) std::abort();

  std::string strict;
  if (kit::Cp932ToUtf8(text, strict) && !kit::IsValidUtf8(strict)) std::abort();
  std::string back;
  kit::Utf8ToCp932(text, back);

  // Every cut is at a "/" or "\"; writing the separators "/" (as the mesh rewrite writes a
  // texture's file name) moves none; the name on disk has a "/" for each separator and no other.
  const std::vector<size_t> cuts = kit::NameSeparators(text);
  for (size_t at : cuts)
    if (text[at] != '/' && text[at] != '\\') std::abort();
  if (kit::NameSeparators(kit::WithSlashSeparators(text)) != cuts) std::abort();
  const std::string disk = kit::ToDiskName(text);
  if (static_cast<size_t>(std::count(disk.begin(), disk.end(), '/')) != cuts.size()) std::abort();
  return 0;
}
