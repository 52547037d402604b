// The depth buffer of the 3D models (kit/model.h), cleared with the back buffer. Not part of the
// game-facing API.
#pragma once

namespace kit {

// The next DrawModel starts from an empty depth buffer.
void ClearModelDepth();

}  // namespace kit
