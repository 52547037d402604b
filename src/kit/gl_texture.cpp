/*
 * Makes one GL texture from the caller's pixels: generates and binds a new name, sets its
 * sampling, then uploads level 0.
 */
#include "kit/gl_texture.h"

#include <GL/gl.h>

namespace kit {

unsigned UploadBgraTexture(int w, int h, const uint32_t* pixels) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Point sampling, wrapped addressing.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Each pixel is read as bytes B, G, R, A, which is a little-endian 0xAARRGGBB word, and stored
  // as RGBA8.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  return name;
}

}  // namespace kit
