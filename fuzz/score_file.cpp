// Fuzz target for the score file "TVscore.dat": any file loads into rows with decoded fields in
// range, a new score and a stage clear store the file whole (364 bytes), and the stored progress
// loads as 0..7.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/globals.h"
#include "frame/launcher.h"
#include "frontend/high_scores.h"
#include "frontend/settings.h"
#include "fuzz_support.h"

namespace {

long FileSize(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return -1;
  std::fseek(file, 0, SEEK_END);
  long size = std::ftell(file);
  std::fclose(file);
  return size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnterPrivateFolder();
  fuzzsupport::WriteFile(game::kScoreFileName, data, size);

  game::LoadHighScores();
  for (const auto& block : game::highScores) {
    for (const auto& row : block) {
      // (A short file leaves the fields of words it does not hold as reset.)
      if (size >= game::kScoreFileSize && row.score > 0 &&
          (row.month > 99 || row.day > 99 || row.stage > 9 || row.character > 9))
        std::abort();
      if (row.evaded < 0 || row.shotDown < 0) std::abort();
      for (uint8_t choice : row.choices) {
        if (choice > 1) std::abort();
      }
    }
  }
  game::LoadSettings();
  if (game::progress > 7) std::abort();

  int32_t score = 0;
  if (size >= 4) std::memcpy(&score, data + size - 4, 4);
  game::difficultyCode = size > 0 ? data[0] : 0;
  // A write (when there is one) leaves the file whole: 364 bytes.
  auto whole = [size](long now) {
    return now == game::kScoreFileSize || now == static_cast<long>(size);
  };
  game::InsertHighScore(score, size > 1 ? data[1] % 10 : 1);
  if (!whole(FileSize(game::kScoreFileName))) std::abort();
  game::SaveStageProgress(size > 2 ? data[2] % 9 : 3);
  if (!whole(FileSize(game::kScoreFileName))) std::abort();
  game::LoadHighScores();
  return 0;
}
