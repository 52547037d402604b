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

// How a game name for a file is read, decided once for the whole name and alike in every layer
// (the kit, the plain and the archive file layers, the mesh loaders, the packer's listing). A name
// is UTF-8 when it is valid UTF-8 holding no C1 control (U+0080-U+009F, which no name holds but
// CP932 text can read as: "ﾂ表" is C2 95 5C); every other name is CP932. ASCII reads alike both
// ways. A name valid both ways without a C1 control ("縺表" in CP932 is E3 81 95 5C, "さ\" in
// UTF-8) is UTF-8.
enum class NameEncoding { kUtf8, kCp932 };
NameEncoding EncodingOfName(std::string_view name);

// Where a game name splits into folders, by its encoding's rules: the offsets of its separators,
// in order. In UTF-8 every "/" and "\" byte (UTF-8 holds neither inside a character, and "¥" is a
// character of its own); in CP932 every "/" and "\" but the second byte of a double-byte
// character ("表" is 95 5C, "ソ" 83 5C; a lead byte pairs only with a byte that can be a second
// one, so "/" never is).
std::vector<size_t> NameSeparators(std::string_view name);
// The same of a name read in a given encoding (an archive member's name is CP932).
std::vector<size_t> NameSeparators(std::string_view name, NameEncoding encoding);

// The CP932 form of one part of a game name (a folder or file name, no separator in it), in which
// the archive stores and looks up its members: a CP932 name's part as it is; a UTF-8 part
// converted character by character ("表" is 95 5C). A character CP932 holds under another code
// point converts to it as every converter does ("〜" U+301C and "～" U+FF5E are both 81 60, "—"
// and "―" 81 5C, "−" 81 7C, "‖" 81 61, "¢" 81 91, "£" 81 92, "¬" 81 CA). False when a character
// has no CP932 form (Hangul, "é"), when the converter drops it (tag characters), or when it would
// be written as an ASCII byte that is another character ("¥" as the backslash 0x5C, "‾" as "~"):
// no member has that name.
bool NamePartInCp932(std::string_view part, NameEncoding encoding, std::string& out);

// A whole game name in CP932: each part (cut by the encoding's rule) by NamePartInCp932, the
// separators kept as written. False when a part has no CP932 form.
bool NameInCp932(std::string_view name, NameEncoding encoding, std::string& out);

// How the archive layer reads a member's path (the part of a game name that follows the folder
// an archive serves: "gra\\x.bmp" of "RES\\gra\\x.bmp"; tvlpack's extract takes one whole): as
// EncodingOfName does, but a path read as UTF-8 with a part that has no CP932 form (so naming no
// member) is read as the CP932 it also is, and cut by CP932's rule, where it is valid CP932
// ("荳０.bmp" is E4 B8 82 4F 2E 62 6D 70, which UTF-8 reads as "丂O.bmp", and "丂" has no CP932
// form). Never give it the folders that lead to the archive: they are names on disk, read as
// EncodingOfName reads the whole name ("é" in "/home/josé" has no CP932 form, and its bytes
// C3 A9 are CP932's "ﾃｩ"). Loose files keep EncodingOfName's reading.
NameEncoding MemberPathEncoding(std::string_view memberPath);

// The offset in `name` of what follows its last separator (NameSeparators); 0 when it has none.
size_t FileNameOffset(std::string_view name);

// The game name with each of its separators written "/", which every layer reads as "\": a UTF-8
// name keeps no 0x5C, a CP932 name none but the second bytes of double-byte characters.
std::string WithSlashSeparators(std::string_view name);

// What follows the last separator of a game name ("TD\\porigon\\a.png": "a.png"; "TD\\表.bmp":
// "表.bmp"; "能\\a.bmp": "a.bmp").
std::string FileNameOfPath(std::string_view path);

// The folder of a game name, its last separator included ("RES\\TD\\ソード.x": "RES\\TD\\"; "a.x":
// "").
std::string FolderOfPath(std::string_view path);

// A file name appended to a folder (FolderOfPath's, ending in a separator, or ""), as one game
// name: where one is UTF-8 and the other CP932 holding characters past ASCII, the CP932 one is
// written in UTF-8 (or, where it cannot be, the UTF-8 one in CP932), so that the whole reads as
// both parts did. Two names neither converts are appended as they are.
std::string JoinGameNames(std::string_view folder, std::string_view name);

// The form in which the file layers compare names letter-blind (kit::UpperAsciiLetters by the
// name's encoding): ASCII letters upper-cased, never the second byte of a double-byte CP932
// character ("tex.png" and "TEX.PNG" give one key). It says nothing of which file a name opens
// (a folder may hold both "a.png" and "A.png"; the layers convert CP932 first): loaders that load
// a file once share it by FileIdentity.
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
