// Shared by the finder and dialog tests: documents with known words on known pages, the
// engine's recording file and a small finder host.
#pragma once

#include "pageview/view/pagerender.h"
#include "pdffixture.h"
#include "search/find/findhost.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace findtest {

// A PDF of pageCount pages (300 x 300); pageTexts maps a 1-based page to its lines.
inline QString makePdf(const QTemporaryDir& dir, const QString& name, int pageCount,
                       const std::map<int, std::vector<std::string>>& pageTexts)
{
    testsupport::PdfFixture f;
    for (int page = 1; page <= pageCount; ++page) {
        f.addPage(300, 300);
        auto it = pageTexts.find(page);
        if (it == pageTexts.end())
            continue;
        double y = 40;
        for (const std::string& line : it->second) {
            f.text(20, y, 10, line);
            y += 20;
        }
    }
    const QString path = dir.filePath(name);
    f.save(path.toStdString());
    return path;
}

// Lines of the recording file that begin with one of the entries.
inline QStringList traceLines(const QString& tracePath, const QStringList& entries)
{
    QFile file(tracePath);
    file.open(QIODevice::ReadOnly);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
        if (entries.contains(line.section(' ', 0, 0)))
            lines << line;
    return lines;
}

// A host whose active and current view is one page view without a document.
class StubHost : public FindHost {
public:
    StubHost() : view(new PageRender(nullptr, nullptr, 0, nullptr, QString(), nullptr, nullptr, QString())) {}
    ~StubHost() override { delete view; }
    PageRender* findActiveView() const override { return active && showsHits ? view : nullptr; }
    PageRender* findCurrentView() const override { return active ? view : nullptr; }
    QVector<QString> findOpenedPaths() const override { return opened; }
    void findOpenFile(const QString& path) override { openRequests << path; }
    void findActivateTab(const QString& path) override { tabRequests << path; }

    PageRender* view;
    bool active = true;    // a document window is open
    bool showsHits = true; // and it is the active one, where hits are shown
    QVector<QString> opened;
    QStringList openRequests;
    QStringList tabRequests;
};

} // namespace findtest
