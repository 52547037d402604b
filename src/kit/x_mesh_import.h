// The one way the game's mesh loaders hand an X file to the mesh library: the file is checked and
// rewritten in the canonical form the library reads as the check did (CanonicalXMesh), and the
// library reads that form while the thread's allocations are held to a budget in proportion to
// the file (AllocBudget), so that a file the check misjudges still cannot take memory out of
// proportion to its size.
#pragma once

#include <cstddef>

struct aiScene;
namespace Assimp {
class Importer;
}

namespace kit {

// The bytes a mesh load may ask for in all, checking and reading, for a file of `fileSize` bytes.
size_t XMeshBudget(size_t fileSize);

// The scene `importer` read from the X file `data` with the post-processing `flags`, owned by the
// importer; null when the file is refused or the library fails, and then a refusal or an overrun
// of the budget is logged to the kit's log as "<what>: <reason>".
const aiScene* ImportXMesh(Assimp::Importer& importer, const void* data, size_t size,
                           unsigned flags, const char* what);

}  // namespace kit
