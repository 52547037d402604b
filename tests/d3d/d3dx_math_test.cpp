#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "d3d/d3dx_math.h"

using namespace d3d;

namespace {

void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

void ExpectRows(const D3DXMATRIX& m, const float (&want)[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(m.m[r][c], want[r][c], 1e-5f) << "row " << r << " col " << c;
}

}  // namespace

TEST(D3dxMath, LookAtOfTheShieldViewFlipsXAndY) {
  // z = (0,0,1); x = norm((0,-0.1,0) x z) = (-1,0,0); y = z x x = (0,-1,0).
  D3DXVECTOR3 eye{0, 0, -515}, at{0, 0, 0}, up{0, -0.1f, 0};
  D3DXMATRIX m;
  D3DXMatrixLookAtLH(&m, &eye, &at, &up);
  const float want[4][4] = {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 515, 1}};
  ExpectRows(m, want);
}

TEST(D3dxMath, LookAtSideways) {
  // Looking from (2,3,4) along +x with y up: x axis = (0,0,-1), y = (0,1,0), z = (1,0,0).
  D3DXVECTOR3 eye{2, 3, 4}, at{7, 3, 4}, up{0, 5, 0};
  D3DXMATRIX m;
  D3DXMatrixLookAtLH(&m, &eye, &at, &up);
  ExpectVec(TransformPoint({12, 3, 4}, m), 0, 0, 10);  // straight ahead
  ExpectVec(TransformPoint({2, 4, 4}, m), 0, 1, 0);    // above the eye
  ExpectVec(TransformPoint({2, 3, 3}, m), 1, 0, 0);    // -z world is the viewer's right
}

TEST(D3dxMath, PerspectiveFov) {
  D3DXMATRIX m;
  D3DXMatrixPerspectiveFovLH(&m, std::numbers::pi_v<float> / 2, 2.0f, 1.0f, 11.0f);
  const float want[4][4] = {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.1f, 1}, {0, 0, -1.1f, 0}};
  ExpectRows(m, want);
  // The near plane maps to depth 0, the far one to 1 (after dividing by w = z).
  ExpectVec(TransformPoint({0, 0, 1}, m), 0, 0, 0);
  EXPECT_NEAR(TransformPoint({0, 0, 11}, m).z / 11.0f, 1.0f, 1e-6f);
}

TEST(D3dxMath, YawPitchRollAppliesRollThenPitchThenYaw) {
  const float h = std::numbers::pi_v<float> / 2;
  struct Case {
    float yaw, pitch, roll;
    D3DXVECTOR3 in, out;
  } cases[] = {
      {h, 0, 0, {1, 0, 0}, {0, 0, -1}},
      {0, h, 0, {0, 1, 0}, {0, 0, 1}},
      {0, 0, h, {1, 0, 0}, {0, 1, 0}},
      // x: roll -> y, pitch -> z, yaw -> x. The opposite order would give -x.
      {h, h, h, {1, 0, 0}, {1, 0, 0}},
      // y: roll -> -x, pitch keeps it, yaw -> z.
      {h, h, h, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    D3DXMATRIX m;
    D3DXMatrixRotationYawPitchRoll(&m, c.yaw, c.pitch, c.roll);
    SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
    ExpectVec(TransformNormal(c.in, m), c.out.x, c.out.y, c.out.z);
  }
}

TEST(D3dxMath, MultiplyAppliesLeftFirstAndMayAlias) {
  D3DXMATRIX translate, scale, both;
  D3DXMatrixIdentity(&translate);
  translate.m[3][0] = 1;
  translate.m[3][1] = 2;
  D3DXMatrixIdentity(&scale);
  scale.m[0][0] = 3;
  scale.m[1][1] = 3;
  D3DXMatrixMultiply(&both, &translate, &scale);
  ExpectVec(TransformPoint({1, 1, 1}, both), 6, 9, 1);  // (1+1)*3, (1+2)*3
  D3DXMatrixMultiply(&translate, &translate, &scale);   // out aliases the left operand
  ExpectVec(TransformPoint({1, 1, 1}, translate), 6, 9, 1);
}
