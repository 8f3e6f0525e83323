// The lock that stands for a result folder among the user's own runs: a file named after the
// folder in the user's private lock folder, which nobody else can open. A lock on the folder
// itself is open to anyone who can open the folder: another user's exclusive hold on it would
// stall every run into it, and a shared one would keep what killed runs left there forever.
// The lock folder does not follow TMPDIR: runs of one user started from shells or sessions with
// different temporary folders must still meet at one lock, or each thinks it is alone and its
// clean-up removes the others' temporary files.
#pragma once

#include <string>

namespace runnel {

// The user's lock folder, "/tmp/runnel-locks-<uid>" whatever the environment says, made 0700 when
// missing. Empty when that name holds anything but a folder of the user's that only the user can
// enter (another user may have taken the name first): runs then hold no lock and remove nothing.
// Never throws except std::bad_alloc.
std::string userLockFolder();

// The lock file's path for the folder open at folderFd: "runnel-<device>-<inode>.lock" (the
// folder's, in hexadecimal) in the user's lock folder, so every spelling of the
// folder's path, links included, meets at the same lock. Empty when the folder cannot be looked
// at or there is no private folder. Never throws except std::bad_alloc.
std::string folderLockPath(int folderFd);

// Opens the lock file for the folder open at folderFd, made (0600, empty) when missing, without
// following a link; nothing is locked yet. The descriptor (close-on-exec), which the caller
// closes, or -1 when there is no lock file of the user's to be had.
int openFolderLock(int folderFd);

} // namespace runnel
