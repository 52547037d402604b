// The SDL backend's message box where none can be shown (no display to show it on): the player
// who started the game from a terminal still reads the caption and the text there, and right
// after them why no box came up.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kit/backend.h"
#include "kit/headless.h"
#include "kit/stream_services.h"
#include "kit/system.h"

namespace {

// Unsets an environment variable for the life of the object.
class Unset {
 public:
  explicit Unset(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
    ::unsetenv(name);
  }
  ~Unset() {
    if (saved_) ::setenv(name_, saved_->c_str(), 1);
  }
  Unset(const Unset&) = delete;
  Unset& operator=(const Unset&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(MessageBoxWithoutDisplay, TheMessageAndSdlsReasonReachStderrTogether) {
  const struct {
    const char* text;
    const char* caption;
    int kind;
  } cases[] = {
      // The data-load failure at the start, the damaged replay (no caption) and the missing
      // font (a warning over several lines).
      {"RES.tvlファイルが破損しているか、見つかりません。", "データロード失敗", 0},
      {"リプレイファイルが破損しています", "", 0},
      {"No Japanese font was found, so the game's texts cannot be shown.\nInstall a Japanese "
       "font.",
       "Font not found", 1},
      {"ゲームの初期化に失敗しました。", "initialize failed", 2},
  };
  const kit::Backend before = kit::GetBackend();
  Unset display("DISPLAY");
  Unset wayland("WAYLAND_DISPLAY");
  kit::SetBackend(kit::Backend::Sdl);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const size_t boxes = kit::headless::MessageBoxes().size();
    kit::TakeKitLog();
    testing::internal::CaptureStderr();
    kit::ShowMessageBox(c.text, c.caption, c.kind);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string logged = kit::TakeKitLog();
    const std::string reason = SDL_GetError();

    EXPECT_FALSE(reason.empty()) << "SDL gave no reason";
    const std::string expected = std::string(c.caption) + ": " + c.text +
                                 "\nkit: the message above could not be shown in a box: " + reason +
                                 " (";
    EXPECT_NE(said.find(expected), std::string::npos) << said;
    EXPECT_EQ(logged.rfind(expected, 0), 0u) << logged;
    EXPECT_NE(logged.find("xfonts-base"), std::string::npos) << logged;
    EXPECT_EQ(kit::headless::MessageBoxes().size(), boxes) << "the SDL backend records nothing";
  }
  kit::SetBackend(before);
}

// On the headless backend the box is recorded and answered; nothing is said about a failure.
TEST(MessageBoxWithoutDisplay, TheHeadlessBackendRecordsTheBoxInstead) {
  const kit::Backend before = kit::GetBackend();
  kit::SetBackend(kit::Backend::Headless);
  kit::headless::ResetHeadless();
  kit::TakeKitLog();
  kit::ShowMessageBox("リプレイファイルが破損しています", "", 0);
  EXPECT_EQ(kit::TakeKitLog(), "");
  ASSERT_EQ(kit::headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(kit::headless::MessageBoxes()[0].text, "リプレイファイルが破損しています");
  kit::SetBackend(before);
}

}  // namespace
