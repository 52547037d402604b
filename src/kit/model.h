// 3D models drawn into the back buffer: a model file read through the stream table (DirectX X,
// text or binary, with its skeleton, skin weights, materials and animations), posed by its
// attached animations and placed by scale, rotation and position, seen by one camera.
//
// Space is left-handed with y up; the camera looks along +z from its eye. The projection puts the
// optical axis on the projection centre with a vertical field of view of pi/3 over the 600 rows
// (a focal length of 519.6 pixels), near plane 1, far plane 100000.
//
// DrawModel draws at once with a depth buffer of the models' own (cleared by ClearScreen): the
// model is rendered into a layer of its own and composed into the back buffer under the clip
// rectangle and brightness, each material with its blend mode and the model's opacity. A
// material without a blend mode of its own takes the draw state's mode and parameter.
//
// Every operation on -1, 0, a deleted or a foreign handle does nothing and returns -1.
#pragma once

namespace kit {

struct ModelVector {
  double x = 0, y = 0, z = 0;
};

// Screen point of the optical axis; initially (400, 300). 0.
int SetProjectionCenter(double x, double y);
// The camera: eye, the point it looks at and the up direction (any length). -1, keeping the
// previous camera, when the eye is on the target or up is along the line of sight. Initially eye
// (0, 0, -515), target (0, 0, 0), up (0, 1, 0).
int SetCameraLookAt(ModelVector eye, ModelVector target, ModelVector up);

// A model handle, or -1 when the file is missing or cannot be read.
int LoadModel(const char* path);
int DeleteModel(int model);

int SetModelScale(int model, double sx, double sy, double sz);
int SetModelPosition(int model, double x, double y, double z);
// Radians; the model turns about x, then y, then z.
int SetModelRotationXYZ(int model, double rx, double ry, double rz);
// 0 draws nothing, 1 fully opaque; clamped to 0..1.
int SetModelOpacity(int model, double opacity);
// Blend mode (numbering of SetBlendMode) of one material, drawn with parameter 255 x opacity; -1
// for an index at or past the model's material count.
int SetModelMaterialBlendMode(int model, int materialIndex, int mode);

// Attaches animation `animIndex` of the file (0 = the first): an attach index >= 0, or -1 when the
// file has no such animation. The last two arguments carry no meaning and are ignored. Later
// attaches override the frames that earlier ones move.
int AttachModelAnimation(int model, int animIndex, int unused1, int unused2);
// Pose of an attached animation at `time` in the file's ticks, wrapping at the animation's length.
int SetModelAnimationTime(int model, int attachIndex, double time);

// Draws the model as it is placed and posed. A model whose triangles together cover more than
// kMaxCoveredPixels pixels (kit/screen_area.h) is not drawn: -1, and the kit's log says so the
// first time.
int DrawModel(int model);

// Live models (for tests of handle bookkeeping).
int LiveModelCount();
// Textures the model holds, each file loaded once whatever the materials naming it (for tests of
// their sharing); -1 for a bad handle.
int ModelTextureCount(int model);

}  // namespace kit
