// The 3D thread: jobs run there, one at a time, in the order posted, and the caller waits for
// each; a job may post another; what a job throws reaches its caller.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kit/gl_thread.h"

namespace {

TEST(GlThread, JobsRunOneAtATimeOnOneThreadOfTheirOwnWhileTheCallerWaits) {
  std::thread::id ran;
  bool onGl = false;
  kit::RunOnGlThread([&] {
    ran = std::this_thread::get_id();
    onGl = kit::OnGlThread();
  });
  EXPECT_NE(ran, std::thread::id());
  EXPECT_NE(ran, std::this_thread::get_id());
  EXPECT_TRUE(onGl);
  EXPECT_FALSE(kit::OnGlThread());

  // Callers on several threads: every job runs on the same thread, never two at once (a plain
  // counter comes out exact), and each caller sees its job done when its call returns.
  constexpr int kCallers = 4, kJobs = 500;
  long counter = 0;
  bool sameThread = true;
  std::atomic<bool> sawOwnJob{true};
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c) {
    callers.emplace_back([&] {
      for (int j = 0; j < kJobs; ++j) {
        long before = -1;
        kit::RunOnGlThread([&] {
          before = counter++;
          if (std::this_thread::get_id() != ran) sameThread = false;
        });
        if (before < 0) sawOwnJob = false;  // only read after the call, on the caller's thread
      }
    });
  }
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(counter, kCallers * kJobs);
  EXPECT_TRUE(sameThread);
  EXPECT_TRUE(sawOwnJob);

  // A job that posts a job runs it at once, on the 3D thread.
  int depth = 0;
  kit::RunOnGlThread([&] {
    kit::RunOnGlThread([&] { depth = kit::OnGlThread() ? 2 : -1; });
    if (depth == 2) depth = 3;
  });
  EXPECT_EQ(depth, 3);

  EXPECT_THROW(kit::RunOnGlThread([] { throw std::runtime_error("job failed"); }),
               std::runtime_error);
  int after = 0;
  kit::RunOnGlThread([&] { after = 1; });
  EXPECT_EQ(after, 1) << "the thread serves on after a job threw";
}

}  // namespace
