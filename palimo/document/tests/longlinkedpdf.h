// A document long enough that its walk is still running when a test stops it: 300 pages, each
// with a line of text and a web link.
#pragma once

#include <pdffixture.h>

#include <QString>

inline void saveLongLinkedPdf(const QString& path) {
    testsupport::PdfFixture f;
    for (int page = 1; page <= 300; ++page) {
        f.addPage(300, 400);
        f.text(40, 60, 12, "Words on every page");
        f.linkUri(40, 80, 50, 10, "https://example.org/p");
    }
    f.save(path.toStdString());
}
