// Helpers of the real-window tests: an X server of their own (Xvfb), child processes with logs,
// X tools run with a time limit, screenshots read back as pixels, and the close message a window
// manager sends.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace xvfb_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    fs::path candidate = fs::path(dir) / name;
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

// Runs a shell command; its standard output. X tools can block for good when their window goes
// away under them (import does), so every command is cut off after 10 s; callers retry.
inline std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = ::popen(("timeout -k 2 10 " + command + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return done();
}

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  bool Near(int x, int y, int r, int g, int b, int tolerance = 24) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
  }
};

// A child process with a log file (in the given working folder, when one is given).
inline pid_t Spawn(const std::vector<std::string>& argv, const fs::path& log,
                   const fs::path& folder = {}) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  return pid;
}

inline std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
  std::optional<int> status;
  WaitFor(
      [&] {
        int st = 0;
        if (::waitpid(pid, &st, WNOHANG) == pid)
          status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return status.has_value();
      },
      timeout);
  return status;
}

// Sends WM_DELETE_WINDOW, what a window manager's close button sends, through the X library the
// system already has (loaded at run time: the tests link no X library).
struct XEventLayout {
  int type;
  unsigned long serial;
  int send_event;
  void* display;
  unsigned long window;
  unsigned long message_type;
  int format;
  long data[5];
  long pad[12];
};

// Xlib's default error handler ends the process; a window that is already gone must only fail
// the check that sent to it.
inline bool xErrorSeen = false;
inline int NoteXError(void*, void*) {
  xErrorSeen = true;
  return 0;
}

inline bool CloseWindowLikeAWindowManager(unsigned long window) {
  void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return false;
  using OpenDisplay = void* (*)(const char*);
  using InternAtom = unsigned long (*)(void*, const char*, int);
  using SendEvent = int (*)(void*, unsigned long, int, long, void*);
  using Flush = int (*)(void*);
  using CloseDisplay = int (*)(void*);
  using Sync = int (*)(void*, int);
  using ErrorHandler = int (*)(void*, void*);
  using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
  auto sync = reinterpret_cast<Sync>(::dlsym(lib, "XSync"));
  auto setHandler = reinterpret_cast<SetErrorHandler>(::dlsym(lib, "XSetErrorHandler"));
  auto open = reinterpret_cast<OpenDisplay>(::dlsym(lib, "XOpenDisplay"));
  auto intern = reinterpret_cast<InternAtom>(::dlsym(lib, "XInternAtom"));
  auto send = reinterpret_cast<SendEvent>(::dlsym(lib, "XSendEvent"));
  auto flush = reinterpret_cast<Flush>(::dlsym(lib, "XFlush"));
  auto close = reinterpret_cast<CloseDisplay>(::dlsym(lib, "XCloseDisplay"));
  bool ok = false;
  if (open != nullptr && intern != nullptr && send != nullptr && flush != nullptr &&
      close != nullptr && sync != nullptr && setHandler != nullptr) {
    ErrorHandler previous = setHandler(NoteXError);
    xErrorSeen = false;
    if (void* display = open(nullptr)) {
      XEventLayout ev{};
      ev.type = 33;  // ClientMessage
      ev.window = window;
      ev.message_type = intern(display, "WM_PROTOCOLS", 0);
      ev.format = 32;
      ev.data[0] = static_cast<long>(intern(display, "WM_DELETE_WINDOW", 0));
      ev.data[1] = 0;  // CurrentTime
      ok = send(display, window, 0, 0, &ev) != 0;
      flush(display);
      sync(display, 0);
      ok = ok && !xErrorSeen;
      close(display);
    }
    setHandler(previous);
  }
  ::dlclose(lib);
  return ok;
}

// True once a client can open the display (the server may announce its number a moment before
// it takes connections, and a loaded machine stretches that moment).
inline bool DisplayAcceptsClients() {
  void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return true;  // nothing to check with: the demo's own start tells
  using OpenDisplay = void* (*)(const char*);
  using CloseDisplay = int (*)(void*);
  auto open = reinterpret_cast<OpenDisplay>(::dlsym(lib, "XOpenDisplay"));
  auto close = reinterpret_cast<CloseDisplay>(::dlsym(lib, "XCloseDisplay"));
  bool ok = open == nullptr || close == nullptr;
  if (!ok) {
    if (void* display = open(nullptr)) {
      close(display);
      ok = true;
    }
  }
  ::dlclose(lib);
  return ok;
}

// Starts Xvfb with these extra arguments; its pid, with the display's number in *number (empty
// when the server did not start within 20 s).
inline pid_t StartXvfb(const std::vector<std::string>& extra, std::string* number) {
  number->clear();
  std::string xvfb = FindProgram("Xvfb");
  int fds[2];
  if (xvfb.empty() || ::pipe(fds) != 0) return -1;
  pid_t server = ::fork();
  if (server == 0) {
    ::close(fds[0]);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    // -noreset: by default the server starts afresh whenever its last client leaves, and a
    // client connecting meanwhile (the program starting while an X tool of the test closes) is
    // refused ("x11 not available").
    std::vector<std::string> argv = {xvfb, "-displayfd", fd, "-nolisten", "tcp", "-noreset"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  pollfd pfd{fds[0], POLLIN, 0};
  auto end = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < end && ::poll(&pfd, 1, 200) >= 0) {
    char c;
    if ((pfd.revents & (POLLIN | POLLHUP)) == 0) continue;
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    *number += c;
  }
  ::close(fds[0]);
  return server;
}

// Ends a child: SIGTERM, then SIGKILL when it does not go within the grace time.
inline void StopChild(pid_t pid, std::chrono::milliseconds grace = 5s) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  if (!WaitExit(pid, grace)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

// A window that is a child of the root (no window manager between), as xwininfo lists it.
struct TopWindow {
  std::string id;
  std::string title;    // empty when it has none
  std::string classes;  // what xwininfo shows between the parentheses, e.g. "\"zuvo\" \"zuvo\""
};

// The root's children, topmost first, as xwininfo lists them (UTF-8 titles need a UTF-8 locale).
// xdotool's search cannot see a window whose title is stored as UTF-8 text only, as the title of
// SDL's message box is.
inline std::vector<TopWindow> TopLevelWindows() {
  std::vector<TopWindow> windows;
  std::stringstream lines(Shell("xwininfo -root -children"));
  std::string line;
  while (std::getline(lines, line)) {
    // "     0x600003 \"Title\": (\"class\" \"Class\")  442x106+419+306  +419+306"
    // "     0xc00003 (has no name): ()  308x106+486+306  +486+306"
    const size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos || line.compare(at, 2, "0x") != 0) continue;
    TopWindow w;
    const size_t idEnd = line.find(' ', at);
    if (idEnd == std::string::npos) continue;
    w.id = line.substr(at, idEnd - at);
    size_t rest = idEnd + 1;
    if (line.compare(rest, 1, "\"") == 0) {
      const size_t close = line.find("\": (", rest + 1);
      if (close == std::string::npos) continue;
      w.title = line.substr(rest + 1, close - rest - 1);
      rest = close + 3;
    } else {
      const size_t colon = line.find(": (", rest);
      if (colon == std::string::npos) continue;
      rest = colon + 2;
    }
    const size_t classEnd = line.find(')', rest);
    if (classEnd == std::string::npos) continue;
    w.classes = line.substr(rest + 1, classEnd - rest - 1);
    windows.push_back(w);
  }
  return windows;
}

inline bool Viewable(const std::string& window) {
  return Shell("xwininfo -id " + window).find("Map State: IsViewable") != std::string::npos;
}

// A screenshot of a window (or "root") read back as RGB; empty when it could not be taken.
inline Image Screenshot(const std::string& window, const fs::path& file) {
  Image img;
  fs::remove(file);
  Shell("import -window " + window + " -depth 8 ppm:" + file.string());
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> img.w >> img.h >> maxval;
  in.get();
  if (magic != "P6" || img.w <= 0 || img.h <= 0 || maxval != 255) return Image{};
  img.rgb.resize(static_cast<size_t>(img.w) * img.h * 3);
  in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
  if (!in) return Image{};
  return img;
}

}  // namespace xvfb_test
