/*
 * Carries out the actions offered on a picture, which do not all start from the same source.
 * Saving tries the document's embedded picture, then the full-size pixmap, then the shown one;
 * copying and recognising take the shown pixmap, while sending and printing go back to the
 * picture's file. The setters fill these fields beforehand and the actions only read them. The
 * button bar is made in the constructor and lives as long as the label, so the event handlers use
 * it without a check.
 */
#include "search/pictures/customlabel.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/fileoperations.h"
#include "foundation/network/networkcalls.h"
#include "foundation/widgets/frame/decoratedtitlebar.h"
#include "foundation/widgets/notices/toast.h"
#include "search/ocr/imageocrdialog.h"
#include "search/pictures/picturerender.h"
#include "tools/word/qword.h"
#include "tools/word/whelperdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>

CustomLabel::CustomLabel(QWidget* parent) : QLabel(parent) {
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("buttonBar"));
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_bar->resize(200, 40);
    // The layout has to exist before the first addBarButton() call, which reaches it through
    // m_bar->layout(). Making it with m_bar as parent installs it, so the variable itself is not
    // needed again.
    auto* layout = new QHBoxLayout(m_bar);
    connect(addBarButton("saveAs", QStringLiteral("图片另存")), &QPushButton::clicked, this,
            &CustomLabel::saveImageToFile);
    connect(addBarButton("cpoy", QStringLiteral("复制")), &QPushButton::clicked, this,
            &CustomLabel::copyImageToClipboard);
    connect(addBarButton("sendTo", QStringLiteral("发送到WPS/Word")), &QPushButton::clicked, this,
            &CustomLabel::sendToWpsOrWord);
    connect(addBarButton("ocr", QStringLiteral("文字识别")), &QPushButton::clicked, this,
            &CustomLabel::imageOcr);
    connect(addBarButton("print", QStringLiteral("打印")), &QPushButton::clicked, this,
            &CustomLabel::imagePrint);
    Q_UNUSED(layout)
    m_bar->hide();
}

// Buttons stand from left to right in the order of the calls, and the bar owns them. The object
// name is what style sheets and findChild() match, so renaming one can break a lookup elsewhere.
QPushButton* CustomLabel::addBarButton(const char* name, const QString& tip) {
    auto* button = new QPushButton(m_bar);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    m_bar->layout()->addWidget(button);
    return button;
}

// Qt sends the label no Leave event when the pointer moves onto one of its children, so the bar
// stays up while its buttons are used. The event still goes on to QLabel in every case.
bool CustomLabel::event(QEvent* event) {
    if (event->type() == QEvent::Enter)
        m_bar->show();
    else if (event->type() == QEvent::Leave)
        m_bar->hide();
    return QLabel::event(event);
}

void CustomLabel::resizeEvent(QResizeEvent* event) {
    // Keeps the bar at the right edge, 5 pixels from the top: in a label 800 wide the 200 wide bar
    // starts at 600. In a label narrower than the bar the position is negative and the bar's left
    // end is cut off.
    m_bar->move(event->size().width() - m_bar->width(), 5);
    QLabel::resizeEvent(event);
}

void CustomLabel::copyImageToClipboard() {
    if (m_picture.isNull())
        return;
    QApplication::clipboard()->setPixmap(m_picture);
    Toast::instance().showTip(1, QStringLiteral("图片已复制到剪贴板"), nullptr);
}

void CustomLabel::saveImageToFile() {
    // The saved file holds the whole picture, not the copy scaled down to the window.
    const QPixmap picture = m_fullPicture.isNull() ? m_picture : m_fullPicture;
    if (picture.isNull())
        return;
    const QString name = QStringLiteral("Zek图片_") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) +
                         QStringLiteral(".jpg");
    const QString file = DialogSeam::getSaveFileName(
        this, QStringLiteral("保存图片"), chooserStartFolder(m_documentPath) + QLatin1Char('/') + name,
        QStringLiteral("图片文件(*.jpg)"));
    // An empty name means the chooser was cancelled, so nothing is written and nothing is said.
    if (file.isEmpty())
        return;
    // The document's own picture at its own resolution; the shown one is a rendering of the page.
    if (saveEmbeddedPicture(m_documentPath, m_embeddedPage, m_embeddedIndex, m_embeddedRotation,
                            file))
        return;
    // The suffix names the format. A link planted at the name is replaced, never written
    // through, and a failed save is said.
    QString error;
    if (!savePictureWhole(picture.toImage(), file, nullptr, -1, &error))
        showMessageBox(this, QStringLiteral("保存图片"),
                       QStringLiteral("图片未能保存：%1。").arg(error));
}

void CustomLabel::sendToWpsOrWord() {
    WHelperDialog dialog(nullptr);
    dialog.setText(m_documentPath);
    DialogSeam::exec(&dialog);
    if (dialog.isConfirmed())
        sendImageToDocument(dialog.position(), dialog.targetPath());
}

void CustomLabel::sendImageToDocument(int position, const QString& targetPath) {
    // Position 0 means that no place was chosen. The check stands here and not in
    // sendToWpsOrWord() because this slot is public and can be called without the dialog.
    if (position == 0 || targetPath.isEmpty()) {
        Toast::instance().showTip(2, QStringLiteral("未选中WPS/Word文档"), nullptr);
        return;
    }
    // Without a word processor object, sent stays false and the call ends in the failure notice.
    QWord* word = g_qword;
    bool sent = false;
    if (word) {
        const bool running = word->isWordRunning();
        // Kind 1 goes with a target that is an existing file, which is opened; kind 2 with any
        // other path, for which a new document is created. In both cases the _E call is used when
        // the word processor is already running. Only a document that opened is saved to.
        int kind = 2;
        bool opened = false;
        if (QFileInfo(targetPath).isFile()) {
            kind = 1;
            opened = running ? word->openWord_E(targetPath) : word->openWord(targetPath);
        } else {
            opened = running ? word->createNewWord_E(targetPath) : word->createNewWord(targetPath);
        }
        // The picture's own file goes over, not the scaled copy on the screen.
        sent = opened && word->save(kind, position, m_picturePath);
    }
    if (sent)
        Toast::instance().showTip(1, QStringLiteral("所选内容已成功发送到WPS/Word"), nullptr);
    else
        Toast::instance().showTip(3, QStringLiteral("所选内容发送到WPS/Word失败"), nullptr);
}

void CustomLabel::imageOcr() {
    if (!isNetworkOnline()) {
        Toast::instance().showTip(2, QStringLiteral("网络连接失败，请检查您的网络！"), nullptr);
        return;
    }
    ImageOcrDialog dialog(nullptr, false);
    // Started before exec(), which does not return until the dialog is closed.
    dialog.startLocalOcr(m_picture);
    attachCustomTitleBarForDialog(dialog, false);
    DialogSeam::exec(&dialog);
}

void CustomLabel::imagePrint() {
    const QImage image(m_picturePath); // empty when it cannot be loaded: an empty page
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer, this);
    if (DialogSeam::exec(&dialog) != QDialog::Accepted)
        return;
    // Making the painter begins the print job, so the return below for a null image still ends a
    // job of one blank page.
    QPainter painter(&printer);
    if (image.isNull())
        return;
    QSize size = image.size();
    // Finds the largest size of the same shape that fits the page, enlarging small pictures too:
    // 300 by 200 on a 900 by 900 area becomes 900 by 600.
    size.scale(painter.viewport().size(), Qt::KeepAspectRatio);
    painter.drawImage(QPoint(0, 0),
                      image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
