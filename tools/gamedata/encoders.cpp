/*
 * Encodes drawn surfaces and synthesized samples into file bytes held in a std::string: PNG
 * through cairo's stream writer, 24-bit BMP by hand, 16-bit PCM WAV by hand, and Ogg Vorbis
 * through libvorbis and libogg. The BMP encoder reads cairo's premultiplied ARGB32 pixels and
 * applies the rule of each Kind, so callers flush or finish drawing first. PutLe is shared by the
 * hand-written headers, which are all little-endian.
 */
#include "encoders.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace gamedata {

// cairo's write callback: each chunk cairo produces is appended to the std::string passed as
// closure, so the whole PNG ends up in memory.
static cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string EncodePng(cairo_surface_t* surface) {
  std::string out;
  if (cairo_surface_write_to_png_stream(surface, AppendBytes, &out) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("PNG encoding failed");
  return out;
}

// Appends the low `bytes` bytes of v, least significant first; for example, v=54 with 4 bytes
// gives 36 00 00 00.
static void PutLe(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 255));
}

std::string EncodeBmp(cairo_surface_t* surface, Kind kind) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Each BMP row is padded to a multiple of 4 bytes, so w=5 gives 15 bytes of pixels and 16 bytes
  // per row.
  const int rowBytes = (w * 3 + 3) & ~3;
  const uint32_t imageSize = static_cast<uint32_t>(rowBytes) * h;
  std::string out;
  out.reserve(54 + imageSize);
  out += "BM";
  PutLe(out, 54 + imageSize, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);  // BITMAPINFOHEADER
  PutLe(out, static_cast<uint32_t>(w), 4);
  PutLe(out, static_cast<uint32_t>(h), 4);  // positive: bottom-up rows
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);  // BI_RGB
  PutLe(out, imageSize, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  // Rows are written from the bottom up to match the positive height in the header.
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      int a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;  // premultiplied
      if (kind == Kind::BmpKeyed) {
        if (a < 128) {
          r = g = b = 0;  // outside the shape: the transparent colour
        } else {
          // Undoes the premultiplication and raises each channel to at least 8, so no pixel inside
          // a shape equals the black key; for example, r=100 at a=200 gives 127.
          r = std::max(8, r * 255 / a);
          g = std::max(8, g * 255 / a);
          b = std::max(8, b * 255 / a);
        }
      } else if (kind == Kind::BmpOpaque) {
        r = std::max(8, r);
        g = std::max(8, g);
        b = std::max(8, b);
      }
      // BmpGlow: premultiplied colour is the colour over black.
      out.push_back(static_cast<char>(std::min(b, 255)));
      out.push_back(static_cast<char>(std::min(g, 255)));
      out.push_back(static_cast<char>(std::min(r, 255)));
    }
    // Fills the row with zero bytes up to rowBytes.
    for (int pad = w * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

std::string EncodeWav(const std::vector<float>& samples, int rate) {
  std::string out;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out += "RIFF";
  PutLe(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, static_cast<uint32_t>(rate), 4);
  PutLe(out, static_cast<uint32_t>(rate * 2), 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, dataBytes, 4);
  for (float s : samples) {
    // Clamps to -1..1 and scales by 32767, so -1 becomes -32767, not -32768; the int16 is then
    // written as two little-endian bytes.
    int v = static_cast<int>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    PutLe(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))), 2);
  }
  return out;
}

std::string EncodeOgg(const std::vector<float>& samples, int rate, float quality) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("Vorbis encoder set-up failed");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "zuvo gamedata");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The serial number is fixed rather than random.
  ogg_stream_init(&os, 0x5A75766F);  // fixed serial: identical input gives identical bytes

  std::string out;
  auto writePage = [&](const ogg_page& og) {
    out.append(reinterpret_cast<const char*>(og.header), og.header_len);
    out.append(reinterpret_cast<const char*>(og.body), og.body_len);
  };
  ogg_packet header, headerComm, headerCode;
  vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &headerComm);
  ogg_stream_packetin(&os, &headerCode);
  ogg_page og;
  while (ogg_stream_flush(&os, &og) != 0) writePage(og);

  const size_t chunk = 1024;
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    // Feeds the encoder up to 1024 samples at a time; once every sample is in, n is 0, and an
    // empty input reaches this case straight away.
    size_t n = std::min(chunk, samples.size() - pos);
    if (n == 0) {
      // Writing 0 samples marks the end of the stream, so the encoder can emit its last blocks and
      // the page flagged end-of-stream.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      std::copy(samples.begin() + pos, samples.begin() + pos + n, buffer[0]);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // Stops taking pages once a page flagged end-of-stream has been written.
        while (!eos && ogg_stream_pageout(&os, &og) != 0) {
          writePage(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    // After the end has been signalled, flushes whatever is still buffered in the stream and
    // leaves the loop.
    if (n == 0) {
      while (ogg_stream_flush(&os, &og) != 0) {
        writePage(og);
        if (ogg_page_eos(&og)) eos = true;
      }
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace gamedata
