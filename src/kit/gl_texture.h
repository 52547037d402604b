// Texture upload for the 3D thread's contexts, shared by the 3D models and the 3D device.
#pragma once

#include <cstdint>

namespace kit {

// Makes a new 2D texture of w x h pixels (0xAARRGGBB, rows top first) with point sampling and
// wrapped addressing, and returns its name (left bound). Call on the 3D thread with a context
// current.
unsigned UploadBgraTexture(int w, int h, const uint32_t* pixels);

}  // namespace kit
