// Fuzz target for the CP932 conversions: any bytes, as CP932 or as UTF-8, convert without
// touching memory outside the texts, and the promised relations hold: byte counts agree with the
// converted length, a cut never exceeds its limit nor splits a character, converted text is
// valid UTF-8; CP932 texts have equal character keys where they read as the same characters.
// Read as a game name for a file, the bytes keep their cuts on disk and in CP932.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kit/cp932.h"
#include "kit/files.h"
#include "kit/plain_files.h"

namespace {

size_t Characters(std::string_view utf8) {
  size_t count = 0;
  for (size_t at = 0; at < utf8.size(); ++count) kit::DecodeUtf8(utf8, at);
  return count;
}

}  // namespace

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

  // A text's character key is made exactly where the strict conversion reads it, and its
  // characters written again in CP932 (the converter's spellings), read as the same characters,
  // have the same key.
  std::string key, again, againRead, againKey;
  const bool keyed = kit::Cp932CharacterKey(text, key);
  if (keyed != kit::Cp932ToUtf8(text, strict)) std::abort();
  if (keyed && kit::Utf8ToCp932(strict, again) && kit::Cp932ToUtf8(again, againRead) &&
      againRead == strict && (!kit::Cp932CharacterKey(again, againKey) || againKey != key))
    std::abort();

  // The name on disk has a "/" for each separator and no other.
  const kit::NameEncoding encoding = kit::EncodingOfName(text);
  const std::vector<size_t> cuts = kit::NameSeparators(text, encoding);
  const std::string disk = kit::ToDiskName(text);
  if (static_cast<size_t>(std::count(disk.begin(), disk.end(), '/')) != cuts.size()) std::abort();
  // Each part's CP932 form holds no separator and, from UTF-8, reads back as as many characters
  // (none dropped, none written as two); the whole name's keeps every cut.
  size_t from = 0;
  for (size_t i = 0; i <= cuts.size(); ++i) {
    const size_t to = i < cuts.size() ? cuts[i] : text.size();
    const std::string_view part = text.substr(from, to - from);
    from = to + 1;
    std::string inCp932, back;
    if (!kit::NamePartInCp932(part, encoding, inCp932)) continue;
    if (!kit::NameSeparators(inCp932, kit::NameEncoding::kCp932).empty()) std::abort();
    if (encoding == kit::NameEncoding::kUtf8 &&
        (!kit::Cp932ToUtf8(inCp932, back) || Characters(back) != Characters(part)))
      std::abort();
  }
  std::string whole;
  if (kit::NameInCp932(text, encoding, whole) &&
      kit::NameSeparators(whole, kit::NameEncoding::kCp932).size() != cuts.size())
    std::abort();
  return 0;
}
