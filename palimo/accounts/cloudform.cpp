/*
 * Hosts the cloud drive's web page and connects it to the OperatorHWCloud client. A request from
 * the page arrives as a signal carrying a callback name; its handler asks the client, and the
 * reply goes back as JSON through answer() under that same name, either from the handler or from
 * the slot that receives the client's result. Two handlers wait for the client in a local event
 * loop with a time limit, so other slots can run while they wait. The sign-in slots share
 * m_pendingLoginCallback and m_loginReported, which keep one sign-in from being reported twice,
 * and folder listing and search share m_fileList.
 */
#include "accounts/cloudform.h"

#include "accounts/hwcloudstate.h"
#include "foundation/files/safepaths.h"
#include "accounts/operatorhwcloud.h"
#include "foundation/files/jsontext.h"
#include "foundation/process/appenvironment.h"
#include "foundation/widgets/notices/toast.h"
#include "web/showurlform.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QStyle>
#include <QThreadPool>
#include <QTimer>

namespace {
QJsonObject result(bool ok) {
    return QJsonObject{{"result", ok}};
}

// The page reads the outcome of a sign-in question from two fields, and both carry the same value.
QJsonObject loginAnswer(bool ok) {
    return QJsonObject{{"result", ok}, {"isLogin", ok}};
}

// Runs a local loop until quit or the time limit; false when the limit ended it.
bool waitFor(QEventLoop& loop, int limitMs) {
    QTimer limit;
    limit.setSingleShot(true);
    bool expired = false;
    // The captured locals outlive the connection, since the timer is destroyed when this function
    // returns.
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        expired = true;
        loop.quit();
    });
    limit.start(limitMs);
    // Events of the whole thread are handled in here, so user input and other page requests can
    // re-enter this form before the call returns.
    loop.exec();
    return !expired;
}
} // namespace

CloudForm::CloudForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CloudForm"));
    resize(1028, 385);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    setWindowTitle(QStringLiteral("Form"));
    setAttribute(Qt::WA_StyledBackground);

    // Both paths must be set before the client is built below, as it receives them in its
    // constructor.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    m_systemDbPath = data + QStringLiteral("/systemData.db");
    m_localRoot = data + QStringLiteral("/HWCloud");
    QDir().mkpath(m_localRoot);

    m_page = new ShowUrlForm(this, false, false, QSize(10, 10), true);
    connect(m_page, &ShowUrlForm::requestZekOpenLocalFile, this, &CloudForm::onZekOpenLocalFile);
    connect(m_page, &ShowUrlForm::requestZekIsHWCLogIn, this, &CloudForm::onZekIsHWCLogIn);
    connect(m_page, &ShowUrlForm::requestZekHWCLogIn, this, &CloudForm::onZekHWCLogIn);
    connect(m_page, &ShowUrlForm::requestZekHWCLogOut, this, &CloudForm::onZekHWCLogOut);
    connect(m_page, &ShowUrlForm::requestZekHWCGetUserInfo, this, &CloudForm::onZekHWCGetUserInfo);
    connect(m_page, &ShowUrlForm::requestZekHWCSynchdataToLocal, this,
            &CloudForm::onZekHWCSynchdataToLocal);
    connect(m_page, &ShowUrlForm::requestZekHWCGetFilesInfoInFolder, this,
            &CloudForm::onZekHWCGetFilesInfoInFolder);
    connect(m_page, &ShowUrlForm::requestZekHWCSearchFiles, this, &CloudForm::onZekHWCSearchFiles);
    connect(m_page, &ShowUrlForm::requestZekHWCOpenFile, this, &CloudForm::onZekHWCOpenFile);
    connect(m_page, &ShowUrlForm::requestZekHWCGetSaveFilePath, this,
            &CloudForm::onZekHWCGetSaveFilePath);
    connect(m_page, &ShowUrlForm::requestZekHWCSaveFileToLocal, this,
            &CloudForm::onZekHWCSaveFileToLocal);
    connect(m_page, &ShowUrlForm::requestZekHWCSelectFileToUpload, this,
            &CloudForm::onZekHWCSelectFileToUpload);
    connect(m_page, &ShowUrlForm::requestZekHWCUploadfileToCloud, this,
            &CloudForm::onZekHWCUploadfileToCloud);
    connect(m_page, &ShowUrlForm::requestZekHWCUpdateFileName, this,
            &CloudForm::onZekHWCUpdateFileName);
    connect(m_page, &ShowUrlForm::requestZekHWCDeleteFile, this, &CloudForm::onZekHWCDeleteFile);
    connect(m_page, &ShowUrlForm::requestCheckFolderExistInHWCloud, this,
            &CloudForm::onCheckFolderExistInHWCloud);
    // The return path for every answer: answer() emits this signal and the page passes the text on
    // to its script.
    connect(this, &CloudForm::returnResultToJs, m_page, &ShowUrlForm::sigSendMessageToJS);

    // Created without a parent, so it is not destroyed with this form unless a sign-in has placed
    // it here; the destructor handles both cases.
    m_loginPage = new ShowUrlForm(nullptr, false, false, QSize(10, 10), true);
    m_loginPage->hide();

    m_client = new OperatorHWCloud(QString(), QString(), m_localRoot, m_systemDbPath, this);
    connect(m_client, &OperatorHWCloud::loginResult, this, &CloudForm::onLoginResult);
    connect(m_client, &OperatorHWCloud::logOutResult, this, &CloudForm::onLogoutResult);
    connect(m_client, &OperatorHWCloud::getUserInfoFromHWCloudResult, this,
            &CloudForm::onGetUserInfoFromHWCloudResult);
    connect(m_client, &OperatorHWCloud::finishGetDbFromHWCloud, this,
            &CloudForm::onFinishGetDbFromHWCloud);
    connect(m_client, &OperatorHWCloud::udpateFileInfoToHWCloudResult, this,
            &CloudForm::onFinishUpdateFileNameInHWCloud);
    connect(m_client, &OperatorHWCloud::checkFolderInHWCloudResult, this,
            &CloudForm::onCheckFolderInHWCloudResult);
    connect(m_client, &OperatorHWCloud::deleteLocalHWCFile, this, &CloudForm::deleteLocalHWCFile);
    connect(m_client, &OperatorHWCloud::requestClearLocalHWCFolder, this,
            &CloudForm::requestClearLocalHWCFolder);

    // The pool has no parent either and is deleted by hand, so that its jobs end before the form's
    // members go away.
    m_pool = new QThreadPool;
    m_pool->setMaxThreadCount(3);
}

CloudForm::~CloudForm() {
    // Drops the jobs that have not started, leaving only the running ones to wait for.
    m_pool->clear();
    delete m_pool; // waits for the running jobs
    // The login page lives under this form only while a sign-in shows it.
    if (m_loginPage && m_loginPage->parent() != this)
        delete m_loginPage;
}

void CloudForm::answer(const QString& callbackName, const QJsonObject& object) {
    emit returnResultToJs(callbackName, getStringFromJsonObject(object));
}

void CloudForm::loadCloudPage() {
    // The built-in pages are served under the program's page root (the resource
    // ":/html/html/hwcloud/vozariyun.html"), or from the folder beside the program.
    QString url = AppEnvironment::instance().htmlRootUrl() + QStringLiteral("hwcloud/vozariyun.html");
    if (AppEnvironment::instance().useLocalHtml())
        url = QCoreApplication::applicationDirPath() + QStringLiteral("/html/hwcloud/vozariyun.html");
    m_page->openUrl(url, false, QString(), false);
}

// Reports a sign-in to the page that last asked for its state. It does nothing more than hide the
// login page when no callback name is stored or when the sign-in was already reported, so repeated
// calls send one answer and one onLoginStateChange.
void CloudForm::reportLoginSucceeded() {
    if (m_loginPage->isVisible())
        m_loginPage->hide();
    if (m_pendingLoginCallback.isEmpty() || m_loginReported)
        return;
    m_client->checkAndCreateMainFolderInHWCloud();
    answer(m_pendingLoginCallback, loginAnswer(true));
    emit onLoginStateChange(true);
    m_loginReported = true;
}

void CloudForm::onZekIsHWCLogIn(QString callbackName) {
    {
        QEventLoop loop;
        // The queued connection matters: if the client replied before exec() started, a direct
        // quit would be lost and the wait would run to its limit. A queued one is delivered inside
        // the loop.
        connect(m_client, &OperatorHWCloud::checkMainFolderInHWCloudResult, &loop,
                &QEventLoop::quit, Qt::QueuedConnection);
        m_client->checkMainFolderInHWCloud();
        if (!waitFor(loop, m_waitLimitMs)) {
            // The page is told "not signed in" for now, but the name is kept so that
            // reportLoginSucceeded can still answer it if a sign-in is confirmed later.
            m_pendingLoginCallback = callbackName;
            answer(callbackName, loginAnswer(false));
            return;
        }
    }
    // Comes before the test below so that the token is looked at after the refresh. A user id
    // without a token, or a token without a user id, counts as signed out.
    OperatorHWCloud::getAndRefreshAccessToken();
    const bool signedIn = !HWCloudState::userId().isEmpty() && OperatorHWCloud::hasAccessToken();
    m_pendingLoginCallback = callbackName;
    answer(callbackName, loginAnswer(signedIn));
}

void CloudForm::onZekHWCLogIn(QString callbackName) {
    if (OperatorHWCloud::authorizeUrl().isEmpty()) {
        // No drive sign-in host: nothing to open, so the page hears "not signed in" at once.
        Toast::instance().showTip(2, QStringLiteral("网络连接失败，请检查您的网络！"), this);
        answer(callbackName, loginAnswer(false));
        return;
    }
    // The login page is reused for each sign-in; connections left on its signals by an earlier one
    // would otherwise run again beside the new ones.
    disconnect(m_loginPage, nullptr, nullptr, nullptr);
    m_loginPage->setTitleBarVisible(false);
    m_loginPage->setShowCloseButton(false);
    m_loginPage->setTitle(QString());
    m_loginPage->style()->polish(m_loginPage);
    // The callback name travels with the request and comes back to onLoginResult as
    // strParamAttach.
    m_client->showLoginPage(m_loginPage, this, callbackName, true);
}

// Both values must be good: a nonzero iNetResult with bLoginSuccesss false is still a failure. The
// main folder is requested before the page is answered, and the flag set at the end stops
// reportLoginSucceeded from announcing the same sign-in again.
void CloudForm::onLoginResult(int iNetResult, bool bLoginSuccesss, QString strParamAttach) {
    const bool ok = iNetResult != 0 && bLoginSuccesss;
    if (ok)
        m_client->checkAndCreateMainFolderInHWCloud();
    answer(strParamAttach, loginAnswer(ok));
    if (ok)
        emit onLoginStateChange(true);
    m_loginReported = ok;
}

void CloudForm::onZekHWCLogOut() {
    m_client->logOut(QString());
}

// An empty attachment means that no page callback is waiting, so only the state signal goes out. A
// successful sign-out clears m_loginReported, which lets the next sign-in be reported.
void CloudForm::onLogoutResult(int iNetResult, bool bLoginSuccesss, QString strParamAttach) {
    const bool ok = iNetResult != 0 && bLoginSuccesss;
    if (!strParamAttach.isEmpty())
        answer(strParamAttach, result(ok));
    if (ok)
        emit onLoginStateChange(false);
    m_loginReported = !ok;
}

void CloudForm::onZekOpenLocalFile(QString strLocalFilePath, QString callbackName) {
    // The page opens a copy it saved where the user chose, or a local copy of the drive's own.
    const bool chosen = !strLocalFilePath.isEmpty() &&
                        m_chosenSavePaths.contains(QDir::cleanPath(strLocalFilePath));
    if (!chosen && !isPathInsideFolder(strLocalFilePath, HWCloudState::localFilesRoot())) {
        answer(callbackName, QJsonObject{{"result", false}});
        return;
    }
    // No answer is sent from here on this path; the callback name goes along with the signal.
    emit openLocalFile(strLocalFilePath, QString(), callbackName);
}

void CloudForm::onZekHWCGetUserInfo(QString callbackName) {
    m_client->getUserInfoFromHWCloud(callbackName);
}

void CloudForm::onGetUserInfoFromHWCloudResult(int, QJsonObject jsResult, QString strParamAttach) {
    answer(strParamAttach, jsResult);
}

void CloudForm::onZekHWCSynchdataToLocal(QString callbackName) {
    m_client->getDbFromHWCloud(QString(), true, callbackName);
}

// The update time moves forward only after a good download, so a failed one leaves the earlier
// time in place.
void CloudForm::onFinishGetDbFromHWCloud(int iNetResult, bool bSuccess, QString strParamAttach) {
    const bool ok = iNetResult != 0 && bSuccess;
    answer(strParamAttach, result(ok));
    if (ok)
        m_client->setLastUpdateTime(QDateTime::currentDateTime());
}

// Describes whatever m_fileList holds at the moment, so the list must be filled first. "counts" is
// always present, while "cloudList" is left out when there are no rows.
QJsonObject CloudForm::fileListJson() const {
    QJsonObject data{{"counts", m_fileList.size()}};
    QJsonArray rows;
    for (const HWCFileInfo& file : m_fileList)
        rows.append(QJsonObject{{"id", file.id},
                                {"name", file.fileName},
                                {"editDate", file.editedByMeTime},
                                {"editNoteDate", file.editedNoteByMeTime},
                                {"size", qint64(file.size)},
                                {"level", 0},
                                {"type", file.type}});
    if (!rows.isEmpty())
        data.insert("cloudList", rows);
    return data;
}

void CloudForm::onZekHWCGetFilesInfoInFolder(QString strFolderId, QString callbackName) {
    // An empty id stands for the drive's root folder. The root id can itself be empty, which the
    // check after the download turns into a failure.
    const QString folderId = strFolderId.isEmpty() ? HWCloudState::rootFolderId() : strFolderId;
    bool ok = true;
    if (m_client->needSynchDataToLocal()) {
        // Starts as a failure, so that only a good reply from the client can turn it back to true.
        ok = false;
        QEventLoop loop;
        // Using the loop as context ends the connection when the loop is destroyed at the close of
        // this block, so a reply after the time limit cannot write to ok once it is gone. It is
        // queued for the same reason as in onZekIsHWCLogIn.
        connect(
            m_client, &OperatorHWCloud::finishGetDbFromHWCloud, &loop,
            [&](int net, bool success, const QString&) {
                ok = net != 0 && success;
                loop.quit();
            },
            Qt::QueuedConnection);
        m_client->getDbFromHWCloud(folderId, true, callbackName);
        if (!waitFor(loop, m_waitLimitMs))
            ok = false;
    }
    if (!ok || folderId.isEmpty()) {
        answer(callbackName, result(false));
        return;
    }
    // With false the first argument is a folder id; onZekHWCSearchFiles passes true with the
    // search text. Both replace what the shared list shows.
    m_client->getFilesInfoFromDB(folderId, false, m_fileList);
    QList<QPair<QString, QString>> chain;
    m_client->getParentFolderTreeFromDB(folderId, chain);
    QJsonObject tree{{"levelCont", chain.size()}};
    QJsonArray folders;
    // Each pair holds the name first and the id second. A chain of two folders gives levelCont 2
    // and levels 0 and 1, in the order the client returned them.
    for (int i = 0; i < chain.size(); ++i)
        folders.append(
            QJsonObject{{"id", chain.at(i).second}, {"name", chain.at(i).first}, {"level", i}});
    if (!folders.isEmpty())
        tree.insert("folderList", folders);
    answer(callbackName, QJsonObject{{"result", true},
                                     {"id", folderId},
                                     {"parentFolderTree", tree},
                                     {"data", fileListJson()}});
}

void CloudForm::onZekHWCSearchFiles(QString strSearch, QString callbackName) {
    // An empty search is refused before the query, so m_fileList keeps its earlier contents.
    if (strSearch.isEmpty()) {
        answer(callbackName, result(false));
        return;
    }
    m_client->getFilesInfoFromDB(strSearch, true, m_fileList);
    answer(callbackName, QJsonObject{{"result", true}, {"data", fileListJson()}});
}

void CloudForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The page follows the form's size here. The constructor calls resize() before m_page exists,
    // but the form is still hidden then, and Qt holds the event back until it is shown.
    m_page->resize(event->size());
    // The login page may also be without a parent or under another widget, and its size is then
    // left alone.
    if (m_loginPage->isVisible() && m_loginPage->parent() == this)
        m_loginPage->resize(event->size());
}

void CloudForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Loads the page on first showing, and again on each showing without an access token, so stale
    // signed-in content is replaced. With a token and a loaded page, the page keeps its state.
    if (m_page->url().isEmpty() || !OperatorHWCloud::hasAccessToken()) {
        m_loginPage->hide();
        loadCloudPage();
    }
}
