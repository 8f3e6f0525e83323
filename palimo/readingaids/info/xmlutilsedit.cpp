// The editors that write the information panel's corrections into the document-information
// result.
#include "readingaids/info/xmlutils.h"
#include "readingaids/info/xmlutilsdetail.h"

#include <functional>

using namespace xmlutils;

namespace {
// Loads path, enters "Extract", applies edit and saves. False when the file cannot be loaded,
// has no "Extract" or cannot be written back.
bool editExtract(const QString& path, const std::function<void(CMarkup&)>& edit) {
    CMarkup doc;
    if (!loadXMLFile(path, doc) || !enterRoot(doc, "Extract"))
        return false;
    edit(doc);
    return saveXMLFile(path, doc);
}

// From inside "Extract": into the first section, then onto its n-th item (from 1).
bool findItem(CMarkup& doc, const char* section, const char* item, int n) {
    if (n < 1 || !doc.FindElem(section) || !doc.IntoElem())
        return false;
    for (int i = 0; i < n; ++i)
        if (!doc.FindElem(item))
            return false;
    return true;
}

// Replaces the content of the main element's first "text" child.
void setFirstText(CMarkup& doc, const QString& text) {
    doc.ResetChildPos();
    if (doc.FindChildElem("text"))
        doc.SetChildData(toUtf8(text));
}

bool setSectionText(const QString& path, const char* section, const QString& text) {
    return editExtract(path, [&](CMarkup& doc) {
        if (doc.FindElem(section))
            setFirstText(doc, text);
    });
}

// Appends an item of the shape the analysis writes, with no position, to the first section.
bool addItem(const QString& path, const char* section, const char* item, const QString& text) {
    return editExtract(path, [&](CMarkup& doc) {
        if (!doc.FindElem(section) || !doc.IntoElem())
            return;
        while (doc.FindElem()) {
        }
        doc.AddElem(item);
        doc.SetAttrib("pageNum", "0");
        doc.SetAttrib("OriWidth", "0");
        doc.SetAttrib("OriHeight", "0");
        doc.IntoElem();
        doc.AddElem("text", toUtf8(text));
        doc.AddElem("rects");
        doc.IntoElem();
        doc.AddElem("rect");
        for (const char* name : {"xMin", "yMin", "xMax", "yMax"})
            doc.SetAttrib(name, "0");
    });
}

bool removeItem(const QString& path, const char* section, const char* item, int n) {
    return editExtract(path, [&](CMarkup& doc) {
        if (findItem(doc, section, item, n))
            doc.RemoveElem();
    });
}
} // namespace

bool setTitleText(const QString& path, const QString& text) {
    return setSectionText(path, "Title", text);
}

bool setAbstractText(const QString& path, const QString& text) {
    return setSectionText(path, "Abstract", text);
}

bool setAuthorText(const QString& path, const QString& text, int n) {
    return editExtract(path, [&](CMarkup& doc) {
        if (findItem(doc, "Authors", "Author", n))
            setFirstText(doc, text);
    });
}

bool addAuthor(const QString& path, const QString& text) {
    return addItem(path, "Authors", "Author", text);
}

bool addKeyWord(const QString& path, const QString& text) {
    return addItem(path, "KeyWords", "KeyWord", text);
}

bool removeAuthor(const QString& path, int n) {
    return removeItem(path, "Authors", "Author", n);
}

bool removeKeyWord(const QString& path, int n) {
    return removeItem(path, "KeyWords", "KeyWord", n);
}

void ensureFileType(const QString& path) {
    CMarkup doc;
    if (!loadXMLFile(path, doc) || !enterRoot(doc, "Extract") || doc.FindElem("FileType"))
        return;
    while (doc.FindElem()) {
    }
    doc.AddElem("FileType");
    doc.SetAttrib("type", "5");
    saveXMLFile(path, doc);
}

void setFileType(const QString& path, int index) {
    editExtract(path, [&](CMarkup& doc) {
        if (doc.FindElem("FileType"))
            doc.SetAttrib("type", index);
    });
}
