// The allocation budget of a thread (every form of operator new keeps to it and is counted, scopes
// nest and end, other threads are not counted) and the mesh loaders' entry to the mesh library:
// good files are read, refused files and loads that overrun their budget give no scene and say why
// in the log.
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <new>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "kit/alloc_budget.h"
#include "kit/stream_services.h"
#include "kit/x_mesh_import.h"

namespace {

constexpr size_t kKiB = 1024;

// Each form of operator new, called as a function (a new-expression may be left out by the
// compiler), with its delete.
struct Form {
  const char* name;
  bool nothrow;
  size_t alignment;  // 0: the default
  void* (*allocate)(size_t);
  void (*release)(void*);
};
constexpr std::align_val_t k64{64};
const Form kForms[] = {
    {"new", false, 0, [](size_t n) { return ::operator new(n); },
     [](void* p) { ::operator delete(p); }},
    {"new[]", false, 0, [](size_t n) { return ::operator new[](n); },
     [](void* p) { ::operator delete[](p); }},
    {"nothrow new", true, 0, [](size_t n) { return ::operator new(n, std::nothrow); },
     [](void* p) { ::operator delete(p, std::nothrow); }},
    {"nothrow new[]", true, 0, [](size_t n) { return ::operator new[](n, std::nothrow); },
     [](void* p) { ::operator delete[](p, std::nothrow); }},
    {"aligned new", false, 64, [](size_t n) { return ::operator new(n, k64); },
     [](void* p) { ::operator delete(p, k64); }},
    {"aligned new[]", false, 64, [](size_t n) { return ::operator new[](n, k64); },
     [](void* p) { ::operator delete[](p, k64); }},
    {"aligned nothrow new", true, 64, [](size_t n) { return ::operator new(n, k64, std::nothrow); },
     [](void* p) { ::operator delete(p, k64, std::nothrow); }},
    {"aligned nothrow new[]", true, 64,
     [](size_t n) { return ::operator new[](n, k64, std::nothrow); },
     [](void* p) { ::operator delete[](p, k64, std::nothrow); }},
};

// Whether a plain operator new of `bytes` is refused on this thread now.
bool Refused(size_t bytes) {
  try {
    ::operator delete(::operator new(bytes));
    return false;
  } catch (const std::bad_alloc&) {
    return true;
  }
}

TEST(AllocBudget, EveryFormOfOperatorNewKeepsToTheBudget) {
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.name);
    void* granted = nullptr;
    bool threw = false;
    void* refused = nullptr;
    size_t used = 0;
    bool exceeded = false;
    {
      kit::AllocBudget budget(64 * kKiB);
      const size_t calls = kit::ThreadAllocationCount();
      granted = f.allocate(16 * kKiB);
      EXPECT_EQ(kit::ThreadAllocationCount(), calls + 1);
      used = budget.Used();
      EXPECT_FALSE(budget.Exceeded());
      try {
        refused = f.allocate(60 * kKiB);  // 76 KiB in all
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      exceeded = budget.Exceeded();
    }
    ASSERT_NE(granted, nullptr);
    if (f.alignment != 0) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(granted) % f.alignment, 0u);
    }
    EXPECT_GE(used, 16 * kKiB);
    EXPECT_LT(used, 20 * kKiB);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(threw, !f.nothrow) << "the throwing forms throw, the nothrow forms return null";
    EXPECT_TRUE(exceeded);
    f.release(granted);
    if (refused != nullptr) f.release(refused);
  }
}

TEST(AllocBudget, CountsWhatIsAskedForNotWhatIsStillHeldAndLeavesOnlyTheGraceAfterARefusal) {
  {
    kit::AllocBudget budget(64 * kKiB);
    // Freed memory is not given back: three 20 KiB requests and 4 KiB take the budget exactly.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Refused(20 * kKiB)) << i;
    EXPECT_FALSE(Refused(4 * kKiB));
    EXPECT_FALSE(budget.Exceeded());
    EXPECT_EQ(budget.Used(), 64 * kKiB);
    EXPECT_TRUE(Refused(1));
    EXPECT_TRUE(budget.Exceeded());
    // What catches the refusal may still build its message and clean up, within the grace.
    EXPECT_TRUE(Refused(kit::kAllocBudgetGrace + 1));
    EXPECT_FALSE(Refused(kit::kAllocBudgetGrace));
    EXPECT_TRUE(Refused(1));
  }
  {
    // The library's containers see a refusal as any other lack of memory.
    kit::AllocBudget budget(64 * kKiB);
    std::vector<char> v;
    EXPECT_THROW(v.resize(128 * kKiB), std::bad_alloc);
  }
}

TEST(AllocBudget, ScopesNestAndEndingOneRestoresTheOneAround) {
  {
    kit::AllocBudget outer(256 * kKiB);
    {
      kit::AllocBudget inner(32 * kKiB);
      EXPECT_TRUE(Refused(64 * kKiB)) << "the inner budget holds";
      EXPECT_TRUE(inner.Exceeded());
      EXPECT_FALSE(outer.Exceeded());
    }
    EXPECT_FALSE(Refused(64 * kKiB)) << "the outer budget is back";
    EXPECT_GE(outer.Used(), 64 * kKiB);
    {
      kit::AllocBudget inner(1024 * kKiB);
      EXPECT_FALSE(Refused(64 * kKiB));
      EXPECT_GE(outer.Used(), 128 * kKiB) << "a nested scope's requests count in the outer";
      EXPECT_TRUE(Refused(192 * kKiB)) << "the outer budget holds inside the inner";
      EXPECT_TRUE(inner.Exceeded());
      EXPECT_TRUE(outer.Exceeded());
    }
  }
  EXPECT_FALSE(Refused(4 * kit::kAllocBudgetGrace)) << "no budget once every scope has ended";
}

TEST(AllocBudget, OtherThreadsAreNotCounted) {
  kit::AllocBudget budget(64 * kKiB);
  bool otherRefused = true;
  std::thread other([&] { otherRefused = Refused(1024 * kKiB); });
  other.join();
  EXPECT_FALSE(otherRefused);
  EXPECT_LT(budget.Used(), 64 * kKiB);
  EXPECT_FALSE(budget.Exceeded());
  EXPECT_TRUE(Refused(64 * kKiB));
}

// ---- The loaders' entry ----

const unsigned kModelFlags = aiProcess_ConvertToLeftHanded | aiProcess_ValidateDataStructure;
const unsigned kHierarchyFlags = aiProcess_ConvertToLeftHanded;

const char* const kIdentity = "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;";

// A well-formed mesh of `vertices` vertices, `faces` triangles spread over `materials` materials
// and `bones` bones that weigh the first vertex. The mesh library works through every bone for
// every material: memory in proportion to bones x materials x vertices from a file in proportion
// to their sum.
std::string SkinnedMesh(int vertices, int faces, int materials, int bones) {
  std::string s = "xof 0303txt 0032\nFrame Root {\n FrameTransformMatrix { " +
                  std::string(kIdentity) + " }\n Mesh M {\n  " + std::to_string(vertices) + ";\n";
  for (int v = 0; v < vertices; ++v) s += v + 1 < vertices ? "0;0;0;,\n" : "0;0;0;;\n";
  s += "  " + std::to_string(faces) + ";\n";
  for (int f = 0; f < faces; ++f) s += f + 1 < faces ? "3;0,1,2;,\n" : "3;0,1,2;;\n";
  s += "  MeshMaterialList { " + std::to_string(materials) + "; " + std::to_string(faces) + ";\n";
  for (int f = 0; f < faces; ++f)
    s += std::to_string(f % materials) + (f + 1 < faces ? ",\n" : ";;\n");
  for (int m = 0; m < materials; ++m)
    s += "   Material { 1.0;1.0;1.0;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n";
  s += "  }\n";
  for (int b = 0; b < bones; ++b)
    s += "  SkinWeights { \"Root\"; 1; 0; 1.0; " + std::string(kIdentity) + " }\n";
  return s + " }\n}\n";
}

class XMeshImport : public testing::Test {
 protected:
  void SetUp() override {
    kit::SetKitLogEcho(false);
    kit::TakeKitLog();
  }
  void TearDown() override {
    kit::TakeKitLog();
    kit::SetKitLogEcho(true);
  }
};

TEST_F(XMeshImport, AGoodFileIsReadWithBothLoadersFlagsAndNothingLogged) {
  const std::string file = SkinnedMesh(4, 2, 2, 1);
  for (unsigned flags : {kModelFlags, kHierarchyFlags}) {
    SCOPED_TRACE(flags);
    Assimp::Importer importer;
    const aiScene* scene = kit::ImportXMesh(importer, file.data(), file.size(), flags, "good.x");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene, importer.GetScene());
    EXPECT_EQ(scene->mNumMeshes, 2u) << "one mesh per material";
    EXPECT_EQ(kit::TakeKitLog(), "");
  }
}

TEST_F(XMeshImport, RefusedAndDamagedFilesGiveNoSceneAndSayWhy) {
  // What gets past the check must not get past the budget either.
  std::string nested = "xof 0303txt 0032\n";
  for (int i = 0; i < 300000; ++i) nested += "Frame {";
  // A material of 1,000 texture names of 1,023 bytes (1 MB) that 16 meshes refer to: rewritten,
  // each mesh's list holds it.
  std::string shared =
      "xof 0303txt 0032\nMaterial Shared {\n 1.0;1.0;1.0;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;;\n";
  for (int k = 0; k < 1000; ++k)
    shared += " TextureFilename { \"" + std::string(1023, 't') + "\"; }\n";
  shared += "}\n";
  for (int m = 0; m < 16; ++m)
    shared += "Mesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; "
              "MeshMaterialList { 1; 1; 0; {Shared} } }\n";
  struct Case {
    const char* what;
    std::string file;
    const char* reason;
  } cases[] = {
      {"a count the file cannot hold", "xof 0303txt 0032\nMesh M { 2000000000; 0.0;0.0;0.0;; }\n",
       "Mesh declares 2000000000 vertices"},
      {"a count hidden in a quoted text",
       std::string("xof 0303txt 0032\nFoo {\n \" }\nMesh { 200000000; 0.0;0.0;0.0;; }\n\" \n}\n"),
       ""},
      {"a count behind a comment that ends at a carriage return",
       "xof 0303txt 0032\nFrame F {\n# hidden\rMesh M { 4000000000; 0.0;0.0;0.0;; 1; 3;0,0,0;; "
       "}\n}\n",
       ""},
      {"300,000 nested frames", nested, "nested deeper than"},
      {"a material rewritten in 16 lists", shared,
       "the file rewritten for the mesh library takes more than the 8388608 bytes allowed"},
      {"not an X file", "hello", "not an X file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (unsigned flags : {kModelFlags, kHierarchyFlags}) {
      SCOPED_TRACE(flags);
      Assimp::Importer importer;
      EXPECT_EQ(kit::ImportXMesh(importer, c.file.data(), c.file.size(), flags, "RES\\TD\\seb"),
                nullptr);
      EXPECT_EQ(importer.GetScene(), nullptr);
      const std::string log = kit::TakeKitLog();
      EXPECT_EQ(log.rfind("RES\\TD\\seb: ", 0), 0u) << log;
      EXPECT_NE(log.find(c.reason), std::string::npos) << log;
      EXPECT_EQ(log.back(), '\n');
    }
  }
}

TEST_F(XMeshImport, ALoadThatOverrunsItsBudgetGivesNoSceneAndSaysSo) {
  // 64 materials x 64 bones x 16,000 vertices (within the limits of what a file may hold): some
  // 260 MB asked for, from a file of 0.15 MB.
  const std::string file = SkinnedMesh(16000, 64, 64, 64);
  ASSERT_LT(file.size(), 400 * kKiB);
  const std::string expected =
      "big.x: reading it takes more than the " + std::to_string(kit::XMeshBudget(file.size())) +
      " bytes of memory allowed for a file of " + std::to_string(file.size()) + " bytes\n";
  for (unsigned flags : {kModelFlags, kHierarchyFlags}) {
    SCOPED_TRACE(flags);
    Assimp::Importer importer;
    EXPECT_EQ(kit::ImportXMesh(importer, file.data(), file.size(), flags, "big.x"), nullptr);
    EXPECT_EQ(importer.GetScene(), nullptr);
    EXPECT_EQ(kit::TakeKitLog(), expected);
    EXPECT_FALSE(Refused(4 * kit::kAllocBudgetGrace)) << "the budget ends with the load";
  }
}

TEST(XMeshBudget, GrowsWithTheFileAndTheFuzzerKeepsToTheLargestInputs) {
  EXPECT_GT(kit::XMeshBudget(0), 0u);
  EXPECT_LT(kit::XMeshBudget(1000), kit::XMeshBudget(100000));
  EXPECT_EQ(kit::XMeshBudget(SIZE_MAX), SIZE_MAX);
  // scripts/fuzz.sh lets no single allocation of the mesh target pass the budget of its largest
  // input: its -malloc_limit_mb is that budget in MiB, rounded up.
  std::ifstream in(ZUVO_SOURCE_DIR "/scripts/fuzz.sh");
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch maxLen, limit;
  ASSERT_TRUE(std::regex_search(script, maxLen, std::regex("\\nmax_len=([0-9]+)")));
  ASSERT_TRUE(std::regex_search(script, limit, std::regex("x_mesh_malloc_limit_mb=([0-9]+)")));
  const size_t budget = kit::XMeshBudget(std::stoul(maxLen[1]));
  EXPECT_EQ(std::stoul(limit[1]), (budget + (size_t{1} << 20) - 1) >> 20);
}

}  // namespace
