// Saving over every kind of file a path can hold: what is replaced, what is written into, what
// is refused and left as it was; by a named staged file and by an unnamed one.
#include "savetarget.h"

#include "specialfiles.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <sys/socket.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Set in a forked child: the next exclusive lock asked for is preceded by another lock on the same
// file through a descriptor of its own, as another user's process could take it between a
// staged file's making and its writer's hold.
bool g_lockedFirst = false;

} // namespace

// flock as savetarget, linked into this program, calls it.
extern "C" int flock(int fd, int operation) noexcept {
    if ((operation & LOCK_EX) != 0 && g_lockedFirst) {
        g_lockedFirst = false;
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        const int other = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
        if (other >= 0)
            ::syscall(SYS_flock, other, LOCK_EX); // kept open, so kept locked
    }
    return int(::syscall(SYS_flock, fd, operation));
}

namespace {

namespace fs = std::filesystem;

enum class Kind {
    Nothing,
    Regular,
    EmptyRegular,
    Fifo,
    NullDevice,
    Folder,
    Socket,
    LinkToRegular,
    LinkToFifo,
    LinkToFolder,
    DanglingLink,
    ForeignFifo, // another user's: they would read what is written into it
    LinkToForeignFifo,
    ForeignRegular, // another user's, readable and writable by all
    LinkToNullDevice,
    // Links another user made: replaced, never followed, whatever they name.
    ForeignLinkToNullDevice,
    ForeignLinkToFifo, // to a FIFO of the user's own
    ForeignLinkToFolder,
};

constexpr uid_t kOtherUser = 65534;

enum class Staging { Named, Unnamed };

struct Case {
    const char* name;
    Kind kind;
    bool placed;
    int error;     // errno of a refusal
    char after;    // afterwards at the path: f file, p FIFO, c device, d folder, s socket, l link
    mode_t mode;   // of the file at the path afterwards (after == 'f')
    bool streamed; // a reader at a FIFO got the content
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}
void PrintTo(Staging s, std::ostream* out) {
    *out << (s == Staging::Named ? "named" : "unnamed");
}

// The writer's own mode is 0644; a replaced regular file had 0640, a linked one 0755.
const Case kCases[] = {
    {"Nothing", Kind::Nothing, true, 0, 'f', 0644, false},
    {"Regular", Kind::Regular, true, 0, 'f', 0640, false},
    {"EmptyRegular", Kind::EmptyRegular, true, 0, 'f', 0640, false},
    {"Fifo", Kind::Fifo, true, 0, 'p', 0, true},
    {"NullDevice", Kind::NullDevice, true, 0, 'c', 0, false},
    {"Folder", Kind::Folder, false, EISDIR, 'd', 0, false},
    {"Socket", Kind::Socket, false, EEXIST, 's', 0, false},
    {"LinkToRegular", Kind::LinkToRegular, true, 0, 'f', 0644, false},
    {"LinkToFifo", Kind::LinkToFifo, true, 0, 'l', 0, true},
    {"LinkToFolder", Kind::LinkToFolder, false, EISDIR, 'l', 0, false},
    {"DanglingLink", Kind::DanglingLink, true, 0, 'f', 0644, false},
    {"ForeignFifo", Kind::ForeignFifo, false, EACCES, 'p', 0, false},
    {"LinkToForeignFifo", Kind::LinkToForeignFifo, false, EACCES, 'l', 0, false},
    {"ForeignRegular", Kind::ForeignRegular, true, 0, 'f', 0644, false},
    {"LinkToNullDevice", Kind::LinkToNullDevice, true, 0, 'l', 0, false},
    {"ForeignLinkToNullDevice", Kind::ForeignLinkToNullDevice, true, 0, 'f', 0644, false},
    {"ForeignLinkToFifo", Kind::ForeignLinkToFifo, true, 0, 'f', 0644, false},
    {"ForeignLinkToFolder", Kind::ForeignLinkToFolder, true, 0, 'f', 0644, false},
};

char kindAt(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return '-';
    if (S_ISREG(st.st_mode))
        return 'f';
    if (S_ISFIFO(st.st_mode))
        return 'p';
    if (S_ISCHR(st.st_mode))
        return 'c';
    if (S_ISDIR(st.st_mode))
        return 'd';
    if (S_ISSOCK(st.st_mode))
        return 's';
    return S_ISLNK(st.st_mode) ? 'l' : '?';
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text, mode_t mode) {
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// A writable folder on another file system than path's (a memory file system), or empty.
std::string otherFileSystemThan(const std::string& path) {
    struct stat here {};
    if (::stat(path.c_str(), &here) != 0)
        return std::string();
    for (const std::string& candidate :
         {std::string("/dev/shm"), "/run/user/" + std::to_string(::getuid())}) {
        struct stat there {};
        if (::stat(candidate.c_str(), &there) == 0 && there.st_dev != here.st_dev &&
            ::access(candidate.c_str(), W_OK | X_OK) == 0)
            return candidate;
    }
    return std::string();
}

size_t entries(const std::string& folder) {
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Larger than a pipe holds, so a FIFO's writer has to wait for its reader.
std::string content() {
    std::string text;
    for (int i = 0; text.size() < 200 * 1024; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

class SaveTarget : public ::testing::TestWithParam<std::tuple<Case, Staging>> {
protected:
    testsupport::TempFolder m_folder{"savetarget-"};
    const std::string m_target = m_folder / "target";
    const std::string m_named = m_folder / "named"; // what a link names
    int m_socket = -1;

    ~SaveTarget() override {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    void make(Kind kind) {
        switch (kind) {
        case Kind::Nothing:
            break;
        case Kind::Regular:
            writeFile(m_target, "old", 0640);
            break;
        case Kind::EmptyRegular:
            writeFile(m_target, "", 0640);
            break;
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(m_target.c_str(), 0600), 0);
            break;
        case Kind::NullDevice: {
            std::string why;
            if (!testsupport::makeNullDevice(m_target, &why))
                GTEST_SKIP() << "no null device stand-in: " << why;
            break;
        }
        case Kind::Folder:
            ASSERT_TRUE(fs::create_directory(m_target));
            writeFile(m_target + "/inside", "kept", 0644);
            break;
        case Kind::Socket: {
            m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            ASSERT_LT(m_target.size(), sizeof address.sun_path);
            std::strcpy(address.sun_path, m_target.c_str());
            ASSERT_EQ(::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            break;
        }
        case Kind::LinkToRegular:
            writeFile(m_named, "linked", 0755);
            ASSERT_EQ(::symlink(m_named.c_str(), m_target.c_str()), 0);
            break;
        case Kind::LinkToFifo:
            ASSERT_EQ(::mkfifo(m_named.c_str(), 0600), 0);
            ASSERT_EQ(::symlink(m_named.c_str(), m_target.c_str()), 0);
            break;
        case Kind::LinkToFolder:
            ASSERT_TRUE(fs::create_directory(m_named));
            ASSERT_EQ(::symlink(m_named.c_str(), m_target.c_str()), 0);
            break;
        case Kind::DanglingLink:
            ASSERT_EQ(::symlink(m_named.c_str(), m_target.c_str()), 0);
            break;
        case Kind::ForeignFifo:
        case Kind::LinkToForeignFifo:
        case Kind::ForeignRegular: {
            if (::geteuid() != 0)
                GTEST_SKIP() << "giving a file to another user needs root";
            const std::string& at = kind == Kind::LinkToForeignFifo ? m_named : m_target;
            if (kind == Kind::ForeignRegular)
                writeFile(at, "theirs", 0666);
            else
                ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
            ASSERT_EQ(::chown(at.c_str(), kOtherUser, kOtherUser), 0);
            if (kind == Kind::LinkToForeignFifo)
                ASSERT_EQ(::symlink(m_named.c_str(), m_target.c_str()), 0);
            break;
        }
        case Kind::LinkToNullDevice:
        case Kind::ForeignLinkToNullDevice:
        case Kind::ForeignLinkToFifo:
        case Kind::ForeignLinkToFolder: {
            const bool foreign = kind != Kind::LinkToNullDevice;
            if (foreign && ::geteuid() != 0)
                GTEST_SKIP() << "giving a link to another user needs root";
            std::string why;
            if (kind == Kind::ForeignLinkToFifo)
                ASSERT_EQ(::mkfifo(m_named.c_str(), 0600), 0);
            else if (kind == Kind::ForeignLinkToFolder)
                ASSERT_TRUE(fs::create_directory(m_named));
            else if (!testsupport::makeNullDevice(m_named, &why))
                GTEST_SKIP() << "no null device stand-in: " << why;
            ASSERT_EQ(::symlink(m_named.c_str(), m_target.c_str()), 0);
            if (foreign)
                ASSERT_EQ(::lchown(m_target.c_str(), kOtherUser, kOtherUser), 0);
            break;
        }
        }
    }

    // What a save of text left at the path, by the case: placed or refused with its errno, the
    // kind of thing at the path, a file's content and mode, what a FIFO's reader got.
    void expectOutcome(const Case& c, bool placed, int error, const std::string& text,
                       const std::string* streamed) const {
        EXPECT_EQ(placed, c.placed) << std::strerror(error);
        if (!c.placed)
            EXPECT_EQ(error, c.error) << std::strerror(error);
        EXPECT_EQ(kindAt(m_target), c.after);
        if (c.after == 'f' && kindAt(m_target) == 'f') { // a link left may name a FIFO
            EXPECT_EQ(readFile(m_target), text);
            EXPECT_EQ(modeOf(m_target), c.mode);
        }
        if (streamed)
            EXPECT_EQ(*streamed, c.streamed ? text : std::string());
    }

    // A reader at the FIFO the save goes into (through a link or not), for the cases with one.
    std::unique_ptr<testsupport::FifoReader> readerFor(Kind kind) const {
        if (kind == Kind::Fifo || kind == Kind::LinkToFifo || kind == Kind::ForeignFifo ||
            kind == Kind::LinkToForeignFifo || kind == Kind::ForeignLinkToFifo)
            return std::make_unique<testsupport::FifoReader>(m_target);
        return nullptr;
    }

    // Writes text the way the staging asks and places it; errno of a failure in *error.
    bool save(Staging staging, const std::string& text, std::string& staged, int* error) {
        bool placed = false;
        if (staging == Staging::Named) {
            const int fd = savetarget::createStaged(m_target, staged);
            EXPECT_GE(fd, 0);
            EXPECT_TRUE(savetarget::writeAll(fd, text.data(), text.size()));
            EXPECT_EQ(::fchmod(fd, 0644), 0);
            ::close(fd);
            placed = savetarget::placeStaged(staged, m_target);
        } else {
            const int fd = ::open(m_folder.path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
            if (fd < 0) {
                ADD_FAILURE() << "O_TMPFILE: " << std::strerror(errno);
                return false;
            }
            EXPECT_TRUE(savetarget::writeAll(fd, text.data(), text.size()));
            EXPECT_EQ(::fchmod(fd, 0644), 0);
            placed = savetarget::placeUnnamed(fd, m_target);
            *error = errno;
            ::close(fd);
            return placed;
        }
        *error = errno;
        return placed;
    }
};

TEST_P(SaveTarget, ReplacesWritesIntoOrRefusesByWhatThePathHolds) {
    const Case& c = std::get<0>(GetParam());
    const Staging staging = std::get<1>(GetParam());
    make(c.kind);
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::unique_ptr<testsupport::FifoReader> reader = readerFor(c.kind);
    const size_t before = entries(m_folder.path());

    const std::string text = content();
    std::string staged;
    int error = 0;
    const bool placed = save(staging, text, staged, &error);
    const std::string streamed = reader ? reader->finish() : std::string();

    expectOutcome(c, placed, error, text, reader ? &streamed : nullptr);
    // A refused save keeps its named staged file for its caller; nothing else is left over.
    const bool stagedKept = !placed && staging == Staging::Named;
    const bool created = c.kind == Kind::Nothing && placed;
    EXPECT_EQ(entries(m_folder.path()), before + (created ? 1 : 0) + (stagedKept ? 1 : 0));
    if (!staged.empty())
        EXPECT_EQ(fs::exists(fs::symlink_status(staged)), stagedKept);

    // What a link named, and what a folder held, is as it was.
    if (c.kind == Kind::LinkToRegular) {
        EXPECT_EQ(readFile(m_named), "linked");
        EXPECT_EQ(modeOf(m_named), 0755u);
    }
    if (c.kind == Kind::LinkToFifo || c.kind == Kind::LinkToForeignFifo ||
        c.kind == Kind::ForeignLinkToFifo)
        EXPECT_EQ(kindAt(m_named), 'p');
    if (c.kind == Kind::Folder)
        EXPECT_EQ(readFile(m_target + "/inside"), "kept");
    if (c.kind == Kind::LinkToFolder || c.kind == Kind::ForeignLinkToFolder)
        EXPECT_EQ(entries(m_named), 0u);
    if (c.kind == Kind::NullDevice || c.kind == Kind::LinkToNullDevice ||
        c.kind == Kind::ForeignLinkToNullDevice) {
        struct stat st {};
        const std::string& device = c.kind == Kind::NullDevice ? m_target : m_named;
        ASSERT_EQ(::lstat(device.c_str(), &st), 0);
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveTarget,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Staging::Named, Staging::Unnamed)),
                         [](const ::testing::TestParamInfo<SaveTarget::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Staging::Named ? "Named"
                                                                               : "Unnamed");
                         });

// A move (the programs' rename) takes only a free name or a link's place: the link itself is
// replaced, never followed, so nothing is created or written where it pointed; anything else at
// the name refuses and stays, and the moved file stays where it was. One run per kind.
class MoveFileOver : public SaveTarget {};

TEST_P(MoveFileOver, TakesAFreeNameOrALinksPlaceOnly) {
    const Case& c = std::get<0>(GetParam());
    make(c.kind);
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::string from = m_folder / "moved";
    writeFile(from, "moved text", 0600);
    const char before = kindAt(m_target);
    const char named = kindAt(m_named);
    const std::string namedText = named == 'f' ? readFile(m_named) : std::string();
    const bool free = before == '-' || before == 'l';

    errno = 0;
    const bool moved = savetarget::moveFile(from, m_target);
    const int error = errno;

    EXPECT_EQ(moved, free) << std::strerror(error);
    if (free) {
        EXPECT_EQ(kindAt(m_target), 'f');
        EXPECT_EQ(readFile(m_target), "moved text");
        EXPECT_EQ(kindAt(from), '-');
    } else {
        EXPECT_EQ(error, c.kind == Kind::Folder ? EISDIR : EEXIST) << std::strerror(error);
        EXPECT_EQ(kindAt(m_target), before);
        EXPECT_EQ(readFile(from), "moved text");
    }
    EXPECT_EQ(kindAt(m_named), named);
    if (named == 'f')
        EXPECT_EQ(readFile(m_named), namedText);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MoveFileOver,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Staging::Named)),
                         [](const ::testing::TestParamInfo<MoveFileOver::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name);
                         });

// A FIFO whose reader leaves after the first bytes: the save fails with EPIPE, the process
// lives on (no SIGPIPE reached it) and the FIFO stays.
TEST(SaveTargetFifo, AReaderThatLeavesEarlyFailsTheSaveWithoutASignal) {
    testsupport::TempFolder folder("savetarget-");
    const std::string target = folder / "target";
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    std::string staged;
    const int fd = savetarget::createStaged(target, staged);
    ASSERT_GE(fd, 0);
    const std::string text(4 << 20, 'x');
    ASSERT_TRUE(savetarget::writeAll(fd, text.data(), text.size()));
    ::close(fd);

    testsupport::FifoReader reader(target, 1);
    EXPECT_FALSE(savetarget::placeStaged(staged, target));
    EXPECT_EQ(errno, EPIPE);
    EXPECT_FALSE(reader.finish().empty());
    EXPECT_EQ(kindAt(target), 'p');
    sigset_t pending;
    ASSERT_EQ(::sigpending(&pending), 0);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
    ::unlink(staged.c_str());
}

// Save, as every writer of the programs saves, over each kind of path: what it leaves at the
// path is what placing a staged file leaves, and nothing else is left in the folder.
TEST_P(SaveTarget, ASaveDecidesAsPlacingDoes) {
    const Case& c = std::get<0>(GetParam());
    if (std::get<1>(GetParam()) != Staging::Unnamed)
        return; // one run per kind
    make(c.kind);
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::unique_ptr<testsupport::FifoReader> reader = readerFor(c.kind);
    const size_t before = entries(m_folder.path());

    const std::string text = content();
    savetarget::Save save;
    bool placed = save.open(m_target, 0644);
    int error = errno;
    if (placed) {
        placed = save.write(text.data(), text.size()) && save.commit();
        error = errno;
    }
    const std::string streamed = reader ? reader->finish() : std::string();

    expectOutcome(c, placed, error, text, reader ? &streamed : nullptr);
    const bool created = c.kind == Kind::Nothing && placed;
    EXPECT_EQ(entries(m_folder.path()), before + (created ? 1 : 0));
    if (c.kind == Kind::LinkToRegular)
        EXPECT_EQ(readFile(m_named), "linked");
}

// The mode a file made now gets, read without changing the umask.
TEST(SaveTargetModes, ANewFilesModeIsTheModeLessTheUmask) {
    const struct {
        mode_t umask, mode, expected;
    } cases[] = {{077, 0666, 0600}, {022, 0666, 0644}, {002, 0666, 0664}, {027, 0755, 0750},
                 {0, 0666, 0666}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        const mode_t previous = ::umask(c.umask);
        const mode_t mode = savetarget::newFileMode(c.mode);
        const mode_t now = ::umask(previous);
        EXPECT_EQ(mode, c.expected);
        EXPECT_EQ(now, c.umask) << "the umask was changed";
    }
}

// A name as long as a file name can be (255 bytes) is saved: nothing staged beside it needs a
// longer one. Over nothing and over a file of that name, named and unnamed.
TEST(SaveTargetNames, TheLongestNameIsSaved) {
    testsupport::TempFolder folder("savetarget-");
    const std::string target = folder / std::string(251, 'n') + ".txt";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "new" : "replaced");
        savetarget::Save save;
        ASSERT_TRUE(save.open(target)) << std::strerror(errno);
        ASSERT_TRUE(save.write("unnamed", 7));
        EXPECT_TRUE(save.commit()) << std::strerror(errno);
        EXPECT_EQ(readFile(target), "unnamed");

        std::string staged;
        const int fd = savetarget::createStaged(target, staged);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ASSERT_TRUE(savetarget::writeAll(fd, "named", 5));
        ::close(fd);
        EXPECT_TRUE(savetarget::placeStaged(staged, target)) << std::strerror(errno);
        EXPECT_EQ(readFile(target), "named");
        EXPECT_EQ(entries(folder.path()), 1u);
    }
}

// A save killed midway (kill -9 while it writes) leaves nothing in the folder: not the target,
// not a staged file.
TEST(SaveTargetKilled, ASaveKilledMidwayLeavesNothing) {
    testsupport::TempFolder folder("savetarget-");
    const std::string target = folder / "result.xml";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        savetarget::Save save;
        const std::string text(1 << 20, 'x');
        if (!save.open(target) || !save.write(text.data(), text.size()))
            ::_exit(1);
        (void)!::write(ready[1], "w", 1); // written, not yet committed
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char got = 0;
    EXPECT_EQ(::read(ready[0], &got, 1), 1); // returns at once when the child failed and ended
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(got, 'w');
    EXPECT_EQ(entries(folder.path()), 0u);
}

// What saves killed midway left under staged names goes at the next start, however recent; the
// files themselves, other names, links, folders, a staged file its writer still holds and an
// empty one just made (its writer may not hold it yet) stay.
TEST(SaveTargetLeftovers, StagedFilesOfKilledSavesAreRemoved) {
    testsupport::TempFolder folder("savetarget-");
    const auto make = [&](const std::string& name, bool old) {
        writeFile(folder / name, "left", 0600);
        if (old) {
            const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), times, 0), 0);
        }
    };
    const std::vector<std::string> gone = {"d41d8cd9.xml.a1b2c3", "d41d8cd9.xml.Zz9Yy8"};
    const std::vector<std::string> kept = {"d41d8cd9.xml", "d41d8cd9.xml.bak", "other.txt.a1b2c3",
                                           "d41d8cd9.xml.a1b2c", "d41d8cd9.xml.a1-2c3"};
    for (const std::string& name : gone)
        make(name, true);
    for (const std::string& name : kept)
        make(name, true);
    make("recent.xml.q1w2e3", false);
    writeFile(folder / "empty.xml.p0o9i8", "", 0600);
    ASSERT_EQ(::symlink("/nonexistent", (folder / "link.xml.r4t5y6").c_str()), 0);
    ASSERT_TRUE(fs::create_directory(folder / "dir.xml.u7i8o9"));
    std::string held;
    const int writer = savetarget::createStaged(folder / "live.xml", held);
    ASSERT_GE(writer, 0);
    ASSERT_TRUE(savetarget::writeAll(writer, "half", 4));

    EXPECT_EQ(savetarget::removeStagedLeftovers(folder.path(), ".xml"), 3);
    for (const std::string& name : gone)
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / name))) << name;
    EXPECT_FALSE(fs::exists(folder / "recent.xml.q1w2e3"));
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::exists(folder / "empty.xml.p0o9i8"));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::is_symlink(folder / "link.xml.r4t5y6"));
    EXPECT_TRUE(fs::is_directory(folder / "dir.xml.u7i8o9"));

    // The writer ends without placing it: its staged file goes with the next clean-up.
    ::close(writer);
    EXPECT_EQ(savetarget::removeStagedLeftovers(folder.path(), ".xml"), 1);
    EXPECT_FALSE(fs::exists(held));
}

// Another process that locks a staged file between its making and its writer's hold (a mode of
// 0644 lets others open it) holds up no save: that file is given up, and the writer goes on with
// a new one, held.
TEST(SaveTargetLeftovers, AStagedFileAnotherLocksFirstIsGivenUpNotWaitedFor) {
    testsupport::TempFolder folder("savetarget-");
    constexpr unsigned kDeadlineSeconds = 120; // as long as any test waits for an event
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(kDeadlineSeconds);
        g_lockedFirst = true;
        std::string staged;
        const int fd = savetarget::createStaged(folder / "paper.pdf", staged, 0644);
        if (fd < 0)
            ::_exit(1);
        const int other = ::open(staged.c_str(), O_RDONLY | O_CLOEXEC);
        ::_exit(other >= 0 && ::syscall(SYS_flock, other, LOCK_SH | LOCK_NB) != 0 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "the writer waited for the other's lock";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not made or not held";
    EXPECT_EQ(entries(folder.path()), 1u); // the file given up is gone
}

// A writer's staging folder killed midway (kill -9) goes with the next clean-up in that folder,
// however recent, with everything in it; nothing is followed through a link inside. A folder a
// running writer holds, one just made (its maker may not hold it yet), links, files, other names
// and another user's folder stay.
TEST(SaveTargetLeftovers, StagingFoldersOfKilledWritersAreRemoved) {
    testsupport::TempFolder folder("savetarget-");
    testsupport::TempFolder outside("savetarget-outside-");
    writeFile(outside / "victim", "victim", 0600);
    const std::string prefix = ".download-";
    const auto plantFolder = [&](const std::string& name) {
        ASSERT_TRUE(fs::create_directory(folder / name));
        writeFile(folder / name + "/paper.pdf", "half", 0600);
        ASSERT_TRUE(fs::create_directory(folder / name + "/deeper"));
        writeFile(folder / name + "/deeper/part", "half", 0600);
        ASSERT_EQ(::symlink(outside.path().c_str(), (folder / name + "/deeper/out").c_str()), 0);
        ASSERT_EQ(::symlink((outside / "victim").c_str(), (folder / name + "/in").c_str()), 0);
    };
    // Left without a hold (a writer killed before it held one, or one that never did).
    plantFolder(".download-a1B2c3");
    // Left by a writer killed while it held its folder.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        savetarget::StagingFolder staging;
        if (!staging.create(folder.path(), prefix))
            ::_exit(1);
        writeFile(staging.path() + "/paper.pdf", "half", 0600);
        (void)!::write(ready[1], staging.path().c_str(), staging.path().size());
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char name[4096] = {};
    EXPECT_GT(::read(ready[0], name, sizeof name - 1), 0);
    ::close(ready[0]);
    const std::string killedFolder = name;
    ::kill(killed, SIGKILL);
    ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
    ASSERT_TRUE(fs::is_directory(killedFolder));

    for (const std::string near : {".download-abc12", ".download-a1b2c3d", ".download-a1-2c3",
                                   "x.download-a1b2c3", ".Download-a1b2c3"})
        plantFolder(near);
    ASSERT_EQ(::symlink(outside.path().c_str(), (folder / ".download-l1n2k3").c_str()), 0);
    writeFile(folder / ".download-f1l2e3", "a file", 0600);
    ASSERT_TRUE(fs::create_directory(folder / ".download-e1m2p3")); // just made, not held yet
    savetarget::StagingFolder running;
    ASSERT_TRUE(running.create(folder.path(), prefix));
    writeFile(running.path() + "/paper.pdf", "half", 0600);
    const bool root = ::geteuid() == 0;
    if (root) {
        plantFolder(".download-o1t2h3");
        ASSERT_EQ(::chown((folder / ".download-o1t2h3").c_str(), kOtherUser, kOtherUser), 0);
    } else {
        std::cout << "another user's folder skipped: giving it away needs root\n";
    }

    EXPECT_EQ(savetarget::removeStagingLeftovers(folder.path(), prefix), 2);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / ".download-a1B2c3")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(killedFolder)));
    EXPECT_EQ(readFile(outside / "victim"), "victim");
    for (const char* kept : {".download-abc12", ".download-a1b2c3d", ".download-a1-2c3",
                             "x.download-a1b2c3", ".Download-a1b2c3"})
        EXPECT_TRUE(fs::exists(folder / kept + "/deeper/part")) << kept;
    EXPECT_TRUE(fs::is_symlink(folder / ".download-l1n2k3"));
    EXPECT_TRUE(fs::exists(outside / "victim"));
    EXPECT_TRUE(fs::is_regular_file(folder / ".download-f1l2e3"));
    EXPECT_TRUE(fs::is_directory(folder / ".download-e1m2p3"));
    EXPECT_TRUE(fs::exists(running.path() + "/paper.pdf"));
    if (root)
        EXPECT_TRUE(fs::exists(folder / ".download-o1t2h3/paper.pdf"));

    // Its writer done, the folder goes with everything in it; nothing behind a link inside.
    const std::string ended = running.path();
    ASSERT_EQ(::symlink(outside.path().c_str(), (ended + "/out").c_str()), 0);
    running.remove();
    EXPECT_TRUE(running.path().empty());
    EXPECT_FALSE(fs::exists(fs::symlink_status(ended)));
    EXPECT_EQ(readFile(outside / "victim"), "victim");
}

// The system's links are followed for a user who is not root: /dev/stdout (root's link) with the
// standard output on a device is written into, and stays the link it was.
TEST(SaveTargetSystemLinks, StandardOutputIsWrittenIntoByAnotherUser) {
    struct stat link {};
    if (::lstat("/dev/stdout", &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid != 0)
        GTEST_SKIP() << "no /dev/stdout link of root's here";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0 || ::dup2(null, 1) != 1)
            ::_exit(2);
        if (::geteuid() == 0 && (::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
                                 ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0))
            ::_exit(3);
        const savetarget::Plan plan = savetarget::planFor("/dev/stdout");
        if (plan.way != savetarget::Way::WriteInto || !plan.throughLink)
            ::_exit(4);
        savetarget::Save save;
        if (!save.open("/dev/stdout") || !save.intoStream() || !save.write("out\n", 4) ||
            !save.commit())
            ::_exit(5);
        struct stat after {};
        ::_exit(::lstat("/dev/stdout", &after) == 0 && S_ISLNK(after.st_mode) ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2, 3: could not set up; 4: not planned as written "
                                         "into; 5: the save failed; 6: the link is gone";
}

// What a staging folder places comes from the folder itself, held since its making, and is a
// regular file of the user's own; anything else under the name stays where it is and the
// target is not made.
TEST(SaveTargetStaging, OnlyTheUsersOwnFileInTheHeldFolderIsPlaced) {
    struct Case {
        const char* name;
        const char* file;
        int error; // 0: placed
    };
    const Case cases[] = {
        {"own file", "paper.pdf", 0},
        {"own file, staged on another file system", "paper.pdf", 0},
        {"another user's file", "paper.pdf", EACCES},
        {"link to the user's file", "paper.pdf", EACCES},
        {"FIFO", "paper.pdf", EACCES},
        {"the hold", ".hold", EINVAL},
        {"a path out of the folder", "../paper.pdf", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        if (name == "another user's file" && ::geteuid() != 0) {
            std::cout << "another user's file skipped: giving it away needs root\n";
            continue;
        }
        testsupport::TempFolder folder("savetarget-");
        // Across file systems the content is copied to the target, where a dangling link
        // waits: it is replaced, never written through.
        const bool across = name.find("another file system") != std::string::npos;
        const std::string elsewhere = across ? otherFileSystemThan(folder.path()) : "";
        if (across && elsewhere.empty()) {
            std::cout << "staging on another file system skipped: no writable one here\n";
            continue;
        }
        std::unique_ptr<testsupport::TempFolder> stagingParent;
        if (across)
            stagingParent = std::make_unique<testsupport::TempFolder>("savetarget-", elsewhere);
        savetarget::StagingFolder staging;
        ASSERT_TRUE(staging.create(across ? stagingParent->path() : folder.path(), ".download-"))
            << std::strerror(errno);
        const std::string at = staging.path() + "/paper.pdf";
        if (name == "link to the user's file") {
            writeFile(folder / "mine.pdf", "mine", 0600);
            ASSERT_EQ(::symlink((folder / "mine.pdf").c_str(), at.c_str()), 0);
        } else if (name == "FIFO") {
            ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        } else {
            writeFile(at, "received", 0644);
            writeFile(folder / "paper.pdf", "outside", 0600);
        }
        if (name == "another user's file")
            ASSERT_EQ(::chown(at.c_str(), kOtherUser, kOtherUser), 0);
        const std::string target = folder / "saved.pdf";
        if (across)
            ASSERT_EQ(::symlink((folder / "planted.pdf").c_str(), target.c_str()), 0);

        errno = 0;
        const bool placed = staging.place(c.file, target);
        const int error = errno;

        EXPECT_EQ(placed, c.error == 0) << std::strerror(error);
        if (c.error == 0) {
            EXPECT_EQ(kindAt(target), 'f');
            EXPECT_EQ(readFile(target), "received");
            EXPECT_EQ(kindAt(at), '-');
            EXPECT_EQ(kindAt(folder / "planted.pdf"), '-');
        } else {
            EXPECT_EQ(error, c.error) << std::strerror(error);
            EXPECT_EQ(kindAt(target), '-');
            EXPECT_NE(kindAt(at), '-');
        }
        if (kindAt(folder / "mine.pdf") != '-')
            EXPECT_EQ(readFile(folder / "mine.pdf"), "mine");
    }
}

// Another user who may rename what is in the folder moves the staging folder away and makes one
// of theirs under its name, holding a file of theirs under the name the writer writes: nothing
// of it is placed, and the clean-up leaves their folder alone and empties the user's.
TEST(SaveTargetStaging, AFolderSwappedForAnotherUsersIsNotPlaced) {
    testsupport::TempFolder folder("savetarget-");
    savetarget::StagingFolder staging;
    ASSERT_TRUE(staging.create(folder.path(), ".download-")) << std::strerror(errno);
    const std::string path = staging.path();
    writeFile(path + "/report.pdf", "the user's download", 0600); // the writer, by the path
    const std::string away = folder / "moved-away";
    ASSERT_EQ(::rename(path.c_str(), away.c_str()), 0);
    ASSERT_EQ(::mkdir(path.c_str(), 0777), 0);
    writeFile(path + "/report.pdf", "theirs", 0666);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(::chown((path + "/report.pdf").c_str(), kOtherUser, kOtherUser), 0);
    } else {
        std::cout << "the swapped folder stays the user's own: giving it away needs root\n";
    }
    const std::string target = folder / "report.pdf";

    errno = 0;
    EXPECT_FALSE(staging.place("report.pdf", target));
    EXPECT_EQ(errno, EACCES) << std::strerror(errno);
    EXPECT_EQ(kindAt(target), '-');
    EXPECT_EQ(readFile(path + "/report.pdf"), "theirs");

    staging.remove();
    EXPECT_EQ(readFile(path + "/report.pdf"), "theirs");
    EXPECT_EQ(entries(away), 0u);
}

} // namespace
