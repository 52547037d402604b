/*
 * Loads X mesh files through assimp into a frame tree whose frames and mesh containers the
 * caller's allocator creates, with an optional animation controller built from the file's first
 * animation. The path file → bytes → import → Builder runs frames first in tree order, then each
 * frame's containers, and the Builder's node-to-frame and name-to-node maps let the animation
 * channels be bound to frames afterwards. AdvanceTime writes the TransformationMatrix of those
 * bound frames, so the frames must outlive the controller's use. D3DXFrameDestroy returns
 * everything through the same allocator. ConvertToBlendedMesh splits a skinned mesh into bone
 * combinations, one subset each, with weights renormalised per combination.
 */
#include "d3d/d3dx_hierarchy.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <set>
#include <string>
#include <unordered_map>

#include "kit/x_mesh_import.h"

namespace d3d {
namespace {

// assimp's matrices act on column vectors; ours on row vectors: the transpose.
D3DXMATRIX FromAi(const aiMatrix4x4& a) {
  // Because each element is transposed, assimp's translation column (a4, b4, c4) lands in row 3
  // (m[3][0..2]), where row vectors expect it.
  D3DXMATRIX m;
  const float src[4][4] = {{a.a1, a.a2, a.a3, a.a4},
                           {a.b1, a.b2, a.b3, a.b4},
                           {a.c1, a.c2, a.c3, a.c4},
                           {a.d1, a.d2, a.d3, a.d4}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = src[c][r];
  return m;
}

// Any key the material lacks leaves that colour at zero. Ambient is never read. Specular and
// emissive get alpha 1 because assimp gives them as three-component colours.
D3DMATERIAL9 MaterialFromAi(const aiMaterial* mat) {
  D3DMATERIAL9 out;
  aiColor4D c(0, 0, 0, 1);
  if (mat->Get(AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS) out.Diffuse = {c.r, c.g, c.b, c.a};
  aiColor3D s(0, 0, 0);
  if (mat->Get(AI_MATKEY_COLOR_SPECULAR, s) == AI_SUCCESS) out.Specular = {s.r, s.g, s.b, 1};
  aiColor3D e(0, 0, 0);
  if (mat->Get(AI_MATKEY_COLOR_EMISSIVE, e) == AI_SUCCESS) out.Emissive = {e.r, e.g, e.b, 1};
  float power = 0;
  if (mat->Get(AI_MATKEY_SHININESS, power) == AI_SUCCESS) out.Power = power;
  return out;
}

// Holds what the whole build shares. `frames` and `byName` are filled together in BuildFrame, so
// every node found through byName also has a frame.
struct Builder {
  const aiScene* scene;
  IDirect3DDevice9* device;
  DWORD options;
  ID3DXAllocateHierarchy* alloc;
  std::map<const aiNode*, D3DXFRAME*> frames;
  std::unordered_map<std::string, const aiNode*> byName;

  // Containers of the node's meshes, chained in order (one per assimp mesh: one material each).
  HRESULT BuildContainers(const aiNode* node, D3DXFRAME* frame) {
    // `link` is the slot the next container goes into, so skipped meshes and null containers leave
    // no gap in the chain.
    D3DXMESHCONTAINER** link = &frame->pMeshContainer;
    for (unsigned k = 0; k < node->mNumMeshes; ++k) {
      // A bad mesh index fails the whole build; the caller then destroys the partial tree.
      if (node->mMeshes[k] >= scene->mNumMeshes) return E_FAIL;
      const aiMesh* am = scene->mMeshes[node->mMeshes[k]];
      if (!am->HasPositions() || am->mNumVertices == 0) continue;
      DWORD fvf = D3DFVF_XYZ;
      if (am->HasNormals()) fvf |= D3DFVF_NORMAL;
      if (am->HasTextureCoords(0)) fvf |= D3DFVF_TEX1;
      // The mesh starts with one reference, which this function gives back after the allocator has
      // seen it.
      ID3DXMesh* mesh = new (std::nothrow) ID3DXMesh(device, options, fvf);
      if (mesh == nullptr) return E_OUTOFMEMORY;
      // Blend weights stay zero from MeshVertex's defaults; normals and uvs stay zero when the
      // mesh has none.
      mesh->vertices.resize(am->mNumVertices);
      for (unsigned v = 0; v < am->mNumVertices; ++v) {
        MeshVertex& mv = mesh->vertices[v];
        mv.position = {am->mVertices[v].x, am->mVertices[v].y, am->mVertices[v].z};
        if (am->HasNormals()) mv.normal = {am->mNormals[v].x, am->mNormals[v].y, am->mNormals[v].z};
        if (am->HasTextureCoords(0)) {
          mv.u = am->mTextureCoords[0][v].x;
          mv.v = am->mTextureCoords[0][v].y;
        }
      }
      for (unsigned f = 0; f < am->mNumFaces; ++f) {
        const aiFace& face = am->mFaces[f];
        // Polygons as fans; points and lines are dropped.
        for (unsigned j = 2; j < face.mNumIndices; ++j) {
          // A quad with indices 0, 1, 2, 3 gives the triangles (0, 1, 2) and (0, 2, 3). Faces of
          // one or two indices never enter the loop.
          uint32_t tri[3] = {face.mIndices[0], face.mIndices[j - 1], face.mIndices[j]};
          // A triangle that names a missing vertex is skipped whole, so the mesh keeps three
          // indices per attribute.
          if (tri[0] >= am->mNumVertices || tri[1] >= am->mNumVertices ||
              tri[2] >= am->mNumVertices)
            continue;
          mesh->indices.insert(mesh->indices.end(), tri, tri + 3);
          // Every face gets attribute 0 because each assimp mesh carries exactly one material.
          mesh->attributes.push_back(0);
        }
      }
      // Three entries per face, each 0xFFFFFFFF, the D3DX mark for an edge with no known
      // neighbour.
      std::vector<DWORD> adjacency(mesh->attributes.size() * 3, 0xFFFFFFFFu);

      // pTextureFilename points into textureName, which lives only for this loop pass, so an
      // allocator that keeps the name has to copy it.
      D3DXMATERIAL material;
      std::string textureName;
      // Stays 0 when the material index is out of range or names assimp's default material; the
      // allocator then gets no material.
      DWORD numMaterials = 0;
      if (am->mMaterialIndex < scene->mNumMaterials) {
        const aiMaterial* m = scene->mMaterials[am->mMaterialIndex];
        material.MatD3D = MaterialFromAi(m);
        aiString path;
        if (m->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS && path.length > 0) {
          textureName = path.C_Str();
          material.pTextureFilename = textureName.data();
        }
        // assimp gives a default material to meshes that have none: treat it as none.
        aiString matName;
        // If the name can't be read, matName stays empty, differs from the default name, and so
        // counts as a real material.
        m->Get(AI_MATKEY_NAME, matName);
        if (std::strcmp(matName.C_Str(), AI_DEFAULT_MATERIAL_NAME) != 0) numMaterials = 1;
      }

      // Bone names, offset matrices (transposed like frames) and weights are copied. A weight on a
      // vertex that doesn't exist is dropped together with its vertex id, so `vertices` and
      // `weights` stay parallel.
      ID3DXSkinInfo* skin = nullptr;
      if (am->HasBones()) {
        skin = new (std::nothrow) ID3DXSkinInfo();
        if (skin == nullptr) {
          mesh->Release();
          return E_OUTOFMEMORY;
        }
        skin->bones.resize(am->mNumBones);
        for (unsigned b = 0; b < am->mNumBones; ++b) {
          const aiBone* ab = am->mBones[b];
          ID3DXSkinInfo::Bone& bone = skin->bones[b];
          bone.name = ab->mName.C_Str();
          bone.offset = FromAi(ab->mOffsetMatrix);
          for (unsigned w = 0; w < ab->mNumWeights; ++w) {
            if (ab->mWeights[w].mVertexId >= am->mNumVertices) continue;
            bone.vertices.push_back(ab->mWeights[w].mVertexId);
            bone.weights.push_back(ab->mWeights[w].mWeight);
          }
        }
      }

      D3DXMESHDATA data;
      data.Type = D3DXMESHTYPE_MESH;
      data.pMesh = mesh;
      D3DXMESHCONTAINER* container = nullptr;
      // An empty mesh name reaches the allocator as null. The skin and adjacency go along with the
      // mesh.
      HRESULT hr = alloc->CreateMeshContainer(am->mName.length ? am->mName.C_Str() : nullptr, &data,
                                              numMaterials ? &material : nullptr, nullptr,
                                              numMaterials, adjacency.data(), skin, &container);
      // These references are dropped whether or not creation worked, so an allocator that keeps
      // the mesh or skin must AddRef them.
      mesh->Release();
      if (skin) skin->Release();
      if (FAILED(hr)) return hr;
      // A successful allocator may hand back no container; nothing is chained then.
      if (container != nullptr) {
        *link = container;
        link = &container->pNextMeshContainer;
      }
    }
    return S_OK;
  }

  // One frame of `node` with its containers; `*out` is set as soon as the frame exists, and the
  // caller destroys it (with what hangs below) when anything fails.
  HRESULT BuildFrame(const aiNode* node, D3DXFRAME** out) {
    *out = nullptr;
    D3DXFRAME* frame = nullptr;
    // An unnamed node gives the allocator a null name.
    HRESULT hr = alloc->CreateFrame(node->mName.length ? node->mName.C_Str() : nullptr, &frame);
    if (FAILED(hr)) return hr;
    if (frame == nullptr) return E_FAIL;
    *out = frame;
    frame->TransformationMatrix = FromAi(node->mTransformation);
    frames[node] = frame;
    // Channels find their frame by name: the first frame of that name in tree order.
    byName.emplace(std::string(node->mName.data, node->mName.length), node);
    // Container failures come after `*out` is set, so the frame and any containers already chained
    // are destroyed with the tree.
    return BuildContainers(node, frame);
  }

  // The frame tree in tree order (each frame, then its children's trees in turn), walked with a
  // stack of its own: the depth of the tree never reaches the call stack.
  HRESULT Build(const aiNode* rootNode, D3DXFRAME** out) {
    // If the root exists but its containers fail, `*out` still holds it for the caller to destroy.
    HRESULT hr = BuildFrame(rootNode, out);
    if (FAILED(hr)) return hr;
    struct Open {
      const aiNode* node;
      unsigned next;     // the next child to build
      D3DXFRAME** link;  // where that child is linked
    };
    // Each entry's link starts at the parent's first-child slot and then moves to each new child's
    // sibling slot, so children chain in assimp's order.
    std::vector<Open> open{{rootNode, 0, &(*out)->pFrameFirstChild}};
    while (!open.empty()) {
      Open& top = open.back();
      // A node whose children are all built leaves the stack.
      if (top.next >= top.node->mNumChildren) {
        open.pop_back();
        continue;
      }
      // `top` is a reference into `open` and is used only before the push_back below, which may
      // move the vector's storage.
      const aiNode* node = top.node->mChildren[top.next++];
      D3DXFRAME* child = nullptr;
      hr = BuildFrame(node, &child);
      // A child that exists is linked even on failure, so the caller's destroy finds it.
      if (child != nullptr) {
        *top.link = child;
        top.link = &child->pFrameSibling;
      }
      if (FAILED(hr)) return hr;
      // Reached only on success, when BuildFrame guarantees a non-null child. Pushing it next
      // builds its subtree before its later siblings, which keeps tree order.
      open.push_back({node, 0, &child->pFrameFirstChild});
    }
    return S_OK;
  }
};

}  // namespace

// Both outputs are cleared first, so a caller sees null on every failure. The unnamed pointer is
// ignored.
HRESULT D3DXLoadMeshHierarchyFromXInMemory(const void* data, size_t size, DWORD options,
                                           IDirect3DDevice9* device, ID3DXAllocateHierarchy* alloc,
                                           void*, D3DXFRAME** frameHierarchy,
                                           ID3DXAnimationController** animController) {
  if (frameHierarchy) *frameHierarchy = nullptr;
  if (animController) *animController = nullptr;
  if (data == nullptr || size == 0 || device == nullptr || alloc == nullptr ||
      frameHierarchy == nullptr)
    return D3DERR_INVALIDCALL;
  Assimp::Importer importer;
  // X files are left-handed with clockwise faces and top-down texture rows: keep them so.
  const aiScene* scene =
      kit::ImportXMesh(importer, data, size, aiProcess_ConvertToLeftHanded, "X mesh");
  // An import error or a scene with no root node gives E_FAIL.
  if (scene == nullptr || scene->mRootNode == nullptr) return E_FAIL;

  Builder builder{scene, device, options, alloc, {}, {}};
  D3DXFRAME* root = nullptr;
  HRESULT hr = builder.Build(scene->mRootNode, &root);
  // Build leaves `root` null only when the root frame was never created. D3DXFrameDestroy rejects
  // null, so that case frees nothing.
  if (FAILED(hr)) {
    D3DXFrameDestroy(root, alloc);
    return hr;
  }

  // Only the first animation is read, and only when a controller is asked for.
  if (animController != nullptr && scene->mNumAnimations > 0) {
    const aiAnimation* anim = scene->mAnimations[0];
    ID3DXAnimationController* ctrl = new (std::nothrow) ID3DXAnimationController();
    if (ctrl == nullptr) {
      D3DXFrameDestroy(root, alloc);
      return E_OUTOFMEMORY;
    }
    // Falls back to 4800 ticks per second when the file gives none (0 or less).
    ctrl->ticksPerSecond = anim->mTicksPerSecond > 0 ? anim->mTicksPerSecond : 4800.0;
    ctrl->duration = anim->mDuration;
    for (unsigned i = 0; i < anim->mNumChannels; ++i) {
      const aiNodeAnim* ch = anim->mChannels[i];
      // Channels whose node name matches no frame are dropped.
      auto named = builder.byName.find(std::string(ch->mNodeName.data, ch->mNodeName.length));
      if (named == builder.byName.end()) continue;
      ID3DXAnimationController::Channel c;
      // `frames` always holds this node, because BuildFrame fills both maps.
      c.frame = builder.frames[named->second];
      for (unsigned k = 0; k < ch->mNumPositionKeys; ++k) {
        const aiVectorKey& key = ch->mPositionKeys[k];
        c.positions.push_back({key.mTime, key.mValue.x, key.mValue.y, key.mValue.z});
      }
      for (unsigned k = 0; k < ch->mNumScalingKeys; ++k) {
        const aiVectorKey& key = ch->mScalingKeys[k];
        c.scalings.push_back({key.mTime, key.mValue.x, key.mValue.y, key.mValue.z});
      }
      for (unsigned k = 0; k < ch->mNumRotationKeys; ++k) {
        const aiQuatKey& key = ch->mRotationKeys[k];
        // Stored with w first, the order AdvanceTime rebuilds the quaternion in.
        c.rotations.push_back({key.mTime, key.mValue.w, key.mValue.x, key.mValue.y, key.mValue.z});
      }
      ctrl->channels.push_back(std::move(c));
    }
    *animController = ctrl;
  }
  *frameHierarchy = root;
  return S_OK;
}

// Reads the whole file into memory. An empty file reaches the in-memory loader with size 0 and
// gets D3DERR_INVALIDCALL.
HRESULT D3DXLoadMeshHierarchyFromXA(const char* path, DWORD options, IDirect3DDevice9* device,
                                    ID3DXAllocateHierarchy* alloc, void* userDataLoader,
                                    D3DXFRAME** frameHierarchy,
                                    ID3DXAnimationController** animController) {
  if (frameHierarchy) *frameHierarchy = nullptr;
  if (animController) *animController = nullptr;
  if (path == nullptr) return D3DERR_INVALIDCALL;
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened gives D3DERR_NOTAVAILABLE rather than E_FAIL.
  if (!in) return D3DERR_NOTAVAILABLE;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  return D3DXLoadMeshHierarchyFromXInMemory(bytes.data(), bytes.size(), options, device, alloc,
                                            userDataLoader, frameHierarchy, animController);
}

// Frames are searched in the order frame, its sibling chain's trees, then its children's trees,
// with a stack of our own: neither a long sibling list nor a deep tree reaches the call stack.
D3DXFRAME* D3DXFrameFind(const D3DXFRAME* root, const char* name) {
  // Frames without a name never match. The first match in the order above is returned, non-const
  // for the caller.
  if (root == nullptr || name == nullptr) return nullptr;
  std::vector<const D3DXFRAME*> pending{root};
  while (!pending.empty()) {
    const D3DXFRAME* f = pending.back();
    pending.pop_back();
    if (f->Name != nullptr && std::strcmp(f->Name, name) == 0) return const_cast<D3DXFRAME*>(f);
    if (f->pFrameFirstChild) pending.push_back(f->pFrameFirstChild);
    if (f->pFrameSibling) pending.push_back(f->pFrameSibling);
  }
  return nullptr;
}

// Frames are gathered breadth-first across both links and destroyed in reverse, so a frame goes
// after everything gathered from it. For a root R with children A and B, `all` is R, A, B, and the
// order of destruction is B, A, R.
HRESULT D3DXFrameDestroy(D3DXFRAME* root, ID3DXAllocateHierarchy* alloc) {
  if (root == nullptr || alloc == nullptr) return D3DERR_INVALIDCALL;
  // Every frame of the tree first, then each destroyed with its containers.
  std::vector<D3DXFRAME*> all{root};
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i]->pFrameSibling) all.push_back(all[i]->pFrameSibling);
    if (all[i]->pFrameFirstChild) all.push_back(all[i]->pFrameFirstChild);
  }
  HRESULT result = S_OK;
  for (auto f = all.rbegin(); f != all.rend(); ++f) {
    D3DXMESHCONTAINER* c = (*f)->pMeshContainer;
    while (c != nullptr) {
      D3DXMESHCONTAINER* next = c->pNextMeshContainer;
      alloc->DestroyMeshContainer(c);
      c = next;
    }
    HRESULT hr = alloc->DestroyFrame(*f);
    // The root is last in reverse order, so the result is the root's DestroyFrame result.
    if (f == all.rend() - 1) result = hr;
  }
  return result;
}

// ---- animation ----------------------------------------------------------------------------

namespace {

// The last key whose time is at or before t, or 0 when t precedes every key. With key times 0, 10,
// 20 and t = 15 the result is 1. Keys must be in time order.
template <typename Key>
size_t KeyBefore(const std::vector<Key>& keys, double t) {
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  return i;
}

}  // namespace

// Time accumulates across calls and is wrapped into the animation's length. At 4800 ticks per
// second and a duration of 9600, 2.5 s gives 12000 ticks, which becomes 2400. With duration 0
// there is no wrap.
HRESULT ID3DXAnimationController::AdvanceTime(double seconds, void*) {
  time_ += seconds;
  double ticks = time_ * ticksPerSecond;
  if (duration > 0.0) ticks = std::fmod(ticks, duration);
  for (Channel& c : channels) {
    // Channels whose frame was never found are skipped.
    if (c.frame == nullptr) continue;
    // A channel with no keys of a kind uses identity for it: no move, unit scale, no rotation.
    aiVector3D pos(0, 0, 0), scale(1, 1, 1);
    aiQuaternion rot;
    if (!c.positions.empty()) {
      size_t i = KeyBefore(c.positions, ticks);
      const VectorKey& a = c.positions[i];
      // At the last key, b is a itself and f is 0, so the pose holds. The clamp also pins times
      // before the first key to that key.
      const VectorKey& b = c.positions[std::min(i + 1, c.positions.size() - 1)];
      // With a at time 10, x = 0 and b at time 20, x = 4, 15 ticks gives f = 0.5 and x = 2.
      double f = b.time > a.time ? std::clamp((ticks - a.time) / (b.time - a.time), 0.0, 1.0) : 0.0;
      pos = aiVector3D(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
    }
    if (!c.scalings.empty()) {
      size_t i = KeyBefore(c.scalings, ticks);
      const VectorKey& a = c.scalings[i];
      const VectorKey& b = c.scalings[std::min(i + 1, c.scalings.size() - 1)];
      double f = b.time > a.time ? std::clamp((ticks - a.time) / (b.time - a.time), 0.0, 1.0) : 0.0;
      scale = aiVector3D(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
    }
    if (!c.rotations.empty()) {
      size_t i = KeyBefore(c.rotations, ticks);
      const QuatKey& a = c.rotations[i];
      const QuatKey& b = c.rotations[std::min(i + 1, c.rotations.size() - 1)];
      double f = b.time > a.time ? std::clamp((ticks - a.time) / (b.time - a.time), 0.0, 1.0) : 0.0;
      // Spherical interpolation, renormalised so the rotation matrix doesn't scale.
      aiQuaternion::Interpolate(rot, aiQuaternion(a.w, a.x, a.y, a.z),
                                aiQuaternion(b.w, b.x, b.y, b.z), static_cast<float>(f));
      rot.Normalize();
    }
    // Scale, then rotate, then translate, transposed into row-vector form; this replaces the
    // frame's matrix outright.
    c.frame->TransformationMatrix = FromAi(aiMatrix4x4(scale, rot, pos));
  }
  return S_OK;
}

// ---- blended meshes -----------------------------------------------------------------------

HRESULT ID3DXSkinInfo::ConvertToBlendedMesh(ID3DXMesh* source, DWORD options, const DWORD*, DWORD*,
                                            DWORD*, ID3DXBuffer** vertexRemap,
                                            DWORD* maxFaceInfluences, DWORD* boneCombinationCount,
                                            ID3DXBuffer** boneCombinationTable, ID3DXMesh** mesh) {
  // The unnamed adjacency and output pointers are ignored, and vertexRemap is only cleared, never
  // filled.
  if (source == nullptr || maxFaceInfluences == nullptr || boneCombinationCount == nullptr ||
      boneCombinationTable == nullptr || mesh == nullptr)
    return D3DERR_INVALIDCALL;
  if (vertexRemap) *vertexRemap = nullptr;
  *mesh = nullptr;
  *boneCombinationTable = nullptr;
  const size_t nv = source->vertices.size();
  constexpr size_t kSlots = kMaxBlendMatrices;

  // Each vertex keeps its heaviest kSlots influences.
  struct Influence {
    DWORD bone;
    float weight;
  };
  // Zero weights and weights on missing vertices are left out.
  std::vector<std::vector<Influence>> influences(nv);
  for (DWORD b = 0; b < bones.size(); ++b)
    for (size_t k = 0; k < bones[b].vertices.size(); ++k)
      if (bones[b].vertices[k] < nv && bones[b].weights[k] > 0.0f)
        influences[bones[b].vertices[k]].push_back({b, bones[b].weights[k]});
  for (auto& list : influences) {
    // The stable sort keeps ties in bone order, so the lower bone index survives the cut to
    // kSlots.
    std::stable_sort(list.begin(), list.end(),
                     [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
    if (list.size() > kSlots) list.resize(kSlots);
  }

  // Each face's bone set: the heaviest kSlots bones of its three vertices.
  const size_t faces = std::min(source->attributes.size(), source->indices.size() / 3);
  std::vector<std::vector<DWORD>> faceBones(faces);
  // The value is at least 1 even when no vertex has a bone, which keeps the kXyzb index and the
  // entry size valid below.
  DWORD maxInfluences = 1;
  for (size_t f = 0; f < faces; ++f) {
    // Vertex weights {0: 0.6, 1: 0.4}, {1: 1} and {2: 0.5, 1: 0.5} sum to 0: 0.6, 1: 1.9 and 2:
    // 0.5, so the face's bones are {0, 1, 2}.
    std::map<DWORD, float> sum;
    for (int c = 0; c < 3; ++c) {
      uint32_t v = source->indices[f * 3 + c];
      if (v >= nv) return E_FAIL;
      for (const Influence& in : influences[v]) sum[in.bone] += in.weight;
    }
    std::vector<std::pair<DWORD, float>> sorted(sum.begin(), sum.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto& a, auto& b) { return a.second > b.second; });
    if (sorted.size() > kSlots) sorted.resize(kSlots);
    for (auto& [bone, w] : sorted) faceBones[f].push_back(bone);
    // The set is kept sorted by bone id, so keyOf and set_union see it in order.
    std::sort(faceBones[f].begin(), faceBones[f].end());
    maxInfluences = std::max<DWORD>(maxInfluences, static_cast<DWORD>(faceBones[f].size()));
  }

  // Faces grouped by material, then packed greedily into combinations of at most
  // maxInfluences bones: each face goes to the first combination of its material that can take
  // its bones, or starts a new one.
  struct Combination {
    DWORD attrib;
    std::vector<DWORD> bones;
    std::vector<size_t> faces;
  };
  std::vector<Combination> combos;
  // The stable sort keeps faces of one material in their source order.
  std::vector<size_t> byAttrib(faces);
  for (size_t f = 0; f < faces; ++f) byAttrib[f] = f;
  std::stable_sort(byAttrib.begin(), byAttrib.end(), [&](size_t a, size_t b) {
    return source->attributes[a] < source->attributes[b];
  });
  // The first combination that can take a face is found through indexes of the bone sets rather
  // than by trying every combination made so far, so the packing costs in proportion to the
  // faces. A full combination (maxInfluences bones) takes exactly the faces whose bones it holds;
  // one with c < maxInfluences bones takes a face of n bones when it shares at least
  // c + n - maxInfluences of them.
  using SetKey = std::array<DWORD, kSlots + 1>;  // a count, then that many sorted bones
  // `mask` picks elements of `set` by position. The slots left over keep UINT_MAX_BONE, so a key
  // matches only the same count and subset.
  auto keyOf = [](DWORD count, const std::vector<DWORD>& set, unsigned mask) {
    SetKey key;
    key.fill(UINT_MAX_BONE);
    key[0] = count;
    size_t k = 1;
    for (size_t i = 0; i < set.size(); ++i)
      if (mask & (1u << i)) key[k++] = set[i];
    return key;
  };
  // With maxInfluences 4, a partial combination {2, 5} is filed under size 2 with {}, {2}, {5} and
  // {2, 5}.
  std::map<SetKey, size_t> fullHolding;            // a bone subset → first full combination
  std::map<SetKey, std::set<size_t>> partHolding;  // (size, bone subset) → combinations
  // Removal has to happen before the bones change, because the keys come from the current bones.
  auto indexPart = [&](size_t c, bool add) {
    const std::vector<DWORD>& set = combos[c].bones;
    const DWORD size = static_cast<DWORD>(set.size());
    for (unsigned mask = 0; mask < (1u << set.size()); ++mask) {
      SetKey key = keyOf(size, set, mask);
      if (add) {
        partHolding[key].insert(c);
      } else {
        auto at = partHolding.find(key);
        at->second.erase(c);
        if (at->second.empty()) partHolding.erase(at);
      }
    }
  };
  // Each subset of a full set maps to the lowest-numbered, that is first, full combination holding
  // it.
  auto index = [&](size_t c) {
    const std::vector<DWORD>& set = combos[c].bones;
    if (set.size() < maxInfluences) {
      indexPart(c, true);
      return;
    }
    for (unsigned mask = 0; mask < (1u << set.size()); ++mask) {
      auto [at, added] = fullHolding.emplace(keyOf(0, set, mask), c);
      if (!added) at->second = std::min(at->second, c);
    }
  };
  const size_t none = static_cast<size_t>(-1);
  // The indexes are cleared for each material, so a combination only ever takes faces of its own
  // material.
  for (size_t g = 0; g < faces;) {
    const DWORD attrib = source->attributes[byAttrib[g]];
    fullHolding.clear();
    partHolding.clear();
    for (; g < faces && source->attributes[byAttrib[g]] == attrib; ++g) {
      const size_t f = byAttrib[g];
      const std::vector<DWORD>& fb = faceBones[f];
      const size_t n = fb.size();
      size_t best = none;
      if (auto at = fullHolding.find(keyOf(0, fb, (1u << n) - 1)); at != fullHolding.end())
        best = at->second;
      // Looking up subsets of exactly `shared` bones is enough, because a combination sharing more
      // holds such a subset too. With maxInfluences 4, a 3-bone face and a 2-bone combination need
      // 2 + 3 - shared ≤ 4, so shared is 1. The lowest index wins, which is the first combination
      // that fits.
      for (size_t c = 0; c < maxInfluences; ++c) {
        const size_t shared = c + n > maxInfluences ? c + n - maxInfluences : 0;
        for (unsigned mask = 0; mask < (1u << n); ++mask) {
          if (static_cast<size_t>(__builtin_popcount(mask)) != shared) continue;
          auto at = partHolding.find(keyOf(static_cast<DWORD>(c), fb, mask));
          if (at != partHolding.end()) best = std::min(best, *at->second.begin());
        }
      }
      // With no taker, a new combination starts with the face's own bones.
      if (best == none) {
        combos.push_back({attrib, fb, {f}});
        index(combos.size() - 1);
        continue;
      }
      Combination& combo = combos[best];
      combo.faces.push_back(f);
      if (combo.bones.size() >= maxInfluences) continue;  // a full set takes only its subsets
      std::vector<DWORD> u;
      std::set_union(combo.bones.begin(), combo.bones.end(), fb.begin(), fb.end(),
                     std::back_inserter(u));
      // The bones didn't change, so the combination's index entries stay right.
      if (u.size() == combo.bones.size()) continue;
      // The old keys are removed, and then the combination is filed again, in fullHolding if the
      // union filled it.
      indexPart(best, false);
      combo.bones = std::move(u);
      index(best);
    }
  }

  // Indexed by maxInfluences - 1: one bone needs no stored weight, and four bones store three
  // (XYZB3), the last being implied.
  static constexpr DWORD kXyzb[] = {D3DFVF_XYZ, D3DFVF_XYZB1, D3DFVF_XYZB2, D3DFVF_XYZB3};
  const DWORD fvf = (source->GetFVF() & ~D3DFVF_POSITION_MASK) | kXyzb[maxInfluences - 1];
  IDirect3DDevice9* device = nullptr;
  source->GetDevice(&device);
  // The new mesh takes the caller's options minus D3DXMESHOPT_VERTEXCACHE.
  ID3DXMesh* out = new (std::nothrow) ID3DXMesh(device, options & ~D3DXMESHOPT_VERTEXCACHE, fvf);
  device->Release();
  // With maxInfluences 3 and 2 combinations, the buffer holds two records followed by six DWORDs.
  const size_t entrySize = sizeof(D3DXBONECOMBINATION) + maxInfluences * sizeof(DWORD);
  ID3DXBuffer* table = new (std::nothrow) ID3DXBuffer(combos.size() * entrySize);
  if (out == nullptr || table == nullptr) {
    if (out) out->Release();
    if (table) table->Release();
    return E_OUTOFMEMORY;
  }
  // The table: the combination records first, then their BoneId arrays.
  auto* records = static_cast<D3DXBONECOMBINATION*>(table->GetBufferPointer());
  // BoneId pointers point into the same buffer, so they stay valid as long as the table does.
  auto* ids = reinterpret_cast<DWORD*>(records + combos.size());
  // The remap is per combination: a vertex used by two combinations is copied into each, because
  // its weights are renormalised per combination. Only the entries touched last time are reset, so
  // the cost follows the vertices used rather than nv.
  std::vector<int64_t> remap(nv, -1);
  std::vector<uint32_t> remapped;  // the vertices remapped for the current combination
  for (size_t c = 0; c < combos.size(); ++c) {
    D3DXBONECOMBINATION& rec = records[c];
    rec.AttribId = combos[c].attrib;
    rec.BoneId = ids + c * maxInfluences;
    for (DWORD k = 0; k < maxInfluences; ++k)
      rec.BoneId[k] = k < combos[c].bones.size() ? combos[c].bones[k] : UINT_MAX_BONE;
    // Each combination's faces are contiguous and carry attribute c, so subset c draws combination
    // c.
    rec.FaceStart = static_cast<DWORD>(out->attributes.size());
    rec.FaceCount = static_cast<DWORD>(combos[c].faces.size());
    rec.VertexStart = static_cast<DWORD>(out->vertices.size());
    for (uint32_t v : remapped) remap[v] = -1;
    remapped.clear();
    for (size_t f : combos[c].faces) {
      for (int k = 0; k < 3; ++k) {
        uint32_t v = source->indices[f * 3 + k];
        if (remap[v] < 0) {
          remap[v] = static_cast<int64_t>(out->vertices.size());
          remapped.push_back(v);
          MeshVertex mv = source->vertices[v];
          // Weights in slot order, renormalised over the bones the combination holds.
          float w[kSlots] = {};
          float total = 0.0f;
          for (const Influence& in : influences[v])
            for (size_t s = 0; s < combos[c].bones.size(); ++s)
              if (combos[c].bones[s] == in.bone) {
                w[s] = in.weight;
                total += in.weight;
              }
          // Bones 3 (0.5) and 7 (0.3) in a combination {3, 7, 9} give a total of 0.8, so the
          // stored weights are 0.625, 0.375 and 0. A vertex holding none of the combination's
          // bones gets all stored weights 0.
          for (size_t s = 0; s + 1 < kSlots; ++s)
            mv.weights[s] = total > 0.0f ? w[s] / total : 0.0f;
          out->vertices.push_back(mv);
        }
        out->indices.push_back(static_cast<uint32_t>(remap[v]));
      }
      out->attributes.push_back(static_cast<DWORD>(c));
    }
    // Counts the vertices this combination added, which start at VertexStart.
    rec.VertexCount = static_cast<DWORD>(out->vertices.size()) - rec.VertexStart;
    // Entry c of the attribute table matches attribute c, so a subset is drawn without walking
    // other faces.
    out->attributeTable.push_back({rec.FaceStart, rec.FaceCount});
  }
  *maxFaceInfluences = maxInfluences;
  *boneCombinationCount = static_cast<DWORD>(combos.size());
  *boneCombinationTable = table;
  *mesh = out;
  return S_OK;
}

}  // namespace d3d
