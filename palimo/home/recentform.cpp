/*
 * Turns a request from the recent-files page into either an immediate JSON answer or a signal for
 * work done elsewhere, whose outcome returns later under the same callback name. A request arrives
 * as a signal of the page view, runs through one slot, and is answered through reply(), which
 * emits returnResultToJs back to the page view. The callback name is the one link between a
 * request and its answer, so it travels unchanged through the signals and lambdas. Paths sent by
 * the page are checked against the recent-files table or against m_chosenSavePaths before a file
 * is revealed, renamed, uploaded or written. Row changes come before the list signals, because
 * listeners such as the start page refresh on them.
 */
#include "home/recentform.h"

#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/jsontext.h"
#include "foundation/network/literaturelookup.h"
#include "foundation/process/appenvironment.h"
#include "shell/window/mainwindow.h"
#include "web/showurlform.h"

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QResizeEvent>
#include <QSqlQuery>
#include <QThread>
#include <cerrno>
#include <memory>

namespace {
const QString kSucceeded = QStringLiteral("成功");
const QString kFailed = QStringLiteral("失败");

// 0x00A0 is the no-break space: it separates the groups of characters in the shown text without
// giving the message box a place to wrap inside the list.
QString renameRuleMessage() {
    const QString characters = QStringLiteral("/ \\") + QChar(0x00A0) + QStringLiteral(":*") +
                               QChar(0x00A0) + QStringLiteral("?\"<>|");
    return QStringLiteral("重命名失败，文件名长度不可超过200字符，不能包含 ") + characters +
           QStringLiteral(" 中的任意一个字符");
}

// Builds one row as the page expects it. timest is in seconds since the epoch and is shown in
// local time. For "/docs/a.b.pdf" the name is "a.b" and the type is "PDF", since
// completeBaseName() cuts at the last dot and suffix() takes what follows it. A nonzero kind marks
// the row as a cloud document.
QJsonObject entryOf(const QString& id, const QString& path, qint64 timest, int kind, bool withSize) {
    const QFileInfo info(path);
    QJsonObject entry{{QStringLiteral("id"), id},
                      {QStringLiteral("name"), info.completeBaseName()},
                      {QStringLiteral("path"), path},
                      {QStringLiteral("editDate"), QDateTime::fromSecsSinceEpoch(timest).toString(
                                                       QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                      {QStringLiteral("level"), QString()},
                      {QStringLiteral("type"), info.suffix().toUpper()},
                      {QStringLiteral("isCloud"), kind != 0}};
    // The size is a number when asked for, 0 for a file that does not exist, and an empty string
    // when not asked for, so a reader has to accept both JSON types. The cast to double is there
    // because JSON numbers have no 64-bit integer constructor of that exact type to rely on here.
    entry.insert(QStringLiteral("size"),
                 withSize ? QJsonValue(double(info.exists() ? info.size() : 0)) : QJsonValue(QString()));
    return entry;
}
} // namespace

// Connections are made before the address is opened, so that no early request of the page finds
// its slot missing. The address is the application's start page plus the "#/recent/" route.
RecentForm::RecentForm(QWidget* parent) : QWidget(parent) {
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("RecentForm"));
    resize(593, 444);
    setWindowTitle(QStringLiteral("Form"));
    QMetaObject::connectSlotsByName(this);
    // A plain QWidget subclass does not paint a style sheet's background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    m_page = new ShowUrlForm(this, false, false, QSize(10, 10), true);
    initConnections();
    m_page->setLoadWhenShown(this);
    m_page->openUrl(AppEnvironment::instance().startPageUrl() + QStringLiteral("#/recent/"), false,
                    QString(), false);
}

// Null when there is no main window yet or the instance is of another type. Callers test the
// result, and also publicDatabase(), before they use either.
MainWindow* RecentForm::mainWindow() const {
    return qobject_cast<MainWindow*>(MainWindow::instance());
}

void RecentForm::initConnections() {
    connect(m_page, &ShowUrlForm::requestUpdateRecentFiles, this, &RecentForm::onUpdateRecentFiles);
    connect(m_page, &ShowUrlForm::requestClearRecentFiles, this, &RecentForm::clearRecentFiles);
    connect(m_page, &ShowUrlForm::requestZekOpenLocalFile, this, &RecentForm::onZekOpenLocalFile);
    connect(m_page, &ShowUrlForm::requestRemoveRecentFile, this, &RecentForm::onZekRemoveRecentFile);
    connect(m_page, &ShowUrlForm::requestChangeFileName, this, &RecentForm::onZekChangeFileName);
    connect(m_page, &ShowUrlForm::requestAutoChangeFileName, this,
            &RecentForm::onZekAutoChangeFileName);
    connect(m_page, &ShowUrlForm::requestOpenLocalDir, this, &RecentForm::onZekOpenLocalDir);
    connect(m_page, &ShowUrlForm::requestZekHWCOpenFile, this, &RecentForm::onZekHWCOpenFile);
    connect(m_page, &ShowUrlForm::requestZekHWCUploadfileToCloud, this,
            &RecentForm::onZekHWCUploadfileToCloud);
    connect(m_page, &ShowUrlForm::requestHWCOpenDir, this, &RecentForm::onZekHWCOpenDir);
    connect(m_page, &ShowUrlForm::requestRemoveCloudRecentFile, this,
            &RecentForm::onZekRemoveCloudRecentFile);
    connect(m_page, &ShowUrlForm::requestZekHWCGetSaveFilePath, this,
            &RecentForm::onZekHWCGetSaveFilePath);
    connect(m_page, &ShowUrlForm::requestZekHWCSaveFileToLocal, this,
            &RecentForm::onZekHWCSaveFileToLocal);
    // Outcomes of work done outside come in as signals emitted on this object itself. These
    // connections lead them to the slots that turn them into answers, so whoever does the work
    // needs to know only the signals.
    connect(this, &RecentForm::zekOpenFileInHWCloudResult, this, &RecentForm::onZekHWCOpenFileResult);
    connect(this, &RecentForm::openHWCDirOnRecentResult, this, &RecentForm::onZekHWCOpenDirResult);
    connect(this, &RecentForm::returnResultToJs, m_page, &ShowUrlForm::sigSendMessageToJS);
    // A signal connected to a signal: the page view's dropped file passes through unchanged.
    connect(m_page, &ShowUrlForm::openDragInFileInWeb, this, &RecentForm::openDragInFileInWeb);
    connect(this, &RecentForm::zekOpenFileResult, this, &RecentForm::onZekOpenLocalFileResult);
}

// The page view is in no layout, so its size is set by hand. m_page is used without a test because
// Qt holds back the resize event of a hidden widget until it is shown, and by then the constructor
// has created the view.
void RecentForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_page->resize(event->size());
}

// May be called from the thread of a name proposal: the page view lives on the GUI thread, so Qt
// queues the signal to it from there and delivers it directly otherwise.
void RecentForm::reply(const QString& callbackName, const QJsonObject& answer) {
    emit returnResultToJs(callbackName, getStringFromJsonObject(answer));
}

// The database fills four parallel lists, where index i of each describes the same row. The access
// token and user id are passed along, so the rows can depend on the sign-in.
QJsonObject RecentForm::buildRecentFilesJson() {
    QStringList ids, paths;
    QList<int> timests, kinds;
    if (MainWindow* window = mainWindow(); window && window->publicDatabase())
        window->publicDatabase()->getRecentFiles(ids, paths, timests, kinds,
                                                 OperatorHWCloud::hasAccessToken(),
                                                 HWCloudState::userId());
    // An empty list, a missing main window and a missing database all give this same failed
    // answer.
    if (ids.isEmpty())
        return {{QStringLiteral("result"), false}, {QStringLiteral("message"), kFailed}};
    QJsonArray list;
    for (int i = 0; i < ids.size(); ++i)
        list.append(entryOf(ids[i], paths[i], timests[i], kinds[i], true));
    // The count is sent as text: three rows give "counts": "3".
    return {{QStringLiteral("result"), true},
            {QStringLiteral("message"), kSucceeded},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("counts"), QString::number(ids.size())},
                                                 {QStringLiteral("recentList"), list}}}};
}

// The row's fields come by position: 0 is the path, 1 the time in seconds, 2 the kind. A shorter
// row ends the call without an answer.
void RecentForm::sendRecentFileItem(QString id, QString name) {
    MainWindow* window = mainWindow();
    if (!window || !window->publicDatabase())
        return;
    const QStringList row = window->publicDatabase()->getRecentFileById(id);
    if (row.size() < 3)
        return;
    reply(name, {{QStringLiteral("result"), true},
                 {QStringLiteral("message"), kSucceeded},
                 {QStringLiteral("data"),
                  entryOf(id, row[0], row[1].toLongLong(), row[2].toInt(), false)}});
}

// The second argument is true for a cloud entry here and false in onZekRemoveRecentFile for a
// local one. The signal goes out even without a main window, so listeners drop the entry from view
// in either case.
void RecentForm::removeCloudRecentEntry(QString id) {
    if (MainWindow* window = mainWindow())
        window->removeRecentFiles({id}, true);
    emit removeFileAtRecentList(id);
}

// Reads the table directly, with the id bound as a parameter instead of joined into the SQL text.
// The kind has to be exactly 1, and path keeps its old value when the answer is false.
bool RecentForm::isCloudRecentFile(const QString& id, QString& path) {
    SqliteHelp* db = MainWindow::getSqliteHelp(MainWindow::instance());
    if (!db)
        return false;
    // The query is owned here and freed on each return path.
    std::unique_ptr<QSqlQuery> query(
        db->getQuery(QStringLiteral("select pathname,filekind from recent_files where id = ?"), {id}));
    if (!query || !query->next() || query->value(1).toInt() != 1)
        return false;
    path = query->value(0).toString();
    return true;
}

// Judges the name without its folder and last suffix: "/docs/a.b.pdf" is tested as "a.b", and
// "/docs/.pdf" is refused because nothing is left before the dot. The limit of 200 counts UTF-16
// units, so a character outside the basic plane counts as two.
bool RecentForm::isValidFileName(const QString& path) {
    const QString name = QFileInfo(path).completeBaseName();
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.isEmpty() ||
        name.size() > 200)
        return false;
    // The added code points are the full-width forms of the slash, backslash, asterisk, question
    // mark and vertical bar. The string is static, so it is built once.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|") + QChar(0xFF0F) + QChar(0xFF3C) +
                                     QChar(0xFF0A) + QChar(0xFF1F) + QChar(0xFF5C);
    for (const QChar c : name)
        if (forbidden.contains(c))
            return false;
    return true;
}

// Clears by hiding: isShow becomes 0 and the rows stay in the table. The menu is rebuilt and
// listeners are told whether or not the update worked; the page learns the outcome from status,
// not from result as in the other answers.
void RecentForm::clearRecentFiles(QString callbackName) {
    SqliteHelp* db = MainWindow::getSqliteHelp(MainWindow::instance());
    const bool ok = db && db->exec(QStringLiteral("update recent_files set isShow=0;"));
    if (MainWindow* window = mainWindow())
        window->updateRecentFileMenu();
    // No single entry is meant, so the signal carries an empty id.
    emit removeFileAtRecentList(QString());
    reply(callbackName, {{QStringLiteral("status"), ok ? QStringLiteral("succeed")
                                                       : QStringLiteral("failed")}});
}

void RecentForm::onUpdateRecentFiles(QString callbackName) {
    reply(callbackName, buildRecentFilesJson());
}

// Goes from path to id to row, and passes on field 3, the position where the document was last
// open. Nothing is answered here: the answer follows through onZekOpenLocalFileResult, and a row
// with fewer than four fields ends the request silently.
void RecentForm::onZekOpenLocalFile(QString strLocalFilePath, QString callbackName) {
    MainWindow* window = mainWindow();
    if (!window || !window->publicDatabase())
        return;
    PublicDatabase* db = window->publicDatabase();
    const QStringList row = db->getRecentFileById(db->getRecentFileIdByPath(strLocalFilePath));
    if (row.size() < 4)
        return;
    emit openLocalFileOnRecent(strLocalFilePath, row[3], callbackName);
}

// errorNo is present only on failure, so a success is just {"result": true} and a failure with
// code 5 is {"result": false, "errorNo": 5}.
void RecentForm::answerOutcome(bool result, int errorNo, const QString& callbackName) {
    QJsonObject answer{{QStringLiteral("result"), result}};
    if (!result)
        answer.insert(QStringLiteral("errorNo"), errorNo);
    reply(callbackName, answer);
}

void RecentForm::onZekOpenLocalFileResult(bool bResult, int iErrorNo, QString callbackName) {
    answerOutcome(bResult, iErrorNo, callbackName);
}

// Tests membership in the list, not existence on disk: a listed file that has since been deleted
// still passes, so callers that need the file have to check for it themselves.
bool RecentForm::isRecentLocalFile(const QString& path) const {
    MainWindow* window = mainWindow();
    return !path.isEmpty() && window && window->publicDatabase() &&
           !window->publicDatabase()->getRecentFileIdByPath(path).isEmpty();
}

void RecentForm::onZekOpenLocalDir(QString strLocalFilePath, QString callbackName) {
    // The page may show where its own entries lie, nothing else.
    if (!isRecentLocalFile(strLocalFilePath)) {
        reply(callbackName, {{QStringLiteral("result"), false}, {QStringLiteral("message"), kFailed}});
        return;
    }
    if (QFileInfo::exists(strLocalFilePath))
        emit requestOpenFilePos(strLocalFilePath);
    else
        showMessageBox(nullptr, QStringLiteral("提示"), QStringLiteral("文件已经不存在！"));
    // True here means the request was accepted. If the file is gone, the user has already been
    // told by the message box.
    reply(callbackName, {{QStringLiteral("result"), true}, {QStringLiteral("message"), kSucceeded}});
}

void RecentForm::onZekRemoveRecentFile(QString strFilePath, QString callbackName) {
    QString id;
    if (MainWindow* window = mainWindow(); window && window->publicDatabase()) {
        // The id is looked up before the row is removed, since the path may not lead to it
        // afterwards, and both the signal and the answer need it.
        id = window->publicDatabase()->getRecentFileIdByPath(strFilePath);
        window->removeRecentFiles({id}, false);
    }
    emit removeFileAtRecentList(id);
    reply(callbackName, {{QStringLiteral("result"), true},
                         {QStringLiteral("message"), kSucceeded},
                         {QStringLiteral("id"), id}});
}

// Works in a fixed order: look up the old id, check the name, check that the document is not in
// use, check list and folder, move the file, then compute the new id and update the row. Each
// refusal comes before the move or reports that it failed, so the row is untouched whenever the
// page gets a false result.
void RecentForm::onZekChangeFileName(QString oldName, QString newName, QString callbackName) {
    MainWindow* window = mainWindow();
    // Taken before the move, while the row still holds the old path. Listeners and the page need
    // it to find the entry being replaced.
    const QString oldId = window && window->publicDatabase()
                              ? window->publicDatabase()->getRecentFileIdByPath(oldName)
                              : QString();
    const QString baseName = QFileInfo(oldName).completeBaseName();
    // Returns nothing, which lets the void slot answer and leave in one statement. It captures by
    // reference and so must not outlive this call, unlike the lambda given to whenFileID.
    auto refuse = [&](const QString& message) {
        reply(callbackName, {{QStringLiteral("result"), false}, {QStringLiteral("message"), message}});
    };
    if (!isValidFileName(newName))
        return refuse(renameRuleMessage());
    const QString inUse = QStringLiteral("重命名失败，文件已被打开或者被其他进程占用！");
    if (window && window->isWorkingCopySource(oldName))
        return refuse(inUse);
    // Only an entry of the list is renamed, and only its name changes: the page chooses neither
    // another file nor another folder.
    if (oldId.isEmpty())
        return refuse(QStringLiteral("重命名失败，此文件不在最近文件列表中！"));
    // Canonical paths resolve links and "..", so different spellings of one folder compare equal:
    // with /docs/a.pdf as the old name, /docs/./b.pdf passes and /tmp/b.pdf is refused. A folder
    // that does not exist gives an empty path, and the empty test keeps two missing folders from
    // counting as the same one.
    const QString oldFolder = QFileInfo(QFileInfo(oldName).absolutePath()).canonicalFilePath();
    if (oldFolder.isEmpty() ||
        QFileInfo(QFileInfo(newName).absolutePath()).canonicalFilePath() != oldFolder)
        return refuse(QStringLiteral("重命名失败，只能在原文件夹中更改文件名！"));
    // The new name may be one someone planted a link at: the link is replaced by the document,
    // never followed (a rename that falls back to copying would write the document through it).
    if (!moveFileNoFollow(oldName, newName)) {
        // errno has to be read straight after the failed move; a call placed in between could
        // overwrite it.
        switch (errno) {
        case EEXIST:
        case EISDIR:
        case ENOTEMPTY:
            return refuse(QStringLiteral("重命名失败，此位置已经包含同名文件！"));
        case EACCES:
        case EPERM:
        case EROFS:
            return refuse(QStringLiteral("重命名失败，文件受保护或权限不足！"));
        case EBUSY:
        case ETXTBSY:
            return refuse(inUse);
        default:
            return refuse(QStringLiteral("重命名失败，出现未知错误！"));
        }
    }
    // The new id is the renamed file's digest's: read off this thread, the row and the page
    // follow once it is in.
    whenFileID(this, newName, [this, oldName, newName, oldId, baseName,
                               callbackName](const QString& newId) {
        // This runs later, so the main window is looked up again instead of keeping the earlier
        // pointer, and the names are captured by value. The row is replaced before the signal,
        // because the start page refreshes its list on it.
        if (MainWindow* window = mainWindow())
            window->replaceRecentFile(oldName, newName, newId);
        emit changeFileNameAtRecentList(oldId, newId, newName);
        reply(callbackName,
              {{QStringLiteral("result"), true},
               {QStringLiteral("message"), kSucceeded},
               {QStringLiteral("data"), QJsonObject{{QStringLiteral("oldFileId"), oldId},
                                                    {QStringLiteral("newFileId"), newId},
                                                    {QStringLiteral("name"), baseName},
                                                    {QStringLiteral("oldPath"), oldName},
                                                    {QStringLiteral("newPath"), newName}}}});
    });
}

// The literature look-up may take long, so it runs on a thread of its own and the window stays
// responsive. The slot returns at once, and the answer comes from proposeFileName.
void RecentForm::onZekAutoChangeFileName(QString oldName, QString callbackName) {
    // The recent-files connection belongs to this thread: read the id before the thread starts.
    MainWindow* window = mainWindow();
    const QString id = window && window->publicDatabase()
                           ? window->publicDatabase()->getRecentFileIdByPath(oldName)
                           : QString();
    if (id.isEmpty()) { // the proposal reads the file: only an entry of the list
        reply(callbackName, {{QStringLiteral("result"), false}, {QStringLiteral("message"), kFailed}});
        return;
    }
    auto* thread = new QThread(this);
    // The thread object belongs to the GUI thread, so a default connection would queue the lambda
    // there. The direct connection runs it where started is emitted, which is the new thread.
    // quit() then ends that thread's event loop, and finished leads to the object's deletion.
    connect(
        thread, &QThread::started, thread,
        [this, thread, id, oldName, callbackName] {
            proposeFileName(id, oldName, callbackName);
            thread->quit();
        },
        Qt::DirectConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

// Has three outcomes: a failed look-up answers result false, a record without a title answers an
// empty object, and a title is offered as the new name. Nothing is renamed here. The id is only
// passed through, so this thread does not touch the recent-files connection.
void RecentForm::proposeFileName(const QString& id, const QString& oldName,
                                 const QString& callbackName) {
    Field record;
    if (!queryLiteratureByFileProperty(oldName, record)) {
        reply(callbackName, {{QStringLiteral("result"), false}, {QStringLiteral("message"), kFailed}});
        return;
    }
    if (record.title.isEmpty()) {
        reply(callbackName, QJsonObject());
        return;
    }
    reply(callbackName,
          {{QStringLiteral("result"), true},
           {QStringLiteral("message"), kSucceeded},
           {QStringLiteral("data"),
            QJsonObject{{QStringLiteral("id"), id},
                        {QStringLiteral("name"), record.title},
                        {QStringLiteral("oldPath"), oldName},
                        {QStringLiteral("newPath"),
                         QFileInfo(oldName).path() + QLatin1Char('/') + record.title}}}});
}

// Passes the request out; the answer comes back through zekOpenFileInHWCloudResult with the same
// callback name.
void RecentForm::onZekHWCOpenFile(QString strFileId, QString callbackName) {
    emit zekOpenFileInHWCloud(strFileId, callbackName);
}

void RecentForm::onZekHWCOpenFileResult(bool bResult, int iErrorNo, QString callbackName) {
    answerOutcome(bResult, iErrorNo, callbackName);
}

void RecentForm::onZekHWCOpenDir(QString strFileId, QString callbackName) {
    emit openHWCDirOnRecent(strFileId, callbackName);
}

// Unlike the open results, this outcome has no error number, so the page gets the general message
// and the user a message box.
void RecentForm::onZekHWCOpenDirResult(bool bResult, QString callbackName) {
    if (!bResult)
        showMessageBox(nullptr, QStringLiteral("提示"), QStringLiteral("文件已经不存在！"));
    reply(callbackName, {{QStringLiteral("result"), bResult},
                         {QStringLiteral("message"), bResult ? kSucceeded : kFailed}});
}

void RecentForm::onZekHWCUploadfileToCloud(QString strLocalFilePath, QString strParentId,
                                           QString callbackName) {
    // Only a document of the list goes to the drive.
    if (!isRecentLocalFile(strLocalFilePath)) {
        reply(callbackName, {{QStringLiteral("result"), false}, {QStringLiteral("message"), kFailed}});
        return;
    }
    // Once the request is let through, this slot sends no answer of its own.
    emit requestZekHWCUploadfileToCloud(strLocalFilePath, strParentId, callbackName);
}

// The path is cleaned in the same way as when it was stored, so "/docs//a.pdf" matches a chosen
// "/docs/a.pdf". A chosen path stays in the list after use, and a later download to it needs no
// new dialog. A refusal gives result as the number 0, with the file id and the path sent back.
void RecentForm::onZekHWCSaveFileToLocal(QString strFileId, QString strSavePath,
                                         QString callbackName) {
    // The copy is written only where the user chose in the save dialog.
    if (strSavePath.isEmpty() || !m_chosenSavePaths.contains(QDir::cleanPath(strSavePath))) {
        reply(callbackName, {{QStringLiteral("result"), 0},
                             {QStringLiteral("resFileId"), strFileId},
                             {QStringLiteral("path"), strSavePath}});
        return;
    }
    emit requestZekHWCSaveFileToLocal(strFileId, strSavePath, callbackName);
}

void RecentForm::onZekRemoveCloudRecentFile(QString strFileId, QString callbackName) {
    removeCloudRecentEntry(strFileId);
    reply(callbackName, {{QStringLiteral("result"), true},
                         {QStringLiteral("message"), kSucceeded},
                         {QStringLiteral("id"), strFileId}});
}

// For the type "PDF" the filter ends in "(*.pdf)"; an empty type sets no filter. This has to come
// before onZekHWCSaveFileToLocal, which refuses a path that was not recorded here.
void RecentForm::onZekHWCGetSaveFilePath(QString saveFileType, QString strResFileName,
                                         QString callbackName) {
    const QString type = saveFileType.toLower();
    const QString filter =
        type.isEmpty() ? QString() : QStringLiteral("可用文件类型(*.") + type + QLatin1Char(')');
    const QString path = DialogSeam::getSaveFileName(this, QStringLiteral("选择下载位置"),
                                                     strResFileName, filter);
    // A cancelled dialog gives an empty path: nothing is recorded and the page gets result false.
    if (!path.isEmpty()) {
        m_chosenSavePaths << QDir::cleanPath(path);
        if (m_page)
            m_page->addChosenFile(path);
    }
    reply(callbackName, {{QStringLiteral("result"), !path.isEmpty()}, {QStringLiteral("path"), path}});
}

// The flag is not needed, because buildRecentFilesJson asks for the sign-in state itself. The page
// did not request this answer, so a fixed function name takes the place of a callback name.
void RecentForm::onSigLoginStateChange(bool) {
    onUpdateRecentFiles(QStringLiteral("changeRecentList"));
}

// Also sent without a request from the page, under a fixed function name. The file path is
// ignored, since the id is enough to find the row.
void RecentForm::deleteHwCloudFileInList(QString strFileId, QString) {
    removeCloudRecentEntry(strFileId);
    // The page reads the id as data.id; the top-level id stays for older handlers.
    reply(QStringLiteral("removeRecentList"),
          {{QStringLiteral("result"), true},
           {QStringLiteral("message"), kSucceeded},
           {QStringLiteral("id"), strFileId},
           {QStringLiteral("data"), QJsonObject{{QStringLiteral("id"), strFileId}}}});
}
