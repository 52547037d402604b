// Fuzz target for "demoplay.txt": any first line gives an idle time of 10..300 seconds, both from
// the line itself and read from the file through the kit's file layer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/launcher.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnterPrivateFolder();
  char line[256];
  const size_t n = size < sizeof line ? size : sizeof line;
  std::memcpy(line, data, n);
  // The buffer need not hold a NUL: the whole buffer is the line then.
  int seconds = game::ParseDemoIdleSeconds(line, n);
  if (seconds < 10 || seconds > 300) std::abort();

  fuzzsupport::WriteFile("demoplay.txt", data, size);
  game::demoIdleSeconds = 180;
  game::demoRotation = -1;
  game::ReadDemoTiming();
  if (game::demoIdleSeconds < 10 || game::demoIdleSeconds > 300 || game::demoRotation != 0)
    std::abort();
  return 0;
}
