// Mesa's off-screen OpenGL, opened on the first call into it (gl_library.cpp says why).
#pragma once

namespace kit {

// The library's function `name`; null when the library or the function is missing. The first
// call opens the library.
void* GlLibrarySymbol(const char* name);

}  // namespace kit
