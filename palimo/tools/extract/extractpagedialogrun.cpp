// ExtractPageDialog: choosing the output, the run behind the progress window and its end.
#include "tools/extract/extractpagedialog.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/fileoperations.h"
#include "tools/extract/workerthread.h"
#include "tools/shared/progresswindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QUrl>
#include <childprocess.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcExtract, "extractpagedialog")

namespace {

// The owner's write bit of the folder's mode: Qt's user test asks the kernel, which lets root
// write everywhere, so the bit itself decides.
bool ownerMayWrite(const QString& folder) {
    return QFileInfo(folder).permission(QFileDevice::WriteOwner);
}

// A file another program holds: it cannot be opened for reading and writing, or another
// process keeps an exclusive lock on it. The probe is released at once.
bool isFileInUse(const QString& path) {
    // Without O_CREAT a missing path fails here too and counts as in use, so the caller has to
    // test for existence first.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    // LOCK_NB makes flock() fail at once; a blocking request would freeze the GUI thread until the
    // holder lets go.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

} // namespace

QString ExtractPageDialog::basePath() const {
    // The package decides names and folders only; the suffix of a one-file output still comes from
    // m_documentPath.
    return m_packagePath.isEmpty() ? m_documentPath : m_packagePath;
}

QString ExtractPageDialog::defaultFolder() const {
    const QString folder = QFileInfo(basePath()).absolutePath();
    if (ownerMayWrite(folder))
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void ExtractPageDialog::on_pushButton_ok_clicked() {
    startExtract();
}

void ExtractPageDialog::on_pushButton_cancle_clicked() {
    reject();
}

bool ExtractPageDialog::chooseOutputFolder(QString* folder) {
    const QString chosen = getWritableDirectory(this, QStringLiteral("选择文件夹"), defaultFolder(),
                                                QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (chosen.isEmpty())
        return false;
    // For report.pdf the loop tries report, then report1, report2 and so on until a name is free.
    const QString base = chosen + "/" + QFileInfo(basePath()).completeBaseName().trimmed();
    QString candidate = base;
    for (int k = 1; QFileInfo::exists(candidate); ++k)
        candidate = base + QString::number(k);
    // Nothing is created here. The worker makes the folder when its run starts and needs this
    // unnumbered base to pick another number if the candidate is taken by then.
    m_worker->m_folderBase = base;
    *folder = candidate;
    return true;
}

bool ExtractPageDialog::chooseOutputFile(QString* file) {
    // The suffix follows the document and the name follows basePath(): a.pdf unpacked from box.zip
    // is proposed as 提取自-box.pdf, or 提取自-box1.pdf when that exists.
    const QString suffix = QFileInfo(m_documentPath).suffix();
    const QString filter = suffix.toUpper() + " files (*." + suffix + ")";
    const QString folder = defaultFolder();
    const QString name = QFileInfo(basePath()).completeBaseName();
    QString proposal = folder + "/提取自-" + name + "." + suffix;
    for (int k = 1; isFileExist(proposal); ++k)
        proposal = folder + "/提取自-" + name + QString::number(k) + "." + suffix;
    // A refused choice shows a warning and opens the save dialog again with the same proposal. The
    // loop ends with an accepted file or with a cancel, which leaves *file untouched.
    for (;;) {
        const QString chosen = DialogSeam::getSaveFileName(nullptr, QStringLiteral("另存为"), proposal, filter);
        if (chosen.isEmpty())
            return false;
        if (!ownerMayWrite(QFileInfo(chosen).absolutePath())) {
            showWarningBox(this, QStringLiteral("操作无法完成，输出位置无文件保存权限。"));
            continue;
        }
        // Existence comes first because isFileInUse() answers true for a path it cannot open,
        // which would refuse a new file name.
        if (QFileInfo::exists(chosen) && isFileInUse(chosen)) {
            showWarningBox(this, QStringLiteral("操作无法完成，文件已被打开或者被其他进程占用。"));
            continue;
        }
        *file = chosen;
        return true;
    }
}

void ExtractPageDialog::ensureProgressDialog() {
    // The window and its connections are made once and kept for later runs; connecting again would
    // deliver each report twice.
    if (m_progress)
        return;
    m_progress = new QProgressDialog(QStringLiteral("正在提取页面..."), QStringLiteral("取消"), 0, 100, this);
    dressProgressWindow(m_progress, QStringLiteral("正在提取页面..."));
    connect(m_progress, &QProgressDialog::canceled, this, &ExtractPageDialog::onCancleTask);
    connect(m_worker, &WorkerThread::progressUpdated, m_progress, &QProgressDialog::setValue, Qt::QueuedConnection);
    // One-file runs move the bar by the engine's part reports.
    connect(m_worker, &WorkerThread::tasksFinishPart, this, [this](int total, int done) {
        // With 3 of 8 parts done the bar shows 300 / 8 = 37. A total of 0 is skipped to avoid
        // dividing by it.
        if (m_worker->m_oneFile && total > 0)
            m_progress->setValue(done * 100 / total);
    }, Qt::QueuedConnection);
}

void ExtractPageDialog::startExtract() {
    const QVector<int> pages = getSelectedPages();
    if (pages.isEmpty()) {
        showWarningBox(this, QStringLiteral("所选页面内不包含子范围指定的页面类型，请重新选择"));
        return;
    }
    const bool oneFile = m_allPageMerge->isChecked();
    QString output;
    // Cleared before the choice because chooseOutputFolder() sets it; a one-file run must not keep
    // the base of an earlier per-page run.
    m_worker->m_folderBase.clear();
    if (!(oneFile ? chooseOutputFile(&output) : chooseOutputFolder(&output)))
        return;
    // The flag stays true after a cancelled run, and run() would then leave its loop before the
    // first save.
    g_extractStopped = false;
    // run() reads the job fields without a lock, so they are filled before start().
    m_worker->m_oneFile = oneFile;
    m_worker->m_sourcePath = m_documentPath;
    m_worker->m_pages = pages;
    m_worker->m_outputPath = output;
    m_worker->start(QThread::InheritPriority);
    ensureProgressDialog();
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setValue(0);
    m_progress->show();
}

void ExtractPageDialog::onCancleTask() {
    qCDebug(lcExtract) << Q_FUNC_INFO << "Cancel clicked!";
    QMutexLocker lock(&m_worker->m_mutex);
    // This only requests the stop. The worker sees it before its next task or when the engine
    // calls extractProgressCallback(), and then reports through taskFinished.
    g_extractStopped = true;
}

void ExtractPageDialog::onTaskFinished(bool bForceStop, bool bSuccess, QString strSaveInfo) {
    if (m_progress) {
        // Hiding must not count as a cancel of the next run.
        QSignalBlocker block(m_progress);
        m_progress->setValue(bForceStop ? 0 : 100);
        m_progress->hide();
    }
    // Tested before bSuccess, since a stop raised after the last save arrives with both flags
    // true. After a stop or a failure the dialog stays open for another try.
    if (bForceStop) {
        showWarningBox(this, QStringLiteral("文档提取失败，提取过程中被停止。"));
        return;
    }
    if (!bSuccess) {
        showWarningBox(this, QStringLiteral("提取失败，请重试。"));
        return;
    }
    if (m_allPageMerge->isChecked()) {
        emit openNewFile(strSaveInfo);
        accept();
        return;
    }
    // The path is the folder the worker really made, including a number it may have added. A
    // failure to open it is only logged, because the documents are already written.
    const bool opened = openUrlAsChild(QUrl::fromLocalFile(strSaveInfo));
    qCDebug(lcExtract) << Q_FUNC_INFO << (opened ? "Folder opened successfully." : "Failed to open the folder.");
    accept();
}
