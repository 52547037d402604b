// The kit's file access by the game's name for a file. Everything the kit loads by name (images,
// sounds, music, models) and the program's whole-file reads go through the installed stream
// table (kit/stream_table.h), so resources come from the archive when the archive layer is
// registered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/stream_table.h"

namespace kit {

// Reads a whole file by the game's name for it ("RES\gra\x.png"); false when it cannot be read.
bool LoadFileBytes(const char* path, std::vector<uint8_t>& out);

// A game name for a file in CP932, as the file layers read it: a UTF-8 name holding characters
// past ASCII, all of which CP932 can hold, is converted; any other name is taken as CP932.
std::string NameInCp932(std::string_view name);

// Where a game name (CP932, or UTF-8 as the layers accept it) splits into folders: at "/" and "\",
// but never at the second byte of a double-byte character ("表" is 95 5C, "ソ" 83 5C). A UTF-8
// name splits where its CP932 form does ("¥" is 0x5C there), so the kit cuts a name exactly where
// the archive layer does. The offset in `name` of what follows its last separator; 0 when it has
// none.
size_t FileNameOffset(std::string_view name);

// The game name with each of its separators (as FileNameOffset finds them) written "/", which
// every layer reads as "\": no 0x5C is left but the second bytes of double-byte characters.
std::string WithSlashSeparators(std::string_view name);

// What follows the last separator of a game name ("TD\\porigon\\a.png": "a.png"; "TD\\表.bmp":
// "表.bmp"; "能\\a.bmp": "a.bmp").
std::string FileNameOfPath(std::string_view path);

// The form in which the file layers compare names letter-blind: ASCII letters upper-cased, never
// the second byte of a double-byte CP932 character ("tex.png" and "TEX.PNG" give one key). It
// says nothing of which file a name opens (a folder may hold both "a.png" and "A.png"; the
// layers convert CP932 first): loaders that load a file once share it by FileIdentity.
std::string FileNameKey(std::string_view name);

// Which file the installed stream set opens for a name, in a form equal for two names exactly
// when the set opens the same file for them: letter cases, CP932 spellings of one character and
// UTF-8 spellings alike, as the set itself resolves them ("RES\\TD\\a.bmp" and "res/td/A.BMP"
// name one member of RES's archive). "" when the name opens no file. Loaders that load a file
// once for every name that reaches it key what they loaded by this. Under a set the kit does not
// know (neither the plain set nor the registered layer's), the name as written.
std::string FileIdentity(const char* path);

// Opens a file for whole-file reads; a kit handle, 0 on failure. async is treated as 0.
int OpenFileHandle(const char* path, int async);
// The size of a file, -1 when it cannot be opened.
int GetFileSizeByPath(const char* path);
// Reads size bytes at the current position: 0, or -1 for a bad handle, a negative size or a
// short read (the bytes that were read are stored).
int ReadFileHandle(void* buffer, int size, int handle);
int CloseFileHandle(int handle);
// Reads one line (up to "\n"; "\r\n" and "\n" dropped), storing at most bufferSize - 1 bytes and
// a NUL; the rest of a longer line is skipped. -1 at the end of the file with nothing read.
int ReadTextLine(char* buffer, int bufferSize, int handle);

// The archive layer plugs in here before the kit starts: its start (creating its lock), the
// installer of the default stream set (called with null) and its end.
void RegisterArchiveLayer(int (*init)(), int (*installStreamTable)(const StreamFunctionTable*),
                          int (*terminate)());
// The archive layer's FileIdentity for names read through its set `set`.
void RegisterFileIdentity(const StreamFunctionTable& set,
                          std::string (*identify)(const char* path));
// Called by InitKit: starts the registered layer and installs its default set (the plain set
// when no layer is registered). 0, or the layer's failure.
int StartFileLayer();
// Called by ShutdownKit: ends the registered layer.
void StopFileLayer();

}  // namespace kit
