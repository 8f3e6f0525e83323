// The document window's side of the background analysis: the three results arrive here from
// the main window, and every page view gets the readers of the full-text result.
#include "document/mdichild.h"

#include "pageview/layout/pagegeometry.h"
#include "pageview/view/pagerender.h"
#include "readingaids/info/xmlutils.h"

#include <QRegion>

void MdiChild::installAnalysisReaders(PageRender* view) {
    view->setFullTextReader(&readFullText);
    view->setTextRegionReader([](const QString& path, const QVector<PageGeometry>& pages) {
        QList<QRect> rects;
        rects.reserve(pages.size());
        for (const PageGeometry& page : pages)
            rects << page.rect;
        QList<QRegion*> owned;
        readParagraphRegions(path, rects, owned);
        QList<QRegion> regions;
        for (QRegion* region : owned) {
            regions << *region;
            delete region;
        }
        return regions;
    });
}

void MdiChild::onCommonDatasFinished(QString cacheFolder, QString resultPath,
                                     QString documentPath) {
    Q_UNUSED(cacheFolder) Q_UNUSED(documentPath)
    m_commonDatasPath = resultPath;
    m_pageRender->setExtractXmlFile(resultPath);
    if (PageRender* split = splitView())
        split->setExtractXmlFile(resultPath);
}

void MdiChild::onAuxReadingFinished(QString cacheFolder, QString resultPath,
                                    QString documentPath) {
    Q_UNUSED(cacheFolder) Q_UNUSED(documentPath)
    m_auxReadingPath = resultPath;
}

void MdiChild::onCreateImageFinished(QString cacheFolder, QString resultPath,
                                     QString documentPath) {
    Q_UNUSED(cacheFolder) Q_UNUSED(documentPath)
    m_createImagePath = resultPath;
}
