#include <string>

#include "kit/cp932.h"
#include "kit/graphics.h"
#include "kit/text.h"
#include "kit/text_input.h"

namespace kit {

int DrawTextInput(int x, int y, int input) {
  std::string text;
  int caret = 0;
  if (!GetTextInputContent(input, &text, &caret)) return -1;
  const KitColor white = MakeColor(255, 255, 255);
  DrawTextDefault(x, y, text.c_str(), white, 0);
  // The caret stands after its character: measure the text up to it.
  size_t pos = 0;
  for (int i = 0; i < caret && pos < text.size(); ++i) DecodeUtf8(text, pos);
  std::string before = text.substr(0, pos);
  int caretX = x + GetTextWidth(before.c_str(), static_cast<int>(Cp932Length(before)));
  DrawTextDefault(caretX, y, "|", white, 0);
  return 0;
}

}  // namespace kit
