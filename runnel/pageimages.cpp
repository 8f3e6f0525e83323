#include "pageimages.h"

#include "docora.h"
#include "markup.h"
#include "texttests.h"
#include "xmlfiles.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runnel {

namespace {

QString imageFolder(const QString& resultPath) {
    const QFileInfo result(resultPath);
    return result.absolutePath() + "/" + result.completeBaseName();
}

// The picture folder, made when it is missing (0755 less the umask) and held open: it must be a
// real folder of the user's own that nobody else can write. A link planted in its place would
// lead the pictures into its target; in a folder another user made or can write into, that user
// chooses the pictures the list names and reads or replaces the user's. A folder of the user's
// that others may write into (made by an earlier version under umask 002) is narrowed first:
// what others left in it is not the user's and is never taken. -1 for any other.
int openPictureFolder(const QString& folder) {
    const QByteArray path = folder.toUtf8();
    if (::mkdir(path.constData(), 0755) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    const bool own = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) &&
                     st.st_uid == ::geteuid();
    const mode_t othersWrite = S_IWGRP | S_IWOTH;
    if (!own || ((st.st_mode & othersWrite) != 0 &&
                 ::fchmod(fd, st.st_mode & 07777 & ~othersWrite) != 0)) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// Whether folder still names the folder held open as fd: a folder renamed away and another put in
// its place would make the list name pictures that are not the ones saved.
bool stillNames(const QString& folder, int fd) {
    struct stat named {};
    struct stat held {};
    return ::lstat(folder.toUtf8().constData(), &named) == 0 && ::fstat(fd, &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// A picture of an earlier run is kept when it is the user's own regular file (never followed
// through a link); an empty file is none (an older engine wrote the picture under its own name,
// so a run killed meanwhile left it empty).
bool isSavedPicture(int folderFd, const QString& name) {
    struct stat st {};
    return ::fstatat(folderFd, name.toUtf8().constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size > 0;
}

// The place, size and kind of the picture at (page, index), from the engine.
PictureEntry readPlacement(void* doc, int page, int index) {
    int info[8] = {};
    docora_63(doc, page, index, info);
    PictureEntry entry;
    entry.left = info[0];
    entry.top = info[1];
    entry.right = info[2];
    entry.bottom = info[3];
    entry.nBPC = info[4];
    entry.width = info[5];
    entry.height = info[6];
    entry.bRot = info[7];
    entry.page = page;
    entry.index = index;
    return entry;
}

// What a run has written of its budget, and the pictures the budget left unsaved.
struct Written {
    int files = 0;
    long long bytes = 0;
    int unsaved = 0;
};

// The picture is listed under the folder's name and saved into the folder held open (through
// its descriptor's path), whatever takes the name meanwhile; once the run has written its
// budget, listed unsaved.
PictureEntry saveImage(void* doc, int page, int index, const QString& folder, int folderFd,
                       const PictureBudget& budget, Written& written) {
    PictureEntry entry = readPlacement(doc, page, index);
    const QString name = QString::number(page) + "_" + QString::number(index);
    entry.path = folder + "/" + name;
    if (isSavedPicture(folderFd, name)) {
        entry.saveReturn = 1;
    } else if (written.files >= budget.files || written.bytes >= budget.bytes) {
        ++written.unsaved;
    } else {
        const QByteArray path =
            QStringLiteral("/proc/self/fd/%1/%2").arg(folderFd).arg(name).toUtf8();
        const DocoraImageSaveReq request{page, index, 1, entry.bRot, path.constData()};
        entry.saveReturn = docora_60(doc, &request);
        struct stat st {};
        if (entry.saveReturn == 1 &&
            ::fstatat(folderFd, name.toUtf8().constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            ++written.files;
            written.bytes += st.st_size;
        }
    }
    return entry;
}

// The entry of an earlier place where the same picture is drawn (the engine tells), or null:
// a picture drawn many times is saved once.
const PictureEntry* firstPlacement(void* doc, int page, int index,
                                   const std::vector<PagePictures>& pages) {
    int first[2] = {page, index};
    if (docora_64(doc, page, index, first) != 1 || (first[0] == page && first[1] == index) ||
        first[0] < 1 || first[0] > page || first[1] < 0)
        return nullptr;
    const PagePictures& earlier = pages[size_t(first[0] - 1)];
    return size_t(first[1]) < earlier.size() ? &earlier[size_t(first[1])] : nullptr;
}

// A place of a picture saved before: its own place and size, the earlier one's file and what
// saving it gave.
PictureEntry placedAgain(void* doc, int page, int index, const PictureEntry& first) {
    PictureEntry entry = readPlacement(doc, page, index);
    entry.path = first.path;
    entry.saveReturn = first.saveReturn;
    return entry;
}

void addPicture(CMarkup& output, const PictureEntry& p) {
    output.AddElem("pic", p.path.toUtf8().toStdString());
    output.SetAttrib("left", p.left);
    output.SetAttrib("top", p.top);
    output.SetAttrib("right", p.right);
    output.SetAttrib("bottom", p.bottom);
    output.SetAttrib("page", p.page);
    output.SetAttrib("index", p.index);
    output.SetAttrib("width", p.width);
    output.SetAttrib("height", p.height);
    output.SetAttrib("bRot", p.bRot);
    output.SetAttrib("nBPC", p.nBPC);
    output.SetAttrib("saveReturn", p.saveReturn);
}

} // namespace

void addPageImages(CMarkup& output, const std::vector<PagePictures>& pages, int onlineFirst,
                   const PictureBudget& budget, int unsaved) {
    output.AddElem("root");
    output.IntoElem();
    for (size_t i = 0; i < pages.size(); ++i) {
        output.AddElem("page");
        output.SetAttrib("page", int(i) + 1);
        output.IntoElem();
        if (!(i == 0 && onlineFirst == 1))
            for (const PictureEntry& picture : pages[i])
                addPicture(output, picture);
        output.OutOfElem();
    }
    if (unsaved > 0) {
        output.AddElem("limit");
        output.SetAttrib("files", budget.files);
        output.SetAttrib("bytes", std::to_string(budget.bytes));
        output.SetAttrib("unsaved", unsaved);
    }
    output.OutOfElem();
}

bool writePageImagesResult(const std::string& textLinesPath, const std::string& documentPath,
                           int pageCount, const std::string& resultPath,
                           const PictureBudget& budget) {
    void* doc = docora_4(documentPath.c_str());
    if (doc == nullptr)
        return true;
    const QString folder = imageFolder(QString::fromStdString(resultPath));
    QDir().mkpath(QFileInfo(folder).absolutePath());
    const int folderFd = openPictureFolder(folder);
    if (folderFd < 0) {
        docora_7(doc);
        return false;
    }
    const int onlineFirst = textLinesPath.empty() ? -1 : hasOnlineFirstMarkFile(textLinesPath);
    std::vector<PagePictures> pages(size_t(pageCount > 0 ? pageCount : 0));
    Written written;
    for (int p = 1; p <= pageCount; ++p) {
        const int count = docora_59(doc, p);
        for (int i = 0; i < count; ++i) {
            const PictureEntry* first = firstPlacement(doc, p, i, pages);
            pages[size_t(p - 1)].push_back(
                first ? placedAgain(doc, p, i, *first)
                      : saveImage(doc, p, i, folder, folderFd, budget, written));
        }
    }
    docora_7(doc);
    const bool sameFolder = stillNames(folder, folderFd);
    ::close(folderFd);
    if (!sameFolder)
        return false;
    CMarkup output;
    addPageImages(output, pages, onlineFirst, budget, written.unsaved);
    return saveXml(resultPath, output);
}

} // namespace runnel
