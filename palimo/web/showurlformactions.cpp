// ShowUrlForm's bridge calls that act without answering (or answer after a modal step).
#include "web/showurlform.h"

#include "foundation/dialogs/dialogseam.h"
#include "web/bridgecall.h"
#include "web/bridgehost.h"
#include "web/memberrightsinfodialog.h"
#include "web/qcefviewimpl.h"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QJsonObject>
#include <QScreen>
#include <QUrl>
#include <childprocess.h>

#include "foundation/files/jsontext.h"

namespace {
// The ancestor levels parents above w (w itself for levels <= 0); null when the chain ends.
QWidget* ancestor(QWidget* w, int levels) {
    for (int i = 0; i < levels && w; ++i)
        w = w->parentWidget();
    return w;
}

// Gives the ancestor exactly size, centred on the screen under the main window, and shows it.
void resizeAncestorCentred(QWidget* form, QSize size, int levels) {
    QWidget* target = ancestor(form, levels);
    QWidget* main = programMainWindow();
    if (!target || !main)
        return;
    QScreen* screen = QGuiApplication::screenAt(main->geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    target->setGeometry(area.left() + (area.width() - size.width()) / 2,
                        area.top() + (area.height() - size.height()) / 2, size.width(),
                        size.height());
    target->show();
}

// Only web and mail addresses leave the program; a page cannot start local programs or files.
bool isExternalAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}
} // namespace

bool ShowUrlForm::performAction(const BridgeCall& call) {
    const QString& m = call.method;
    BridgeHost* host = BridgeHost::instance();
    if (m == QLatin1String("zekOpenUrlInBrowser")) {
        if (host && programMainWindow())
            host->openUrlInBrowser(call.str(0));
    } else if (m == QLatin1String("openURLExtern") || m == QLatin1String("zekOpenURLExtern")) {
        const QUrl url(call.str(0));
        if (isExternalAddress(url))
            openUrlAsChild(url);
    } else if (m == QLatin1String("zekOpenUrlInCurBrowser")) {
        if (!call.str(0).isEmpty() && m_view)
            openUrl(call.str(0), false, call.toBool(1) ? m_view->url() : QString(), false);
    } else if (m == QLatin1String("zekRquestCurPageReload")) {
        if (m_view)
            m_view->browserReload();
    } else if (m == QLatin1String("zekRquestReloadResPage")) {
        if (!m_offlineReturnUrl.isEmpty())
            openUrl(m_offlineReturnUrl, false, QString(), false);
    } else if (m == QLatin1String("zekHideOwner")) {
        hideOwner(call.count() > 1 ? call.toInt(1) : 1);
    } else if (m == QLatin1String("zekSetViewSize")) {
        if (call.count() >= 2) {
            const int levels = call.count() == 3 ? call.toInt(2) : 1;
            qDebug() << "qeb_zekSetViewSize" << call.toInt(0) << call.toInt(1);
            resizeAncestorCentred(this, QSize(call.toInt(0), call.toInt(1)), levels);
        }
    } else if (m == QLatin1String("zekPopClose")) {
        if (parentWidget())
            parentWidget()->close();
    } else if (m == QLatin1String("zekPerCenterSetCurrentMainTab")) {
        if (call.count() >= 1 && host && programMainWindow())
            host->perCenterSetCurrentMainTab(call.str(0), call.str(1));
    } else if (m == QLatin1String("zekClosePerCenter")) {
        if (host && programMainWindow())
            host->closePerCenter();
    } else if (m == QLatin1String("zekOpenUrlInPopWindow")) {
        openUrlInPopWindow(call.str(0), call.toInt(1), call.toInt(2));
    } else if (m == QLatin1String("renderFinshOnAllPageMode")) {
        onReceiveSigFinshOnAllPageModeSignal(call.str(0), call.str(1));
    } else if (m == QLatin1String("callCFunction")) {
        onReceiveCallCfunction(call.str(0));
    } else if (m.startsWith(QLatin1String("ZEKWebMouse")) &&
               QStringList({"Down", "Up", "Move", "Leave", "Enter", "Out"}).contains(m.mid(11))) {
        handleWebMouse(m, call.arguments);
    } else {
        return false;
    }
    return true;
}

void ShowUrlForm::hideOwner(int levels) {
    QWidget* target = levels > 0 ? ancestor(this, levels) : this;
    if (target)
        target->hide();
}

void ShowUrlForm::chooseSaveFolderAndReply(const QString& callbackName) {
    QPointer<ShowUrlForm> self(this);
    const QString folder = DialogSeam::getExistingDirectory(
        nullptr, QStringLiteral("选择保存路径"), QDir::homePath(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (!self)
        return;
    const QString path = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
    reply(callbackName,
          getStringFromJsonObject(QJsonObject{{"result", !path.isEmpty()}, {"savepath", path}}));
}

void ShowUrlForm::openUrlInPopWindow(const QString& url, int width, int height) {
    BridgeHost* host = BridgeHost::instance();
    MemberRightsInfoDialog* dialog = host ? host->popupDialog() : nullptr;
    if (!dialog)
        return;
    dialog->disconnect();
    dialog->setWindowTitle(tr("%1").arg(QStringLiteral("提示")));
    dialog->setUrl(url);
    dialog->responseSetShowUrlWH(width, height);
    if (QWidget* main = programMainWindow()) {
        connect(dialog, &MemberRightsInfoDialog::requestClose, main, [dialog, host] {
            dialog->accept();
            host->releasePopupDialog(dialog);
        });
    }
    // Opened after this bridge call has returned: a modal loop inside the page's call would keep
    // the pop-up's own page from loading.
    if (!dialog->isRunningModal()) {
        // A page in a window of its own (格式转换) owns its pop-up: owned by the main window,
        // the pop-up made the desktop raise the main window with it, over the window the user
        // was working in. Pages in windows the main window owns (the account card, which hides
        // by itself and would take the pop-up with it) give it to the main window.
        QWidget* asking = window();
        const bool ownWindow = asking != dialog && asking->isVisible() && !asking->parentWidget();
        dialog->attachToParent(ownWindow ? asking : programMainWindow());
        dialog->runModalSoon();
    }
}
