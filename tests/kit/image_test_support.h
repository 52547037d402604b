// Helpers for the image, decoder and drawing tests: a temporary folder, ImageMagick as the
// reference decoder and encoder, and a clean draw state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/graphics.h"
#include "kit/raster.h"

namespace imagetest {

// A folder under the system temp dir, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvo-image-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    if (made != nullptr) path_ = made;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline bool Run(const std::string& command) {
  int rc = std::system((command + " >/dev/null 2>&1").c_str());
  if (rc != 0) std::fprintf(stderr, "command failed (%d): %s\n", rc, command.c_str());
  return rc == 0;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// ImageMagick's own decoding of a file: 8-bit R, G, B, A per pixel, and the size. The samples
// are exported at 16 bits and rounded to 8 here (v * 255 / 65535, to nearest): ImageMagick's own
// 8-bit export truncates, where our decoders round.
struct Reference {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Decodes several files with two ImageMagick runs (starting it is the slow part).
inline bool MagickDecodeAll(const TempDir& dir, const std::vector<std::string>& files,
                            std::vector<Reference>& refs) {
  std::string sizeFile = dir / "ref-size.txt";
  std::string identify = "identify -format '%w %h\\n'", convert = "convert";
  for (size_t i = 0; i < files.size(); ++i) {
    identify += " '" + files[i] + "[0]'";
    convert += " '" + files[i] + "[0]' -depth 16 -endian MSB -write 'rgba:" +
               dir / ("ref" + std::to_string(i) + ".rgba") + "' +delete";
  }
  if (!Run(identify + " > '" + sizeFile + "' 2>/dev/null; true") ||
      !Run(convert + " -size 1x1 xc:black null:"))
    return false;
  std::ifstream in(sizeFile);
  refs.assign(files.size(), Reference{});
  for (size_t i = 0; i < files.size(); ++i) {
    Reference& ref = refs[i];
    if (!(in >> ref.width >> ref.height)) return false;
    std::vector<uint8_t> wide = ReadBytes(dir / ("ref" + std::to_string(i) + ".rgba"));
    if (wide.size() != static_cast<size_t>(ref.width) * ref.height * 8) return false;
    ref.rgba.resize(wide.size() / 2);
    for (size_t k = 0; k < ref.rgba.size(); ++k) {
      uint32_t v = (static_cast<uint32_t>(wide[2 * k]) << 8) | wide[2 * k + 1];
      ref.rgba[k] = static_cast<uint8_t>((v * 255 + 32767) / 65535);
    }
  }
  return true;
}

inline bool MagickDecode(const TempDir& dir, const std::string& file, Reference& ref) {
  std::vector<Reference> refs;
  if (!MagickDecodeAll(dir, {file}, refs)) return false;
  ref = refs[0];
  return true;
}

// Runs one ImageMagick command in `dir` made of parts "( input operations -write OUT +delete )",
// settings kept inside each part.
inline bool MagickBatch(const TempDir& dir, const std::vector<std::string>& parts) {
  std::string cmd = "cd '" + dir.Path().string() + "' && convert -respect-parentheses -dither None";
  for (const std::string& part : parts) cmd += " \\( " + part + " +delete \\)";
  return Run(cmd + " -size 1x1 xc:black null:");
}

// Back to a clean state: whole-screen clip, mode none, full brightness, nearest filter, black.
inline void ResetDrawing() {
  kit::SetBlendMode(0, 0);
  kit::SetDrawBrightness(255, 255, 255);
  kit::SetClipRect(0, 0, kit::kScreenWidth, kit::kScreenHeight);
  kit::SetTextureFilter(0);
  kit::ClearScreen();
}

inline uint32_t Pixel(int x, int y) { return kit::BackBuffer()[y * kit::kScreenWidth + x]; }
inline void SetPixel(int x, int y, uint32_t rgb) {
  kit::BackBuffer()[y * kit::kScreenWidth + x] = rgb;
}
inline uint32_t Rgb(int r, int g, int b) { return kit::PackRgb(r, g, b); }
inline uint32_t Argb(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a) << 24) | kit::PackRgb(r, g, b);
}

// "(r, g, b)" for failure messages.
inline std::string Show(uint32_t rgb) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "(%u, %u, %u)", (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
  return buf;
}

}  // namespace imagetest
