// MainWindow: the upload command for the document in front (the document itself into the cloud
// drive, or a cloud document's notes) and the drive's login page shown while it is signed out.
#include "shell/window/mainwindow.h"

#include "accounts/operatorhwcloud.h"
#include "document/mdichild.h"
#include "foundation/dialogs/popupinstances.h"
#include "foundation/network/networkcalls.h"
#include "foundation/widgets/notices/toast.h"
#include "home/hometab.h"
#include "pageview/view/pagerender.h"
#include "ribbon/window/mdichildproxy.h"
#include "web/showurlform.h"

#include <QStyle>

namespace {
const QString kLocalPart = QStringLiteral("local");

// The shared form's login look (own title bar, title "登录") or its plain look; never a close
// button. The style sees the change.
void setLoginLook(ShowUrlForm* form, bool login) {
    form->setTitleBarVisible(login);
    form->setShowCloseButton(false);
    form->setTitle(login ? QStringLiteral("登录") : QString());
    form->style()->unpolish(form);
    form->style()->polish(form);
}
} // namespace

void MainWindow::uploadFileOrUpdateToHwcloud() {
    if (!isNetworkOnline()) {
        Toast::instance().showTip(2, QStringLiteral("网络连接失败，请检查您的网络！"));
        return;
    }
    MdiChildProxy* document = activeDocumentWindow();
    HomeTab* home = homeTab();
    if (!document || !home)
        return;
    if (document->isCloudDocument() == 0) {
        if (!OperatorHWCloud::hasAccessToken()) {
            showCloudDriveLogin();
            return;
        }
        home->uploadFileToCloud(document->filePath(), QString(), kLocalPart, kLocalPart);
        document->setFileKind(1);
        emit document->updateViewActions();
        return;
    }
    auto* child = qobject_cast<MdiChild*>(document);
    PageRender* view = child ? child->getPageRender(0) : nullptr;
    if (!view)
        return;
    view->setFocus(Qt::OtherFocusReason);
    const QString notePath = view->saveNoteFile(true);
    home->updateCloudFileNote(notePath, view->notesSavedAt(), view->filePath(), child->fileId(),
                              QString(), QString(), kLocalPart);
    view->setCloudNoteState(7);
    emit child->updateViewActions();
}

void MainWindow::showCloudDriveLogin() {
    auto* form = static_cast<ShowUrlForm*>(getSharedShowUrlForm(this));
    form->hide();
    form->setParent(nullptr);
    setLoginLook(form, true);
    // The earlier borrowers' hold on the form's results goes; its own reply wiring stays, or
    // the page would no longer hear the program.
    disconnect(form, &ShowUrlForm::responseResult, nullptr, nullptr);
    disconnect(form, &ShowUrlForm::responseZekLogInResult, nullptr, nullptr);
    disconnect(form, &ShowUrlForm::parentChange, nullptr, nullptr);
    disconnect(form, &ShowUrlForm::clickFrameClosBtn, nullptr, nullptr);
    disconnect(form, &ShowUrlForm::clickCloseOnWeb, nullptr, nullptr);
    if (!m_cloudLoginClient) {
        m_cloudLoginClient = new OperatorHWCloud(this);
        connect(m_cloudLoginClient, &OperatorHWCloud::loginResult, this,
                [this](int netResult, bool success, QString) {
                    if (auto* shared = static_cast<ShowUrlForm*>(existingSharedShowUrlForm()))
                        setLoginLook(shared, false);
                    if (netResult != 0 && success)
                        if (HomeTab* home = homeTab())
                            home->reportCloudLoginSucceeded();
                });
    }
    m_cloudLoginClient->showLoginPage(form, this, QString(), false);
    // The login page stands over the window as a window of its own.
    const QRect placed = form->geometry();
    form->setWindowFlag(Qt::Window, true);
    form->move(mapToGlobal(placed.topLeft()));
    form->show();
    form->raise();
}
