// Frame trees of any shape walked without the call stack, and the packing of faces into bone
// combinations: the first combination of a face's material that can take its bones, as a plain
// first-fit over every combination made so far packs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "d3d/d3d9.h"
#include "d3d/d3dx_hierarchy.h"
#include "support/small_stack.h"

using namespace d3d;

namespace {

// Frames made with `new`, counted as they are destroyed.
class CountingAllocator : public ID3DXAllocateHierarchy {
 public:
  HRESULT CreateFrame(const char* name, D3DXFRAME** out) override {
    *out = new D3DXFRAME();
    if (name != nullptr) {
      (*out)->Name = new char[std::strlen(name) + 1];
      std::strcpy((*out)->Name, name);
    }
    return S_OK;
  }
  HRESULT CreateMeshContainer(const char*, const D3DXMESHDATA*, const D3DXMATERIAL*,
                              const D3DXEFFECTINSTANCE*, DWORD, const DWORD*, ID3DXSkinInfo*,
                              D3DXMESHCONTAINER** out) override {
    *out = nullptr;
    return S_OK;
  }
  HRESULT DestroyFrame(D3DXFRAME* frame) override {
    ++destroyed;
    delete[] frame->Name;
    delete frame;
    return S_OK;
  }
  HRESULT DestroyMeshContainer(D3DXMESHCONTAINER*) override { return S_OK; }

  D3DXFRAME* Make(const std::string& name) {
    D3DXFRAME* f = nullptr;
    CreateFrame(name.c_str(), &f);
    return f;
  }

  int destroyed = 0;
};

// A frame with `count` frames hanging below it, named "f0".."f<count-1>": as a sibling list
// of its children (wide) or each the first child of the one before (deep).
D3DXFRAME* MakeTree(CountingAllocator& alloc, int count, bool wide) {
  D3DXFRAME* root = alloc.Make("root");
  D3DXFRAME** link = &root->pFrameFirstChild;
  for (int i = 0; i < count; ++i) {
    D3DXFRAME* f = alloc.Make("f" + std::to_string(i));
    *link = f;
    link = wide ? &f->pFrameSibling : &f->pFrameFirstChild;
  }
  return root;
}

TEST(FrameTree, LongSiblingListsAndDeepChainsAreSearchedAndDestroyedWholeOnASmallStack) {
  // On a thread of 256 KiB: a search or a destruction that recursed once per frame would need at
  // least 16 bytes a frame, 640 KiB for these, and die of it. Both shapes, for a recursion along
  // either link may be a tail call the compiler turns into a jump.
  constexpr int kFrames = 40000;
  const std::string lastName = "f" + std::to_string(kFrames - 1);
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "40,000 siblings" : "40,000 nested frames");
    CountingAllocator alloc;
    D3DXFRAME* root = MakeTree(alloc, kFrames, wide);
    struct Walked {
      bool lastFound;    // the deepest or last frame, by its name
      bool missingFound;
      HRESULT destroyed;
    };
    const Walked walked = testutil::RunOnSmallStack([&] {
      const D3DXFRAME* last = D3DXFrameFind(root, lastName.c_str());
      Walked w{last != nullptr && std::strcmp(last->Name, lastName.c_str()) == 0 &&
                   last->pFrameSibling == nullptr && last->pFrameFirstChild == nullptr,
               D3DXFrameFind(root, "missing") != nullptr, E_FAIL};
      w.destroyed = D3DXFrameDestroy(root, &alloc);
      return w;
    });
    EXPECT_TRUE(walked.lastFound);
    EXPECT_FALSE(walked.missingFound);
    EXPECT_EQ(walked.destroyed, S_OK);
    EXPECT_EQ(alloc.destroyed, kFrames + 1);
  }
}

TEST(FrameTree, FindTakesTheFrameBeforeItsSiblingsAndTheSiblingsBeforeTheChildren) {
  // root ─ child "x" (id 1) ─ grandchild "y" (id 3)
  //      └ sibling of child "y" (id 2) ─ its child "x" (id 4)
  // with the root's own sibling "z": searched root, z, then the children's trees in the order
  // frame, its sibling chain, its children.
  CountingAllocator alloc;
  D3DXFRAME* root = alloc.Make("root");
  D3DXFRAME* z = alloc.Make("z");
  D3DXFRAME* child = alloc.Make("x");
  D3DXFRAME* sibling = alloc.Make("y");
  D3DXFRAME* grandchild = alloc.Make("y");
  D3DXFRAME* nephew = alloc.Make("x");
  root->pFrameSibling = z;
  root->pFrameFirstChild = child;
  child->pFrameSibling = sibling;
  child->pFrameFirstChild = grandchild;
  sibling->pFrameFirstChild = nephew;
  EXPECT_EQ(D3DXFrameFind(root, "x"), child);
  EXPECT_EQ(D3DXFrameFind(root, "y"), sibling) << "a sibling chain comes before children";
  EXPECT_EQ(D3DXFrameFind(root, "z"), z);
  EXPECT_EQ(D3DXFrameFind(child, "y"), sibling);
  EXPECT_EQ(D3DXFrameFind(grandchild, "x"), nullptr);
  EXPECT_EQ(D3DXFrameDestroy(root, &alloc), S_OK);
  EXPECT_EQ(alloc.destroyed, 6);
}

// ---- bone combinations ------------------------------------------------------------------------

class BlendTest : public testing::Test {
 protected:
  void SetUp() override {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 16;
    pp.BackBufferHeight = 16;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &pp, &dev_),
              S_OK);
  }
  void TearDown() override {
    if (dev_) dev_->Release();
    if (d3d_) d3d_->Release();
  }
  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* dev_ = nullptr;
};

struct Face {
  DWORD attrib;
  std::vector<DWORD> bones;  // sorted, at most four
};

struct Packed {
  DWORD attrib;
  std::vector<DWORD> bones;
  std::vector<size_t> faces;
};

// First-fit over every combination made so far, material by material: the packing the
// combinations must equal.
std::vector<Packed> FirstFit(const std::vector<Face>& faces, size_t most) {
  std::vector<DWORD> attribs;
  for (const Face& f : faces) attribs.push_back(f.attrib);
  std::sort(attribs.begin(), attribs.end());
  attribs.erase(std::unique(attribs.begin(), attribs.end()), attribs.end());
  std::vector<Packed> out;
  for (DWORD attrib : attribs) {
    const size_t first = out.size();
    for (size_t f = 0; f < faces.size(); ++f) {
      if (faces[f].attrib != attrib) continue;
      bool placed = false;
      for (size_t c = first; c < out.size() && !placed; ++c) {
        std::vector<DWORD> u;
        std::set_union(out[c].bones.begin(), out[c].bones.end(), faces[f].bones.begin(),
                       faces[f].bones.end(), std::back_inserter(u));
        if (u.size() <= most) {
          out[c].bones = u;
          out[c].faces.push_back(f);
          placed = true;
        }
      }
      if (!placed) out.push_back({attrib, faces[f].bones, {f}});
    }
  }
  return out;
}

// Faces of their own three vertices each (vertex x = the face's index), every vertex weighted
// on the face's bones alone, the first the heaviest.
std::vector<Face> RandomFaces(uint32_t seed, size_t count, DWORD bones, DWORD attribs,
                              size_t smallest, size_t largest) {
  std::mt19937 rng(seed);
  std::vector<Face> faces(count);
  for (Face& f : faces) {
    f.attrib = static_cast<DWORD>(rng() % attribs);
    const size_t n = smallest + rng() % (largest - smallest + 1);
    while (f.bones.size() < n) {
      DWORD b = static_cast<DWORD>(rng() % bones);
      if (std::find(f.bones.begin(), f.bones.end(), b) == f.bones.end()) f.bones.push_back(b);
    }
  }
  return faces;
}

// Every face a distinct set of four of 29 bones, in a shuffled order.
std::vector<Face> DistinctQuads() {
  std::vector<Face> faces;
  for (DWORD a = 0; a < 29; ++a)
    for (DWORD b = a + 1; b < 29; ++b)
      for (DWORD c = b + 1; c < 29; c += 5)
        for (DWORD d = c + 1; d < 29; d += 7) faces.push_back({0, {d, b, a, c}});
  std::shuffle(faces.begin(), faces.end(), std::mt19937(7));
  return faces;
}

TEST_F(BlendTest, FacesPackIntoTheCombinationsFirstFitMakes) {
  struct Case {
    const char* name;
    std::vector<Face> faces;
    DWORD bones;
  };
  const Case cases[] = {
      {"every face a distinct set of four of 29 bones", DistinctQuads(), 29},
      {"sets of one to four of 8 bones, three materials", RandomFaces(1, 400, 8, 3, 1, 4), 8},
      {"sets of two or three of 12 bones", RandomFaces(2, 400, 12, 1, 2, 3), 12},
      {"sets of one or two of 5 bones, two materials", RandomFaces(3, 200, 5, 2, 1, 2), 5},
      {"faces without bones among sets of three", RandomFaces(4, 300, 6, 2, 0, 3), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ID3DXMesh* source = new ID3DXMesh(dev_, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL);
    ID3DXSkinInfo* skin = new ID3DXSkinInfo();
    skin->bones.resize(c.bones);
    std::vector<Face> sorted = c.faces;
    size_t most = 1;
    for (size_t f = 0; f < c.faces.size(); ++f) {
      const Face& face = c.faces[f];
      for (int k = 0; k < 3; ++k) {
        const uint32_t v = static_cast<uint32_t>(source->vertices.size());
        MeshVertex mv;
        mv.position = {static_cast<float>(f), static_cast<float>(k), 0};
        source->vertices.push_back(mv);
        source->indices.push_back(v);
        for (size_t i = 0; i < face.bones.size(); ++i) {
          skin->bones[face.bones[i]].vertices.push_back(v);
          skin->bones[face.bones[i]].weights.push_back(0.5f - 0.1f * static_cast<float>(i));
        }
      }
      source->attributes.push_back(face.attrib);
      std::sort(sorted[f].bones.begin(), sorted[f].bones.end());
      most = std::max(most, face.bones.size());
    }
    const std::vector<Packed> expected = FirstFit(sorted, most);

    DWORD influences = 0, count = 0;
    ID3DXBuffer* table = nullptr;
    ID3DXMesh* blended = nullptr;
    ASSERT_EQ(skin->ConvertToBlendedMesh(source, D3DXMESH_MANAGED, nullptr, nullptr, nullptr,
                                         nullptr, &influences, &count, &table, &blended),
              S_OK);
    EXPECT_EQ(influences, most);
    ASSERT_EQ(count, expected.size());
    auto* combos = static_cast<D3DXBONECOMBINATION*>(table->GetBufferPointer());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(combos[i].AttribId, expected[i].attrib);
      std::vector<DWORD> ids(combos[i].BoneId, combos[i].BoneId + influences);
      std::vector<DWORD> want = expected[i].bones;
      want.resize(influences, UINT_MAX_BONE);
      EXPECT_EQ(ids, want);
      ASSERT_EQ(combos[i].FaceCount, expected[i].faces.size());
      for (size_t k = 0; k < expected[i].faces.size(); ++k) {
        const size_t at = combos[i].FaceStart + k;
        ASSERT_EQ(blended->attributes[at], i);
        // The face's corners are its own vertices: their x is the source face's index.
        const uint32_t v = blended->indices[at * 3];
        EXPECT_GE(v, combos[i].VertexStart);
        EXPECT_LT(v, combos[i].VertexStart + combos[i].VertexCount);
        EXPECT_EQ(blended->vertices[v].position.x, static_cast<float>(expected[i].faces[k]));
      }
    }
    blended->Release();
    table->Release();
    skin->Release();
    source->Release();
  }
}

}  // namespace
