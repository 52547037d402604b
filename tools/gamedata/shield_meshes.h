// The shield units' skinned, animated meshes as text X files.
#pragma once

#include <string>

namespace gamedata {

// 0: pilot 0's unit, 1: pilot 1's (slimmer), 2: the rival's model (smaller, additive, two
// animation sets).
std::string ShieldMeshX(int kind);

}  // namespace gamedata
