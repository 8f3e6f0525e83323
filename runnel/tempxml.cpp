#include "tempxml.h"

#include "folderlock.h"
#include "savetarget.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace runnel {

namespace {

// The result path (UTF-8) made absolute and clean. Taken apart here rather than through Qt's
// file information, which converts the name to the locale's encoding and so loads the whole
// character-set conversion (several MiB of a run's peak) for a path the run already has in UTF-8.
std::filesystem::path absoluteResultPath(const std::string& resultPath) {
    std::filesystem::path path(resultPath);
    std::error_code ignored;
    if (path.is_relative())
        path = std::filesystem::current_path(ignored) / path;
    return path.lexically_normal();
}

} // namespace

std::string claimTempXmlPath(const std::string& resultPath) {
    const std::string stem = absoluteResultPath(resultPath).parent_path().string() + "/" +
                             std::to_string(std::time(nullptr) * 1000LL) + "_temp";
    const std::string plain = stem + ".xml";
    int fd = open(plain.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        return plain;
    }
    if (errno != EEXIST)
        return plain;
    const std::string pattern = stem + "_XXXXXX.xml";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd = mkstemps(name.data(), 4); // 0600, exclusive
    if (fd < 0)
        return plain;
    close(fd);
    return name.data();
}

void releaseUnusedTempXml(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        unlink(path.c_str());
}

namespace {

// A leftover's name read from its start. The names are matched by hand: a regular expression
// would set up the C++ library's locale machinery and its stream parsing, whose code (spread
// over the shared library) a run otherwise never touches.
class NameReader {
public:
    explicit NameReader(std::string_view name) : m_rest(name) {}
    // One or more digits.
    bool digits() {
        size_t n = 0;
        while (n < m_rest.size() && isDigit(m_rest[n]))
            ++n;
        m_rest.remove_prefix(n);
        return n > 0;
    }
    bool text(std::string_view text) {
        if (m_rest.substr(0, text.size()) != text)
            return false;
        m_rest.remove_prefix(text.size());
        return true;
    }
    // A mark and the six letters or digits mkstemp puts in a unique name, taken only when all
    // seven are there.
    bool uniqueSuffix(char mark) {
        if (m_rest.size() < 7 || m_rest[0] != mark)
            return false;
        for (size_t i = 1; i < 7; ++i)
            if (!isDigit(m_rest[i]) && !isAsciiLetter(m_rest[i]))
                return false;
        m_rest.remove_prefix(7);
        return true;
    }
    bool atEnd() const { return m_rest.empty(); }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    std::string_view m_rest;
};

// <stamp>_temp.xml and <stamp>_temp_XXXXXX.xml, each also with its writer's .XXXXXX.
bool isTempXmlLeftover(std::string_view name) {
    NameReader read(name);
    if (!read.digits() || !read.text("_temp"))
        return false;
    read.uniqueSuffix('_');
    if (!read.text(".xml"))
        return false;
    read.uniqueSuffix('.');
    return read.atEnd();
}

// <page>_<index>.partial.XXXXXX: a picture mode 2 was writing.
bool isPartialPicture(std::string_view name) {
    NameReader read(name);
    return read.digits() && read.text("_") && read.digits() && read.text(".partial") &&
           read.uniqueSuffix('.') && read.atEnd();
}

// Removes the entries of the open folder whose names match and that are the user's plain files
// no process holds, whatever their age. Takes over folderFd.
template <typename Match> void removeLeftovers(int folderFd, const Match& matches) {
    DIR* dir = folderFd >= 0 ? fdopendir(folderFd) : nullptr;
    if (!dir) {
        if (folderFd >= 0)
            close(folderFd);
        return;
    }
    std::vector<std::string> left;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (matches(std::string_view(name)))
            left.push_back(name);
    }
    for (const std::string& name : left)
        savetarget::removeUnheld(folderFd, name.c_str());
    closedir(dir);
}

} // namespace

ResultFolderHold::ResultFolderHold(const std::string& resultPath) {
    const std::filesystem::path result = absoluteResultPath(resultPath);
    const std::string folder = result.parent_path().string();
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    // Alone in the folder: whatever carries this program's temporary names is a killed run's.
    m_hold = std::make_unique<FolderLockHold>(folderFd, [&] {
        const std::string resultName = result.filename().string();
        // One pass over the folder: the layout step's files, and the result's writer's
        // temporary files (<result file name>.XXXXXX).
        removeLeftovers(openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                        [&resultName](std::string_view name) {
                            NameReader read(name);
                            return isTempXmlLeftover(name) ||
                                   (read.text(resultName) && read.uniqueSuffix('.') &&
                                    read.atEnd());
                        });
        // The picture folder (the result's name without its last suffix, as mode 2 names it) only
        // when it is a real folder: a link in its place is not followed.
        const std::string pictures = resultName.substr(0, resultName.rfind('.'));
        removeLeftovers(
            openat(folderFd, pictures.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
            isPartialPicture);
    });
    close(folderFd);
}

ResultFolderHold::~ResultFolderHold() = default;

} // namespace runnel
