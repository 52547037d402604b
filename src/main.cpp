// The program: runs the game on the real window, sound and input.
#include "archive/archive_files.h"
#include "frame/entry.h"
#include "kit/backend.h"

int main() {
  kit::SetBackend(kit::Backend::Sdl);
  game::RegisterArchiveLayerWithKit();
  char commandLine[] = "";
  return game::WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL);
}
