// gamedata: writes the placeholder data set (the loose RES tree and the UDT folder).
//   gamedata --out DIR [--jobs N]                 write DIR/RES/... and DIR/UDT/...
//   gamedata --contact-sheet OUT.png [--filter S] [--tile PX]   every picture on one sheet
//   gamedata --list                               the table: path, kind, size, cells
//   gamedata --render PATH OUT                    one file's bytes (for looking at one file)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "asset_table.h"
#include "generate.h"

using namespace gamedata;

// Short kind names used by --list; "?" is reached only by a value outside the enum.
static const char* KindName(Kind k) {
  switch (k) {
    case Kind::Png: return "png";
    case Kind::BmpKeyed: return "bmp-keyed";
    case Kind::BmpGlow: return "bmp-glow";
    case Kind::BmpOpaque: return "bmp-opaque";
    case Kind::Wav: return "wav";
    case Kind::Ogg: return "ogg";
    case Kind::Text: return "text";
  }
  return "?";
}

// Options can be combined and run in a fixed order: --list, then --render, which returns at once,
// then the contact sheet, then --out. By default there are 3 jobs and 160 px tiles.
int main(int argc, char** argv) {
  std::string out, sheet, filter, render, renderOut;
  int jobs = 3, tile = 160;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the following argument as this option's value, or exits with status 2 when there is
    // none.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "gamedata: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--out")
      out = next();
    else if (a == "--jobs")
      jobs = std::stoi(next());
    else if (a == "--contact-sheet")
      sheet = next();
    else if (a == "--filter")
      filter = next();
    else if (a == "--tile")
      tile = std::stoi(next());
    else if (a == "--list")
      list = true;
    else if (a == "--render") {
      render = next();
      renderOut = next();
    } else {
      // Any unrecognised argument prints the usage and exits with 2 before anything is done.
      std::fprintf(stderr,
                   "usage: gamedata --out DIR [--jobs N] | --contact-sheet OUT.png [--filter S] "
                   "[--tile PX] | --list | --render PATH OUT\n");
      return 2;
    }
  }
  try {
    if (list) {
      for (const Asset& a : AssetTable()) {
        std::printf("%s\t%s", a.path.c_str(), KindName(a.kind));
        if (IsImage(a.kind)) std::printf("\t%dx%d", a.w, a.h);
        // Each cut is printed as w x h * count / perRow.
        for (const Cells& c : a.cuts) std::printf("\t%dx%d*%d/%d", c.w, c.h, c.count, c.perRow);
        std::printf("\n");
      }
      for (const Skipped& s : SkippedFiles()) std::printf("# skipped %s: %s\n", s.path, s.reason);
    }
    if (!render.empty()) {
      // PATH has to match the row exactly as the game spells it, with backslashes and exact case.
      for (const Asset& a : AssetTable())
        if (a.path == render) {
          std::string bytes = FileBytes(a);
          std::ofstream(renderOut, std::ios::binary)
              .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
          // The caches are released on each path that returns 0.
          ReleaseLibraryCaches();
          return 0;
        }
      std::fprintf(stderr, "gamedata: no row %s\n", render.c_str());
      return 1;
    }
    if (!sheet.empty()) WriteContactSheet(sheet, filter, tile);
    if (!out.empty()) {
      auto t0 = std::chrono::steady_clock::now();
      WriteStats s = WriteTree(out, jobs);
      // Elapsed wall time, measured with the steady clock, for the summary line.
      double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      std::printf("gamedata: %d files, %zu bytes, %d written, %d stale removed, %.1f s\n", s.files,
                  s.bytes, s.written, s.removed, secs);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gamedata: %s\n", e.what());
    return 1;
  }
  ReleaseLibraryCaches();
  return 0;
}
