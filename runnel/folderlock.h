// The lock that stands for a result folder among the user's own runs: a file named after the
// folder in the user's private lock folder, which nobody else can open. A lock on the folder
// itself is open to anyone who can open the folder: another user's exclusive hold on it would
// stall every run into it, and a shared one would keep what killed runs left there forever.
// The lock folder does not follow TMPDIR: runs of one user started from shells or sessions with
// different temporary folders must still meet at one lock, or each thinks it is alone and its
// clean-up removes the others' temporary files.
//
// A lock file lasts only while runs hold it: the last run to let it go removes it, so the lock
// folder does not fill with a file for every folder a run ever wrote into. A run removes the file
// only while it holds it exclusively, and a run that has locked a file checks that the file's
// name still leads to it, else it takes the file now there: two runs never hold two files of one
// name.
#pragma once

#include <functional>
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

// A run's shared hold on the lock file of the folder open at folderFd, kept while it lives. When
// no other run holds the folder, whenAlone runs first, with the hold exclusive. Without a lock
// file of the user's to be had, nothing is held and whenAlone never runs. On its end the hold
// removes the lock file unless another run still holds it.
class FolderLockHold {
public:
    FolderLockHold(int folderFd, const std::function<void()>& whenAlone);
    ~FolderLockHold();
    FolderLockHold(const FolderLockHold&) = delete;
    FolderLockHold& operator=(const FolderLockHold&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace runnel
