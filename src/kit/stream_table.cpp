/*
 * Holds the table through which the kit opens files by name, starting as the plain loose-file set.
 * All access to it goes through one mutex, and readers get a copy, so an install running on
 * another thread never hands out a half-written table. SameStreamTable compares all twelve
 * entries, for example to learn whether the plain set is still the one installed.
 */
#include "kit/stream_table.h"

#include <mutex>

#include "kit/plain_files.h"

namespace kit {

namespace {

const StreamFunctionTable kPlainSet = {
    PlainFileOpen,   PlainFileClose,     PlainFileTell,      PlainFileSeek,
    PlainFileRead,   PlainFileEof,       PlainFileIdleCheck, PlainFileChDir,
    PlainFileGetDir, PlainFileFindFirst, PlainFileFindNext,  PlainFileFindClose,
};

std::mutex tableMutex;
StreamFunctionTable installed = kPlainSet;

}  // namespace

const StreamFunctionTable& PlainStreamTable() { return kPlainSet; }

StreamFunctionTable CurrentStreamTable() {
  std::lock_guard<std::mutex> lock(tableMutex);
  // Returned by value: the copy stays the same even if another set is installed afterwards.
  return installed;
}

void SetStreamTable(const StreamFunctionTable& table) {
  std::lock_guard<std::mutex> lock(tableMutex);
  installed = table;
}

bool SameStreamTable(const StreamFunctionTable& a, const StreamFunctionTable& b) {
  return a.open == b.open && a.close == b.close && a.tell == b.tell && a.seek == b.seek &&
         a.read == b.read && a.eof == b.eof && a.idleCheck == b.idleCheck && a.chDir == b.chDir &&
         a.getDir == b.getDir && a.findFirst == b.findFirst && a.findNext == b.findNext &&
         a.findClose == b.findClose;
}

}  // namespace kit
