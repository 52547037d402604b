#include "kit/cp932.h"

#include <iconv.h>

namespace kit {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t toCp932 = kNoConverter;
iconv_t fromCp932 = kNoConverter;

iconv_t Converter(iconv_t& slot, const char* to, const char* from) {
  if (slot == kNoConverter) slot = iconv_open(to, from);
  return slot;
}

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
  size_t n = ConvertUnit(Converter(toCp932, "CP932", "UTF-8"), utf8, utf8Size, buf, sizeof buf);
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
  iconv_t cd = Converter(fromCp932, "UTF-8", "CP932");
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

void CloseCp932Converters() {
  if (toCp932 != kNoConverter) iconv_close(toCp932);
  if (fromCp932 != kNoConverter) iconv_close(fromCp932);
  toCp932 = kNoConverter;
  fromCp932 = kNoConverter;
}

namespace {

// One iconv conversion; true when the whole input converted.
bool Convert(const char* from, const char* to, std::string_view in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result;
  result.resize(in.size() * 4 + 8);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = result.data();
  size_t dstLeft = result.size();
  size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  bool ok = rc != static_cast<size_t>(-1) && srcLeft == 0;
  if (ok) ok = iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!ok) return false;
  result.resize(result.size() - dstLeft);
  out = std::move(result);
  return true;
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

bool Cp932ToUtf8(std::string_view in, std::string& out) {
  return Convert("CP932", "UTF-8", in, out);
}

bool Utf8ToCp932(std::string_view in, std::string& out) {
  return Convert("UTF-8", "CP932", in, out);
}

}  // namespace kit
