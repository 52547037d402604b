// The off-screen 3D device the shield renderer draws with: a small Direct3D 9 style interface
// (objects with reference counts, methods returning HRESULTs) over OpenGL's fixed-function
// pipeline in Mesa's off-screen renderer. The back buffer is our own memory (BGRA, top row first).
// Vertex blending and lighting run on the CPU on the caller's thread; rasterising, texturing and
// depth run in GL on the kit's 3D thread (kit/gl_thread.h), so the caller's thread never has one
// of the device's contexts current. Clears and draws are recorded (with their vertices, state
// and projection) and run there in one go when the picture is read (LockRect), or before other
// GL work of the device: one hand-off per picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3d/d3dx_math.h"

namespace d3d {

using HRESULT = int32_t;
using DWORD = uint32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
inline bool FAILED(HRESULT hr) { return hr < 0; }
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

constexpr DWORD D3D_SDK_VERSION = 32;
enum D3DDEVTYPE : DWORD { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
enum D3DFORMAT : DWORD { D3DFMT_UNKNOWN = 0, D3DFMT_X8R8G8B8 = 22, D3DFMT_D16 = 80 };
enum D3DSWAPEFFECT : DWORD { D3DSWAPEFFECT_DISCARD = 1 };
constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 1;

struct D3DPRESENT_PARAMETERS {
  uint32_t BackBufferWidth = 0, BackBufferHeight = 0;
  D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
  uint32_t BackBufferCount = 0;
  DWORD MultiSampleType = 0, MultiSampleQuality = 0;
  D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
  void* hDeviceWindow = nullptr;
  int32_t Windowed = 0;
  int32_t EnableAutoDepthStencil = 0;
  D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
  DWORD Flags = 0;
  uint32_t FullScreen_RefreshRateInHz = 0, PresentationInterval = 0;
};

struct D3DCAPS9 {
  DWORD MaxVertexBlendMatrices = 0;
};

struct D3DCOLORVALUE {
  float r = 0, g = 0, b = 0, a = 0;
};
struct D3DMATERIAL9 {
  D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
  float Power = 0;
};

struct D3DLOCKED_RECT {
  int32_t Pitch = 0;
  void* pBits = nullptr;
};

enum D3DRENDERSTATETYPE : DWORD {
  D3DRS_ZENABLE = 7,
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
  D3DRS_VERTEXBLEND = 151,
};
enum D3DTEXTURESTAGESTATETYPE : DWORD {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3
};
constexpr DWORD D3DTA_DIFFUSE = 0;
constexpr DWORD D3DTA_TEXTURE = 2;
enum D3DTRANSFORMSTATETYPE : DWORD { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };
constexpr D3DTRANSFORMSTATETYPE D3DTS_WORLDMATRIX(int k) {
  return static_cast<D3DTRANSFORMSTATETYPE>(256 + k);
}
constexpr DWORD D3DCLEAR_TARGET = 1;
constexpr DWORD D3DCLEAR_ZBUFFER = 2;
constexpr DWORD D3DLOCK_READONLY = 0x10;
enum D3DBACKBUFFER_TYPE : DWORD { D3DBACKBUFFER_TYPE_MONO = 0 };

// Vertex format bits.
constexpr DWORD D3DFVF_XYZ = 0x002;
constexpr DWORD D3DFVF_XYZB1 = 0x006;
constexpr DWORD D3DFVF_XYZB2 = 0x008;
constexpr DWORD D3DFVF_XYZB3 = 0x00a;
constexpr DWORD D3DFVF_POSITION_MASK = 0x400e;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DXMESH_MANAGED = 0x220;
constexpr DWORD D3DXMESH_SOFTWAREPROCESSING = 0x18000;

// The device blends at most this many world matrices per vertex.
constexpr int kMaxBlendMatrices = 4;

class Unknown {
 public:
  Unknown() = default;
  Unknown(const Unknown&) = delete;
  Unknown& operator=(const Unknown&) = delete;
  uint32_t AddRef() { return ++refs_; }
  uint32_t Release() {
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Unknown() = default;

 private:
  uint32_t refs_ = 1;
};

class IDirect3DDevice9;

class IDirect3DTexture9 : public Unknown {
 public:
  int width = 0, height = 0;
  unsigned glName = 0;
  IDirect3DDevice9* owner = nullptr;  // not counted: textures die before their device

 protected:
  ~IDirect3DTexture9() override;
};

class IDirect3DSurface9 : public Unknown {
 public:
  explicit IDirect3DSurface9(IDirect3DDevice9* device);
  HRESULT LockRect(D3DLOCKED_RECT* locked, const void* rect, DWORD flags);
  HRESULT UnlockRect();

 protected:
  ~IDirect3DSurface9() override;

 private:
  IDirect3DDevice9* device_;
  bool locked_ = false;
};

// One vertex of a mesh: position, blend weights (the last weight is 1 - their sum), normal, uv.
struct MeshVertex {
  D3DXVECTOR3 position;
  float weights[kMaxBlendMatrices - 1] = {};
  D3DXVECTOR3 normal;
  float u = 0, v = 0;
};

class ID3DXMesh : public Unknown {
 public:
  ID3DXMesh(IDirect3DDevice9* device, DWORD options, DWORD fvf);
  DWORD GetFVF() const { return fvf_; }
  DWORD GetOptions() const { return options_; }
  DWORD GetNumFaces() const { return static_cast<DWORD>(attributes.size()); }
  DWORD GetNumVertices() const { return static_cast<DWORD>(vertices.size()); }
  HRESULT GetDevice(IDirect3DDevice9** device);
  HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** out) const;
  HRESULT DrawSubset(DWORD attribute);
  // Number of weights each vertex carries (from the XYZBn bits).
  int WeightCount() const;

  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // three per face
  std::vector<DWORD> attributes;  // one per face
  // Optional: where each attribute's faces lie when they are contiguous (entry i for attribute
  // i), so that a subset is drawn without walking the other faces.
  struct AttributeRange {
    DWORD faceStart = 0, faceCount = 0;
  };
  std::vector<AttributeRange> attributeTable;

 protected:
  ~ID3DXMesh() override;

 private:
  IDirect3DDevice9* device_;
  DWORD options_;
  DWORD fvf_;
};

class IDirect3DDevice9 : public Unknown {
 public:
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
  HRESULT LightEnable(DWORD index, int32_t enable);
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DXMATRIX* matrix);
  HRESULT SetMaterial(const D3DMATERIAL9* material);
  HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);
  HRESULT Clear(DWORD count, const void* rects, DWORD flags, DWORD colour, float z, DWORD stencil);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT GetBackBuffer(uint32_t swapChain, uint32_t index, D3DBACKBUFFER_TYPE type,
                        IDirect3DSurface9** surface);
  HRESULT GetDeviceCaps(D3DCAPS9* caps) const;
  HRESULT SetSoftwareVertexProcessing(int32_t) { return S_OK; }

  // Ours: draws the faces of `mesh` with attribute `attribute` with the current state.
  HRESULT DrawMeshSubset(const ID3DXMesh& mesh, DWORD attribute);
  // Ours: the back buffer (BGRA, top row first), complete once FinishRendering has returned.
  uint8_t* BackBufferBits() { return backBuffer_.data(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Ours: makes the device's GL context current, and runs the recorded clears and draws; only in
  // a job on the 3D thread (kit/gl_thread.h), which owns the device's context and makes all its
  // GL calls.
  bool MakeCurrent();
  void RunRecordedGl();
  // Ours: runs what is recorded and waits for GL to finish the picture.
  void FinishRendering();
  // Ours: a mark in the recorded clears and draws; the back buffer's pixels the triangles
  // recorded since the mark cover (kit/screen_area.h), counted before any is drawn; and those
  // draws dropped undrawn.
  size_t RecordMark() {
    mergeFloor_ = recorded_.size();
    return mergeFloor_;
  }
  double CoveredPixelsSince(size_t mark) const;
  void DropRecordedSince(size_t mark);

  static HRESULT Create(const D3DPRESENT_PARAMETERS& params, IDirect3DDevice9** out);

 protected:
  ~IDirect3DDevice9() override;

 private:
  IDirect3DDevice9() = default;
  void* context_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> backBuffer_;
  bool inScene_ = false;
  bool zEnable_ = false;
  bool lighting_ = true;
  bool light0_ = false;
  DWORD ambient_ = 0;
  DWORD vertexBlend_ = 0;
  D3DXMATRIX world_[kMaxBlendMatrices];
  D3DXMATRIX view_, projection_;
  D3DMATERIAL9 material_;
  IDirect3DTexture9* texture_ = nullptr;
  // The projection GL holds (Direct3D's view x projection, adjusted to GL's clip space).
  D3DXMATRIX loadedProjection_;
  bool projectionLoaded_ = false;
  // A clear or a draw waiting for the 3D thread; a draw's corners are `corners` from `first` in
  // the arrays below.
  struct RecordedGl {
    enum Kind { kClear, kDraw } kind = kDraw;
    DWORD flags = 0, colour = 0;
    float z = 1.0f;
    D3DXMATRIX projection;
    bool zEnable = false;
    unsigned texture = 0;
    size_t first = 0, corners = 0;
  };
  std::vector<RecordedGl> recorded_;
  size_t recordedCorners_ = 0;
  // A draw continuing the last recorded one under the same state joins it (one GL draw for the
  // many small subsets of a blended mesh), but never one recorded before the last mark.
  size_t mergeFloor_ = 0;
  // The recorded draws' corners, kept to avoid allocating per picture.
  std::vector<float> positions_, colours_, uvs_;
  std::vector<D3DXVECTOR3> blendedPos_, blendedNormal_;
  // A vertex is blended once per subset draw: its stamp is that draw's.
  std::vector<uint32_t> vertexStamp_;
  uint32_t stamp_ = 0;
};

class IDirect3D9 : public Unknown {
 public:
  HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* focusWindow, DWORD flags,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);
};

IDirect3D9* Direct3DCreate9(uint32_t sdkVersion);

// Textures from BMP data (the kit's decoder); a plain file, or memory (ours).
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, const char* path,
                                   IDirect3DTexture9** out);
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, size_t size,
                                          IDirect3DTexture9** out);
// Per-vertex normals: the normalised sum of the adjacent faces' normals.
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency);

}  // namespace d3d
