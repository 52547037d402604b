// The stored formats the manifest decides, read from a file's own header. The kit decodes far
// more than these (any PNG type, BMP depth or WAV encoding), so its decoders cannot tell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "asset_table.h"

namespace datatest {

struct StoredFormat {
  std::string problem;  // empty when the file is stored as its kind asks
  bool pngHasAlpha =
      false;  // PNG colour type 6 (RGBA); 2 (RGB) is what cairo writes for opaque pictures
};
// PNG: 8-bit RGB or RGBA. BMP: 24-bit uncompressed. WAV: PCM 16-bit. Others: no header rule.
StoredFormat CheckStoredFormat(gamedata::Kind kind, const std::vector<uint8_t>& bytes);

}  // namespace datatest
