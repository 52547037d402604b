#include "kit/x_mesh_import.h"

#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <cstdint>
#include <exception>
#include <string>

#include "kit/alloc_budget.h"
#include "kit/stream_services.h"
#include "kit/x_mesh_check.h"

namespace kit {
namespace {

// The budget of a load: a floor far above what a load of a small file asks for (the library's
// reader tables and post-processing steps, some 60 KB), and per byte of the file several times
// what the meshes we know ask for in all: the data set's 5.5 to 6.6 (its largest, 45 KB, 0.25 MB),
// the library's sample meshes up to 33 when it read them as they came.
constexpr size_t kBudgetFloor = size_t{16} << 20;
constexpr size_t kBudgetPerByte = 64;

}  // namespace

size_t XMeshBudget(size_t fileSize) {
  if (fileSize > (SIZE_MAX - kBudgetFloor) / kBudgetPerByte) return SIZE_MAX;
  return kBudgetFloor + kBudgetPerByte * fileSize;
}

const aiScene* ImportXMesh(Assimp::Importer& importer, const void* data, size_t size,
                           unsigned flags, const char* what) {
  const size_t budget = XMeshBudget(size);
  std::string why;
  const aiScene* scene = nullptr;
  bool overrun = false;
  {
    AllocBudget scope(budget);
    try {
      std::string canonical;
      why = CanonicalXMesh(data, size, canonical);
      if (why.empty()) {
        scene = importer.ReadFileFromMemory(canonical.data(), canonical.size(), flags, "x");
        if (scene == nullptr)
          why = std::string("the mesh library refused it: ") + importer.GetErrorString();
      }
    } catch (const std::exception& e) {
      scene = nullptr;
      why = std::string("reading it failed: ") + e.what();
    }
    overrun = scope.Exceeded();
  }
  if (overrun) {
    importer.FreeScene();
    why = "reading it takes more than the " + std::to_string(budget) +
          " bytes of memory allowed for a file of " + std::to_string(size) + " bytes";
  }
  if (!why.empty()) {
    WriteKitLog(std::string(what != nullptr ? what : "X file") + ": " + why + "\n");
    return nullptr;
  }
  return scene;
}

}  // namespace kit
