// Our contexts' rasteriser threads, each case in a process of its own where the context under test
// is the first one Mesa makes (Mesa reads LP_NUM_THREADS then): the kit's setting replaces a
// user's as the program starts, and making a context leaves the environment as it finds it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/gl_thread.h"

extern char** environ;

namespace testutil {

// Threads of this process whose name starts with `prefix`.
inline int ThreadsNamed(const std::string& prefix) {
  int n = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    n += name.rfind(prefix, 0) == 0;
  }
  return n;
}

struct MesaThreadsCase {
  const char* what;
  const char* atStart;     // LP_NUM_THREADS in the environment the program starts with, or none
  const char* afterStart;  // set while the program runs, before the context is made, or nothing
  const char* envAfter;    // what the environment says once the context exists
  int workers;             // Mesa's rasteriser threads ("llvmpipe-N") then
};

inline constexpr MesaThreadsCase kMesaThreadsCases[] = {
    {"a user's setting when the program starts", "4", nullptr, kit::kMesaRasterThreads, 0},
    {"no setting when the program starts", nullptr, nullptr, kit::kMesaRasterThreads, 0},
    // Nothing puts ours back: the context is made with the environment as it stands.
    {"a setting made while the program runs", nullptr, "3", "3", 3},
};

// Set to the case's index in the environment of a case's process.
inline constexpr const char* kMesaThreadsCaseVariable = "ZUVO_MESA_THREADS_CASE";

// In a case's process: checks the environment the program's start left, makes the context and
// ends the process, with 0 when everything is as the case says (and a line on the error stream
// for what is not).
[[noreturn]] inline void RunMesaThreadsCase(const MesaThreadsCase& c, bool (*makeContext)()) {
  auto fail = [](const char* what, const char* value) {
    std::fprintf(stderr, "%s: LP_NUM_THREADS %s\n", what, value != nullptr ? value : "(unset)");
    std::fflush(stderr);
    std::_Exit(1);
  };
  const char* started = std::getenv("LP_NUM_THREADS");
  if (started == nullptr || std::strcmp(started, kit::kMesaRasterThreads) != 0)
    fail("not the kit's setting after the start", started);
  if (c.afterStart != nullptr) setenv("LP_NUM_THREADS", c.afterStart, 1);
  if (!makeContext()) fail("the context was not made", std::getenv("LP_NUM_THREADS"));
  const char* after = std::getenv("LP_NUM_THREADS");
  if (after == nullptr || std::strcmp(after, c.envAfter) != 0)
    fail("making the context changed the environment", after);
  const int workers = ThreadsNamed("llvmpipe");
  if (workers != c.workers) {
    std::fprintf(stderr, "%d rasteriser threads, not %d\n", workers, c.workers);
    std::fflush(stderr);
    std::_Exit(1);
  }
  std::_Exit(0);
}

// Runs the current test program again for each case, in a process of its own started with the
// case's environment and running only the current test, which there calls this again: that call
// runs the case with makeContext (true when it made its context) and ends the process.
inline void ExpectMesaRasterThreads(bool (*makeContext)()) {
  if (const char* index = std::getenv(kMesaThreadsCaseVariable))
    RunMesaThreadsCase(kMesaThreadsCases[std::atoi(index)], makeContext);
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter =
      std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  for (size_t k = 0; k < std::size(kMesaThreadsCases); ++k) {
    const MesaThreadsCase& c = kMesaThreadsCases[k];
    SCOPED_TRACE(c.what);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) environment.emplace_back(*e);
    if (c.atStart != nullptr) environment.push_back(std::string("LP_NUM_THREADS=") + c.atStart);
    environment.push_back(std::string(kMesaThreadsCaseVariable) + "=" + std::to_string(k));
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {self.data(), filter.data(), nullptr};
    // Its test report would only repeat this one; what fails is told on the error stream.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

}  // namespace testutil
