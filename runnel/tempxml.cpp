#include "tempxml.h"

#include "folderlock.h"
#include "savetarget.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <regex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace runnel {

namespace {

// The result path made absolute and clean, in UTF-8. Taken apart here rather than through Qt's
// file information, which converts the name to the locale's encoding and so loads the whole
// character-set conversion (several MiB of a run's peak) for a path the run already has in UTF-8.
std::filesystem::path absoluteResultPath(const QString& resultPath) {
    std::filesystem::path path(resultPath.toUtf8().toStdString());
    std::error_code ignored;
    if (path.is_relative())
        path = std::filesystem::current_path(ignored) / path;
    return path.lexically_normal();
}

} // namespace

std::string claimTempXmlPath(const QString& resultPath) {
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

// Removes the entries of the open folder whose names match and that are the user's plain files
// no process holds, whatever their age. Takes over folderFd.
void removeLeftovers(int folderFd, const std::regex& names) {
    DIR* dir = folderFd >= 0 ? fdopendir(folderFd) : nullptr;
    if (!dir) {
        if (folderFd >= 0)
            close(folderFd);
        return;
    }
    std::vector<std::string> left;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (std::regex_match(name, names))
            left.push_back(name);
    }
    for (const std::string& name : left)
        savetarget::removeUnheld(folderFd, name.c_str());
    closedir(dir);
}

std::string escapedForRegex(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

} // namespace

ResultFolderHold::ResultFolderHold(const QString& resultPath) {
    const std::filesystem::path result = absoluteResultPath(resultPath);
    const std::string folder = result.parent_path().string();
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    m_fd = openFolderLock(folderFd);
    // Alone in the folder: whatever carries this program's temporary names is a killed run's.
    if (m_fd >= 0 && flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        const std::string resultName = result.filename().string();
        static const std::regex temp(R"([0-9]+_temp(_[A-Za-z0-9]{6})?\.xml(\.[A-Za-z0-9]{6})?)");
        removeLeftovers(openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), temp);
        removeLeftovers(openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                        std::regex(escapedForRegex(resultName) + R"(\.[A-Za-z0-9]{6})"));
        // The picture folder (the result's name without its last suffix, as mode 2 names it) only
        // when it is a real folder: a link in its place is not followed.
        const std::string pictures = resultName.substr(0, resultName.rfind('.'));
        static const std::regex partial(R"([0-9]+_[0-9]+\.partial\.[A-Za-z0-9]{6})");
        removeLeftovers(
            openat(folderFd, pictures.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
            partial);
    }
    // Waits at most for another run's clean-up: only the user's runs can hold the lock.
    while (m_fd >= 0 && flock(m_fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    close(folderFd);
}

ResultFolderHold::~ResultFolderHold() {
    if (m_fd >= 0)
        close(m_fd); // releases the lock
}

} // namespace runnel
