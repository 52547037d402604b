#include "kit/png_decoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "kit/image.h"

namespace kit {

namespace {

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->size - reader->pos) png_error(png, "truncated");
  std::memcpy(out, reader->data + reader->pos, length);
  reader->pos += length;
}

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The bytes of compressed picture data (every IDAT chunk's data, as far as the file holds it).
uint64_t CompressedPictureBytes(const uint8_t* data, size_t size) {
  uint64_t total = 0;
  for (size_t pos = 8; size - pos >= 8;) {
    const uint32_t length = (uint32_t{data[pos]} << 24) | (uint32_t{data[pos + 1]} << 16) |
                            (uint32_t{data[pos + 2]} << 8) | data[pos + 3];
    const bool idat = std::memcmp(data + pos + 4, "IDAT", 4) == 0;
    if (std::memcmp(data + pos + 4, "IEND", 4) == 0) break;
    pos += 8;
    const size_t held = std::min<size_t>(length, size - pos);
    if (idat) total += held;
    if (size - pos - held < 4) break;
    pos += held + 4;  // the data and its CRC
  }
  return total;
}

// Deflate writes at least 2 bits for a copy of at most 258 bytes: no stream inflates to more
// than 1,032 times its size (plus a block's worth).
constexpr uint64_t kMaxInflateRatio = 1032;
void OnPngWarning(png_structp, png_const_charp) {}

// Everything the decode touches after setjmp lives here, outside the jump's reach.
struct PngDecode {
  MemoryReader reader{};
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  bool keyed = false;
  int width = 0, height = 0;  // as the header declares them (PngPictureSize)
};

bool Run(PngDecode& d, std::vector<uint32_t>& pixels) {
  if (setjmp(png_jmpbuf(d.png))) return false;
  png_set_read_fn(d.png, &d.reader, ReadFromMemory);
  png_set_user_limits(d.png, kMaxImageSide, kMaxImageSide);
  png_read_info(d.png, d.info);
  png_uint_32 w = png_get_image_width(d.png, d.info), h = png_get_image_height(d.png, d.info);
  // The picture the header check read (d.width x d.height, within the limits), or none.
  if (w != static_cast<png_uint_32>(d.width) || h != static_cast<png_uint_32>(d.height))
    return false;
  int colorType = png_get_color_type(d.png, d.info);
  int bitDepth = png_get_bit_depth(d.png, d.info);
  // A picture the file's compressed data cannot hold is refused before its pixels are allocated:
  // a few bytes declaring 8192 x 8192 cost nothing (libpng would fail at the missing rows, after
  // the allocation).
  const uint64_t pictureBits =
      uint64_t{w} * h * png_get_channels(d.png, d.info) * static_cast<uint64_t>(bitDepth);
  if (pictureBits / 8 > kMaxInflateRatio * (CompressedPictureBytes(d.reader.data, d.reader.size) + 8))
    return false;
  bool hasTrns = png_get_valid(d.png, d.info, PNG_INFO_tRNS) != 0;
  d.keyed = (colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTrns;

  // To 8-bit B, G, R, A bytes: a little-endian 0xAARRGGBB per pixel.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(d.png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(d.png);
  if (hasTrns) png_set_tRNS_to_alpha(d.png);
  if (bitDepth == 16) png_set_scale_16(d.png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(d.png);
  if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTrns)
    png_set_filler(d.png, 0xff, PNG_FILLER_AFTER);
  png_set_bgr(d.png);
  png_set_interlace_handling(d.png);
  png_read_update_info(d.png, d.info);
  if (png_get_rowbytes(d.png, d.info) != static_cast<png_size_t>(w) * 4) return false;

  CountDecodedPixels(uint64_t{w} * h);
  pixels.resize(static_cast<size_t>(w) * h);
  d.rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y)
    d.rows[y] = reinterpret_cast<png_bytep>(pixels.data() + static_cast<size_t>(y) * w);
  png_read_image(d.png, d.rows.data());
  png_read_end(d.png, nullptr);
  return true;
}

}  // namespace

bool LooksLikePng(const uint8_t* data, size_t size) {
  return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool PngPictureSize(const uint8_t* data, size_t size, int& width, int& height) {
  if (data == nullptr || !LooksLikePng(data, size) || size < 24 ||
      std::memcmp(data + 12, "IHDR", 4) != 0)
    return false;
  auto read32 = [&](size_t at) {
    return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) |
           (uint32_t{data[at + 2]} << 8) | data[at + 3];
  };
  const uint32_t w = read32(16), h = read32(20);
  if (w == 0 || h == 0 || w > static_cast<uint32_t>(kMaxImageSide) ||
      h > static_cast<uint32_t>(kMaxImageSide) || int64_t{w} * h > kMaxImagePixels)
    return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& width,
               int& height) {
  // The standard puts IHDR first. libpng would read past chunks it does not know to an IHDR
  // further on, but the header check (what the mesh loaders bound textures by before decoding)
  // reads the first: a file whose first chunk is anything else is refused, so the two agree.
  PngDecode d;
  if (!PngPictureSize(data, size, d.width, d.height)) return false;
  d.reader = MemoryReader{data, size, 0};
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (d.png == nullptr) return false;
  d.info = png_create_info_struct(d.png);
  if (d.info == nullptr) {
    png_destroy_read_struct(&d.png, nullptr, nullptr);
    return false;
  }
  bool ok = Run(d, pixels);
  png_destroy_read_struct(&d.png, &d.info, nullptr);
  if (!ok) return false;
  if (d.keyed) {
    for (uint32_t& p : pixels) p = KeyedPixel(p);
  }
  width = d.width;
  height = d.height;
  return true;
}

}  // namespace kit
