// Network status of a document opened from the cloud drive: a probe each time its window
// becomes the active sub-window, and a short notice when the main window hears that the
// network went away.
#include "document/mdichild.h"

#include "document/networkthread.h"
#include "foundation/dialogs/ownmessageboxlayout.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/widgets/notices/toast.h"
#include "pageview/view/pagerender.h"

#include <QPointer>
#include <QTimer>

namespace {
const char* const kNetworkFailure = "网络连接失败，请检查您的网络！";
constexpr int kCloudDocument = 1;
constexpr int kNoticeDelayMs = 100;
constexpr int kNoticeShownMs = 3000;
} // namespace

void MdiChild::connectNetworkStatus() {
    if (m_mainWindow && m_mainWindow->metaObject()->indexOfSignal("netChange(bool)") >= 0)
        connect(m_mainWindow, SIGNAL(netChange(bool)), this, SLOT(onNetChange(bool)));
}

void MdiChild::startNetworkProbe() {
    if (m_pageRender->fileKind() != kCloudDocument || m_isClosing)
        return;
    auto* probe = new NetworkThread();
    const QPointer<QWidget> mainWindow = m_mainWindow;
    // The report is handled in the probe's context, so it still arrives after this window
    // closed; the thread goes once it has ended.
    connect(probe, &NetworkThread::networkStatusChanged, probe, [mainWindow](bool online) {
        if (!online)
            Toast::instance().showTip(2, QString::fromUtf8(kNetworkFailure), mainWindow.data());
    });
    connect(probe, &QThread::finished, probe, &QObject::deleteLater);
    probe->start(QThread::InheritPriority);
}

void MdiChild::onNetChange(bool isOnline) {
    if (isOnline || !isActiveWindow() || m_pageRender->fileKind() != kCloudDocument)
        return;
    QTimer::singleShot(kNoticeDelayMs, this, &MdiChild::showNetworkFailureNotice);
}

void MdiChild::showNetworkFailureNotice() {
    OwnMessageBoxLayout layout;
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    layout.boxRect = QRect(topLeft.x() + (width() - 284) / 2, topLeft.y() + (height() - 46) / 2,
                           284, 46);
    layout.closeButtonRect = QRect(-1000, -1000, 0, 0);
    layout.title.clear();
    layout.iconRect = QRect(28, 14, 18, 18);
    layout.text = QString::fromUtf8(kNetworkFailure);
    layout.textRect = QRect(52, 0, 228, 46);
    layout.textAlignment = Qt::AlignVCenter;
    layout.buttonCount = 0;
    layout.checkBox = false;
    layout.progressBoxRect = QRect(-100, -100, 0, 0);
    showOwnMessageBox(&layout, this, true, kNoticeShownMs, nullptr);
}
