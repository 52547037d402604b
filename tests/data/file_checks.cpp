/*
 * Reads generated picture and sound files back into Picture and Sound records, with ReadPicture
 * and ReadSound choosing a reader by file extension. PNGs get a header check and are then decoded
 * by cairo's PNG reader. BMP and WAV files are parsed straight from their bytes with the
 * little-endian helper Le. Ogg files are fully decoded through vorbisfile. Each reader leaves ok
 * false and sets error when a check fails.
 */
#include "file_checks.h"

#include <cairo.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace datatest {

// Reads the whole file in binary mode; a file that cannot be opened gives an empty string, which
// every reader's size check then rejects.
std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

namespace {

// Builds a little-endian value from n bytes starting at at, folding from the last byte to the
// first. For example, bytes 0x10 0x00 with n = 2 give 16. The caller must make sure at + n is
// inside b.
uint32_t Le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

Picture ReadPng(const std::string& file) {
  Picture p;
  std::string bytes = ReadBytes(file);
  // At least 33 bytes are needed so that the IHDR bit depth (byte 24) and colour type (byte 25)
  // can be read; only bytes 1 to 3 are compared here.
  if (bytes.size() < 33 || bytes.compare(1, 3, "PNG") != 0) {
    p.error = "not a PNG";
    return p;
  }
  int depth = static_cast<unsigned char>(bytes[24]), type = static_cast<unsigned char>(bytes[25]);
  if (depth != 8 || (type != 2 && type != 6)) {
    p.error = "not an 8-bit RGB or RGBA PNG";
    return p;
  }
  // Colour type 6 is RGBA; type 2 leaves hasAlpha false.
  p.hasAlpha = static_cast<unsigned char>(bytes[25]) == 6;
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    p.error = cairo_status_to_string(cairo_surface_status(s));
    cairo_surface_destroy(s);
    return p;
  }
  p.w = cairo_image_surface_get_width(s);
  p.h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  p.argb.resize(static_cast<size_t>(p.w) * p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      // Cairo's ARGB32 pixels are native 32-bit words with alpha in the top byte, and each row
      // starts stride bytes after the previous one.
      uint32_t v = reinterpret_cast<const uint32_t*>(d + y * stride)[x];
      uint32_t a = v >> 24;
      // Undoes cairo's premultiplication and caps the result at 255; a fully transparent pixel
      // gets colour 0. For example, a = 128 and c = 64 give 64*255/128 = 127.
      auto un = [&](uint32_t c) { return a ? std::min<uint32_t>(255, c * 255 / a) : 0; };
      p.argb[static_cast<size_t>(y) * p.w + x] =
          (a << 24) | (un((v >> 16) & 255) << 16) | (un((v >> 8) & 255) << 8) | un(v & 255);
    }
  cairo_surface_destroy(s);
  p.ok = true;
  return p;
}

Picture ReadBmp(const std::string& file) {
  Picture p;
  std::string b = ReadBytes(file);
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
    p.error = "not a BMP";
    return p;
  }
  // offset is where the pixel data starts; header is the info header size, which must be at least
  // 40 for the width, height, depth and compression fields to exist.
  uint32_t offset = Le(b, 10, 4), header = Le(b, 14, 4);
  int32_t w = static_cast<int32_t>(Le(b, 18, 4)), h = static_cast<int32_t>(Le(b, 22, 4));
  uint32_t bpp = Le(b, 28, 2), compression = Le(b, 30, 4);
  if (header < 40 || bpp != 24 || compression != 0 || w <= 0 || h == 0) {
    p.error = "not a 24-bit uncompressed BMP";
    return p;
  }
  // A positive height means rows are stored bottom-up and a negative one means top-down; h is made
  // positive after this is recorded.
  bool bottomUp = h > 0;
  if (h < 0) h = -h;
  // Each stored row is padded to a multiple of 4 bytes. For example, width 5 gives 15 bytes,
  // rounded up to 16.
  size_t row = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  // Checks that every row fits in the file before any pixel is read.
  if (b.size() < offset + row * h) {
    p.error = "BMP pixel data truncated";
    return p;
  }
  p.w = w;
  p.h = h;
  p.argb.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // In a bottom-up file, output row y comes from stored row h-1-y, so row 0 of argb is always
    // the top of the picture.
    size_t src = offset + row * (bottomUp ? h - 1 - y : y);
    for (int x = 0; x < w; ++x) {
      const unsigned char* px = reinterpret_cast<const unsigned char*>(b.data()) + src + x * 3;
      // Pixels are stored in blue, green, red order; alpha is set to opaque.
      p.argb[static_cast<size_t>(y) * w + x] = 0xff000000u | (px[2] << 16) | (px[1] << 8) | px[0];
    }
  }
  p.ok = true;
  return p;
}

Sound ReadWav(const std::string& file) {
  Sound s;
  std::string b = ReadBytes(file);
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    s.error = "not a RIFF WAVE file";
    return s;
  }
  uint32_t dataBytes = 0;
  bool fmt = false, data = false;
  // Walks the RIFF chunks after the 12-byte header: each chunk has a 4-byte id and a 4-byte size,
  // and an odd size is followed by a pad byte. For example, a 15-byte chunk moves at forward by
  // 8+15+1 = 24.
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string id = b.substr(at, 4);
    uint32_t size = Le(b, at + 4, 4);
    if (id == "fmt " && size >= 16 && at + 24 <= b.size()) {
      // fmt counts only for format tag 1; channels, rate and bits per sample come from offsets 10,
      // 12 and 22 of the chunk.
      fmt = Le(b, at + 8, 2) == 1;  // PCM
      s.channels = static_cast<int>(Le(b, at + 10, 2));
      s.rate = static_cast<int>(Le(b, at + 12, 4));
      s.bits = static_cast<int>(Le(b, at + 22, 2));
    } else if (id == "data") {
      // data is true only when the whole declared chunk lies inside the file; a later data chunk
      // replaces an earlier one.
      data = at + 8 + size <= b.size();
      dataBytes = size;
    }
    at += 8 + size + (size & 1);
  }
  if (!fmt || !data || s.channels <= 0 || s.bits <= 0 || s.rate <= 0) {
    s.error = "missing or bad fmt/data chunk";
    return s;
  }
  // Duration is data bytes divided by bytes per frame and then by the rate. For example, 176400
  // bytes of 16-bit stereo at 44100 Hz give 176400/4/44100 = 1 second.
  s.seconds = static_cast<double>(dataBytes) / (s.channels * s.bits / 8) / s.rate;
  s.ok = true;
  return s;
}

Sound ReadOgg(const std::string& file) {
  Sound s;
  OggVorbis_File vf;
  if (ov_fopen(file.c_str(), &vf) != 0) {
    s.error = "vorbisfile cannot open it";
    return s;
  }
  vorbis_info* vi = ov_info(&vf, -1);
  s.rate = static_cast<int>(vi->rate);
  s.channels = vi->channels;
  // ov_read below is asked for little-endian (0), 16-bit (2), signed (1) samples, so bits is 16
  // and each frame takes 2 bytes per channel.
  s.bits = 16;
  // Decode it all: a damaged stream fails here, not only at its header.
  char buf[8192];
  int section = 0;
  long total = 0, got;
  while ((got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) total += got;
  s.seconds = static_cast<double>(total) / (2 * s.channels) / s.rate;
  // The file is cleared before the result is checked, so both the failure path and the success
  // path release it.
  ov_clear(&vf);
  // The read loop stops at 0 at the end of the stream and at a negative value on a decoding error.
  if (got < 0) {
    s.error = "decoding failed";
    return s;
  }
  s.ok = true;
  return s;
}

}  // namespace

// The extension match is case-sensitive, so a name ending in ".PNG" is reported as unknown.
Picture ReadPicture(const std::string& file) {
  if (EndsWith(file, ".png")) return ReadPng(file);
  if (EndsWith(file, ".bmp")) return ReadBmp(file);
  Picture p;
  p.error = "unknown picture type";
  return p;
}

Sound ReadSound(const std::string& file) {
  if (EndsWith(file, ".wav")) return ReadWav(file);
  if (EndsWith(file, ".ogg")) return ReadOgg(file);
  Sound s;
  s.error = "unknown sound type";
  return s;
}

}  // namespace datatest
