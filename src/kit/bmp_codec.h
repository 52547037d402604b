// BMP files: decoding (1/4/8-bit palette, 16/24/32-bit, bit fields, RLE4/RLE8, bottom-up and
// top-down, Windows and OS/2 headers) and the 24-bit writer behind SaveDrawScreen.
// BMPs have no alpha channel: the 4th byte of 32-bit pixels and any alpha mask are ignored and
// the pixels get the black key (kit/image.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

bool LooksLikeBmp(const uint8_t* data, size_t size);

// The picture size the headers declare, for a file whose headers the decoders accept (what
// DecodeBmp then decodes); false for the others, which they refuse.
bool BmpPictureSize(const uint8_t* data, size_t size, int& width, int& height);

// Checks the headers and decodes through SDL2's loader when it handles the variant (uncompressed
// and bit-field files of 1, 4, 8, 24 and 32 bits), through our own decoder otherwise (RLE, 16-bit,
// anything SDL refuses). False for damaged or truncated files.
bool DecodeBmp(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& width,
               int& height);

// Our own decoder, for every variant. Decodes into `pixels` reusing its capacity (no allocation
// when it is large enough).
bool DecodeBmpOwn(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& width,
                  int& height);

// SDL2's loader only (after our header checks); false for the variants we do not hand to it.
bool DecodeBmpSdl(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& width,
                  int& height);

// A 24-bit BI_RGB bottom-up BMP of the given 0x??RRGGBB rows (`stride` pixels apart).
void EncodeBmp24(const uint32_t* pixels, int width, int height, int stride,
                 std::vector<uint8_t>& out);

}  // namespace kit
