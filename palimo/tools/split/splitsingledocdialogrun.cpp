// SplitSingleDocDialog: the tasks of a split, the worker, the progress window and the end.
#include "tools/split/splitsingledocdialog.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/files/fileoperations.h"
#include "foundation/process/workerguard.h"
#include "foundation/widgets/notices/toast.h"
#include "tools/shared/progresswindow.h"
#include "tools/shared/savepages.h"
#include "tools/split/myprogressdialog.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QtDebug>
#include <algorithm>
#include <childprocess.h>
#include <cmath>
#include <vector>
#include <docora.h>

// The engine takes a plain function pointer that carries no object, hence the global dialog
// pointer. Emitting the signal hands the report to the GUI thread; the return value is 0 once a
// stop has been asked for and 1 otherwise.
int splitProgressCallback(int nPageCount, int nCurPage) {
    if (SplitSingleDocDialog* dialog = g_splitDialog.load())
        emit dialog->tasksFinishPart(nPageCount, nCurPage);
    return g_stopSplit.load() ? 0 : 1;
}

// Each comma-separated part becomes one output document: 1-2,5 gives two tasks. Nothing is checked
// here, as OK is enabled in this mode only for text that isRangeTextValid accepts.
void SplitSingleDocDialog::buildRangeTasks() {
    const QString text = m_rangeEdit->text().trimmed();
    m_taskList = text.isEmpty() ? QStringList() : text.split(',');
}

// Cuts the document into blocks of n pages, the last one holding the rest. Ten pages by 3 give
// 1-3, 4-6 and 7-9 in the loop and then a lone 10; eleven pages end with 10-11. When n exceeds the
// page count, the loop does not run and one task covers everything.
void SplitSingleDocDialog::buildFixedCountTasks() {
    m_taskList.clear();
    const int n = m_countEdit->text().toInt();
    const int pages = m_pageCount;
    if (n < 1 || pages < 1)
        return; // nothing sensible to split, and no endless loop
    // The general loop would write 1-1 and 2-2 here instead of single page numbers.
    if (n == 1) {
        for (int page = 1; page <= pages; ++page)
            m_taskList << QString::number(page);
        return;
    }
    int j = 1;
    // Divided as double, because integer division would drop the remainder before ceil could round
    // it up.
    while (int(std::ceil(double(pages) / n)) > j) {
        m_taskList << QStringLiteral("%1-%2").arg((j - 1) * n + 1).arg(j * n);
        ++j;
    }
    const int last = (j - 1) * n + 1;
    m_taskList << (last == pages ? QString::number(pages) : QStringLiteral("%1-%2").arg(last).arg(pages));
}

// One part per first-level entry, and one for the pages before the first entry: every page is
// in exactly one part. Entries on one page start one part; entries outside the document and
// without a page start none.
void SplitSingleDocDialog::buildOutlineTasks() {
    m_taskList.clear();
    if (!m_catalog || m_pageCount < 1)
        return;
    // Page 1 is a start from the beginning, which covers the pages before the first entry. With 20
    // pages and entries on 5, 5 and 12, the starts become 1, 5 and 12 and the tasks 1-4, 5-11 and
    // 12-20.
    std::vector<int> starts{1};
    for (const DocoraCatalogNode* e = m_catalog; e; e = e->next)
        if (e->page >= 1 && e->page <= m_pageCount)
            starts.push_back(e->page);
    // Entries need not be in page order, and unique drops only neighbouring duplicates, so the
    // sort has to come first.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    for (size_t i = 0; i < starts.size(); ++i) {
        const int first = starts[i];
        const int last = i + 1 < starts.size() ? starts[i + 1] - 1 : m_pageCount;
        m_taskList << (first == last ? QString::number(first)
                                     : QStringLiteral("%1-%2").arg(first).arg(last));
    }
}

// Picks a run folder, builds the tasks and runs them on a worker behind the modal progress window;
// once a worker was started, it returns after the result is handled. Input errors return before
// the dialog is hidden, so the user can correct them. The task list is complete before the thread
// starts and is read there without a lock.
void SplitSingleDocDialog::startSplit() {
    if (!QFileInfo(m_outputDir).isWritable()) {
        showWarningBox(this, tr("操作无法完成，输出位置无文件保存权限，请重新选择。"));
        return;
    }
    const QString source = m_displayPath.isEmpty() ? m_filePath : m_displayPath;
    const QString base = QFileInfo(source).completeBaseName();
    if (!m_outputDir.isEmpty()) {
        QString candidate = m_outputDir + "/" + base;
        // Tries report, report_1, report_2 and so on until ensureDirExists returns false. It is
        // called with true for the chosen name only later, in doWork.
        for (int n = 1; ensureDirExists(candidate, false); ++n)
            candidate = m_outputDir + "/" + base + "_" + QString::number(n);
        m_runFolder = candidate;
    }
    if (m_runFolder.isEmpty())
        return;
    const int mode = m_buttonGroup->checkedId();
    if (mode == 0)
        buildRangeTasks();
    else if (mode == 1)
        buildFixedCountTasks();
    else if (mode == 2)
        buildOutlineTasks();
    if (m_taskList.isEmpty()) {
        if (mode == 0) {
            m_rangeEdit->setFocus();
            showWarningBox(this, QStringLiteral("请输入合适的\"自定义页码范围\""));
        } else if (mode == 1) {
            m_countEdit->setFocus();
            showWarningBox(this, QStringLiteral("请输入合适的固定页数拆分间隔"));
        } else {
            showWarningBox(this, QStringLiteral("拆分输入格式或选择有误，请正确的输入或选择后再执行。"));
        }
        return;
    }

    hide();
    // A thread that has finished stays joinable until joined, and assigning over a joinable
    // std::thread ends the program.
    if (m_worker.joinable())
        m_worker.join();
    // Lowered before the thread exists, so that it cannot overwrite the end of this run.
    m_resultHandled = false;
    // A run that throws fails as a failed save does: the dialog hears of it either way.
    m_worker = std::thread([this, folder = m_runFolder] {
        if (!workerguard::run("document split", [&] { doWork(folder); }))
            emit doWordDone(false);
    });
    // The worker may already be reporting, but its signals are queued to this thread, so none is
    // handled before the window exists.
    ensureProgressDialog();
    m_progressDialog->setWindowModality(Qt::ApplicationModal);
    m_progressDialog->setValue(0);
    DialogSeam::exec(m_progressDialog);
    // The window may go before the result (Escape, its close button): the result is still
    // handled here, so the run folder of a stopped run never stays behind.
    if (!m_resultHandled) {
        // After the join the result is already posted. The next line delivers it at once, behind
        // any progress reports still waiting, instead of leaving it to an event loop that may not
        // run before the dialog is destroyed.
        m_worker.join();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

// Created for the first run and reused by later ones, so the connections below are made once.
void SplitSingleDocDialog::ensureProgressDialog() {
    if (m_progressDialog)
        return;
    m_progressDialog = new MyProgressDialog(QStringLiteral("正在拆分文档..."), QStringLiteral("取消"), 0, 100,
                                            parentWidget());
    dressProgressWindow(m_progressDialog, QStringLiteral("正在拆分文档..."));
    m_progressDialog->setWindowModality(Qt::ApplicationModal);
    // Only raises the flag: the worker sees it before its next task, and the call-back at its next
    // report.
    connect(m_progressDialog, &MyProgressDialog::canceled, this, [] { g_stopSplit = true; });
    connect(this, &SplitSingleDocDialog::setProgressValue, m_progressDialog, &QProgressDialog::setValue);
}

// Runs on the worker thread and saves the tasks in order until one fails or a stop is asked for. A
// normal return emits doWordDone once; if something throws, the lambda in startSplit emits it
// instead.
void SplitSingleDocDialog::doWork(QString runFolder) {
    qDebug() << "SplitSingleDocDialog::doWork ::: in dowork";
    ensureDirExists(runFolder, true);
    // Each task's share of the bar, 25 for four tasks. The divisor is not zero because startSplit
    // refuses an empty list.
    m_taskShare = 100.0 / m_taskList.size();
    m_reportCount = 0;
    bool result = true;
    for (const QString& task : m_taskList) {
        // Leaving here can keep result true, so doWorkFinished looks at the stop flag before the
        // result.
        if (g_stopSplit)
            break;
        // Base name report, task 1-2 and output suffix pdf give 拆分自-report_1-2.pdf.
        const QString output = QDir::cleanPath(runFolder + "/" + QStringLiteral("拆分自-") + m_baseName + "_" +
                                               task + "." + m_outputSuffix);
        qDebug() << "SplitSingleDocDialog::doWork " << m_filePath << m_suffix << output;
        SavePagesRequest request;
        request.source = m_filePath;
        request.sourceSuffix = "." + m_suffix;
        request.range = task.toUtf8();
        request.target = output;
        request.operation = 0x40000002;
        request.progress = &splitProgressCallback;
        request.sizeField = 8;
        result = saveDocumentPages(request);
        if (!result)
            break;
    }
    emit doWordDone(result);
}

// Counts the calls and ignores the page numbers. With four tasks, successive reports give 25, 50,
// 75 and 99; the cap keeps 100 for the end of the run.
void SplitSingleDocDialog::onTaskReport(int nPageCount, int nCurPage) {
    qDebug() << "&SplitSingleDocDialog::tasksFinishPart " << nPageCount << nCurPage << m_reportCount
             << m_taskShare;
    m_reportCount += 1;
    const int value = int(m_reportCount * m_taskShare);
    emit setProgressValue(qMin(value, 99));
}

// Documents already saved go with the folder: a run stopped after three of five leaves none of
// them.
void SplitSingleDocDialog::failRun(const QString& text) {
    m_progressDialog->setValue(100);
    m_progressDialog->hide();
    clearDirectory(m_runFolder, true);
    showWarningBox(this, text);
}

void SplitSingleDocDialog::doWorkFinished(bool ok) {
    // Raised first, because startSplit reads it as soon as the progress window's loop has ended.
    m_resultHandled = true;
    // Tested before ok, since a stopped run can arrive with either result.
    if (g_stopSplit) {
        failRun(tr("文档拆分失败，拆分过程中被停止。"));
        return;
    }
    if (!ok) {
        failRun(tr("文档拆分失败，请重试。"));
        return;
    }
    m_progressDialog->setValue(100);
    m_progressDialog->hide();
    openUrlAsChild(QUrl::fromLocalFile(m_runFolder));
    // Said in the program too: a desktop without a file manager shows nothing of the folder.
    Toast::instance().showTip(1,
                              tr("文档拆分完成，%1 个文档已保存到“%2”。")
                                  .arg(m_taskList.size())
                                  .arg(QDir::toNativeSeparators(m_runFolder)),
                              parentWidget());
    accept();
}
