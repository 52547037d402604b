#include <GL/gl.h>
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "d3d/d3d9.h"
#include "kit/bmp_codec.h"
#include "support/callers_gl_context.h"
#include "support/mesa_threads.h"

using namespace d3d;

namespace {

// A 240x240 device looking along +z from (0, 0, -515) with y up, at a narrow field of view:
// at z = 0 the picture spans about +-20.2 units.
class DeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 240;
    pp.BackBufferHeight = 240;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = 1;
    pp.EnableAutoDepthStencil = 1;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &pp, &dev_),
              S_OK);
    dev_->SetRenderState(D3DRS_ZENABLE, 1);
    dev_->SetRenderState(D3DRS_LIGHTING, 1);
    dev_->LightEnable(0, 1);
    D3DXVECTOR3 eye{0, 0, -515}, at{0, 0, 0}, up{0, 1, 0};
    D3DXMATRIX view, proj, world;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, std::numbers::pi_v<float> / 40, 1.0f, 1.0f, 1000.0f);
    dev_->SetTransform(D3DTS_VIEW, &view);
    dev_->SetTransform(D3DTS_PROJECTION, &proj);
    dev_->SetTransform(D3DTS_WORLD, D3DXMatrixIdentity(&world));
  }
  void TearDown() override {
    if (dev_) dev_->Release();
    if (d3d_) d3d_->Release();
  }

  // One triangle per entry of `tris` (x, y, z of three corners), normals facing the camera.
  ID3DXMesh* MakeMesh(const std::vector<std::array<float, 9>>& tris,
                      DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1) {
    ID3DXMesh* mesh = new ID3DXMesh(dev_, D3DXMESH_MANAGED, fvf);
    for (size_t t = 0; t < tris.size(); ++t) {
      for (int c = 0; c < 3; ++c) {
        MeshVertex v;
        v.position = {tris[t][c * 3], tris[t][c * 3 + 1], tris[t][c * 3 + 2]};
        v.normal = {0, 0, -1};
        v.u = c == 1 ? 1.0f : 0.0f;
        v.v = c == 2 ? 1.0f : 0.0f;
        mesh->vertices.push_back(v);
        mesh->indices.push_back(static_cast<uint32_t>(t * 3 + c));
      }
      mesh->attributes.push_back(static_cast<DWORD>(t));
    }
    return mesh;
  }

  void SetDiffuse(float r, float g, float b) {
    D3DMATERIAL9 m;
    m.Diffuse = {r, g, b, 1};
    dev_->SetMaterial(&m);
  }

  // Draws subset 0 of `mesh` with diffuse (r, g, b) and a texture made from a 1x1 BMP of colour
  // `texel` (0xRRGGBB), and gives *got the pixel at (80, 80). The texture is unset and released
  // after. Call through ASSERT_NO_FATAL_FAILURE.
  void DrawWithTexel(ID3DXMesh* mesh, uint32_t texel, float r, float g, float b, uint32_t* got) {
    std::vector<uint8_t> bmp;
    kit::EncodeBmp24(&texel, 1, 1, 1, bmp);
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(dev_, bmp.data(), bmp.size(), &tex), S_OK);
    SetDiffuse(r, g, b);
    dev_->SetTexture(0, tex);
    Frame(mesh, {0});
    *got = Pixel(80, 80);
    dev_->SetTexture(0, nullptr);
    tex->Release();
  }

  // Pixel (x, y) of the back buffer through LockRect, as 0xRRGGBB.
  uint32_t Pixel(int x, int y) {
    IDirect3DSurface9* s = nullptr;
    EXPECT_EQ(dev_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s), S_OK);
    D3DLOCKED_RECT r;
    EXPECT_EQ(s->LockRect(&r, nullptr, D3DLOCK_READONLY), S_OK);
    EXPECT_GE(r.Pitch, 960);
    const uint8_t* p = static_cast<const uint8_t*>(r.pBits) + y * r.Pitch + x * 4;
    uint32_t rgb = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    s->UnlockRect();
    s->Release();
    return rgb;
  }

  void Frame(ID3DXMesh* mesh, std::initializer_list<DWORD> subsets) {
    ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), S_OK);
    ASSERT_EQ(dev_->BeginScene(), S_OK);
    for (DWORD s : subsets) ASSERT_EQ(mesh->DrawSubset(s), S_OK);
    ASSERT_EQ(dev_->EndScene(), S_OK);
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* dev_ = nullptr;
};

// Upper-left quadrant as the camera sees it, clockwise on screen: front-facing.
// Corners at screen (31, 90), (90, 31), (90, 90).
const std::array<float, 9> kUpperLeft = {-15, 5, 0, -5, 15, 0, -5, 5, 0};
const std::array<float, 9> kUpperLeftBack = {-15, 5, 0, -5, 5, 0, -5, 15, 0};

}  // namespace

TEST_F(DeviceTest, LitTriangleLandsWhereTheCameraPutsIt) {
  ID3DXMesh* mesh = MakeMesh({kUpperLeft});
  SetDiffuse(1, 0, 0);
  Frame(mesh, {0});
  EXPECT_EQ(Pixel(80, 80), 0xff0000u);  // inside, fully lit (N.L = 1)
  EXPECT_EQ(Pixel(40, 40), 0u);         // beyond the hypotenuse
  EXPECT_EQ(Pixel(160, 80), 0u);        // mirrored in x
  EXPECT_EQ(Pixel(80, 160), 0u);        // mirrored in y
  EXPECT_EQ(Pixel(100, 80), 0u);        // right of the corner at x = 90
  mesh->Release();
}

TEST_F(DeviceTest, CounterClockwiseFacesAreCulledAndBeginSceneDoesNotNest) {
  ID3DXMesh* mesh = MakeMesh({kUpperLeftBack});
  SetDiffuse(1, 1, 1);
  ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), S_OK);
  ASSERT_EQ(dev_->BeginScene(), S_OK);
  EXPECT_TRUE(FAILED(dev_->BeginScene()));
  mesh->DrawSubset(0);
  dev_->EndScene();
  EXPECT_EQ(Pixel(80, 80), 0u);
  mesh->Release();
}

TEST_F(DeviceTest, LightingAmbientAndEmissive) {
  ID3DXMesh* mesh = MakeMesh({kUpperLeft});
  struct Case {
    const char* what;
    bool light;
    DWORD ambient;
    D3DMATERIAL9 mat;
    uint32_t want;
  } cases[] = {
      {"half diffuse", true, 0, {{0.5f, 0.5f, 0.5f, 1}, {}, {}, {}, 0}, 0x808080},
      {"light off", false, 0, {{1, 1, 1, 1}, {}, {}, {}, 0}, 0},
      {"ambient", false, 0x7fffffff, {{}, {0, 1, 0, 1}, {}, {}, 0}, 0x00ff00},
      {"emissive adds", true, 0, {{0, 0, 0.5f, 1}, {}, {}, {0, 0, 0.5f, 1}, 0}, 0x0000ff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dev_->LightEnable(0, c.light);
    dev_->SetRenderState(D3DRS_AMBIENT, c.ambient);
    dev_->SetMaterial(&c.mat);
    Frame(mesh, {0});
    uint32_t got = Pixel(80, 80);
    for (int sh : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>((got >> sh) & 0xff), static_cast<int>((c.want >> sh) & 0xff), 1);
  }
  mesh->Release();
}

TEST_F(DeviceTest, TextureModulatesTheLitColour) {
  // Pure green texel, material diffuse half grey: texel x diffuse = (0, 128, 0).
  ID3DXMesh* mesh = MakeMesh({kUpperLeft});
  uint32_t got = 0;
  ASSERT_NO_FATAL_FAILURE(DrawWithTexel(mesh, 0x00ff00, 0.5f, 0.5f, 0.5f, &got));
  EXPECT_EQ(got & 0xff00ffu, 0u);
  EXPECT_NEAR(static_cast<int>((got >> 8) & 0xff), 128, 1);
  Frame(mesh, {0});
  EXPECT_NEAR(static_cast<int>(Pixel(80, 80) & 0xff), 128, 1);  // untextured: grey
  mesh->Release();
  // A damaged texture is refused and leaves no texture behind.
  const uint8_t junk[] = {'B', 'M', 1, 2, 3};
  IDirect3DTexture9* tex = reinterpret_cast<IDirect3DTexture9*>(1);
  EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileInMemory(dev_, junk, sizeof junk, &tex)));
  EXPECT_EQ(tex, nullptr);
  EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileA(dev_, "no/such/file.bmp", &tex)));
}

// The device's GL runs on the kit's 3D thread: it leaves none of its contexts current on the
// caller's thread, and a context the caller has current (as a window's OpenGL context would be)
// stays current and untouched while the device makes, textures, draws and reads a picture.
TEST_F(DeviceTest, RendersWithoutTouchingTheCallersCurrentContext) {
  EXPECT_EQ(OSMesaGetCurrentContext(), nullptr) << "creating the device made a context current";
  testutil::CallersGlContext own;
  ASSERT_NO_FATAL_FAILURE(own.Start(0, 1, 0));

  ID3DXMesh* mesh = MakeMesh({kUpperLeft});
  uint32_t got = 0;
  ASSERT_NO_FATAL_FAILURE(DrawWithTexel(mesh, 0xffffff, 1, 0, 0, &got));
  EXPECT_EQ(got, 0xff0000u) << "the device still draws";
  mesh->Release();

  own.ExpectUntouched("the device");
  own.End();

  mesh = MakeMesh({kUpperLeft});
  Frame(mesh, {0});
  EXPECT_EQ(Pixel(80, 80), 0xff0000u);
  mesh->Release();
  EXPECT_EQ(OSMesaGetCurrentContext(), nullptr) << "a picture left the device's context current";
}

TEST_F(DeviceTest, DepthKeepsTheNearerFaceWhateverTheOrder) {
  // Subset 0 near (z = -10) red, subset 1 far (z = 10) blue, same screen area (almost).
  std::array<float, 9> nearTri = kUpperLeft, farTri = kUpperLeft;
  for (int c = 0; c < 3; ++c) {
    nearTri[c * 3 + 2] = -10;
    farTri[c * 3 + 2] = 10;
  }
  ID3DXMesh* mesh = MakeMesh({nearTri, farTri});
  D3DMATERIAL9 red, blue;
  red.Diffuse = {1, 0, 0, 1};
  blue.Diffuse = {0, 0, 1, 1};
  for (bool nearFirst : {true, false}) {
    ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), S_OK);
    ASSERT_EQ(dev_->BeginScene(), S_OK);
    for (int k = 0; k < 2; ++k) {
      bool drawNear = (k == 0) == nearFirst;
      dev_->SetMaterial(drawNear ? &red : &blue);
      mesh->DrawSubset(drawNear ? 0 : 1);
    }
    dev_->EndScene();
    EXPECT_EQ(Pixel(80, 80), 0xff0000u) << "near first: " << nearFirst;
  }
  mesh->Release();
}

TEST_F(DeviceTest, VertexBlendWeightsTwoWorldMatrices) {
  // Weight 0.25 on matrix 0 (shift x by -40), 0.75 on matrix 1 (no shift): the triangle moves by
  // -10 units, about 59 pixels left, to corners (90, 90), (150, 31), (150, 90).
  ID3DXMesh* mesh = MakeMesh({kUpperLeft}, D3DFVF_XYZB1 | D3DFVF_NORMAL);
  for (MeshVertex& v : mesh->vertices) {
    v.position.x += 20;  // corners at x = 5..15: screen 150..209
    v.weights[0] = 0.25f;
  }
  D3DXMATRIX shift, id;
  D3DXMatrixIdentity(&shift);
  shift.m[3][0] = -40;
  dev_->SetTransform(D3DTS_WORLDMATRIX(0), &shift);
  dev_->SetTransform(D3DTS_WORLDMATRIX(1), D3DXMatrixIdentity(&id));
  SetDiffuse(1, 1, 1);
  dev_->SetRenderState(D3DRS_VERTEXBLEND, 1);
  Frame(mesh, {0});
  EXPECT_EQ(Pixel(130, 75), 0xffffffu);
  EXPECT_EQ(Pixel(200, 80), 0u);  // where it stands unblended
  dev_->SetRenderState(D3DRS_VERTEXBLEND,
                       0);  // world matrix 0 alone: x = -25..-35, off to the left
  Frame(mesh, {0});
  EXPECT_EQ(Pixel(130, 75), 0u);
  mesh->Release();
}

TEST_F(DeviceTest, ComputedNormalsFaceTheCameraForFrontFaces) {
  ID3DXMesh* mesh = MakeMesh({kUpperLeft});
  for (MeshVertex& v : mesh->vertices) v.normal = {1, 0, 0};
  ASSERT_EQ(D3DXComputeNormals(mesh, nullptr), S_OK);
  for (const MeshVertex& v : mesh->vertices) {
    EXPECT_NEAR(v.normal.z, -1.0f, 1e-6f);
    EXPECT_NEAR(v.normal.x, 0.0f, 1e-6f);
  }
  mesh->Release();
}

TEST_F(DeviceTest, LitTexturedCubeTurnedByTheWorldMatrixShowsTwoFaces) {
  // A cube of half side 5, every face clockwise seen from outside with its outward normal and
  // uv (0..1) across it, textured red | blue, turned 45 degrees about y: the camera sees two
  // faces, each lit at N.L = cos 45 (white x 0.707 = 180), the edge between them at the centre.
  ID3DXMesh* mesh = new ID3DXMesh(dev_, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  const D3DXVECTOR3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (const D3DXVECTOR3& n : normals) {
    D3DXVECTOR3 a = n.x != 0 ? D3DXVECTOR3{0, 1, 0} : D3DXVECTOR3{1, 0, 0};
    D3DXVECTOR3 b{a.y * n.z - a.z * n.y, a.z * n.x - a.x * n.z, a.x * n.y - a.y * n.x};
    const float signs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
    for (int k = 0; k < 4; ++k) {
      MeshVertex v;
      v.position = {5 * (n.x + signs[k][0] * a.x + signs[k][1] * b.x),
                    5 * (n.y + signs[k][0] * a.y + signs[k][1] * b.y),
                    5 * (n.z + signs[k][0] * a.z + signs[k][1] * b.z)};
      v.normal = n;
      v.u = uv[k][0];
      v.v = uv[k][1];
      mesh->vertices.push_back(v);
    }
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(base + k);
    mesh->attributes.insert(mesh->attributes.end(), {0, 0});
  }
  std::vector<uint8_t> bmp;
  const uint32_t texels[2] = {0xff0000, 0x0000ff};
  kit::EncodeBmp24(texels, 2, 1, 2, bmp);
  IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemory(dev_, bmp.data(), bmp.size(), &tex), S_OK);
  D3DXMATRIX world;
  D3DXMatrixRotationYawPitchRoll(&world, std::numbers::pi_v<float> / 4, 0, 0);
  dev_->SetTransform(D3DTS_WORLD, &world);
  SetDiffuse(1, 1, 1);
  dev_->SetTexture(0, tex);
  Frame(mesh, {0});

  // Across the middle row: the silhouette is the diagonal, 2 x 5 x sqrt 2 = 14.1 units (~84 px,
  // a little more for the near edge), centred on the picture.
  int first = -1, last = -1;
  for (int x = 0; x < 240; ++x)
    if (Pixel(x, 120) != 0) {
      if (first < 0) first = x;
      last = x;
    }
  EXPECT_NEAR(last - first + 1, 84, 4);
  EXPECT_NEAR((first + last) / 2.0, 119.5, 1.5);
  // Each face shows its two texels, at 180: pure red or pure blue.
  for (int x : {first + 3, first + 38, last - 38, last - 3}) {
    SCOPED_TRACE(x);
    uint32_t p = Pixel(x, 120);
    EXPECT_EQ(p & 0x00ff00u, 0u);
    const int r = static_cast<int>(p >> 16), b = static_cast<int>(p & 0xff);
    EXPECT_TRUE((r == 0 && std::abs(b - 180) <= 2) || (b == 0 && std::abs(r - 180) <= 2))
        << std::hex << p;
  }
  // Top and bottom faces are edge-on: rows above and below the cube stay black.
  EXPECT_EQ(Pixel(120, 85), 0u);
  EXPECT_EQ(Pixel(120, 155), 0u);
  EXPECT_NE(Pixel(120, 92), 0u);
  EXPECT_NE(Pixel(120, 148), 0u);
  dev_->SetTexture(0, nullptr);
  mesh->Release();
  tex->Release();
}

// The device's rasteriser draws on the 3D thread whatever the user's environment asked for when
// the program started, and making a device leaves the environment alone.
TEST(DeviceThreads, RasterisesOnTheGlThreadWhateverTheUsersEnvironment) {
  testutil::ExpectMesaRasterThreads([] {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 240;
    pp.BackBufferHeight = 240;
    pp.EnableAutoDepthStencil = 1;
    IDirect3DDevice9* dev = nullptr;
    if (d3d == nullptr || FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                                   D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev)))
      return false;
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00336699, 1.0f, 0);
    dev->FinishRendering();
    const uint8_t* p = dev->BackBufferBits();
    return p[0] == 0x99 && p[1] == 0x66 && p[2] == 0x33;
  });
}
