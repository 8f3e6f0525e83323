/*
 * Shows a picture from memory, a file or the network in a fixed-size modal dialog. The file and
 * network functions decode their data and hand the pixmap to showImagePreview(), which scales it
 * and runs the dialog through the seam. A local image blocks the caller until the preview closes,
 * while a network image is shown later, from the reply's finished handler.
 */
#include "foundation/dialogs/imageviewer.h"

#include "foundation/dialogs/dialogseam.h"

#include <QDebug>
#include <QDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

QSize imagePreviewSize(const QSize& imageSize, const QSize& available) {
    if (imageSize.width() <= available.width() && imageSize.height() <= available.height())
        return imageSize;
    // Example: 3000 x 1000 on an available 1920 x 1040 gives a limit of 1536 x 832, and the width
    // decides: 1536 x 512.
    const QSize limit(qRound(available.width() * 0.8), qRound(available.height() * 0.8));
    return imageSize.scaled(limit, Qt::KeepAspectRatio);
}

void showImagePreview(const QPixmap& image, QWidget* parent) {
    if (image.isNull())
        return;
    QPixmap shown = image;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = imagePreviewSize(image.size(), screen->availableSize());
        if (size != image.size())
            shown = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(QStringLiteral("图片预览"));
    auto* label = new QLabel(dialog);
    label->setPixmap(shown);
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(label);
    dialog->resize(shown.size());
    dialog->setFixedSize(shown.size());
    DialogSeam::exec(dialog);
    // Without this the finished preview would stay with its parent until the parent is destroyed.
    dialog->deleteLater();
}

void showLocalImage(const QString& path, QWidget* parent) {
    QImageReader reader(path);
    // The format comes from the file's bytes, so a picture with the wrong suffix still loads.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        qWarning("无法加载本地图片: %s", qPrintable(path));
        return;
    }
    showImagePreview(QPixmap::fromImage(image), parent);
}

void showNetworkImage(const QString& url, QObject* parent) {
    auto* owner = qobject_cast<QWidget*>(parent);
    if (url.isEmpty() || !owner)
        return;
    // The manager belongs to the widget and the reply to the manager. If the widget goes first,
    // the download goes with it and the handler does not run with a dead owner.
    auto* manager = new QNetworkAccessManager(owner);
    auto* loading = new QLabel(QStringLiteral("加载中，请稍候..."));
    loading->setAttribute(Qt::WA_DeleteOnClose);
    loading->setAlignment(Qt::AlignCenter);
    loading->resize(300, 100);
    loading->show();
    // The notice deletes itself on close, and the user may close it before the download ends.
    QPointer<QLabel> guard(loading);
    QNetworkReply* reply = manager->get(QNetworkRequest(QUrl(url)));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, guard, owner, manager] {
        if (guard)
            guard->close();
        const QByteArray body = reply->readAll();
        // Deferred, because this code runs inside a signal of the reply itself.
        reply->deleteLater();
        manager->deleteLater();
        QImage image;
        // The reply's error is not looked at; a failed request ends here when its body is no
        // image.
        if (!image.loadFromData(body)) {
            qWarning("无法加载网络图片！");
            return;
        }
        showImagePreview(QPixmap::fromImage(image), owner);
    });
}
