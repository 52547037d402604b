/*
 * Draws the shield unit's skinned model offscreen with Direct3D 9 and D3DX, turns each picture
 * into a 240 x 240, 32-bit BMP held in memory, and makes it unit 0's image; unit 1's model goes
 * through the kit's model calls instead. InitShieldModels creates the single renderer, its
 * offscreen device and BMP buffer, then loads the mesh file. D3DX builds the hierarchy through
 * CAllocateHierarchy, which copies names, adds normals, loads textures into the mesh's shared
 * table and converts skinned containers to blended meshes; bone pointers are then linked to the
 * frames by name. RenderShieldMeshImage advances the animation, poses and draws the tree, and
 * copies the back buffer into the BMP; the new image replaces shieldImages[0], whose old picture
 * enters the afterimage ring. FreeShieldModels and ResetShieldRendererGlobals release the renderer
 * in reverse order.
 */
#include "player/shield_renderer.h"

#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "enemies/fighters.h"
#include "frame/globals.h"
#include "frame/reset_value.h"
#include "kit/files.h"
#include "kit/graphics.h"
#include "kit/model.h"
#include "kit/screen_area.h"
#include "kit/texture_texels.h"
#include "player/shield_units.h"

namespace game {

using namespace d3d;

// Null until InitShieldModels creates it, and again after it is freed; there is at most one.
MeshRenderer* shieldRenderer = nullptr;
int32_t rivalModel = -1;
int32_t rivalAnimAttach = -1;
std::array<float, 3> rivalModelRotation{};

namespace {

// The BMP side in pixels; at 4 bytes per pixel a row is the 960 bytes copied per row.
constexpr int kSide = 240;
// The value D3DX puts in unused BoneId slots of a bone combination.
constexpr DWORD kNoBone = 0xFFFFFFFFu;

// A whole archive member through the file layer; empty when it is missing or cannot be read.
std::vector<uint8_t> ReadWholeMember(const char* member) {
  // A missing member, a failed open or a failed read all give an empty vector, which is what
  // callers test.
  std::vector<uint8_t> bytes;
  int size = kit::GetFileSizeByPath(member);
  if (size <= 0) return bytes;
  int handle = kit::OpenFileHandle(member, 0);
  if (handle == 0) return bytes;
  bytes.resize(static_cast<size_t>(size));
  int result = kit::ReadFileHandle(bytes.data(), size, handle);
  kit::CloseFileHandle(handle);
  if (result != 0) bytes.clear();
  return bytes;
}

// Null when the name is null or the allocation fails; the copy is freed with delete[].
char* CopyName(const char* name) {
  if (name == nullptr) return nullptr;
  size_t n = std::strlen(name) + 1;
  char* copy = new (std::nothrow) char[n];
  if (copy) std::memcpy(copy, name, n);
  return copy;
}

// A texture named in the mesh file, from the archive's "RES\TD\" folder by its file name: a
// reference of the caller's. Each file is loaded once per mesh and shared, however its name is
// spelled, and only while the mesh's textures fit in kit::kXMeshMaxTextureTexels (null past it).
IDirect3DTexture9* LoadMeshTexture(SkinnedMesh* mesh, IDirect3DDevice9* device, const char* name) {
  const std::string base = kit::FileNameOfPath(name);
  if (base.empty()) return nullptr;
  const std::string file = "RES\\TD\\" + base;
  // The key comes from the file's identity rather than its spelling, so different spellings share
  // one entry.
  const std::string key = kit::FileIdentity(file.c_str());
  auto known = mesh->textures.find(key);
  if (known == mesh->textures.end()) {
    IDirect3DTexture9* texture = nullptr;
    std::vector<uint8_t> bytes;
    // Past the texel budget, or without a key, no bytes are read; the null result is still cached
    // below, so the name is not retried.
    if (!key.empty() && !mesh->texels.full) bytes = ReadWholeMember(file.c_str());
    int w = 0, h = 0;
    // A texture is created only after the budget accepts the texels and reports their size.
    if (!bytes.empty() &&
        kit::TakeTextureTexels(mesh->texels, bytes.data(), bytes.size(), w, h, "shield mesh") &&
        FAILED(D3DXCreateTextureFromFileInMemory(device, bytes.data(), bytes.size(), &texture)))
      texture = nullptr;
    // A texture whose size differs from what the budget counted is dropped.
    if (texture != nullptr && (texture->width != w || texture->height != h)) {
      texture->Release();
      texture = nullptr;
    }
    // Failures are cached as null entries too.
    known = mesh->textures.emplace(key, texture).first;
  }
  // The table keeps its own reference, released in ReleaseMeshHierarchy; the caller gets one more,
  // released when its container is destroyed.
  if (known->second != nullptr) known->second->AddRef();
  return known->second;
}

HRESULT GenerateSkinnedMesh(MeshContainer* c, SkinnedMesh* mesh) {
  // Plain meshes are used as loaded. Skinned ones are rebuilt from sourceMesh, and any earlier
  // blended mesh and bone table are released first.
  if (c->pSkinInfo == nullptr) return S_OK;
  if (c->MeshData.pMesh) c->MeshData.pMesh->Release();
  c->MeshData.pMesh = nullptr;
  if (c->boneCombinations) c->boneCombinations->Release();
  c->boneCombinations = nullptr;
  DWORD influences = 0, groups = 0;
  HRESULT hr = c->pSkinInfo->ConvertToBlendedMesh(
      c->sourceMesh, D3DXMESH_MANAGED | D3DXMESHOPT_VERTEXCACHE, c->pAdjacency, nullptr, nullptr,
      nullptr, &influences, &groups, &c->boneCombinations, &c->MeshData.pMesh);
  if (FAILED(hr)) return hr;
  c->influenceCount = influences;
  c->attributeGroupCount = groups;
  auto* combos = static_cast<D3DXBONECOMBINATION*>(c->boneCombinations->GetBufferPointer());
  // firstSoftwareGroup becomes the first group using more bones than the device can blend, or the
  // group count when all fit. With 2 blend matrices allowed and group 3 using 3 bones, it is 3.
  c->firstSoftwareGroup = c->attributeGroupCount;
  for (uint32_t i = 0; i < c->attributeGroupCount; ++i) {
    DWORD used = 0;
    for (uint32_t k = 0; k < c->influenceCount; ++k)
      if (combos[i].BoneId[k] != kNoBone) ++used;
    if (used > mesh->caps.MaxVertexBlendMatrices) {
      c->firstSoftwareGroup = i;
      break;
    }
  }
  // Groups past that point need software vertex processing, so the blended mesh is replaced by a
  // clone made for it.
  if (c->firstSoftwareGroup < c->attributeGroupCount) {
    ID3DXMesh* clone = nullptr;
    ID3DXMesh* blended = c->MeshData.pMesh;
    hr = blended->CloneMeshFVF(blended->GetOptions() | D3DXMESH_SOFTWAREPROCESSING,
                               blended->GetFVF(), mesh->device, &clone);
    if (FAILED(hr)) return hr;
    blended->Release();
    c->MeshData.pMesh = clone;
  }
  return S_OK;
}

// Frames by name: the first of each name in the order D3DXFrameFind searches.
using FramesByName = std::unordered_map<std::string, MeshFrame*>;

HRESULT SetUpBoneMatrixPointers(MeshContainer* c, const FramesByName& frames) {
  if (c->pSkinInfo == nullptr) return S_OK;
  // The old pointer table is dropped before a new one is built, so the call can be repeated.
  DWORD n = c->pSkinInfo->GetNumBones();
  delete[] c->boneMatrixPointers;
  c->boneMatrixPointers = new (std::nothrow) D3DXMATRIX*[n];
  if (c->boneMatrixPointers == nullptr) return E_OUTOFMEMORY;
  for (DWORD i = 0; i < n; ++i) {
    auto frame = frames.find(c->pSkinInfo->GetBoneName(i));
    if (frame == frames.end()) {
      // Without every bone the container cannot be posed: it is not drawn.
      delete[] c->boneMatrixPointers;
      c->boneMatrixPointers = nullptr;
      return E_FAIL;
    }
    // Each pointer aims at the frame's combinedMatrix, which UpdateFrameMatrices refills each
    // draw; the frames must outlive the container.
    c->boneMatrixPointers[i] = &frame->second->combinedMatrix;
  }
  return S_OK;
}

// Calls visit(frame) for each frame of the tree in the order frame, its sibling chain's trees,
// then its children's trees, with a stack of its own (the tree's shape never reaches the call
// stack).
template <typename Visit>
void ForEachFrame(MeshFrame* root, Visit visit) {
  std::vector<MeshFrame*> pending;
  if (root != nullptr) pending.push_back(root);
  while (!pending.empty()) {
    MeshFrame* frame = pending.back();
    pending.pop_back();
    visit(frame);
    if (frame->pFrameFirstChild)
      pending.push_back(static_cast<MeshFrame*>(frame->pFrameFirstChild));
    if (frame->pFrameSibling) pending.push_back(static_cast<MeshFrame*>(frame->pFrameSibling));
  }
}

// Every container of every frame gets its bone pointers, whatever fails elsewhere; the first
// failure is returned.
HRESULT SetUpBoneMatrices(MeshFrame* root) {
  // Every frame is named before any container is linked, because a bone may live anywhere in the
  // tree.
  FramesByName frames;
  ForEachFrame(root, [&](MeshFrame* frame) {
    if (frame->Name != nullptr) frames.emplace(frame->Name, frame);
  });
  HRESULT first = S_OK;
  ForEachFrame(root, [&](MeshFrame* frame) {
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c != nullptr; c = c->pNextMeshContainer) {
      HRESULT hr = SetUpBoneMatrixPointers(static_cast<MeshContainer*>(c), frames);
      if (FAILED(hr) && SUCCEEDED(first)) first = hr;
    }
  });
  return first;
}

// Each frame's combined matrix: its own times its parent's (`world` for the top frames).
void UpdateFrameMatrices(MeshFrame* root, const D3DXMATRIX* world) {
  // A child is pushed with this frame's freshly computed matrix and a sibling with the same
  // parent, so no frame is read before its parent is done.
  std::vector<std::pair<MeshFrame*, const D3DXMATRIX*>> pending;
  if (root != nullptr) pending.push_back({root, world});
  while (!pending.empty()) {
    auto [frame, parent] = pending.back();
    pending.pop_back();
    if (parent)
      D3DXMatrixMultiply(&frame->combinedMatrix, &frame->TransformationMatrix, parent);
    else
      frame->combinedMatrix = frame->TransformationMatrix;
    if (frame->pFrameFirstChild)
      pending.push_back({static_cast<MeshFrame*>(frame->pFrameFirstChild), &frame->combinedMatrix});
    if (frame->pFrameSibling)
      pending.push_back({static_cast<MeshFrame*>(frame->pFrameSibling), parent});
  }
}

void DrawCombination(MeshContainer* c, SkinnedMesh* mesh, const D3DXBONECOMBINATION& combo,
                     DWORD index, DWORD& previous) {
  IDirect3DDevice9* dev = mesh->device;
  // Each used slot k gets the bone's offset times its frame's combined matrix.
  for (uint32_t k = 0; k < c->influenceCount; ++k) {
    DWORD b = combo.BoneId[k];
    if (b == kNoBone) continue;
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &c->boneOffsets[b], c->boneMatrixPointers[b]);
    dev->SetTransform(D3DTS_WORLDMATRIX(static_cast<int>(k)), &m);
  }
  // Material and texture change only when the attribute changes, or on the first group of a pass,
  // where previous is kNoBone. An attribute beyond the materials falls back to material 0.
  if (combo.AttribId != previous || previous == kNoBone) {
    DWORD a = combo.AttribId < c->NumMaterials ? combo.AttribId : 0;
    dev->SetMaterial(&c->pMaterials[a].MatD3D);
    dev->SetTexture(0, c->textures[a]);
    previous = combo.AttribId;
  }
  c->MeshData.pMesh->DrawSubset(index);
}

uint32_t LastUsedSlot(const D3DXBONECOMBINATION& combo, uint32_t slots) {
  // The highest used slot, or 0 when none is used; for BoneId {5, none, 7, none} it is 2, so
  // vertex blending uses three matrices.
  uint32_t n = 0;
  for (uint32_t k = 0; k < slots; ++k)
    if (combo.BoneId[k] != kNoBone) n = k;
  return n;
}

void DrawMeshContainer(MeshContainer* c, MeshFrame* frame, SkinnedMesh* mesh) {
  IDirect3DDevice9* dev = mesh->device;
  if (c->MeshData.pMesh == nullptr) return;
  // Skinned containers missing their bone links or combinations are not drawn.
  if (c->pSkinInfo != nullptr) {
    if (c->boneMatrixPointers == nullptr || c->boneCombinations == nullptr) return;
    auto* combos = static_cast<D3DXBONECOMBINATION*>(c->boneCombinations->GetBufferPointer());
    DWORD previous = kNoBone;
    for (uint32_t i = 0; i < c->attributeGroupCount; ++i) {
      uint32_t n = LastUsedSlot(combos[i], c->influenceCount);
      // The first pass draws, in hardware, only the groups whose matrices the device can blend.
      if (mesh->caps.MaxVertexBlendMatrices < n + 1) continue;
      dev->SetRenderState(D3DRS_VERTEXBLEND, n);
      DrawCombination(c, mesh, combos[i], i, previous);
    }
    // The second pass, in software vertex processing, draws from firstSoftwareGroup the groups the
    // first pass skipped. The blend state is reset to 0 at the end.
    if (c->firstSoftwareGroup < c->attributeGroupCount) {
      dev->SetSoftwareVertexProcessing(1);
      previous = kNoBone;
      for (uint32_t i = c->firstSoftwareGroup; i < c->attributeGroupCount; ++i) {
        uint32_t n = LastUsedSlot(combos[i], c->influenceCount);
        if (mesh->caps.MaxVertexBlendMatrices >= n + 1) continue;
        if (FAILED(dev->SetRenderState(D3DRS_VERTEXBLEND, n))) continue;
        DrawCombination(c, mesh, combos[i], i, previous);
      }
      dev->SetSoftwareVertexProcessing(0);
    }
    dev->SetRenderState(D3DRS_VERTEXBLEND, 0);
    return;
  }
  // A plain container is drawn with its frame's matrix, one subset per material.
  dev->SetTransform(D3DTS_WORLD, &frame->combinedMatrix);
  for (DWORD i = 0; i < c->NumMaterials; ++i) {
    dev->SetMaterial(&c->pMaterials[i].MatD3D);
    dev->SetTexture(0, c->textures[i]);
    c->MeshData.pMesh->DrawSubset(i);
  }
}

void DrawFrameTree(MeshFrame* root, SkinnedMesh* mesh) {
  ForEachFrame(root, [&](MeshFrame* frame) {
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c != nullptr; c = c->pNextMeshContainer)
      DrawMeshContainer(static_cast<MeshContainer*>(c), frame, mesh);
  });
}

void PutLe(uint8_t* at, uint32_t value, int bytes) {
  // Writes the low `bytes` bytes of value, least significant first.
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void SetUpOffscreenView(MeshRenderer* r) {
  IDirect3DDevice9* dev = r->device;
  // Lighting, depth and a strong ambient light are on, and the texture is modulated by the vertex
  // colour.
  dev->SetRenderState(D3DRS_ZENABLE, 1);
  dev->SetRenderState(D3DRS_AMBIENT, 0x7fffffff);
  dev->SetRenderState(D3DRS_LIGHTING, 1);
  dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  dev->LightEnable(0, 1);
  // The camera sits 515 units in front of the origin, with a narrow view angle and the back
  // buffer's aspect ratio.
  D3DXVECTOR3 eye{0, 0, -515}, at{0, 0, 0}, up{0, -0.1f, 0};
  D3DXMatrixLookAtLH(&r->viewMatrix, &eye, &at, &up);
  dev->SetTransform(D3DTS_VIEW, &r->viewMatrix);
  D3DXMatrixPerspectiveFovLH(&r->projectionMatrix, 0.0785398f,
                             static_cast<float>(r->width) / static_cast<float>(r->height), 1.0f,
                             1000.0f);
  dev->SetTransform(D3DTS_PROJECTION, &r->projectionMatrix);
}

HRESULT CreateOffscreenDevice(MeshRenderer* r) {
  // The back buffer must be lockable for the readback in RenderShieldMeshImage.
  D3DPRESENT_PARAMETERS pp;
  pp.BackBufferWidth = static_cast<uint32_t>(r->width);
  pp.BackBufferHeight = static_cast<uint32_t>(r->height);
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = 1;
  pp.EnableAutoDepthStencil = 1;
  pp.AutoDepthStencilFormat = D3DFMT_D16;
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  HRESULT hr = r->d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                    &pp, &r->device);
  // Tried in order: hardware device with hardware vertex processing, then with software vertex
  // processing, then the reference device.
  if (FAILED(hr))
    hr = r->d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                              &r->device);
  if (FAILED(hr))
    hr = r->d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                              &r->device);
  if (FAILED(hr)) {
    r->device = nullptr;
    return E_FAIL;
  }
  // The buffer is zeroed and gets its headers once; each render rewrites only the pixel rows.
  r->bmpBuffer = new (std::nothrow) uint8_t[kShieldBmpSize]();
  if (r->bmpBuffer == nullptr) return E_OUTOFMEMORY;
  WriteBmpHeaders(r->bmpBuffer);
  return hr;
}

void LoadShieldMesh(MeshRenderer* r, int character) {
  // The view is set before the mesh loads; an empty file leaves a mesh without frames, which draws
  // nothing.
  SetUpOffscreenView(r);
  r->mesh = new (std::nothrow) SkinnedMesh();
  if (r->mesh == nullptr) return;
  r->mesh->device = r->device;
  // Read straight from the archive: no temporary copies.
  std::vector<uint8_t> file = ReadWholeMember(character == 0 ? "RES\\TD\\seb" : "RES\\TD\\procs");
  if (file.empty()) return;
  LoadMeshHierarchy(r->mesh, file);
}

// The mesh goes first, because its textures and meshes belong to the device; the device goes
// before the Direct3D object.
void ReleaseMeshRenderer(MeshRenderer* r) {
  if (r->mesh) {
    ReleaseMeshHierarchy(r->mesh);
    delete r->mesh;
    r->mesh = nullptr;
  }
  if (r->backBuffer) r->backBuffer->Release();
  r->backBuffer = nullptr;
  if (r->device) r->device->Release();
  r->device = nullptr;
  if (r->d3d) r->d3d->Release();
  r->d3d = nullptr;
  delete[] r->bmpBuffer;
  r->bmpBuffer = nullptr;
}

}  // namespace

void WriteBmpHeaders(uint8_t* bmp) {
  // A 14-byte file header and a 40-byte info header, hence pixel data at offset 54. The image is
  // 240 x 240, 1 plane, 32 bits per pixel, uncompressed, with 240 x 240 x 4 bytes of pixels and
  // 2835 in both resolution fields.
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutLe(bmp + 2, kShieldBmpSize, 4);
  PutLe(bmp + 6, 0, 4);
  PutLe(bmp + 10, 54, 4);
  PutLe(bmp + 14, 40, 4);
  PutLe(bmp + 18, kSide, 4);
  PutLe(bmp + 22, kSide, 4);
  PutLe(bmp + 26, 1, 2);
  PutLe(bmp + 28, 32, 2);
  PutLe(bmp + 30, 0, 4);
  PutLe(bmp + 34, kSide * kSide * 4, 4);
  PutLe(bmp + 38, 2835, 4);
  PutLe(bmp + 42, 2835, 4);
  PutLe(bmp + 46, 0, 4);
  PutLe(bmp + 50, 0, 4);
}

// ---- the hierarchy's allocator ------------------------------------------------------------

HRESULT CAllocateHierarchy::CreateFrame(const char* name, D3DXFRAME** newFrame) {
  *newFrame = nullptr;
  // Both matrices start as identity, and the name is copied because D3DX keeps ownership of its
  // own string.
  MeshFrame* frame = new (std::nothrow) MeshFrame();
  if (frame == nullptr) return E_OUTOFMEMORY;
  if (name != nullptr) {
    frame->Name = CopyName(name);
    if (frame->Name == nullptr) {
      delete frame;
      return E_OUTOFMEMORY;
    }
  }
  D3DXMatrixIdentity(&frame->TransformationMatrix);
  D3DXMatrixIdentity(&frame->combinedMatrix);
  *newFrame = frame;
  return S_OK;
}

HRESULT CAllocateHierarchy::CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData,
                                                const D3DXMATERIAL* materials,
                                                const D3DXEFFECTINSTANCE*, DWORD numMaterials,
                                                const DWORD* adjacency, ID3DXSkinInfo* skinInfo,
                                                D3DXMESHCONTAINER** newMeshContainer) {
  *newMeshContainer = nullptr;
  // Only plain meshes with a vertex format are accepted; anything else fails that container.
  if (meshData == nullptr || meshData->Type != D3DXMESHTYPE_MESH || meshData->pMesh == nullptr)
    return E_FAIL;
  ID3DXMesh* given = meshData->pMesh;
  if (given->GetFVF() == 0) return E_FAIL;
  MeshContainer* c = new (std::nothrow) MeshContainer();
  if (c == nullptr) return E_OUTOFMEMORY;
  IDirect3DDevice9* device = nullptr;
  given->GetDevice(&device);
  HRESULT hr = S_OK;
  // The adjacency table holds three entries per face; at least one material slot always exists.
  const DWORD faces = given->GetNumFaces();
  const DWORD count = numMaterials > 0 ? numMaterials : 1;
  do {
    if (name != nullptr && (c->Name = CopyName(name)) == nullptr) {
      hr = E_OUTOFMEMORY;
      break;
    }
    // Lighting needs normals, so a mesh without them is cloned with a normal and has them
    // computed; otherwise the given mesh is shared by reference.
    if ((given->GetFVF() & D3DFVF_NORMAL) == 0) {
      hr = given->CloneMeshFVF(given->GetOptions(), given->GetFVF() | D3DFVF_NORMAL, device,
                               &c->MeshData.pMesh);
      if (FAILED(hr)) break;
      D3DXComputeNormals(c->MeshData.pMesh, nullptr);
    } else {
      c->MeshData.pMesh = given;
      given->AddRef();
    }
    c->MeshData.Type = D3DXMESHTYPE_MESH;
    c->NumMaterials = count;
    c->pMaterials = new (std::nothrow) D3DXMATERIAL[count]();
    c->textures = new (std::nothrow) IDirect3DTexture9*[count]();
    c->pAdjacency = new (std::nothrow) DWORD[static_cast<size_t>(faces) * 3]();
    if (c->pMaterials == nullptr || c->textures == nullptr || c->pAdjacency == nullptr) {
      hr = E_OUTOFMEMORY;
      break;
    }
    if (adjacency) std::memcpy(c->pAdjacency, adjacency, sizeof(DWORD) * faces * 3);
    if (numMaterials > 0) {
      for (DWORD i = 0; i < numMaterials; ++i) {
        c->pMaterials[i] = materials[i];
        if (materials[i].pTextureFilename != nullptr)
          c->textures[i] = LoadMeshTexture(mesh_, device, materials[i].pTextureFilename);
        // The copied name pointer is cleared so the container never keeps a string it does not
        // own.
        c->pMaterials[i].pTextureFilename = nullptr;
      }
    } else {
      // Without materials, one grey material is made.
      c->pMaterials[0].MatD3D.Diffuse = {0.5f, 0.5f, 0.5f, 0.0f};
      c->pMaterials[0].MatD3D.Specular = c->pMaterials[0].MatD3D.Diffuse;
    }
    // A skinned container keeps the skin info and the unblended mesh, both referenced, plus a copy
    // of each bone's offset matrix; these are what GenerateSkinnedMesh converts.
    if (skinInfo != nullptr) {
      c->pSkinInfo = skinInfo;
      skinInfo->AddRef();
      c->sourceMesh = c->MeshData.pMesh;
      c->sourceMesh->AddRef();
      DWORD bones = skinInfo->GetNumBones();
      c->boneOffsets = new (std::nothrow) D3DXMATRIX[bones];
      if (c->boneOffsets == nullptr) {
        hr = E_OUTOFMEMORY;
        break;
      }
      for (DWORD i = 0; i < bones; ++i) c->boneOffsets[i] = *skinInfo->GetBoneOffsetMatrix(i);
      hr = GenerateSkinnedMesh(c, mesh_);
      if (FAILED(hr)) break;
    }
  } while (false);
  // GetDevice added a reference, so it is returned on every path.
  if (device) device->Release();
  // Every field starts null or zero, so DestroyMeshContainer can free a half-built container.
  if (FAILED(hr)) {
    DestroyMeshContainer(c);
    return hr;
  }
  *newMeshContainer = c;
  return S_OK;
}

HRESULT CAllocateHierarchy::DestroyFrame(D3DXFRAME* frame) {
  // The name was made with new[] by CopyName.
  delete[] frame->Name;
  delete static_cast<MeshFrame*>(frame);
  return S_OK;
}

HRESULT CAllocateHierarchy::DestroyMeshContainer(D3DXMESHCONTAINER* base) {
  // Each field is released or freed only if it was set, so partial containers are handled.
  auto* c = static_cast<MeshContainer*>(base);
  delete[] c->Name;
  delete[] c->pAdjacency;
  delete[] c->pMaterials;
  delete[] c->boneOffsets;
  if (c->textures) {
    for (DWORD i = 0; i < c->NumMaterials; ++i)
      if (c->textures[i]) c->textures[i]->Release();
    delete[] c->textures;
  }
  delete[] c->boneMatrixPointers;
  if (c->boneCombinations) c->boneCombinations->Release();
  if (c->MeshData.pMesh) c->MeshData.pMesh->Release();
  if (c->pSkinInfo) c->pSkinInfo->Release();
  if (c->sourceMesh) c->sourceMesh->Release();
  delete c;
  return S_OK;
}

// ---- loading, drawing, release ------------------------------------------------------------

HRESULT LoadMeshHierarchy(SkinnedMesh* mesh, const std::vector<uint8_t>& file) {
  // The caps are read first, because GenerateSkinnedMesh compares against them while D3DX is still
  // creating containers.
  mesh->device->GetDeviceCaps(&mesh->caps);
  CAllocateHierarchy alloc(mesh);
  D3DXFRAME* root = nullptr;
  HRESULT hr =
      D3DXLoadMeshHierarchyFromXInMemory(file.data(), file.size(), D3DXMESH_MANAGED, mesh->device,
                                         &alloc, nullptr, &root, &mesh->animController);
  mesh->frameRoot = static_cast<MeshFrame*>(root);
  if (FAILED(hr) || mesh->frameRoot == nullptr) return FAILED(hr) ? hr : E_FAIL;
  // Bone pointers are linked only once the whole tree exists.
  return SetUpBoneMatrices(mesh->frameRoot);
}

void ReleaseMeshHierarchy(SkinnedMesh* mesh) {
  if (mesh->frameRoot) {
    CAllocateHierarchy alloc(mesh);
    D3DXFrameDestroy(mesh->frameRoot, &alloc);
    mesh->frameRoot = nullptr;
  }
  if (mesh->animController) mesh->animController->Release();
  mesh->animController = nullptr;
  // The table's references go after the containers have released theirs; the texel budget and the
  // overdraw log flag start over.
  for (auto& [name, texture] : mesh->textures)
    if (texture != nullptr) texture->Release();
  mesh->textures.clear();
  mesh->texels = {};
  mesh->overdrawLogged = false;
}

bool DrawMeshHierarchy(SkinnedMesh* mesh, const D3DXMATRIX& world, double seconds) {
  // A missing mesh or tree counts as drawn.
  if (mesh == nullptr || mesh->frameRoot == nullptr) return true;
  // The animation is advanced before the matrices are updated, so this frame's pose is drawn.
  if (mesh->animController) mesh->animController->AdvanceTime(seconds, nullptr);
  UpdateFrameMatrices(mesh->frameRoot, &world);
  const size_t mark = mesh->device->RecordMark();
  DrawFrameTree(mesh->frameRoot, mesh);
  // A picture whose triangles would cover the screen far more often than any real model's is
  // refused before any is drawn.
  if (mesh->device->CoveredPixelsSince(mark) <= kit::kMaxCoveredPixels) return true;
  mesh->device->DropRecordedSince(mark);
  kit::LogOverdrawOnce("shield mesh", mesh->overdrawLogged);
  return false;
}

void InitShieldModels(int character) {
  // A second call does nothing, not even loading the rival model.
  if (shieldRenderer != nullptr) return;  // one renderer at a time
  shieldRenderer = new (std::nothrow) MeshRenderer();
  if (shieldRenderer != nullptr) {
    shieldRenderer->d3d = Direct3DCreate9(D3D_SDK_VERSION);
    // Without a device (or its BMP) the unit simply has no picture.
    if (shieldRenderer->d3d != nullptr && SUCCEEDED(CreateOffscreenDevice(shieldRenderer)) &&
        shieldRenderer->bmpBuffer != nullptr)
      LoadShieldMesh(shieldRenderer, character);
  }
  // The rival model is loaded even when the offscreen device could not be made.
  LoadRivalModel();
}

void FreeShieldModels() {
  kit::DeleteImage(shieldImages[0]);
  kit::DeleteImage(shieldImages[1]);
  // Each ring slot is deleted and zeroed.
  for (std::array<int, 10>& ring : shieldAfterimages)
    for (int& image : ring) {
      kit::DeleteImage(image);
      image = 0;
    }
  if (shieldRenderer != nullptr) {
    ReleaseMeshRenderer(shieldRenderer);
    delete shieldRenderer;
    shieldRenderer = nullptr;
  }
  kit::DeleteModel(rivalModel);
  rivalModel = -1;
}

int32_t RenderShieldMeshImage(int32_t frames, double pitch, double yaw, double roll) {
  MeshRenderer* r = shieldRenderer;
  // Returns E_FAIL without a renderer, device or BMP buffer.
  if (r == nullptr || r->device == nullptr || r->bmpBuffer == nullptr) return E_FAIL;
  IDirect3DDevice9* dev = r->device;
  dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  HRESULT hr = dev->BeginScene();
  if (FAILED(hr)) return hr;
  D3DXMATRIX world;
  // The animation advances frames / 600 seconds: 60 frames move it by 0.1 s.
  D3DXMatrixRotationYawPitchRoll(&world, static_cast<float>(yaw), static_cast<float>(pitch),
                                 static_cast<float>(roll));
  DrawMeshHierarchy(r->mesh, world, frames / 600.0);
  dev->EndScene();
  hr = dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &r->backBuffer);
  if (FAILED(hr)) return hr;
  D3DLOCKED_RECT rect;
  hr = r->backBuffer->LockRect(&rect, nullptr, D3DLOCK_READONLY);
  if (SUCCEEDED(hr)) {
    // Each 960-byte row is taken at the back buffer's pitch and placed after the 54 header bytes.
    for (int row = 0; row < kSide; ++row)
      std::memcpy(r->bmpBuffer + 54 + 960 * row,
                  static_cast<const uint8_t*>(rect.pBits) + row * rect.Pitch, 960);
    // The oldest picture, ring[9], is deleted, the rest shift up one slot, and the replaced
    // current image becomes ring[0].
    std::array<int, 10>& ring = shieldAfterimages[0];
    kit::DeleteImage(ring[9]);
    for (size_t i = ring.size() - 1; i > 0; --i) ring[i] = ring[i - 1];
    ring[0] = shieldImages[0];
    shieldImages[0] = kit::CreateImageFromMemory(r->bmpBuffer, kShieldBmpSize, nullptr, 0, 1, 0);
    r->backBuffer->UnlockRect();
  }
  // A failed lock leaves the ring as it was.
  r->backBuffer->Release();
  r->backBuffer = nullptr;
  return hr;
}

// ---- unit 1's model ------------------------------------------------------------------------

void LoadRivalModel() {
  // The kit's projection and camera are set here for the rival model; its materials 0 to 79 get
  // blend mode 2.
  kit::SetProjectionCenter(400, 300);
  rivalModel = kit::LoadModel("RES\\TD\\TallowBrook");
  kit::SetModelScale(rivalModel, 28, 28, 28);
  kit::SetCameraLookAt({0, 0, -515}, {0, 0, 0}, {0, 0.1, 0});
  rivalAnimAttach = kit::AttachModelAnimation(rivalModel, 1, -1, 1);
  for (int i = 0; i < 80; ++i) kit::SetModelMaterialBlendMode(rivalModel, i, 2);
}

void SetRivalModelPose(double pitch, double yaw, double roll, int32_t time) {
  // The kit's animation time is a tenth of the given time.
  kit::SetModelAnimationTime(rivalModel, rivalAnimAttach, time * 0.1);
  rivalModelRotation = {static_cast<float>(pitch), static_cast<float>(yaw),
                        static_cast<float>(roll)};
}

void DrawRivalModel(double x, double y, int32_t opacity) {
  // Opacity steps are 0.05, so 20 gives 1.0; the scale follows viewZoom.
  kit::SetModelOpacity(rivalModel, opacity * 0.05);
  const double scale = viewZoom * 28;
  kit::SetModelScale(rivalModel, scale, scale, scale);
  // X works out to 4.05x - 1620 and Y to 4.05y - 1215, so the screen point (400, 300) maps to the
  // model origin. Y is negated for the model's space, which sits 1600 units deep.
  const double X = x + 2.05 * (x - 400) + (x - 800);
  const double Y = y + 2.05 * (y - 300) + (y - 600);
  kit::SetModelPosition(rivalModel, X, -Y, 1600);
  // The model tilts 0.0005 rad per unit of offset from that origin, on top of the pose set by
  // SetRivalModelPose.
  kit::SetModelRotationXYZ(rivalModel, rivalModelRotation[0] + 0.0005 * Y,
                           rivalModelRotation[1] + 0.0005 * X, rivalModelRotation[2]);
  kit::DrawModel(rivalModel);
  kit::SetBlendMode(0, 0);
}

// Every global of this file back to its program-start value.
void ResetShieldRendererGlobals() {
  rivalModel = -1;
  rivalAnimAttach = -1;
  ResetToDefault(rivalModelRotation);
  // The renderer is the game's own memory, not the kit's: released, not only forgotten.
  if (shieldRenderer != nullptr) {
    ReleaseMeshRenderer(shieldRenderer);
    delete shieldRenderer;
    shieldRenderer = nullptr;
  }
}

}  // namespace game
