// The lock that stands for a result folder among the user's own runs: a file named after the
// folder in the user's private temporary folder, which nobody else can open. A lock on the folder
// itself is open to anyone who can open the folder: another user's exclusive hold on it would
// stall every run into it, and a shared one would keep what killed runs left there forever.
#pragma once

#include <string>

namespace runnel {

// The lock file's path for the folder open at folderFd: "runnel-<device>-<inode>.lock" (the
// folder's, in hexadecimal) in tessel's private temporary folder, so every spelling of the
// folder's path, links included, meets at the same lock. Empty when the folder cannot be looked
// at or there is no private folder. Never throws except std::bad_alloc.
std::string folderLockPath(int folderFd);

// Opens the lock file for the folder open at folderFd, made (0600, empty) when missing, without
// following a link; nothing is locked yet. The descriptor (close-on-exec), which the caller
// closes, or -1 when there is no lock file of the user's to be had.
int openFolderLock(int folderFd);

} // namespace runnel
