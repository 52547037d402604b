/*
 * Implements a Direct3D 9 style device in software over an OSMesa context, together with its
 * textures, back-buffer surface, meshes, normal generation and BMP texture loading. Draws do not
 * reach GL when they are issued. DrawMeshSubset blends and lights vertices on the CPU, appends
 * them to shared position, colour and uv arrays, and records a RecordedGl entry, merging it into
 * the previous entry when their state matches. Clear records an entry as well. RunRecordedGl
 * replays and clears the list on the GL thread; texture deletion, texture upload and
 * FinishRendering call it first, and LockRect reads the back buffer only after FinishRendering.
 * CoveredPixelsSince and DropRecordedSince let a caller measure, or discard, whatever was recorded
 * after a mark.
 */
#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "d3d/d3d9.h"
#include "kit/bmp_codec.h"
#include "kit/gl_texture.h"
#include "kit/gl_thread.h"
#include "kit/screen_area.h"

namespace d3d {

// ---- textures and surfaces --------------------------------------------------------------

IDirect3DTexture9::~IDirect3DTexture9() {
  // A texture that never got a GL name, or that has no device, has nothing to delete.
  if (glName == 0 || owner == nullptr) return;
  kit::RunOnGlThread([&] {
    owner->RunRecordedGl();  // draws that use this texture come first
    if (!owner->MakeCurrent()) return;
    GLuint name = glName;
    glDeleteTextures(1, &name);
  });
}

IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* device) : device_(device) {
  device_->AddRef();
}
IDirect3DSurface9::~IDirect3DSurface9() { device_->Release(); }

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const void* rect, DWORD) {
  // Only a lock of the whole surface is accepted, and only one at a time; a rectangle is refused.
  if (locked == nullptr || rect != nullptr || locked_) return D3DERR_INVALIDCALL;
  // Replays the recorded draws and finishes GL so the bits hold everything drawn so far. The pitch
  // is width x 4 BGRA bytes, for example 1024 for a width of 256.
  device_->FinishRendering();
  locked->pBits = device_->BackBufferBits();
  locked->Pitch = device_->Width() * 4;
  locked_ = true;
  return S_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  // Unlocking only clears the flag; the locked bits are the back buffer itself, so there is
  // nothing to copy back.
  locked_ = false;
  return S_OK;
}

// ---- meshes -------------------------------------------------------------------------------

ID3DXMesh::ID3DXMesh(IDirect3DDevice9* device, DWORD options, DWORD fvf)
    : device_(device), options_(options), fvf_(fvf) {
  // The mesh holds a reference on its device until it is destroyed.
  device_->AddRef();
}
ID3DXMesh::~ID3DXMesh() { device_->Release(); }

HRESULT ID3DXMesh::GetDevice(IDirect3DDevice9** device) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  // The caller receives its own reference and must release it.
  device_->AddRef();
  *device = device_;
  return S_OK;
}

HRESULT ID3DXMesh::CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device,
                                ID3DXMesh** out) const {
  if (out == nullptr || device == nullptr) return D3DERR_INVALIDCALL;
  // The clone is created on the given device with the new options and FVF, and all geometry and
  // attribute data is copied.
  ID3DXMesh* clone = new (std::nothrow) ID3DXMesh(device, options, fvf);
  if (clone == nullptr) return E_OUTOFMEMORY;
  clone->vertices = vertices;
  clone->indices = indices;
  clone->attributes = attributes;
  clone->attributeTable = attributeTable;
  const bool hadNormals = (fvf_ & D3DFVF_NORMAL) != 0;
  // Only weights that both formats carry survive. For example, XYZB3 cloned to XYZB1 keeps weight
  // 0 and zeroes every slot from 1 up to kMaxBlendMatrices - 2.
  const int keptWeights = std::min(WeightCount(), clone->WeightCount());
  for (MeshVertex& v : clone->vertices) {
    if (!hadNormals) v.normal = {};  // added normals start zeroed
    for (int k = keptWeights; k < kMaxBlendMatrices - 1; ++k) v.weights[k] = 0.0f;
  }
  *out = clone;
  return S_OK;
}

int ID3DXMesh::WeightCount() const {
  // The position format decides the weight count; any format other than XYZB1..3 carries none.
  switch (fvf_ & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZB1: return 1;
    case D3DFVF_XYZB2: return 2;
    case D3DFVF_XYZB3: return 3;
    default: return 0;
  }
}

HRESULT ID3DXMesh::DrawSubset(DWORD attribute) { return device_->DrawMeshSubset(*this, attribute); }

HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD*) {
  // The mesh must carry normals; the adjacency argument is ignored.
  if (mesh == nullptr || (mesh->GetFVF() & D3DFVF_NORMAL) == 0) return D3DERR_INVALIDCALL;
  for (MeshVertex& v : mesh->vertices) v.normal = {};
  const size_t n = mesh->vertices.size();
  // Each index triple is one face, and trailing indices that do not fill a triple are ignored.
  for (size_t f = 0; f + 2 < mesh->indices.size(); f += 3) {
    uint32_t i0 = mesh->indices[f], i1 = mesh->indices[f + 1], i2 = mesh->indices[f + 2];
    // A face with an out-of-range index is skipped.
    if (i0 >= n || i1 >= n || i2 >= n) continue;
    const D3DXVECTOR3& a = mesh->vertices[i0].position;
    const D3DXVECTOR3& b = mesh->vertices[i1].position;
    const D3DXVECTOR3& c = mesh->vertices[i2].position;
    D3DXVECTOR3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
    D3DXVECTOR3 fn{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    float len = std::sqrt(fn.x * fn.x + fn.y * fn.y + fn.z * fn.z);
    // Zero-area faces contribute nothing.
    if (len == 0.0f) continue;
    // Each face adds its unit normal, so every face counts equally whatever its area. The sum is
    // renormalised below, and a vertex touched by no face keeps a zero normal.
    for (uint32_t i : {i0, i1, i2}) {
      mesh->vertices[i].normal.x += fn.x / len;
      mesh->vertices[i].normal.y += fn.y / len;
      mesh->vertices[i].normal.z += fn.z / len;
    }
  }
  for (MeshVertex& v : mesh->vertices) {
    float len =
        std::sqrt(v.normal.x * v.normal.x + v.normal.y * v.normal.y + v.normal.z * v.normal.z);
    if (len > 0.0f) v.normal = {v.normal.x / len, v.normal.y / len, v.normal.z / len};
  }
  return S_OK;
}

// ---- textures from BMP data ---------------------------------------------------------------

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, size_t size,
                                          IDirect3DTexture9** out) {
  if (device == nullptr || data == nullptr || out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!kit::DecodeBmp(static_cast<const uint8_t*>(data), size, pixels, w, h) || w <= 0 || h <= 0)
    return E_FAIL;
  // Forcing alpha to opaque matters because the draws modulate texture colour with vertex colour,
  // alpha included.
  for (uint32_t& p : pixels) p |= 0xff000000u;  // BMPs carry no alpha
  GLuint name = 0;
  bool current = false;
  kit::RunOnGlThread([&] {
    device->RunRecordedGl();
    current = device->MakeCurrent();
    if (!current) return;
    name = kit::UploadBgraTexture(w, h, pixels.data());
  });
  if (!current) return E_FAIL;
  IDirect3DTexture9* texture = new (std::nothrow) IDirect3DTexture9();
  // The texture uploaded above is deleted again if the wrapper object cannot be allocated.
  if (texture == nullptr) {
    kit::RunOnGlThread([&] {
      if (device->MakeCurrent()) glDeleteTextures(1, &name);
    });
    return E_OUTOFMEMORY;
  }
  texture->width = w;
  texture->height = h;
  texture->glName = name;
  // The owner lets the destructor replay pending draws and delete the name on this device's
  // context.
  texture->owner = device;
  *out = texture;
  return S_OK;
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, const char* path,
                                   IDirect3DTexture9** out) {
  // The output is cleared before the path is checked. A file that cannot be opened gives
  // D3DERR_NOTAVAILABLE, while bad BMP data gives E_FAIL from the in-memory loader.
  if (out != nullptr) *out = nullptr;
  if (path == nullptr) return D3DERR_INVALIDCALL;
  std::ifstream in(path, std::ios::binary);
  if (!in) return D3DERR_NOTAVAILABLE;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return D3DXCreateTextureFromFileInMemory(device, data.data(), data.size(), out);
}

// ---- the device ---------------------------------------------------------------------------

IDirect3D9* Direct3DCreate9(uint32_t sdkVersion) {
  // A device factory is returned only for the matching SDK version.
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  return new (std::nothrow) IDirect3D9();
}

HRESULT IDirect3D9::CreateDevice(uint32_t adapter, D3DDEVTYPE, void*, DWORD,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
  // Only adapter 0 exists; the device type, window and flags are ignored.
  if (device == nullptr || params == nullptr || adapter != 0) return D3DERR_INVALIDCALL;
  *device = nullptr;
  return IDirect3DDevice9::Create(*params, device);
}

HRESULT IDirect3DDevice9::Create(const D3DPRESENT_PARAMETERS& params, IDirect3DDevice9** out) {
  const int w = static_cast<int>(params.BackBufferWidth),
            h = static_cast<int>(params.BackBufferHeight);
  // Each side must be 1..4096, so the largest back buffer takes 4096 x 4096 x 4 = 67,108,864
  // bytes.
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return D3DERR_INVALIDCALL;
  // Depth bits are requested only with an auto depth-stencil, and no stencil bits are ever
  // requested.
  const int depthBits = params.EnableAutoDepthStencil ? 16 : 0;
  IDirect3DDevice9* dev = new (std::nothrow) IDirect3DDevice9();
  if (dev == nullptr) return E_OUTOFMEMORY;
  dev->width_ = w;
  dev->height_ = h;
  dev->backBuffer_.assign(static_cast<size_t>(w) * h * 4, 0);
  // All world matrices start as the identity, so a blend that reaches an unset matrix leaves the
  // vertex in place.
  for (D3DXMATRIX& m : dev->world_) D3DXMatrixIdentity(&m);
  D3DXMatrixIdentity(&dev->view_);
  D3DXMatrixIdentity(&dev->projection_);
  bool made = false;
  kit::RunOnGlThread([&] {
    // A BGRA context; its rasteriser draws on the 3D thread (kit::kMesaRasterThreads).
    dev->context_ = OSMesaCreateContextExt(OSMESA_BGRA, depthBits, 0, 0, nullptr);
    if (dev->context_ == nullptr || !dev->MakeCurrent()) return;
    // Direct3D's defaults: depth test LESSEQUAL with writes, counter-clockwise faces culled (with
    // our y flip, Direct3D's clockwise front faces are GL's counter-clockwise ones).
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);  // the one matrix the draws load
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    made = true;
  });
  if (!made) {
    // Release rather than delete, so the destructor also destroys a context that was created but
    // could not be made current.
    dev->Release();
    return D3DERR_NOTAVAILABLE;
  }
  *out = dev;
  return S_OK;
}

IDirect3DDevice9::~IDirect3DDevice9() {
  if (context_ == nullptr) return;
  kit::RunOnGlThread([&] {
    OSMesaContext ctx = static_cast<OSMesaContext>(context_);
    // The context is unbound first if it is the current one, before it is destroyed.
    if (OSMesaGetCurrentContext() == ctx) OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(ctx);
  });
}

bool IDirect3DDevice9::MakeCurrent() {
  OSMesaContext ctx = static_cast<OSMesaContext>(context_);
  if (ctx == nullptr) return false;
  if (OSMesaGetCurrentContext() == ctx) return true;
  // Binding makes the back buffer the render target of width x height BGRA pixels.
  if (!OSMesaMakeCurrent(ctx, backBuffer_.data(), GL_UNSIGNED_BYTE, width_, height_)) return false;
  // First row in memory = bottom of GL's window; our projection flips y so it is the top row.
  OSMesaPixelStore(OSMESA_Y_UP, 1);
  return true;
}

void IDirect3DDevice9::FinishRendering() {
  kit::RunOnGlThread([&] {
    RunRecordedGl();
    if (MakeCurrent()) glFinish();
  });
}

void IDirect3DDevice9::RunRecordedGl() {
  // Nothing is made current when nothing is recorded.
  if (recorded_.empty()) return;
  if (MakeCurrent()) {
    for (const RecordedGl& r : recorded_) {
      if (r.kind == RecordedGl::kClear) {
        GLbitfield mask = 0;
        if (r.flags & D3DCLEAR_TARGET) {
          // The colour is packed ARGB; for example, 0x80FF0000 clears to r 1, g 0, b 0, a 128/255.
          glClearColor(((r.colour >> 16) & 0xff) / 255.0f, ((r.colour >> 8) & 0xff) / 255.0f,
                       (r.colour & 0xff) / 255.0f, ((r.colour >> 24) & 0xff) / 255.0f);
          mask |= GL_COLOR_BUFFER_BIT;
        }
        if (r.flags & D3DCLEAR_ZBUFFER) {
          glClearDepth(r.z);
          mask |= GL_DEPTH_BUFFER_BIT;
        }
        glClear(mask);
        continue;
      }
      // The model-view matrix stays the identity set at creation (loading it again would make
      // GL validate its state anew at every draw); the projection is loaded only when it
      // changes.
      if (!projectionLoaded_ ||
          std::memcmp(&loadedProjection_, &r.projection, sizeof r.projection) != 0) {
        glLoadMatrixf(&r.projection.m[0][0]);
        loadedProjection_ = r.projection;
        projectionLoaded_ = true;
      }
      if (r.zEnable)
        glEnable(GL_DEPTH_TEST);
      else
        glDisable(GL_DEPTH_TEST);
      if (r.texture != 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Every record indexes the shared arrays from its first corner, at 2 floats per uv, 3 per
        // position and 4 per colour.
        glTexCoordPointer(2, GL_FLOAT, 0, uvs_.data() + r.first * 2);
      } else {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      }
      glVertexPointer(3, GL_FLOAT, 0, positions_.data() + r.first * 3);
      glColorPointer(4, GL_FLOAT, 0, colours_.data() + r.first * 4);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(r.corners));
    }
  }
  // The list and its corner counts are reset even when the context could not be made current, so
  // the next draws fill the arrays from the start.
  recorded_.clear();
  recordedCorners_ = 0;
  mergeFloor_ = 0;
}

// Projects each recorded triangle with its stored GL projection into window coordinates and sums
// the area that kit::CoveredPixels reports; clears count for nothing. For example, clip (0, 0, z,
// 1) lands at (w/2, h/2).
double IDirect3DDevice9::CoveredPixelsSince(size_t mark) const {
  double pixels = 0.0;
  const double w = width_, h = height_;
  for (size_t i = mark; i < recorded_.size(); ++i) {
    const RecordedGl& r = recorded_[i];
    if (r.kind != RecordedGl::kDraw) continue;
    const D3DXMATRIX& m = r.projection;
    for (size_t t = 0; t + 3 <= r.corners; t += 3) {
      double x[3], y[3];
      for (int k = 0; k < 3; ++k) {
        const float* p = positions_.data() + (r.first + t + static_cast<size_t>(k)) * 3;
        double clip[4];
        for (int j = 0; j < 4; ++j)
          clip[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + m.m[3][j];
        // At or behind the eye: not a point of the screen.
        const double inv = clip[3] > 1e-6 ? 1.0 / clip[3] : NAN;
        x[k] = (clip[0] * inv + 1.0) * 0.5 * w;
        y[k] = (clip[1] * inv + 1.0) * 0.5 * h;
      }
      pixels += kit::CoveredPixels(x, y, w, h);
    }
  }
  return pixels;
}

// Rewinds the corner count to the first dropped draw, so the next draws overwrite its vertices,
// then truncates the list to `mark`.
void IDirect3DDevice9::DropRecordedSince(size_t mark) {
  for (size_t i = mark; i < recorded_.size(); ++i)
    if (recorded_[i].kind == RecordedGl::kDraw) {
      recordedCorners_ = std::min(recordedCorners_, recorded_[i].first);
      break;
    }
  if (mark < recorded_.size()) recorded_.resize(mark);
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  switch (state) {
    case D3DRS_ZENABLE: zEnable_ = value != 0; break;
    case D3DRS_LIGHTING: lighting_ = value != 0; break;
    case D3DRS_AMBIENT: ambient_ = value; break;
    case D3DRS_VERTEXBLEND:
      // The value is the number of stored weights, which means value + 1 matrices are blended; it
      // must stay below kMaxBlendMatrices.
      if (value >= static_cast<DWORD>(kMaxBlendMatrices)) return D3DERR_INVALIDCALL;
      vertexBlend_ = value;
      break;
    // Other render states are accepted and ignored.
    default: break;
  }
  return S_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) {
  return S_OK;  // stage 0 always modulates texture and lit colour
}

HRESULT IDirect3DDevice9::LightEnable(DWORD index, int32_t enable) {
  // Only light 0 is tracked; other lights are ignored.
  if (index == 0) light0_ = enable != 0;
  return S_OK;
}

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DXMATRIX* matrix) {
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  if (type == D3DTS_VIEW)
    view_ = *matrix;
  else if (type == D3DTS_PROJECTION)
    projection_ = *matrix;
  else if (type >= D3DTS_WORLD && type < D3DTS_WORLD + kMaxBlendMatrices)
    world_[type - D3DTS_WORLD] = *matrix;
  return S_OK;
}

HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9* material) {
  if (material == nullptr) return D3DERR_INVALIDCALL;
  material_ = *material;
  return S_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
  // Stages other than 0 are accepted and ignored.
  if (stage != 0) return S_OK;
  texture_ = texture;
  return S_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD, const void*, DWORD flags, DWORD colour, float z, DWORD) {
  if (context_ == nullptr) return D3DERR_INVALIDCALL;
  // Clears are recorded like draws and run at replay; the rectangles and the stencil value are
  // ignored.
  RecordedGl r;
  r.kind = RecordedGl::kClear;
  r.flags = flags;
  r.colour = colour;
  r.z = z;
  recorded_.push_back(r);
  return S_OK;
}

HRESULT IDirect3DDevice9::BeginScene() {
  // Nested scenes are refused.
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return S_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return S_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(uint32_t swapChain, uint32_t index, D3DBACKBUFFER_TYPE,
                                        IDirect3DSurface9** surface) {
  if (surface == nullptr || swapChain != 0 || index != 0) return D3DERR_INVALIDCALL;
  *surface = new (std::nothrow) IDirect3DSurface9(this);
  return *surface != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps) const {
  if (caps == nullptr) return D3DERR_INVALIDCALL;
  caps->MaxVertexBlendMatrices = kMaxBlendMatrices;
  return S_OK;
}

HRESULT IDirect3DDevice9::DrawMeshSubset(const ID3DXMesh& mesh, DWORD attribute) {
  if (!inScene_ || context_ == nullptr) return D3DERR_INVALIDCALL;
  const size_t nv = mesh.vertices.size();
  // For example, vertexBlend 2 with an XYZB1 mesh gives weights = 1 and matrices = 3, so w0 =
  // v.weights[0], w1 = 0 and w2 = 1 - w0.
  const int weights = std::min<int>(static_cast<int>(vertexBlend_), mesh.WeightCount());
  const int matrices = static_cast<int>(vertexBlend_) + 1;
  blendedPos_.resize(nv);
  blendedNormal_.resize(nv);
  vertexStamp_.resize(nv);
  // The stamp marks vertices already blended during this call, so a shared vertex is blended once.
  // On wrap-around all stamps are zeroed and counting restarts at 1, so no stale stamp can match.
  if (++stamp_ == 0) {
    std::fill(vertexStamp_.begin(), vertexStamp_.end(), 0);
    stamp_ = 1;
  }
  // The faces to walk: the attribute's range when the mesh has a table, else all of them.
  const size_t faceCount = std::min(mesh.attributes.size(), mesh.indices.size() / 3);
  size_t faceStart = 0, faceEnd = faceCount;
  // An attribute beyond the table walks all faces, but the loop below still keeps only the faces
  // with that attribute.
  if (attribute < mesh.attributeTable.size()) {
    const ID3DXMesh::AttributeRange& range = mesh.attributeTable[attribute];
    faceStart = std::min<size_t>(range.faceStart, faceCount);
    faceEnd = std::min<size_t>(faceStart + range.faceCount, faceCount);
  }
  // Room for the walked faces' corners after the draws recorded so far (kept between pictures),
  // filled in place: `corners` counts them.
  const size_t first = recordedCorners_;
  const size_t room = first + (faceEnd - faceStart) * 3;
  // The arrays only grow, which keeps the corners of earlier records intact.
  if (positions_.size() < room * 3) {
    positions_.resize(room * 3);
    colours_.resize(room * 4);
    uvs_.resize(room * 2);
  }
  size_t corners = 0;

  const float ambient[3] = {((ambient_ >> 16) & 0xff) / 255.0f, ((ambient_ >> 8) & 0xff) / 255.0f,
                            (ambient_ & 0xff) / 255.0f};
  const D3DMATERIAL9& m = material_;
  for (size_t f = faceStart; f < faceEnd; ++f) {
    if (mesh.attributes[f] != attribute) continue;
    for (int c = 0; c < 3; ++c) {
      uint32_t i = mesh.indices[f * 3 + c];
      // An out-of-range index aborts the draw. The corners already written are not recorded, and
      // recordedCorners_ is unchanged, so the next draw overwrites them.
      if (i >= nv) return D3DERR_INVALIDCALL;
      if (vertexStamp_[i] != stamp_) {
        // Blend: the vertex through each world matrix, weighted; the last weight is the rest.
        const MeshVertex& v = mesh.vertices[i];
        D3DXVECTOR3 p{}, n{};
        float rest = 1.0f;
        for (int k = 0; k < matrices; ++k) {
          float w;
          if (k < matrices - 1) {
            w = k < weights ? v.weights[k] : 0.0f;
            rest -= w;
          } else {
            w = rest;
          }
          // Zero weights skip both transforms.
          if (w == 0.0f) continue;
          D3DXVECTOR3 pk = TransformPoint(v.position, world_[k]);
          D3DXVECTOR3 nk = TransformNormal(v.normal, world_[k]);
          p.x += w * pk.x;
          p.y += w * pk.y;
          p.z += w * pk.z;
          n.x += w * nk.x;
          n.y += w * nk.y;
          n.z += w * nk.z;
        }
        float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // The blended normal is renormalised, since a weighted sum of unit normals is generally
        // shorter than one.
        if (len > 0.0f) n = {n.x / len, n.y / len, n.z / len};
        blendedPos_[i] = p;
        blendedNormal_[i] = n;
        vertexStamp_[i] = stamp_;
      }
      const D3DXVECTOR3& p = blendedPos_[i];
      float* position = positions_.data() + (first + corners) * 3;
      position[0] = p.x;
      position[1] = p.y;
      position[2] = p.z;
      float r = 1, g = 1, b = 1, a = 1;
      if (lighting_) {
        // Emissive + ambient x material ambient + white light x max(0, N.L) x diffuse, with the
        // default light shining along +z (L = (0, 0, -1)).
        float ndotl = light0_ ? std::max(0.0f, -blendedNormal_[i].z) : 0.0f;
        // For example, ambient 0x404040 (0.251 per channel) with material ambient and diffuse of 1
        // and a normal z of -1 gives 0.251 + 1, which is clamped to 1.
        r = m.Emissive.r + ambient[0] * m.Ambient.r + ndotl * m.Diffuse.r;
        g = m.Emissive.g + ambient[1] * m.Ambient.g + ndotl * m.Diffuse.g;
        b = m.Emissive.b + ambient[2] * m.Ambient.b + ndotl * m.Diffuse.b;
        // With lighting off, every corner is opaque white, so under modulate the texture shows
        // unchanged.
        a = m.Diffuse.a;
      }
      float* colour = colours_.data() + (first + corners) * 4;
      colour[0] = std::clamp(r, 0.0f, 1.0f);
      colour[1] = std::clamp(g, 0.0f, 1.0f);
      colour[2] = std::clamp(b, 0.0f, 1.0f);
      colour[3] = std::clamp(a, 0.0f, 1.0f);
      float* uv = uvs_.data() + (first + corners) * 2;
      uv[0] = mesh.vertices[i].u;
      uv[1] = mesh.vertices[i].v;
      ++corners;
    }
  }
  // A subset that matches no face records nothing.
  if (corners == 0) return S_OK;

  // Direct3D's clip z runs 0..w, GL's -w..w (z' = 2z - w), and y is flipped so that the top
  // row comes first in memory. A row-vector matrix stored row by row is GL's column-major
  // layout of the same transform, so it loads as it stands.
  D3DXMATRIX toGl{}, viewProj, glProj;
  toGl.m[0][0] = 1.0f;
  toGl.m[1][1] = -1.0f;
  toGl.m[2][2] = 2.0f;
  toGl.m[3][2] = -1.0f;
  toGl.m[3][3] = 1.0f;
  // The world transform is left out here because the vertices were already blended into world
  // space on the CPU; the projection is view x projection x toGl.
  D3DXMatrixMultiply(&viewProj, &view_, &projection_);
  D3DXMatrixMultiply(&glProj, &viewProj, &toGl);

  RecordedGl r;
  r.kind = RecordedGl::kDraw;
  r.projection = glProj;
  r.zEnable = zEnable_;
  r.texture = texture_ != nullptr ? texture_->glName : 0;
  r.first = first;
  r.corners = corners;
  recordedCorners_ += corners;
  // A draw that continues the previous record's corners with the same depth test, texture and
  // projection only extends that record. Records at or below mergeFloor_ are never extended.
  if (recorded_.size() > mergeFloor_) {
    RecordedGl& last = recorded_.back();
    if (last.kind == RecordedGl::kDraw && last.first + last.corners == first &&
        last.zEnable == r.zEnable && last.texture == r.texture &&
        std::memcmp(&last.projection, &r.projection, sizeof r.projection) == 0) {
      last.corners += corners;
      return S_OK;
    }
  }
  recorded_.push_back(r);
  return S_OK;
}

}  // namespace d3d
