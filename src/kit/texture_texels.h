// What the textures of one model take together, counted by both mesh loaders (the kit's models
// and the shield renderer) against kXMeshMaxTextureTexels (kit/x_mesh_limits.h) from each texture
// file's header, before the file is decoded.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

// One model's count, from the start of its load.
struct TextureTexels {
  uint64_t taken = 0;
  bool full = false;  // a texture did not fit: no later one is loaded either
};

// Whether the next texture file of a model may be decoded: true when the picture its BMP or PNG
// header declares fits in what the model's textures have left, whose texels it then takes (its
// size in width and height, which the decoded picture must match). False for a file whose header
// the decoders refuse. False when it does not fit, and from then on for every later texture of
// the model; the kit's log says so once, naming `what` ("model", "shield mesh").
bool TakeTextureTexels(TextureTexels& texels, const uint8_t* data, size_t size, int& width,
                       int& height, const char* what);

}  // namespace kit
