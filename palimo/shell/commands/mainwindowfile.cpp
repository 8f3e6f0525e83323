// The document file commands: printing, saving a copy or the text, saving with the notes
// embedded, and the notes file choosers.
#include "shell/window/mainwindow.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/files/backgroundcopy.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/notepaths.h"
#include "foundation/process/appenvironment.h"
#include "foundation/widgets/frame/decoratedtitlebar.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/widgets/notices/savingnotice.h"
#include "foundation/widgets/notices/toast.h"
#include "pageview/view/pagerender.h"
#include "print/dialog/printdialog.h"
#include "print/printengine.h"
#include "ribbon/window/mdichildproxy.h"
#include "search/ocr/filesaveasdlg.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <cstdio>
#include <functional>
#include <savetarget.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies source over target whole by savetarget.h's rules: written into an unnamed file that
// takes the target's place only when complete, so a failed or killed copy leaves the old target
// and nothing beside it, and a name as long as a file name can be is saved. The note file goes
// along when the copy has none yet. A target that is the document itself is left alone. Reads
// the whole document: never on the GUI thread.
bool saveCopy(const QString& source, const QString& notes, const QString& target) {
    const QFileInfo sourceInfo(source);
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == sourceInfo.canonicalFilePath())
        return true;
    // The document read without waiting: a FIFO put in its place is no document to copy.
    const int sourceFd = openRegularFile(source);
    QFile in;
    savetarget::Save copy;
    if (sourceFd < 0 || !in.open(sourceFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ||
        !copy.open(QFile::encodeName(target).toStdString())) {
        if (sourceFd >= 0 && !in.isOpen())
            ::close(sourceFd);
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || !copy.write(chunk.constData(), size_t(chunk.size())))
            return false;
    }
    // An OFD copy keeps the document's time; any other copy is new, as written.
    if (sourceInfo.suffix().toLower() == QStringLiteral("ofd") && !copy.intoStream()) {
        const qint64 ms = sourceInfo.lastModified().toMSecsSinceEpoch();
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
        ::futimens(copy.fd(), times);
    }
    if (!notes.isEmpty() && QFileInfo::exists(notes)) {
        // The note path follows the content, which is the document's own.
        const QString targetNotes = getNoteXmlPath(source, false, QString());
        if (targetNotes.isEmpty() ||
            (!QFileInfo::exists(targetNotes) && !saveFileCopyWhole(notes, targetNotes)))
            return false;
    }
    return copy.commit(true);
}

// A copy of the document is written on a thread of its own; one at a time, so that the status
// bar's notice and the tips that follow belong to one save. True when another one still runs,
// which the user is told.
bool savingElsewhere() {
    if (!backgroundCopyRunning())
        return false;
    Toast::instance().showTip(1, QStringLiteral("正在保存，请稍候"));
    return true;
}

void showSaveResult(bool saved) {
    if (saved)
        Toast::instance().showTip(1, QStringLiteral("保存成功。"));
    else
        Toast::instance().showTip(2, QStringLiteral("保存失败。"));
}

// What tells the user how a copy of the document ended, once it has: the status bar's notice
// goes and the result's tip comes.
std::function<void(bool)> copyResultShown(QStatusBar* status) {
    return [status = QPointer<QStatusBar>(status)](bool saved) {
        endSavingNotice(status);
        showSaveResult(saved);
    };
}

} // namespace

void MainWindow::print() {
    MdiChildProxy* document = activeDocumentWindow();
    PageRender* main = document ? document->getPageRender(0) : nullptr;
    PageRender* active = document ? document->getPageRender(2) : nullptr;
    if (!main || !active)
        return;
    PrintDialog dialog(this, active->filePath(), active->currentPage(), active->getLocalFilePath());
    attachCustomTitleBarForDialog(dialog, false);
    if (DialogSeam::exec(&dialog) != QDialog::Accepted) {
        // Only the job this dialog prepared goes; jobs accepted before still print.
        PrintEngine::clearJobs(false);
        return;
    }
    PrintEngine::startPrint();
    if (m_statusBar)
        m_statusBar->showMessage(QStringLiteral("正在打印..."));
}

void MainWindow::onPrintMessage(int what, QString message, QVariant value) {
    Q_UNUSED(what)
    Q_UNUSED(value)
    // The print worker reports progress and trouble as text only.
    if (m_statusBar)
        m_statusBar->showMessage(message);
}

void MainWindow::saveAs() {
    MdiChildProxy* document = activeDocumentWindow();
    PageRender* main = document ? document->getPageRender(0) : nullptr;
    if (!main || savingElsewhere())
        return;
    const QString source = main->filePath();
    const QString notes = main->getLocalFilePath();
    const QFileInfo info(source);
    const QString suffix = info.suffix();
    const QString proposed = lastDirectory() + QLatin1Char('/') + info.fileName();
    const QString filter =
        tr("%1 文件(*.%2);;TXT 文件(*.txt)").arg(suffix.toUpper(), suffix);
    QString selected;
    QString target =
        DialogSeam::getSaveFileName(this, QStringLiteral("文件另存"), proposed, filter, &selected);
    if (target.isEmpty())
        return;
    // A name typed with ".txt" under the document's own filter asks for the text as well: a
    // copy of the document under that name would hold no text a text reader can show.
    const bool typedText = target.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) &&
                           suffix.compare(QLatin1String("txt"), Qt::CaseInsensitive) != 0;
    if (!selected.contains(QStringLiteral("*.txt")) && !typedText) {
        // The copy reads the whole document, which on a slow file system takes seconds: the
        // window answers meanwhile.
        showSavingNotice(m_statusBar);
        runBackgroundCopy(
            this, [source, notes, target] { return saveCopy(source, notes, target); },
            copyResultShown(m_statusBar));
        return;
    }
    // The chooser keeps the proposed "<name>.pdf" when only the filter changes: the text goes to
    // "<name>.txt", never over the document (or any file) of the other kind.
    const QString documentSuffix = QLatin1Char('.') + suffix;
    if (!suffix.isEmpty() && target.endsWith(documentSuffix, Qt::CaseInsensitive))
        target.chop(documentSuffix.size());
    if (!target.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        target += QStringLiteral(".txt");
    FileSaveAsDlg dialog(this);
    dialog.startSave(main->document(), target);
    const bool saved = DialogSeam::exec(&dialog) == QDialog::Accepted && dialog.exported();
    const QString why = dialog.errorText();
    QStringList unrecognised;
    for (const int page : dialog.unrecognisedPages())
        unrecognised << QString::number(page);
    if (saved && !unrecognised.isEmpty())
        // The file holds every other page; only these pictures gave no text.
        Toast::instance().showTip(
            2, QStringLiteral("已保存，但第 %1 页的文字识别失败，这些页面没有文字。")
                   .arg(unrecognised.join(QStringLiteral("、"))));
    else if (!saved && !why.isEmpty())
        Toast::instance().showTip(2, QStringLiteral("保存失败：%1。").arg(why));
    else
        showSaveResult(saved);
}

void MainWindow::saveWithNote() {
    MdiChildProxy* document = activeDocumentWindow();
    if (!document || !document->isPageDocument() || savingElsewhere())
        return;
    const QString name =
        DialogSeam::getSaveFileName(this, QStringLiteral("保存带笔记文件"), lastDirectory(),
                                    QStringLiteral("可用文件类型(*.pdf)"));
    if (name.isEmpty())
        return;
    // Without a note file or with a target that cannot be written nothing is saved: say so.
    document->whenNoteFileNamed([this, document, name] {
        showSavingNotice(m_statusBar);
        document->saveNoteXml(name, false, this, copyResultShown(m_statusBar));
    });
}

void MainWindow::saveNotes() {
    if (!m_mdiArea || !m_mdiArea->activeSubWindow())
        return;
    DialogSeam::getSaveFileName(this, QStringLiteral("保存笔记"),
                                AppEnvironment::instance().notesDir() +
                                    QStringLiteral("/mynotes.xml"),
                                tr("XML (*.xml)"));
}

void MainWindow::loadNotes() {
    if (!m_mdiArea || !m_mdiArea->activeSubWindow())
        return;
    DialogSeam::getOpenFileName(this, QStringLiteral("导入笔记"),
                                AppEnvironment::instance().notesDir(), tr("XML (*.xml)"));
}
