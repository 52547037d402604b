// The launcher's labels are lettered with the kit's own fonts. The kit draws text into its back
// buffer only, so the label's box is lent to the back buffer for the moment of drawing: the
// window's pixels go in, the text is drawn over them, the result comes back out, and the back
// buffer and draw state are restored.
#include <algorithm>
#include <vector>

#include "kit/graphics.h"
#include "kit/raster.h"
#include "kit/text.h"
#include "win32/launcher_labels.h"

namespace win32 {

void PaintLabelWithKitFont(const LabelCanvas& canvas, const LabelRequest& label) {
  if (canvas.pixels == nullptr) return;
  int x1 = std::max(label.x, 0), y1 = std::max(label.y, 0);
  int x2 = std::min({label.x + label.w, canvas.width, kit::kScreenWidth});
  int y2 = std::min({label.y + label.h, canvas.height, kit::kScreenHeight});
  if (x1 >= x2 || y1 >= y2) return;

  uint32_t* bb = kit::BackBuffer();
  std::vector<uint32_t> saved(static_cast<size_t>(x2 - x1) * (y2 - y1));
  for (int y = y1; y < y2; ++y) {
    std::copy(bb + y * kit::kScreenWidth + x1, bb + y * kit::kScreenWidth + x2,
              saved.begin() + (y - y1) * (x2 - x1));
    std::copy(canvas.pixels + y * canvas.width + x1, canvas.pixels + y * canvas.width + x2,
              bb + y * kit::kScreenWidth + x1);
  }
  kit::DrawState state = kit::CurrentDrawState();
  kit::SetBlendMode(0, 0);
  kit::SetDrawBrightness(255, 255, 255);
  kit::SetClipRect(x1, y1, x2, y2);

  // The face the window system letters its controls with (its stand-in is narrower in Latin
  // letters and digits than the kit's default, so that the launcher's labels fit its window).
  int size = label.fontHeight > 0 ? label.fontHeight : 14;
  int font = kit::CreateFontHandle("MS UI Gothic", size, 1, 2);
  int width = kit::GetTextWidthWithFont(label.text, 1 << 20, font);
  int tx = label.centred ? label.x + (label.w - width) / 2 : label.x;
  int ty = label.y + (label.h - size) / 2;
  kit::DrawTextWithFont(tx, ty, label.text, label.colour, font);
  kit::DeleteFontHandle(font);

  kit::CurrentDrawState() = state;
  bb = kit::BackBuffer();  // the text drawn (recorded draws are replayed at this read)
  for (int y = y1; y < y2; ++y) {
    std::copy(bb + y * kit::kScreenWidth + x1, bb + y * kit::kScreenWidth + x2,
              canvas.pixels + y * canvas.width + x1);
    std::copy(saved.begin() + (y - y1) * (x2 - x1), saved.begin() + (y - y1 + 1) * (x2 - x1),
              bb + y * kit::kScreenWidth + x1);
  }
}

}  // namespace win32
