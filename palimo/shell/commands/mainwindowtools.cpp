// MainWindow: the document tools (merging, splitting, extracting pages) and showing a file's place in the file manager.
#include "document/mdichild.h"
#include "foundation/widgets/frame/decoratedtitlebar.h"
#include "pageview/view/pagerender.h"
#include "shell/window/mainwindow.h"

#include "foundation/widgets/notices/toast.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/files/pagerange.h"
#include "tools/extract/extractpagedialog.h"
#include "tools/merge/mergedocumentdialog.h"
#include "tools/split/splitsingledocdialog.h"

#include <QFileInfo>
#include <QUrl>
#include <childprocess.h>

void MainWindow::mergeDocument() {
    if (m_mergeDialog) {
        m_mergeDialog->raise();
        m_mergeDialog->activateWindow();
        return;
    }
    auto* dialog = new MergeDocumentDialog(this);
    m_mergeDialog = dialog;
    if (MdiChild* child = documentInFront()) {
        PageRender* view = child->getPageRender(0);
        dialog->addOpenedDocument(view ? view->canonicalPath() : QString(), child->sourcePackagePath());
    }
    connect(dialog, &MergeDocumentDialog::openLocalFile, this,
            [this](const QString& path) { openFileAfterEngine(path, QString()); });
    connect(dialog, &MergeDocumentDialog::openFilePos, this, &MainWindow::openFilePos);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        dialog->deleteLater();
        if (m_mergeDialog == dialog)
            m_mergeDialog = nullptr;
    });
    // Its own title bar in both themes: closed by a button of its own where no window manager
    // draws a frame. It takes the keys as it opens, as the already open one does when asked
    // again: Escape then closes it.
    attachOwnTitleBar(*dialog);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// The document the tools work on: the active one, or, asked from the home tab (whose start page
// offers merge and split), the one whose tab was in front before; a book is none.
MdiChild* MainWindow::documentInFront() const {
    if (MdiChild* child = activeMdiChild())
        return child;
    return homeIsVisible() ? currentMdiChild() : nullptr;
}

// The desktop's file manager opens the folder; selecting the file in it has no portable form,
// so a file shows as its folder (as attachments that are programs do).
void MainWindow::openFilePos(QString path) {
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    openUrlAsChild(QUrl::fromLocalFile(folder));
}

QString MainWindow::expandPageSubset(const QString& text, int pageCount, const QVariantList& orientations) {
    if (text.isEmpty())
        return QString();
    const std::optional<int> id = getPageSubsetId(text);
    if (!id)
        return text; // already a page range
    const auto landscape = [&](int page) { return page - 1 < orientations.size() && orientations.at(page - 1).toBool(); };
    QStringList pages;
    for (int page = 1; page <= pageCount; ++page) {
        bool take = false;
        switch (*id) {
        case PageSubsetOdd: take = page % 2 == 1; break;
        case PageSubsetEven: take = page % 2 == 0; break;
        case PageSubsetPortrait: take = !landscape(page); break;
        case PageSubsetLandscape: take = landscape(page); break;
        case PageSubsetAll: take = true; break;
        case PageSubsetNone: break;
        default: return text;
        }
        if (take)
            pages << QString::number(page);
    }
    return pages.join(',');
}

void MainWindow::extractPage() {
    MdiChild* child = activeMdiChild();
    if (!child)
        return;
    PageRender* view = child->getPageRender(0);
    const QString path = view ? view->filePath() : QString();
    const int pageCount = view ? view->pageCount() : 0;
    const QVariantList orientations = view ? view->getPageOrientations() : QVariantList();
    const QString pages = expandPageSubset(child->pageSubsetText().trimmed(), pageCount, orientations);
    ExtractPageDialog dialog(path, pages, pageCount, orientations, this);
    dialog.setSourceText(child->sourcePackagePath());
    connect(&dialog, &ExtractPageDialog::openNewFile, this,
            [this](const QString& file) { openFileAfterEngine(file, QString()); },
            Qt::QueuedConnection);
    attachCustomTitleBarForDialog(dialog, false);
    DialogSeam::exec(&dialog);
}

void MainWindow::splitDocument() {
    MdiChild* child = documentInFront();
    if (!child) {
        // A book or no document at all: splitting works on a document's pages.
        Toast::instance().showTip(2, QStringLiteral("拆分文档需要PDF文档，请先打开PDF文档"), this);
        return;
    }
    PageRender* view = child->getPageRender(0);
    SplitSingleDocDialog dialog(view ? view->filePath() : QString(), view ? view->pageCount() : 0,
                                view ? view->getCatalog() : nullptr, this);
    dialog.setFilePath(child->sourcePackagePath());
    attachCustomTitleBarForDialog(dialog, false);
    DialogSeam::exec(&dialog);
}
