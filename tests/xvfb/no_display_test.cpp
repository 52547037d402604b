// The program without a display to show its windows on (no DISPLAY, a DISPLAY that points
// nowhere, a video driver that shows nothing): it must end at once with a clear message and a
// failure status instead of waiting for good behind a launcher nobody can see.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Ended {
  bool ended = false;
  int status = -1;
  std::string output;
};

// Runs a program in an empty folder with the given environment changes ("NAME" unsets, "NAME=V"
// sets); waits up to 20 s for it to end, killing it otherwise.
Ended RunWith(const std::string& program, const std::vector<std::string>& env) {
  const fs::path dir = fs::temp_directory_path() / ("zuvo_nodisplay_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path log = dir / "out.log";
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    for (const std::string& e : env) {
      size_t eq = e.find('=');
      if (eq == std::string::npos) {
        ::unsetenv(e.c_str());
      } else {
        ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Ended result;
  auto end = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < end) {
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) {
      result.ended = true;
      result.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      break;
    }
    std::this_thread::sleep_for(50ms);
  }
  if (!result.ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  result.output = text.str();
  fs::remove_all(dir);
  return result;
}

TEST(NoDisplay, TheProgramEndsAtOnceWithAMessage) {
  const struct {
    const char* name;
    std::vector<std::string> env;
  } cases[] = {
      {"no DISPLAY", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}},
      {"DISPLAY pointing nowhere", {"DISPLAY=:87", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}},
      {"a driver that shows nothing", {"SDL_VIDEODRIVER=dummy"}},
      {"another one", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen"}},
  };
  for (const char* program : {"zuvo", "kitdemo"}) {
    const std::string path = std::string(ZUVO_BINARY_DIR) + "/bin/" + program;
    ASSERT_EQ(::access(path.c_str(), X_OK), 0) << path;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program) + ", " + c.name);
      Ended run = RunWith(path, c.env);
      ASSERT_TRUE(run.ended) << "still waiting after 20 s; said:\n" << run.output;
      EXPECT_NE(run.status, 0);
      EXPECT_NE(run.output.find("no display: set DISPLAY or WAYLAND_DISPLAY"), std::string::npos)
          << run.output;
    }
  }
}

}  // namespace
