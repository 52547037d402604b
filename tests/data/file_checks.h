// Reading back the generated data files for the manifest check. These readers are independent
// of the generator's encoders: PNG through cairo's reader, BMP and WAV by their headers, Ogg
// through vorbisfile. When the kit's decoders exist, ReadPicture becomes kit::LoadImageHandle +
// kit::GetImageSize (and LoadImageTiles for the cells) and ReadSound kit::LoadSound; the test
// bodies stay as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datatest {

struct Picture {
  bool ok = false;
  std::string error;
  int w = 0, h = 0;
  bool hasAlpha = false;       // PNG colour type 6 (RGBA); 2 is RGB
  std::vector<uint32_t> argb;  // straight (not premultiplied) 0xAARRGGBB, row-major
  uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * w + x]; }
};
Picture ReadPicture(const std::string& file);

struct Sound {
  bool ok = false;
  std::string error;
  int rate = 0, channels = 0, bits = 0;
  double seconds = 0;
};
Sound ReadSound(const std::string& file);

std::string ReadBytes(const std::string& file);

}  // namespace datatest
