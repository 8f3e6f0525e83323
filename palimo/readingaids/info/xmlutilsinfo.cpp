// The document-information result, the page-image result and the ykt descriptor.
#include "readingaids/info/xmlutils.h"
#include "readingaids/info/xmlutilsdetail.h"

#include <cmath>

using namespace xmlutils;

namespace {
// Text of the first "text" child of the first element named section under "Extract".
QString sectionText(const QString& path, const char* section) {
    CMarkup doc;
    if (!loadXMLFile(path, doc) || !enterRoot(doc, "Extract") || !doc.FindElem(section))
        return QString();
    return firstChildText(doc, "text");
}

// The first "text" of every item of the first section, in document order.
QStringList itemTexts(const QString& path, const char* section, const char* item) {
    QStringList out;
    CMarkup doc;
    if (!loadXMLFile(path, doc) || !enterRoot(doc, "Extract") || !doc.FindElem(section) ||
        !doc.IntoElem())
        return out;
    while (doc.FindElem(item))
        out << firstChildText(doc, "text");
    return out;
}
} // namespace

QString readTitle(const QString& path) {
    return sectionText(path, "Title");
}

QString readAbstract(const QString& path) {
    return sectionText(path, "Abstract");
}

QStringList readAuthors(const QString& path) {
    return itemTexts(path, "Authors", "Author");
}

QStringList readKeyWords(const QString& path) {
    return itemTexts(path, "KeyWords", "KeyWord");
}

int readFileType(const QString& path) {
    CMarkup doc;
    if (!loadXMLFile(path, doc) || !enterRoot(doc, "Extract") || !doc.FindElem("FileType"))
        return 5;
    return intAttrib(doc, "type");
}

namespace {
// Position of the current "Catalog" as fractions of its page; 0, 0 for a page of no size (the
// analysis' placeholder for an entry it could not place).
void readCatalogPosition(CMarkup& doc, CatalogDatas& entry, double width, double height) {
    if (!doc.FindChildElem("rects") || !doc.IntoElem())
        return;
    if (doc.FindChildElem("rect") && width > 0 && height > 0) {
        const double x = double(floatChildAttrib(doc, "xMin")) / width;
        const double y = double(floatChildAttrib(doc, "yMin")) / height;
        if (std::isfinite(x) && std::isfinite(y)) {
            entry.x = float(x);
            entry.y = float(y);
        }
    }
    doc.OutOfElem();
}
} // namespace

void readCatalogDatas(const QString& path, QList<CatalogDatas>& list) {
    // The catalog panel keeps entries in item data and passes them in queued signals.
    qRegisterMetaType<CatalogDatas>("CatalogDatas");
    CMarkup doc;
    if (!loadXMLFile(path, doc) || !enterRoot(doc, "Extract") || !doc.FindElem("Catalogs") ||
        !doc.IntoElem())
        return;
    while (doc.FindElem("Catalog")) {
        CatalogDatas entry;
        entry.nodeID = intAttrib(doc, "nodeID");
        entry.parentID = intAttrib(doc, "parentID");
        entry.pageNum = intAttrib(doc, "pageNum");
        const double width = doubleAttrib(doc, "OriWidth");
        const double height = doubleAttrib(doc, "OriHeight");
        // Children are searched forward: the text comes before the rectangles.
        doc.ResetChildPos();
        if (doc.FindChildElem("text"))
            entry.text = fromUtf8(doc.GetChildData());
        readCatalogPosition(doc, entry, width, height);
        list.append(entry);
    }
}

namespace {
PictureInfo readPicture(const CMarkup& doc) {
    PictureInfo picture;
    picture.path = fromUtf8(doc.GetData());
    picture.saveReturn = intAttrib(doc, "saveReturn");
    picture.page = intAttrib(doc, "page");
    picture.index = intAttrib(doc, "index");
    picture.width = intAttrib(doc, "width");
    picture.height = intAttrib(doc, "height");
    picture.bRot = intAttrib(doc, "bRot");
    picture.nBPC = intAttrib(doc, "nBPC");
    picture.top = intAttrib(doc, "top");
    picture.right = intAttrib(doc, "right");
    picture.bottom = intAttrib(doc, "bottom");
    picture.left = intAttrib(doc, "left");
    return picture;
}

// Pictures of at least a tenth and below nine tenths of the page each way; smaller ones are
// decoration, larger ones page backgrounds.
bool keepPicture(const PictureInfo& picture, const QSize& pageSize) {
    const double w = double(picture.right - picture.left) / pageSize.width();
    const double h = double(picture.bottom - picture.top) / pageSize.height();
    return w >= 0.1 && w < 0.9 && h >= 0.1 && h < 0.9;
}
} // namespace

void readPicInfos(const QString& path, QVector<PagePictures>& out, const QSize& pageSize) {
    CMarkup doc;
    if (!loadXMLFile(path, doc) || !enterRoot(doc, "root"))
        return;
    while (doc.FindElem("page")) {
        PagePictures page;
        doc.IntoElem();
        while (doc.FindElem("pic")) {
            const PictureInfo picture = readPicture(doc);
            if (keepPicture(picture, pageSize))
                page.pictures.append(picture);
        }
        doc.OutOfElem();
        page.count = page.pictures.size();
        out.append(page);
    }
}

bool readYktDocumentXml(CMarkup& doc, QString& fileName, QString& length, QString& url) {
    if (!enterRoot(doc, "root"))
        return false;
    if (doc.FindElem("document")) {
        doc.ResetChildPos();
        if (doc.FindChildElem("filename"))
            fileName = fromUtf8(doc.GetChildData());
        doc.ResetChildPos();
        if (doc.FindChildElem("length"))
            length = fromUtf8(doc.GetChildData());
    }
    doc.ResetMainPos();
    if (doc.FindElem("server")) {
        if (!doc.IntoElem() || !doc.FindElem("cluster"))
            return false;
        doc.ResetChildPos();
        if (doc.FindChildElem("url"))
            url = fromUtf8(doc.GetChildData());
    }
    return true;
}
