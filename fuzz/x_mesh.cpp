// Fuzz target for the X mesh path of both mesh loaders, through their own entry: the check and
// canonical rewrite, then the mesh library under the load's allocation budget, with the model
// loader's flags and then the skinned-mesh hierarchy loader's. Damaged files must be refused or
// read, never crash or take memory out of proportion to their size (scripts/fuzz.sh runs this
// target with -malloc_limit_mb at the budget of its largest input). Seeds: the data set's meshes
// (text), the mesh library's small test cubes (text, binary, compressed) and fuzz/seeds/x_mesh/.
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <cstdint>

#include "kit/stream_services.h"
#include "kit/x_mesh_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::SetKitLogEcho(false);
  for (unsigned flags : {unsigned{aiProcess_ConvertToLeftHanded | aiProcess_ValidateDataStructure},
                         unsigned{aiProcess_ConvertToLeftHanded}}) {
    Assimp::Importer importer;
    kit::ImportXMesh(importer, data, size, flags, "fuzz");
  }
  kit::TakeKitLog();
  return 0;
}
