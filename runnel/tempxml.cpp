#include "tempxml.h"

#include <QDateTime>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace runnel {

std::string claimTempXmlPath(const QString& resultPath) {
    const QString stem = QFileInfo(resultPath).absolutePath() + "/" +
                         QString::number(QDateTime::currentSecsSinceEpoch() * 1000) + "_temp";
    const std::string plain = (stem + ".xml").toUtf8().toStdString();
    int fd = open(plain.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        return plain;
    }
    if (errno != EEXIST)
        return plain;
    const std::string pattern = (stem + "_XXXXXX.xml").toUtf8().toStdString();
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

} // namespace runnel
