/*
 * Checks the picture size that a texture header declares against the texel budget a model has
 * left, before the file is decoded. Once a file does not fit, full latches: every later call
 * returns at once, so the log line is written only once. A header that neither decoder accepts
 * returns false without latching.
 */
#include "kit/texture_texels.h"

#include <string>

#include "kit/bmp_codec.h"
#include "kit/png_decoder.h"
#include "kit/stream_services.h"
#include "kit/x_mesh_limits.h"

namespace kit {

bool TakeTextureTexels(TextureTexels& texels, const uint8_t* data, size_t size, int& width,
                       int& height, const char* what) {
  if (texels.full) return false;
  const bool known = LooksLikeBmp(data, size) ? BmpPictureSize(data, size, width, height)
                                              : PngPictureSize(data, size, width, height);
  if (!known) return false;
  const uint64_t picture = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  // The comparison uses a subtraction so that taken + picture cannot overflow; taken never exceeds
  // the limit because it only grows when a picture fits.
  if (picture > kXMeshMaxTextureTexels - texels.taken) {
    texels.full = true;
    WriteKitLog(std::string(what) + ": its textures take more than " +
                std::to_string(kXMeshMaxTextureTexels) +
                " texels; the materials past them are drawn untextured\n");
    return false;
  }
  texels.taken += picture;
  return true;
}

}  // namespace kit
