// Message boxes: the kit's dialog (a real one on the SDL backend, usable without any window, the
// text always on stderr too; recorded and answered at once on the headless backend).
#include "kit/system.h"
#include "win32/win32.h"

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  int kind = 0;
  if ((type & 0xF0) == MB_ICONWARNING) kind = 1;
  if ((type & 0xF0) == MB_ICONERROR) kind = 2;
  kit::ShowMessageBox(text, caption, kind);
  return IDOK;
}
