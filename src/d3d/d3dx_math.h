// Row-vector 4x4 matrices of the off-screen 3D device (v' = v x M), with the helpers the shield
// renderer builds its view, projection and world transforms from.
#pragma once

namespace d3d {

struct D3DXVECTOR3 {
  float x = 0, y = 0, z = 0;
};

struct D3DXMATRIX {
  // m[row][col]; row 3 holds the translation.
  float m[4][4] = {};
  float& operator()(int r, int c) { return m[r][c]; }
  float operator()(int r, int c) const { return m[r][c]; }
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up);
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn,
                                       float zf);
// Roll about z, then pitch about x, then yaw about y.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);

// Point (w = 1) and direction (w = 0) through a row-vector matrix; the point is not divided by w.
D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& v, const D3DXMATRIX& m);
D3DXVECTOR3 TransformNormal(const D3DXVECTOR3& v, const D3DXMATRIX& m);

}  // namespace d3d
