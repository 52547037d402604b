// The plain back end: the twelve stream operations on loose files, and the mapping from the
// game's names for files to names on disk. The game names files the Windows way ("RES\se\x.wav",
// any case, Shift-JIS or UTF-8 text); on disk names are UTF-8 and case-sensitive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/stream_table.h"

namespace kit {

// The game's name for a file as a UTF-8 name. It is read in its encoding (kit/files.h,
// EncodingOfName) and cut at its separators by that encoding's rules (NameSeparators), which
// become "/": a UTF-8 name's parts are kept as they are ("¥" stays a character), a CP932 name's
// parts are read as CP932 where they can be and kept as they are where not (an unassigned pair, a
// lone lead byte), so a second byte 0x5C stays part of its character.
std::string ToDiskName(std::string_view name);

// A name known to be CP932 (an archive member's, "gra\\表.bmp") written as ToDiskName writes a
// CP932 game name: the name on disk it is extracted to and shown as.
std::string Cp932NameOnDisk(std::string_view cp932);

// The path on disk a (UTF-8, "/"-separated) name refers to: the name itself when it exists,
// otherwise each missing component is matched case-insensitively against its folder. A name
// that cannot be resolved is returned as it was given.
std::string ResolveDiskPath(const std::string& name);

// The path on disk a game's name for a file opens: the name as it reads (ToDiskName) when that is
// there; otherwise part by part, each found in the folder before it by FindNamePartOnDisk, as it
// reads or as its bytes stand. So a name through a folder that the disk names in bytes that are
// not UTF-8 (the CP932 bytes of "ゲーム" as an archive unpacked without conversion leaves them,
// Latin-1 "cafés") reaches it, though the name as a whole reads as CP932. The name as it reads
// when a part is not there.
std::string ResolveGameName(std::string_view name);

// The name on disk of the entry of `folder` ("" the working folder) that a part of a name stands
// for: `read`, the part as it reads, when the folder holds it; else `bytes`, the part's bytes as
// given, when the folder holds them; else the first in byte order of the entries equal to `read`,
// then to `bytes`, without regard to ASCII case. False when none is there.
bool FindNamePartOnDisk(const std::string& folder, std::string_view read, std::string_view bytes,
                        std::string* out);

// The file the plain set opens for the game's name for it, as its device and inode numbers ("file
// 2049:1234"): equal for two names exactly when they open one file. "" when the name opens none.
std::string PlainFileIdentity(const char* path);
// The file a name opens, and the file a handle of the plain set reads, as a key that changes
// whenever what is read there may have: its device and inode, the time its inode last changed and
// its size ("2049:1234:1765880000.123456789:4096"). A file written over in place, or a new file
// given the inode of one deleted, has another. "" when the name opens no regular file, or for no
// such handle.
std::string PlainFileVersion(const char* path);
std::string PlainStreamVersion(int32_t handle);
// The same for a path on disk, taken byte for byte (a name the disk gave is never read again).
std::string PlainFileVersionOnDisk(const char* diskPath);

// Windows-style wildcard match ("*" any run, "?" any one byte), ASCII case-insensitive.
bool MatchFileWildcard(std::string_view name, std::string_view pattern);

// The plain set. open ignores its flags and reads synchronously; idleCheck is always 1. The end
// flag is set only by a read attempted at the end and cleared by a seek or a read that returns
// bytes; a seek is clamped to 0..size.
int32_t PlainFileOpen(const char* path, int cachingFlag, int blockFlag, int asyncFlag);
// A handle of the plain set on the regular file at a path on disk, taken byte for byte; 0 when it
// opens none.
int32_t PlainFileOpenOnDisk(const char* diskPath);
// Another handle of the plain set on the file that `handle` reads, from the descriptor it holds
// (never found again by a name, so a file renamed or replaced on disk is still the one read), at
// a position of its own from 0. The descriptor is closed with the last handle on it. 0 when
// `handle` is none.
int32_t PlainFileShare(int32_t handle);
int PlainFileClose(int32_t handle);
int64_t PlainFileTell(int32_t handle);
int PlainFileSeek(int32_t handle, int64_t offset, int origin);
int64_t PlainFileRead(void* buffer, size_t elementSize, size_t elementCount, int32_t handle);
int PlainFileEof(int32_t handle);
int PlainFileIdleCheck(int32_t handle);
int PlainFileChDir(const char* path);
int PlainFileGetDir(char* buffer);
int PlainFileFindFirst(const char* pattern, FileFindData* out);
int PlainFileFindNext(int findHandle, FileFindData* out);
int PlainFileFindClose(int findHandle);

}  // namespace kit
