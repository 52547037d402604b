// Fuzz target for the X mesh path of both mesh loaders, through their own entries and on to a
// picture of what they built: the kit's model loader (LoadModel: the check and canonical rewrite,
// the mesh library under the load's allocation budget, the model's building, textures and its
// draw at load) with every animation attached and one DrawModel, then the shield renderer's
// hierarchy loader (LoadMeshHierarchy: frames, containers, blended meshes, bone pointers) and one
// RenderShieldMeshImage. Damaged files must be refused or read, never crash, take memory out of
// proportion to their size or take long (scripts/fuzz.sh runs this target with -malloc_limit_mb
// at the budget of its largest input and -timeout=10). Seeds: the data set's meshes (text), the
// mesh library's small test cubes (text, binary, compressed) and fuzz/seeds/x_mesh/.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "kit/backend.h"
#include "kit/graphics.h"
#include "kit/headless.h"
#include "kit/model.h"
#include "kit/stream_services.h"
#include "kit/system.h"
#include "player/shield_renderer.h"

namespace {

// A triangle kept loaded, as the game keeps the rival's model: the kit's layer (its GL context)
// stays open between inputs instead of being made anew for each.
constexpr char kResident[] =
    "xof 0303txt 0032\nFrame Root {\n Mesh T {\n  3; 0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;0.0;0.0;;\n"
    "  1; 3;0,1,2;;\n }\n}\n";

// The kit headless, in a private folder (the model file is written there), with unit 0's
// renderer and its device made once: its mesh is replaced by each input's.
bool StartOnce() {
  fuzzsupport::EnterPrivateFolder();
  kit::SetKitLogEcho(false);
  kit::SetBackend(kit::Backend::Headless);
  kit::headless::ResetHeadless();
  if (kit::InitKit() != 0) std::abort();
  kit::SetDrawTarget(-2);
  fuzzsupport::WriteFile("resident.x", reinterpret_cast<const uint8_t*>(kResident),
                         sizeof kResident - 1);
  if (kit::LoadModel("resident.x") <= 0) std::abort();
  game::InitShieldModels(0);  // no archive here: an empty mesh and no rival model
  if (game::shieldRenderer == nullptr || game::shieldRenderer->mesh == nullptr) std::abort();
  return true;
}

// The rival model's path in the game: loaded, every animation attached, placed and drawn.
void LoadAndDrawModel() {
  const int model = kit::LoadModel("model.x");
  if (model <= 0) return;
  for (int a = 0; kit::AttachModelAnimation(model, a, -1, 1) >= 0; ++a)
    kit::SetModelAnimationTime(model, a, 2.0);
  kit::SetProjectionCenter(400, 300);
  kit::SetCameraLookAt({0, 0, -515}, {0, 0, 0}, {0, 0.1, 0});
  kit::SetModelScale(model, 28, 28, 28);
  kit::SetModelPosition(model, 0, 0, 1600);
  kit::ClearScreen();
  kit::DrawModel(model);
  kit::DeleteModel(model);
}

// Unit 0's path: the hierarchy loaded into the renderer's mesh and one picture made.
void LoadAndRenderShieldMesh(const uint8_t* data, size_t size) {
  game::SkinnedMesh* mesh = game::shieldRenderer->mesh;
  game::ReleaseMeshHierarchy(mesh);
  if (d3d::SUCCEEDED(game::LoadMeshHierarchy(mesh, std::vector<uint8_t>(data, data + size))))
    game::RenderShieldMeshImage(30, 0.0, 0.0, 0.0);
  game::ReleaseMeshHierarchy(mesh);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = StartOnce();
  (void)started;
  fuzzsupport::WriteFile("model.x", data, size);
  LoadAndDrawModel();
  LoadAndRenderShieldMesh(data, size);
  kit::TakeKitLog();
  return 0;
}
