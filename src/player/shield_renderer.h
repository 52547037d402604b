// The shield units' 3D pictures. Unit 1 is a kit model drawn straight onto the screen. Unit 0's
// skinned, animated mesh is rendered by a private off-screen device into a 240x240 picture, copied
// into an in-memory BMP and turned into an image once per play frame (the ten-image ring of the
// shield units). Every failure on the way leaves the unit without a picture; the game goes on.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "d3d/d3d9.h"
#include "d3d/d3dx_hierarchy.h"
#include "kit/texture_texels.h"

namespace game {

void FreeShieldModels();
void InitShieldModels(int character);
// Renders unit 0's picture and pushes it into the image ring; the lock result (0 when a picture
// was made), or the failure that stopped it.
int32_t RenderShieldMeshImage(int32_t frames, double pitch, double yaw, double roll);

// Unit 1's model: loaded with the renderers, posed in the update phase, drawn in the draw phase.
void LoadRivalModel();
// Animation time and base rotation of unit 1's model.
void SetRivalModelPose(double pitch, double yaw, double roll, int32_t time);
// Draws unit 1's model at a screen point, opacity 0..20.
void DrawRivalModel(double x, double y, int32_t opacity);

extern int32_t rivalModel;
extern int32_t rivalAnimAttach;
extern std::array<float, 3> rivalModelRotation;

inline constexpr int kShieldBmpSize = 230454;

struct MeshFrame : d3d::D3DXFRAME {
  d3d::D3DXMATRIX combinedMatrix;
};

struct MeshContainer : d3d::D3DXMESHCONTAINER {
  d3d::IDirect3DTexture9** textures = nullptr;
  d3d::ID3DXMesh* sourceMesh = nullptr;
  uint32_t attributeGroupCount = 0;
  uint32_t influenceCount = 0;
  d3d::ID3DXBuffer* boneCombinations = nullptr;
  d3d::D3DXMATRIX** boneMatrixPointers = nullptr;
  d3d::D3DXMATRIX* boneOffsets = nullptr;
  uint32_t firstSoftwareGroup = 0;
};

struct SkinnedMesh {
  d3d::IDirect3DDevice9* device = nullptr;
  MeshFrame* frameRoot = nullptr;
  d3d::ID3DXAnimationController* animController = nullptr;
  d3d::D3DCAPS9 caps;
  // The textures of the load by the file the file layer opens for their name (kit::FileIdentity,
  // "" for names that open none), each loaded once and shared by every container that names it
  // however it spells it (one reference each here; null when it could not be loaded, or did not
  // fit in kit::kXMeshMaxTextureTexels).
  std::map<std::string, d3d::IDirect3DTexture9*> textures;
  // What the textures of the load take together.
  kit::TextureTexels texels;
  // Set once a picture of the mesh has been refused for covering too much screen (logged once).
  bool overdrawLogged = false;
};

struct MeshRenderer {
  d3d::IDirect3D9* d3d = nullptr;
  d3d::IDirect3DDevice9* device = nullptr;
  d3d::IDirect3DSurface9* backBuffer = nullptr;
  uint8_t* bmpBuffer = nullptr;  // kShieldBmpSize bytes: file header, info header, pixels
  d3d::D3DXMATRIX viewMatrix;
  d3d::D3DXMATRIX projectionMatrix;
  int32_t width = 240;
  int32_t height = 240;
  SkinnedMesh* mesh = nullptr;
};

class CAllocateHierarchy : public d3d::ID3DXAllocateHierarchy {
 public:
  explicit CAllocateHierarchy(SkinnedMesh* mesh) : mesh_(mesh) {}
  d3d::HRESULT CreateFrame(const char* name, d3d::D3DXFRAME** newFrame) override;
  d3d::HRESULT CreateMeshContainer(const char* name, const d3d::D3DXMESHDATA* meshData,
                                   const d3d::D3DXMATERIAL* materials,
                                   const d3d::D3DXEFFECTINSTANCE* effects, d3d::DWORD numMaterials,
                                   const d3d::DWORD* adjacency, d3d::ID3DXSkinInfo* skinInfo,
                                   d3d::D3DXMESHCONTAINER** newMeshContainer) override;
  d3d::HRESULT DestroyFrame(d3d::D3DXFRAME* frame) override;
  d3d::HRESULT DestroyMeshContainer(d3d::D3DXMESHCONTAINER* container) override;

 private:
  SkinnedMesh* mesh_;
};

// Unit 0's renderer; null when none exists.
extern MeshRenderer* shieldRenderer;

// Loads the mesh from an X file in memory into `mesh` (frames, containers, bone pointers).
d3d::HRESULT LoadMeshHierarchy(SkinnedMesh* mesh, const std::vector<uint8_t>& file);
void ReleaseMeshHierarchy(SkinnedMesh* mesh);
// Poses the hierarchy `seconds` further on and draws it with `world`. Its triangles are drawn
// only when together they cover at most kit::kMaxCoveredPixels pixels: false when the picture is
// refused (logged once per load).
bool DrawMeshHierarchy(SkinnedMesh* mesh, const d3d::D3DXMATRIX& world, double seconds);
// Writes the headers of the in-memory BMP.
void WriteBmpHeaders(uint8_t* bmp);

// Every global of shield_renderer.cpp back to its program-start value (see ResetGameState).
void ResetShieldRendererGlobals();

}  // namespace game
