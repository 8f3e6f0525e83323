// MergeDocumentDialog: the message windows, the settings window and the merge run.
#include "tools/merge/mergedocumentdialog.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/widgets/frame/decoratedtitlebar.h"
#include "foundation/widgets/themehelper.h"
#include "tools/merge/mergedocsthread.h"
#include "tools/merge/mergedoctablewidget.h"
#include "tools/merge/mergeprogressdialog.h"
#include "tools/merge/messagedialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
const QString kExclamation = QStringLiteral("msgbox_icon_ExclamationPoint.png");
const QString kFailIcon = QStringLiteral("pgbIcon_false.png");

// The picture is fitted into the 22 by 22 pixels that MessageDialog fixes for its icon label,
// keeping its proportions.
void setIcon(MessageDialog& dialog, const QString& icon) {
    dialog.m_iconLabel->setPixmap(QPixmap(ThemeHelper::picPath() + icon)
                                      .scaled(22, 22, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
} // namespace

// Blocks until the window is closed and returns the dialog result. OK gives QDialog::Accepted and
// cancel gives Rejected, so a caller that asks a question must compare with Accepted; without the
// cancel button it is a plain notice.
int MergeDocumentDialog::runMessage(const QString& tip, const QString& icon, QSize size, bool cancel) {
    MessageDialog dialog(this);
    setIcon(dialog, icon);
    dialog.m_tipLabel->setText(tip);
    dialog.m_fileNameLabel->hide();
    dialog.m_cancelButton->setVisible(cancel);
    dialog.m_messageArea->resize(400, 39);
    dialog.setFixedSize(size);
    attachCustomTitleBarForDialog(dialog, false);
    return DialogSeam::exec(&dialog);
}

void MergeDocumentDialog::showSharedMessageDialog(QString tip) {
    runMessage(tip, kExclamation, QSize(500, 154), false);
}

// Unlike runMessage it shows the file name, which wraps when long, so the window is fitted to its
// content instead of getting a fixed size.
void MergeDocumentDialog::selectFileLoadingFailed(QString fileName, QString tip) {
    MessageDialog dialog(this);
    setIcon(dialog, kExclamation);
    dialog.m_tipLabel->setText(tip + QStringLiteral("。"));
    dialog.m_fileNameLabel->setText(QStringLiteral("文件名：") + fileName);
    dialog.m_cancelButton->hide();
    dialog.resize(500, 176);
    dialog.adjustSize();
    attachCustomTitleBarForDialog(dialog, false);
    DialogSeam::exec(&dialog);
}

void MergeDocumentDialog::on_pushButton_clearList_clicked() {
    // Any result but OK leaves the list as it is.
    if (runMessage(QStringLiteral("确定要移除列表中的所有文档吗？"), kExclamation, QSize(500, 154), true)
        != QDialog::Accepted)
        return;
    m_table->clearFileRows();
    updateSelectAllState(false);
}

void MergeDocumentDialog::tableMergeFailedTip(int row) {
    // A copy, so text and status stay the same while the message window runs its own event loop.
    const MergeFileRecord record = m_table->fileRecordAt(row);
    const bool loadFailed = record.status == LoadFailed;
    const QString tip = record.statusTip + (loadFailed ? QStringLiteral("，是否从列表中移除文档？") : QString());
    // A row that failed to load offers removal and gets a cancel button. A failed merge gets OK
    // alone, and the second loadFailed test keeps that OK from removing the row.
    if (runMessage(tip, kFailIcon, QSize(500, 159), loadFailed) == QDialog::Accepted && loadFailed)
        m_table->removeFileRow(row);
}

void MergeDocumentDialog::tableSpinBoxLostFocus(int row) {
    // Leaving both boxes of a row in one move gives one message, not two.
    static qint64 lastCheck = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastCheck < 200)
        return;
    lastCheck = now;
    const MergeFileRecord record = m_table->fileRecordAt(row);
    QString message;
    // The page limit is tested on the difference: 1 to 1000 differs by 999 and passes, 1 to 1001
    // differs by 1000 and is refused.
    if (record.endPage < record.startPage)
        message = QStringLiteral("起始页码必须小于等于结束页码");
    else if (record.endPage - record.startPage >= 1000)
        message = QStringLiteral("最多支持合并1000页，请重新输入。");
    if (message.isEmpty()) {
        m_startMerge->setEnabled(true);
        return;
    }
    m_startMerge->setEnabled(false);
    runMessage(message, kExclamation, QSize(500, 154), false);
}

void MergeDocumentDialog::on_pushButton_moreSet_clicked() {
    MessageDialog dialog(this);
    // The values must be copied in before buildMoreSettingsPage, which fills its boxes from them.
    // The dialog edits its own copies and sends them back through SigDialogMoreSettings on OK, so
    // cancelling changes nothing here.
    dialog.m_minTimeout = m_minTimeout;
    dialog.m_autoOpenFile = m_autoOpenFile;
    dialog.m_autoOpenDir = m_autoOpenDir;
    dialog.m_messageArea->hide();
    dialog.buildMoreSettingsPage();
    dialog.m_settingsArea->show();
    dialog.setFixedSize(500, 192);
    connect(&dialog, &MessageDialog::SigDialogMoreSettings, this, [this](int minutes, bool file, bool dir) {
        m_minTimeout = minutes;
        m_autoOpenFile = file;
        m_autoOpenDir = dir;
    });
    attachCustomTitleBarForDialog(dialog, false);
    DialogSeam::exec(&dialog);
}

void MergeDocumentDialog::on_pushButton_startMerge_clicked() {
    startMergeFiles();
}

void MergeDocumentDialog::startMergeFiles() {
    const QString name = m_outputName->text().trimmed();
    if (name.isEmpty()) {
        emit SigShowSharedMessageDialog(QStringLiteral("请设置输出文件名。"));
        return;
    }
    // The rows decide the output: one checked PDF-like row makes it a PDF.
    QString suffix = QStringLiteral("zek");
    int docType = 1;
    // Types 3 and 4 give a pdf of type 3; otherwise the output stays a zek of type 1. Unchecked
    // rows have no say: a checked type 1 beside an unchecked type 3 still gives zek.
    for (const MergeFileRecord& record : m_table->fileRecords()) {
        if (record.checked && (record.docType == 3 || record.docType == 4)) {
            suffix = QStringLiteral("pdf");
            docType = 3;
        }
    }
    m_suffix->setText("." + suffix);
    if (m_outputDir.isEmpty())
        setOutputFolder(startFolder()); // a bare name would land in the working folder
    m_outputPath = proposeOutputPath(m_outputDir, name, suffix);
    if (m_mergeThread)
        return;

    // The window is shown and not executed, so this method returns to the event loop. The merge
    // thread depends on that loop, since its blocking signals wait for slots that run here.
    m_progressDialog = new MergeProgressDialog(this);
    m_progressDialog->setWindowModality(Qt::ApplicationModal);
    // Counts the table's rows whether checked or not, to match the row index that showRowProgress
    // compares with it.
    m_progressDialog->m_total = m_table->rowCount();
    m_progressDialog->m_progressBar->setMaximum(m_progressDialog->m_total);
    m_progressDialog->m_progressBar->setValue(0);
    QApplication::processEvents();
    // Without rows no row report could close the window, so it is not shown at all.
    if (m_progressDialog->m_total == 0)
        m_progressDialog->accept();
    else
        m_progressDialog->show();

    // Reset before the thread starts, so that this run does not begin with the value an earlier
    // one left.
    g_mergeStopped = false;
    // The inputs are all set before start(), so the thread does not race with these assignments.
    // It is created without a parent; onMergeThreadFinished deletes it.
    m_mergeThread = new MergeDocsThread;
    m_mergeThread->m_outputPath = m_outputPath;
    m_mergeThread->m_docType = docType;
    m_mergeThread->m_autoOutline = m_autoOutline;
    m_mergeThread->m_files = m_table->fileRecords();
    m_mergeThread->m_resultTip.clear();
    m_mergeThread->m_timedOut = false;

    m_timeoutTimer = new QTimer(this);
    m_timeoutTimer->setSingleShot(true);
    connect(m_timeoutTimer, &QTimer::timeout, m_mergeThread, &MergeDocsThread::mergeTimeout);
    // Blocking connections hold the merge thread until the row slot has returned, which keeps
    // table and bar in step with the run. Emitting them from the GUI thread would deadlock, and so
    // would waiting here for the thread while it reports a row.
    connect(m_mergeThread, &MergeDocsThread::SigTableRowMergeSucceed, this,
            &MergeDocumentDialog::tableRowMergeSucceed, Qt::BlockingQueuedConnection);
    connect(m_mergeThread, &MergeDocsThread::SigTableRowMergeFailed, this,
            &MergeDocumentDialog::tableRowMergeFailed, Qt::BlockingQueuedConnection);
    connect(m_mergeThread, &MergeDocsThread::SigEndMergeFiles, this, &MergeDocumentDialog::endMergeFiles,
            Qt::QueuedConnection);
    connect(m_progressDialog, &MergeProgressDialog::SigStopMergeFiles, m_mergeThread,
            &MergeDocsThread::stopMergeFiles, Qt::QueuedConnection);
    connect(m_mergeThread, &QThread::finished, this, &MergeDocumentDialog::onMergeThreadFinished);
    m_mergeThread->start(QThread::InheritPriority);
    // Minutes to milliseconds: 30 gives 1,800,000, and the 999 allowed by the settings box gives
    // 59,940,000, which fits an int.
    m_timeoutTimer->start(m_minTimeout * 60000);
}

void MergeDocumentDialog::tableRowMergeSucceed(int row) {
    m_table->tableRowMergeSucceed(row);
    showRowProgress(row);
}

void MergeDocumentDialog::tableRowMergeFailed(int row, QString statusTip) {
    m_table->tableRowMergeFailed(row, statusTip);
    showRowProgress(row);
}

// The row is 0-based: with four rows, row 2 sets the bar to 3, shown as 75%, and row 3 reaches the
// total and closes the window.
void MergeDocumentDialog::showRowProgress(int row) {
    if (!m_progressDialog)
        return;
    m_progressDialog->m_progressBar->setValue(row + 1);
    QApplication::processEvents();
    // Processing events can run other slots, and onMergeThreadFinished clears this pointer, so it
    // is tested again.
    if (m_progressDialog && row + 1 == m_progressDialog->m_total)
        m_progressDialog->accept();
}

// After a failure the dialog stays open with its rows. After a success the open requests go out
// with m_outputPath first, and accept() closes the dialog last.
void MergeDocumentDialog::endMergeFiles(bool result, QString resultTip) {
    if (!m_table->hasCheckedRow())
        m_startMerge->setEnabled(false);
    updateSelectAllState(false);
    if (!result) {
        runMessage(resultTip, kFailIcon, QSize(400, 135), false);
        return;
    }
    setOpenButtonsVisible(true);
    if (m_autoOpenFile)
        emit openLocalFile(m_outputPath);
    if (m_autoOpenDir)
        emit openFilePos(m_outputPath);
    accept();
}

// Runs when the thread has ended, whatever the outcome. deleteLater keeps the objects alive until
// control is back in the event loop. The null pointers let startMergeFiles begin another run and
// make showRowProgress return early.
void MergeDocumentDialog::onMergeThreadFinished() {
    if (m_timeoutTimer) {
        m_timeoutTimer->stop();
        m_timeoutTimer->deleteLater();
    }
    if (m_mergeThread)
        m_mergeThread->deleteLater();
    if (m_progressDialog)
        m_progressDialog->deleteLater();
    m_timeoutTimer = nullptr;
    m_mergeThread = nullptr;
    m_progressDialog = nullptr;
}
