// How a whole file is saved at a path, decided by what the path holds at that moment. Every
// writer that writes beside its target and renames over it (the XML files of the analysis
// libraries, the engine's PDF, picture and map files, the reader's notes and copies) asks here,
// so none of them replaces what is not a file of its own:
//
//   nothing, a regular file      written beside and renamed over; a regular file's permission
//                                bits are kept (without set-id and sticky bits, as a write in
//                                place would clear them), a new file keeps the writer's mode
//   a FIFO, a character device   written into, never replaced, when it is the user's own (a
//                                pipe's reader, a terminal) or a device of the system's (the null
//                                device); another user's FIFO or device is refused (EACCES): it
//                                would hand that user the content
//   a folder, a socket, a block  refused, left as it is
//   device, anything else
//   a symbolic link of the       judged by what it names: a FIFO or character device is written
//   user's own or the system's   into through the link; a folder, socket and the like refuse;
//   (root's: /dev/stdout)        a regular file or nothing gets the link itself replaced by a
//                                new file with the writer's mode. Nothing is ever written through
//                                a link into a regular file, nor takes that file's mode.
//   another user's link          never followed, whatever it names (the null device included):
//                                replaced by a new file with the writer's mode, as a link to
//                                nothing is
//
// Nothing is ever written into a regular file that is there: it is replaced whole. Opening a FIFO
// waits for its reader, as a shell's redirection does. A reader that goes away
// early fails the write with EPIPE; no SIGPIPE reaches the process.
//
// Plain POSIX. Nothing here throws except std::bad_alloc; failures return false or -1 with errno
// set (EISDIR for a folder, EACCES for another user's stream, EEXIST for anything else that is
// refused).
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace savetarget {

enum class Way {
    Replace,   // write beside, rename over (or link in)
    WriteInto, // open the FIFO or character device and write into it
    Refuse,    // not ours to replace
};

struct Plan {
    Way way = Way::Replace;
    bool keepMode = false; // Replace over a regular file: the new file gets mode
    mode_t mode = 0;
    bool emptyFile = false;   // Replace over an empty regular file
    bool throughLink = false; // WriteInto: the path is a link to the FIFO or device
    int error = 0;            // Refuse: the errno to report
};

// What path holds now and how a save puts new content there. Never fails: a path that cannot be
// looked at is planned as Replace, and the rename then reports why.
Plan planFor(const char* path);

// Opens the FIFO or character device that plan (from planFor(path)) found for writing; -1 with
// errno when the plan is not WriteInto or something else has taken the path's place since. The
// caller closes the descriptor.
int openInto(const char* path, const Plan& plan);

// Writes all of data, retrying interrupted and partial writes. False with errno on failure.
bool writeAll(int fd, const void* data, size_t size);

// A new file beside target, named target + "." + six random characters (the name's first bytes
// in place of the whole name when it would be longer than a file name can be), opened for reading
// and writing (close-on-exec) with mode less the umask, to be written and then placed with
// placeStaged. Its descriptor, or -1 with errno; stagedName is set to its name on success. It is
// held (below) without waiting: a file that another process locked first is given up for a new one.
int createStaged(const std::string& target, std::string& stagedName, mode_t mode = 0600);

// mode as a file made now gets it from open(): mode less the process's umask. The umask is read
// from the "Umask:" line of /proc/self/status, never by setting it (umask() cannot be read
// without being changed, and a file another thread makes in between would get the wrong mode);
// where that cannot be read, the umask counts as 077. For a file made private while it is
// written and given its ordinary mode when it is finished.
mode_t newFileMode(mode_t mode = 0666);

// Puts a finished, closed staged file in the target's place, by planFor(target) at this moment:
// renamed over, or copied into a FIFO or device and then removed; from another file system, saved
// at the target as Save does and then removed. True: the staged file is gone.
// False with errno: the staged file is still there for the caller to remove; the target is as it
// was, except that a FIFO or device may have received part of the content.
bool placeStaged(const std::string& staged, const std::string& target);

// The same for an unnamed file (O_TMPFILE, opened for reading and writing): linked in under the
// target's name (replacing a file there first), or copied into a FIFO or device from its start.
// The descriptor stays the caller's to close.
bool placeUnnamed(int fd, const std::string& target);

// Moves the regular file from to target without following or writing into anything there: the
// target must hold nothing or a symbolic link, which is replaced itself, never followed. Anything
// else at the target refuses (EEXIST; EISDIR for a folder) and stays as it was. Across file
// systems (EXDEV) the content is saved at target as Save does and from is removed. False with
// errno; from is then where it was. Every rename of a file the programs made goes through here:
// a rename that falls back to copying opens the target through a link planted there.
bool moveFile(const std::string& from, const std::string& target);

// A named staged file (createStaged, and an unnamed file given a name while it is put in place)
// is held by its writer (flock) from the moment it has that name until it is placed or removed.

// Removes what saves killed midway left in folder under a staged name: regular files of the
// user's named "<name>.<six letters or digits>" where name ends with suffix (".xml" for the note
// files) that no writer holds, whatever their age. An empty one changed in the last
// kFreshEmptySeconds stays (a writer may not hold it yet). Links, folders, other users' files and
// other names stay. The number of files removed.
int removeStagedLeftovers(const std::string& folder, const std::string& suffix);
constexpr int kFreshEmptySeconds = 2;

// Removes the regular file name of the open folder folderFd when it is the user's and no process
// holds it (flock), whatever its age; for a folder where no writer can be under way. True when
// it was removed.
bool removeUnheld(int folderFd, const char* name);

// A new folder for a writer that opens its path itself and cannot be handed a file (the browser
// engine): prefix + six letters or digits inside folder, made by mkdtemp (new, the user's alone,
// 0700), so nothing can be planted in it. It is held (flock on a file in it) from its creation
// until it is removed, so that removeStagingLeftovers tells it from what a killed writer left.
// It is kept open from its creation: what is in it is placed through that descriptor, and only
// while its path still names it. Make it inside the user's private folder (0700, their own),
// never beside the target: there no other user can put a folder of theirs in its place, so the
// writer's own opening by path cannot be turned elsewhere. Where another user may rename what
// is in folder (writable by them, not sticky), they can swap it, and the writer then writes into
// theirs by the path; nothing of that is placed at the target.
class StagingFolder {
public:
    StagingFolder() = default;
    ~StagingFolder() { remove(); }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // False with errno when no folder could be made or held; nothing is then left.
    bool create(const std::string& folder, const std::string& prefix);
    // Its path; empty before create() and once removed.
    const std::string& path() const { return m_path; }
    // The name to give a file called name in the folder: name itself, unless the hold has it.
    static std::string nameFor(const std::string& name);
    // Puts the file called name in the folder at target as placeStaged does, moved out of the
    // folder held since its creation. False with errno, the file left where it was: EACCES when
    // the folder's path names another folder now, or name is not a regular file of the user's
    // (a link is not followed); EINVAL for a name that is not one of the folder's files.
    bool place(const std::string& name, const std::string& target);
    // Removes the folder with everything in it, never following a link, then lets go of it; the
    // folder itself only while its path still names it.
    void remove();

private:
    // Whether the path still names the folder held.
    bool stillHere() const;

    std::string m_path;
    int m_folderFd = -1;
    int m_holdFd = -1;
};

// Removes what writers killed midway left in folder as StagingFolder(folder, prefix), with
// everything in it, whatever its age: folders of the user's (not links) named prefix + six
// letters or digits that no running process holds. One whose maker may not hold it yet (nothing
// in it but an empty hold, changed in the last kFreshEmptySeconds) stays, as do links, other
// users' folders, files and other names. Nothing is followed through a link. The number removed.
int removeStagingLeftovers(const std::string& folder, const std::string& prefix);

// One whole file saved at a path the way every writer of the programs saves: opened by the plan
// for the path at that moment, written in pieces, and put in place by commit(). Content for a
// file goes into an unnamed file in the target's folder (O_TMPFILE), so a save that is killed
// midway leaves nothing behind; where the file system has no unnamed files, into a new file
// beside the target (createStaged), which abandon() removes. A FIFO or character device of the
// user's own is written into as the content comes. What is not committed is gone when the object
// goes (a stream keeps what it has already received).
class Save {
public:
    Save() = default;
    ~Save() { abandon(); }
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;

    // False with errno when the path is refused or nothing can be opened there. mode is a new
    // file's, less the umask.
    bool open(const std::string& target, mode_t mode = 0666);
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // True when writing straight into a FIFO or device.
    bool intoStream() const { return m_into; }
    // Writes all of data; on failure the save is abandoned (false with errno).
    bool write(const void* data, size_t size);
    // Closes the file and puts it in place (forced to disk first when sync). False with errno on
    // failure; nothing is left behind and what was at the path is as it was.
    bool commit(bool sync = false);
    // Closes and removes what was written, if anything is open.
    void abandon();

private:
    std::string m_target;
    std::string m_staged; // a named staged file; empty for an unnamed one or a stream
    int m_fd = -1;
    bool m_into = false;
};

} // namespace savetarget
