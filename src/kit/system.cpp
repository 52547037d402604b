#include "kit/system.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "kit/backend.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "kit/raster.h"
#include "kit/text_input.h"
#include "kit/window.h"

namespace kit {

namespace {

std::string windowTitle = "Zuvo T.Velmora";
bool windowed = false;
bool started = false;
bool windowClosed = false;
bool quitPosted = false;
int quitCode = 0;
bool stopping = false;  // sticky: ProcessWindowMessages has reported the end

void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  PutLe16(out, v & 0xffff);
  PutLe16(out, v >> 16);
}

}  // namespace

int SetWindowIcon(int) { return 0; }

int SetWindowTitle(const char* text) {
  windowTitle = text != nullptr ? text : "";
  window_internal::SetTitle(windowTitle.c_str());
  return 0;
}

int ChangeWindowMode(int windowedFlag) {
  windowed = windowedFlag != 0;
  if (started && GetBackend() == Backend::Sdl) window_internal::SetWindowed(windowed);
  return 0;
}

int SetScreenMode(int, int, int, int) { return 0; }
int SetMultiThreadDevice(int) { return 0; }

int InitKit() {
  if (started) return 0;
  if (GetBackend() == Backend::Sdl && !window_internal::Open(windowTitle.c_str(), windowed)) return -1;
  started = true;
  windowClosed = false;
  stopping = false;
  return 0;
}

int ShutdownKit() {
  if (started && GetBackend() == Backend::Sdl) window_internal::Close();
  started = false;
  return 0;
}

bool IsKitStarted() { return started; }

int ProcessWindowMessages() {
  input_feed::BeginPump();
  if (GetBackend() == Backend::Sdl) {
    if (window_internal::PumpEvents()) windowClosed = true;
  } else if (headless::RunPump()) {
    windowClosed = true;
  }
  text_input_feed::Deliver();
  if (windowClosed || quitPosted) stopping = true;
  return stopping ? -1 : 0;
}

int FlipScreen() {
  if (GetBackend() == Backend::Sdl) {
    window_internal::Present(BackBuffer());
  } else {
    headless::RecordPresent(BackBuffer());
  }
  return 0;
}

int IsWindowed() { return windowed ? 1 : 0; }
void* GetMainWindow() { return window_internal::Handle(); }
int GetScreenColorBits() { return 32; }
int SetSystemKeyHook(int, void*) { return 0; }
int SetUseDirectInput(int) { return 0; }

int SaveDrawScreen(int x1, int y1, int x2, int y2, const char* fileName, int type, int, int, int) {
  if (fileName == nullptr || type != 0) return -1;
  x1 = x1 < 0 ? 0 : x1;
  y1 = y1 < 0 ? 0 : y1;
  x2 = x2 > kScreenWidth ? kScreenWidth : x2;
  y2 = y2 > kScreenHeight ? kScreenHeight : y2;
  if (x1 >= x2 || y1 >= y2) return -1;
  const uint32_t w = static_cast<uint32_t>(x2 - x1), h = static_cast<uint32_t>(y2 - y1);
  const uint32_t rowBytes = (w * 3 + 3) & ~3u;
  std::vector<uint8_t> out;
  out.reserve(54 + rowBytes * h);
  out.push_back('B');
  out.push_back('M');
  PutLe32(out, 54 + rowBytes * h);
  PutLe32(out, 0);
  PutLe32(out, 54);
  PutLe32(out, 40);
  PutLe32(out, w);
  PutLe32(out, h);  // positive height: rows bottom-up
  PutLe16(out, 1);
  PutLe16(out, 24);
  PutLe32(out, 0);  // BI_RGB
  PutLe32(out, rowBytes * h);
  PutLe32(out, 2835);
  PutLe32(out, 2835);
  PutLe32(out, 0);
  PutLe32(out, 0);
  const uint32_t* bb = BackBuffer();
  for (int y = y2 - 1; y >= y1; --y) {
    const uint32_t* row = bb + static_cast<size_t>(y) * kScreenWidth;
    size_t start = out.size();
    for (int x = x1; x < x2; ++x) {
      out.push_back(static_cast<uint8_t>(row[x]));
      out.push_back(static_cast<uint8_t>(row[x] >> 8));
      out.push_back(static_cast<uint8_t>(row[x] >> 16));
    }
    while (out.size() - start < rowBytes) out.push_back(0);
  }
  std::string name(fileName);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) return -1;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = std::fclose(f) == 0 && ok;
  return ok ? 0 : -1;
}

int GetLocalDateTime(DateRecord* record) {
  if (record == nullptr) return -1;
  if (IsHeadless()) {
    *record = headless::LocalDateTime();
    return 0;
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  record->year = local.tm_year + 1900;
  record->month = local.tm_mon + 1;
  record->day = local.tm_mday;
  record->hour = local.tm_hour;
  record->minute = local.tm_min;
  record->second = local.tm_sec;
  return 0;
}

void PostQuit(int code) {
  quitPosted = true;
  quitCode = code;
}

bool TakePostedQuit(int* code) {
  if (!quitPosted) return false;
  if (code != nullptr) *code = quitCode;
  quitPosted = false;
  return true;
}

namespace system_internal {
void ResetSystemState() {
  windowed = false;
  windowClosed = false;
  quitPosted = false;
  quitCode = 0;
  stopping = false;
}
}  // namespace system_internal

}  // namespace kit
