/*
 * Decodes BMP bytes into a row-major array of keyed 32-bit pixels with the top row first, and
 * writes 24-bit BMP files. DecodeBmp checks the header with ParseHeader and counts the pixels. It
 * then tries SDL's loader for plain and bit-field files other than 16-bit, and falls back to the
 * own decoder, which splits into DecodeUncompressed and DecodeRle. Each decode path first passes
 * ParseHeader, so pixel buffers are sized only from checked dimensions. EncodeBmp24 stands apart
 * and writes a bottom-up file behind a 54-byte header.
 */
#include "kit/bmp_codec.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kit/image.h"
#include "kit/raster.h"

namespace kit {

namespace {

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

uint32_t Rd16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t Rd32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct BmpHeader {
  size_t pixelOffset = 0;
  int width = 0, height = 0;
  bool topDown = false;
  int bpp = 0;
  uint32_t compression = kBiRgb;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  uint32_t palette[256] = {};     // 0x00RRGGBB; entries past the file's count stay black
};

// Reads and checks the headers (sizes, variants, palette and pixel data inside the file).
bool ParseHeader(const uint8_t* data, size_t size, BmpHeader& h) {
  // 26 bytes cover the 14-byte file header plus the smallest, 12-byte, info header.
  if (data == nullptr || size < 26 || data[0] != 'B' || data[1] != 'M') return false;
  h.pixelOffset = Rd32(data + 10);
  uint32_t infoSize = Rd32(data + 14);
  // Bounding the info header by the file size keeps later header reads inside the data; a 40-byte
  // header needs 54 bytes.
  if (infoSize < 12 || infoSize > size - 14) return false;
  int64_t w, hh;
  uint32_t planes, clrUsed = 0;
  size_t paletteAt = 14 + static_cast<size_t>(infoSize);
  int entrySize = 4;
  // The core header has 16-bit unsigned sizes and 3-byte palette entries, and no compression
  // field, so compression stays plain RGB.
  if (infoSize == 12) {  // OS/2 1.x core header
    w = Rd16(data + 18);
    hh = Rd16(data + 20);
    planes = Rd16(data + 22);
    h.bpp = static_cast<int>(Rd16(data + 24));
    entrySize = 3;
  } else if (infoSize >= 40) {
    // Read as signed: a negative height marks a top-down file.
    w = static_cast<int32_t>(Rd32(data + 18));
    hh = static_cast<int32_t>(Rd32(data + 22));
    planes = Rd16(data + 26);
    h.bpp = static_cast<int>(Rd16(data + 28));
    h.compression = Rd32(data + 30);
    clrUsed = Rd32(data + 46);
    if (infoSize == 64 && h.compression > kBiRle4) return false;  // OS/2 2.x Huffman, RLE24
    if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
      // After a 40-byte header the masks follow it at offset 54, and the palette moves past them,
      // checked against the file size. Larger headers hold the masks inside.
      size_t masksAt = 54;
      if (infoSize == 40) {
        paletteAt += h.compression == kBiAlphaBitfields ? 16 : 12;
        if (paletteAt > size) return false;
      }
      if (infoSize < 52 && infoSize != 40) return false;
      for (int i = 0; i < 3; ++i) h.masks[i] = Rd32(data + masksAt + 4 * i);
    }
  } else {
    return false;
  }
  if (planes != 1) return false;
  h.topDown = hh < 0;
  if (hh < 0) hh = -hh;
  // These limits bound the pixel buffer before anything is allocated; the product is taken in 64
  // bits.
  if (w <= 0 || hh <= 0 || w > kMaxImageSide || hh > kMaxImageSide || w * hh > kMaxImagePixels)
    return false;
  h.width = static_cast<int>(w);
  h.height = static_cast<int>(hh);

  switch (h.compression) {
    case kBiRgb:
      if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32)
        return false;
      break;
    case kBiRle8:
      // RLE must be bottom-up, because DecodeRle writes rows from the bottom.
      if (h.bpp != 8 || h.topDown) return false;
      break;
    case kBiRle4:
      if (h.bpp != 4 || h.topDown) return false;
      break;
    case kBiBitfields:
    case kBiAlphaBitfields:
      if (h.bpp != 16 && h.bpp != 32) return false;
      break;
    default: return false;
  }
  if (h.compression == kBiRgb && h.bpp == 16) {
    h.masks[0] = 0x7c00;
    h.masks[1] = 0x03e0;
    h.masks[2] = 0x001f;
  } else if (h.compression == kBiRgb && h.bpp == 32) {
    h.masks[0] = 0xff0000;
    h.masks[1] = 0x00ff00;
    h.masks[2] = 0x0000ff;
  }

  if (h.bpp <= 8) {
    // At most 2^bpp entries and no more than the file holds; an 8-bit file with clrUsed 0 asks for
    // 256, clipped to what fits before the end.
    uint32_t count = clrUsed != 0 ? std::min<uint32_t>(clrUsed, 1u << h.bpp) : 1u << h.bpp;
    if (paletteAt > size) return false;
    count = std::min<uint32_t>(count, static_cast<uint32_t>((size - paletteAt) / entrySize));
    if (count == 0) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = data + paletteAt + static_cast<size_t>(i) * entrySize;
      h.palette[i] = PackRgb(e[2], e[1], e[0]);
    }
  }

  // Uncompressed rows are padded to 4 bytes, so width 5 at 24 bpp takes (120 + 31) / 32 * 4 = 16
  // bytes, and all rows must fit. RLE data is checked as it is read.
  if (h.pixelOffset >= size) return false;
  if (h.compression == kBiRgb || h.compression == kBiBitfields ||
      h.compression == kBiAlphaBitfields) {
    size_t stride = ((static_cast<size_t>(h.width) * h.bpp + 31) / 32) * 4;
    if (stride * h.height > size - h.pixelOffset) return false;  // truncated
  }
  return true;
}

// One channel of a bit-field pixel scaled to 8 bits by repeating its bits (5 bits: v<<3 | v>>2).
struct MaskChannel {
  int shift = 0, bits = 0;
  uint32_t mask = 0;
  // Finds the lowest set bit and the run of set bits above it: 0x03e0 gives shift 5 and 5 bits,
  // 0x07e0 gives shift 5 and 6 bits.
  explicit MaskChannel(uint32_t m) : mask(m) {
    if (m == 0) return;
    while (((m >> shift) & 1u) == 0) ++shift;
    while (bits < 32 - shift && ((m >> (shift + bits)) & 1u) != 0) ++bits;
  }
  int Get(uint32_t px) const {
    if (bits == 0) return 0;
    uint32_t v = (px & mask) >> shift;
    if (bits >= 8) return static_cast<int>((v >> (bits - 8)) & 0xff);
    v &= (1u << bits) - 1;
    int r = 0;
    // Repeats v downward from the top. For 6 bits, s takes 2 then -4, so r = v<<2 | v>>4; for 1
    // bit, a set value fills all eight bits.
    for (int s = 8 - bits; s > -bits; s -= bits)
      r |= s >= 0 ? static_cast<int>(v << s) : static_cast<int>(v >> -s);
    return r & 0xff;
  }
};

// A row of plain 32-bit pixels (B, G, R, unused) keyed: the 4th byte dropped, black the key.
void KeyRow32(const uint8_t* src, uint32_t* row, int width) {
  int x = 0;
#if defined(__SSE2__)
  // Takes four pixels at a time, keeping the low 24 bits and giving 0xff in the top byte to each
  // pixel that is not black; black stays 0.
  const __m128i rgb = _mm_set1_epi32(0x00ffffff),
                opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const __m128i zero = _mm_setzero_si128();
  for (; x + 4 <= width; x += 4) {
    __m128i px = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x)), rgb);
    __m128i black = _mm_cmpeq_epi32(px, zero);
    px = _mm_or_si128(px, _mm_andnot_si128(black, opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), px);
  }
#endif
  for (; x < width; ++x) {
    uint32_t px;
    std::memcpy(&px, src + 4 * x, 4);
    row[x] = KeyedPixel(px);
  }
}

// A row of 24-bit pixels (B, G, R) keyed. Four bytes are read at a time while a whole pixel
// follows inside the row; the row's last pixel is read byte by byte.
void KeyRow24(const uint8_t* src, uint32_t* row, int width) {
  int x = 0;
  // Stops one pixel short so the four-byte read never passes the row's last byte.
  for (; x + 1 < width; ++x) {
    uint32_t px;
    std::memcpy(&px, src + 3 * x, 4);
    row[x] = KeyedPixel(px);  // the 4th byte (the next pixel's blue) is dropped
  }
  for (; x < width; ++x) {
    const uint8_t* p = src + 3 * x;
    row[x] = KeyedPixel(PackRgb(p[2], p[1], p[0]));
  }
}

void DecodeUncompressed(const uint8_t* data, const BmpHeader& h, uint32_t* out) {
  size_t stride = ((static_cast<size_t>(h.width) * h.bpp + 31) / 32) * 4;
  MaskChannel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
  bool plain32 =
      h.bpp == 32 && h.masks[0] == 0xff0000 && h.masks[1] == 0xff00 && h.masks[2] == 0xff;
  for (int fy = 0; fy < h.height; ++fy) {
    const uint8_t* src = data + h.pixelOffset + stride * static_cast<size_t>(fy);
    // File rows run bottom-up unless topDown; the output always starts at the top row.
    int y = h.topDown ? fy : h.height - 1 - fy;
    uint32_t* row = out + static_cast<size_t>(y) * h.width;
    switch (h.bpp) {
      case 1:
      case 4:
      case 8: {
        int perByte = 8 / h.bpp;
        uint32_t m = (1u << h.bpp) - 1;
        for (int x = 0; x < h.width; ++x) {
          // Pixels are packed from the high bits: at 4 bpp even x uses shift 4 and odd x shift 0,
          // and at 1 bpp x % 8 == 0 reads bit 7.
          int shift = 8 - h.bpp * (x % perByte + 1);
          row[x] = KeyedPixel(h.palette[(src[x / perByte] >> shift) & m]);
        }
        break;
      }
      case 16:
        for (int x = 0; x < h.width; ++x) {
          uint32_t px = Rd16(src + 2 * x);
          row[x] = KeyedPixel(PackRgb(red.Get(px), green.Get(px), blue.Get(px)));
        }
        break;
      case 24: KeyRow24(src, row, h.width); break;
      default:  // 32: the 4th byte is never alpha
        if (plain32) {
          KeyRow32(src, row, h.width);
        } else {
          for (int x = 0; x < h.width; ++x) {
            uint32_t px = Rd32(src + 4 * x);
            row[x] = KeyedPixel(PackRgb(red.Get(px), green.Get(px), blue.Get(px)));
          }
        }
        break;
    }
  }
}

// RLE8 / RLE4. Pixels the stream skips stay black. Fails when the data ends before the
// end-of-bitmap mark and before the last row.
bool DecodeRle(const uint8_t* data, size_t size, const BmpHeader& h, uint32_t* out) {
  // Cleared first because the stream may skip pixels or stop early at the end-of-bitmap mark.
  std::fill(out, out + static_cast<size_t>(h.width) * h.height, 0u);
  bool four = h.compression == kBiRle4;
  size_t pos = h.pixelOffset;
  int64_t x = 0, y = 0;  // y counts file rows from the bottom
  auto put = [&](int index) {
    // Pixels past the right edge or the top row are dropped but still advance x.
    if (x < h.width && y < h.height) {
      out[static_cast<size_t>(h.height - 1 - y) * h.width + x] = KeyedPixel(h.palette[index]);
    }
    ++x;
  };
  while (y < h.height) {
    // Every advance of pos is bounded by size, so size - pos cannot wrap.
    if (size - pos < 2) return false;
    int n = data[pos], c = data[pos + 1];
    pos += 2;
    if (n > 0) {
      // An encoded run is n copies of c, or for RLE4 the two nibbles of c alternating, high first.
      for (int i = 0; i < n && x < h.width; ++i) put(four ? ((i & 1) ? c & 15 : c >> 4) : c);
      continue;
    }
    // Escape codes: 0 ends the line, 1 ends the bitmap, 2 moves by a delta, and 3 or more is an
    // absolute run of c pixels.
    if (c == 0) {
      x = 0;
      ++y;
    } else if (c == 1) {
      return true;
    } else if (c == 2) {
      if (size - pos < 2) return false;
      x += data[pos];
      y += data[pos + 1];
      pos += 2;
    } else {
      size_t bytes = four ? (static_cast<size_t>(c) + 1) / 2 : static_cast<size_t>(c);
      // Absolute runs are padded to an even byte count: an RLE4 run of 5 pixels takes 3 bytes and
      // skips 4. Padding that is cut off at the end of the data is tolerated.
      size_t padded = (bytes + 1) & ~static_cast<size_t>(1);
      if (size - pos < bytes) return false;
      for (int i = 0; i < c && x < h.width; ++i) {
        int b = data[pos + (four ? i / 2 : i)];
        put(four ? ((i & 1) ? b & 15 : b >> 4) : b);
      }
      pos += std::min(padded, size - pos);
    }
  }
  return true;
}

}  // namespace

bool LooksLikeBmp(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 2 && data[0] == 'B' && data[1] == 'M';
}

bool BmpPictureSize(const uint8_t* data, size_t size, int& width, int& height) {
  BmpHeader h;
  if (!ParseHeader(data, size, h)) return false;
  width = h.width;
  height = h.height;
  return true;
}

bool DecodeBmpOwn(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& width,
                  int& height) {
  BmpHeader h;
  if (!ParseHeader(data, size, h)) return false;
  pixels.resize(static_cast<size_t>(h.width) * h.height);
  if (h.compression == kBiRle8 || h.compression == kBiRle4) {
    if (!DecodeRle(data, size, h, pixels.data())) return false;
  } else {
    DecodeUncompressed(data, h, pixels.data());
  }
  width = h.width;
  height = h.height;
  return true;
}

bool DecodeBmpSdl(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& width,
                  int& height) {
  BmpHeader h;
  if (!ParseHeader(data, size, h)) return false;
  if (h.compression != kBiRgb && h.compression != kBiBitfields) return false;
  // SDL widens 5- and 6-bit fields by rounding, where other tools (and we) repeat the bits:
  // 16-bit files go through our own decoder so that they read the same everywhere.
  if (h.bpp == 16) return false;
  if (size > static_cast<size_t>(INT32_MAX)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (rw == nullptr) return false;
  SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
  if (loaded == nullptr) return false;
  // Converting to a 32-bit format lets each row be read as uint32_t words and keyed pixel by
  // pixel.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) return false;
  // A size that disagrees with ParseHeader counts as a failure, so DecodeBmp falls back to the own
  // decoder.
  bool ok = rgb->w == h.width && rgb->h == h.height;
  if (ok) {
    pixels.resize(static_cast<size_t>(rgb->w) * rgb->h);
    SDL_LockSurface(rgb);
    for (int y = 0; y < rgb->h; ++y) {
      const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) +
                                                          static_cast<size_t>(y) * rgb->pitch);
      uint32_t* row = pixels.data() + static_cast<size_t>(y) * rgb->w;
      for (int x = 0; x < rgb->w; ++x) row[x] = KeyedPixel(src[x]);
    }
    SDL_UnlockSurface(rgb);
    width = rgb->w;
    height = rgb->h;
  }
  SDL_FreeSurface(rgb);
  return ok;
}

bool DecodeBmp(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& width,
               int& height) {
  BmpHeader h;
  if (!ParseHeader(data, size, h)) return false;
  // Counted before either decoder runs, even when both then fail.
  CountDecodedPixels(static_cast<uint64_t>(h.width) * static_cast<uint64_t>(h.height));
  if (DecodeBmpSdl(data, size, pixels, width, height)) return true;
  return DecodeBmpOwn(data, size, pixels, width, height);
}

void EncodeBmp24(const uint32_t* pixels, int width, int height, int stride,
                 std::vector<uint8_t>& out) {
  // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes, rounded up to 16.
  size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  size_t dataSize = rowBytes * static_cast<size_t>(height);
  out.assign(54 + dataSize, 0);
  auto wr16 = [&](size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto wr32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  wr32(2, static_cast<uint32_t>(out.size()));
  wr32(10, 54);
  wr32(14, 40);
  wr32(18, static_cast<uint32_t>(width));
  wr32(22, static_cast<uint32_t>(height));
  wr16(26, 1);
  wr16(28, 24);
  wr32(34, static_cast<uint32_t>(dataSize));
  wr32(38, 2835);  // 72 dpi
  wr32(42, 2835);
  for (int fy = 0; fy < height; ++fy) {
    // File row 0 takes the source's last row, and stride is counted in pixels, not bytes.
    const uint32_t* src = pixels + static_cast<std::ptrdiff_t>(height - 1 - fy) * stride;
    uint8_t* dst = out.data() + 54 + rowBytes * static_cast<size_t>(fy);
    for (int x = 0; x < width; ++x) {
      // Blue comes from the low byte, then green and red; the top byte is not written.
      dst[3 * x] = static_cast<uint8_t>(src[x]);
      dst[3 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
      dst[3 * x + 2] = static_cast<uint8_t>(src[x] >> 16);
    }
  }
}

}  // namespace kit
