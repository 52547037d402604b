// Frame hierarchies of skinned meshes read from X files (through assimp): the frame tree, mesh
// containers built by the caller's allocator, skin information with blended-mesh conversion, and
// the animation controller that poses the frames.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "d3d/d3d9.h"

namespace d3d {

enum D3DXMESHDATATYPE : DWORD {
  D3DXMESHTYPE_MESH = 1,
  D3DXMESHTYPE_PMESH = 2,
  D3DXMESHTYPE_PATCHMESH = 3
};
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x4000000;

struct D3DXMESHCONTAINER;

struct D3DXFRAME {
  char* Name = nullptr;
  D3DXMATRIX TransformationMatrix;
  D3DXMESHCONTAINER* pMeshContainer = nullptr;
  D3DXFRAME* pFrameSibling = nullptr;
  D3DXFRAME* pFrameFirstChild = nullptr;
};

struct D3DXMESHDATA {
  D3DXMESHDATATYPE Type = D3DXMESHTYPE_MESH;
  ID3DXMesh* pMesh = nullptr;
};

struct D3DXMATERIAL {
  D3DMATERIAL9 MatD3D;
  char* pTextureFilename = nullptr;
};

struct D3DXEFFECTINSTANCE;
class ID3DXSkinInfo;

struct D3DXMESHCONTAINER {
  char* Name = nullptr;
  D3DXMESHDATA MeshData;
  D3DXMATERIAL* pMaterials = nullptr;
  D3DXEFFECTINSTANCE* pEffects = nullptr;
  DWORD NumMaterials = 0;
  DWORD* pAdjacency = nullptr;
  ID3DXSkinInfo* pSkinInfo = nullptr;
  D3DXMESHCONTAINER* pNextMeshContainer = nullptr;
};

struct D3DXBONECOMBINATION {
  DWORD AttribId = 0;
  DWORD FaceStart = 0, FaceCount = 0;
  DWORD VertexStart = 0, VertexCount = 0;
  DWORD* BoneId = nullptr;
};

constexpr DWORD UINT_MAX_BONE = 0xFFFFFFFFu;

class ID3DXBuffer : public Unknown {
 public:
  explicit ID3DXBuffer(size_t size) : data_(size) {}
  void* GetBufferPointer() { return data_.data(); }
  size_t GetBufferSize() const { return data_.size(); }

 private:
  std::vector<uint8_t> data_;
};

class ID3DXSkinInfo : public Unknown {
 public:
  struct Bone {
    std::string name;
    D3DXMATRIX offset;
    std::vector<DWORD> vertices;
    std::vector<float> weights;
  };
  DWORD GetNumBones() const { return static_cast<DWORD>(bones.size()); }
  const char* GetBoneName(DWORD i) const {
    return i < bones.size() ? bones[i].name.c_str() : nullptr;
  }
  D3DXMATRIX* GetBoneOffsetMatrix(DWORD i) { return i < bones.size() ? &bones[i].offset : nullptr; }
  // Groups the faces of `source` by material and bone set into bone combinations and writes a
  // blended mesh (weights in slot order) whose attribute ids are the combination indices.
  HRESULT ConvertToBlendedMesh(ID3DXMesh* source, DWORD options, const DWORD* adjacencyIn,
                               DWORD* adjacencyOut, DWORD* faceRemap, ID3DXBuffer** vertexRemap,
                               DWORD* maxFaceInfluences, DWORD* boneCombinationCount,
                               ID3DXBuffer** boneCombinationTable, ID3DXMesh** mesh);

  std::vector<Bone> bones;
};

class ID3DXAllocateHierarchy {
 public:
  virtual HRESULT CreateFrame(const char* name, D3DXFRAME** newFrame) = 0;
  virtual HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData,
                                      const D3DXMATERIAL* materials,
                                      const D3DXEFFECTINSTANCE* effects, DWORD numMaterials,
                                      const DWORD* adjacency, ID3DXSkinInfo* skinInfo,
                                      D3DXMESHCONTAINER** newMeshContainer) = 0;
  virtual HRESULT DestroyFrame(D3DXFRAME* frame) = 0;
  virtual HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) = 0;

 protected:
  ~ID3DXAllocateHierarchy() = default;
};

class ID3DXAnimationController : public Unknown {
 public:
  struct VectorKey {
    double time;
    float x, y, z;
  };
  struct QuatKey {
    double time;
    float w, x, y, z;
  };
  struct Channel {
    D3DXFRAME* frame = nullptr;
    std::vector<VectorKey> positions, scalings;
    std::vector<QuatKey> rotations;
  };
  // Advances track 0 (looping) and writes the pose into every animated frame.
  HRESULT AdvanceTime(double seconds, void* callbackHandler);
  double GetTime() const { return time_; }

  double ticksPerSecond = 600.0;
  double duration = 0.0;  // in ticks
  std::vector<Channel> channels;

 private:
  double time_ = 0.0;
};

// Reads an X file (text or binary). Our extension reads it from memory.
HRESULT D3DXLoadMeshHierarchyFromXA(const char* path, DWORD options, IDirect3DDevice9* device,
                                    ID3DXAllocateHierarchy* alloc, void* userDataLoader,
                                    D3DXFRAME** frameHierarchy,
                                    ID3DXAnimationController** animController);
HRESULT D3DXLoadMeshHierarchyFromXInMemory(const void* data, size_t size, DWORD options,
                                           IDirect3DDevice9* device, ID3DXAllocateHierarchy* alloc,
                                           void* userDataLoader, D3DXFRAME** frameHierarchy,
                                           ID3DXAnimationController** animController);
D3DXFRAME* D3DXFrameFind(const D3DXFRAME* root, const char* name);
HRESULT D3DXFrameDestroy(D3DXFRAME* root, ID3DXAllocateHierarchy* alloc);

}  // namespace d3d
