// The X mesh files (text, binary and their compressed forms) are read here before the mesh library
// sees them: every count must equal the data the file holds, indices must stay inside what they
// index, and what it holds must keep within the limits of x_mesh_limits.h. What was read and
// checked is written back out as one binary X file in a canonical form, and only that file goes
// to the mesh library, so the library reads exactly what was checked: a damaged or hostile file is
// refused with a reason instead of taking gigabytes of memory or reading past an array.
#pragma once

#include <cstddef>
#include <string>

namespace kit {

// Reads an X file in any of its forms, checks it and writes what it read as a binary X file in one
// canonical form that the mesh library reads exactly as we did. Empty when `out` holds the
// canonical file, else why the file is refused.
std::string CanonicalXMesh(const void* data, size_t size, std::string& out);

}  // namespace kit
