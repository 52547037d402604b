// Turning table rows into file bytes, writing the tree, and the contact sheet of all pictures.
#pragma once

#include <cairo.h>

#include <string>

#include "asset_table.h"

namespace gamedata {

// Draws a picture row onto a new ARGB32 surface of its size (caller destroys it).
cairo_surface_t* DrawPicture(const Asset& asset);
// The file's bytes exactly as written to disk.
std::string FileBytes(const Asset& asset);

struct WriteStats {
  int files = 0, written = 0, removed = 0;
  size_t bytes = 0;
};
// Writes every row under outDir (RES/..., UDT/...), touching a file only when its bytes change,
// and removes files under outDir/RES and outDir/UDT that no row names any more.
WriteStats WriteTree(const std::string& outDir, int threads);

// All pictures whose path contains filter, each scaled into a labelled tile, in one PNG.
void WriteContactSheet(const std::string& outPng, const std::string& filter, int tile);

// Frees cairo's and fontconfig's process-wide caches (call once, when drawing is over), so
// leak checkers see only our own allocations.
void ReleaseLibraryCaches();

}  // namespace gamedata
