// Texture files for the mesh loaders' tests. Pictures of one colour, as small as their formats
// allow whatever the picture's size: an 8-bit RLE BMP (runs of 255 pixels) and a 1-bit palette
// PNG (rows deflated); a 4096 x 4096 picture takes some 150 KB as a BMP and 2 KB as a PNG. And
// many spellings of one file name.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testutil {

// An 8-bit RLE BMP of w x h pixels of colour (r, g, b).
inline std::string SolidBmp(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::string bmp(58, '\0');
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bmp[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(10, 58, 4);  // pixels after the headers and the one palette entry
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(w), 4);
  put(22, static_cast<uint32_t>(h), 4);
  put(26, 1, 2);
  put(28, 8, 2);
  put(30, 1, 4);  // RLE8
  put(46, 1, 4);  // one colour
  bmp[54] = static_cast<char>(b);
  bmp[55] = static_cast<char>(g);
  bmp[56] = static_cast<char>(r);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; x += 255) {
      bmp += static_cast<char>(std::min(255, w - x));
      bmp += '\0';
    }
    bmp += std::string("\0\0", 2);  // end of the row
  }
  bmp += std::string("\0\1", 2);  // end of the picture
  put(2, static_cast<uint32_t>(bmp.size()), 4);
  return bmp;
}

// A 1-bit palette PNG of w x h pixels of colour (r, g, b).
inline std::string SolidPng(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  auto put32 = [](std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>(v >> (8 * i));
  };
  auto chunk = [&](const char* type, const std::string& body) {
    put32(png, static_cast<uint32_t>(body.size()));
    const std::string typed = std::string(type, 4) + body;
    png += typed;
    put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                           static_cast<uInt>(typed.size()))));
  };
  std::string ihdr;
  put32(ihdr, w);
  put32(ihdr, h);
  ihdr += std::string("\x01\x03\0\0\0", 5);  // 1 bit, palette, deflate, no filter, no interlace
  chunk("IHDR", ihdr);
  chunk("PLTE", std::string{static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)});
  const std::vector<uint8_t> rows(static_cast<size_t>(h) * (1 + (w + 7) / 8), 0);
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9);
  chunk("IDAT",
        std::string(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize)));
  chunk("IEND", "");
  return png;
}

// "￢￢￢" (U+FFE2 three times) in UTF-8, as it is named on disk.
inline const std::string kNotThrice = "\xEF\xBF\xA2\xEF\xBF\xA2\xEF\xBF\xA2";

// Sixteen spellings of the file name kNotThrice + rest that differ in more than letter case, all
// of which the plain file layer turns into that one UTF-8 name: fifteen of the 27 ways of writing
// the three characters in CP932 (U+FFE2 has three codes, 0x81CA, 0xEEF9 and 0xFA54), and UTF-8;
// every other one with `rest` in upper case.
inline std::vector<std::string> NotThriceSpellings(const std::string& rest) {
  std::string upper = rest;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  const char* codes[] = {"\x81\xCA", "\xEE\xF9", "\xFA\x54"};
  std::vector<std::string> names;
  for (int k = 0; k < 15; ++k)
    names.push_back(std::string(codes[k % 3]) + codes[k / 3 % 3] + codes[k / 9] +
                    (k & 1 ? upper : rest));
  names.push_back(kNotThrice + upper);
  return names;
}

}  // namespace testutil
