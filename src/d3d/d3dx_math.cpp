/*
 * Implements the row-vector matrix helpers declared in d3dx_math.h: identity, product, left-handed
 * look-at and perspective, a yaw-pitch-roll rotation, and point and direction transforms. The
 * small vector helpers in the anonymous namespace serve only the look-at builder.
 */
#include "d3d/d3dx_math.h"

#include <cmath>

namespace d3d {
namespace {

D3DXVECTOR3 Sub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3DXVECTOR3 Normalize(const D3DXVECTOR3& a) {
  float len = std::sqrt(Dot(a, a));
  // A zero-length vector comes back as zero instead of dividing by zero, so an eye equal to `at`,
  // or an `up` parallel to the view direction, gives zero axes and a degenerate matrix.
  if (len == 0.0f) return {0, 0, 0};
  return {a.x / len, a.y / len, a.z / len};
}

}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  *out = D3DXMATRIX{};
  for (int i = 0; i < 4; ++i) out->m[i][i] = 1.0f;
  return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      // Row i of a dotted with column j of b; with row vectors, v x (a x b) applies a first and
      // then b.
      for (int k = 0; k < 4; ++k) s += a->m[i][k] * b->m[k][j];
      r.m[i][j] = s;
    }
  *out = r;  // out may alias a or b
  return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  // z points from the eye toward `at`; x = up x z and y = z x x complete a left-handed basis. y
  // needs no normalising because z and x are unit length and perpendicular.
  D3DXVECTOR3 z = Normalize(Sub(*at, *eye));
  D3DXVECTOR3 x = Normalize(Cross(*up, z));
  D3DXVECTOR3 y = Cross(z, x);
  D3DXMATRIX& m = *out;
  m = D3DXMATRIX{};
  m.m[0][0] = x.x;
  m.m[0][1] = y.x;
  m.m[0][2] = z.x;
  m.m[1][0] = x.y;
  m.m[1][1] = y.y;
  m.m[1][2] = z.y;
  m.m[2][0] = x.z;
  m.m[2][1] = y.z;
  m.m[2][2] = z.z;
  // The translation row is minus the eye's coordinate along each axis, so the eye maps to the
  // origin.
  m.m[3][0] = -Dot(x, *eye);
  m.m[3][1] = -Dot(y, *eye);
  m.m[3][2] = -Dot(z, *eye);
  m.m[3][3] = 1.0f;
  return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn,
                                       float zf) {
  float yScale = 1.0f / std::tan(fovY / 2.0f);
  float xScale = yScale / aspect;
  D3DXMATRIX& m = *out;
  m = D3DXMATRIX{};
  m.m[0][0] = xScale;
  m.m[1][1] = yScale;
  // With zn = 1 and zf = 101, m22 = 1.01 and m32 = -1.01. View depth 1 gives z = 0 with w = 1, and
  // depth 101 gives z = 101 with w = 101, so depth spans 0..1 after the divide. m23 copies view z
  // into w.
  m.m[2][2] = zf / (zf - zn);
  m.m[2][3] = 1.0f;
  m.m[3][2] = -zn * zf / (zf - zn);
  return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
  D3DXMATRIX rz, rx, ry;
  D3DXMatrixIdentity(&rz);
  D3DXMatrixIdentity(&rx);
  D3DXMatrixIdentity(&ry);
  float cz = std::cos(roll), sz = std::sin(roll);
  rz.m[0][0] = cz;
  rz.m[0][1] = sz;
  rz.m[1][0] = -sz;
  rz.m[1][1] = cz;
  float cx = std::cos(pitch), sx = std::sin(pitch);
  rx.m[1][1] = cx;
  rx.m[1][2] = sx;
  rx.m[2][1] = -sx;
  rx.m[2][2] = cx;
  float cy = std::cos(yaw), sy = std::sin(yaw);
  ry.m[0][0] = cy;
  ry.m[0][2] = -sy;
  ry.m[2][0] = sy;
  ry.m[2][2] = cy;
  D3DXMATRIX t;
  D3DXMatrixMultiply(&t, &rz, &rx);
  D3DXMatrixMultiply(out, &t, &ry);
  return out;
}

D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]};
}

D3DXVECTOR3 TransformNormal(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

}  // namespace d3d
