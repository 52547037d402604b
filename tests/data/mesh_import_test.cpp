// The data set's meshes (the two shield units and the rival's model) read through the mesh
// loaders' entry with each loader's flags, well inside the memory budget of a mesh load.
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <cstdint>
#include <string>

#include "kit/alloc_budget.h"
#include "kit/stream_services.h"
#include "kit/x_mesh_import.h"
#include "shield_meshes.h"

namespace {

TEST(DataSetMeshes, ReadThroughTheLoadersEntryWellInsideTheirBudget) {
  kit::SetKitLogEcho(false);
  kit::TakeKitLog();
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    const std::string file = gamedata::ShieldMeshX(kind);
    for (unsigned flags :
         {unsigned{aiProcess_ConvertToLeftHanded | aiProcess_ValidateDataStructure},
          unsigned{aiProcess_ConvertToLeftHanded}}) {
      SCOPED_TRACE(flags);
      Assimp::Importer importer;
      size_t used = 0;
      const aiScene* scene = nullptr;
      {
        kit::AllocBudget measure(SIZE_MAX);
        scene = kit::ImportXMesh(importer, file.data(), file.size(), flags, "mesh");
        used = measure.Used();
      }
      ASSERT_NE(scene, nullptr) << kit::TakeKitLog();
      EXPECT_GT(scene->mNumMeshes, 0u);
      EXPECT_GT(scene->mNumAnimations, 0u);
      EXPECT_EQ(kit::TakeKitLog(), "");
      // A wide margin, so that a change of the reader or of the canonical form that takes the
      // data set near its budget shows here first.
      EXPECT_LT(used * 4, kit::XMeshBudget(file.size()))
          << used << " bytes for a file of " << file.size();
    }
  }
  kit::SetKitLogEcho(true);
}

}  // namespace
