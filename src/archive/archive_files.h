// The archive file layer: the archive-aware stream set that the kit reads every named file
// through. A path is served from the archive named after one of its folders plus the archive
// extension ("RES\gra\logo\TITLE.bmp" from member GRA\LOGO\TITLE.BMP of "RES.tvl" in the working
// folder) and falls back to the plain file only when no archive lies on its path.
#pragma once

#include <cstdint>
#include <string>

#include "kit/stream_table.h"

namespace game {

inline constexpr int kMaxOpenArchives = 4096;
inline constexpr int kMaxOpenFiles = 32768;
inline constexpr size_t kArchivePathMax = 256;  // MakeFullUpperPath's result stays below this
inline constexpr uint32_t kArchiveFileHandleTag = 0xF0000000u;

// Configuration (every call returns 0 unless said otherwise).
int InstallStreamTable(const kit::StreamFunctionTable* table);  // null: the default set
int IsDefaultStreamTable();                                     // 1 / 0
int UseArchive(int use);
int SetArchiveExtension(const char* text);
int SetArchiveKeyString(const char* text);
int InitArchiveLayer();       // -1 when already started
int TerminateArchiveLayer();  // -1 when not started
void ReleaseUnusedArchives();

// Hands InitArchiveLayer, InstallStreamTable and TerminateArchiveLayer to the kit, which runs them
// at its start and end, and ArchiveFileIdentity for kit::FileIdentity. Called by the program
// before the kit starts.
void RegisterArchiveLayerWithKit();

// The archive-aware set.
const kit::StreamFunctionTable& ArchiveStreamTable();

// The normalised absolute upper-case path ("/HOME/ME/GAME/RES/GRA/X.PNG") into out (256
// characters). -1 (out empty) when it would not stay below 256 characters.
int MakeFullUpperPath(char* out, const char* path);
// Finds the archive a path lies in: its slot (reference count raised), its path upper-cased as
// this name spells it, and the member path inside it ("gra/logo/TITLE.bmp"; "" when it names no
// member: a component has no CP932 form, and the member's path as written read as the CP932 it
// may also be, by kit::MemberPathEncoding, names none either). The member's path as written is
// the working folder's components below the archive's folder, as named on disk, then the name
// from its first component that stands after "." and ".." are taken out by its own reading: a
// relative name reads as its absolute name does. The folders that lead to the archive are read
// as the path is, never as a member's path, and found on disk part by part: the working folder's
// as the disk names them (never read again), the name's own by kit::FindNamePartOnDisk (as they
// read, else by their bytes, else without regard to case). The archive found last is cached when
// every part was found as it reads: a name spelled alike through the same folders reuses it while
// its file there is still the one the slot reads. -1 when no archive opens.
int ResolveArchivePath(const char* path, int* slot, std::string* archivePath,
                       std::string* inArchivePath);
// Gives back a reference that ResolveArchivePath or OpenArchiveByPath raised. The last one closes
// the archive when the name on disk it was last reached by no longer opens its file (one stat); an
// archive that nothing holds and no name opens is also closed when another archive is opened.
void LowerArchiveReference(int slot);
// The slot of the archive that diskPath opens on disk (a path on disk, taken byte for byte;
// archivePath, its upper-case path, is not what tells it apart); mode 0 file, 1 image. Archives
// are told apart by the file they read, by its device and inode (kit::PlainFileVersionOnDisk,
// which a file written over in place changes too), never by a spelling of its name: a slot that
// reads that file serves it, however it was named, and is known by diskPath from then on. An
// archive keeps its file open, and its members read that file, never its name again. One that
// nothing holds is closed once the name it was last reached by opens another file or none (see
// LowerArchiveReference). -1 when it cannot be opened, fails the whole-archive check
// (CheckArchiveMembers: such an archive is never used, and is logged once) or the table is full
// of archives in use.
int OpenArchiveByPath(int cachedSlot, const char* archivePath, const char* diskPath, int mode,
                      int async);

// Which file ArchiveFileOpen opens for a path (kit::FileIdentity under the archive-aware set):
// a member as its archive and its file entry, a loose file as the plain set identifies it; ""
// when the path names no member of its archive, or no loose file.
std::string ArchiveFileIdentity(const char* path);

// The twelve table functions.
int32_t ArchiveFileOpen(const char* path, int cachingFlag, int blockFlag, int asyncFlag);
int ArchiveFileClose(int32_t handle);
int64_t ArchiveFileTell(int32_t handle);
int ArchiveFileSeek(int32_t handle, int64_t offset, int origin);
int64_t ArchiveFileRead(void* buffer, size_t elementSize, size_t elementCount, int32_t handle);
int ArchiveFileEof(int32_t handle);
int ArchiveFileIdleCheck(int32_t handle);
int ArchiveFileChDir(const char* path);
int ArchiveFileGetDir(char* buffer);
int ArchiveFileFindFirst(const char* pattern, kit::FileFindData* out);
int ArchiveFileFindNext(int findHandle, kit::FileFindData* out);
int ArchiveFileFindClose(int findHandle);

// The check the game and its tools make at start of the archive that serves the folder `folder`
// ("RES": "RES.tvl" in the working folder). "" when there is no such archive file (the loose
// folder is read instead) or when it opens and holds every member whole; otherwise what is wrong
// with it, naming the file. The members are checked as every archive the layer opens is (see
// CheckArchiveMembers): bounds, size limits and block headers, before any member is read.
std::string CheckFolderArchive(const char* folder);

// What the layer holds, for tests.
struct ArchiveLayerCounts {
  int openArchives = 0;
  int openFiles = 0;
  int probes = 0;  // archive candidates tried by path resolution so far
};
ArchiveLayerCounts GetArchiveLayerCounts();
int ArchiveSlotReferenceCount(int slot);  // -1 for an empty slot

}  // namespace game
