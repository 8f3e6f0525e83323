/*
 * Asks where the finished OCR result should go and moves it there, by copying it and then deleting
 * the temporary file. Both save buttons go through saveFileWithDialog() and moveResultTo(), which
 * records the path really used in m_savedPath. Every way of dismissing the dialog ends in
 * reject(), which deletes the temporary result.
 */
#include "search/ocr/savefullocrfiledialog.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/files/fileoperations.h"
#include "foundation/widgets/notices/toast.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

saveFullOcrFileDialog::saveFullOcrFileDialog(const QString& outputPath, const QString& fileName,
                                             QWidget* parent)
    : QDialog(parent), m_outputPath(outputPath), m_fileName(fileName) {
    setWindowTitle(QStringLiteral("OCR 完成"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(15);

    auto* message =
        new QLabel(QStringLiteral("对文件 “%1” 的全文 OCR 已完成，请保存。").arg(fileName), this);
    message->setTextFormat(Qt::PlainText); // the document's name, as it stands
    message->setWordWrap(true);
    message->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    message->setMaximumWidth(400);
    message->setAlignment(Qt::AlignCenter);
    layout->addWidget(message);

    auto* row = new QHBoxLayout;
    row->setSpacing(20);
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setFixedWidth(70);
    auto* saveAndOpen = new QPushButton(QStringLiteral("保存并打开"), this);
    saveAndOpen->setFixedWidth(110);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setFixedWidth(70);
    row->addStretch();
    row->addWidget(save);
    row->addWidget(saveAndOpen);
    row->addWidget(cancel);
    row->addStretch();
    layout->addLayout(row);

    connect(save, &QPushButton::clicked, this, &saveFullOcrFileDialog::onSave);
    connect(saveAndOpen, &QPushButton::clicked, this, &saveFullOcrFileDialog::onSaveAndOpen);
    connect(cancel, &QPushButton::clicked, this, &saveFullOcrFileDialog::onCancel);
}

// "scan.tiff" becomes "scan.pdf" and "a.b.docx" becomes "a.b.pdf", as only the last suffix is
// replaced. "Report.PDF" is kept as it is, because the comparison ignores case.
QString saveFullOcrFileDialog::suggestedName(const QString& fileName) {
    if (fileName.isEmpty())
        return QStringLiteral("ocr_output.pdf");
    const QFileInfo info(fileName);
    if (info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return fileName;
    return info.completeBaseName() + QStringLiteral(".pdf");
}

bool saveFullOcrFileDialog::saveFileWithDialog() {
    const QString start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath(suggestedName(m_fileName));
    const QString chosen =
        DialogSeam::getSaveFileName(this, QStringLiteral("选择保存路径"), start,
                                    QStringLiteral("PDF 文件 (*.pdf);;所有文件 (*.*)"));
    // A cancelled file chooser counts as not saved, but shows no message.
    if (chosen.isEmpty())
        return false;
    return moveResultTo(chosen);
}

bool saveFullOcrFileDialog::moveResultTo(const QString& chosen) {
    const QFileInfo info(chosen);
    const QDir folder = info.absoluteDir();

    // Saved whole like every document the user saves: a new file gets their usual mode, an
    // existing one is replaced in one step and keeps its own (a FIFO or device is written into);
    // what cannot be replaced, a folder or socket, fails and the result goes beside it.
    QString target = info.absoluteFilePath();
    QString why;
    bool moved = saveFileCopyWhole(m_outputPath, target, &why);
    // Numbered names are tried only if something stands at the chosen path. When "scan.pdf" cannot
    // be replaced, "scan_1.pdf", "scan_2.pdf" and so on follow, up to 9999. If nothing is there,
    // the failure has another cause and is reported directly.
    if (!moved && QFileInfo::exists(target)) {
        const QString suffix = info.suffix();
        for (int n = 1; !moved && n < 10000; ++n) {
            target = folder.filePath(
                QStringLiteral("%1_%2").arg(info.completeBaseName(), QString::number(n)) +
                (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
            // Names already taken are skipped, not replaced. These tries pass no error string, so
            // the message shown later gives the reason of the first copy.
            if (!QFileInfo::exists(target))
                moved = saveFileCopyWhole(m_outputPath, target);
        }
    }
    if (!moved) {
        // The dialog stays open with the result kept, so another place can be chosen.
        qWarning().noquote() << QStringLiteral("保存文件失败：") + target;
        Toast::instance().showTip(2, QStringLiteral("保存失败：%1。").arg(why));
        return false;
    }
    // The temporary result goes only after a copy has succeeded. m_savedPath may differ from the
    // user's choice when a numbered name was used.
    QFile::remove(m_outputPath);
    m_savedPath = target;
    return true;
}

void saveFullOcrFileDialog::onSave() {
    // After a failed or cancelled save the dialog stays open, so the user can try again.
    if (saveFileWithDialog())
        accept();
}

void saveFullOcrFileDialog::onSaveAndOpen() {
    // Sent before the dialog closes, with the recorded path, so the owner opens the file that was
    // really written.
    if (saveFileWithDialog())
        emit openFileRequested(m_savedPath);
    accept();
}

void saveFullOcrFileDialog::onCancel() {
    reject();
}

// QDialog calls this for Escape as well, so overriding it covers the key along with the cancel
// button and the window's close button. After a successful save the temporary file is already gone
// and nothing is deleted.
void saveFullOcrFileDialog::reject() {
    if (QFileInfo(m_outputPath).isFile())
        QFile::remove(m_outputPath);
    QDialog::reject();
}

void saveFullOcrFileDialog::closeEvent(QCloseEvent* event) {
    onCancel();
    event->accept();
}
