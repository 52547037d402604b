// Window classes, windows, BUTTON controls and the message loop.
//
// A top-level window is a small SDL window (SDL backend) showing a canvas we paint: the class
// background, then every visible child control, then the keyboard focus. The message loop turns
// SDL's events into the Windows messages the program's procedure and our controls expect; on the
// headless backend the launcher script of kit/headless.h plays the user.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/backend.h"
#include "kit/clock.h"
#include "kit/headless.h"
#include "kit/system.h"
#include "kit/window.h"
#include "kit/x_connection.h"
#include "win32/launcher_labels.h"
#include "win32/win32.h"

// One struct serves as brush, font and icon object, told apart by kind. Stock objects are statics;
// fonts made by CreateFontA are owned by WindowSystem::fonts.
struct HGDIOBJ__ {
  enum Kind { kBrush, kFont, kIcon } kind;
  uint32_t colour;  // brushes
  int height;       // fonts
  bool stock;
};

// The application icon and arrow cursor are each a single fixed object carrying only this id.
struct HICON__ {
  int id;
};

namespace win32 {

namespace {

// A standard frame around a top-level window's client area: 8 px a side, a 31-px caption.
constexpr int kFrameWidth = 16;
// 8 px on each of two sides gives 16; a 31-px caption plus an 8-px bottom edge gives 39. So a
// 400×300 outer request shows a 384×261 client area.
constexpr int kFrameHeight = 39;
// 0x00RRGGBB, as in every colour of this file.
constexpr uint32_t kButtonFace = 0xF0F0F0;

// The case of the name is kept, but lookups ignore ASCII case.
struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HBRUSH background = nullptr;
};

// A window, top-level or child. After destruction it stays in the map with alive false, and Find
// treats it as gone.
struct Window {
  uintptr_t id = 0;
  // Cleared by DestroyWindow. Every lookup through Find skips a window whose flag is false.
  bool alive = true;
  // Set only for the built-in "button" class: ButtonProc handles its messages and proc stays null.
  bool button = false;
  WNDPROC proc = nullptr;
  HBRUSH background = nullptr;
  DWORD style = 0;
  int x = 0, y = 0, w = 0, h = 0;  // children: in the parent's client area; top level: client size
  std::string text;
  HWND parent = nullptr;
  int controlId = 0;
  bool visible = false;
  bool checked = false;
  // True between a mouse-down or space-down and the matching up. Painting shows the pressed colour
  // while it is set.
  bool pressed = false;
  HFONT font = nullptr;
  // Kept in creation order. Painting walks it forwards, hit-testing backwards, so a later child is
  // drawn above and found first.
  std::vector<HWND> children;
  // Top level only.
  SDL_Window* sdl = nullptr;
  // top.w × top.h pixels, rebuilt from scratch by each Paint.
  std::vector<uint32_t> canvas;
  // Set by MarkDirty; PaintDirty and GetWindowPixels repaint when it is set.
  bool dirty = true;
};

// All window state lives in this one object.
struct WindowSystem {
  std::vector<WindowClass> classes;
  // Keyed by id. This file never removes an entry, so a dead window's HWND is never reused and
  // Find can reject it through alive.
  std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
  // Ids start at 0x100 and grow by 4, giving 0x100, 0x104, and so on; a newer window always has a
  // larger id.
  uintptr_t nextId = 0x100;
  // A FIFO that GetMessageA drains from the front.
  std::deque<MSG> posted;
  HWND focus = nullptr;
  // The button that took the mouse on button-down. The matching button-up goes to it even when
  // released outside it.
  HWND capture = nullptr;
  // Owns every font from CreateFontA until DeleteObject erases it; controls keep only raw pointers
  // into it.
  std::vector<std::unique_ptr<HGDIOBJ__>> fonts;
  // The count of live SDL windows. GetMessageA ends the loop when no top-level window is left and
  // this is zero.
  int sdlWindows = 0;
  LabelPainter painter = PaintLabelWithKitFont;
};

WindowSystem& System() {
  static WindowSystem system;
  return system;
}

// Indexed directly by GetStockObject; the last entry (NULL_BRUSH) is white.
HGDIOBJ__ stockBrushes[] = {
    {HGDIOBJ__::kBrush, 0xFFFFFF, 0, true}, {HGDIOBJ__::kBrush, 0xC0C0C0, 0, true},
    {HGDIOBJ__::kBrush, 0x808080, 0, true}, {HGDIOBJ__::kBrush, 0x404040, 0, true},
    {HGDIOBJ__::kBrush, 0x000000, 0, true}, {HGDIOBJ__::kBrush, 0xFFFFFF, 0, true},
};
// The brush DefWindowProcA returns for WM_CTLCOLORSTATIC, so check boxes and radios default to the
// face colour.
HGDIOBJ__ faceBrush{HGDIOBJ__::kBrush, kButtonFace, 0, true};
HICON__ applicationIcon{32512};
HICON__ arrowCursor{32512};

// Compares with ASCII-only case folding. A null b is never equal, and a length mismatch returns
// before any byte is read.
bool EqualNoCase(const std::string& a, const char* b) {
  if (b == nullptr || a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

HWND ToHwnd(const Window& w) { return reinterpret_cast<HWND>(w.id); }

// Returns null for a null or unknown handle, and for a window already destroyed.
Window* Find(HWND hwnd) {
  auto& windows = System().windows;
  auto it = windows.find(reinterpret_cast<uintptr_t>(hwnd));
  if (it == windows.end() || !it->second->alive) return nullptr;
  return it->second.get();
}

// Climbs the parent links. The result is null if any parent on the way is dead or unknown.
Window* TopLevelOf(Window* w) {
  while (w != nullptr && w->parent != nullptr) w = Find(w->parent);
  return w;
}

// Only top-level windows own a canvas, so a change to a child marks its top-level window.
void MarkDirty(Window* w) {
  if (Window* top = TopLevelOf(w)) top->dirty = true;
}

uint32_t BrushColour(HGDIOBJ brush, uint32_t fallback) {
  if (brush == nullptr || brush->kind != HGDIOBJ__::kBrush) return fallback;
  return brush->colour;
}

// Only the six stock brushes and faceBrush count. Anything else a parent returns from
// WM_CTLCOLORSTATIC, such as 0 or a font, leaves the face colour in place.
bool IsBrush(HGDIOBJ object) {
  for (auto& b : stockBrushes) {
    if (object == &b) return true;
  }
  return object == &faceBrush;
}

LONG ButtonType(const Window& b) { return static_cast<LONG>(b.style) & BS_TYPEMASK; }
bool IsRadio(const Window& b) {
  return b.button && (ButtonType(b) == BS_RADIOBUTTON || ButtonType(b) == BS_AUTORADIOBUTTON);
}
bool IsCheck(const Window& b) {
  return b.button && (ButtonType(b) == BS_CHECKBOX || ButtonType(b) == BS_AUTOCHECKBOX);
}

// ---- painting ----

struct Canvas {
  // Borrowed pixels, rows of w, owned by the top-level window's canvas.
  uint32_t* px;
  int w, h;
  // Fills the half-open box [x1,x2)×[y1,y2) clipped to the canvas. std::max(x1, x2) keeps the end
  // from falling before the start when the clipped box is empty.
  void Fill(int x1, int y1, int x2, int y2, uint32_t c) const {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, w);
    y2 = std::min(y2, h);
    for (int y = y1; y < y2; ++y)
      std::fill(px + static_cast<size_t>(y) * w + x1,
                px + static_cast<size_t>(y) * w + std::max(x1, x2), c);
  }
  void Put(int x, int y, uint32_t c) const {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
  }
  // A one-pixel outline lying just inside the half-open box.
  void Frame(int x1, int y1, int x2, int y2, uint32_t c) const {
    Fill(x1, y1, x2, y1 + 1, c);
    Fill(x1, y2 - 1, x2, y2, c);
    Fill(x1, y1, x1 + 1, y2, c);
    Fill(x2 - 1, y1, x2, y2, c);
  }
  void DottedFrame(int x1, int y1, int x2, int y2, uint32_t c) const {
    // Every other pixel along each edge, starting at the corner.
    for (int x = x1; x < x2; x += 2) {
      Put(x, y1, c);
      Put(x, y2 - 1, c);
    }
    for (int y = y1; y < y2; y += 2) {
      Put(x1, y, c);
      Put(x2 - 1, y, c);
    }
  }
  // A disc of radius r (pixel centres within r) around (cx + 0.5, cy + 0.5).
  void Disc(int cx, int cy, double r, uint32_t c) const {
    // ir bounds the square tested. For r = 6.5, ir = 7, so a 15×15 square is checked pixel by
    // pixel.
    int ir = static_cast<int>(r) + 1;
    for (int y = -ir; y <= ir; ++y) {
      for (int x = -ir; x <= ir; ++x) {
        if (x * x + y * y <= r * r) Put(cx + x, cy + y, c);
      }
    }
  }
};

// The height of the control's font; 0 (the default size) when it has none or it was deleted.
int FontHeight(const Window& b) {
  // Searches the owned fonts by address, so a deleted font is no longer found.
  for (const auto& f : System().fonts) {
    if (f.get() == b.font) return f->height;
  }
  return 0;
}

// Draws one visible button into its top-level window's canvas at the button's own x and y, which
// are parent-relative.
void PaintButton(const Canvas& cv, Window& b, bool focused) {
  Window* parent = Find(b.parent);
  int x1 = b.x, y1 = b.y, x2 = b.x + b.w, y2 = b.y + b.h;
  LabelCanvas lc{cv.px, cv.w, cv.h};
  if (IsRadio(b) || IsCheck(b)) {
    // The parent chooses the background behind the label.
    uint32_t back = kButtonFace;
    if (parent != nullptr) {
      // This runs the program's procedure, which may change or destroy windows before painting
      // continues.
      LRESULT r = SendMessageA(b.parent, WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(ToHwnd(b)));
      HGDIOBJ brush = reinterpret_cast<HGDIOBJ>(r);
      if (IsBrush(brush)) back = BrushColour(brush, kButtonFace);
    }
    if (Find(ToHwnd(b)) == nullptr) return;  // the parent's procedure destroyed it
    cv.Fill(x1, y1, x2, y2, back);
    // The box or circle is centred 6 px from the left edge and halfway down; the label starts 18
    // px in.
    int cx = x1 + 6, cy = y1 + b.h / 2;
    if (IsRadio(b)) {
      // A dark ring 1.2 px wide, then the white or pressed fill, then a 3-px dot when checked.
      cv.Disc(cx, cy, 6.5, 0x333333);
      cv.Disc(cx, cy, 5.3, b.pressed ? 0xCCE4F7 : 0xFFFFFF);
      if (b.checked) cv.Disc(cx, cy, 3.0, 0x1A1A1A);
    } else {
      // A 13-px dark square with an 11-px fill inside and a 7-px mark when checked.
      cv.Fill(cx - 6, cy - 6, cx + 7, cy + 7, 0x333333);
      cv.Fill(cx - 5, cy - 5, cx + 6, cy + 6, b.pressed ? 0xCCE4F7 : 0xFFFFFF);
      if (b.checked) cv.Fill(cx - 3, cy - 3, cx + 4, cy + 4, 0x1A1A1A);
    }
    DrawLauncherLabel(lc,
                      {x1 + 18, y1, b.w - 18, b.h, b.text.c_str(), FontHeight(b), 0x000000, false});
    // The focus outline goes around the label only, and its right edge is clipped to the canvas.
    if (focused) cv.DottedFrame(x1 + 15, y1 + 3, std::min(x2, cv.w) - 1, y2 - 3, 0x000000);
  } else {
    bool isDefault = ButtonType(b) == BS_DEFPUSHBUTTON;
    cv.Fill(x1, y1, x2, y2, b.pressed ? 0xCCE4F7 : 0xE1E1E1);
    // The blue edge marks the default button, or the focused one; other push buttons get a grey
    // edge.
    uint32_t edge = isDefault || focused ? 0x0078D7 : 0xADADAD;
    cv.Frame(x1, y1, x2, y2, edge);
    if (isDefault) cv.Frame(x1 + 1, y1 + 1, x2 - 1, y2 - 1, edge);
    DrawLauncherLabel(lc, {x1, y1, b.w, b.h, b.text.c_str(), FontHeight(b), 0x000000, true});
    if (focused) cv.DottedFrame(x1 + 3, y1 + 3, x2 - 3, y2 - 3, 0x000000);
  }
}

// dirty is cleared before painting, so a MarkDirty raised during painting (by a parent's
// WM_CTLCOLORSTATIC handler, say) asks for another pass.
void Paint(Window& top) {
  top.dirty = false;
  top.canvas.assign(static_cast<size_t>(top.w) * top.h, BrushColour(top.background, 0xFFFFFF));
  Canvas cv{top.canvas.data(), top.w, top.h};
  // A copy, because a parent's procedure may destroy children while the loop runs.
  std::vector<HWND> children = top.children;
  for (HWND child : children) {
    Window* c = Find(child);
    if (c != nullptr && c->visible && c->button) PaintButton(cv, *c, System().focus == child);
  }
  // Checked after the children are drawn, because those messages can destroy this window too.
  if (!top.alive || top.sdl == nullptr) return;
  SDL_Surface* surface = SDL_GetWindowSurface(top.sdl);
  if (surface == nullptr) return;
  // Copies only the part where surface and canvas overlap. The source pitch is top.w × 4 bytes,
  // one 32-bit pixel each.
  int w = std::min(surface->w, top.w), h = std::min(surface->h, top.h);
  if (w > 0 && h > 0) {
    // SDL's RGB888 is a 32-bit 0x00RRGGBB pixel, the canvas format.
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, top.canvas.data(), top.w * 4,
                      surface->format->format, surface->pixels, surface->pitch);
  }
  SDL_UpdateWindowSurface(top.sdl);
}

// The windows are collected first because painting can create or destroy windows, and the map must
// not change while it is iterated.
void PaintDirty() {
  std::vector<Window*> tops;
  for (auto& [id, w] : System().windows) {
    if (w->alive && w->parent == nullptr && w->visible && w->dirty) tops.push_back(w.get());
  }
  for (Window* w : tops) {
    if (w->alive) Paint(*w);
  }
}

// ---- controls ----

std::vector<Window*> Siblings(const Window& b) {
  // Every visible live child of the parent, b itself included when visible, in creation order.
  std::vector<Window*> out;
  if (Window* parent = Find(b.parent)) {
    for (HWND h : parent->children) {
      if (Window* c = Find(h); c != nullptr && c->visible) out.push_back(c);
    }
  }
  return out;
}

// Updates the check state, then notifies the parent with WM_COMMAND and BN_CLICKED.
void Click(Window& b) {
  HWND self = ToHwnd(b);
  // Treats all visible auto radio buttons under one parent as a single group; WS_GROUP is not
  // consulted.
  if (ButtonType(b) == BS_AUTORADIOBUTTON) {
    for (Window* s : Siblings(b)) {
      if (s != &b && s->button && ButtonType(*s) == BS_AUTORADIOBUTTON) s->checked = false;
    }
    b.checked = true;
  } else if (ButtonType(b) == BS_AUTOCHECKBOX) {
    b.checked = !b.checked;
  }
  // Marked before the notification, because the parent's handler may destroy the button.
  MarkDirty(&b);
  SendMessageA(b.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.controlId), BN_CLICKED),
               reinterpret_cast<LPARAM>(self));
}

// Moves the focus within the parent's controls: step +1 / -1, radios only when radiosOnly.
Window* Neighbour(Window& b, int step, bool radiosOnly) {
  // Returns null when b is not among the visible siblings; returns b itself when it is the only
  // candidate.
  std::vector<Window*> list;
  for (Window* s : Siblings(b)) {
    if (!radiosOnly || IsRadio(*s)) list.push_back(s);
  }
  auto it = std::find(list.begin(), list.end(), &b);
  if (list.empty() || it == list.end()) return nullptr;
  long n = static_cast<long>(list.size());
  // Wraps around. With 3 entries, index 0 and step -1 give (0 - 1 + 3) % 3 = 2, the last.
  long i = ((it - list.begin()) + step + n) % n;
  return list[static_cast<size_t>(i)];
}

// Every button type shares this procedure. Messages it does not handle go to DefWindowProcA.
LRESULT ButtonProc(Window& b, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND self = ToHwnd(b);
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CREATE: return 0;
    case WM_SETFONT:
      b.font = reinterpret_cast<HFONT>(wParam);
      MarkDirty(&b);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(b.font);
    case BM_GETCHECK: return b.checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      // Any value other than BST_CHECKED unchecks; other radios in the group are left as they are.
      b.checked = wParam == BST_CHECKED;
      MarkDirty(&b);
      return 0;
    case BM_CLICK: Click(b); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: MarkDirty(&b); return 0;
    // Takes the mouse capture and the focus, and shows the pressed look until the button-up.
    case WM_LBUTTONDOWN:
      b.pressed = true;
      System().capture = self;
      SetFocus(self);
      MarkDirty(&b);
      return 0;
    case WM_LBUTTONUP: {
      if (System().capture == self) System().capture = nullptr;
      // A button-up with no press before it, such as a release dragged in from elsewhere, does
      // nothing.
      if (!b.pressed) return 0;
      b.pressed = false;
      MarkDirty(&b);
      // The coordinates are relative to the button. The int16_t cast keeps a release left of or
      // above it negative, so it falls outside the box.
      int px = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
      int py = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
      // Releasing outside the button cancels the click.
      if (px >= 0 && py >= 0 && px < b.w && py < b.h) Click(b);
      return 0;
    }
    case WM_KEYDOWN:
      switch (wParam) {
        // Space only presses the button; the click comes on WM_KEYUP.
        case VK_SPACE:
          b.pressed = true;
          MarkDirty(&b);
          return 0;
        case VK_RETURN:
          // Clicks the first visible default push button under the same parent, which may be this
          // button itself.
          for (Window* s : Siblings(b)) {
            if (s->button && ButtonType(*s) == BS_DEFPUSHBUTTON) {
              Click(*s);
              return 0;
            }
          }
          return 0;
        case VK_UP:
        case VK_LEFT:
        case VK_DOWN:
        case VK_RIGHT: {
          // Up and Left step backwards; Down and Right step forwards.
          int step = (wParam == VK_UP || wParam == VK_LEFT) ? -1 : 1;
          // From a radio button the arrows cycle through radios only; from any other button they
          // cycle through every visible control.
          Window* next = Neighbour(b, step, IsRadio(b));
          if (next == nullptr || next == &b) return 0;
          HWND nextHwnd = ToHwnd(*next);
          SetFocus(nextHwnd);
          // Arrows within a group of radio buttons select as they move.
          if (Window* n = Find(nextHwnd); n != nullptr && ButtonType(*n) == BS_AUTORADIOBUTTON)
            Click(*n);
          return 0;
        }
        case VK_TAB:
          // Tab moves forward only and wraps past the last control. Shift is not read.
          if (Window* next = Neighbour(b, 1, false)) SetFocus(ToHwnd(*next));
          return 0;
        default: return 0;
      }
    case WM_KEYUP:
      if (wParam == VK_SPACE && b.pressed) {
        b.pressed = false;
        MarkDirty(&b);
        Click(b);
      }
      return 0;
    default: return DefWindowProcA(self, message, wParam, lParam);
  }
}

// Routes a message to its window: a dead or unknown window gets 0, and buttons go to ButtonProc
// whatever class was asked for.
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  if (w->button) return ButtonProc(*w, message, wParam, lParam);
  if (w->proc == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  return w->proc(hwnd, message, wParam, lParam);
}

// ---- input ----

void Post(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  // The handle may be null; GetMessageA still returns such a message, and DispatchMessageA drops
  // it.
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<DWORD>(kit::NowMs());
  System().posted.push_back(m);
}

// The live top-level window with the lowest id, which is the earliest created.
Window* FirstTopLevel() {
  Window* best = nullptr;
  for (auto& [id, w] : System().windows) {
    if (w->alive && w->parent == nullptr && (best == nullptr || w->id < best->id)) best = w.get();
  }
  return best;
}

// Searches backwards, so where children overlap the later one wins. The coordinates are in the
// top-level window's client area.
Window* ChildAt(Window& top, int x, int y) {
  for (auto it = top.children.rbegin(); it != top.children.rend(); ++it) {
    Window* c = Find(*it);
    if (c != nullptr && c->visible && x >= c->x && y >= c->y && x < c->x + c->w && y < c->y + c->h)
      return c;
  }
  return nullptr;
}

// Makes coordinates relative to the target. For example, a click at (120, 45) on a child at (100,
// 40) becomes (20, 5); a captured child can get negative values, carried as int16_t.
LPARAM PointIn(const Window& target, const Window& top, int x, int y) {
  int dx = &target == &top ? 0 : target.x, dy = &target == &top ? 0 : target.y;
  return MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(x - dx)),
                    static_cast<WORD>(static_cast<int16_t>(y - dy)));
}

// Keys go to the focused control when it belongs to this top-level window, else to the window
// itself.
HWND KeyTarget(Window& top) {
  HWND f = System().focus;
  Window* fw = Find(f);
  return fw != nullptr && TopLevelOf(fw) == &top ? f : ToHwnd(top);
}

// One step of the scripted launcher user (headless, or no display).
void ScriptStep(Window& top) {
  // Each call takes the next scripted step, one per pass of GetMessageA when no message is
  // waiting.
  kit::headless::LauncherStep step = kit::headless::NextLauncherStep();
  switch (step.kind) {
    case kit::headless::LauncherStep::kClick:
      for (HWND h : top.children) {
        Window* c = Find(h);
        if (c != nullptr && c->visible && c->controlId == step.value) {
          // (1, 1) lies inside any control at least 2 px square, so the pair makes a full click
          // through ButtonProc.
          Post(h, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
          Post(h, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
          return;
        }
      }
      return;  // no such control: the click lands on nothing
    case kit::headless::LauncherStep::kKey: {
      HWND target = KeyTarget(top);
      Post(target, WM_KEYDOWN, static_cast<WPARAM>(step.value));
      Post(target, WM_KEYUP, static_cast<WPARAM>(step.value));
      return;
    }
    // Goes the same way as the window's close box: SC_CLOSE, then DefWindowProcA's WM_CLOSE, then
    // DestroyWindow unless the procedure handles it.
    case kit::headless::LauncherStep::kClose: Post(ToHwnd(top), WM_SYSCOMMAND, SC_CLOSE); return;
  }
}

// 0 means the key has no message and is dropped.
WPARAM VirtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    default: return 0;
  }
}

// Maps SDL's window id back to our live top-level window; null for a window not ours or already
// closed.
Window* BySdlId(Uint32 id) {
  for (auto& [key, w] : System().windows) {
    if (w->alive && w->sdl != nullptr && SDL_GetWindowID(w->sdl) == id) return w.get();
  }
  return nullptr;
}

// The next SDL event, waiting at most timeoutMs for one. On X the wait is on the display
// connection itself: SDL's own wait has the next event wake it by sending a message to one of our
// windows through a second connection, and the server can read that message after the window is
// destroyed (the launcher's, closed by that very event), an error Xlib would end the program on.
bool NextSdlEvent(SDL_Event* ev, int timeoutMs) {
  // An event already queued is taken without waiting.
  if (SDL_PollEvent(ev) != 0) return true;
  // Any live SDL window will do; it is null when none is open.
  SDL_Window* any = nullptr;
  for (auto& [id, w] : System().windows) {
    if (w->alive && w->sdl != nullptr) any = w->sdl;
  }
  // If the connection wait reports a negative result, SDL's own timed wait is used instead.
  if (kit::x_connection::WaitForInput(any, timeoutMs) < 0) {
    return SDL_WaitEventTimeout(ev, timeoutMs) != 0;
  }
  return SDL_PollEvent(ev) != 0;
}

// Turns SDL events into posted messages; waits a little for one. False when SDL asked the program
// to end and no window is left to close.
bool PumpSdl() {
  SDL_Event ev;
  // With no event within 50 ms it still returns true, so GetMessageA goes round again, repainting
  // and re-checking for a quit.
  if (!NextSdlEvent(&ev, 50)) return true;
  do {
    switch (ev.type) {
      // Each open top-level window is sent SC_CLOSE. Only when none is left does the loop end from
      // here.
      case SDL_QUIT: {
        bool any = false;
        for (auto& [id, w] : System().windows) {
          if (w->alive && w->parent == nullptr) {
            Post(ToHwnd(*w), WM_SYSCOMMAND, SC_CLOSE);
            any = true;
          }
        }
        if (!any) return false;
        break;
      }
      case SDL_WINDOWEVENT:
        if (Window* top = BySdlId(ev.window.windowID)) {
          if (ev.window.event == SDL_WINDOWEVENT_CLOSE) Post(ToHwnd(*top), WM_SYSCOMMAND, SC_CLOSE);
          if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
              ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // The canvas is repainted on the next pass of GetMessageA.
            top->dirty = true;
          }
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Middle and right buttons are ignored.
        if (ev.button.button != SDL_BUTTON_LEFT) break;
        Window* top = BySdlId(ev.button.windowID);
        if (top == nullptr) break;
        Window* target = nullptr;
        // A button-up goes to the capturing control first, so ButtonProc sees a release outside it
        // and cancels the click.
        if (ev.type == SDL_MOUSEBUTTONUP) target = Find(System().capture);
        if (target == nullptr) target = ChildAt(*top, ev.button.x, ev.button.y);
        if (target == nullptr) target = top;
        Post(ToHwnd(*target), ev.type == SDL_MOUSEBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0,
             PointIn(*target, *top, ev.button.x, ev.button.y));
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // A key that comes before the window has been told it has the focus belongs to it all the
        // same.
        Window* top = BySdlId(ev.key.windowID);
        // With the window id unknown, the earliest top-level window takes the key.
        if (top == nullptr) top = FirstTopLevel();
        WPARAM vk = VirtualKey(ev.key.keysym.sym);
        if (top == nullptr || vk == 0) break;
        Post(KeyTarget(*top), ev.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, vk);
        break;
      }
      default: break;
    }
  } while (SDL_PollEvent(&ev) != 0);
  return true;
}

// Registered with atexit once the video subsystem is started.
void ReleaseVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OpenSdlWindow(Window& top, const char* title) {
  // On the headless backend no SDL window is made; the window is played by its script.
  if (kit::IsHeadless()) return false;
  // Before the process's first SDL window: SDL decides then, once, how surfaces are presented.
  kit::window_internal::UsePresentationWithoutGl();
  // Without this, closing the launcher's SDL window would make SDL post a quit. Click-through lets
  // the first click on an unfocused window reach the control.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Video is started once per process. A failure leaves the flag false, so the next window tries
  // again.
  static bool videoHeld = false;
  if (!videoHeld) {
    kit::x_connection::GuardBeforeVideo();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "win32: no display (%s); the window answers its script\n",
                   SDL_GetError());
      return false;
    }
    videoHeld = true;
    std::atexit(ReleaseVideo);
    kit::x_connection::GuardAfterVideo();
  }
  // Created hidden; ShowWindow shows it.
  top.sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, top.w, top.h,
                             SDL_WINDOW_HIDDEN);
  if (top.sdl == nullptr) {
    std::fprintf(stderr, "win32: cannot open a window (%s); the window answers its script\n",
                 SDL_GetError());
    return false;
  }
  ++System().sdlWindows;
  return true;
}

// Does nothing for a window without an SDL window, such as a child or a scripted window.
void CloseSdlWindow(Window& top) {
  if (top.sdl == nullptr) return;
  kit::x_connection::NoteWindowClosing(top.sdl);
  SDL_DestroyWindow(top.sdl);
  top.sdl = nullptr;
  --System().sdlWindows;
  // The video stays open: the game window opens next, on the same display connection.
}

}  // namespace

void SetLabelPainter(LabelPainter painter) { System().painter = painter; }

// Empty or null text is never passed to the painter.
void DrawLauncherLabel(const LabelCanvas& canvas, const LabelRequest& label) {
  if (System().painter != nullptr && label.text != nullptr && label.text[0] != '\0')
    System().painter(canvas, label);
}

// A stale or never-painted canvas is painted first, so the copy matches what would be on screen.
bool GetWindowPixels(HWND window, std::vector<uint32_t>* pixels, int* width, int* height) {
  Window* w = Find(window);
  if (w == nullptr || w->parent != nullptr) return false;
  if (w->dirty || w->canvas.empty()) Paint(*w);
  if (pixels != nullptr) *pixels = w->canvas;
  if (width != nullptr) *width = w->w;
  if (height != nullptr) *height = w->h;
  return true;
}

}  // namespace win32

using win32::System;

// Returns 0 for a missing name or procedure, or for a name already registered in any case.
// Otherwise the atom is 0xC000 plus the new count, so the first class gets 0xC001.
ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
      windowClass->lpfnWndProc == nullptr)
    return 0;
  auto& classes = System().classes;
  for (const auto& c : classes) {
    if (win32::EqualNoCase(c.name, windowClass->lpszClassName)) return 0;  // already registered
  }
  classes.push_back({windowClass->lpszClassName, windowClass->style, windowClass->lpfnWndProc,
                     windowClass->hbrBackground});
  return static_cast<ATOM>(0xC000 + classes.size());
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  using win32::Window;
  auto& sys = System();
  bool child = (style & WS_CHILD) != 0;
  Window* parentWindow = win32::Find(parent);
  if (child && parentWindow == nullptr) return nullptr;
  auto w = std::make_unique<Window>();
  // The "button" name needs no registration and ignores any class registered under that name.
  if (win32::EqualNoCase("button", className)) {
    w->button = true;
  } else {
    auto it = std::find_if(
        sys.classes.begin(), sys.classes.end(),
        [&](const win32::WindowClass& c) { return win32::EqualNoCase(c.name, className); });
    if (it == sys.classes.end()) return nullptr;
    w->proc = it->proc;
    w->background = it->background;
  }
  w->id = sys.nextId;
  sys.nextId += 4;
  w->style = style;
  w->text = windowName != nullptr ? windowName : "";
  if (child) {
    w->parent = parent;
    // For a child the menu argument carries the control id, as GetDlgItem expects.
    w->controlId = static_cast<int>(reinterpret_cast<uintptr_t>(menu));
    w->x = x;
    w->y = y;
    w->w = std::max(width, 0);
    w->h = std::max(height, 0);
    w->visible = (style & WS_VISIBLE) != 0;
  } else {
    // The outer size asked for, less a standard frame, is the client area we show.
    int outerW = width == CW_USEDEFAULT ? 640 : width,
        outerH = height == CW_USEDEFAULT ? 480 : height;
    // For example, CW_USEDEFAULT in both sizes gives 640×480 outer, so the client area is 624×441.
    // Never less than 1×1.
    w->w = std::max(outerW - win32::kFrameWidth, 1);
    w->h = std::max(outerH - win32::kFrameHeight, 1);
    w->x = x;
    w->y = y;
  }
  HWND hwnd = reinterpret_cast<HWND>(w->id);
  Window* raw = w.get();
  // Added to the map before any message is sent, so Find works inside the creation handlers.
  sys.windows.emplace(w->id, std::move(w));
  if (child) {
    parentWindow->children.push_back(hwnd);
    win32::MarkDirty(raw);
  } else {
    // When no SDL window can be opened, sdl stays null and GetMessageA drives the window from the
    // script.
    win32::OpenSdlWindow(*raw, windowName != nullptr ? windowName : "");
  }
  // This initialisation relies on CREATESTRUCTA's field order: height, then width, then y, then x.
  CREATESTRUCTA cs{
      param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
      windowName, className, exStyle};
  if (win32::Deliver(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == FALSE ||
      win32::Deliver(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // Destroying the window sends WM_DESTROY and WM_NCDESTROY even though creation failed.
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (win32::Find(hwnd) == nullptr) return nullptr;  // destroyed while being created
  // Showing runs ShowWindow's initial-focus choice.
  if (!child && (style & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

// Order: WM_DESTROY to this window, then each child destroyed in turn, then WM_NCDESTROY, and only
// then marked dead.
BOOL DestroyWindow(HWND window) {
  win32::Window* w = win32::Find(window);
  if (w == nullptr) return FALSE;
  win32::Deliver(window, WM_DESTROY, 0, 0);
  // Each child's DestroyWindow erases it from this list while the parent is still alive, so the
  // loop walks a copy.
  std::vector<HWND> children = w->children;
  for (HWND c : children) DestroyWindow(c);
  win32::Deliver(window, WM_NCDESTROY, 0, 0);
  w->alive = false;
  auto& sys = System();
  // Focus and capture are dropped without a WM_KILLFOCUS.
  if (sys.focus == window) sys.focus = nullptr;
  if (sys.capture == window) sys.capture = nullptr;
  if (win32::Window* parent = win32::Find(w->parent)) {
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
    win32::MarkDirty(parent);
  }
  win32::CloseSdlWindow(*w);
  // Messages still queued for it go nowhere.
  return TRUE;
}

BOOL IsWindow(HWND window) { return win32::Find(window) != nullptr ? TRUE : FALSE; }

// Returns the previous visibility, not whether the call succeeded.
BOOL ShowWindow(HWND window, int showCommand) {
  win32::Window* w = win32::Find(window);
  if (w == nullptr) return FALSE;
  BOOL was = w->visible ? TRUE : FALSE;
  w->visible = showCommand != SW_HIDE;
  win32::MarkDirty(w);
  if (w->parent == nullptr) {
    if (w->sdl != nullptr) {
      if (w->visible) {
        SDL_ShowWindow(w->sdl);
      } else {
        SDL_HideWindow(w->sdl);
      }
    }
    // The keyboard starts on the checked radio button, else the default button, else the first
    // control.
    if (w->visible && win32::Find(System().focus) == nullptr) {
      HWND first = nullptr, def = nullptr, checked = nullptr;
      for (HWND h : w->children) {
        win32::Window* c = win32::Find(h);
        if (c == nullptr || !c->visible) continue;
        if (first == nullptr) first = h;
        if (c->button && win32::ButtonType(*c) == BS_DEFPUSHBUTTON && def == nullptr) def = h;
        if (win32::IsRadio(*c) && c->checked && checked == nullptr) checked = h;
      }
      HWND target = checked != nullptr ? checked : def != nullptr ? def : first;
      if (target != nullptr) SetFocus(target);
    }
  }
  return was;
}

// Sends WM_PAINT to the procedure, then paints the top-level canvas at once if that window is
// visible.
BOOL UpdateWindow(HWND window) {
  win32::Window* w = win32::Find(window);
  if (w == nullptr) return FALSE;
  win32::Deliver(window, WM_PAINT, 0, 0);
  if (win32::Window* top = win32::TopLevelOf(win32::Find(window)); top != nullptr && top->visible)
    win32::Paint(*top);
  return TRUE;
}

// For a top-level window the position is stored and passed to SDL, but its size never changes
// here.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  win32::Window* w = win32::Find(window);
  if (w == nullptr) return FALSE;
  if ((flags & SWP_NOMOVE) == 0) {
    w->x = x;
    w->y = y;
    if (w->sdl != nullptr) SDL_SetWindowPosition(w->sdl, x, y);
  }
  if ((flags & SWP_NOSIZE) == 0 && w->parent != nullptr) {
    w->w = std::max(cx, 0);
    w->h = std::max(cy, 0);
  }
  // Only HWND_TOPMOST and HWND_NOTOPMOST have an effect; other insertAfter values are ignored.
  if ((flags & SWP_NOZORDER) == 0 && w->sdl != nullptr) {
    if (insertAfter == HWND_TOPMOST) SDL_SetWindowAlwaysOnTop(w->sdl, SDL_TRUE);
    if (insertAfter == HWND_NOTOPMOST) SDL_SetWindowAlwaysOnTop(w->sdl, SDL_FALSE);
  }
  if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(window, SW_SHOW);
  win32::MarkDirty(w);
  return TRUE;
}

// Returns the first child, live or not yet checked by the caller, whose control id matches; the
// result is null when there is none.
HWND GetDlgItem(HWND dialog, int id) {
  win32::Window* d = win32::Find(dialog);
  if (d == nullptr) return nullptr;
  for (HWND h : d->children) {
    win32::Window* c = win32::Find(h);
    if (c != nullptr && c->controlId == id) return h;
  }
  return nullptr;
}

// Other radios in the group are not cleared. The call returns TRUE for any existing control, push
// buttons included.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  win32::Window* c = win32::Find(GetDlgItem(dialog, id));
  if (c == nullptr) return FALSE;
  // Only check boxes and radio buttons hold a check; a push button ignores it.
  if (win32::IsRadio(*c) || win32::IsCheck(*c)) {
    c->checked = check == BST_CHECKED;
    win32::MarkDirty(c);
  }
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  win32::Window* c = win32::Find(GetDlgItem(dialog, id));
  return c != nullptr && c->checked ? BST_CHECKED : BST_UNCHECKED;
}

// Setting the focus to the window that already has it sends no messages. An unknown handle clears
// the focus. WM_KILLFOCUS goes out before WM_SETFOCUS.
HWND SetFocus(HWND window) {
  auto& sys = System();
  HWND old = sys.focus;
  if (old == window) return old;
  sys.focus = win32::Find(window) != nullptr ? window : nullptr;
  if (win32::Find(old) != nullptr)
    win32::Deliver(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(sys.focus), 0);
  if (sys.focus != nullptr)
    win32::Deliver(sys.focus, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return System().focus; }

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return win32::Deliver(window, message, wParam, lParam);
}

// A null handle is allowed (GetMessageA returns it unrouted); a dead or unknown window is refused.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window != nullptr && win32::Find(window) == nullptr) return FALSE;
  win32::Post(window, message, wParam, lParam);
  return TRUE;
}

// WM_CLOSE destroys the window. A procedure that wants to stay open must handle WM_CLOSE or
// SC_CLOSE itself.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_CTLCOLORSTATIC: return reinterpret_cast<LRESULT>(&win32::faceBrush);
    case WM_ERASEBKGND: return TRUE;
    default: return 0;
  }
}

// Each pass: queued messages first, then the kit's posted quit, then painting, then the end check,
// then one script step or one SDL pump.
BOOL GetMessageA(MSG* msg, HWND, UINT, UINT) {
  auto& sys = System();
  for (;;) {
    while (!sys.posted.empty()) {
      MSG m = sys.posted.front();
      sys.posted.pop_front();
      // WM_QUIT is returned even when it is addressed to a window.
      if (m.message == WM_QUIT) {
        *msg = m;
        return FALSE;
      }
      if (m.hwnd != nullptr && win32::Find(m.hwnd) == nullptr) continue;  // its window is gone
      *msg = m;
      return TRUE;
    }
    int code = 0;
    // PostQuitMessage goes through the kit, so a quit posted by game code also ends this loop.
    if (kit::TakePostedQuit(&code)) {
      *msg = MSG{};
      msg->message = WM_QUIT;
      msg->wParam = static_cast<WPARAM>(static_cast<intptr_t>(code));
      return FALSE;
    }
    // Painting happens here, just before waiting, so the screen shows every message handled so
    // far.
    win32::PaintDirty();
    win32::Window* top = win32::FirstTopLevel();
    // On the SDL backend, scripted top-level windows ending leaves sdlWindows at zero, which also
    // ends the loop.
    if (top == nullptr && (kit::IsHeadless() || sys.sdlWindows == 0)) {
      // No window is left that could ever produce a message: the loop is over.
      *msg = MSG{};
      msg->message = WM_QUIT;
      return FALSE;
    }
    // A top-level window without an SDL window, whether headless or after a display failure,
    // advances its script one step.
    if (top != nullptr && (kit::IsHeadless() || top->sdl == nullptr)) {
      win32::ScriptStep(*top);
      continue;
    }
    if (!win32::PumpSdl()) {
      *msg = MSG{};
      msg->message = WM_QUIT;
      return FALSE;
    }
  }
}

// Our controls read WM_KEYDOWN themselves, so no character messages are made.
BOOL TranslateMessage(const MSG*) { return FALSE; }

// A message with a null handle is dropped. After a dispatched WM_PAINT, the window's top-level
// canvas is repainted.
LRESULT DispatchMessageA(const MSG* msg) {
  if (msg == nullptr || msg->hwnd == nullptr) return 0;
  LRESULT r = win32::Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT) {
    if (win32::Window* top = win32::TopLevelOf(win32::Find(msg->hwnd))) win32::Paint(*top);
  }
  return r;
}

// The quit reaches GetMessageA through kit::TakePostedQuit.
void PostQuitMessage(int exitCode) { kit::PostQuit(exitCode); }

// Indices outside WHITE_BRUSH to NULL_BRUSH give null.
HGDIOBJ GetStockObject(int which) {
  if (which < WHITE_BRUSH || which > NULL_BRUSH) return nullptr;
  return &win32::stockBrushes[which];
}

// A negative height is taken as its absolute value: -14 and 14 both give a 14-px font.
HFONT CreateFontA(int height, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, LPCSTR) {
  auto font = std::make_unique<HGDIOBJ__>(
      HGDIOBJ__{HGDIOBJ__::kFont, 0, height < 0 ? -height : height, false});
  HFONT handle = font.get();
  System().fonts.push_back(std::move(font));
  return handle;
}

// A deleted font vanishes from the owned list, so a button still holding it falls back to the
// default size through FontHeight. Stock brushes are not freed, but the call still reports TRUE.
BOOL DeleteObject(HGDIOBJ object) {
  auto& fonts = System().fonts;
  auto it =
      std::find_if(fonts.begin(), fonts.end(), [&](const auto& f) { return f.get() == object; });
  if (it == fonts.end()) return win32::IsBrush(object) ? TRUE : FALSE;  // stock objects stay
  fonts.erase(it);
  return TRUE;
}

// The instance and name are ignored.
HICON LoadIconA(HINSTANCE, LPCSTR) { return &win32::applicationIcon; }
HCURSOR LoadCursorA(HINSTANCE, LPCSTR) { return &win32::arrowCursor; }
