// The worst X mesh file the mesh check accepts, built from its limits (kit/x_mesh_limits.h),
// through both mesh loaders: its load (goal: about a second) and one picture of it (goal: about
// a frame, 17 ms, beyond what the data set's models take). The file holds every frame it may,
// each animated; every vertex, face and face corner it may, as triangles over two meshes each
// with the most bones a mesh may have; every skin weight it may, each vertex weighted on two
// bones, so that faces take many distinct sets of four bones; as many materials a mesh as the
// load's memory budget then lets through, the faces cycling through them; and triangles as large
// as the overdraw limit lets them be.
//
// Beside it, models whose cost is their textures, in both loaders: the worst the texture bound
// accepts (kXMeshMaxTextureTexels taken to the last texel by 64 files, and 64 more files past
// it), and two a hostile modder made: one 4096 x 4096 picture named through 16 spellings of its
// name that differ in more than letter case, and 64 different 4096 x 4096 pictures. Each loads
// and draws once (run one with --benchmark_filter under /usr/bin/time -v for its peak memory).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/backend.h"
#include "kit/graphics.h"
#include "kit/headless.h"
#include "kit/model.h"
#include "kit/screen_area.h"
#include "kit/stream_services.h"
#include "kit/system.h"
#include "kit/x_mesh_limits.h"
#include "player/shield_renderer.h"
#include "support/texture_files.h"

namespace {

constexpr uint32_t kMeshes = 2;
// Each mesh's vertices on a kGrid x kRows grid spanning the view.
constexpr uint32_t kGrid = 256;
constexpr uint32_t kRows = kit::kXMeshMaxVertices / kMeshes / kGrid;
// Triangles of each mesh: every face and face corner a file may hold, over the two meshes.
constexpr uint32_t kFaces = std::min(kit::kXMeshMaxFaces, kit::kXMeshMaxFaceCorners / 3) / kMeshes;
// Skin weights of each vertex.
constexpr uint32_t kWeights = kit::kXMeshMaxSkinWeights / kit::kXMeshMaxVertices;

// A triangle rises kRise grid rows and runs Run() columns, as far as the overdraw limit lets the
// triangles together cover on a width x height screen spanned by the grid.
constexpr uint32_t kRise = 3;
uint32_t Run(double width, double height) {
  const double cell = width / (kGrid - 1) * height / (kRows - 1);
  return static_cast<uint32_t>(2.0 * kit::kMaxCoveredPixels / (kMeshes * kFaces * cell * kRise));
}

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

// The file, its grid spanning +-halfX x +-halfY at z = 0, with `materials` materials a mesh.
std::string WorstFile(double halfX, double halfY, uint32_t materials, uint32_t run) {
  const uint32_t meshes = kMeshes;
  const uint32_t vertices = kGrid * kRows;
  const uint32_t faces = kFaces;
  const uint32_t bones = kit::kXMeshMaxBonesPerMesh;
  const uint32_t frames = kit::kXMeshMaxFrames;
  std::string x = "xof 0303txt 0032\nAnimTicksPerSecond { 600; }\nFrame Root {\n";
  // Frames 1 .. bones are the bones, side by side; the rest chains of nested frames, each as
  // deep as the check lets objects nest (less a margin for what holds them).
  for (uint32_t f = 1; f <= bones; ++f) x += " Frame B" + std::to_string(f) + " {}\n";
  constexpr uint32_t kChain = 100;
  for (uint32_t f = bones + 1; f < frames; f += kChain) {
    const uint32_t end = std::min(frames, f + kChain);
    x += " ";
    for (uint32_t c = f; c < end; ++c) x += "Frame C" + std::to_string(c) + " {";
    x += std::string(end - f, '}') + "\n";
  }
  for (uint32_t m = 0; m < meshes; ++m) {
    x += " Mesh M" + std::to_string(m) + " {\n  " + std::to_string(vertices) + ";\n";
    for (uint32_t v = 0; v < vertices; ++v) {
      const double gx = (v % kGrid) / (kGrid - 1.0), gy = (v / kGrid) / (kRows - 1.0);
      x += "  " + Num((gx * 2 - 1) * halfX) + ";" + Num((gy * 2 - 1) * halfY) + ";0.0;" +
           (v + 1 < vertices ? ",\n" : ";\n");
    }
    x += "  " + std::to_string(faces) + ";\n";
    for (uint32_t f = 0; f < faces; ++f) {
      // Clockwise seen from the eye: up, then right.
      const uint32_t col = (f * 37) % (kGrid - run), row = (f / 7 + m * 91) % (kRows - kRise);
      const uint32_t a = row * kGrid + col;
      x += "  3;" + std::to_string(a) + "," + std::to_string(a + kRise * kGrid) + "," +
           std::to_string(a + run) + ";" + (f + 1 < faces ? ",\n" : ";\n");
    }
    x += "  MeshMaterialList { " + std::to_string(materials) + "; " + std::to_string(faces) + ";";
    for (uint32_t f = 0; f < faces; ++f)
      x += (f ? "," : "") + std::string(" ") + std::to_string(f % materials);
    x += ";\n";
    for (uint32_t k = 0; k < materials; ++k)
      x += "   Material { " + Num(0.3 + 0.01 * k) +
           ";0.5;0.7;1.0;; 5.0; 0.0;0.0;0.0;; "
           "0.1;0.1;0.1;; }\n";
    x += "  }\n  XSkinMeshHeader { 2; 4; " + std::to_string(bones) + "; }\n";
    for (uint32_t b = 0; b < bones; ++b) {
      std::vector<uint32_t> held;
      std::vector<double> weights;
      for (uint32_t v = 0; v < vertices; ++v) {
        if ((v * 7) % bones == b) {
          held.push_back(v);
          weights.push_back(0.6);
        } else if (kWeights > 1 && (v * 13 + 5) % bones == b) {
          held.push_back(v);
          weights.push_back(0.4);
        }
      }
      x += "  SkinWeights { \"B" + std::to_string(b + 1) + "\"; " + std::to_string(held.size()) +
           ";";
      for (size_t i = 0; i < held.size(); ++i)
        x += (i ? "," : "") + std::string(" ") + std::to_string(held[i]);
      x += ";";
      for (size_t i = 0; i < weights.size(); ++i)
        x += (i ? "," : "") + std::string(" ") + Num(weights[i]);
      x += "; 1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; }\n";
    }
    x += " }\n";
  }
  x += "}\nAnimationSet Sway {\n";
  for (uint32_t f = 1; f < frames; ++f) {
    const std::string name = (f <= bones ? "B" : "C") + std::to_string(f);
    x += " Animation { {" + name + "} AnimationKey { 2; 2; 0;3; 0.0,0.0,0.0;;, 100;3; " +
         "0.0,0.01,0.0;;; } }\n";
  }
  return x + "}\n";
}

uint32_t materials = 0;

// The kit headless in a folder of its own.
const std::filesystem::path& StartKit() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvo_worst_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::current_path(pattern);
    kit::SetKitLogEcho(false);
    kit::SetBackend(kit::Backend::Headless);
    kit::headless::ResetHeadless();
    if (kit::InitKit() != 0) std::abort();
    kit::SetDrawTarget(-2);
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// The kit started, and the worst model file written in its folder.
const std::filesystem::path& Start() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path started = StartKit();
    // The kit's view spans +-396.4 x +-297.3 units at z = 0 (scale 1, at the origin). With every
    // other limit reached, the most materials a mesh may have take the library past the load's
    // memory budget: the worst file accepted has as many as the budget lets through (halving).
    for (uint32_t m = kit::kXMeshMaxMaterialsPerMesh; m >= 1; m /= 2) {
      const std::string model = WorstFile(396.4, 297.3, m, Run(800, 600));
      std::FILE* out = std::fopen("model.x", "wb");
      std::fwrite(model.data(), 1, model.size(), out);
      std::fclose(out);
      const int handle = kit::LoadModel("model.x");
      kit::TakeKitLog();
      if (handle > 0) {
        kit::DeleteModel(handle);
        materials = m;
        std::fprintf(stderr, "the worst file accepted: %u materials a mesh, %zu bytes\n", m,
                     model.size());
        break;
      }
    }
    if (materials == 0) std::abort();  // not even one material: the limits need a look
    return started;
  }();
  return folder;
}

// Unit 0's view spans +-20.24 units at z = 0; as many materials as the kit's file.
const std::vector<uint8_t>& ShieldFile() {
  static const std::vector<uint8_t> bytes = [] {
    const std::string text = WorstFile(20.24, 20.24, materials, Run(240, 240));
    return std::vector<uint8_t>(text.begin(), text.end());
  }();
  return bytes;
}

void BM_WorstModelLoad(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    const int model = kit::LoadModel("model.x");
    if (model <= 0) {
      state.SkipWithError(("refused: " + kit::TakeKitLog()).c_str());
      return;
    }
    kit::DeleteModel(model);
  }
}
BENCHMARK(BM_WorstModelLoad)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

void BM_WorstModelDraw(benchmark::State& state) {
  Start();
  const int model = kit::LoadModel("model.x");
  if (model <= 0 || kit::AttachModelAnimation(model, 0, -1, 1) < 0) {
    state.SkipWithError(("refused: " + kit::TakeKitLog()).c_str());
    return;
  }
  int time = 0;
  for (auto _ : state) {
    kit::SetModelAnimationTime(model, 0, time++ % 100);
    kit::ClearScreen();
    if (kit::DrawModel(model) != 0) {
      state.SkipWithError("not drawn");
      break;
    }
  }
  kit::DeleteModel(model);
}
BENCHMARK(BM_WorstModelDraw)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_WorstShieldLoad(benchmark::State& state) {
  Start();
  game::InitShieldModels(0);
  game::SkinnedMesh* mesh = game::shieldRenderer->mesh;
  for (auto _ : state) {
    game::ReleaseMeshHierarchy(mesh);
    if (d3d::FAILED(game::LoadMeshHierarchy(mesh, ShieldFile()))) {
      state.SkipWithError(("refused: " + kit::TakeKitLog()).c_str());
      break;
    }
  }
  game::FreeShieldModels();
}
BENCHMARK(BM_WorstShieldLoad)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

void BM_WorstShieldRender(benchmark::State& state) {
  Start();
  game::InitShieldModels(0);
  game::SkinnedMesh* mesh = game::shieldRenderer->mesh;
  game::ReleaseMeshHierarchy(mesh);
  if (d3d::FAILED(game::LoadMeshHierarchy(mesh, ShieldFile()))) {
    state.SkipWithError(("refused: " + kit::TakeKitLog()).c_str());
    game::FreeShieldModels();
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::RenderShieldMeshImage(frames++, 0.0, 0.0, 0.0));
    if (kit::TakeKitLog().find("not drawn") != std::string::npos) {
      state.SkipWithError("not drawn");
      break;
    }
  }
  game::FreeShieldModels();
}
BENCHMARK(BM_WorstShieldRender)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// ---- textures ------------------------------------------------------------------------------

// Squares side by side, one mesh and material each, textured by the given files (the kit's view
// spans +-396.4 units; unit 0's +-20.24).
std::string TexturedFile(const std::vector<std::string>& textures, double half) {
  std::string x = "xof 0303txt 0032\nFrame Root {\n";
  const double step = 2 * half / static_cast<double>(textures.size());
  for (size_t i = 0; i < textures.size(); ++i) {
    const double left = -half + step * static_cast<double>(i), right = left + step * 0.8;
    x += " Mesh M" + std::to_string(i) + " {\n  4; " + Num(left) + ";" + Num(-step) + ";0.0;, " +
         Num(left) + ";" + Num(step) + ";0.0;, " + Num(right) + ";" + Num(step) + ";0.0;, " +
         Num(right) + ";" + Num(-step) +
         ";0.0;;\n  2; 3;0,1,2;, 3;0,2,3;;\n"
         "  MeshTextureCoords { 4; 0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;; }\n"
         "  MeshMaterialList { 1; 2; 0, 0; Material { 1.0;1.0;1.0;1.0;; 5.0; 0.0;0.0;0.0;; "
         "0.0;0.0;0.0;; TextureFilename { \"" +
         textures[i] + "\"; } } }\n }\n";
  }
  return x + "}\n";
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

// The textures of a case, written once as PNGs (for the kit's models) and as BMPs in RES/TD (for
// unit 0, whose device decodes BMPs only): file i as "t<case>_<i>", its side side(i); the names
// the materials give them, with an extension (".png" or ".bmp").
struct TextureCase {
  const char* name;
  int files;
  int (*side)(int file);
  std::vector<std::string> (*names)(const std::string& prefix, int files, const std::string& ext);
};

std::vector<std::string> EachOnce(const std::string& prefix, int files, const std::string& ext) {
  std::vector<std::string> names;
  for (int i = 0; i < files; ++i) names.push_back(prefix + std::to_string(i) + ext);
  return names;
}

// Sixteen spellings of one file, "￢￢￢<prefix>0", that differ in more than letter case.
std::vector<std::string> Spellings(const std::string& prefix, int, const std::string& ext) {
  return testutil::NotThriceSpellings(prefix + "0" + ext);
}

const TextureCase kTextureCases[] = {
    // 64 files of 512 x 512 take the bound to the last texel; 64 more of 4096 x 4096 are past it.
    {"AtTheBound", 128, [](int i) { return i < 64 ? 512 : 4096; }, EachOnce},
    {"SixteenSpellings", 1, [](int) { return 4096; }, Spellings},
    {"SixtyFourPictures", 64, [](int) { return 4096; }, EachOnce},
};

// Writes the case's files and models; the kit's model file name.
std::string PrepareTextures(const TextureCase& c, int index) {
  StartKit();
  const std::string prefix = "t" + std::to_string(index) + "_";
  std::filesystem::create_directories("RES/TD");
  const bool spelled = c.names == Spellings;
  for (int i = 0; i < c.files; ++i) {
    const int side = c.side(i);
    // On disk as the UTF-8 name the spellings stand for.
    const std::string file = (spelled ? testutil::kNotThrice : "") + prefix + std::to_string(i);
    if (!std::filesystem::exists(file + ".png")) {
      WriteFile(file + ".png", testutil::SolidPng(side, side, 40, 120, 200));
      WriteFile("RES/TD/" + file + ".bmp", testutil::SolidBmp(side, side, 40, 120, 200));
    }
  }
  const std::string model = prefix + "model.x";
  WriteFile(model, TexturedFile(c.names(prefix, c.files, ".png"), 396.4 * 0.9));
  return model;
}

void BM_TexturedModelLoad(benchmark::State& state) {
  const TextureCase& c = kTextureCases[state.range(0)];
  state.SetLabel(c.name);
  const std::string file = PrepareTextures(c, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const int model = kit::LoadModel(file.c_str());
    kit::TakeKitLog();
    if (model <= 0 || kit::DrawModel(model) != 0) {
      state.SkipWithError("refused or not drawn");
      break;
    }
    state.counters["textures"] = kit::ModelTextureCount(model);
    kit::DeleteModel(model);
  }
}
BENCHMARK(BM_TexturedModelLoad)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);

void BM_TexturedShieldLoad(benchmark::State& state) {
  const TextureCase& c = kTextureCases[state.range(0)];
  state.SetLabel(c.name);
  PrepareTextures(c, static_cast<int>(state.range(0)));
  const std::string text = TexturedFile(
      c.names("t" + std::to_string(state.range(0)) + "_", c.files, ".bmp"), 20.24 * 0.9);
  const std::vector<uint8_t> file(text.begin(), text.end());
  game::InitShieldModels(0);
  game::SkinnedMesh* mesh = game::shieldRenderer->mesh;
  for (auto _ : state) {
    game::ReleaseMeshHierarchy(mesh);
    if (d3d::FAILED(game::LoadMeshHierarchy(mesh, file)) ||
        game::RenderShieldMeshImage(0, 0.0, 0.0, 0.0) != 0) {
      state.SkipWithError(("refused: " + kit::TakeKitLog()).c_str());
      break;
    }
    kit::TakeKitLog();
    size_t textures = 0;
    for (const auto& [key, texture] : mesh->textures) textures += texture != nullptr;
    state.counters["textures"] = static_cast<double>(textures);
  }
  game::FreeShieldModels();
}
BENCHMARK(BM_TexturedShieldLoad)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
