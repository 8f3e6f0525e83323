#include "pageimages.h"

#include "docora.h"
#include "markup.h"
#include "texttests.h"
#include "xmlfiles.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace runnel {

namespace {

QString imageFolder(const QString& resultPath) {
    const QFileInfo result(resultPath);
    return result.absolutePath() + "/" + result.completeBaseName();
}

// The picture folder must be a real folder: a link planted in its place would lead the pictures
// into its target.
bool isRealFolder(const QString& folder) {
    struct stat st {};
    return lstat(folder.toUtf8().constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

PictureEntry saveImage(void* doc, int page, int index, const QString& folder) {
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
    entry.path = folder + "/" + QString::number(page) + "_" + QString::number(index);
    // A picture of an earlier run is kept; an empty file is none (an older engine wrote the
    // picture under its own name, so a run killed meanwhile left it empty).
    const QFileInfo saved(entry.path);
    if (saved.isFile() && saved.size() > 0) {
        entry.saveReturn = 1;
    } else {
        const QByteArray path = entry.path.toUtf8();
        const DocoraImageSaveReq request{page, index, 1, entry.bRot, path.constData()};
        entry.saveReturn = docora_60(doc, &request);
    }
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

void addPageImages(CMarkup& output, const std::vector<PagePictures>& pages, int onlineFirst) {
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
    output.OutOfElem();
}

bool writePageImagesResult(const std::string& textLinesPath, const std::string& documentPath,
                           int pageCount, const QString& resultPath) {
    void* doc = docora_4(documentPath.c_str());
    if (doc == nullptr)
        return true;
    const QString folder = imageFolder(resultPath);
    QDir().mkpath(folder);
    if (!isRealFolder(folder)) {
        docora_7(doc);
        return false;
    }
    const int onlineFirst = textLinesPath.empty() ? -1 : hasOnlineFirstMarkFile(textLinesPath);
    std::vector<PagePictures> pages(size_t(pageCount > 0 ? pageCount : 0));
    for (int p = 1; p <= pageCount; ++p) {
        const int count = docora_59(doc, p);
        for (int i = 0; i < count; ++i)
            pages[size_t(p - 1)].push_back(saveImage(doc, p, i, folder));
    }
    docora_7(doc);
    CMarkup output;
    addPageImages(output, pages, onlineFirst);
    return saveXml(resultPath, output);
}

} // namespace runnel
