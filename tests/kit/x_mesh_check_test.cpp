// The X mesh check that both mesh loaders run before the mesh library: good files of every form
// pass; declared counts that the file cannot hold and indices past what they index are refused
// with a reason, in the text, binary and compressed forms.
#include "kit/x_mesh_check.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/stream_services.h"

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
  Binary& Open() { return Word(0x0A); }
  Binary& Close() { return Word(0x0B); }
};

// A binary triangle mesh whose vertex count is `vertices` and first face index `index`.
std::string BinaryTriangle(uint32_t vertices, uint32_t index) {
  Binary b;
  b.Name("Mesh").Name("Tri").Open().Ints({vertices}).Floats(9).Ints({1, 3, index, 1, 2});
  return b.Close().bytes;
}

// `plain` (an X file's body after its header) in the compressed form, cut to `keep` bytes.
std::string Compressed(const std::string& header, const std::string& plain, size_t keep = SIZE_MAX) {
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(plain.size())) + 16);
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  size_t stored = out.size() - z.avail_out;
  deflateEnd(&z);
  std::string s = header;
  auto word = [&](uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  };
  word(static_cast<uint32_t>(plain.size() + 16));
  word(0);
  word(static_cast<uint32_t>(plain.size()));
  word(static_cast<uint32_t>(stored + 2));
  s += "CK";
  s.append(reinterpret_cast<const char*>(out.data()), stored);
  return s.substr(0, keep);
}

std::string Check(const std::string& file) { return kit::CheckXMesh(file.data(), file.size()); }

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

TEST(XMeshCheck, TheLoadersLogWhyAFileIsRefused) {
  kit::SetKitLogEcho(false);
  kit::TakeKitLog();
  TriangleText huge;
  huge.vertices = "2000000000";
  const std::string bad = huge.Text();
  EXPECT_FALSE(kit::XMeshPassesCheck(bad.data(), bad.size(), "RES\\TD\\seb"));
  EXPECT_EQ(kit::TakeKitLog().rfind("RES\\TD\\seb: Mesh declares 2000000000 vertices, but holds data "
                                    "for at most ",
                                    0),
            0u);
  const std::string good = TriangleText{}.Text();
  EXPECT_TRUE(kit::XMeshPassesCheck(good.data(), good.size(), "RES\\TD\\seb"));
  EXPECT_EQ(kit::TakeKitLog(), "");
  kit::SetKitLogEcho(true);
}

}  // namespace
