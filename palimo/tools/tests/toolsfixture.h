// Helpers shared by the document tools' tests: a private folder for generated documents, PDFs
// whose pages say which document and page they are, reading a document's page texts back, and
// the engine's recording file.
#pragma once

#include "eventwait.h"
#include "pdffixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <docora.h>
#include <gtest/gtest.h>

namespace toolstest {

// A PDF of pages whose first line reads "<tag> <k>" (k = 1 ...).
inline QString makePdf(const QString& path, int pages, const QString& tag,
                       const std::string& password = "") {
    testsupport::PdfFixture f;
    for (int k = 1; k <= pages; ++k) {
        f.addPage(300, 200);
        f.text(20, 40, 12, (tag + " " + QString::number(k)).toStdString());
    }
    f.save(path.toStdString(), password);
    return path;
}

// The document opened by the engine (close with entry 7), or null.
inline void* openDocument(const QString& path) {
    const std::u16string p = path.toStdU16String();
    DocoraOpenBlock block{};
    block.size = sizeof block;
    block.flags = 0x40101;
    return docora_274(p.c_str(), &block);
}

// The first text line of every page; empty when the document does not open.
inline QStringList pageTexts(const QString& path) {
    QStringList texts;
    void* doc = openDocument(path);
    if (!doc)
        return texts;
    for (int page = 1; page <= docora_9(doc); ++page) {
        std::u16string buf(256, u'\0');
        const int n = docora_17(doc, page, buf.data(), int(buf.size()));
        texts << QString::fromStdU16String(buf.substr(0, size_t(qMax(n, 0)))).section('\r', 0, 0);
    }
    docora_7(doc);
    return texts;
}

// The first-level outline titles and pages of the document.
inline QStringList outlineOf(const QString& path) {
    QStringList items;
    void* doc = openDocument(path);
    for (DocoraCatalogNode* n = doc ? docora_252(doc, nullptr, nullptr, nullptr) : nullptr; n; n = n->next)
        items << QString::fromStdU16String(std::u16string(n->title, size_t(n->titleLength))) + "@" +
                     QString::number(n->page);
    if (doc)
        docora_7(doc);
    return items;
}

// Records the engine's calls into a file of the test's folder while it lives.
class EngineTrace {
public:
    explicit EngineTrace(const QString& path) : m_path(path) { qputenv("DOCORA_TRACE", path.toUtf8()); }
    ~EngineTrace() { qunsetenv("DOCORA_TRACE"); }
    // The recorded lines of one entry.
    QStringList lines(int entry) const {
        QFile file(m_path);
        file.open(QIODevice::ReadOnly);
        QStringList found;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
            if (line.startsWith(QString::number(entry) + " "))
                found << line;
        return found;
    }

private:
    QString m_path;
};

} // namespace toolstest
