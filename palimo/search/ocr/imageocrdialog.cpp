/*
 * Runs one picture through the OCR program and lets the user edit, trim and copy the text.
 * startLocalOcr saves the picture as a JPEG and hands its path to a ProcessOcrThread, whose
 * resultReady leads to localOcrFinish; that fills the box, deletes the picture and enables the
 * buttons again. m_lines keeps the text with its line breaks apart from the box, so that trimText
 * can remove blanks and bring them back. Copying reads the box, so the user's edits are included.
 */
#include "search/ocr/imageocrdialog.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/fileoperations.h"
#include "foundation/widgets/themehelper.h"
#include "search/ocr/ocrimagefile.h"
#include "search/ocr/ocrprogram.h"
#include "search/ocr/processocrthread.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString stripped(QString text) {
    // Without the Unicode properties option, \s covers only the ASCII blanks and line breaks, so a
    // full-width space (U+3000) stays in the text.
    static const QRegularExpression blank(QStringLiteral("\\s"));
    return text.remove(blank);
}

} // namespace

ImageOcrDialog::ImageOcrDialog(QWidget* parent, bool trimChecked)
    : QBaseShowDialog(parent, Qt::WindowFlags()) {
    setWindowTitle(QStringLiteral("文字识别"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(450, 300);

    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("status"));
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setSpacing(0);
    auto* subtitle1 = new QLabel(QStringLiteral("识别结果"), status);
    subtitle1->setObjectName(QStringLiteral("subtitle_1"));
    auto* icon = new QLabel(status);
    icon->setFixedSize(16, 16);
    icon->setPixmap(QIcon(ThemeHelper::picPath() + QStringLiteral("about_grey.png")).pixmap(16, 16));
    auto* subtitle2 = new QLabel(QStringLiteral("您可以在识别结果中直接修改调整"), status);
    subtitle2->setObjectName(QStringLiteral("subtitle_2"));
    statusRow->addWidget(subtitle1);
    statusRow->addSpacing(10);
    statusRow->addWidget(icon);
    statusRow->addWidget(subtitle2);
    statusRow->addStretch();

    m_edit = new QPlainTextEdit(this);
    m_edit->setPlaceholderText(QString());

    auto* top = new QVBoxLayout;
    top->setSpacing(0);
    top->addWidget(status);
    top->addWidget(m_edit);

    m_checkTrim = new QCheckBox(QStringLiteral("清除所有空格和换行"), this);
    m_checkTrim->setObjectName(QStringLiteral("checkTrim"));
    m_checkTrim->setFixedWidth(160);
    // setChecked does not emit clicked, so the initial state never calls trimText; localOcrFinish
    // applies it once there is text.
    m_checkTrim->setChecked(trimChecked);
    m_btnCopy = new QPushButton(QStringLiteral("复制"), this);
    m_btnCopy->setObjectName(QStringLiteral("btnCopy"));
    m_btnCopy->setDefault(true);
    m_btnCopy->setIcon(QIcon(ThemeHelper::picPath() + QStringLiteral("copy.png")));
    m_btnCopy->setIconSize(QSize(14, 14));
    m_btnClose = new QPushButton(QStringLiteral("复制并关闭窗口"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedWidth(135);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_checkTrim);
    bottom->addSpacing(5);
    bottom->addWidget(m_btnCopy);
    bottom->addStretch();
    bottom->addWidget(m_btnClose);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(bottom);

    connect(m_checkTrim, &QCheckBox::clicked, this, &ImageOcrDialog::trimText);
    connect(m_btnCopy, &QPushButton::clicked, this, &ImageOcrDialog::copyText);
    connect(m_btnClose, &QPushButton::clicked, this, &ImageOcrDialog::copyAndClose);
}

ImageOcrDialog::~ImageOcrDialog() {
    // The runner is a child of the dialog, and destroying a QThread that still runs aborts the
    // program, so it has to end first.
    if (m_runner && m_runner->isRunning()) {
        m_runner->requestInterruption();
        m_runner->wait();
    }
    if (m_copyFeedback)
        m_copyFeedback->stop();
}

bool ImageOcrDialog::isTrimChecked() const { return m_checkTrim->isChecked(); }

// m_runner is a QPointer and turns null when a finished runner has deleted itself, so the first
// test also covers past runs.
bool ImageOcrDialog::isRecognising() const { return m_runner && m_runner->isRunning(); }

void ImageOcrDialog::startLocalOcr(const QPixmap& picture) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/ocrFile");
    const QString imagePath = createOcrImageFile(
        folder, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-")),
        QStringLiteral(".jpg"));
    if (imagePath.isEmpty())
        return;
    // On failure the file is removed here, since no run follows whose result would remove it. An
    // earlier run is stopped only after this point, so a failed save leaves it going.
    if (picture.isNull() || !savePictureWhole(picture.toImage(), imagePath, "JPG") || !isFileExist(imagePath)) {
        QFile::remove(imagePath);
        return;
    }
    if (m_runner && m_runner->isRunning()) {
        m_runner->requestInterruption();
        m_runner->wait();
    }
    m_btnClose->setEnabled(false);
    m_btnCopy->setEnabled(false);
    auto* runner = new ProcessOcrThread(ocrProgramPath(), {imagePath}, this);
    connect(runner, &ProcessOcrThread::resultReady, this, &ImageOcrDialog::localOcrFinish);
    connect(runner, &QThread::finished, runner, &QObject::deleteLater);
    m_runner = runner;
    runner->start();
}

void ImageOcrDialog::localOcrFinish(bool succeeded, const QString& output,
                                    const QString& errorOutput, const QString& imagePath) {
    // A failed run shows its failure text in the box, where the reading would have been.
    const QString text = succeeded && !output.isEmpty() ? output : errorOutput;
    // m_lines must agree with the box before trimText runs, or it would take the new reading for a
    // user's edit and ask about it.
    m_lines = text.split(QLatin1Char('\n'));
    m_edit->setPlainText(text);
    if (m_checkTrim->isChecked())
        trimText(true);
    if (isFileExist(imagePath))
        QFile::remove(imagePath);
    m_btnClose->setEnabled(true);
    m_btnCopy->setEnabled(true);
}

void ImageOcrDialog::trimText(bool trim) {
    const QString current = m_edit->toPlainText();
    // Both sides are compared without blanks because the box may show the trimmed form. With the
    // lines "a b" and "c", a box of "abc" counts as unchanged, while "abd" raises the question.
    if (stripped(m_lines.join(QString())) != stripped(current)) {
        const auto answer = DialogSeam::question(this, QStringLiteral("内容有修改"),
                                                 QStringLiteral("是否保留修改部分"));
        // Any answer but Yes drops the edit, as the box is refilled from m_lines below. After Yes
        // the lines come from the box as shown, so breaks already trimmed from it do not return.
        if (answer == QMessageBox::Yes)
            m_lines = current.split(QLatin1Char('\n'));
    }
    m_edit->setPlainText(trim ? stripped(m_lines.join(QString()))
                              : m_lines.join(QLatin1Char('\n')));
}

void ImageOcrDialog::copyText() {
    const QString text = m_edit->toPlainText();
    if (text.isEmpty()) {
        showMessageBox(this, QStringLiteral("提示"), QStringLiteral("无内容"));
        return;
    }
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(text);
    // Another program can hold the clipboard, so the text is read back and the button reports
    // success only when it has arrived.
    if (clipboard->text() != text)
        return;
    QTimer::singleShot(0, this, [this] {
        m_btnCopy->setText(QStringLiteral("已复制"));
        if (!m_copyFeedback) {
            m_copyFeedback = new QTimer(this);
            m_copyFeedback->setSingleShot(true);
            m_copyFeedback->setInterval(kCopyFeedbackMs);
            connect(m_copyFeedback, &QTimer::timeout, this,
                    [this] { m_btnCopy->setText(QStringLiteral("复制")); });
        }
        // Starting a timer that already runs restarts it, so the 1500 ms count from the last
        // click.
        m_copyFeedback->start();
    });
}

void ImageOcrDialog::copyAndClose() {
    if (m_copyFeedback)
        m_copyFeedback->stop();
    // An empty box is copied too, without the message that copyText shows.
    QApplication::clipboard()->setText(m_edit->toPlainText());
    close();
}
