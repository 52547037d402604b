/*
 * Builds a skinned, animated shield-unit model and returns it as one text X file string. Mesh::Box
 * appends textured, bone-weighted boxes. ShieldMeshX places five of them (body, eye, two wings,
 * blade), then writes the frame tree, vertices, faces, normals, texture coordinates, materials and
 * one SkinWeights block per bone. Pose maps a tick to body roll, body bob and wing swing, and Quat
 * turns those into rotation keys. Num and Translation format every number and matrix, so all
 * output has six decimals.
 */
#include "shield_meshes.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace gamedata {
namespace {

struct V3 {
  double x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
// Right-handed cross product. Box uses it to get each face's second in-plane axis from the first
// axis and the normal.
V3 Cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A vertex is weighted to bone with 1 - w2 and, when bone2 is not -1, to bone2 with w2.
// ShieldMeshX's SkinWeights loop relies on this split.
struct Vertex {
  V3 p, n;
  double u, v;
  int bone;   // main bone
  int bone2;  // second bone (-1: none), weight `w2`
  double w2;
};

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<int> faces;  // three per triangle
  // One material index per triangle, pushed in step with faces, so material[f] belongs to
  // faces[3f..3f+2].
  std::vector<int> material;

  // A box of half extents (hx, hy, hz) at c, faces outward and clockwise seen from outside.
  // Vertices with x beyond `blendX` (in the box's direction from the centre) blend into bone2.
  void Box(V3 c, V3 h, int mat, int bone, int bone2 = -1, double w2 = 0.0, double blendSide = 0.0) {
    // Each of the six faces gets its own four vertices, so every corner carries that face's flat
    // normal and its own UVs. One box therefore adds 24 vertices, 12 triangles and 12 material
    // entries.
    const V3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const V3& n : normals) {
      // The first in-plane axis must not be parallel to the normal: x faces use y, every other
      // face uses x. For n = (1,0,0), a = (0,1,0) and b = Cross(a, n) = (0,0,-1).
      V3 a = std::abs(n.x) > 0 ? V3{0, 1, 0} : V3{1, 0, 0};
      V3 b = Cross(a, n);
      // The axes are scaled componentwise by the half extents, so ha and hb are half the face's
      // edges, and the face centre lies h along n from c.
      V3 ha{a.x * h.x, a.y * h.y, a.z * h.z}, hb{b.x * h.x, b.y * h.y, b.z * h.z};
      V3 center = c + V3{n.x * h.x, n.y * h.y, n.z * h.z};
      V3 corners[4] = {center - ha - hb, center - ha + hb, center + ha + hb, center + ha - hb};
      const double uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
      int base = static_cast<int>(vertices.size());
      for (int k = 0; k < 4; ++k) {
        Vertex v{corners[k], n, uv[k][0], uv[k][1], bone, -1, 0.0};
        // Only corners on the side given by blendSide's sign, measured from the box centre, get
        // the second bone; blendSide 0 blends none. For the kind-0 left wing at x = -8.5 with
        // blendSide 1, corners at x = -5 (the inner end) qualify and those at x = -12 do not.
        if (bone2 >= 0 && (corners[k].x - c.x) * blendSide > 0) {
          v.bone2 = bone2;
          v.w2 = w2;
        }
        vertices.push_back(v);
      }
      // Two triangles per quad, (0,1,2) and (0,2,3), offset by base so the indices point at this
      // face's vertices.
      for (int k : {0, 1, 2, 0, 2, 3}) faces.push_back(base + k);
      material.push_back(mat);
      material.push_back(mat);
    }
  }
};

struct Shape {
  double body, wing, eye;  // sizes
  double slim;             // width factor
};

// Every number in the file goes through here, so the output always has six decimals.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

// Writes 16 values row by row: identity in the upper 3x3 and the translation in the fourth row,
// ending with the ';;' that closes an X matrix. The adjacent string literals join into one list.
std::string Translation(V3 t) {
  return "1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0."
         "000000,1.000000,"
         "0.000000," +
         Num(t.x) + "," + Num(t.y) + "," + Num(t.z) + ",1.000000;;";
}

// Quaternion (w, x, y, z) of an angle about z then about y.
void Quat(double aboutZ, double aboutY, double q[4]) {
  // Half angles are used because a unit quaternion for angle θ holds cos(θ/2) and sin(θ/2). Every
  // caller passes aboutY = 0, which leaves (cos(z/2), 0, 0, sin(z/2)); a roll of π gives (0, 0, 0,
  // 1).
  double cz = std::cos(aboutZ / 2), sz = std::sin(aboutZ / 2);
  double cy = std::cos(aboutY / 2), sy = std::sin(aboutY / 2);
  // qz * qy
  q[0] = cz * cy;
  q[1] = -sz * sy;
  q[2] = cz * sy;
  q[3] = sz * cy;
}

// Pose of the three bones at tick t of the clip layout (rest, booster, thrown, strike, hover,
// parking): body roll and bob, wing swing.
void Pose(double t, double speed, double& bodyRoll, double& bob, double& wingSwing) {
  // All outputs start at zero, so each phase sets only the channels it moves.
  bodyRoll = 0, bob = 0, wingSwing = 0;
  // s is the tick on the 0..500 layout. Speed is 1 for the full set and 10 for the short set,
  // whose t runs 0..50.
  double s = t * speed;
  if (s < 10) return;
  if (s < 100) {
    // One full bob cycle over 10..100. At s = 32.5 the argument is π/2, so bob = 0.6.
    bob = 0.6 * std::sin((s - 10) / 90 * 2 * M_PI);
  } else if (s < 210) {
    // A whole turn of roll over 110 ticks. It reaches 2π at s = 210, which matches the zero roll
    // of the next phase.
    bodyRoll = (s - 100) / 110 * 2 * M_PI;
    wingSwing = -0.5;
  } else if (s < 350) {
    // Half a sine: the wings rise to 0.9 at s = 280 and return to 0 at 350.
    wingSwing = 0.9 * std::sin((s - 210) / 140 * M_PI);
  } else if (s < 400) {
    bob = 0.8 * std::sin((s - 350) / 50 * 2 * M_PI);
    wingSwing = 0.2;
  } else {
    // From s = 400 to the end (500 in both sets) the wings dip to -0.8 and come back.
    wingSwing = -0.8 * std::sin((s - 400) / 100 * M_PI);
  }
}

}  // namespace

std::string ShieldMeshX(int kind) {
  // Any kind other than 0 or 1 gets the small shape.
  const Shape shape = kind == 0   ? Shape{5.0, 7.0, 2.0, 1.0}
                      : kind == 1 ? Shape{4.0, 9.0, 1.6, 0.7}
                                  : Shape{2.5, 3.5, 1.0, 1.0};
  // The wing's centre sits out by the body's half width plus the wing's half width, so its inner
  // face touches the body's side. Kind 0 gives 5 + 3.5 = 8.5, and the wing spans 5..12.
  const double wingX = shape.body * shape.slim + shape.wing * 0.5;
  const char* bones[3] = {"Body", "WingL", "WingR"};
  // Rest offsets of the bones in the Body frame. They also place the wing frames and, negated,
  // form each bone's skin offset matrix.
  const V3 boneAt[3] = {{0, 0, 0}, {-wingX, 0, 0}, {wingX, 0, 0}};

  Mesh m;
  m.Box({0, 0, 0}, {shape.body * shape.slim, shape.body, shape.body * 0.6}, 0, 0);
  // The eye's z centre is the body's half depth plus the eye's half depth, so its back face sits
  // flush on the body's -z face.
  m.Box({0, shape.body * 0.3, -shape.body * 0.6 - shape.eye * 0.5},
        {shape.eye, shape.eye * 0.5, shape.eye * 0.5}, 3, 0);
  // Wings: their inner ends blend half into the body, so they bend at the joint.
  m.Box({-wingX, 0, 0}, {shape.wing * 0.5, shape.body * 0.8, shape.body * 0.3}, 1, 1, 0, 0.5, 1.0);
  // Mirrors the left wing: blendSide -1 picks the corners with x below the box centre, which is
  // again the end next to the body.
  m.Box({wingX, 0, 0}, {shape.wing * 0.5, shape.body * 0.8, shape.body * 0.3}, 1, 2, 0, 0.5, -1.0);
  // A blade under the body.
  m.Box({0, -shape.body * 1.4, 0}, {shape.body * 0.3, shape.body * 0.5, shape.body * 0.2}, 2, 0);

  // Only kind 2 gets emissive materials and the second animation set.
  const bool additive = kind == 2;
  // Indexed by the material numbers given to Box: 0 body, 1 wings, 2 blade, 3 eye.
  const char* textures[4] = {"BLUE.bmp", "BLUE_lined.bmp", "BLUE_TEX.bmp", "EYE.bmp"};
  const double colours[4][3] = {
      {0.9, 0.95, 1.0}, {0.7, 0.85, 1.0}, {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}};

  // At 600 ticks per second, the 500-tick set lasts about 0.83 s.
  std::string x = "xof 0303txt 0032\nAnimTicksPerSecond { 600; }\n";
  x += "Frame Root {\n FrameTransformMatrix { " + Translation({0, 0, 0}) + " }\n";
  x += " Frame Body {\n  FrameTransformMatrix { " + Translation(boneAt[0]) + " }\n";
  // WingL and WingR are nested inside Body's frame, which stays open until the brace below, so
  // body roll and bob carry the wings along.
  for (int b = 1; b < 3; ++b)
    x += "  Frame " + std::string(bones[b]) + " {\n   FrameTransformMatrix { " +
         Translation(boneAt[b]) + " }\n  }\n";
  x += " }\n";
  // The X text format separates list items with ',' and ends the last one with ';', which is why
  // each loop below tests for the last element.
  x += " Mesh Unit {\n  " + std::to_string(m.vertices.size()) + ";\n";
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const V3& p = m.vertices[i].p;
    x += "  " + Num(p.x) + ";" + Num(p.y) + ";" + Num(p.z) + ";" +
         (i + 1 < m.vertices.size() ? ",\n" : ";\n");
  }
  const size_t nf = m.faces.size() / 3;
  x += "  " + std::to_string(nf) + ";\n";
  for (size_t f = 0; f < nf; ++f)
    x += "  3;" + std::to_string(m.faces[f * 3]) + "," + std::to_string(m.faces[f * 3 + 1]) + "," +
         std::to_string(m.faces[f * 3 + 2]) + ";" + (f + 1 < nf ? ",\n" : ";\n");
  // There is one normal per vertex, so the normal face list repeats the position face indices.
  x += "  MeshNormals {\n   " + std::to_string(m.vertices.size()) + ";\n";
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const V3& n = m.vertices[i].n;
    x += "   " + Num(n.x) + ";" + Num(n.y) + ";" + Num(n.z) + ";" +
         (i + 1 < m.vertices.size() ? ",\n" : ";\n");
  }
  x += "   " + std::to_string(nf) + ";\n";
  for (size_t f = 0; f < nf; ++f)
    x += "   3;" + std::to_string(m.faces[f * 3]) + "," + std::to_string(m.faces[f * 3 + 1]) + "," +
         std::to_string(m.faces[f * 3 + 2]) + ";" + (f + 1 < nf ? ",\n" : ";\n");
  x += "  }\n";
  x += "  MeshTextureCoords {\n   " + std::to_string(m.vertices.size()) + ";\n";
  for (size_t i = 0; i < m.vertices.size(); ++i)
    x += "   " + Num(m.vertices[i].u) + ";" + Num(m.vertices[i].v) + ";" +
         (i + 1 < m.vertices.size() ? ",\n" : ";\n");
  x += "  }\n";
  x += "  MeshMaterialList {\n   4;\n   " + std::to_string(nf) + ";\n";
  for (size_t f = 0; f < nf; ++f)
    x += "   " + std::to_string(m.material[f]) + (f + 1 < nf ? ",\n" : ";\n");
  for (int k = 0; k < 4; ++k) {
    const double* c = colours[k];
    // The rival's materials glow on their own (they are drawn additively).
    double e = additive ? 0.6 : 0.0;
    // Material layout: face colour RGBA, specular power 10, specular colour, emissive colour (base
    // colour times e, zero unless kind 2), then the texture file.
    x += "   Material {\n    " + Num(c[0]) + ";" + Num(c[1]) + ";" + Num(c[2]) +
         ";1.000000;;\n    10.000000;\n"
         "    0.300000;0.300000;0.300000;;\n    " +
         Num(c[0] * e) + ";" + Num(c[1] * e) + ";" + Num(c[2] * e) +
         ";;\n"
         "    TextureFilename { \"TD/porigon/" +
         textures[k] + "\"; }\n   }\n";
  }
  x += "  }\n";
  // Header fields: at most two weights per vertex, at most four per face, and three bones,
  // matching the three SkinWeights blocks that follow.
  x += "  XSkinMeshHeader { 2; 4; 3; }\n";
  for (int b = 0; b < 3; ++b) {
    std::vector<int> idx;
    std::vector<double> w;
    // Vertices with neither bone equal to b are left out. A blended vertex appears in two blocks:
    // a wing's inner corner gets 0.5 under its wing and 0.5 under Body, so its weights still sum
    // to 1.
    for (size_t i = 0; i < m.vertices.size(); ++i) {
      const Vertex& v = m.vertices[i];
      if (v.bone == b) {
        idx.push_back(static_cast<int>(i));
        w.push_back(1.0 - v.w2);
      } else if (v.bone2 == b) {
        idx.push_back(static_cast<int>(i));
        w.push_back(v.w2);
      }
    }
    x += "  SkinWeights {\n   \"" + std::string(bones[b]) + "\";\n   " +
         std::to_string(idx.size()) + ";\n";
    for (size_t k = 0; k < idx.size(); ++k)
      x += "   " + std::to_string(idx[k]) + (k + 1 < idx.size() ? ",\n" : ";\n");
    for (size_t k = 0; k < w.size(); ++k)
      x += "   " + Num(w[k]) + (k + 1 < w.size() ? ",\n" : ";\n");
    // The offset matrix moves mesh-space vertices into the bone's space; it is the inverse of the
    // rest translation boneAt[b].
    x += "   " + Translation(boneAt[b] * -1.0) + "\n  }\n";
  }
  x += " }\n}\n";

  // Animation sets: the clip layout over 0..500 ticks; the rival's model has a second set at a
  // tenth of the length (it is played at time x 0.1).
  const int sets = kind == 2 ? 2 : 1;
  for (int s = 0; s < sets; ++s) {
    // Both sets have length / step + 1 = 51 keys: 0..500 in steps of 10, or 0..50 in steps of 1
    // with speed 10.
    const double length = s == 0 ? 500.0 : 50.0;
    const double speed = 500.0 / length;
    const double step = s == 0 ? 10.0 : 1.0;
    x += "AnimationSet Clips" + std::to_string(s) + " {\n";
    for (int b = 0; b < 3; ++b) {
      x += " Animation {\n  {" + std::string(bones[b]) + "}\n";
      std::string rot = "  AnimationKey {\n   0;\n   " +
                        std::to_string(static_cast<int>(length / step) + 1) + ";\n";
      std::string pos = "  AnimationKey {\n   2;\n   " +
                        std::to_string(static_cast<int>(length / step) + 1) + ";\n";
      // The 1e-9 slack keeps the final key at t = length despite rounding in the repeated
      // additions.
      for (double t = 0; t <= length + 1e-9; t += step) {
        double roll, bob, swing;
        Pose(t, speed, roll, bob, swing);
        double q[4];
        // Key type 0 holds rotation quaternions and type 2 holds positions. The body rolls about
        // z, and the right wing gets the negated swing so the two flap as mirror images.
        if (b == 0)
          Quat(roll, 0, q);
        else
          Quat(b == 1 ? swing : -swing, 0, q);
        // Wings repeat their rest offset as their position key; only the body bobs.
        V3 p = b == 0 ? V3{0, bob, 0} : boneAt[b];
        bool last = t + step > length + 1e-9;
        rot += "   " + std::to_string(static_cast<int>(t)) + ";4;" + Num(q[0]) + "," + Num(q[1]) +
               "," + Num(q[2]) + "," + Num(q[3]) + ";;" + (last ? ";\n" : ",\n");
        pos += "   " + std::to_string(static_cast<int>(t)) + ";3;" + Num(p.x) + "," + Num(p.y) +
               "," + Num(p.z) + ";;" + (last ? ";\n" : ",\n");
      }
      x += rot + "  }\n" + pos + "  }\n }\n";
    }
    x += "}\n";
  }
  return x;
}

}  // namespace gamedata
