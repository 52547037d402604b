// The 3D models' (kit/model.h) share of the draw state: their depth buffer, cleared with the back
// buffer, and the camera. Not part of the game-facing API.
#pragma once

namespace kit {

// The next DrawModel starts from an empty depth buffer.
void ClearModelDepth();
// The camera and projection centre back to their values at start (ResetDrawState calls it).
void ResetModelCamera();

}  // namespace kit
