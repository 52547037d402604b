#include "kit/model.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/bmp_codec.h"
#include "kit/files.h"
#include "kit/gl_texture.h"
#include "kit/gl_thread.h"
#include "kit/handles.h"
#include "kit/model_depth.h"
#include "kit/png_decoder.h"
#include "kit/raster.h"
#include "kit/screen_area.h"
#include "kit/texture_texels.h"
#include "kit/x_mesh_import.h"

namespace kit {
namespace {

constexpr double kNear = 1.0;
constexpr double kFar = 100000.0;
// Focal length of a vertical field of view of pi/3 over the screen's 600 rows.
const double kFocal = (kScreenHeight / 2.0) / std::tan(3.14159265358979323846 / 6.0);
// Materials are told apart in the layer by their index + 1 in the alpha byte.
constexpr int kMaxMaterialIds = 255;
// Share of a material's diffuse colour lit by the ambient light.
constexpr float kAmbient = 0.25f;

// Row-vector 4x4 matrix: v' = v x M, row 3 the translation.
struct Mat {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

Mat Mul(const Mat& a, const Mat& b) {
  Mat r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

// assimp's matrices act on column vectors: ours are their transpose.
Mat FromAi(const aiMatrix4x4& a) {
  const float src[4][4] = {{a.a1, a.a2, a.a3, a.a4},
                           {a.b1, a.b2, a.b3, a.b4},
                           {a.c1, a.c2, a.c3, a.c4},
                           {a.d1, a.d2, a.d3, a.d4}};
  Mat m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = src[c][r];
  return m;
}

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct Material {
  float diffuse[4] = {1, 1, 1, 1};
  float emissive[3] = {0, 0, 0};
  unsigned texture = 0;  // GL name in the layer's context; 0 = untextured
  int blendMode = -1;    // -1: the draw state's
};

struct BoneWeights {
  int node = -1;  // the frame that bears the bone's name
  Mat offset;
  std::vector<uint32_t> vertices;
  std::vector<float> weights;
};

struct Mesh {
  int node = 0;  // the frame holding the mesh (its transform is used when there are no bones)
  int material = 0;
  std::vector<Vec3> positions, normals;
  std::vector<float> uvs;  // two per vertex
  std::vector<uint32_t> indices;
  std::vector<BoneWeights> bones;
  std::vector<float> weightSum;  // per vertex, over every bone
  // Scratch of DrawModel: view-space positions and lit colours (alpha: material id).
  std::vector<float> viewPos, colours;
};

struct Node {
  int parent = -1;
  Mat local;
};

template <int N>
struct Key {
  double time;
  float v[N];
};

struct Channel {
  int node = -1;
  std::vector<Key<3>> positions, scalings;
  std::vector<Key<4>> rotations;  // w, x, y, z
};

struct Animation {
  double duration = 0.0;  // ticks
  std::vector<Channel> channels;
};

struct Attachment {
  int animation = 0;
  double time = 0.0;
};

struct Model {
  std::vector<Node> nodes;  // parents before children
  std::vector<Mesh> meshes;
  std::vector<Material> materials;
  std::vector<unsigned> textures;  // every GL texture the materials share, each once
  bool overdrawLogged = false;     // a draw was refused for covering too much screen
  std::vector<Animation> animations;
  std::vector<Attachment> attachments;
  Vec3 scale{1, 1, 1}, position, rotation;
  double opacity = 1.0;
  // Scratch of DrawModel, sized at load so that drawing does not allocate.
  std::vector<Mat> locals, globals;
  std::vector<Vec3> blendPos, blendNrm;
  std::vector<Mat> boneMatrices;
};

HandleTable<Model>& Models() {
  static HandleTable<Model> table;
  return table;
}

// ---- the camera -----------------------------------------------------------------------------

struct Camera {
  double centreX = kScreenWidth / 2.0, centreY = kScreenHeight / 2.0;
  Mat view;
};

Mat LookAt(const ModelVector& eye, const ModelVector& target, const ModelVector& up, bool& ok) {
  auto norm = [&](double& x, double& y, double& z) {
    double len = std::sqrt(x * x + y * y + z * z);
    if (!(len > 1e-12)) return false;
    x /= len;
    y /= len;
    z /= len;
    return true;
  };
  double zx = target.x - eye.x, zy = target.y - eye.y, zz = target.z - eye.z;
  ok = norm(zx, zy, zz);
  double xx = up.y * zz - up.z * zy, xy = up.z * zx - up.x * zz, xz = up.x * zy - up.y * zx;
  ok = ok && norm(xx, xy, xz);
  const double yx = zy * xz - zz * xy, yy = zz * xx - zx * xz, yz = zx * xy - zy * xx;
  Mat v;
  const double rows[3][3] = {{xx, yx, zx}, {xy, yy, zy}, {xz, yz, zz}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) v.m[r][c] = static_cast<float>(rows[r][c]);
  v.m[3][0] = static_cast<float>(-(xx * eye.x + xy * eye.y + xz * eye.z));
  v.m[3][1] = static_cast<float>(-(yx * eye.x + yy * eye.y + yz * eye.z));
  v.m[3][2] = static_cast<float>(-(zx * eye.x + zy * eye.y + zz * eye.z));
  return v;
}

Camera StartCamera() {
  Camera c;
  bool ok = false;
  c.view = LookAt({0, 0, -515}, {0, 0, 0}, {0, 1, 0}, ok);
  return c;
}

Camera& TheCamera() {
  static Camera camera = StartCamera();
  return camera;
}

// ---- the layer: an off-screen GL context over our own 800x600 BGRA memory -----------------
// The context is made, used and destroyed on the kit's 3D thread (kit/gl_thread.h) only: every GL
// call below runs in a job there. Posing, skinning, lighting and composing run on the caller's
// thread.

struct Layer {
  OSMesaContext context = nullptr;
  std::vector<uint8_t> pixels;  // rows top to bottom, B, G, R, material id + 1
  bool depthStale = true;
};

Layer layer;

// On the 3D thread.
bool MakeLayerCurrent() {
  if (layer.context == nullptr) return false;
  if (OSMesaGetCurrentContext() == layer.context) return true;
  if (!OSMesaMakeCurrent(layer.context, layer.pixels.data(), GL_UNSIGNED_BYTE, kScreenWidth,
                         kScreenHeight))
    return false;
  // Window row y is memory row y: the projection below counts rows from the top.
  OSMesaPixelStore(OSMESA_Y_UP, 1);
  return true;
}

bool OpenLayerOnGlThread() {
  // Mesa's rasteriser draws on the 3D thread (kMesaRasterThreads).
  layer.context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
  if (layer.context == nullptr) return false;
  layer.pixels.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4, 0);
  if (!MakeLayerCurrent()) {
    OSMesaDestroyContext(layer.context);
    layer.context = nullptr;
    return false;
  }
  glViewport(0, 0, kScreenWidth, kScreenHeight);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  // Front faces are clockwise on screen; with rows counted from the top GL sees them
  // counter-clockwise.
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glShadeModel(GL_SMOOTH);
  // Texel x colour, and the colour's alpha (the material id) as it stands.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  layer.depthStale = true;
  return true;
}

bool OpenLayer() {
  if (layer.context != nullptr) return true;
  bool open = false;
  RunOnGlThread([&] { open = OpenLayerOnGlThread(); });
  return open;
}

void CloseLayer() {
  if (layer.context == nullptr) return;
  RunOnGlThread([] {
    if (OSMesaGetCurrentContext() == layer.context) OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(layer.context);
  });
  layer.context = nullptr;
  layer.pixels.clear();
  layer.pixels.shrink_to_fit();
}

void DeleteTextures(Model& model) {
  RunOnGlThread([&] {
    if (!MakeLayerCurrent()) return;
    for (unsigned texture : model.textures) {
      GLuint name = texture;
      glDeleteTextures(1, &name);
    }
  });
  model.textures.clear();
  for (Material& m : model.materials) m.texture = 0;
}

// ---- loading --------------------------------------------------------------------------------

// A texture file of the model, decoded only when its picture fits in what the model's textures
// have left (kXMeshMaxTextureTexels); 0 when it does not, or cannot be read or decoded.
unsigned LoadTexture(const std::string& file, TextureTexels& texels) {
  if (texels.full) return 0;
  std::vector<uint8_t> bytes;
  if (!LoadFileBytes(file.c_str(), bytes)) return 0;
  int declaredW = 0, declaredH = 0;
  if (!TakeTextureTexels(texels, bytes.data(), bytes.size(), declaredW, declaredH, "model"))
    return 0;
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  bool decoded = LooksLikeBmp(bytes.data(), bytes.size())
                     ? DecodeBmp(bytes.data(), bytes.size(), pixels, w, h)
                     : DecodePng(bytes.data(), bytes.size(), pixels, w, h);
  if (!decoded || w != declaredW || h != declaredH) return 0;
  GLuint tex = 0;
  RunOnGlThread([&] {
    if (!MakeLayerCurrent()) return;
    tex = UploadBgraTexture(w, h, pixels.data());
  });
  return tex;
}

// The frames in tree order (each frame, then its children's trees in turn), walked with a stack
// of our own: the tree's depth never reaches the call stack.
void AddNodes(const aiNode* root, Model& model, std::vector<const aiNode*>& order) {
  std::vector<std::pair<const aiNode*, int>> pending{{root, -1}};  // a frame and its parent
  while (!pending.empty()) {
    auto [node, parent] = pending.back();
    pending.pop_back();
    const int index = static_cast<int>(model.nodes.size());
    model.nodes.push_back({parent, FromAi(node->mTransformation)});
    order.push_back(node);
    for (unsigned c = node->mNumChildren; c-- > 0;) pending.push_back({node->mChildren[c], index});
  }
}

// Frames by name: the first of each name in tree order.
using NodesByName = std::unordered_map<std::string, int>;

NodesByName NameNodes(const std::vector<const aiNode*>& order) {
  NodesByName names;
  for (size_t i = 0; i < order.size(); ++i)
    names.emplace(std::string(order[i]->mName.data, order[i]->mName.length), static_cast<int>(i));
  return names;
}

int FindNode(const NodesByName& names, const aiString& name) {
  auto at = names.find(std::string(name.data, name.length));
  return at == names.end() ? -1 : at->second;
}

// Per-vertex normals: the normalised sum of the adjacent faces' normals (front faces clockwise).
void ComputeNormals(Mesh& mesh) {
  mesh.normals.assign(mesh.positions.size(), Vec3{});
  for (size_t f = 0; f + 2 < mesh.indices.size(); f += 3) {
    const Vec3& a = mesh.positions[mesh.indices[f]];
    const Vec3& b = mesh.positions[mesh.indices[f + 1]];
    const Vec3& c = mesh.positions[mesh.indices[f + 2]];
    Vec3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
    Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(len > 0.0f)) continue;
    for (size_t k = 0; k < 3; ++k) {
      Vec3& vn = mesh.normals[mesh.indices[f + k]];
      vn.x += n.x / len;
      vn.y += n.y / len;
      vn.z += n.z / len;
    }
  }
  for (Vec3& n : mesh.normals) {
    float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0.0f) n = {n.x / len, n.y / len, n.z / len};
  }
}

bool BuildModel(const aiScene* scene, const std::string& folder, Model& model) {
  std::vector<const aiNode*> order;
  AddNodes(scene->mRootNode, model, order);
  const NodesByName names = NameNodes(order);

  std::unordered_map<std::string, unsigned> loaded;  // textures by the FileIdentity of their file
  TextureTexels texels;
  const unsigned materialCount = std::max(1u, scene->mNumMaterials);
  model.materials.resize(std::min<unsigned>(materialCount, kMaxMaterialIds));
  for (unsigned i = 0; i < scene->mNumMaterials && i < model.materials.size(); ++i) {
    const aiMaterial* src = scene->mMaterials[i];
    Material& m = model.materials[i];
    aiColor4D d(1, 1, 1, 1);
    if (src->Get(AI_MATKEY_COLOR_DIFFUSE, d) == AI_SUCCESS) {
      m.diffuse[0] = d.r;
      m.diffuse[1] = d.g;
      m.diffuse[2] = d.b;
      m.diffuse[3] = d.a;
    }
    aiColor3D e(0, 0, 0);
    if (src->Get(AI_MATKEY_COLOR_EMISSIVE, e) == AI_SUCCESS) {
      m.emissive[0] = e.r;
      m.emissive[1] = e.g;
      m.emissive[2] = e.b;
    }
    aiString path;
    if (src->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS && path.length > 0) {
      // Each texture file once, shared by every material that names it however it spells it
      // (a name that opens no file has none).
      const std::string base = FileNameOfPath(path.C_Str());
      const std::string file = JoinGameNames(folder, base);
      const std::string key = base.empty() ? std::string() : FileIdentity(file.c_str());
      auto known = loaded.find(key);
      if (known == loaded.end()) {
        known = loaded.emplace(key, key.empty() ? 0 : LoadTexture(file, texels)).first;
        if (known->second != 0) model.textures.push_back(known->second);
      }
      m.texture = known->second;
    }
  }

  // Each mesh once, at the first frame that holds it.
  std::vector<int> meshNode(scene->mNumMeshes, -1);
  for (size_t n = 0; n < order.size(); ++n)
    for (unsigned k = 0; k < order[n]->mNumMeshes; ++k) {
      unsigned mi = order[n]->mMeshes[k];
      if (mi < scene->mNumMeshes && meshNode[mi] < 0) meshNode[mi] = static_cast<int>(n);
    }
  for (unsigned mi = 0; mi < scene->mNumMeshes; ++mi) {
    const aiMesh* am = scene->mMeshes[mi];
    if (meshNode[mi] < 0 || !am->HasPositions() || am->mNumVertices == 0) continue;
    Mesh mesh;
    mesh.node = meshNode[mi];
    mesh.material =
        static_cast<int>(std::min<size_t>(am->mMaterialIndex, model.materials.size() - 1));
    const unsigned nv = am->mNumVertices;
    mesh.positions.resize(nv);
    mesh.uvs.assign(static_cast<size_t>(nv) * 2, 0.0f);
    for (unsigned v = 0; v < nv; ++v) {
      mesh.positions[v] = {am->mVertices[v].x, am->mVertices[v].y, am->mVertices[v].z};
      if (am->HasTextureCoords(0)) {
        mesh.uvs[v * 2] = am->mTextureCoords[0][v].x;
        mesh.uvs[v * 2 + 1] = am->mTextureCoords[0][v].y;
      }
    }
    for (unsigned f = 0; f < am->mNumFaces; ++f) {
      const aiFace& face = am->mFaces[f];
      // Polygons as fans; points and lines are dropped.
      for (unsigned j = 2; j < face.mNumIndices; ++j) {
        const uint32_t tri[3] = {face.mIndices[0], face.mIndices[j - 1], face.mIndices[j]};
        if (tri[0] >= nv || tri[1] >= nv || tri[2] >= nv) continue;
        mesh.indices.insert(mesh.indices.end(), tri, tri + 3);
      }
    }
    if (mesh.indices.empty()) continue;
    if (am->HasNormals()) {
      mesh.normals.resize(nv);
      for (unsigned v = 0; v < nv; ++v)
        mesh.normals[v] = {am->mNormals[v].x, am->mNormals[v].y, am->mNormals[v].z};
    } else {
      ComputeNormals(mesh);
    }
    mesh.weightSum.assign(nv, 0.0f);
    for (unsigned b = 0; b < am->mNumBones; ++b) {
      const aiBone* ab = am->mBones[b];
      BoneWeights bone;
      bone.node = FindNode(names, ab->mName);
      if (bone.node < 0) continue;  // a bone without its frame moves nothing
      bone.offset = FromAi(ab->mOffsetMatrix);
      for (unsigned w = 0; w < ab->mNumWeights; ++w) {
        const aiVertexWeight& vw = ab->mWeights[w];
        if (vw.mVertexId >= nv || !(vw.mWeight > 0.0f)) continue;
        bone.vertices.push_back(vw.mVertexId);
        bone.weights.push_back(vw.mWeight);
        mesh.weightSum[vw.mVertexId] += vw.mWeight;
      }
      mesh.bones.push_back(std::move(bone));
    }
    mesh.viewPos.resize(static_cast<size_t>(nv) * 3);
    mesh.colours.resize(static_cast<size_t>(nv) * 4);
    model.meshes.push_back(std::move(mesh));
  }

  for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
    const aiAnimation* src = scene->mAnimations[a];
    Animation anim;
    anim.duration = src->mDuration > 0.0 ? src->mDuration : 0.0;
    for (unsigned c = 0; c < src->mNumChannels; ++c) {
      const aiNodeAnim* ch = src->mChannels[c];
      Channel out;
      out.node = FindNode(names, ch->mNodeName);
      if (out.node < 0) continue;
      for (unsigned k = 0; k < ch->mNumPositionKeys; ++k) {
        const aiVectorKey& key = ch->mPositionKeys[k];
        out.positions.push_back({key.mTime, {key.mValue.x, key.mValue.y, key.mValue.z}});
      }
      for (unsigned k = 0; k < ch->mNumScalingKeys; ++k) {
        const aiVectorKey& key = ch->mScalingKeys[k];
        out.scalings.push_back({key.mTime, {key.mValue.x, key.mValue.y, key.mValue.z}});
      }
      for (unsigned k = 0; k < ch->mNumRotationKeys; ++k) {
        const aiQuatKey& key = ch->mRotationKeys[k];
        out.rotations.push_back(
            {key.mTime, {key.mValue.w, key.mValue.x, key.mValue.y, key.mValue.z}});
      }
      anim.channels.push_back(std::move(out));
    }
    model.animations.push_back(std::move(anim));
  }

  // Drawing scratch, sized once.
  size_t most = 0;
  size_t bones = 0;
  for (const Mesh& m : model.meshes) {
    most = std::max(most, m.positions.size());
    bones = std::max(bones, m.bones.size());
  }
  model.locals.resize(model.nodes.size());
  model.globals.resize(model.nodes.size());
  model.blendPos.resize(most);
  model.blendNrm.resize(most);
  model.boneMatrices.resize(bones);
  return true;
}

// ---- posing ---------------------------------------------------------------------------------

template <int N>
void Sample(const std::vector<Key<N>>& keys, double t, float out[N], bool slerp) {
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  const Key<N>& a = keys[i];
  const Key<N>& b = keys[std::min(i + 1, keys.size() - 1)];
  double f = b.time > a.time ? std::clamp((t - a.time) / (b.time - a.time), 0.0, 1.0) : 0.0;
  if constexpr (N == 4) {
    if (slerp) {
      aiQuaternion q;
      aiQuaternion::Interpolate(q, aiQuaternion(a.v[0], a.v[1], a.v[2], a.v[3]),
                                aiQuaternion(b.v[0], b.v[1], b.v[2], b.v[3]),
                                static_cast<float>(f));
      q.Normalize();
      out[0] = q.w;
      out[1] = q.x;
      out[2] = q.y;
      out[3] = q.z;
      return;
    }
  }
  for (int k = 0; k < N; ++k) out[k] = static_cast<float>(a.v[k] + (b.v[k] - a.v[k]) * f);
}

void Pose(Model& model) {
  for (size_t n = 0; n < model.nodes.size(); ++n) model.locals[n] = model.nodes[n].local;
  for (const Attachment& at : model.attachments) {
    const Animation& anim = model.animations[static_cast<size_t>(at.animation)];
    double t = at.time;
    if (anim.duration > 0.0) {
      t = std::fmod(t, anim.duration);
      if (t < 0.0) t += anim.duration;
    }
    for (const Channel& ch : anim.channels) {
      float pos[3] = {0, 0, 0}, scale[3] = {1, 1, 1}, rot[4] = {1, 0, 0, 0};
      if (!ch.positions.empty()) Sample<3>(ch.positions, t, pos, false);
      if (!ch.scalings.empty()) Sample<3>(ch.scalings, t, scale, false);
      if (!ch.rotations.empty()) Sample<4>(ch.rotations, t, rot, true);
      model.locals[static_cast<size_t>(ch.node)] = FromAi(aiMatrix4x4(
          aiVector3D(scale[0], scale[1], scale[2]), aiQuaternion(rot[0], rot[1], rot[2], rot[3]),
          aiVector3D(pos[0], pos[1], pos[2])));
    }
  }
}

// Scale, then the turns about x, y and z, then the position.
Mat WorldMatrix(const Model& model) {
  Mat s;
  s.m[0][0] = model.scale.x;
  s.m[1][1] = model.scale.y;
  s.m[2][2] = model.scale.z;
  const float cx = std::cos(model.rotation.x), sx = std::sin(model.rotation.x);
  const float cy = std::cos(model.rotation.y), sy = std::sin(model.rotation.y);
  const float cz = std::cos(model.rotation.z), sz = std::sin(model.rotation.z);
  Mat rx, ry, rz, t;
  rx.m[1][1] = cx;
  rx.m[1][2] = sx;
  rx.m[2][1] = -sx;
  rx.m[2][2] = cx;
  ry.m[0][0] = cy;
  ry.m[0][2] = -sy;
  ry.m[2][0] = sy;
  ry.m[2][2] = cy;
  rz.m[0][0] = cz;
  rz.m[0][1] = sz;
  rz.m[1][0] = -sz;
  rz.m[1][1] = cz;
  t.m[3][0] = model.position.x;
  t.m[3][1] = model.position.y;
  t.m[3][2] = model.position.z;
  return Mul(Mul(Mul(Mul(s, rx), ry), rz), t);
}

Vec3 Point(const Vec3& v, const Mat& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]};
}
Vec3 Direction(const Vec3& v, const Mat& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

// ---- drawing --------------------------------------------------------------------------------

// Screen rectangle the drawn pixels fall in (end-exclusive), grown by the vertices seen.
struct Bounds {
  double x1 = 1e30, y1 = 1e30, x2 = -1e30, y2 = -1e30;
  bool whole = false;  // a vertex at or behind the near plane: anything may be covered
};

// On the 3D thread.
void LoadProjection(const Camera& cam) {
  // Clip coordinates from view space (w = z): screen x = cx + f x / z, row y = cy - f y / z.
  const double w = kScreenWidth, h = kScreenHeight;
  GLfloat p[16] = {};
  p[0] = static_cast<GLfloat>(2.0 * kFocal / w);
  p[8] = static_cast<GLfloat>(2.0 * cam.centreX / w - 1.0);
  p[5] = static_cast<GLfloat>(-2.0 * kFocal / h);
  p[9] = static_cast<GLfloat>(2.0 * cam.centreY / h - 1.0);
  p[10] = static_cast<GLfloat>((kFar + kNear) / (kFar - kNear));
  p[14] = static_cast<GLfloat>(-2.0 * kFar * kNear / (kFar - kNear));
  p[11] = 1.0f;
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(p);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Skins, lights and projects one mesh into the model's scratch; grows `bounds`.
void PrepareMesh(Model& model, Mesh& mesh, const Mat& worldView, const Camera& cam,
                 Bounds& bounds) {
  const size_t nv = mesh.positions.size();
  for (size_t i = 0; i < mesh.bones.size(); ++i)
    model.boneMatrices[i] =
        Mul(Mul(mesh.bones[i].offset, model.globals[static_cast<size_t>(mesh.bones[i].node)]),
            worldView);
  const Mat own = Mul(model.globals[static_cast<size_t>(mesh.node)], worldView);
  // Vertices without weights follow the mesh's own frame.
  for (size_t v = 0; v < nv; ++v) {
    if (mesh.weightSum[v] > 0.0f) {
      model.blendPos[v] = {};
      model.blendNrm[v] = {};
    } else {
      model.blendPos[v] = Point(mesh.positions[v], own);
      model.blendNrm[v] = Direction(mesh.normals[v], own);
    }
  }
  for (size_t i = 0; i < mesh.bones.size(); ++i) {
    const BoneWeights& bone = mesh.bones[i];
    const Mat& m = model.boneMatrices[i];
    for (size_t k = 0; k < bone.vertices.size(); ++k) {
      const uint32_t v = bone.vertices[k];
      const float w = bone.weights[k] / mesh.weightSum[v];
      const Vec3 p = Point(mesh.positions[v], m), n = Direction(mesh.normals[v], m);
      Vec3& bp = model.blendPos[v];
      Vec3& bn = model.blendNrm[v];
      bp = {bp.x + w * p.x, bp.y + w * p.y, bp.z + w * p.z};
      bn = {bn.x + w * n.x, bn.y + w * n.y, bn.z + w * n.z};
    }
  }
  const Material& mat = model.materials[static_cast<size_t>(mesh.material)];
  const float id = static_cast<float>(mesh.material + 1) / 255.0f;
  for (size_t v = 0; v < nv; ++v) {
    const Vec3& p = model.blendPos[v];
    Vec3 n = model.blendNrm[v];
    float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A white light from the eye along the line of sight, and a little ambient light.
    const float lit = kAmbient + (len > 0.0f ? std::max(0.0f, -n.z / len) : 0.0f);
    for (int c = 0; c < 3; ++c)
      mesh.colours[v * 4 + c] = std::clamp(mat.emissive[c] + mat.diffuse[c] * lit, 0.0f, 1.0f);
    mesh.colours[v * 4 + 3] = id;
    mesh.viewPos[v * 3] = p.x;
    mesh.viewPos[v * 3 + 1] = p.y;
    mesh.viewPos[v * 3 + 2] = p.z;
    if (!(p.z > kNear)) {
      bounds.whole = true;
      continue;
    }
    const double sx = cam.centreX + kFocal * p.x / p.z, sy = cam.centreY - kFocal * p.y / p.z;
    if (!std::isfinite(sx) || !std::isfinite(sy)) {
      bounds.whole = true;
      continue;
    }
    bounds.x1 = std::min(bounds.x1, sx);
    bounds.x2 = std::max(bounds.x2, sx);
    bounds.y1 = std::min(bounds.y1, sy);
    bounds.y2 = std::max(bounds.y2, sy);
  }
}

// Whether the prepared meshes' triangles together cover more than kMaxCoveredPixels pixels
// (kit/screen_area.h); the first time for a model, this is logged.
bool CoversTooMuch(Model& model, const Camera& cam) {
  double pixels = 0.0;
  for (const Mesh& mesh : model.meshes)
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      double x[3], y[3];
      for (size_t k = 0; k < 3; ++k) {
        const float* p = mesh.viewPos.data() + static_cast<size_t>(mesh.indices[i + k]) * 3;
        // At or before the near plane: not a point of the screen.
        const double z = p[2] > kNear ? p[2] : NAN;
        x[k] = cam.centreX + kFocal * p[0] / z;
        y[k] = cam.centreY - kFocal * p[1] / z;
      }
      pixels += CoveredPixels(x, y, kScreenWidth, kScreenHeight);
    }
  if (pixels <= kMaxCoveredPixels) return false;
  LogOverdrawOnce("model", model.overdrawLogged);
  return true;
}

// On the 3D thread.
void DrawMeshArrays(const Model& model, const Mesh& mesh) {
  const Material& mat = model.materials[static_cast<size_t>(mesh.material)];
  if (mat.texture != 0) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mat.texture);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, mesh.uvs.data());
  } else {
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glVertexPointer(3, GL_FLOAT, 0, mesh.viewPos.data());
  glColorPointer(4, GL_FLOAT, 0, mesh.colours.data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT,
                 mesh.indices.data());
}

// Per material id: the state its pixels are blended with.
std::array<DrawState, kMaxMaterialIds + 1> materialStates;

void Compose(const Model& model, int x1, int y1, int x2, int y2) {
  const DrawState& st = CurrentDrawState();
  const int coverage = static_cast<int>(std::lround(model.opacity * 255.0));
  for (size_t i = 0; i < model.materials.size(); ++i) {
    DrawState& ms = materialStates[i + 1];
    ms = st;
    if (model.materials[i].blendMode >= 0) {
      ms.blendMode = model.materials[i].blendMode;
      ms.blendParam = 255;
    }
  }
  uint32_t* back = BackBuffer();  // the draws recorded so far land first
  for (int y = y1; y < y2; ++y) {
    const uint8_t* src = layer.pixels.data() + (static_cast<size_t>(y) * kScreenWidth + x1) * 4;
    uint32_t* dst = back + static_cast<size_t>(y) * kScreenWidth + x1;
    for (int x = x1; x < x2; ++x, src += 4, ++dst) {
      const int id = src[3];
      if (id == 0 || static_cast<size_t>(id) > model.materials.size()) continue;
      int r = src[2], g = src[1], b = src[0];
      ApplyBrightness(st, r, g, b);
      BlendPixel(dst, r, g, b, coverage, materialStates[static_cast<size_t>(id)]);
    }
  }
}

}  // namespace

void ClearModelDepth() { layer.depthStale = true; }

void ResetModelCamera() { TheCamera() = StartCamera(); }

int SetProjectionCenter(double x, double y) {
  TheCamera().centreX = x;
  TheCamera().centreY = y;
  return 0;
}

int SetCameraLookAt(ModelVector eye, ModelVector target, ModelVector up) {
  bool ok = false;
  Mat view = LookAt(eye, target, up, ok);
  if (!ok) return -1;
  TheCamera().view = view;
  return 0;
}

namespace {
void DrawOnceIntoLayer(Model& m);
}  // namespace

int LoadModel(const char* path) {
  if (path == nullptr) return -1;
  std::vector<uint8_t> bytes;
  if (!LoadFileBytes(path, bytes) || bytes.empty()) return -1;
  Assimp::Importer importer;
  // X files are left-handed with clockwise faces and top-down texture rows: keep them so.
  const aiScene* scene =
      ImportXMesh(importer, bytes.data(), bytes.size(),
                  aiProcess_ConvertToLeftHanded | aiProcess_ValidateDataStructure, path);
  if (scene == nullptr) return -1;
  const bool hadModels = Models().Count() > 0;
  if (!OpenLayer()) return -1;
  auto model = std::make_unique<Model>();
  // The model's own folder, where its textures are looked for ("RES\\TD\\ソード.x": "RES\\TD\\").
  const std::string folder = FolderOfPath(path);
  if (scene == nullptr || scene->mRootNode == nullptr || !BuildModel(scene, folder, *model)) {
    DeleteTextures(*model);
    if (!hadModels) CloseLayer();
    return -1;
  }
  DrawOnceIntoLayer(*model);
  return Models().Add(std::move(model));
}

int DeleteModel(int handle) {
  std::unique_ptr<Model> model = Models().Take(handle);
  if (model == nullptr) return -1;
  DeleteTextures(*model);
  if (Models().Count() == 0) CloseLayer();
  return 0;
}

int LiveModelCount() { return static_cast<int>(Models().Count()); }

int ModelTextureCount(int handle) {
  const Model* m = Models().Get(handle);
  return m == nullptr ? -1 : static_cast<int>(m->textures.size());
}

int SetModelScale(int handle, double sx, double sy, double sz) {
  Model* m = Models().Get(handle);
  if (m == nullptr) return -1;
  m->scale = {static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sz)};
  return 0;
}

int SetModelPosition(int handle, double x, double y, double z) {
  Model* m = Models().Get(handle);
  if (m == nullptr) return -1;
  m->position = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  return 0;
}

int SetModelRotationXYZ(int handle, double rx, double ry, double rz) {
  Model* m = Models().Get(handle);
  if (m == nullptr) return -1;
  m->rotation = {static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(rz)};
  return 0;
}

int SetModelOpacity(int handle, double opacity) {
  Model* m = Models().Get(handle);
  if (m == nullptr) return -1;
  m->opacity = std::isnan(opacity) ? 0.0 : std::clamp(opacity, 0.0, 1.0);
  return 0;
}

int SetModelMaterialBlendMode(int handle, int materialIndex, int mode) {
  Model* m = Models().Get(handle);
  if (m == nullptr || materialIndex < 0 ||
      static_cast<size_t>(materialIndex) >= m->materials.size())
    return -1;
  switch (mode) {
    case kBlendNone:
    case kBlendAlpha:
    case kBlendAdd:
    case kBlendSub:
    case kBlendInvertedAlpha:
    case kBlendMultiplyAlpha: break;
    default: mode = kBlendNone; break;
  }
  m->materials[static_cast<size_t>(materialIndex)].blendMode = mode;
  return 0;
}

int AttachModelAnimation(int handle, int animIndex, int, int) {
  Model* m = Models().Get(handle);
  if (m == nullptr || animIndex < 0 || static_cast<size_t>(animIndex) >= m->animations.size())
    return -1;
  m->attachments.push_back({animIndex, 0.0});
  return static_cast<int>(m->attachments.size()) - 1;
}

int SetModelAnimationTime(int handle, int attachIndex, double time) {
  Model* m = Models().Get(handle);
  if (m == nullptr || attachIndex < 0 ||
      static_cast<size_t>(attachIndex) >= m->attachments.size() || !std::isfinite(time))
    return -1;
  m->attachments[static_cast<size_t>(attachIndex)].time = time;
  return 0;
}

namespace {

// The model posed and seen from the camera.
Mat PoseForDrawing(Model& m, const Camera& cam) {
  Pose(m);
  for (size_t n = 0; n < m.nodes.size(); ++n) {
    const int parent = m.nodes[n].parent;
    m.globals[n] =
        parent < 0 ? m.locals[n] : Mul(m.locals[n], m.globals[static_cast<size_t>(parent)]);
  }
  return Mul(WorldMatrix(m), cam.view);
}

// Mesa makes the code for a drawing state the first time something is drawn under it (tens of
// milliseconds): a new model's meshes are drawn once into the layer as it is loaded, under the
// state its draws use, so that the first frame that shows it does not wait for that. Nothing of
// it reaches the screen: each draw clears the part of the layer it composes, and the depth.
void DrawOnceIntoLayer(Model& m) {
  if (layer.context == nullptr) return;
  const Camera& cam = TheCamera();
  const Mat worldView = PoseForDrawing(m, cam);
  Bounds bounds;
  for (Mesh& mesh : m.meshes) PrepareMesh(m, mesh, worldView, cam, bounds);
  if (CoversTooMuch(m, cam)) return;
  RunOnGlThread([&] {
    if (!MakeLayerCurrent()) return;
    LoadProjection(cam);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kScreenWidth, kScreenHeight);
    for (const Mesh& mesh : m.meshes) DrawMeshArrays(m, mesh);
    glFinish();
  });
  layer.depthStale = true;
}

}  // namespace

int DrawModel(int handle) {
  Model* m = Models().Get(handle);
  if (m == nullptr) return -1;
  const DrawState& st = CurrentDrawState();
  if (m->opacity <= 0.0 || st.clipX1 >= st.clipX2 || st.clipY1 >= st.clipY2) return 0;
  if (layer.context == nullptr) return -1;
  const Camera& cam = TheCamera();

  const Mat worldView = PoseForDrawing(*m, cam);

  // The first pass finds the rectangle the model covers; only that is cleared and composed.
  Bounds bounds;
  for (Mesh& mesh : m->meshes) PrepareMesh(*m, mesh, worldView, cam, bounds);
  // A model that would fill the screen far more often than any real one is refused undrawn.
  if (CoversTooMuch(*m, cam)) return -1;
  int x1 = st.clipX1, y1 = st.clipY1, x2 = st.clipX2, y2 = st.clipY2;
  if (!bounds.whole) {
    if (bounds.x1 > bounds.x2) return 0;  // nothing in front of the eye
    // Held inside the screen (and a margin) before the integer conversion.
    auto edge = [](double v) { return static_cast<int>(std::clamp(v, -2.0, 1e6)); };
    x1 = std::max(x1, edge(std::floor(bounds.x1) - 1));
    y1 = std::max(y1, edge(std::floor(bounds.y1) - 1));
    x2 = std::min(x2, edge(std::ceil(bounds.x2) + 2));
    y2 = std::min(y2, edge(std::ceil(bounds.y2) + 2));
    if (x1 >= x2 || y1 >= y2) return 0;
  }
  // One job draws the layer; a stale depth buffer is cleared first (a draw that ended above,
  // before reaching GL, leaves it stale for the next: nothing was drawn in between).
  bool current = false;
  RunOnGlThread([&] {
    current = MakeLayerCurrent();
    if (!current) return;
    if (layer.depthStale) {
      glDisable(GL_SCISSOR_TEST);
      glClearDepth(1.0);
      glClear(GL_DEPTH_BUFFER_BIT);
      layer.depthStale = false;
    }
    LoadProjection(cam);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x1, y1, x2 - x1, y2 - y1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    for (const Mesh& mesh : m->meshes) DrawMeshArrays(*m, mesh);
    glFinish();
  });
  if (!current) return -1;
  Compose(*m, x1, y1, x2, y2);
  return 0;
}

}  // namespace kit
