#include "search/ocr/savefullocrfiledialog.h"

#include "foundation/dialogs/dialogseam.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <savetarget.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

// The mode a file the user makes gets: 0666 less the umask. Read from the process status, so
// the umask is never changed, not even for a moment while other threads create files.
mode_t newFileMode() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return 0666 & ~mode_t(mask);
            }
        }
    }
    return 0644;
}

} // namespace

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
    if (chosen.isEmpty())
        return false;
    return moveResultTo(chosen);
}

bool saveFullOcrFileDialog::moveResultTo(const QString& chosen) {
    const QFileInfo info(chosen);
    const QDir folder = info.absoluteDir();

    // Stage a copy of the result beside the target.
    QFile source(m_outputPath);
    QTemporaryFile staged(
        folder.filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    // The staged file is made private; the saved document is the user's like any other they
    // save, so it gets their usual mode (over an existing file, placeStaged keeps that one's).
    bool copied = source.open(QIODevice::ReadOnly) && staged.open() &&
                  ::fchmod(staged.handle(), newFileMode()) == 0;
    while (copied && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        copied = !chunk.isEmpty() && staged.write(chunk) == chunk.size();
    }
    copied = copied && staged.flush();

    QString target = info.absoluteFilePath();
    bool moved = false;
    if (copied) {
        staged.close();
        // Replaces an existing file in one step (a FIFO or device is written into); it fails
        // for what cannot be replaced, a folder or socket.
        const std::string stagedName = QFile::encodeName(staged.fileName()).toStdString();
        moved = savetarget::placeStaged(stagedName, QFile::encodeName(target).toStdString());
        if (!moved && QFileInfo::exists(target)) {
            const QString suffix = info.suffix();
            for (int n = 1; !moved && n < 10000; ++n) {
                target = folder.filePath(
                    QStringLiteral("%1_%2").arg(info.completeBaseName(), QString::number(n)) +
                    (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
                if (!QFileInfo::exists(target))
                    moved = savetarget::placeStaged(stagedName,
                                                    QFile::encodeName(target).toStdString());
            }
        }
    }
    if (!moved) {
        qWarning().noquote() << QStringLiteral("保存文件失败：") + target;
        return false; // the staged copy goes with its QTemporaryFile
    }
    staged.setAutoRemove(false);
    source.close();
    QFile::remove(m_outputPath);
    m_savedPath = target;
    return true;
}

void saveFullOcrFileDialog::onSave() {
    if (saveFileWithDialog())
        accept();
}

void saveFullOcrFileDialog::onSaveAndOpen() {
    if (saveFileWithDialog())
        emit openFileRequested(m_savedPath);
    accept();
}

void saveFullOcrFileDialog::onCancel() {
    reject();
}

void saveFullOcrFileDialog::reject() {
    if (QFileInfo(m_outputPath).isFile())
        QFile::remove(m_outputPath);
    QDialog::reject();
}

void saveFullOcrFileDialog::closeEvent(QCloseEvent* event) {
    onCancel();
    event->accept();
}
