// The stream table: the twelve operations through which the kit reads every file it opens by
// name. The kit owns the installed table and the plain set (loose files); the archive layer
// installs its own set over it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

// A local date as listings report it.
struct FileDate {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// One item of a directory listing.
struct FileFindData {
  char name[260] = {};
  int32_t isDirectory = 0;
  int32_t size = 0;
  int32_t reserved = 0;  // always 0 for archive items
  FileDate creation;
  FileDate lastWrite;
};

// The twelve entries, in this order. File handles are nonzero (0 is the failure of open); every
// other entry answers -1 for a handle it does not know.
struct StreamFunctionTable {
  int32_t (*open)(const char* path, int cachingFlag, int blockFlag, int asyncFlag);
  int (*close)(int32_t handle);
  int64_t (*tell)(int32_t handle);
  int (*seek)(int32_t handle, int64_t offset, int origin);  // origin 0 start, 1 current, 2 end
  int64_t (*read)(void* buffer, size_t elementSize, size_t elementCount, int32_t handle);
  int (*eof)(int32_t handle);        // -1 at end, 0 otherwise
  int (*idleCheck)(int32_t handle);  // 1 no read pending, 0 a read is running
  int (*chDir)(const char* path);
  int (*getDir)(char* buffer);                               // buffer of 256 characters
  int (*findFirst)(const char* pattern, FileFindData* out);  // find handle, -1 on failure
  int (*findNext)(int findHandle, FileFindData* out);        // 0, -1 when exhausted
  int (*findClose)(int findHandle);
};

// The plain set: loose files only (kit/plain_files.h).
const StreamFunctionTable& PlainStreamTable();

// A copy of the installed table (the plain set until another set is installed).
StreamFunctionTable CurrentStreamTable();
// Copies a set into the installed table.
void SetStreamTable(const StreamFunctionTable& table);

bool SameStreamTable(const StreamFunctionTable& a, const StreamFunctionTable& b);

}  // namespace kit
