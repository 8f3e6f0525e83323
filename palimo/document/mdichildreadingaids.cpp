// The document window's side of the background analysis: the three results arrive here from
// the main window, and every page view gets the readers of the full-text result.
#include "document/mdichild.h"

#include "pageview/layout/pagegeometry.h"
#include "pageview/view/pagerender.h"
#include "document/leftareastate.h"
#include "document/pageleftarea.h"
#include "document/attachments/attachlistwidget.h"
#include "document/attachments/attachments.h"
#include "document/catalog/catalogwidget.h"
#include "foundation/widgets/notices/toast.h"
#include "readingaids/info/auxreadwidget.h"
#include "readingaids/info/xmlutils.h"
#include "search/pictures/piclistwidget.h"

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
    auxReadWidget()->setCommonDatasPath(resultPath);
    toPictureList([resultPath](PiclistWidget* list) { list->setFilePath(resultPath); });
    m_pageRender->setExtractXmlFile(resultPath);
    if (PageRender* split = splitView())
        split->setExtractXmlFile(resultPath);
    // An unreadable result leaves every value empty: not translatable, not scanned.
    getTranslateInfo(cacheFolder, resultPath);
}

void MdiChild::onAuxReadingFinished(QString cacheFolder, QString resultPath,
                                    QString documentPath) {
    m_auxReadingPath = resultPath;
    CatalogOfExtract(resultPath);
    // The panel may look the document up online and wait for the answer: last.
    auxReadWidget()->setAuxReadingData(cacheFolder, resultPath, documentPath);
}

void MdiChild::CatalogOfExtract(QString xmlPath) {
    // The document's own outline always wins over an extracted one.
    if (m_isClosing || m_pageRender->getCatalog())
        return;
    m_extractedCatalogPath = xmlPath;
    m_catalogWidget->loadExtractedCatalog(xmlPath);
}

void MdiChild::PageleftAreaTabActived(int index) {
    if (index == PageLeftArea::Pictures)
        piclistWidget()->setPanelVisible(g_leftAreaMode == 0);
    if (index == PageLeftArea::Catalog)
        m_catalogWidget->setCloseButtonVisible(g_leftAreaMode == 0);
    if (index == PageLeftArea::Notes)
        m_notelistWidget->setCloseButtonVisible(g_leftAreaMode == 0);
    if (index == PageLeftArea::Attachments) {
        attachListWidget()->setCloseButtonVisible(g_leftAreaMode == 0);
        m_attachments->load(m_pageRender->document(), m_pageRender->filePath());
    }
    if (index != PageLeftArea::DocumentInfo)
        return;
    auxReadWidget()->setCloseButtonVisible(g_leftAreaMode == 0);
    // Activation may look the document up and wait for the answer in a nested event loop, in
    // which this window can be closed; the code that changed the tab must not find it gone.
    QMetaObject::invokeMethod(m_auxReadWidget, &AuxReadWidget::activateInfoPage,
                              Qt::QueuedConnection);
}

void MdiChild::onCreateImageFinished(QString cacheFolder, QString resultPath,
                                     QString documentPath) {
    m_createImagePath = resultPath;
    toPictureList([cacheFolder, resultPath, documentPath](PiclistWidget* list) {
        list->setDocument(cacheFolder, resultPath, documentPath);
    });
}

void MdiChild::onAnalysisFailed(QString cacheFolder, QString reason, QString documentPath) {
    Q_UNUSED(cacheFolder) Q_UNUSED(documentPath)
    toPictureList([reason](PiclistWidget* list) { list->setAnalysisFailure(reason); });
    // Each of the three analyses may fail alike: the window says so once, while it is the one
    // shown (the notice names no document).
    if (m_analysisFailureShown || m_isClosing || !isVisible())
        return;
    m_analysisFailureShown = true;
    Toast::instance().showTip(2, reason, this);
}
