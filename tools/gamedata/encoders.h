// File encoders of the data set: PNG (through cairo), 24-bit BMP, 16-bit PCM WAV, Ogg Vorbis.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "asset_table.h"

namespace gamedata {

std::string EncodePng(cairo_surface_t* surface);
// kind decides how alpha becomes the black key (see Kind).
std::string EncodeBmp(cairo_surface_t* surface, Kind kind);
std::string EncodeWav(const std::vector<float>& samples, int rate);
// Mono Vorbis at the given VBR quality (-0.1 .. 1.0).
std::string EncodeOgg(const std::vector<float>& samples, int rate, float quality);

}  // namespace gamedata
