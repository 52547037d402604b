// How much screen a model's triangles cover, added up before they are drawn: the renderers refuse
// a model whose triangles together cover more than kMaxCoveredPixels pixels (a crafted file
// would otherwise have the rasteriser fill the screen thousands of times a frame).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/stream_services.h"

namespace kit {

// The data set's models cover at most some 20,000 pixels (the shield unit's mesh, 0.35 of its
// 240x240 picture; the rival's model 10,000, 0.021 of the 800x600 screen), back faces included.
// The limit is some 95 times that, 4 screens of 800x600 (33 of the shield's pictures): the
// rasteriser fills it in half a frame.
inline constexpr double kMaxCoveredPixels = 4.0 * 800 * 600;

// Pixels a triangle with the given screen corners can cover on a width x height screen: its
// area, at most that of its bounding box held to the screen. A corner that is not finite (at or
// behind the eye) counts as the whole screen.
inline double CoveredPixels(const double x[3], const double y[3], double width, double height) {
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) return width * height;
  const double area = std::abs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) * 0.5;
  const double x1 = std::clamp(std::min({x[0], x[1], x[2]}), 0.0, width);
  const double x2 = std::clamp(std::max({x[0], x[1], x[2]}), 0.0, width);
  const double y1 = std::clamp(std::min({y[0], y[1], y[2]}), 0.0, height);
  const double y2 = std::clamp(std::max({y[0], y[1], y[2]}), 0.0, height);
  return std::min(area, (x2 - x1) * (y2 - y1));
}

// Logs, the first time for a model (`logged` is its flag), that `what` was not drawn for
// covering more than kMaxCoveredPixels pixels.
inline void LogOverdrawOnce(const char* what, bool& logged) {
  if (logged) return;
  WriteKitLog(std::string(what) + ": its triangles cover more than " +
              std::to_string(static_cast<long>(kMaxCoveredPixels)) + " pixels; it is not drawn\n");
  logged = true;
}

}  // namespace kit
