/*
 * Builds the progress window and turns byte counts into a bar position and a text. The window
 * starts in the unknown-size state, and setProgress chooses between that and a measured bar anew
 * on a call, so a size may turn up late. The ways of closing it meet in reject, which tells the
 * listener before the dialog hides.
 */
#include "downloadprogress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

DownloadProgressWindow::DownloadProgressWindow(const QString& appName, const QString& version)
    : m_text(new QLabel(this)), m_bar(new QProgressBar(this)) {
    setObjectName(QStringLiteral("updaterDownload"));
    setWindowTitle(QStringLiteral("软件更新"));
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("updaterDownloadHeading"));
    // Plain text keeps markup in the name or version from being rendered.
    heading->setTextFormat(Qt::PlainText);
    heading->setText(QStringLiteral("正在下载 %1 %2 …").arg(appName, version));
    layout->addWidget(heading);
    m_bar->setObjectName(QStringLiteral("updaterDownloadBar"));
    // An empty range makes QProgressBar show a running bar without a value.
    m_bar->setRange(0, 0);
    layout->addWidget(m_bar);
    m_text->setObjectName(QStringLiteral("updaterDownloadText"));
    m_text->setText(QStringLiteral("已下载 0 B"));
    layout->addWidget(m_text);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("updaterDownloadCancel"));
    connect(cancel, &QPushButton::clicked, this, &DownloadProgressWindow::reject);
    row->addWidget(cancel);
    layout->addLayout(row);
}

void DownloadProgressWindow::setProgress(qint64 received, qint64 total) {
    if (total > 0) {
        m_bar->setRange(0, 1000);
        // The bar counts thousandths, so its values fit an int whatever the file size: 40960 of
        // 102400 bytes gives 400. The multiplication comes first because received / total would
        // truncate to 0 until the end; the bounds hold when more arrives than announced.
        m_bar->setValue(int(qBound<qint64>(0, received * 1000 / total, 1000)));
        m_text->setText(QStringLiteral("已下载 %1 / %2").arg(sizeText(received), sizeText(total)));
    } else {
        m_bar->setRange(0, 0);
        m_text->setText(QStringLiteral("已下载 %1").arg(sizeText(received)));
    }
}

QString DownloadProgressWindow::sizeText(qint64 bytes) {
    // Bytes stay whole; larger amounts get one decimal, so 1536 gives "1.5 KB". MB starts at
    // 1048576 and is the largest unit.
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
}

// QDialog calls this for Esc and for closing a visible window, so closing it from code counts as a
// cancel too.
void DownloadProgressWindow::reject() {
    emit cancelRequested();
    QDialog::reject();
}
