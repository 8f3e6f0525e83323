// MergeDocumentDialog: adding rows (files, folders, the open document) and the output folder.
#include "tools/merge/mergedocumentdialog.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/documentprobe.h"
#include "foundation/files/engineopen.h"
#include "tools/merge/mergedoctablewidget.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <docora.h>

namespace {
// Key of the folder last used, shared by the file and folder choosers through startFolder().
const QString kLastDir = QStringLiteral("lastDir");
const QString kLimitText = QStringLiteral("合并文档最多支持添加100篇。");
constexpr int kMaxRows = 100;
// 100 * 1024 * 1024 bytes. addFileRow refuses only what is larger, so a file of exactly this size
// passes.
constexpr qint64 kMaxBytes = 104857600;
constexpr int kMaxPages = 1000;
// The result of docora_1 that openedPageCount reports as a missing password; other codes give the
// general failure text.
constexpr int kPasswordNeeded = 13;

// Index 0 of the type box means the three patterns, any other index PDF.
// on_pushButton_addFile_clicked repeats the same patterns in its chooser filter, so the two have
// to change together.
QStringList nameFilters(int formatIndex) {
    if (formatIndex == 0)
        return {QStringLiteral("*.zek"), QStringLiteral("*.wem"), QStringLiteral("*.zq")};
    return {QStringLiteral("*.pdf")};
}

// Opens the file through the engine for its page count; the failure text when it does not open.
int openedPageCount(const QString& path, QString* failure) {
    EngineOpen open = openEngineDocument(path);
    // The code is read before the context goes to docora_8, and both calls stand before the null
    // test so that they also run when the document did not open.
    const int code = docora_1(open.context);
    docora_8(open.context);
    if (!open.document) {
        *failure = code == kPasswordNeeded ? QStringLiteral("添加失败，需要打开密码")
                                           : QStringLiteral("添加失败，打开文件失败");
        return 0;
    }
    const int pages = docora_9(open.document);
    docora_7(open.document);
    return pages;
}
} // namespace

QString MergeDocumentDialog::startFolder() const {
    // A folder that is gone, or none yet, starts in Documents: the chooser would open in the
    // program's working folder.
    return chooserStartFolder(QSettings().value(kLastDir).toString());
}

// The file and folder paths ask this before each row, so the message comes with the first file
// beyond the limit: a folder of exactly 100 files fills an empty table without one. Besides
// answering, it sets the flag that ends the folder walk.
bool MergeDocumentDialog::limitReached() {
    if (m_table->rowCount() < kMaxRows)
        return false;
    m_limitReached = true;
    emit SigShowSharedMessageDialog(kLimitText);
    return true;
}

void MergeDocumentDialog::on_pushButton_addFile_clicked() {
    setOpenButtonsVisible(false);
    const QString filter = m_docType->currentIndex() == 0 ? QStringLiteral("可用文件类型(*.zek *.wem *.zq)")
                                                          : QStringLiteral("可用文件类型(*.pdf)");
    const QStringList paths =
        DialogSeam::getOpenFileNames(this, QStringLiteral("打开文件"), startFolder(), filter);
    QString last;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        // Files that fail give no row here, as report is true, and so do not use up the limit.
        // With 98 rows and five good files, two are added and the third ends the loop.
        if (limitReached())
            break;
        addFileRow(path, QString(), m_table->rowCount(), true);
        // Set even when addFileRow refused the file, so the next chooser still starts where the
        // user last picked.
        last = path;
    }
    if (!last.isEmpty())
        QSettings().setValue(kLastDir, QFileInfo(last).absolutePath());
}

void MergeDocumentDialog::on_pushButton_addFolder_clicked() {
    setOpenButtonsVisible(false);
    const QString folder = getWritableDirectory(this, QStringLiteral("选择文件夹"), startFolder(),
                                                QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    QSettings().setValue(kLastDir, folder);
    addFolderFiles(folder, nameFilters(m_docType->currentIndex()));
}

// Walks depth first: the files of a folder by name, ignoring case, then each sub-folder in turn.
// Rows are added with report false, so a file that fails becomes a failed row instead of raising a
// message of its own.
void MergeDocumentDialog::addFolderFiles(const QString& folder, const QStringList& filters) {
    if (m_limitReached)
        return;
    QDir dir(folder);
    if (!dir.exists())
        return;
    const QFileInfoList files =
        dir.entryInfoList(filters, QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        if (limitReached())
            return;
        addFileRow(file.absoluteFilePath(), QString(), m_table->rowCount(), false);
    }
    // Linked sub-folders are skipped: a link back up the tree would recurse without end.
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                    QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : folders) {
        addFolderFiles(sub.absoluteFilePath(), filters);
        // The limit may have been hit inside the recursion. Testing the flag here unwinds the
        // outer levels as well, so the message appears once.
        if (m_limitReached)
            return;
    }
}

// Checks type, size and opening in that order. The first failure changes the status, and the later
// checks run only while it is Loaded, so the first reason is the one kept. A displayPath supplies
// just the shown name and the output folder; probing, size and opening use path.
void MergeDocumentDialog::addFileRow(const QString& path, const QString& displayPath, int row,
                                     bool report) {
    MergeFileRecord record;
    record.path = path;
    record.displayName = QFileInfo(displayPath.isEmpty() ? path : displayPath).fileName();
    // True tells the caller to leave without a row. With report false it returns false, and the
    // record goes on into the table carrying its failure text.
    auto fail = [&](const QString& tip) {
        record.status = LoadFailed;
        record.statusTip = tip;
        if (report)
            emit SigSelectFileLoadingFailed(record.displayName, tip);
        return report; // with a report there is no row
    };
    record.docType = probeDocumentFile(path);
    if (record.docType < 1 || record.docType > 4) {
        if (fail(QStringLiteral("添加失败，不支持的文件类型")))
            return;
    }
    if (record.status == Loaded && QFileInfo(path).size() > kMaxBytes) {
        if (fail(QStringLiteral("添加失败，仅支持100MB以内的文档合并")))
            return;
    }
    if (record.status == Loaded) {
        QString failure;
        record.pageCount = openedPageCount(path, &failure);
        if (!failure.isEmpty() && fail(failure))
            return;
    }
    if (record.pageCount > 0) {
        // A 2400-page document starts with the range 1 to 1000, a 12-page one with 1 to 12.
        record.startPage = 1;
        record.endPage = qMin(record.pageCount, kMaxPages);
    } else {
        record.checked = false;
    }
    m_table->insertFileRow(record, row);
    afterFileAdded(QFileInfo(displayPath.isEmpty() ? path : displayPath).absolutePath());
}

// Locks the type box once a row exists, because its index picks the filters for later additions.
// The first row's folder becomes the output folder; once the label has text, later rows leave it
// alone.
void MergeDocumentDialog::afterFileAdded(const QString& folder) {
    updateSelectAllState(m_table->allSelectableRowsChecked());
    m_docType->setEnabled(false);
    if (!m_startMerge->isEnabled())
        m_startMerge->setEnabled(m_table->hasCheckedRow());
    if (m_outputDirLabel->text().isEmpty())
        setOutputFolder(folder);
    if (m_mergeTable->isHidden())
        showEmptyPage(false);
}

void MergeDocumentDialog::addOpenedDocument(const QString& path, const QString& displayPath) {
    if (path.isEmpty())
        return;
    // The suffix of path, not of displayPath, sets the type box. The record's own type still comes
    // from the probe in addFileRow.
    const bool pdf = QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
    m_docType->setCurrentIndex(pdf ? 1 : 0);
    addFileRow(path, displayPath, m_table->rowCount(), false);
}

void MergeDocumentDialog::setOutputFolder(const QString& folder) {
    m_outputDir = folder;
    m_outputDirLabel->setText(folder);
    m_outputDirLabel->setToolTip(folder);
    // The delay lets the layout give the label its width before it is measured. The label may then
    // hold a shortened path, so the full one has to be taken from m_outputDir. With the label as
    // context, the timer does nothing if the label is destroyed first.
    QTimer::singleShot(50, m_outputDirLabel, [label = m_outputDirLabel, folder] {
        if (label->width() > 400)
            label->setText(label->fontMetrics().elidedText(folder, Qt::ElideRight, 400));
    });
}

void MergeDocumentDialog::on_pushButton_browSelectOutPutDir_clicked() {
    // The output's folder as it stands (the first document's), else the last folder used.
    const QString start = m_outputDir.isEmpty() ? startFolder() : chooserStartFolder(m_outputDir);
    const QString folder = getWritableDirectory(this, QStringLiteral("选择文件夹"), start,
                                                QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (!folder.isEmpty())
        setOutputFolder(folder);
}

QString MergeDocumentDialog::proposeOutputPath(const QString& folder, const QString& name,
                                               const QString& suffix) {
    const QDir dir(folder);
    QString fileName = name + "." + suffix;
    int n = 0;
    // Counts up to the first unused name, then sets the name box one number further. For name a
    // and suffix pdf: if a.pdf is unused it is returned and the box reads a1; if a.pdf and a1.pdf
    // exist, a2.pdf is returned and the box reads a3.
    while (QFileInfo::exists(dir.filePath(fileName)))
        fileName = name + QString::number(++n) + "." + suffix;
    m_outputName->setText(name + QString::number(n + 1));
    return dir.filePath(fileName);
}
