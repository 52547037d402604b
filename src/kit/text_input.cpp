/*
 * Keeps a table of line entry fields, the id of the one active field, and one pending byte buffer
 * that all fields share. The feed calls append typed UTF-8 text and single control bytes for
 * Backspace, Enter and Esc to the pending buffer. Deliver, run once per pump, hands the whole
 * buffer to the active field through Feed and then empties it; when no field is active, the buffer
 * is kept. Feed splits the bytes into whole UTF-8 sequences and applies each one. A field's state
 * is 0 while typing; once Enter or an allowed Esc sets it to 1 or 2, the field takes no more
 * input.
 */
#include "kit/text_input.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <memory>

#include "kit/backend.h"
#include "kit/handles.h"

namespace kit {

namespace {

// Cap on the number of pending bytes, applied by both feed calls.
constexpr size_t kPendingLimit = 256;
constexpr char kBackspace = '\b';
constexpr char kEnter = '\r';
constexpr char kEscape = '\x1b';

struct TextInput {
  int maxChars = 0;
  bool cancelAllowed = false;
  bool halfWidthOnly = false;
  bool numbersOnly = false;
  int state = 0;
  std::string text;  // UTF-8
  int chars = 0;     // characters in text
};

HandleTable<TextInput> inputs;
int activeInput = 0;
std::string pending;

// Length of the UTF-8 sequence starting with byte b; 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char b) {
  // For example, 0xE3 gives 3; continuation bytes 0x80..0xBF, the bytes 0xC0 and 0xC1, and
  // everything from 0xF5 up give 0.
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

void RemoveLastCharacter(TextInput& in) {
  if (in.text.empty()) return;
  size_t end = in.text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(in.text[end]) & 0xC0) == 0x80) --end;
  in.text.erase(end);
  --in.chars;
}

bool Accepts(const TextInput& in, const std::string& ch) {
  unsigned char first = static_cast<unsigned char>(ch[0]);
  // Control bytes never enter the text. Both filters can be set at once, which leaves only digits.
  // Capacity is checked last, so a refused character never counts towards the limit.
  if (ch.size() == 1 && (first < 0x20 || first == 0x7F)) return false;
  if (in.halfWidthOnly && !(ch.size() == 1 && first >= 0x20 && first <= 0x7E)) return false;
  if (in.numbersOnly && !(ch.size() == 1 && first >= '0' && first <= '9')) return false;
  return in.chars < in.maxChars;
}

void Feed(TextInput& in, const std::string& text) {
  size_t i = 0;
  // The loop stops as soon as Enter or an allowed Esc sets the state, so anything later in the
  // same batch is lost when Deliver clears the buffer.
  while (i < text.size() && in.state == 0) {
    size_t len = SequenceLength(static_cast<unsigned char>(text[i]));
    // A byte that cannot start a sequence, or whose sequence would run past the end, is skipped
    // alone, and decoding resumes at the next byte.
    if (len == 0 || i + len > text.size()) {
      ++i;  // a stray byte: skipped
      continue;
    }
    bool whole = true;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) whole = false;
    }
    if (!whole) {
      ++i;
      continue;
    }
    std::string ch = text.substr(i, len);
    i += len;
    // These control bytes come from KeyPressed and act before any filter is applied.
    if (ch[0] == kBackspace) {
      RemoveLastCharacter(in);
    } else if (ch[0] == kEnter) {
      in.state = 1;
    } else if (ch[0] == kEscape) {
      if (in.cancelAllowed) in.state = 2;
    } else if (Accepts(in, ch)) {
      in.text += ch;
      ++in.chars;
    }
  }
}

}  // namespace

int FlushTextInputBuffer() {
  pending.clear();
  return 0;
}

int CreateTextInput(int maxChars, int cancelAllowed, int halfWidthOnly, int numbersOnly) {
  if (maxChars < 1) return -1;
  auto in = std::make_unique<TextInput>();
  in->maxChars = maxChars;
  in->cancelAllowed = cancelAllowed != 0;
  in->halfWidthOnly = halfWidthOnly != 0;
  in->numbersOnly = numbersOnly != 0;
  return inputs.Add(std::move(in));
}

int ActivateTextInput(int input) {
  if (inputs.Get(input) == nullptr) return -1;
  activeInput = input;
  // Switching fields keeps each field's text and state. SDL text input is started only under the
  // SDL backend and only once its video is initialised.
  if (GetBackend() == Backend::Sdl && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StartTextInput();
  return 0;
}

int GetTextInputState(int input) {
  const TextInput* in = inputs.Get(input);
  return in == nullptr ? -1 : in->state;
}

int GetTextInputString(char* buffer, int input) {
  const TextInput* in = inputs.Get(input);
  if (in == nullptr || buffer == nullptr) return -1;
  // Copies text.size() + 1 bytes, NUL included, so the caller's buffer must hold that many.
  std::memcpy(buffer, in->text.c_str(), in->text.size() + 1);
  return 0;
}

int DeleteTextInput(int input) {
  if (!inputs.Remove(input)) return -1;
  // The active id goes back to 0, the value it has at start and after Reset.
  if (activeInput == input) activeInput = 0;
  return 0;
}

bool GetTextInputContent(int input, std::string* text, int* caret) {
  const TextInput* in = inputs.Get(input);
  if (in == nullptr) return false;
  if (text != nullptr) *text = in->text;
  // The caret is always at the end of the text, so it equals the character count.
  if (caret != nullptr) *caret = in->chars;
  return true;
}

namespace text_input_feed {

void Characters(const char* utf8) {
  if (utf8 == nullptr) return;
  size_t n = std::strlen(utf8);
  // A string is taken whole or not at all, so no partial UTF-8 sequence enters the buffer: with
  // 254 bytes waiting, a 3-byte "あ" is dropped.
  if (pending.size() + n > kPendingLimit) return;  // typed far ahead of any field: dropped
  pending.append(utf8, n);
}

void KeyPressed(int code) {
  char c = 0;
  // DirectInput codes: 14 is Backspace, 28 and 156 are Enter, 1 is Esc; any other key returns
  // without adding a byte.
  switch (code) {
    case 14: c = kBackspace; break;
    case 28:
    case 156: c = kEnter; break;
    case 1: c = kEscape; break;
    default: return;
  }
  if (pending.size() < kPendingLimit) pending.push_back(c);
}

void Deliver() {
  TextInput* in = inputs.Get(activeInput);
  if (in == nullptr) return;  // kept until a field is activated or the buffer is flushed
  // A field that has already finished still empties the buffer without taking the bytes in it.
  if (in->state == 0) Feed(*in, pending);
  pending.clear();
}

void Reset() {
  inputs.Clear();
  activeInput = 0;
  pending.clear();
}

}  // namespace text_input_feed

}  // namespace kit
