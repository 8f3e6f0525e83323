// Test helper: a PDF of pages that each say "page N", written into dir under name.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <pdffixture.h>

#include <string>

inline QString makePdf(const QTemporaryDir& dir, const QString& name, int pages,
                       const std::string& password = std::string()) {
    testsupport::PdfFixture fixture;
    for (int i = 0; i < pages; ++i) {
        fixture.addPage();
        fixture.text(72, 100, 12, "page " + std::to_string(i + 1));
    }
    const QString path = dir.filePath(name);
    fixture.save(QFile::encodeName(path).toStdString(), password);
    return path;
}
