#include "pageimages.h"

#include "docora.h"
#include "markup.h"
#include "markupfile.h"
#include "texttests.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The place, size and kind of the picture at (page, index), from the engine: left, top, right,
// bottom (page units), nBPC, width, height, bRot.
struct Placement {
    int info[8] = {};
};

Placement readPlacement(void* doc, int page, int index) {
    Placement placement;
    docora_63(doc, page, index, placement.info);
    return placement;
}

// A picture as saved (or not): what every later place of it lists. Its file is <page>_<index>
// of the folder.
struct Saved {
    int page = 0;
    int index = 0;
    int saveReturn = 0; // 1 when the file existed, else entry 60's result
};

// What a run has written of its budget, and the pictures the budget left unsaved.
struct Written {
    int files = 0;
    long long bytes = 0;
    int unsaved = 0;
};

QString pictureName(int page, int index) {
    return QString::number(page) + "_" + QString::number(index);
}

// Saves the picture at (page, index) into the folder held open (through its descriptor's path),
// whatever takes the folder's name meanwhile; once the run has written its budget, leaves it
// unsaved.
int saveImage(void* doc, int page, int index, int bRot, int folderFd, const PictureBudget& budget,
              Written& written) {
    const QString name = pictureName(page, index);
    if (isSavedPicture(folderFd, name))
        return 1;
    if (written.files >= budget.files || written.bytes >= budget.bytes) {
        ++written.unsaved;
        return 0;
    }
    const QByteArray path = QStringLiteral("/proc/self/fd/%1/%2").arg(folderFd).arg(name).toUtf8();
    const DocoraImageSaveReq request{page, index, 1, bRot, path.constData()};
    const int saveReturn = docora_60(doc, &request);
    struct stat st {};
    if (saveReturn == 1 &&
        ::fstatat(folderFd, name.toUtf8().constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        ++written.files;
        written.bytes += st.st_size;
    }
    return saveReturn;
}

// Which picture each place of the pages met so far shows, as an index into the saved ones: all
// a later place needs of an earlier one (four bytes a place; a page may place one picture
// hundreds of thousands of times).
class Places {
public:
    explicit Places(int pageCount) : m_pages(size_t(pageCount > 0 ? pageCount : 0)) {}

    // The saved picture that an earlier place of the same picture (the engine tells) lists, or
    // -1: a picture drawn many times is saved once.
    int earlier(void* doc, int page, int index) const {
        int first[2] = {page, index};
        if (docora_64(doc, page, index, first) != 1 || (first[0] == page && first[1] == index) ||
            first[0] < 1 || first[0] > page || first[1] < 0)
            return -1;
        const std::vector<int>& places = m_pages[size_t(first[0] - 1)];
        return size_t(first[1]) < places.size() ? places[size_t(first[1])] : -1;
    }
    const Saved& saved(int which) const { return m_saved[size_t(which)]; }
    // The next place of page shows the saved picture which.
    void add(int page, int which) { m_pages[size_t(page - 1)].push_back(which); }
    // The next place of page shows a picture met for the first time.
    const Saved& add(int page, const Saved& met) {
        add(page, int(m_saved.size()));
        m_saved.push_back(met);
        return m_saved.back();
    }

private:
    std::vector<std::vector<int>> m_pages;
    std::vector<Saved> m_saved;
};

// The list's text, put out in pieces as it is written; the same bytes as CMarkup would save for
// root > page > pic (one element a line, tab indents, " />" for an empty element).
class ListText {
public:
    ListText(const std::string& resultPath, const QString& folder)
        : m_file(resultPath), m_folder(escapedData(folder + "/")) {}

    void startPage(int page, bool withPictures) {
        if (!m_rootOpen) {
            m_text += "<root>\n";
            m_rootOpen = true;
        }
        m_text += "\t<page page=\"";
        m_text += std::to_string(page);
        m_text += withPictures ? "\">\n" : "\" />\n";
    }
    void endPage() { m_text += "\t</page>\n"; }
    void picture(const Placement& at, int page, int index, const Saved& saved) {
        m_text += "\t\t<pic";
        const int* info = at.info;
        attrib(" left=\"", info[0]);
        attrib("\" top=\"", info[1]);
        attrib("\" right=\"", info[2]);
        attrib("\" bottom=\"", info[3]);
        attrib("\" page=\"", page);
        attrib("\" index=\"", index);
        attrib("\" width=\"", info[5]);
        attrib("\" height=\"", info[6]);
        attrib("\" bRot=\"", info[7]);
        attrib("\" nBPC=\"", info[4]);
        attrib("\" saveReturn=\"", saved.saveReturn);
        m_text += "\">";
        m_text += m_folder;
        m_text += std::to_string(saved.page);
        m_text += '_';
        m_text += std::to_string(saved.index);
        m_text += "</pic>\n";
        if (m_text.size() >= kPiece)
            spill();
    }
    // The limit element (when the budget left pictures unsaved), the end of the list, and the
    // file put in place.
    bool finish(const PictureBudget& budget, int unsaved) {
        if (unsaved > 0) {
            if (!m_rootOpen)
                m_text += "<root>\n";
            m_rootOpen = true;
            m_text += "\t<limit files=\"" + std::to_string(budget.files) + "\" bytes=\"" +
                      std::to_string(budget.bytes) + "\" unsaved=\"" + std::to_string(unsaved) +
                      "\" />\n";
        }
        m_text += m_rootOpen ? "</root>\n" : "<root />\n";
        return m_failed ? false : m_file.append(m_text) && m_file.commit();
    }

private:
    // Pieces of this size go out to the file as they are complete.
    static constexpr size_t kPiece = 64 * 1024;

    // text as it stands as an element's data in the saved document: escaped, and cleaned to
    // XML 1.0, by the document itself.
    static std::string escapedData(const QString& text) {
        CMarkup one;
        one.AddElem("pic", text.toUtf8().toStdString());
        const std::string doc = one.GetDoc();
        const size_t start = doc.find('>') + 1;
        const size_t end = doc.rfind("</pic>");
        return end != std::string::npos && end >= start ? doc.substr(start, end - start)
                                                        : std::string();
    }
    void attrib(const char* lead, int value) {
        m_text += lead;
        m_text += std::to_string(value);
    }
    // A FIFO or device at the path gets the list whole at the end, as before: a run that fails
    // midway sends nothing.
    void spill() {
        if (m_file.intoStream() || m_failed)
            return;
        m_failed = !m_file.append(m_text);
        m_text.clear();
    }

    MarkupFile m_file;
    const std::string m_folder;
    std::string m_text;
    bool m_rootOpen = false;
    bool m_failed = false;
};

} // namespace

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
    // Opened before the pictures are saved and written as they are: what is not committed is
    // removed when the list goes, so a run that fails leaves none.
    ListText list(resultPath, folder);
    Places places(pageCount);
    Written written;
    for (int p = 1; p <= pageCount; ++p) {
        const int count = docora_59(doc, p);
        const bool listed = count > 0 && !(p == 1 && onlineFirst == 1);
        list.startPage(p, listed);
        for (int i = 0; i < count; ++i) {
            const int earlier = places.earlier(doc, p, i);
            const Placement at = readPlacement(doc, p, i);
            if (earlier >= 0)
                places.add(p, earlier);
            const Saved& saved =
                earlier >= 0
                    ? places.saved(earlier)
                    : places.add(
                          p, {p, i, saveImage(doc, p, i, at.info[7], folderFd, budget, written)});
            if (listed)
                list.picture(at, p, i, saved);
        }
        if (listed)
            list.endPage();
    }
    docora_7(doc);
    const bool sameFolder = stillNames(folder, folderFd);
    ::close(folderFd);
    return sameFolder && list.finish(budget, written.unsaved);
}

} // namespace runnel
