// The few Windows services the program uses, on Linux: window classes, windows and button
// controls with their message flow (for the launcher), the message loop, message boxes, file
// attribute tests, Sleep, a few heap calls and critical sections.
//
// Names, types and values are the documented ones of the Windows API; only what the program
// uses is here. Windows are small objects of our own: a top-level window is a small SDL window
// on the SDL backend (nothing on the headless one), BUTTON children are drawn by us. Text is
// UTF-8 throughout.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using ATOM = uint16_t;
using SIZE_T = size_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using HANDLE = void*;

// Opaque handle types. In windows.cpp a HWND is a window's id cast to a pointer and is only looked
// up, never dereferenced; HGDIOBJ__ and HICON__ are defined there.
struct HWND__;
struct HINSTANCE__;
struct HICON__;
struct HMENU__;
struct HDC__;
struct HGDIOBJ__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HICON = HICON__*;
using HCURSOR = HICON;
using HMENU = HMENU__*;
using HDC = HDC__*;
using HGDIOBJ = HGDIOBJ__*;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;

// BOOL is a plain int, so callers must compare against FALSE rather than TRUE. WM_NCCREATE, for
// example, can return any non-zero value.
constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;
constexpr DWORD MAX_PATH = 260;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
  LONG x;
  LONG y;
};

// Messages posted by windows.cpp start zeroed and take their time from kit::NowMs; pt stays zero.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// RegisterClassA keeps only the name, style, procedure and background brush; the other fields are
// accepted and dropped.
struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
using WNDCLASS = WNDCLASSA;

// The field order matters: CreateWindowExA fills this struct by aggregate initialisation in
// exactly this order (height before width, y before x).
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTA;

// Messages.
constexpr UINT WM_NULL = 0x0000;
// If WM_NCCREATE returns FALSE or WM_CREATE returns -1, CreateWindowExA destroys the new window
// and returns null.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_USER = 0x0400;
// DefWindowProcA masks off the low four bits of wParam before comparing against this value.
constexpr WPARAM SC_CLOSE = 0xF060;

// Button messages, styles, states and notifications.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;
constexpr LONG BS_PUSHBUTTON = 0x0;
constexpr LONG BS_DEFPUSHBUTTON = 0x1;
constexpr LONG BS_CHECKBOX = 0x2;
constexpr LONG BS_AUTOCHECKBOX = 0x3;
constexpr LONG BS_RADIOBUTTON = 0x4;
constexpr LONG BS_AUTORADIOBUTTON = 0x9;
// ButtonType keeps only these low four style bits. For example,
// WS_CHILD|WS_VISIBLE|BS_AUTORADIOBUTTON gives type 9.
constexpr LONG BS_TYPEMASK = 0xF;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr WORD BN_CLICKED = 0;

// Window and class styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// Of all the style bits, CreateWindowExA reads only WS_CHILD and WS_VISIBLE, and the button code
// reads only the BS_ type nibble.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// These share their values with WS_GROUP and WS_TABSTOP, so a style word cannot tell them apart.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// The union of caption, system menu, thick frame and both boxes:
// 0xC00000|0x80000|0x40000|0x20000|0x10000 = 0xCF0000.
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
// This is the INT_MIN bit pattern. For a top-level window it stands for an outer size of 640 by
// 480.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ShowWindow and SetWindowPos.
constexpr int SW_HIDE = 0;
// ShowWindow treats every command other than SW_HIDE as a request to show.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWDEFAULT = 10;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
// Of these, SetWindowPos acts only on HWND_TOPMOST and HWND_NOTOPMOST. The -1 and -2 pointers are
// sentinels, never windows.
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));

// Virtual keys the controls understand.
constexpr WPARAM VK_TAB = 0x09;
// These are the only keys VirtualKey produces from SDL; any other key is dropped before it becomes
// a message.
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;

// Message boxes.
constexpr UINT MB_OK = 0x00000000;
// MessageBoxA compares type & 0xF0 against ICONERROR and ICONWARNING; any other icon,
// ICONINFORMATION included, gets the plain kind 0.
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
// MessageBoxA returns IDOK in every case.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Stock objects and fonts.
constexpr int WHITE_BRUSH = 0;
// These are indices into windows.cpp's stockBrushes array, so the six values must stay contiguous
// from WHITE_BRUSH to NULL_BRUSH; NULL_BRUSH paints white there.
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int FW_DONTCARE = 0;
// Accepted as CreateFontA arguments only; that function keeps nothing but the height.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD SHIFTJIS_CHARSET = 128;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD OUT_CHARACTER_PRECIS = 2;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_CHARACTER_PRECIS = 1;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FF_DONTCARE = 0;

// Resources: the system's application icon and arrow cursor.
inline LPCSTR const IDI_APPLICATION = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(32512));
// LoadIconA and LoadCursorA ignore the name and always return their one fixed object.
inline LPCSTR const IDC_ARROW = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(32512));

// Files.
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// Heaps.
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

// Example: MAKELPARAM(1, 1) is 0x00010001, so LOWORD and HIWORD both give 1. Signed coordinates
// need a cast to int16_t afterwards, so that 0xFFFF reads as -1.
inline WORD LOWORD(uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
inline WORD HIWORD(uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
// In WM_COMMAND the control id goes in the low word and the notification code in the high word.
inline WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}
inline LPARAM MAKELPARAM(WORD low, WORD high) {
  // The two words are joined in 32 unsigned bits before widening, so a high word of 0xFFFF gives a
  // positive LPARAM on 64-bit builds.
  return static_cast<LPARAM>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}

// Windows and messages.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
// The window is fully created and both creation messages handled before this returns; a top-level
// window with WS_VISIBLE is also shown.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// Identical to CreateWindowExA with an extended style of 0.
inline HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu,
                         instance, param);
}
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL ShowWindow(HWND window, int showCommand);
BOOL UpdateWindow(HWND window);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
HWND GetDlgItem(HWND dialog, int id);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
HWND SetFocus(HWND window);
HWND GetFocus();
// Runs the target's procedure at once, on the caller's stack.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Both the window and the range filters are ignored; every posted message comes out in order.
BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exitCode);

// GDI objects and resources.
HGDIOBJ GetStockObject(int which);
// Only the height is kept, as its absolute value; the face, weight and every other argument are
// dropped.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
BOOL DeleteObject(HGDIOBJ object);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

// Message boxes: modal, return IDOK.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Files (the kit's path mapping: "\" separators, case-insensitive components).
DWORD GetFileAttributesA(LPCSTR path);
BOOL PathFileExistsA(LPCSTR path);
BOOL SetCurrentDirectoryA(LPCSTR path);
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);

// Time.
void Sleep(DWORD milliseconds);

// Heaps: zeroed or plain blocks; a heap never made, or a block not of that heap, is refused.
HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
BOOL HeapDestroy(HANDLE heap);

// Critical sections: recursive locks.
struct CRITICAL_SECTION {
  // Null until InitializeCriticalSection and again after DeleteCriticalSection; Enter and Leave do
  // nothing while it is null.
  void* lock;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
