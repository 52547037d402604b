// PNG decoding through libpng: every colour type and bit depth, palettes, tRNS and interlace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

bool LooksLikePng(const uint8_t* data, size_t size);

// The picture size the file's header (its IHDR chunk, first after the signature) declares: what
// DecodePng decodes when it decodes the file at all. False when the file does not begin so, or
// declares a picture the decoder refuses for its size.
bool PngPictureSize(const uint8_t* data, size_t size, int& width, int& height);

// Decodes a whole PNG file held in memory into 0xAARRGGBB pixels, rows top to bottom. Files with
// an alpha channel or tRNS keep their alpha (16-bit samples rounded to 8 bits); the others get
// the black key (kit/image.h). False, with `pixels` unspecified, for damaged or truncated files
// and for files PngPictureSize refuses (a first chunk other than IHDR among them).
bool DecodePng(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& width,
               int& height);

}  // namespace kit
