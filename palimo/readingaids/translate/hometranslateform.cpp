#include "readingaids/translate/hometranslateform.h"

#include "accounts/operatorhwcloud.h"
#include "document/mdichild.h"
#include "document/translation/translationpdfexport.h"
#include "document/translation/translationversions.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/jsontext.h"
#include "foundation/files/safepaths.h"
#include "foundation/process/appenvironment.h"
#include "readingaids/translation/translate.h"
#include "shell/window/mainwindow.h"
#include "web/showurlform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QResizeEvent>
#include <QSqlQuery>
#include <QUrl>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcHomeTranslate, "hometranslateform")

namespace {
const char kBuiltInPage[] = "qrc:/html/html/translateList/translateList.html";


// The result's text kind as the text export takes it: 1 plain, 2 enhanced, 4 flowing.
int textKindOfVersion(int version) {
    switch (version) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        return 0;
    }
}

// A folder name below the translation root; an MD5 read back from the database must not lead
// anywhere else.
QString resultPath(const QString& name) {
    return resolvePathInFolder(g_translateRootDir, name);
}
} // namespace

HomeTranslateForm::HomeTranslateForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HomeTranslateForm"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    setAttribute(Qt::WA_StyledBackground);
    m_cloudSignedIn = OperatorHWCloud::hasAccessToken();
    m_page = new ShowUrlForm(this, false, false);
    connectPage();
    setWindowState(Qt::WindowMaximized);
    m_page->setLoadWhenShown(this);
    m_page->openUrl(pageUrl(), false, QString(), false);
}

QString HomeTranslateForm::pageUrl() {
    if (!AppEnvironment::instance().useLocalHtml())
        return QString::fromLatin1(kBuiltInPage);
    const QString path = QCoreApplication::applicationDirPath() +
                         QStringLiteral("/html/translateList/translateList.html");
    return QUrl::fromLocalFile(QDir::fromNativeSeparators(path)).toString();
}

SqliteHelp* HomeTranslateForm::database() const {
    return MainWindow::getSqliteHelp(MainWindow::instance());
}

void HomeTranslateForm::connectPage() {
    connect(this, &HomeTranslateForm::returnResultToJs, m_page, &ShowUrlForm::sigSendMessageToJS);
    connect(m_page, &ShowUrlForm::requestGetTranslatedItemsByNum, this,
            &HomeTranslateForm::getTranslatedItemsByNum);
    connect(m_page, &ShowUrlForm::requestOpenTranslateFileOnTranslateFromJS, this,
            &HomeTranslateForm::openTranslateFileOnTranslate);
    connect(m_page, &ShowUrlForm::requestRetryTranslateItemFromHomepageFromJS, this,
            &HomeTranslateForm::openTranslateFileOnTranslate);
    connect(m_page, &ShowUrlForm::requestRemoveTranslateItemFromHomepageFromJS, this,
            &HomeTranslateForm::removeTranslateItem);
    connect(m_page, &ShowUrlForm::requestSaveToFile, this, &HomeTranslateForm::saveToFile);
    connect(m_page, &ShowUrlForm::openDragInFileInWeb, this,
            &HomeTranslateForm::openDragInFileInWeb);
}

void HomeTranslateForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_page->resize(event->size());
}

void HomeTranslateForm::getTranslatedItemsByNum(int count, const QString& callback) {
    QString sql = QStringLiteral(
        "SELECT translate_files.id, pathname, filemd5, translate_files.timest, state, progress, "
        "filekind, version FROM translate_files, recent_files WHERE "
        "translate_files.id=recent_files.id AND ");
    if (!m_cloudSignedIn)
        sql += QStringLiteral("filekind=0 AND ");
    sql += QStringLiteral("isValid=1 ORDER BY translate_files.timest DESC");
    QVariantList binds;
    if (count != 0) {
        sql += QStringLiteral(" LIMIT ?");
        binds << count;
    }
    sql += QLatin1Char(';');
    SqliteHelp* db = database();
    std::unique_ptr<QSqlQuery> query(db ? db->getQuery(sql, binds) : nullptr);
    if (!query) {
        emit returnResultToJs(callback, getStringFromJsonObject(QJsonObject{{"result", false}}));
        return;
    }
    QStringList order;
    QHash<QString, QJsonObject> rows;
    while (query->next()) {
        const QString id = query->value(0).toString();
        const QJsonObject row =
            translateRowObject(id, query->value(1).toString(), query->value(2).toString(),
                               query->value(3).toLongLong(), query->value(4).toInt(),
                               query->value(5).toInt(), query->value(6).toInt());
        auto kept = rows.find(id);
        if (kept == rows.end()) {
            order << id;
            rows.insert(id, row);
        } else if (kept->value("state").toInt() != 1 && row.value("state").toInt() == 1) {
            *kept = row;
        }
    }
    QList<QJsonObject> objects;
    for (const QString& id : order)
        objects << rows.value(id);
    std::stable_sort(objects.begin(), objects.end(),
                     [](const QJsonObject& a, const QJsonObject& b) {
                         return a.value("timest").toDouble() > b.value("timest").toDouble();
                     });
    QJsonArray list;
    for (const QJsonObject& object : objects)
        list.append(object);
    emit returnResultToJs(
        callback,
        getStringFromJsonObject(QJsonObject{{"count", list.size()}, {"result", true}, {"translateList", list}}));
}

void HomeTranslateForm::openTranslateFileOnTranslate(const QString& id, const QString& callback) {
    QString path, position;
    int kind = 0;
    SqliteHelp* db = database();
    std::unique_ptr<QSqlQuery> query(
        db ? db->getQuery(QStringLiteral("select pathname, filekind, lastReadPosInfo from "
                                         "recent_files where id=?;"),
                          {id})
           : nullptr);
    if (!query) {
        qCWarning(lcHomeTranslate).noquote()
            << QStringLiteral("HomeTranslateForm::openTranslateFileOnTranslate getQuery failed "
                              "with %1!")
                   .arg(db ? db->lastErrorText() : QString());
    }
    while (query && query->next()) {
        path = query->value(0).toString();
        kind = query->value(1).toInt();
        position = query->value(2).toString();
    }
    if (kind == 1)
        emit openHWCFile(path, id, id, position, callback);
    else
        emit openLocalFile(path, position, callback);
    auto* window = qobject_cast<MainWindow*>(MainWindow::instance());
    if (MdiChild* child = window ? window->activeMdiChild() : nullptr)
        child->openTranslateView(true);
}

void HomeTranslateForm::removeTranslateItem(const QString& id, const QString& callback) {
    SqliteHelp* db = database();
    std::unique_ptr<QSqlQuery> query(
        db ? db->getQuery(QStringLiteral("SELECT filemd5 FROM translate_files where id=?;"), {id})
           : nullptr);
    const auto answer = [this, &callback](bool result) {
        emit returnResultToJs(callback,
                              QStringLiteral("{\"result\":%1, \"operateName\":\"remove\"}")
                                  .arg(result ? QStringLiteral("true") : QStringLiteral("false")));
    };
    // The page waits for an answer to every remove, also for an id it no longer has.
    if (!query || !query->next()) {
        answer(false);
        return;
    }
    const QString md5 = query->value(0).toString();
    query.reset();
    if (!md5.isEmpty()) {
        for (const QString& suffix :
             {QString(), QStringLiteral("_Enhanced"), QStringLiteral("_Flow")}) {
            const QString folder = resultPath(md5 + suffix);
            if (!folder.isEmpty() && QFileInfo(folder).isDir())
                removeDirectory(folder);
        }
        for (const QString& name : {md5 + ".zip", md5 + "_Enhanced.zip"}) {
            const QString archive = resultPath(name);
            if (!archive.isEmpty())
                QFile::remove(archive);
        }
    }
    answer(db->exec(QStringLiteral("DELETE FROM translate_files where id=?;"), {id}));
}

void HomeTranslateForm::saveToFile(const QString& id, const QString& type,
                                   const QString& callback) {
    if (id.isEmpty() || type.isEmpty())
        return;
    QString path, md5;
    int version = 0;
    SqliteHelp* db = database();
    std::unique_ptr<QSqlQuery> query(
        db ? db->getQuery(QStringLiteral("select pathname, filemd5, version from translate_files, "
                                         "recent_files where translate_files.id=recent_files.id "
                                         "and translate_files.id=?;"),
                          {id})
           : nullptr);
    if (query && query->next()) {
        path = query->value(0).toString();
        md5 = query->value(1).toString();
        version = query->value(2).toInt();
    }
    query.reset();
    const int textKind = textKindOfVersion(version);
    const QFileInfo document(path);
    const QString title = document.isFile() ? document.completeBaseName() : QString();

    QString page, folderName;
    const QString enhanced = resultPath(md5 + "_Enhanced/compare.html");
    const QString flowing = resultPath(md5 + "_Flow/flowing_translation_horizontal.html");
    const QString plain = resultPath(md5 + "/compare.html");
    if (md5.isEmpty()) {
    } else if (!enhanced.isEmpty() && QFileInfo::exists(enhanced)) {
        page = enhanced;
        folderName = md5 + "_Enhanced";
    } else if (!flowing.isEmpty() && QFileInfo::exists(flowing)) {
        page = flowing;
        folderName = md5 + "_Flow";
    } else if (!plain.isEmpty() && QFileInfo::exists(plain)) {
        page = plain;
        folderName = md5;
    }
    if (page.isEmpty())
        qCInfo(lcHomeTranslate) << "Translate file not exist!";

    if (type.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        exportPdf(title, QDir::fromNativeSeparators(page), callback);
    } else if (type.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0) {
        if (MdiChild::saveToTxt(title, folderName, textKind, this))
            emit returnResultToJs(callback, getStringFromJsonObject(QJsonObject{{"result", true}}));
    }
}

bool HomeTranslateForm::exportPdf(const QString& title, const QString& pagePath,
                                  const QString& callback) {
    if (!g_offScreenRenderForm)
        return false;
    QString target;
    if (!MdiChild::askTranslateSavePath(title, QStringLiteral("pdf"), target, this))
        return false;
    // The off-screen form loads addresses; the result page is a local file.
    const QString url = pagePath.isEmpty() ? QString() : QUrl::fromLocalFile(pagePath).toString();
    exportTranslationPageToPdf(this, url, target, callback,
                               QStringLiteral("当前正在导出中，请稍后再试"));
    return true;
}

void HomeTranslateForm::addTranslateFilesOnTranslate(QString translatedItem) {
    emit returnResultToJs(QStringLiteral("addTranslateFilesOnTranslate"), translatedItem);
}

void HomeTranslateForm::updateTranslateProgressOnTranslate(QString id, int state, int progress) {
    emit returnResultToJs(
        QStringLiteral("updateTranslateProgressOnTranslate"),
        getStringFromJsonObject(
            QJsonObject{{"result", true}, {"id", id}, {"state", state}, {"progress", progress}}));
}

void HomeTranslateForm::updateTranslateFilesOnTranslate(QString oldFileId, QString newFileId,
                                                        QString newFilePath) {
    SqliteHelp* db = database();
    const bool result =
        db && db->exec(QStringLiteral("UPDATE translate_files SET id=? where id=?;"),
                       {newFileId, oldFileId});
    emit returnResultToJs(
        QStringLiteral("updateTranslateFilesOnTranslate"),
        getStringFromJsonObject(QJsonObject{{"result", result},
                             {"resFileId", oldFileId},
                             {"fileId", newFileId},
                             {"name", QFileInfo(newFilePath).completeBaseName()}}));
}

void HomeTranslateForm::onSigLoginStateChange(bool isLogin) {
    m_cloudSignedIn = isLogin;
    emit returnResultToJs(QStringLiteral("initData"), QString());
}

void HomeTranslateForm::onSigMireloLoginStateChange() {
    emit returnResultToJs(QStringLiteral("initData"), QString());
}
