// Do-nothing stand-ins for calls into code that is not written yet, grouped by the file that will
// hold them.
#include "pending.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "frame/geometry.h"
#include "frame/globals.h"
#include "kit/bmp_codec.h"
#include "kit/files.h"
#include "kit/graphics.h"

namespace game {


}  // namespace game
