// The X mesh check that both mesh loaders run before the mesh library: good files of every form
// pass; declared counts that the file cannot hold and indices past what they index are refused
// with a reason, in the text, binary and compressed forms. What the check read goes to the mesh
// library as one canonical binary file, which the library imports as the check read it: files
// that once read one way for the check and another for the library are refused or reach it as
// checked, every form of one mesh gives the same canonical file, and the data set's meshes and
// the library's own test models import from it exactly as from their own bytes. Files past the
// limits of what a file may hold are refused and files at them read; material references give
// each face the material they name; frames the library alone would merge, adopt or empty are
// built as the file says.
#include "kit/x_mesh_check.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "kit/alloc_budget.h"
#include "kit/files.h"
#include "kit/stream_services.h"
#include "kit/x_mesh_import.h"
#include "kit/x_mesh_limits.h"
#include "shield_meshes.h"

namespace {

const char* const kMatrix =
    "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;";

// A triangle in a frame, with normals, texture coordinates, a material, skin weights and an
// animation key. `vertices`, `faces`, `weightIndex`, `normalIndex` and `materialIndex` replace
// the counts and indices a damaged file would get wrong.
struct TriangleText {
  std::string vertices = "3";
  std::string faces = "1";
  std::string faceIndex = "2";
  std::string normals = "1";
  std::string normalIndex = "0";
  std::string coords = "3";
  std::string materialIndex = "0";
  std::string weights = "2";
  std::string weightIndex = "1";
  std::string keys = "1";

  std::string Text() const {
    return std::string("xof 0303txt 0032\nFrame Root {\n FrameTransformMatrix { ") + kMatrix +
           " }\n Mesh Tri {\n  " + vertices +
           "; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n  " + faces + "; 3;0,1," + faceIndex +
           ";;\n  MeshNormals { " + normals + "; 0.0;0.0;-1.0;; 1; 3;0,0," + normalIndex +
           ";; }\n  MeshTextureCoords { " + coords +
           "; 0.0;0.0;, 1.0;0.0;, 0.0;1.0;; }\n"
           "  MeshMaterialList { 1; 1; " +
           materialIndex +
           "; Material { 1.0;1.0;1.0;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; } }\n"
           "  SkinWeights { \"Root\"; " +
           weights + "; 0, " + weightIndex + "; 1.0, 1.0; " + kMatrix +
           " }\n }\n}\nAnimationSet Move {\n Animation { {Root} AnimationKey { 2; " + keys +
           "; 0;3; 0.0,0.0,0.0;;; } }\n}\n";
  }
};

// The binary form, token by token.
struct Binary {
  std::string bytes = "xof 0303bin 0032";
  Binary& Word(uint16_t v) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>(v >> 8);
    return *this;
  }
  Binary& Dword(uint32_t v) {
    Word(static_cast<uint16_t>(v & 0xFFFF));
    return Word(static_cast<uint16_t>(v >> 16));
  }
  Binary& Name(const std::string& s) {
    Word(1).Dword(static_cast<uint32_t>(s.size()));
    bytes += s;
    return *this;
  }
  Binary& Ints(const std::vector<uint32_t>& v) {
    Word(6).Dword(static_cast<uint32_t>(v.size()));
    for (uint32_t x : v) Dword(x);
    return *this;
  }
  Binary& Floats(size_t n) {
    Word(7).Dword(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) Dword(0x3F800000u);  // 1.0
    return *this;
  }
  Binary& Int(uint32_t v) { return Word(3).Dword(v); }
  // A string and the separator token after it (0: none).
  Binary& Str(const std::string& s, uint16_t separator = 0x14) {
    Word(2).Dword(static_cast<uint32_t>(s.size()));
    bytes += s;
    return separator != 0 ? Word(separator) : *this;
  }
  Binary& Open() { return Word(0x0A); }
  Binary& Close() { return Word(0x0B); }
};

// A binary triangle mesh whose vertex count is `vertices` and first face index `index`.
std::string BinaryTriangle(uint32_t vertices, uint32_t index) {
  Binary b;
  b.Name("Mesh").Name("Tri").Open().Ints({vertices}).Floats(9).Ints({1, 3, index, 1, 2});
  return b.Close().bytes;
}

// `plain` (an X file's body after its header) in the compressed form, cut to `keep` bytes: after
// the header and a 4-byte total size, blocks of at most 32 KiB of `plain`, each as u16 inflated
// size, u16 stored size (counting the "CK" mark), "CK" and its raw deflate data, each deflated
// with the block before as its dictionary.
std::string Compressed(const std::string& header, const std::string& plain, size_t keep = SIZE_MAX) {
  constexpr size_t kBlock = 32768;
  std::string s = header;
  auto word = [&](uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  };
  const uint32_t total = static_cast<uint32_t>(plain.size() + 16);
  word(total & 0xFFFF);
  word(total >> 16);
  std::string previous;
  for (size_t at = 0; at < plain.size(); at += kBlock) {
    const std::string block = plain.substr(at, kBlock);
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (!previous.empty())
      deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(previous.data()),
                           static_cast<uInt>(previous.size()));
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(block.size())) + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    z.avail_in = static_cast<uInt>(block.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    const size_t stored = out.size() - z.avail_out;
    deflateEnd(&z);
    word(static_cast<uint32_t>(block.size()));
    word(static_cast<uint32_t>(stored + 2));
    s += "CK";
    s.append(reinterpret_cast<const char*>(out.data()), stored);
    previous = block;
  }
  return s.substr(0, keep);
}

// Why the file is refused, or "".
std::string Check(const std::string& file) {
  std::string canonical;
  return kit::CanonicalXMesh(file.data(), file.size(), canonical);
}

TEST(XMeshCheck, GoodFilesOfEveryFormPass) {
  const std::string text = TriangleText{}.Text();
  EXPECT_EQ(Check(text), "");
  EXPECT_EQ(Check(BinaryTriangle(3, 2)), "");
  EXPECT_EQ(Check(Compressed("xof 0303tzip0032", text.substr(16))), "");
  EXPECT_EQ(Check(Compressed("xof 0303bzip0032", BinaryTriangle(3, 2).substr(16))), "");
  // The mesh library's own test cubes (assimp-testmodels), where installed.
  const std::filesystem::path cubes = "/usr/share/assimp/models/X";
  for (const char* name : {"test_cube_text.x", "test_cube_binary.x", "test_cube_compressed.x",
                           "kwxport_test_cubewithvcolors.x", "anim_test.x", "BCN_Epileptic.X"}) {
    std::ifstream in(cubes / name, std::ios::binary);
    if (!in) continue;
    std::string file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(Check(file), "") << name;
  }
}

TEST(XMeshCheck, CountsTheFileCannotHoldAndIndicesPastTheirArraysAreRefused) {
  struct Case {
    const char* what;
    std::string file;
    const char* reason;  // a part of the reason given
  };
  auto text = [](auto change) {
    TriangleText t;
    change(t);
    return t.Text();
  };
  const std::vector<Case> cases = {
      {"two billion vertices", text([](TriangleText& t) { t.vertices = "2000000000"; }),
       "Mesh declares 2000000000 vertices"},
      {"a negative vertex count", text([](TriangleText& t) { t.vertices = "-1"; }),
       "Mesh declares 4294967295 vertices"},
      {"a billion faces", text([](TriangleText& t) { t.faces = "1000000000"; }),
       "Mesh declares 1000000000 faces"},
      {"a face corner past the vertices", text([](TriangleText& t) { t.faceIndex = "3"; }),
       "vertex index 3 is past the 3"},
      {"a billion normals", text([](TriangleText& t) { t.normals = "1000000000"; }),
       "MeshNormals declares 1000000000 normals"},
      {"a normal index past the normals", text([](TriangleText& t) { t.normalIndex = "7"; }),
       "normal index 7 is past the 1"},
      {"texture coordinates for other vertices", text([](TriangleText& t) { t.coords = "2"; }),
       "MeshTextureCoords: 2 for 3 vertices"},
      {"a face material past the materials", text([](TriangleText& t) { t.materialIndex = "5"; }),
       "material index 5 is past the 1"},
      {"a billion weights", text([](TriangleText& t) { t.weights = "1000000000"; }),
       "SkinWeights declares 1000000000 weights"},
      {"a weight's vertex past the vertices", text([](TriangleText& t) { t.weightIndex = "100000"; }),
       "weight's vertex index 100000 is past the 3"},
      {"a billion animation keys", text([](TriangleText& t) { t.keys = "1000000000"; }),
       "AnimationKey declares 1000000000 keys"},
      {"a count written as a fraction", text([](TriangleText& t) { t.vertices = "3.5"; }),
       "vertices is not a whole number"},
      {"binary: two billion vertices", BinaryTriangle(2000000000, 2),
       "Mesh declares 2000000000 vertices"},
      {"binary: a face corner past the vertices", BinaryTriangle(3, 9),
       "vertex index 9 is past the 3"},
      {"binary: a list longer than the file", BinaryTriangle(3, 2).substr(0, 60),
       "a list declares 9 numbers, but only"},
      {"binary: more vertices than coordinates", BinaryTriangle(5, 2),
       "Mesh declares 5 vertices, but holds data for at most 4"},
      {"compressed: cut short", Compressed("xof 0303tzip0032", TriangleText{}.Text().substr(16), 60),
       "a compressed block runs past the end"},
      {"compressed: two billion vertices inside",
       Compressed("xof 0303tzip0032",
                  text([](TriangleText& t) { t.vertices = "2000000000"; }).substr(16)),
       "Mesh declares 2000000000 vertices"},
      {"frames nested without end", "xof 0303txt 0032\n" + [] {
         std::string s;
         for (int i = 0; i < 5000; ++i) s += "Frame {";
         return s;
       }(), "nested deeper than"},
      {"not an X file", "hello", "not an X file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why = Check(c.file);
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

// ---- The canonical file ----

enum class Form { Text, Binary, Binary64, Tzip, Bzip };
const char* FormName(Form f) {
  switch (f) {
    case Form::Text: return "text";
    case Form::Binary: return "binary";
    case Form::Binary64: return "binary, 64-bit floats";
    case Form::Tzip: return "compressed text";
    case Form::Bzip: return "compressed binary";
  }
  return "?";
}
constexpr Form kForms[] = {Form::Text, Form::Binary, Form::Tzip, Form::Bzip};

// One X file written in every form at once: objects, whole numbers, floats, strings, references.
class XDoc {
 public:
  XDoc& Open(const std::string& type, const std::string& name = "") {
    text_ += type + (name.empty() ? "" : " " + name) + " {\n";
    for (Binary* b : {&bin32_, &bin64_}) {
      b->Name(type);
      if (!name.empty()) b->Name(name);
      b->Open();
    }
    return *this;
  }
  XDoc& Close() {
    text_ += "}\n";
    bin32_.Close();
    bin64_.Close();
    return *this;
  }
  XDoc& Ints(const std::vector<uint32_t>& v) {
    for (uint32_t x : v) text_ += std::to_string(x) + ";";
    text_ += "\n";
    bin32_.Ints(v);
    bin64_.Ints(v);
    return *this;
  }
  // Values a float holds exactly and "%.6f" writes exactly.
  XDoc& Floats(const std::vector<double>& v) {
    char buf[32];
    for (double x : v) {
      std::snprintf(buf, sizeof buf, "%.6f;", x);
      text_ += buf;
    }
    text_ += "\n";
    bin32_.Word(7).Dword(static_cast<uint32_t>(v.size()));
    bin64_.Word(7).Dword(static_cast<uint32_t>(v.size()));
    for (double x : v) {
      float f = static_cast<float>(x);
      uint32_t u = 0;
      std::memcpy(&u, &f, 4);
      bin32_.Dword(u);
      uint64_t d = 0;
      std::memcpy(&d, &x, 8);
      bin64_.Dword(static_cast<uint32_t>(d)).Dword(static_cast<uint32_t>(d >> 32));
    }
    return *this;
  }
  XDoc& String(const std::string& v) {
    text_ += "\"" + v + "\";\n";
    bin32_.Str(v);
    bin64_.Str(v);
    return *this;
  }
  XDoc& Ref(const std::string& name) {
    text_ += "{ " + name + " }\n";
    for (Binary* b : {&bin32_, &bin64_}) b->Open().Name(name).Close();
    return *this;
  }
  // A template (the library passes over them).
  XDoc& Template(const std::string& name) {
    text_ += "template " + name + " {\n <10203040-5060-7080-90a0-b0c0d0e0f000>\n DWORD count;\n}\n";
    for (Binary* b : {&bin32_, &bin64_}) {
      b->Word(0x1F).Name(name).Open().Word(5);
      for (int k = 0; k < 4; ++k) b->Dword(0x10203040u + k);
      b->Word(0x29).Name("count").Word(0x14).Close();
    }
    return *this;
  }

  std::string File(Form form) const {
    switch (form) {
      case Form::Text: return "xof 0303txt 0032\n" + text_;
      case Form::Binary: return bin32_.bytes;
      case Form::Binary64: return "xof 0303bin 0064" + bin64_.bytes.substr(16);
      case Form::Tzip: return Compressed("xof 0303tzip0032", text_);
      case Form::Bzip: return Compressed("xof 0303bzip0032", bin32_.bytes.substr(16));
    }
    return {};
  }

 private:
  std::string text_;
  Binary bin32_;
  Binary bin64_;
};

const std::vector<double> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A skinned triangle under the frames Root and Bone, with normals, texture coordinates, vertex
// colours, a textured material, two bones' weights and an animation of Bone; a template, a header
// and the vertex duplication indices, which the library passes over, come along. The fields
// replace the counts and indices a damaged file would get wrong.
struct SkinnedTriangle {
  uint32_t vertices = 3;
  uint32_t faceIndex = 2;
  uint32_t normalIndex = 0;
  uint32_t coords = 3;
  uint32_t colourIndex = 2;
  uint32_t materials = 1;
  uint32_t materialIndex = 0;
  uint32_t weightIndex = 1;
  uint32_t keys = 2;
  std::string texture = "skin.png";

  XDoc Doc() const {
    XDoc d;
    d.Template("Marker");
    d.Open("Header").Ints({1, 0, 1}).Close();
    d.Open("AnimTicksPerSecond").Ints({600}).Close();
    d.Open("Frame", "Root").Open("FrameTransformMatrix").Floats(kIdentity).Close();
    d.Open("Frame", "Bone").Open("FrameTransformMatrix");
    d.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5, 0.25, 2, 1}).Close().Close();
    d.Open("Mesh", "Tri").Ints({vertices}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    d.Ints({1, 3, 0, 1, faceIndex});
    d.Open("MeshNormals").Ints({1}).Floats({0, 0, -1}).Ints({1, 3, 0, 0, normalIndex}).Close();
    d.Open("MeshTextureCoords").Ints({coords}).Floats({0, 0, 1, 0, 0, 1}).Close();
    d.Open("MeshVertexColors").Ints({3, 0}).Floats({1, 0, 0, 1}).Ints({1});
    d.Floats({0, 1, 0, 1}).Ints({colourIndex}).Floats({0, 0, 1, 0.5}).Close();
    d.Open("VertexDuplicationIndices").Ints({3, 3, 0, 1, 2}).Close();
    d.Open("MeshMaterialList").Ints({materials, 1, materialIndex});
    d.Open("Material", "Skin").Floats({1, 0.5, 0.25, 1, 5, 0, 0, 0, 0.125, 0, 0});
    d.Open("TextureFilename").String(texture).Close().Close().Close();
    d.Open("XSkinMeshHeader").Ints({2, 2, 2}).Close();
    d.Open("SkinWeights").String("Root").Ints({2, 0, weightIndex}).Floats({1, 0.5});
    d.Floats(kIdentity).Close();
    d.Open("SkinWeights").String("Bone").Ints({1, 1}).Floats({0.5}).Floats(kIdentity).Close();
    d.Close().Close();  // Mesh, Root
    d.Open("AnimationSet", "Wave").Open("Animation").Ref("Bone");
    d.Open("AnimationOptions").Ints({1, 0}).Close();
    d.Open("AnimationKey").Ints({0, keys, 0, 4}).Floats({1, 0, 0, 0}).Ints({10, 4});
    d.Floats({0.5, 0.5, 0.5, 0.5}).Close();
    d.Open("AnimationKey").Ints({2, 1, 0, 3}).Floats({1, 2, 3}).Close();
    d.Close().Close();  // Animation, AnimationSet
    return d;
  }
};

std::string Canonical(const std::string& file, std::string* why = nullptr) {
  std::string out;
  std::string reason = kit::CanonicalXMesh(file.data(), file.size(), out);
  if (why != nullptr) *why = reason;
  return out;
}

// The library's import of `bytes`, with the hierarchy loader's flags.
const aiScene* Import(Assimp::Importer& importer, const std::string& bytes) {
  return importer.ReadFileFromMemory(bytes.data(), bytes.size(), aiProcess_ConvertToLeftHanded,
                                     "x");
}

// The library's warnings while it lives. Reading the canonical file, the library meets no object
// it passes over: one would mean it read the file other than as it was written.
class LibraryWarnings : public Assimp::LogStream {
 public:
  LibraryWarnings() {
    Assimp::DefaultLogger::create(nullptr, Assimp::Logger::NORMAL, 0);
    Assimp::DefaultLogger::get()->attachStream(this, Assimp::Logger::Warn | Assimp::Logger::Err);
  }
  ~LibraryWarnings() override {
    Assimp::DefaultLogger::get()->detachStream(this);
    Assimp::DefaultLogger::kill();
  }
  void write(const char* message) override { text += message; }
  bool PassedOverAnObject() const {
    return text.find("Unknown data object") != std::string::npos ||
           text.find("} found in dataObject") != std::string::npos;
  }
  std::string text;
};

unsigned TotalFaces(const aiScene* s) {
  unsigned n = 0;
  for (unsigned m = 0; m < s->mNumMeshes; ++m) n += s->mMeshes[m]->mNumFaces;
  return n;
}

// ---- Two imports compared field by field, floats by their bits ----

template <class T>
bool SameBits(const T* a, const T* b, size_t n) {
  if ((a == nullptr) != (b == nullptr)) return false;
  return a == nullptr || std::memcmp(a, b, n * sizeof(T)) == 0;
}
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
std::string Name(const aiString& s) { return std::string(s.data, s.length); }

std::string NodeDiff(const aiNode* a, const aiNode* b, const std::string& path) {
  const std::string at = path + "/" + Name(a->mName);
  if (Name(a->mName) != Name(b->mName)) return at + ": named " + Name(b->mName);
  if (!SameBits(a->mTransformation, b->mTransformation)) return at + ": transform";
  if (a->mNumMeshes != b->mNumMeshes || !SameBits(a->mMeshes, b->mMeshes, a->mNumMeshes))
    return at + ": meshes";
  if (a->mNumChildren != b->mNumChildren) return at + ": children";
  for (unsigned c = 0; c < a->mNumChildren; ++c)
    if (std::string d = NodeDiff(a->mChildren[c], b->mChildren[c], at); !d.empty()) return d;
  return {};
}

std::string MeshDiff(const aiMesh* a, const aiMesh* b) {
  const std::string at = "mesh " + Name(a->mName);
  if (Name(a->mName) != Name(b->mName)) return at + ": named " + Name(b->mName);
  if (a->mPrimitiveTypes != b->mPrimitiveTypes || a->mNumVertices != b->mNumVertices ||
      a->mNumFaces != b->mNumFaces || a->mMaterialIndex != b->mMaterialIndex)
    return at + ": counts or material index";
  const unsigned nv = a->mNumVertices;
  if (!SameBits(a->mVertices, b->mVertices, nv)) return at + ": vertices";
  if (!SameBits(a->mNormals, b->mNormals, nv)) return at + ": normals";
  for (unsigned k = 0; k < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++k)
    if (!SameBits(a->mTextureCoords[k], b->mTextureCoords[k], nv) ||
        a->mNumUVComponents[k] != b->mNumUVComponents[k])
      return at + ": texture coordinates " + std::to_string(k);
  for (unsigned k = 0; k < AI_MAX_NUMBER_OF_COLOR_SETS; ++k)
    if (!SameBits(a->mColors[k], b->mColors[k], nv)) return at + ": colours " + std::to_string(k);
  for (unsigned f = 0; f < a->mNumFaces; ++f)
    if (a->mFaces[f].mNumIndices != b->mFaces[f].mNumIndices ||
        !SameBits(a->mFaces[f].mIndices, b->mFaces[f].mIndices, a->mFaces[f].mNumIndices))
      return at + ": face " + std::to_string(f);
  if (a->mNumBones != b->mNumBones) return at + ": bone count";
  for (unsigned k = 0; k < a->mNumBones; ++k) {
    const aiBone* x = a->mBones[k];
    const aiBone* y = b->mBones[k];
    if (Name(x->mName) != Name(y->mName) || !SameBits(x->mOffsetMatrix, y->mOffsetMatrix) ||
        x->mNumWeights != y->mNumWeights || !SameBits(x->mWeights, y->mWeights, x->mNumWeights))
      return at + ": bone " + Name(x->mName);
  }
  return {};
}

template <class Key>
bool SameKeys(const Key* a, const Key* b, unsigned n) {
  for (unsigned k = 0; k < n; ++k)
    if (!SameBits(a[k].mTime, b[k].mTime) || !SameBits(a[k].mValue, b[k].mValue)) return false;
  return true;
}

std::string AnimationDiff(const aiAnimation* a, const aiAnimation* b) {
  const std::string at = "animation " + Name(a->mName);
  if (Name(a->mName) != Name(b->mName) || !SameBits(a->mDuration, b->mDuration) ||
      !SameBits(a->mTicksPerSecond, b->mTicksPerSecond) || a->mNumChannels != b->mNumChannels)
    return at;
  for (unsigned c = 0; c < a->mNumChannels; ++c) {
    const aiNodeAnim* x = a->mChannels[c];
    const aiNodeAnim* y = b->mChannels[c];
    if (Name(x->mNodeName) != Name(y->mNodeName) ||
        x->mNumPositionKeys != y->mNumPositionKeys ||
        x->mNumRotationKeys != y->mNumRotationKeys || x->mNumScalingKeys != y->mNumScalingKeys ||
        !SameKeys(x->mPositionKeys, y->mPositionKeys, x->mNumPositionKeys) ||
        !SameKeys(x->mRotationKeys, y->mRotationKeys, x->mNumRotationKeys) ||
        !SameKeys(x->mScalingKeys, y->mScalingKeys, x->mNumScalingKeys))
      return at + ": channel " + Name(x->mNodeName);
  }
  return {};
}

// An unnamed material is named after the text line it starts on ("material12"); in the binary
// form there are no lines, so it is "material0" there.
bool UnnamedMaterial(const std::string& name) {
  return std::regex_match(name, std::regex("material[0-9]+"));
}

// A texture file name property's text.
std::string FileName(const aiMaterialProperty* p) {
  if (p->mType != aiPTI_String || p->mDataLength < 4) return {};
  uint32_t length = 0;
  std::memcpy(&length, p->mData, 4);
  return std::string(p->mData + 4, std::min<size_t>(length, p->mDataLength - 4));
}

// A name with each run of `separators` written as one "/".
std::string RunsAsOneSlash(const std::string& name, const std::string& separators) {
  std::string once;
  for (char c : name) {
    const bool separator = separators.find(c) != std::string::npos;
    if (!separator) {
      once += c;
    } else if (once.empty() || once.back() != '/') {
      once += '/';
    }
  }
  return once;
}

// Whether the canonical import's texture file name is the original import's, its separators
// written "/": the canonical file writes a file name's separators "/" (the library would join a
// "\" to the second byte 0x5C of a double-byte character before it), and the library itself reads
// a doubled "\" in the original as one. The files compared here name their textures in ASCII,
// whose every "\" is a separator; names past ASCII have their cuts written out by hand in
// ATextureFileNameReachesTheLibraryWithItsSeparatorsWrittenSlash.
bool SameFileName(const aiMaterialProperty* original, const aiMaterialProperty* canonical) {
  const std::string name = FileName(original);
  EXPECT_TRUE(std::all_of(name.begin(), name.end(),
                          [](char c) { return static_cast<uint8_t>(c) < 0x80; }))
      << name;
  return RunsAsOneSlash(name, "/\\") == RunsAsOneSlash(FileName(canonical), "/");
}

std::string MaterialDiff(const aiMaterial* a, const aiMaterial* b, unsigned index) {
  const std::string at = "material " + std::to_string(index);
  if (a->mNumProperties != b->mNumProperties) return at + ": property count";
  for (unsigned k = 0; k < a->mNumProperties; ++k) {
    const aiMaterialProperty* x = a->mProperties[k];
    const aiMaterialProperty* y = b->mProperties[k];
    if (Name(x->mKey) != Name(y->mKey) || x->mSemantic != y->mSemantic ||
        x->mIndex != y->mIndex || x->mType != y->mType)
      return at + ": property " + Name(x->mKey);
    if (Name(x->mKey) == "?mat.name") {
      aiString p;
      aiString q;
      a->Get(AI_MATKEY_NAME, p);
      b->Get(AI_MATKEY_NAME, q);
      if (UnnamedMaterial(Name(p)) && UnnamedMaterial(Name(q))) continue;
    }
    if (Name(x->mKey) == "$tex.file") {
      if (!SameFileName(x, y)) return at + ": " + Name(x->mKey);
      continue;
    }
    if (x->mDataLength != y->mDataLength || std::memcmp(x->mData, y->mData, x->mDataLength) != 0)
      return at + ": " + Name(x->mKey);
  }
  return {};
}

// Where two imports differ, or "".
std::string SceneDiff(const aiScene* a, const aiScene* b) {
  if (a->mNumMeshes != b->mNumMeshes || a->mNumMaterials != b->mNumMaterials ||
      a->mNumAnimations != b->mNumAnimations || a->mFlags != b->mFlags)
    return "scene counts";
  if (std::string d = NodeDiff(a->mRootNode, b->mRootNode, ""); !d.empty()) return d;
  for (unsigned k = 0; k < a->mNumMeshes; ++k)
    if (std::string d = MeshDiff(a->mMeshes[k], b->mMeshes[k]); !d.empty()) return d;
  for (unsigned k = 0; k < a->mNumMaterials; ++k)
    if (std::string d = MaterialDiff(a->mMaterials[k], b->mMaterials[k], k); !d.empty()) return d;
  for (unsigned k = 0; k < a->mNumAnimations; ++k)
    if (std::string d = AnimationDiff(a->mAnimations[k], b->mAnimations[k]); !d.empty()) return d;
  return {};
}

TEST(XMeshCanonical, EveryFormOfOneSkinnedMeshGivesTheSameCanonicalFile) {
  const XDoc doc = SkinnedTriangle{}.Doc();
  std::string why;
  const std::string text = doc.File(Form::Text);
  const std::string expected = Canonical(text, &why);
  ASSERT_EQ(why, "");
  EXPECT_EQ(expected.substr(0, 16), "xof 0303bin 0032");
  for (Form form : {Form::Binary, Form::Binary64, Form::Tzip, Form::Bzip}) {
    SCOPED_TRACE(FormName(form));
    const std::string file = doc.File(form);
    EXPECT_EQ(Canonical(file, &why), expected);
    EXPECT_EQ(why, "");
    // In proportion to what it was read from.
    if (form == Form::Binary || form == Form::Binary64) {
      EXPECT_LE(expected.size(), 2 * file.size());
    }
  }
  EXPECT_LE(expected.size(), 2 * text.size());
  // Read again, the canonical file comes out as it went in.
  EXPECT_EQ(Canonical(expected), expected);

  // The library imports what was read: one triangle, its two bones and their weights, the
  // material and its texture, the animation of Bone with its keys.
  Assimp::Importer importer;
  LibraryWarnings warnings;
  const aiScene* scene = Import(importer, expected);
  ASSERT_NE(scene, nullptr) << importer.GetErrorString();
  EXPECT_FALSE(warnings.PassedOverAnObject()) << warnings.text;
  ASSERT_EQ(scene->mNumMeshes, 1u);
  const aiMesh* mesh = scene->mMeshes[0];
  EXPECT_EQ(mesh->mNumFaces, 1u);
  EXPECT_EQ(mesh->mNumVertices, 3u);
  EXPECT_TRUE(mesh->HasNormals());
  EXPECT_TRUE(mesh->HasTextureCoords(0));
  EXPECT_TRUE(mesh->HasVertexColors(0));
  ASSERT_EQ(mesh->mNumBones, 2u);
  EXPECT_STREQ(mesh->mBones[0]->mName.C_Str(), "Root");
  EXPECT_EQ(mesh->mBones[0]->mNumWeights, 2u);
  EXPECT_STREQ(mesh->mBones[1]->mName.C_Str(), "Bone");
  EXPECT_EQ(mesh->mBones[1]->mNumWeights, 1u);
  ASSERT_EQ(scene->mNumMaterials, 1u);
  aiString texture;
  EXPECT_EQ(scene->mMaterials[0]->GetTexture(aiTextureType_DIFFUSE, 0, &texture), AI_SUCCESS);
  EXPECT_STREQ(texture.C_Str(), "skin.png");
  ASSERT_EQ(scene->mNumAnimations, 1u);
  EXPECT_EQ(scene->mAnimations[0]->mTicksPerSecond, 600.0);
  ASSERT_EQ(scene->mAnimations[0]->mNumChannels, 1u);
  const aiNodeAnim* channel = scene->mAnimations[0]->mChannels[0];
  EXPECT_STREQ(channel->mNodeName.C_Str(), "Bone");
  EXPECT_EQ(channel->mNumRotationKeys, 2u);
  EXPECT_EQ(channel->mNumPositionKeys, 1u);
  const aiNode* bone = scene->mRootNode->FindNode("Bone");
  ASSERT_NE(bone, nullptr);
  EXPECT_EQ(bone->mTransformation.a4, 0.5f);
  EXPECT_EQ(bone->mTransformation.b4, 0.25f);
}

// A texture file name reaches the library from the canonical file with "/" for each separator its
// own encoding has (CP932 or UTF-8, as every file layer reads it), and no other byte changed.
TEST(XMeshCanonical, ATextureFileNameReachesTheLibraryWithItsSeparatorsWrittenSlash) {
  const struct {
    std::string name, read;
  } cases[] = {
      {"\x94\x5C\\a.bmp", "\x94\x5C/a.bmp"},  // 能\a.bmp in CP932
      {"TD\\\x95\x5C.bmp", "TD/\x95\x5C.bmp"},
      {"\x95\x5C.bmp", "\x95\x5C.bmp"},
      {"RES\x95/a.bmp", "RES\x95/a.bmp"},          // a lone lead byte before "/"
      {"\xC2\x95\x5C.bmp", "\xC2\x95\x5C.bmp"},  // ﾂ表.bmp: CP932, not UTF-8 with U+0095
      {"\xE3\x81\x95\x5C.bmp", "\xE3\x81\x95/.bmp"},  // valid UTF-8: "さ\.bmp"
      {"能\\a.bmp", "能/a.bmp"},
      {"텍스처\\금속.bmp", "텍스처/금속.bmp"},
      {"価格¥100.bmp", "価格¥100.bmp"},
      {"\U000E0001ab\\c.bmp", "\U000E0001ab/c.bmp"},
      {"TD\\sub\\a.bmp", "TD/sub/a.bmp"},
  };
  for (const auto& c : cases) {
    for (Form form : {Form::Text, Form::Binary}) {
      SCOPED_TRACE(c.name + " " + FormName(form));
      SkinnedTriangle triangle;
      triangle.texture = c.name;
      std::string why;
      const std::string canonical = Canonical(triangle.Doc().File(form), &why);
      ASSERT_EQ(why, "");
      Assimp::Importer importer;
      const aiScene* scene = Import(importer, canonical);
      ASSERT_NE(scene, nullptr) << importer.GetErrorString();
      ASSERT_EQ(scene->mNumMaterials, 1u);
      aiString texture;
      ASSERT_EQ(scene->mMaterials[0]->GetTexture(aiTextureType_DIFFUSE, 0, &texture), AI_SUCCESS);
      EXPECT_EQ(std::string(texture.C_Str()), c.read);
    }
  }
}

TEST(XMeshCanonical, IndicesPastTheirArraysAreRefusedInEveryForm) {
  struct Case {
    const char* what;
    SkinnedTriangle mesh;
    const char* reason;
  };
  auto with = [](auto change) {
    SkinnedTriangle t;
    change(t);
    return t;
  };
  const std::vector<Case> cases = {
      {"a face corner past the vertices", with([](SkinnedTriangle& t) { t.faceIndex = 3; }),
       "Mesh: vertex index 3 is past the 3 there are"},
      {"a normal index past the normals", with([](SkinnedTriangle& t) { t.normalIndex = 1; }),
       "MeshNormals: normal index 1 is past the 1 there are"},
      {"a weight's vertex past the vertices",
       with([](SkinnedTriangle& t) { t.weightIndex = 70000; }),
       "SkinWeights: weight's vertex index 70000 is past the 3 there are"},
      {"a colour's vertex past the vertices", with([](SkinnedTriangle& t) { t.colourIndex = 3; }),
       "MeshVertexColors: vertex index 3 is past the 3 there are"},
      {"a face material past the materials the list holds",
       with([](SkinnedTriangle& t) { t.materialIndex = 1; }),
       "MeshMaterialList: material index 1 is past the 1 there are"},
      {"a face material past the materials, however many are declared",
       with([](SkinnedTriangle& t) {
         t.materials = 4000000000u;
         t.materialIndex = 7;
       }),
       "MeshMaterialList: material index 7 is past the 1 there are"},
      {"texture coordinates for other vertices", with([](SkinnedTriangle& t) { t.coords = 2; }),
       "MeshTextureCoords: 2 for 3 vertices"},
      {"four billion vertices", with([](SkinnedTriangle& t) { t.vertices = 4000000000u; }),
       "Mesh declares 4000000000 vertices, but holds data for at most"},
      {"a billion animation keys", with([](SkinnedTriangle& t) { t.keys = 1000000000; }),
       "AnimationKey declares 1000000000 keys"},
  };
  for (const Case& c : cases) {
    for (Form form : kForms) {
      SCOPED_TRACE(std::string(c.what) + ", " + FormName(form));
      std::string why;
      EXPECT_EQ(Canonical(c.mesh.Doc().File(form), &why), "");
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
  }
}

// Objects the library adds up inside a mesh, past what it holds: a second material list (whose
// face materials it adds to the first's, past the faces there are), a ninth set of texture
// coordinates or of colours. Up to the library's limits they are read.
TEST(XMeshCanonical, ObjectsAMeshHoldsOnlySoManyOfAreRefusedPastTheLibrarysLimits) {
  auto mesh = [](int materialLists, int coordSets, int colourSets) {
    XDoc d;
    d.Open("Frame", "F").Open("Mesh").Ints({3}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    d.Ints({1, 3, 0, 1, 2});
    for (int k = 0; k < materialLists; ++k) {
      d.Open("MeshMaterialList").Ints({1, 1, 0}).Open("Material");
      d.Floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}).Close().Close();
    }
    for (int k = 0; k < coordSets; ++k)
      d.Open("MeshTextureCoords").Ints({3}).Floats({0, 0, 1, 0, 0, 1}).Close();
    for (int k = 0; k < colourSets; ++k) {
      d.Open("MeshVertexColors").Ints({3, 0}).Floats({1, 0, 0, 1}).Ints({1});
      d.Floats({0, 1, 0, 1}).Ints({2}).Floats({0, 0, 1, 1}).Close();
    }
    return d.Close().Close();
  };
  struct Case {
    const char* what;
    XDoc doc;
    const char* reason;  // null: read
  };
  const std::vector<Case> cases = {
      {"two material lists", mesh(2, 0, 0), "Mesh holds a second MeshMaterialList"},
      {"nine sets of texture coordinates", mesh(1, 9, 0),
       "Mesh holds more than 8 sets of texture coordinates"},
      {"nine colour sets", mesh(1, 0, 9), "Mesh holds more than 8 colour sets"},
      {"as many as the library holds", mesh(1, 8, 8), nullptr},
      {"a face material for a mesh without faces",
       [] {
         XDoc d;
         d.Open("Mesh").Ints({3}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).Ints({0});
         d.Open("MeshMaterialList").Ints({1, 1, 0}).Open("Material");
         return d.Floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}).Close().Close().Close();
       }(),
       "MeshMaterialList: 1 face materials for 0 faces"},
  };
  for (const Case& c : cases) {
    for (Form form : kForms) {
      SCOPED_TRACE(std::string(c.what) + ", " + FormName(form));
      std::string why;
      const std::string canonical = Canonical(c.doc.File(form), &why);
      if (c.reason != nullptr) {
        EXPECT_TRUE(canonical.empty());
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        continue;
      }
      ASSERT_EQ(why, "");
      Assimp::Importer importer;
      const aiScene* scene = Import(importer, canonical);
      ASSERT_NE(scene, nullptr) << importer.GetErrorString();
      ASSERT_EQ(scene->mNumMeshes, 1u);
      EXPECT_EQ(scene->mMeshes[0]->GetNumUVChannels(), 8u);
      EXPECT_EQ(scene->mMeshes[0]->GetNumColorChannels(), 8u);
      EXPECT_EQ(scene->mMeshes[0]->mNumFaces, 1u);
    }
  }
}

TEST(XMeshCanonical, TheDeclaredMaterialCountIsWrittenAsTheMaterialsTheListHolds) {
  SkinnedTriangle t;
  t.materials = 4000000000u;
  for (Form form : kForms) {
    SCOPED_TRACE(FormName(form));
    std::string why;
    const std::string canonical = Canonical(t.Doc().File(form), &why);
    ASSERT_EQ(why, "");
    EXPECT_EQ(canonical, Canonical(SkinnedTriangle{}.Doc().File(form)));
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, canonical);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    EXPECT_EQ(scene->mNumMaterials, 1u);
    ASSERT_EQ(scene->mNumMeshes, 1u);
    EXPECT_EQ(scene->mMeshes[0]->mMaterialIndex, 0u);
  }
}

// ---- Material references ----

// A material of diffuse colour (r, g, b), named unless `name` is empty.
void ColourMaterial(XDoc& d, const std::string& name, double r, double g, double b) {
  d.Open("Material", name).Floats({r, g, b, 1, 5, 0, 0, 0, 0, 0, 0}).Close();
}

// Mesh `name` of one triangle per face material of `indices`, face f on its own three vertices
// at x = first + f, then its material list: `list` writes the list's materials and references.
template <class List>
void StripMesh(XDoc& d, const std::string& name, uint32_t first,
               const std::vector<uint32_t>& indices, uint32_t declared, List&& list) {
  const auto faces = static_cast<uint32_t>(indices.size());
  d.Open("Mesh", name).Ints({3 * faces});
  std::vector<double> v;
  std::vector<uint32_t> f = {faces};
  for (uint32_t k = 0; k < faces; ++k) {
    const double x = first + k;
    v.insert(v.end(), {x, 0, 0, x, 1, 0, x, 0, 1});
    f.insert(f.end(), {3, 3 * k, 3 * k + 1, 3 * k + 2});
  }
  d.Floats(v).Ints(f);
  d.Open("MeshMaterialList").Ints({declared, faces}).Ints(indices);
  list(d);
  d.Close().Close();
}

const unsigned kModelFlags = aiProcess_ConvertToLeftHanded | aiProcess_ValidateDataStructure;

// The diffuse colour of each face of the strip meshes, by their x, as the scene gives it.
std::map<int, aiColor4D> FaceColours(const aiScene* scene) {
  std::map<int, aiColor4D> colours;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    aiColor4D c(-1, -1, -1, -1);  // a material the scene does not have
    if (mesh->mMaterialIndex < scene->mNumMaterials)
      scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_COLOR_DIFFUSE, c);
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const int x = static_cast<int>(mesh->mVertices[mesh->mFaces[f].mIndices[0]].x);
      colours[x] = c;
    }
  }
  return colours;
}

// A list that mixes its own materials with references to materials before it, at the top level
// and in an earlier mesh's list, gives each face the material its index names: references to one
// material are written once, and the library never looks a name up.
TEST(XMeshCanonical, EachFaceGetsTheMaterialItsListNamesWhetherOwnOrReferenced) {
  XDoc d;
  ColourMaterial(d, "Green", 0, 1, 0);
  ColourMaterial(d, "Blue", 0, 0, 1);
  ColourMaterial(d, "Grey", 0.5, 0.5, 0.5);
  d.Open("Frame", "F");
  // Red (its own), then Green, Blue, Green again and Grey by reference. (The library would give
  // the reference at place k of a list the scene's material k.)
  StripMesh(d, "A", 0, {0, 1, 2, 3, 1, 4, 0}, 5, [](XDoc& l) {
    ColourMaterial(l, "Red", 1, 0, 0);
    l.Ref("Green").Ref("Blue").Ref("Green").Ref("Grey");
  });
  // A reference to a material of the list before, and one to a top-level material.
  StripMesh(d, "B", 10, {1, 0, 1}, 2, [](XDoc& l) { l.Ref("Red").Ref("Blue"); });
  d.Close();
  const aiColor4D red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), grey(0.5, 0.5, 0.5, 1);
  const std::map<int, aiColor4D> expected = {
      {0, red},   {1, green}, {2, blue}, {3, green}, {4, green},
      {5, grey},  {6, red},   {10, blue}, {11, red},  {12, blue}};
  {
    Assimp::Importer importer;
    const aiScene* alone = Import(importer, d.File(Form::Text));
    ASSERT_NE(alone, nullptr);
    EXPECT_NE(FaceColours(alone), expected) << "the library alone maps references otherwise";
  }
  kit::SetKitLogEcho(false);
  for (Form form : kForms) {
    for (unsigned flags : {kModelFlags, unsigned{aiProcess_ConvertToLeftHanded}}) {
      SCOPED_TRACE(std::string(FormName(form)) + ", flags " + std::to_string(flags));
      const std::string file = d.File(form);
      Assimp::Importer importer;
      const aiScene* scene = kit::ImportXMesh(importer, file.data(), file.size(), flags, "mixed");
      ASSERT_NE(scene, nullptr) << kit::TakeKitLog();
      EXPECT_EQ(FaceColours(scene), expected);
      // A's Red, Green, Blue and Grey (Green once), then B's Red and Blue: the top-level
      // materials are where they are used.
      EXPECT_EQ(scene->mNumMaterials, 4u + 2u);
    }
  }
  kit::SetKitLogEcho(true);
}

TEST(XMeshCanonical, ReferencesToMaterialsNotBeforeThemAreRefused) {
  struct Case {
    const char* what;
    XDoc doc;
    const char* reason;
  };
  auto file = [](bool after, const char* name) {
    XDoc d;
    if (!after) ColourMaterial(d, "Green", 0, 1, 0);
    StripMesh(d, "A", 0, {0}, 1, [&](XDoc& l) { l.Ref(name); });
    if (after) ColourMaterial(d, "Green", 0, 1, 0);
    return d;
  };
  const std::vector<Case> cases = {
      {"a name no material has", file(false, "Teal"),
       "MeshMaterialList refers to a material \"Teal\" that no material before it is named"},
      {"a material after the list", file(true, "Green"),
       "MeshMaterialList refers to a material \"Green\" that no material before it is named"},
  };
  for (const Case& c : cases) {
    for (Form form : kForms) {
      SCOPED_TRACE(std::string(c.what) + ", " + FormName(form));
      std::string why;
      EXPECT_EQ(Canonical(c.doc.File(form), &why), "");
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
  }
}

// ---- Limits ----

// `frames` frames in all: Root and the empty frames it holds.
XDoc Frames(uint32_t frames) {
  XDoc d;
  d.Open("Frame", "Root");
  for (uint32_t k = 1; k < frames; ++k) d.Open("Frame").Close();
  return d.Close();
}

// A mesh of `vertices` vertices and `faces` faces of `corners` corners each.
void PolygonMesh(XDoc& d, uint32_t vertices, uint32_t faces, uint32_t corners) {
  d.Open("Mesh").Ints({vertices}).Floats(std::vector<double>(3 * size_t{vertices}, 0.0));
  std::vector<uint32_t> f = {faces};
  for (uint32_t k = 0; k < faces; ++k) {
    f.push_back(corners);
    for (uint32_t c = 0; c < corners; ++c) f.push_back(c % vertices);
  }
  d.Ints(f).Close();
}

// `materials` top-level materials, then a triangle whose list has `own` materials of its own and
// `refs` references to the first top-level one.
XDoc Materials(uint32_t materials, uint32_t own, uint32_t refs) {
  XDoc d;
  for (uint32_t k = 0; k < materials; ++k) ColourMaterial(d, k == 0 ? "M0" : "", 1, 1, 1);
  StripMesh(d, "T", 0, {0}, own + refs, [&](XDoc& l) {
    for (uint32_t k = 0; k < own; ++k) ColourMaterial(l, "", 1, 0, 0);
    for (uint32_t k = 0; k < refs; ++k) l.Ref("M0");
  });
  return d;
}

// A triangle of `bones` bones, the first named `firstBone`.
XDoc Bones(uint32_t bones, const std::string& firstBone = "B0") {
  XDoc d;
  d.Open("Mesh").Ints({3}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).Ints({1, 3, 0, 1, 2});
  for (uint32_t b = 0; b < bones; ++b) {
    d.Open("SkinWeights").String(b == 0 ? firstBone : "B" + std::to_string(b));
    d.Ints({1, 0}).Floats({1}).Floats(kIdentity).Close();
  }
  return d.Close();
}

// Each limit of x_mesh_limits.h: a file at it is read (its scene holds what the file does), a
// file one past it is refused, in every form.
TEST(XMeshCanonical, FilesPastTheLimitsAreRefusedAndFilesAtThemRead) {
  using std::to_string;
  struct Case {
    const char* what;
    XDoc doc;
    std::string reason;  // empty: read
    std::function<void(const aiScene*)> check = nullptr;
  };
  auto meshes = [](uint32_t n) {
    XDoc d;
    d.Open("Frame", "F");
    for (uint32_t k = 0; k < n; ++k) PolygonMesh(d, 3, 1, 3);
    return d.Close();
  };
  // Two meshes: `vertices`, `faces` and `corners` for each face of the first, one face of
  // `lastCorners` corners for the second.
  auto two = [](uint32_t vertices, uint32_t faces, uint32_t corners, uint32_t lastCorners) {
    XDoc d;
    PolygonMesh(d, vertices, faces, corners);
    PolygonMesh(d, 3, 1, lastCorners);
    return d;
  };
  // A triangle whose one bone has `weights` weights.
  auto weights = [](uint32_t n) {
    XDoc d;
    d.Open("Mesh").Ints({3}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).Ints({1, 3, 0, 1, 2});
    d.Open("SkinWeights").String("B").Ints({n}).Ints(std::vector<uint32_t>(n, 1));
    d.Floats(std::vector<double>(n, 1.0)).Floats(kIdentity).Close();
    return d.Close();
  };
  auto countNodes = [](const aiNode* n) {
    unsigned count = 0;
    std::vector<const aiNode*> todo = {n};
    while (!todo.empty()) {
      const aiNode* at = todo.back();
      todo.pop_back();
      ++count;
      todo.insert(todo.end(), at->mChildren, at->mChildren + at->mNumChildren);
    }
    return count;
  };
  auto faces = [](const aiScene* s) {
    unsigned n = 0;
    for (unsigned m = 0; m < s->mNumMeshes; ++m) n += s->mMeshes[m]->mNumFaces;
    return n;
  };
  const uint32_t kPolygons = kit::kXMeshMaxFaceCorners / kit::kXMeshMaxCornersPerFace;
  const std::vector<Case> cases = {
      {"frames", Frames(kit::kXMeshMaxFrames), "",
       [&](const aiScene* s) { EXPECT_EQ(countNodes(s->mRootNode), kit::kXMeshMaxFrames); }},
      {"a frame too many", Frames(kit::kXMeshMaxFrames + 1),
       "more than " + to_string(kit::kXMeshMaxFrames) + " frames in the file"},
      {"meshes", meshes(kit::kXMeshMaxMeshes), "",
       [](const aiScene* s) { EXPECT_EQ(s->mNumMeshes, kit::kXMeshMaxMeshes); }},
      {"a mesh too many", meshes(kit::kXMeshMaxMeshes + 1),
       "more than " + to_string(kit::kXMeshMaxMeshes) + " meshes in the file"},
      {"a list's materials", Materials(1, kit::kXMeshMaxMaterialsPerMesh, 0), "",
       [](const aiScene* s) {
         EXPECT_EQ(s->mNumMaterials, 1 + kit::kXMeshMaxMaterialsPerMesh);
       }},
      {"a material too many in a list", Materials(1, kit::kXMeshMaxMaterialsPerMesh + 1, 0),
       "MeshMaterialList holds more than " + to_string(kit::kXMeshMaxMaterialsPerMesh) +
           " materials"},
      {"a reference too many in a list", Materials(1, 0, kit::kXMeshMaxMaterialsPerMesh + 1),
       "MeshMaterialList holds more than " + to_string(kit::kXMeshMaxMaterialsPerMesh) +
           " materials"},
      {"as many references to one material as a list holds",
       Materials(1, 0, kit::kXMeshMaxMaterialsPerMesh), "",
       [](const aiScene* s) { EXPECT_EQ(s->mNumMaterials, 1u) << "written once, in the list"; }},
      {"the file's materials", Materials(kit::kXMeshMaxMaterials - 1, 1, 0), "",
       [](const aiScene* s) { EXPECT_EQ(s->mNumMaterials, kit::kXMeshMaxMaterials); }},
      {"a material too many in the file", Materials(kit::kXMeshMaxMaterials - 1, 1, 1),
       "more than " + to_string(kit::kXMeshMaxMaterials) + " materials in the file"},
      {"a mesh's bones", Bones(kit::kXMeshMaxBonesPerMesh), "",
       [](const aiScene* s) { EXPECT_EQ(s->mMeshes[0]->mNumBones, kit::kXMeshMaxBonesPerMesh); }},
      {"a bone too many", Bones(kit::kXMeshMaxBonesPerMesh + 1),
       "Mesh has more than " + to_string(kit::kXMeshMaxBonesPerMesh) + " bones"},
      {"the file's skin weights", weights(kit::kXMeshMaxSkinWeights), "",
       [](const aiScene* s) { EXPECT_EQ(s->mMeshes[0]->mNumBones, 1u); }},
      {"a skin weight too many", weights(kit::kXMeshMaxSkinWeights + 1),
       "more than " + to_string(kit::kXMeshMaxSkinWeights) + " skin weights in the file"},
      {"the file's vertices", two(kit::kXMeshMaxVertices - 3, 1, 3, 3), "",
       [](const aiScene* s) {
         EXPECT_EQ(s->mMeshes[0]->mNumVertices + s->mMeshes[1]->mNumVertices, 3u + 3u)
             << "the vertices the faces use";
       }},
      {"a vertex too many in the file", two(kit::kXMeshMaxVertices - 2, 1, 3, 3),
       "more than " + to_string(kit::kXMeshMaxVertices) + " vertices in the file"},
      {"the file's faces", two(3, kit::kXMeshMaxFaces - 1, 3, 3), "",
       [&](const aiScene* s) { EXPECT_EQ(faces(s), kit::kXMeshMaxFaces); }},
      {"a face too many in the file", two(3, kit::kXMeshMaxFaces, 3, 3),
       "more than " + to_string(kit::kXMeshMaxFaces) + " faces in the file"},
      {"a face's corners",
       two(kit::kXMeshMaxCornersPerFace, 1, kit::kXMeshMaxCornersPerFace, 3), "",
       [](const aiScene* s) {
         EXPECT_EQ(s->mMeshes[0]->mFaces[0].mNumIndices, kit::kXMeshMaxCornersPerFace);
       }},
      {"a corner too many in a face", two(3, 1, kit::kXMeshMaxCornersPerFace + 1, 3),
       "Mesh declares " + to_string(kit::kXMeshMaxCornersPerFace + 1) + " face indices, past the " +
           to_string(kit::kXMeshMaxCornersPerFace) + " allowed"},
      {"the file's face corners",
       two(kit::kXMeshMaxCornersPerFace, kPolygons - 1, kit::kXMeshMaxCornersPerFace,
           kit::kXMeshMaxCornersPerFace),
       "", [&](const aiScene* s) { EXPECT_EQ(faces(s), kPolygons); }},
      {"a face corner too many in the file",
       two(kit::kXMeshMaxCornersPerFace, kPolygons, kit::kXMeshMaxCornersPerFace, 3),
       "more than " + to_string(kit::kXMeshMaxFaceCorners) + " face corners in the file"},
  };
  for (const Case& c : cases) {
    for (Form form : kForms) {
      SCOPED_TRACE(std::string(c.what) + ", " + FormName(form));
      std::string why;
      const std::string canonical = Canonical(c.doc.File(form), &why);
      if (!c.reason.empty()) {
        EXPECT_EQ(canonical, "");
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        continue;
      }
      ASSERT_EQ(why, "");
      Assimp::Importer importer;
      const aiScene* scene = Import(importer, canonical);
      ASSERT_NE(scene, nullptr) << importer.GetErrorString();
      c.check(scene);
    }
  }
}

// A file, or what a compressed one inflates to, past kXMeshMaxBytes is refused before it is read.
TEST(XMeshCanonical, FilesLargerThanAllowedAreRefused) {
  const std::string padding = "# " + std::string(kit::kXMeshMaxBytes, 'x') + "\n";
  const std::string triangle =
      "Mesh T { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }\n";
  const std::string text = "xof 0303txt 0032\n" + padding + triangle;
  std::string why;
  EXPECT_EQ(Canonical(text, &why), "");
  EXPECT_NE(why.find("past the " + std::to_string(kit::kXMeshMaxBytes) + " allowed"),
            std::string::npos)
      << why;
  EXPECT_EQ(Canonical(Compressed("xof 0303tzip0032", padding + triangle), &why), "");
  EXPECT_NE(why.find("the file inflates to more than the " +
                     std::to_string(kit::kXMeshMaxBytes) + " bytes allowed"),
            std::string::npos)
      << why;
}

// The faces of the meshes the scene's frames hold, and the frames.
unsigned FacesInFrames(const aiScene* s) {
  unsigned faces = 0;
  std::vector<const aiNode*> todo = {s->mRootNode};
  while (!todo.empty()) {
    const aiNode* n = todo.back();
    todo.pop_back();
    for (unsigned k = 0; k < n->mNumMeshes; ++k) faces += s->mMeshes[n->mMeshes[k]]->mNumFaces;
    todo.insert(todo.end(), n->mChildren, n->mChildren + n->mNumChildren);
  }
  return faces;
}

// Files the library alone would build otherwise than they say: an unnamed frame holding meshes
// and frames, the only one of its parent (merged into it, its frames dropped); a first top-level
// frame named $dummy_root (taken for the library's own root, the later top-level frames put in
// it); meshes outside frames beside one top-level frame (put in its place of its own meshes). Read
// through the canonical form, every mesh is in a frame and every frame where the file puts it.
TEST(XMeshCanonical, FramesTheLibraryWouldRearrangeAreBuiltAsTheFileSays) {
  const std::vector<double> shifted = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
  struct Case {
    const char* what;
    XDoc doc;
    // Whether the scene holds what the file says.
    std::function<bool(const aiScene*)> built;
  };
  std::vector<Case> cases;
  {
    XDoc d;
    d.Open("Frame", "Root").Open("Frame");
    PolygonMesh(d, 3, 1, 3);
    d.Open("Frame", "Leaf");
    PolygonMesh(d, 3, 2, 3);
    d.Close().Close().Close();
    cases.push_back({"an unnamed only child with meshes and frames", d, [](const aiScene* s) {
                       const aiNode* leaf = s->mRootNode->FindNode("Leaf");
                       return leaf != nullptr && Name(leaf->mParent->mName).empty() &&
                              leaf->mParent->mParent == s->mRootNode->FindNode("Root") &&
                              FacesInFrames(s) == 3;
                     }});
  }
  {
    XDoc d;
    d.Open("Frame", "$dummy_root").Open("FrameTransformMatrix").Floats(shifted).Close().Close();
    d.Open("Frame", "B");
    PolygonMesh(d, 3, 1, 3);
    d.Close();
    cases.push_back({"a first top-level frame named $dummy_root", d, [](const aiScene* s) {
                       const aiNode* b = s->mRootNode->FindNode("B");
                       return b != nullptr && b->mParent == s->mRootNode &&
                              s->mRootNode->mTransformation.IsIdentity() && FacesInFrames(s) == 1;
                     }});
  }
  {
    XDoc d;
    PolygonMesh(d, 3, 1, 3);
    d.Open("Frame", "F");
    PolygonMesh(d, 3, 2, 3);
    d.Close();
    PolygonMesh(d, 3, 4, 3);
    cases.push_back({"meshes outside the one top-level frame", d, [](const aiScene* s) {
                       const aiNode* f = s->mRootNode->FindNode("F");
                       return f != nullptr && f->mNumMeshes == 1 &&
                              s->mMeshes[f->mMeshes[0]]->mNumFaces == 2 && FacesInFrames(s) == 7;
                     }});
  }
  for (const Case& c : cases) {
    {
      SCOPED_TRACE(std::string(c.what) + ", the library alone");
      Assimp::Importer importer;
      const aiScene* scene = Import(importer, c.doc.File(Form::Text));
      EXPECT_TRUE(scene == nullptr || !c.built(scene))
          << "the case no longer shows what the library does";
    }
    for (Form form : kForms) {
      SCOPED_TRACE(std::string(c.what) + ", " + FormName(form));
      std::string why;
      const std::string canonical = Canonical(c.doc.File(form), &why);
      ASSERT_EQ(why, "");
      Assimp::Importer importer;
      const aiScene* scene = Import(importer, canonical);
      ASSERT_NE(scene, nullptr) << importer.GetErrorString();
      EXPECT_TRUE(c.built(scene));
    }
  }
}

// The library drops an AnimationSet without animations, and the sets after it take its place:
// such a set before another is refused; after the last, it is dropped with nothing after it.
TEST(XMeshCanonical, AnEmptyAnimationSetBeforeAnotherIsRefused) {
  auto file = [](bool emptyFirst) {
    XDoc d;
    d.Open("Frame", "F");
    PolygonMesh(d, 3, 1, 3);
    d.Close();
    if (emptyFirst) d.Open("AnimationSet", "Empty").Close();
    d.Open("AnimationSet", "Move").Open("Animation").Ref("F");
    d.Open("AnimationKey").Ints({2, 1, 0, 3}).Floats({1, 2, 3}).Close().Close().Close();
    if (!emptyFirst) d.Open("AnimationSet", "Empty").Close();
    return d;
  };
  {
    Assimp::Importer importer;
    const aiScene* alone = Import(importer, file(true).File(Form::Binary));
    ASSERT_NE(alone, nullptr) << importer.GetErrorString();
    EXPECT_EQ(alone->mNumAnimations, 1u) << "the library alone keeps only the second set";
  }
  for (Form form : kForms) {
    SCOPED_TRACE(FormName(form));
    std::string why;
    EXPECT_EQ(Canonical(file(true).File(form), &why), "");
    EXPECT_NE(why.find("an AnimationSet without animations comes before another"),
              std::string::npos)
        << why;
    const std::string canonical = Canonical(file(false).File(form), &why);
    ASSERT_EQ(why, "");
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, canonical);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumAnimations, 1u);
    EXPECT_EQ(Name(scene->mAnimations[0]->mName), "Move");
  }
}

// A triangle mesh in the text form, `vertices` its count.
std::string TextTriangle(const std::string& name, const std::string& vertices = "3") {
  return "Mesh " + name + " {\n " + vertices +
         "; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n 1; 3;0,1,2;;\n}\n";
}

// Files whose bytes the check once read one way and the library another. Each is refused, or
// its canonical file imports with what the check read: `faces` faces in all (-1: nothing the
// library would import).
TEST(XMeshCanonical, FilesReadOneWayForTheCheckAndAnotherForTheLibraryAreRefusedOrReadAsChecked) {
  struct Case {
    const char* what;
    std::string file;
    const char* reason;  // part of the reason it is refused; null: it is read
    int faces = -1;
  };
  const std::string hostile = "Mesh M { 200000000; 0.0;0.0;0.0;; }";
  const std::string header = "xof 0303txt 0032\n";
  const std::string q67 =
      "xof 0303txt 0032\nFoo {\n \" }\nMesh { 200000000; 0.0;0.0;0.0;; }\n\" \n}\n";
  // A binary triangle with what lies between its coordinates and its faces.
  auto binary = [](auto between) {
    Binary b;
    b.Name("Mesh").Name("Tri").Open().Ints({3}).Floats(9);
    between(b);
    return b.Ints({1, 3, 0, 1, 2}).Close().bytes;
  };
  auto weights = [](uint16_t separator) {
    Binary b;
    b.Name("Mesh").Name("Tri").Open().Ints({3}).Floats(9).Ints({1, 3, 0, 1, 2});
    b.Name("SkinWeights").Open().Str("Bone", separator).Ints({1, 0}).Floats(17).Close();
    return b.Close().bytes;
  };
  std::vector<Case> cases = {
      {"the 67 bytes: a mesh inside quotes in an object the library passes over", q67, nullptr},
      {"quotes: a string in a frame", header + "Frame F { \"q { } " + hostile + " \" { } }\n",
       "Frame holds a text string where none belongs"},
      {"quotes: a mesh inside quotes, a mesh after them",
       header + "Frame F {\n Foo { \"q } " + hostile + " \" }\n " + TextTriangle("T") + "}\n",
       nullptr, 1},
      {"a # comment ended by a CR", header + "# hidden\r" + TextTriangle("M", "4000000000"),
       "Mesh declares 4000000000 vertices"},
      {"a // comment ended by a CR", header + "Frame F { // hidden\r" +
                                         TextTriangle("M", "4000000000") + "}\n",
       "Mesh declares 4000000000 vertices"},
      {"a comment ended by a CR before a mesh", header + "# note\r" + TextTriangle("M"), nullptr,
       1},
      {"the header line opens quotes",
       "xof 0303txt 0032 \"\n" + TextTriangle("M", "4000000000") + "\"\n",
       "Mesh declares 4000000000 vertices"},
      {"the header line ends with a CR", "xof 0303txt 0032\r" + TextTriangle("M", "4000000000"),
       "Mesh declares 4000000000 vertices"},
      {"a mesh on the header line, a mesh after it",
       "xof 0303txt 0032 " + hostile + "\n" + TextTriangle("T"), nullptr, 1},
      {"binary: a name among a mesh's numbers",
       binary([](Binary& b) { b.Open().Name(std::string(0x2FFF, 'n')).Close(); }),
       "Mesh ends before its faces"},
      {"binary: a name token standing for a count",
       binary([](Binary& b) { b.Name(std::string(0x2FFF, 'n')); }), "Mesh ends before its faces"},
      {"binary: whole numbers where floats belong",
       [] {
         Binary b;
         b.Name("Mesh").Open().Ints({3}).Ints({0, 0, 0, 1, 0, 0, 0, 1, 0});
         return b.Ints({1, 3, 0, 1, 2}).Close().bytes;
       }(),
       "Mesh: a whole number where a float belongs"},
      {"binary: floats where a count belongs",
       [] {
         Binary b;
         b.Name("Mesh").Open().Floats(1).Floats(9);
         return b.Ints({1, 3, 0, 1, 2}).Close().bytes;
       }(),
       "Mesh: vertices is not a whole number"},
      {"binary: a string without the separator after it", weights(0),
       "a string lacks the separator after it"},
      {"binary: a string and its comma", weights(0x13), nullptr, 1},
      {"a reference with numbers after it in a mesh",
       header + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; { Foo } 1; 3; 0,1,2;; }\n",
       "Mesh ends before its faces"},
  };
  // The text routes in the compressed text form too (which has no header line), the binary ones
  // in the compressed binary form.
  const size_t plain = cases.size();
  for (size_t k = 0; k < plain; ++k) {
    const Case& c = cases[k];
    const std::string format = c.file.substr(8, 4);
    if (std::string(c.what).find("header line") != std::string::npos) continue;
    cases.push_back({c.what, Compressed(format == "txt " ? "xof 0303tzip0032" : "xof 0303bzip0032",
                                        c.file.substr(format == "txt " ? 17 : 16)),
                     c.reason, c.faces});
  }
  EXPECT_EQ(q67.size(), 67u);
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(std::string(c.what) + (k >= plain ? ", compressed" : ""));
    std::string why;
    const std::string canonical = Canonical(c.file, &why);
    if (c.reason != nullptr) {
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
      EXPECT_EQ(canonical, "");
      continue;
    }
    ASSERT_EQ(why, "");
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, canonical);
    if (c.faces < 0) {
      EXPECT_TRUE(scene == nullptr || scene->mNumMeshes == 0);
    } else {
      ASSERT_NE(scene, nullptr) << importer.GetErrorString();
      EXPECT_EQ(TotalFaces(scene), static_cast<unsigned>(c.faces));
      for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        EXPECT_EQ(scene->mMeshes[m]->mNumVertices, 3u);
      }
    }
  }
}

TEST(XMeshCanonical, DeepNestingIsRefusedWithoutRecursingIntoIt) {
  constexpr int kDepth = 300000;
  std::string frames;
  std::string unknown;
  std::string braces = "Frame F {";
  for (int k = 0; k < kDepth; ++k) {
    frames += "Frame {";
    unknown += "Foo {";
    braces += "{";
  }
  frames += std::string(kDepth, '}');
  Binary binary;
  for (int k = 0; k < kDepth; ++k) binary.Name("Frame").Open();
  for (int k = 0; k < kDepth; ++k) binary.Close();
  const std::string body = binary.bytes.substr(16);
  struct Case {
    const char* what;
    std::string file;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"text frames", "xof 0303txt 0032\n" + frames, "objects nested deeper than 128"},
      {"binary frames", binary.bytes, "objects nested deeper than 128"},
      {"compressed text frames", Compressed("xof 0303tzip0032", frames),
       "objects nested deeper than 128"},
      {"compressed binary frames", Compressed("xof 0303bzip0032", body),
       "objects nested deeper than 128"},
      {"objects the library passes over", "xof 0303txt 0032\n" + unknown,
       "objects nested deeper than 128"},
      {"braces in a frame", "xof 0303txt 0032\n" + braces, "a reference in Frame is not closed"},
  };
  EXPECT_GE(frames.size(), size_t{2400000});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_EQ(Canonical(c.file, &why), "");
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
  // 128 levels are read, and imported as nested.
  std::string deepest = "xof 0303txt 0032\n";
  for (int k = 0; k < 128; ++k) deepest += "Frame F" + std::to_string(k) + " {";
  deepest += std::string(128, '}');
  std::string why;
  const std::string canonical = Canonical(deepest, &why);
  ASSERT_EQ(why, "");
  Assimp::Importer importer;
  const aiScene* scene = Import(importer, canonical);
  ASSERT_NE(scene, nullptr) << importer.GetErrorString();
  EXPECT_NE(scene->mRootNode->FindNode("F127"), nullptr);
}

// The library copies a frame's name into its fixed 1024-byte name without looking at its length,
// and keeps a longer bone name as an empty one: names that do not fit are refused, those that fit
// are kept byte for byte.
TEST(XMeshCanonical, NamesTheLibraryCannotHoldAreRefused) {
  const std::string fits(1023, 'f');
  for (Form form : kForms) {
    SCOPED_TRACE(FormName(form));
    std::string why;
    for (size_t size : {size_t{1024}, size_t{4000}, size_t{65535}}) {
      SCOPED_TRACE(size);
      const std::string longer(size, 'n');
      XDoc frame;
      frame.Open("Frame", longer).Close();
      XDoc reference;
      reference.Open("AnimationSet").Open("Animation").Ref(longer).Close().Close();
      XDoc bone = Bones(2, longer);
      for (const XDoc* refused : {&frame, &reference, &bone}) {
        EXPECT_TRUE(Canonical(refused->File(form), &why).empty());
        EXPECT_NE(why.find("a name of " + std::to_string(size) + " bytes"), std::string::npos)
            << why;
      }
    }
    XDoc kept;
    kept.Open("Frame", fits).Close();
    std::string canonical = Canonical(kept.File(form), &why);
    ASSERT_EQ(why, "");
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, canonical);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    EXPECT_EQ(Name(scene->mRootNode->mName), fits);
    canonical = Canonical(Bones(2, fits).File(form), &why);
    ASSERT_EQ(why, "");
    scene = Import(importer, canonical);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mMeshes[0]->mNumBones, 2u);
    EXPECT_EQ(Name(scene->mMeshes[0]->mBones[0]->mName), fits);
  }
}

// A texture file name is kept in the library's 1024-byte string as a bone name is (a longer one is
// cut short, and the loaders would open another file): names that do not fit are refused, those
// that fit reach the material byte for byte.
TEST(XMeshCanonical, TextureFileNamesTheLibraryCannotHoldAreRefused) {
  struct Case {
    const char* type;
    aiTextureType texture;
    size_t size;
    bool kept;
  };
  const Case cases[] = {
      {"TextureFilename", aiTextureType_DIFFUSE, 1023, true},
      {"TextureFilename", aiTextureType_DIFFUSE, 1024, false},
      {"TextureFilename", aiTextureType_DIFFUSE, 65000, false},
      {"NormalmapFilename", aiTextureType_NORMALS, 1023, true},
      {"NormalmapFilename", aiTextureType_NORMALS, 1024, false},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.size - 4, 't') + ".png";
    XDoc d;
    StripMesh(d, "T", 0, {0}, 1, [&](XDoc& l) {
      l.Open("Material").Floats({1, 1, 1, 1, 5, 0, 0, 0, 0, 0, 0});
      l.Open(c.type).String(name).Close().Close();
    });
    for (Form form : kForms) {
      SCOPED_TRACE(std::string(c.type) + " of " + std::to_string(c.size) + " bytes, " +
                   FormName(form));
      std::string why;
      const std::string canonical = Canonical(d.File(form), &why);
      if (!c.kept) {
        EXPECT_TRUE(canonical.empty()) << canonical.size() << " bytes";
        EXPECT_EQ(why, std::string(c.type) + ": a file name of " + std::to_string(c.size) +
                           " bytes, past the 1023 the mesh library holds");
        continue;
      }
      ASSERT_EQ(why, "");
      Assimp::Importer importer;
      const aiScene* scene = Import(importer, canonical);
      ASSERT_NE(scene, nullptr) << importer.GetErrorString();
      aiString path;
      ASSERT_EQ(scene->mMaterials[0]->GetTexture(c.texture, 0, &path), AI_SUCCESS);
      EXPECT_EQ(Name(path), name);
    }
  }
}

// One top-level material of `names` texture names of 1,023 bytes (some 1 MB), which each of
// `meshes` triangles refers to, the triangles in a frame or outside any. Every count is within the
// limits, but the canonical file holds the material once for each mesh.
XDoc SharedMaterial(uint32_t names, uint32_t meshes, bool inFrame) {
  XDoc d;
  d.Open("Material", "Shared").Floats({1, 1, 1, 1, 5, 0, 0, 0, 0, 0, 0});
  for (uint32_t k = 0; k < names; ++k)
    d.Open("TextureFilename").String(std::string(1023, static_cast<char>('a' + k % 26))).Close();
  d.Close();
  if (inFrame) d.Open("Frame", "F");
  for (uint32_t m = 0; m < meshes; ++m)
    StripMesh(d, "", m, {0}, 1, [](XDoc& l) { l.Ref("Shared"); });
  if (inFrame) d.Close();
  return d;
}

// The canonical file is held to the limit of a file: a file whose canonical form would pass it is
// refused, and the rewrite stops there. Refusing it asks for no more memory than the rewrite of
// the largest such file that fits, and one more mesh with its copy of the material (the old
// rewrite of 128 meshes asked for some 300 MB before the load's budget stopped it).
TEST(XMeshCanonical, ACanonicalFileThatWouldPassTheFileLimitIsRefusedBeforeItGrowsPastIt) {
  constexpr uint32_t kNames = 1000;
  for (bool inFrame : {true, false}) {
    for (Form form : {Form::Text, Form::Binary}) {
      SCOPED_TRACE(std::string(inFrame ? "in a frame, " : "outside frames, ") + FormName(form));
      // The canonical file grows by `perMesh` bytes a mesh: `fit` meshes are the most it holds.
      const size_t one = Canonical(SharedMaterial(kNames, 1, inFrame).File(form)).size();
      const size_t perMesh = Canonical(SharedMaterial(kNames, 2, inFrame).File(form)).size() - one;
      ASSERT_GT(perMesh, kNames * size_t{1023});
      const auto fit = static_cast<uint32_t>((kit::kXMeshMaxBytes - (one - perMesh)) / perMesh);
      ASSERT_GT(fit, 2u);
      ASSERT_LT(fit, kit::kXMeshMaxMeshes);
      // What the rewrite asks for, the canonical file, and why it is refused.
      auto rewrite = [&](uint32_t meshes, std::string& canonical, std::string& why) {
        const std::string file = SharedMaterial(kNames, meshes, inFrame).File(form);
        EXPECT_LE(file.size(), kit::kXMeshMaxBytes);
        std::string out;  // no room left from an earlier rewrite
        size_t used = 0;
        {
          kit::AllocBudget budget(SIZE_MAX);
          why = kit::CanonicalXMesh(file.data(), file.size(), out);
          used = budget.Used();
        }
        canonical = std::move(out);
        return used;
      };
      std::string canonical, why;
      const size_t usedToFit = rewrite(fit, canonical, why);
      ASSERT_EQ(why, "");
      EXPECT_GT(canonical.size(), kit::kXMeshMaxBytes - perMesh);
      EXPECT_LE(canonical.size(), kit::kXMeshMaxBytes);
      for (uint32_t meshes : {fit + 1, kit::kXMeshMaxMeshes}) {
        SCOPED_TRACE(std::to_string(meshes) + " meshes");
        const size_t used = rewrite(meshes, canonical, why);
        EXPECT_EQ(why, "the file rewritten for the mesh library takes more than the " +
                           std::to_string(kit::kXMeshMaxBytes) + " bytes allowed");
        EXPECT_TRUE(canonical.empty()) << canonical.size() << " bytes";
        EXPECT_LE(used, usedToFit + perMesh);
      }
    }
  }
}

// The data set's shield meshes (as the generator writes them), the check's own triangles and the
// mesh library's X test models (assimp-testmodels, where installed): the library imports the
// canonical file exactly as it imports the file's own bytes.
TEST(XMeshCanonical, TheLibraryImportsTheCanonicalFileAsItImportsTheOriginal) {
  std::vector<std::pair<std::string, std::string>> files = {
      {"seb", gamedata::ShieldMeshX(0)},
      {"procs", gamedata::ShieldMeshX(1)},
      {"TallowBrook", gamedata::ShieldMeshX(2)},
      {"triangle", TriangleText{}.Text()},
      // Floats as exporters write them: the library's special words, exponents, a leading point.
      {"odd floats", "xof 0303txt 0032\nFrame F {\n Mesh M {\n  3;\n"
                     "  1.#QNAN0;-1.#IND00;1.#IND00;;,\n  1e-3;-0.0;.5;,\n  0.1;2.5E+2;-7.25;;\n"
                     "  1;\n  3;0,1,2;;\n }\n}\n"},
  };
  const std::filesystem::path models = "/usr/share/assimp/models/X";
  for (const char* name : {"test_cube_text.x", "test_cube_binary.x", "test_cube_compressed.x",
                           "kwxport_test_cubewithvcolors.x", "anim_test.x", "BCN_Epileptic.X",
                           "Testwuson.X", "fromtruespace_bin32.x", "test.x",
                           "TestFormatDetection"}) {
    std::ifstream in(models / name, std::ios::binary);
    if (in) files.emplace_back(name, std::string((std::istreambuf_iterator<char>(in)), {}));
  }
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    std::string why;
    const std::string canonical = Canonical(bytes, &why);
    ASSERT_EQ(why, "");
    if (bytes.substr(8, 4) == "txt " || bytes.substr(8, 4) == "bin ") {
      EXPECT_LE(canonical.size(), 2 * bytes.size());
    }
    Assimp::Importer original;
    Assimp::Importer checked;
    const aiScene* a = Import(original, bytes);
    LibraryWarnings warnings;
    const aiScene* b = Import(checked, canonical);
    ASSERT_NE(a, nullptr) << original.GetErrorString();
    ASSERT_NE(b, nullptr) << checked.GetErrorString();
    EXPECT_FALSE(warnings.PassedOverAnObject()) << warnings.text;
    EXPECT_GT(a->mNumMeshes, 0u);
    EXPECT_EQ(SceneDiff(a, b), "");
  }
  // The library's binary cube and its compressed form are one canonical file. (Its text form
  // has its colours written with fewer digits.)
  std::vector<std::string> cubes;
  for (const auto& [name, bytes] : files)
    if (name == "test_cube_binary.x" || name == "test_cube_compressed.x")
      cubes.push_back(Canonical(bytes));
  if (cubes.size() == 2) {
    EXPECT_TRUE(cubes[0] == cubes[1]);
  }
}

}  // namespace
