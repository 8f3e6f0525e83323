// Files the document window's tests write: a long linked PDF and small text files.
#pragma once

#include <pdffixture.h>

#include <QDir>
#include <QFile>
#include <QString>

// A document long enough that its walk is still running when a test stops it: 300 pages, each
// with a line of text and a web link.
inline void saveLongLinkedPdf(const QString& path) {
    testsupport::PdfFixture f;
    for (int page = 1; page <= 300; ++page) {
        f.addPage(300, 400);
        f.text(40, 60, 12, "Words on every page");
        f.linkUri(40, 80, 50, 10, "https://example.org/p");
    }
    f.save(path.toStdString());
}

// Writes bytes to name in folder; the path, or empty when it cannot be written.
inline QString writeTestFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}
