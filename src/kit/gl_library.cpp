// Mesa's off-screen OpenGL is loaded on the first call into it, not when the program starts.
// The library pulls in a whole compiler for its shaders, and mapping and relocating that costs
// every process a few hundred milliseconds of processor time at start, whether it ever draws a
// 3D picture or not: the title screen, the tools and most test programs never do.
//
// The program is not linked against the library: each OpenGL and OSMesa function the kit and the
// 3D device call is defined here and forwards to the library's own, looked up once. Without the
// library, OSMesaCreateContextExt and OSMesaGetCurrentContext give null, which the callers already
// take for "no 3D pictures", and nothing else is reached without a context.
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <dlfcn.h>

#include <cstdio>
#include <mutex>

#include "kit/gl_library.h"

namespace kit {
namespace {

void* library = nullptr;
std::once_flag opened;

void* OpenLibrary() {
  std::call_once(opened, [] {
    for (const char* name : {"libOSMesa.so.8", "libOSMesa.so"}) {
      library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (library) return;
    }
    std::fprintf(stderr, "3D pictures are off: %s\n", dlerror());
  });
  return library;
}

}  // namespace

void* GlLibrarySymbol(const char* name) {
  void* lib = OpenLibrary();
  return lib ? dlsym(lib, name) : nullptr;
}

}  // namespace kit

// One forwarding definition: the library's function, looked up on the first call; `fallback` is
// what the call gives when the library or the function is missing.
#define KIT_GL_FORWARD(ret, name, params, args, fallback)                          \
  extern "C" ret GLAPIENTRY name params {                                          \
    using Fn = ret(GLAPIENTRY*) params;                                            \
    static const Fn fn = reinterpret_cast<Fn>(kit::GlLibrarySymbol(#name));        \
    if (!fn) return fallback;                                                      \
    return fn args;                                                                \
  }

KIT_GL_FORWARD(OSMesaContext, OSMesaCreateContextExt,
               (GLenum format, GLint depthBits, GLint stencilBits, GLint accumBits,
                OSMesaContext sharelist),
               (format, depthBits, stencilBits, accumBits, sharelist), nullptr)
KIT_GL_FORWARD(void, OSMesaDestroyContext, (OSMesaContext ctx), (ctx), void())
KIT_GL_FORWARD(GLboolean, OSMesaMakeCurrent,
               (OSMesaContext ctx, void* buffer, GLenum type, GLsizei width, GLsizei height),
               (ctx, buffer, type, width, height), GL_FALSE)
KIT_GL_FORWARD(OSMesaContext, OSMesaGetCurrentContext, (void), (), nullptr)
KIT_GL_FORWARD(void, OSMesaPixelStore, (GLint pname, GLint value), (pname, value), void())

KIT_GL_FORWARD(void, glEnable, (GLenum cap), (cap), void())
KIT_GL_FORWARD(void, glDisable, (GLenum cap), (cap), void())
KIT_GL_FORWARD(void, glEnableClientState, (GLenum cap), (cap), void())
KIT_GL_FORWARD(void, glDisableClientState, (GLenum cap), (cap), void())
KIT_GL_FORWARD(void, glTexEnvi, (GLenum target, GLenum pname, GLint param),
               (target, pname, param), void())
KIT_GL_FORWARD(void, glTexParameteri, (GLenum target, GLenum pname, GLint param),
               (target, pname, param), void())
KIT_GL_FORWARD(void, glMatrixMode, (GLenum mode), (mode), void())
KIT_GL_FORWARD(void, glLoadMatrixf, (const GLfloat* m), (m), void())
KIT_GL_FORWARD(void, glLoadIdentity, (void), (), void())
KIT_GL_FORWARD(void, glFinish, (void), (), void())
KIT_GL_FORWARD(void, glClear, (GLbitfield mask), (mask), void())
KIT_GL_FORWARD(void, glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha),
               (red, green, blue, alpha), void())
KIT_GL_FORWARD(void, glClearDepth, (GLclampd depth), (depth), void())
KIT_GL_FORWARD(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height),
               (x, y, width, height), void())
KIT_GL_FORWARD(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height),
               (x, y, width, height), void())
KIT_GL_FORWARD(void, glShadeModel, (GLenum mode), (mode), void())
KIT_GL_FORWARD(void, glFrontFace, (GLenum mode), (mode), void())
KIT_GL_FORWARD(void, glCullFace, (GLenum mode), (mode), void())
KIT_GL_FORWARD(void, glDepthMask, (GLboolean flag), (flag), void())
KIT_GL_FORWARD(void, glDepthFunc, (GLenum func), (func), void())
KIT_GL_FORWARD(void, glPixelStorei, (GLenum pname, GLint param), (pname, param), void())
KIT_GL_FORWARD(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures), void())
KIT_GL_FORWARD(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures),
               void())
KIT_GL_FORWARD(void, glBindTexture, (GLenum target, GLuint texture), (target, texture), void())
KIT_GL_FORWARD(void, glTexImage2D,
               (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const GLvoid* pixels),
               (target, level, internalFormat, width, height, border, format, type, pixels),
               void())
KIT_GL_FORWARD(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* ptr),
               (size, type, stride, ptr), void())
KIT_GL_FORWARD(void, glTexCoordPointer,
               (GLint size, GLenum type, GLsizei stride, const GLvoid* ptr),
               (size, type, stride, ptr), void())
KIT_GL_FORWARD(void, glColorPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* ptr),
               (size, type, stride, ptr), void())
KIT_GL_FORWARD(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count),
               (mode, first, count), void())
KIT_GL_FORWARD(void, glDrawElements,
               (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices),
               (mode, count, type, indices), void())
