/*
 * Checks a stored file's header bytes against the encoding its manifest kind requires, and returns
 * a StoredFormat whose problem is empty when they match. CheckStoredFormat picks the PNG, BMP or
 * WAV check by kind, and gives an empty result for every other kind. The checks share Le, a
 * little-endian reader, and Starts, a prefix match that returns false when the text would run past
 * the end.
 */
#include "data/stored_formats.h"

#include <cstring>

namespace datatest {

namespace {

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

bool Starts(const std::vector<uint8_t>& b, size_t at, const char* text) {
  size_t n = std::strlen(text);
  return b.size() >= at + n && std::memcmp(b.data() + at, text, n) == 0;
}

StoredFormat Png(const std::vector<uint8_t>& b) {
  StoredFormat f;
  if (b.size() < 33 || !Starts(b, 0, "\x89PNG\r\n\x1a\n") || !Starts(b, 12, "IHDR")) {
    f.problem = "not a PNG";
  } else if (b[24] != 8 || (b[25] != 2 && b[25] != 6)) {
    f.problem = "not an 8-bit RGB or RGBA PNG";
  }
  // pngHasAlpha is set only when no problem was found and the colour type is 6.
  f.pngHasAlpha = f.problem.empty() && b[25] == 6;
  return f;
}

StoredFormat Bmp(const std::vector<uint8_t>& b) {
  StoredFormat f;
  if (b.size() < 54 || !Starts(b, 0, "BM")) {
    f.problem = "not a BMP";
  } else if (Le(b, 14, 4) < 40 || Le(b, 28, 2) != 24 || Le(b, 30, 4) != 0) {
    f.problem = "not a 24-bit uncompressed BMP";
  }
  return f;
}

StoredFormat Wav(const std::vector<uint8_t>& b) {
  StoredFormat f;
  if (b.size() < 12 || !Starts(b, 0, "RIFF") || !Starts(b, 8, "WAVE")) {
    f.problem = "not a RIFF WAVE file";
    return f;
  }
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t size = Le(b, at + 4, 4);
    if (Starts(b, at, "fmt ")) {
      // A fmt chunk that is too short ends the walk and is reported as "no fmt chunk".
      if (size < 16 || at + 24 > b.size()) break;
      // Only the first fmt chunk is judged: it needs format tag 1 and 16 bits per sample at offset
      // 22.
      if (Le(b, at + 8, 2) != 1 || Le(b, at + 22, 2) != 16) f.problem = "not PCM 16-bit";
      return f;
    }
    at += 8 + static_cast<size_t>(size) + (size & 1);
  }
  f.problem = "no fmt chunk";
  return f;
}

}  // namespace

StoredFormat CheckStoredFormat(gamedata::Kind kind, const std::vector<uint8_t>& bytes) {
  if (kind == gamedata::Kind::Png) return Png(bytes);
  if (gamedata::IsBmp(kind)) return Bmp(bytes);
  if (kind == gamedata::Kind::Wav) return Wav(bytes);
  return {};
}

}  // namespace datatest
