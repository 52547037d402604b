#include "kit/cp932.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <unordered_map>

namespace kit {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Each thread's converters, opened on first use and kept (iconv's are not to be shared between
// threads): to CP932 from UTF-8, and back.
struct Converters {
  iconv_t toCp932 = kNoConverter;
  iconv_t fromCp932 = kNoConverter;
  ~Converters() { Close(); }
  void Close() {
    if (toCp932 != kNoConverter) iconv_close(toCp932);
    if (fromCp932 != kNoConverter) iconv_close(fromCp932);
    toCp932 = kNoConverter;
    fromCp932 = kNoConverter;
  }
};
thread_local Converters converters;

iconv_t Converter(iconv_t& slot, const char* to, const char* from) {
  if (slot == kNoConverter) slot = iconv_open(to, from);
  return slot;
}
iconv_t ToCp932() { return Converter(converters.toCp932, "CP932", "UTF-8"); }
iconv_t FromCp932() { return Converter(converters.fromCp932, "UTF-8", "CP932"); }

// Converts one unit (one character's bytes) with cd into out (room for outSize bytes). Returns
// the number of bytes written, or 0 when the unit cannot be converted.
size_t ConvertUnit(iconv_t cd, const char* unit, size_t unitSize, char* out, size_t outSize) {
  if (cd == kNoConverter) return 0;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(unit);
  size_t inLeft = unitSize;
  char* dst = out;
  size_t outLeft = outSize;
  if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return 0;
  // Flush any shift state (CP932 has none, but keep the converter clean).
  iconv(cd, nullptr, nullptr, &dst, &outLeft);
  return outSize - outLeft;
}

// The UTF-8 bytes of a code point into out[4]; returns their number.
size_t EncodeUtf8(char32_t cp, char* out) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// The CP932 bytes of one code point into out[2]; returns 1 or 2, or 0 when CP932 has no form.
size_t EncodeCp932(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp == kReplacement) return 0;
  char utf8[4];
  size_t utf8Size = EncodeUtf8(cp, utf8);
  char buf[8];
  size_t n = ConvertUnit(ToCp932(), utf8, utf8Size, buf, sizeof buf);
  if (n == 0 || n > 2) return 0;
  out[0] = buf[0];
  if (n == 2) out[1] = buf[1];
  return n;
}

}  // namespace

char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  const auto b0 = static_cast<uint8_t>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra;
  char32_t cp;
  char32_t minimum;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, cp = b0 & 0x1F, minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, cp = b0 & 0x0F, minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return kReplacement;
  }
  if (pos + static_cast<size_t>(extra) >= text.size()) {
    ++pos;
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<uint8_t>(text[pos + static_cast<size_t>(i)]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += static_cast<size_t>(extra) + 1;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  char buf[4];
  out.append(buf, EncodeUtf8(cp, buf));
}

int Cp932CharLength(char32_t cp) {
  if (cp < 0x80) return 1;
  if (cp >= 0xFF61 && cp <= 0xFF9F) return 1;  // half-width katakana
  char buf[2];
  size_t n = EncodeCp932(cp, buf);
  return n == 2 ? 2 : 1;
}

std::string Utf8ToCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = DecodeUtf8(utf8, pos);
    char buf[2];
    size_t n = EncodeCp932(cp, buf);
    if (n == 0) {
      out.push_back('?');
    } else {
      out.append(buf, n);
    }
  }
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() * 3 / 2 + 1);
  iconv_t cd = FromCp932();
  size_t pos = 0;
  while (pos < cp932.size()) {
    const auto b = static_cast<uint8_t>(cp932[pos]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++pos;
      continue;
    }
    size_t unit = IsCp932LeadByte(b) ? 2 : 1;
    if (pos + unit > cp932.size()) {
      AppendUtf8(out, kReplacement);
      ++pos;
      continue;
    }
    char buf[8];
    size_t n = ConvertUnit(cd, cp932.data() + pos, unit, buf, sizeof buf);
    if (n == 0) {
      AppendUtf8(out, kReplacement);
      ++pos;  // resynchronise on the next byte
      continue;
    }
    out.append(buf, n);
    pos += unit;
  }
  return out;
}

size_t Cp932Length(std::string_view utf8) {
  size_t length = 0;
  size_t pos = 0;
  while (pos < utf8.size()) length += static_cast<size_t>(Cp932CharLength(DecodeUtf8(utf8, pos)));
  return length;
}

std::string_view CutAtCp932Bytes(std::string_view utf8, size_t maxBytes) {
  size_t used = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t next = pos;
    size_t n = static_cast<size_t>(Cp932CharLength(DecodeUtf8(utf8, next)));
    if (used + n > maxBytes) break;
    used += n;
    pos = next;
  }
  return utf8.substr(0, pos);
}

void CloseCp932Converters() { converters.Close(); }

namespace {

// One whole conversion with one of the thread's converters; true when the whole input converted.
bool Convert(iconv_t cd, std::string_view in, std::string& out) {
  if (cd == kNoConverter) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string result;
  result.resize(in.size() * 4 + 8);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = result.data();
  size_t dstLeft = result.size();
  size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  bool ok = rc != static_cast<size_t>(-1) && srcLeft == 0;
  if (ok) ok = iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
  if (!ok) return false;
  result.resize(result.size() - dstLeft);
  out = std::move(result);
  return true;
}

// Every CP932 unit (a single byte, or a lead byte and the byte after it, as code lead << 8 |
// second) written as the first unit in code order that reads as the same character, or
// kUnassigned where the strict conversion reads no character.
constexpr uint16_t kUnassigned = 0xFFFF;  // 0xFF is neither a character nor a lead byte
using UnitTable = std::array<uint16_t, 0x10000>;

const UnitTable& FirstSpellings() {
  static const std::unique_ptr<UnitTable> table = [] {
    auto units = std::make_unique<UnitTable>();
    units->fill(kUnassigned);
    std::unordered_map<std::string, uint16_t> first;  // a character in UTF-8 -> its first unit
    const auto take = [&](uint16_t code, std::string_view unit) {
      std::string utf8;
      if (!Convert(FromCp932(), unit, utf8)) return;
      (*units)[code] = first.emplace(std::move(utf8), code).first->second;
    };
    for (int b = 0; b < 0x100; ++b) {
      if (IsCp932LeadByte(static_cast<uint8_t>(b))) continue;
      const char unit = static_cast<char>(b);
      take(static_cast<uint16_t>(b), std::string_view(&unit, 1));
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsCp932LeadByte(static_cast<uint8_t>(lead))) continue;
      for (int second = 0; second < 0x100; ++second) {
        const char unit[2] = {static_cast<char>(lead), static_cast<char>(second)};
        take(static_cast<uint16_t>(lead << 8 | second), std::string_view(unit, 2));
      }
    }
    return units;
  }();
  return *table;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    size_t n;
    uint32_t cp;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    if (n >= text.size() - i) return false;
    for (size_t k = 1; k <= n; ++k) {
      uint8_t c = static_cast<uint8_t>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += n + 1;
  }
  return true;
}

bool Cp932ToUtf8(std::string_view in, std::string& out) { return Convert(FromCp932(), in, out); }

bool Utf8ToCp932(std::string_view in, std::string& out) { return Convert(ToCp932(), in, out); }

bool Cp932CharacterKey(std::string_view cp932, std::string& out) {
  const UnitTable& units = FirstSpellings();
  std::string key;
  key.reserve(cp932.size());
  for (size_t at = 0; at < cp932.size();) {
    const auto b = static_cast<uint8_t>(cp932[at]);
    uint16_t code = b;
    if (IsCp932LeadByte(b)) {
      if (at + 1 == cp932.size()) return false;  // a lone lead byte at the end
      code = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(cp932[at + 1]));
    }
    const uint16_t first = units[code];
    if (first == kUnassigned) return false;
    if (first > 0xFF) key.push_back(static_cast<char>(first >> 8));
    key.push_back(static_cast<char>(first & 0xFF));
    at += code > 0xFF ? 2 : 1;
  }
  out = std::move(key);
  return true;
}

}  // namespace kit
