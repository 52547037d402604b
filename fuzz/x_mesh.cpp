// Fuzz target for the X mesh path of both mesh loaders: the file check, then the mesh library as
// the loaders call it when the check lets the file through. Damaged files must be refused or read,
// never crash or take memory out of proportion to their size. Seeds: the data set's meshes (text)
// and the mesh library's small test cubes (text, binary, compressed).
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <cstdint>

#include "kit/x_mesh_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!kit::CheckXMesh(data, size).empty()) return 0;
  // The flags of the kit's model loader, then of the skinned-mesh hierarchy loader.
  for (unsigned flags : {unsigned{aiProcess_ConvertToLeftHanded | aiProcess_ValidateDataStructure},
                         unsigned{aiProcess_ConvertToLeftHanded}}) {
    Assimp::Importer importer;
    importer.ReadFileFromMemory(data, size, flags, "x");
  }
  return 0;
}
