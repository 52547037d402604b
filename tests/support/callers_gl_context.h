// A small off-screen OpenGL context of the test's own, current on the test's thread as a
// window's OpenGL context would be: code that keeps its GL to the kit's 3D thread must leave it
// current and its picture untouched.
#pragma once

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testutil {

class CallersGlContext {
 public:
  CallersGlContext() = default;
  CallersGlContext(const CallersGlContext&) = delete;
  CallersGlContext& operator=(const CallersGlContext&) = delete;
  ~CallersGlContext() {
    if (own_ == nullptr) return;
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(own_);
  }

  // Makes the context current and fills its 16x16 picture with (r, g, b). Call through
  // ASSERT_NO_FATAL_FAILURE.
  void Start(float r, float g, float b) {
    own_ = OSMesaCreateContextExt(OSMESA_BGRA, 0, 0, 0, nullptr);
    ASSERT_NE(own_, nullptr);
    ASSERT_TRUE(OSMesaMakeCurrent(own_, mine_.data(), GL_UNSIGNED_BYTE, 16, 16));
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    before_ = mine_;
  }

  // The context is still current and its picture as Start left it; `who` names what ran since.
  void ExpectUntouched(const std::string& who) const {
    EXPECT_EQ(OSMesaGetCurrentContext(), own_) << who << " changed the caller's current context";
    glFinish();
    EXPECT_EQ(mine_, before_) << who << " drew into the caller's context";
  }

  // Leaves the thread with no context current and destroys the context.
  void End() {
    ASSERT_TRUE(OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0));
    OSMesaDestroyContext(own_);
    own_ = nullptr;
  }

 private:
  OSMesaContext own_ = nullptr;
  std::vector<uint32_t> mine_ = std::vector<uint32_t>(16 * 16, 0);
  std::vector<uint32_t> before_;
};

}  // namespace testutil
