// The translation folder's result files: unpacking a result archive, preparing the result pages
// and refreshing the user's copy of the shared page resources.
#include "readingaids/translation/translate.h"

#include "foundation/files/fileoperations.h"
#include "foundation/files/jsontext.h"
#include "foundation/files/safepaths.h"
#include "foundation/services/translationtables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTextStream>

#include <private/qzipreader_p.h>

namespace {
// replaceHtmlPart looks for this text exactly, indentation and line breaks included. A single
// changed space here means the block is no longer found and the page is refused.
const char kOldSelector[] =
    "\n"
    "    <div class=\"tool-line-right\">\n"
    "      <div class=\"bz\" style=\"display: flex;align-items: center;\"> 译文： <div "
    "class=\"select\" style=\"display: none;\">\n"
    "          <span class=\"selected\">基础版</span>\n"
    "          <ul>\n"
    "            <li id=\"1\" name=\"基础版\">基础版</li>\n"
    "            <li id=\"2\" name=\"增强版\">增强版</li>\n"
    "          </ul>\n"
    "        </div>\n"
    "      </div>\n";

// Like the old block, it opens three div elements and closes two, leaving tool-line-right open for
// the markup that follows in the page. Keep that balance when editing, or the rest of the page
// shifts to another nesting level.
const char kNewSelector[] =
    "\n"
    "    <div class=\"tool-line-right\">\n"
    "      <div class=\"bz\" style=\"display: flex;align-items: center;\"> 译文： <div "
    "class=\"select\" style=\"display: none;\">\n"
    "        <span class=\"selected\">原版阅读</span>\n"
    "        <ul>\n"
    "          <li id=\"2\" name=\"原版阅读\">原版阅读</li>\n"
    "          <li id=\"4\" name=\"流式阅读-左右对照\">流式阅读-左右对照</li>\n"
    "          <li id=\"3\" name=\"流式阅读-上下对照\">流式阅读-上下对照</li>\n"
    "          <li id=\"1\" name=\"旧版译文\">旧版译文</li>\n"
    "        </ul>\n"
    "      </div>\n"
    "    </div>\n";

// A TranslateCommon folder counts as complete only when these four entries are present.
// initTranslate applies the test to the program's folder and to the user's copy.
const QStringList kCommonParts = {QStringLiteral("translateVersion"), QStringLiteral("imgs"),
                                  QStringLiteral("script"), QStringLiteral("style")};

// Tests existence only: an empty folder or a damaged file under the right name still passes.
bool hasAllParts(const QString& folder) {
    for (const QString& part : kCommonParts)
        if (!QFileInfo::exists(folder + QLatin1Char('/') + part))
            return false;
    return true;
}

// Merges the source tree into the target, depth first. Files that exist only in the target stay
// there. The first failure ends the whole recursion with false and leaves what was already copied
// in place.
bool copyFolder(const QString& source, const QString& target) {
    QDir from(source);
    if (!from.exists())
        return false;
    if (!QDir(target).exists() && !QDir().mkpath(target)) {
        qCWarning(lcTranslate()).noquote() << "Failed to create directory:" + target;
        return false;
    }
    // Hidden entries are skipped by QDir unless asked for, and without NoDotAndDotDot the
    // recursion would descend into the folder itself and its parent.
    const QFileInfoList entries =
        from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                           QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString to = target + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (!copyFolder(entry.filePath(), to))
                return false;
            continue;
        }
        // Replaced whole, never written through a link put there; a file that was there keeps
        // its mode, a new one gets the user's.
        if (!saveFileCopyWhole(entry.filePath(), to)) {
            qCWarning(lcTranslate()).noquote()
                << "Failed to copy file:" + entry.filePath() + "->" + to;
            return false;
        }
    }
    return true;
}
} // namespace

// Gives each of versions 2 and 3 a suffix of its own, so their results for one document do not
// overwrite each other. With MD5 ab12, version 2 yields ab12_Enhanced, version 3 ab12_Flow, and
// other versions plain ab12. unzipResult builds its paths separately, so a changed suffix must be
// changed there too.
QString Translate::resultFolder() const {
    const QString sep = QDir::separator();
    if (m_version == 2)
        return g_translateFileDir + sep + m_md5 + QStringLiteral("_Enhanced");
    if (m_version == 3)
        return g_translateFileDir + sep + m_md5 + QStringLiteral("_Flow");
    return g_translateFileDir + sep + m_md5;
}

// Unpacks the archive entry by entry into the translation folder and then sets the job's step. A
// refused or unwritable entry is passed over without stopping the rest, so true means that at
// least one file was written, not that the whole archive was.
bool Translate::unzipResult(const QString& archiveName) {
    QDir().mkpath(g_translateFileDir);
    const QString sep = QDir::separator();
    const QString archivePath = g_translateFileDir + sep + archiveName;
    bool written = false;
    {
        QZipReader reader(archivePath, QIODevice::ReadOnly);
        // Cuts at the last dot only: ab12_Flow.zip gives ab12_Flow. Version 3 uses this as the top
        // folder.
        const QString base = QFileInfo(archiveName).completeBaseName();
        // An unreadable archive becomes an empty list, so the loop is skipped and the method ends
        // in the failure branch below.
        const QVector<QZipReader::FileInfo> entries =
            reader.isReadable() ? reader.fileInfoList() : QVector<QZipReader::FileInfo>();
        for (const QZipReader::FileInfo& entry : entries) {
            // Names come from the server: nothing may land outside the translation folder.
            if (entry.isSymLink || resolvePathInFolder(g_translateFileDir, entry.filePath).isEmpty()) {
                qCWarning(lcTranslate()).noquote() << "skipped archive entry" << entry.filePath;
                continue;
            }
            // Version 2 renames the entry's first component, so ab12/index.html becomes
            // ab12_Enhanced/index.html. Version 3 puts the archive's base name in front, so
            // index.html from ab12_Flow.zip becomes ab12_Flow/index.html. Other versions keep the
            // entry's path. split() returns at least one part, so first() is valid even for an
            // empty name.
            QStringList parts = entry.filePath.split(QLatin1Char('/'));
            if (m_version == 2)
                parts.first() += QStringLiteral("_Enhanced");
            else if (m_version == 3)
                parts.prepend(base);
            const QString joined = parts.join(QLatin1Char('/'));
            // The path is resolved again because the earlier check saw the name as stored in the
            // archive, while this is the one that gets written.
            const QString target = resolvePathInFolder(g_translateFileDir, joined);
            if (target.isEmpty()) {
                qCWarning(lcTranslate()).noquote() << "skipped archive entry" << entry.filePath;
                continue;
            }
            if (entry.isDir) {
                // Folder entries do not set written, so an archive holding nothing but folders
                // counts as failed.
                QDir().mkpath(target);
                continue;
            }
            // A zip archive need not list a folder before the files in it, so the parent is
            // created here as well.
            QDir().mkpath(QFileInfo(target).absolutePath());
            // A folder planted as a link out of the translation folder is refused as well.
            if (!isPathInsideFolder(target, g_translateFileDir))
                continue;
            // The data is fetched under the entry's original name, since the archive does not know
            // the renamed path.
            if (!saveFileWhole(QDir::toNativeSeparators(target), reader.fileData(entry.filePath)))
                continue;
            written = true;
        }
        reader.close();
    }
    // The reader went out of scope above and released the file; on Windows an open file can resist
    // deletion. The archive is removed after success and failure alike.
    QFile::remove(archivePath);
    if (written) {
        m_stepDone = true;
        m_step = Finished;
        return true;
    }
    m_errorCode = 8;
    m_step = Failed;
    return false;
}

// The destination comes first here, the reverse of copyFolder's order. Existing files in the
// destination are replaced and extra ones are kept, so this can be repeated over an earlier copy.
bool Translate::CopyHTMLConfigFiles(const QString& destination, const QString& source) {
    if (!QDir(QDir::cleanPath(source)).exists()) {
        qCWarning(lcTranslate()).noquote() << "Config directory not found:" + source;
        return false;
    }
    if (!QDir(destination).exists() && !QDir().mkpath(destination)) {
        qCWarning(lcTranslate()).noquote() << "Failed to create destination directory:" + destination;
        return false;
    }
    if (!copyFolder(QDir::cleanPath(source), destination)) {
        qCWarning(lcTranslate()).noquote()
            << "CopyHTMLConfigFiles failed from" << source << "to" << destination;
        return false;
    }
    return true;
}

// Swaps the version selector in a result page and saves the page to the destination. If the old
// block is missing nothing is written, so a page that was already converted returns false.
bool Translate::replaceHtmlPart(const QString& sourcePage, const QString& destinationPage) {
    QFile source(sourcePage);
    // Text mode turns CRLF into LF while reading. The search block contains bare LF, so a page
    // with Windows line endings would not match without it.
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(lcTranslate()).noquote() << "Failed to open source HTML:" + sourcePage;
        return false;
    }
    QString text = QString::fromUtf8(source.readAll());
    // Closed before the save, which matters when both paths name the same page.
    source.close();
    const QString oldBlock = QString::fromUtf8(kOldSelector);
    if (!text.contains(oldBlock)) {
        qCDebug(lcTranslate()) << "Old HTML block NOT FOUND! Check formatting or whitespace.";
        return false;
    }
    text.replace(oldBlock, QString::fromUtf8(kNewSelector));
    if (!saveFileWhole(destinationPage, text.toUtf8())) {
        qCDebug(lcTranslate()).noquote() << "Failed to write destination HTML:" + destinationPage;
        return false;
    }
    return true;
}

// Turns a JSON file into a script that declares FlowTitle and FlowData. The data is parsed and
// written out again rather than copied, so malformed JSON never reaches the script. A title of A
// "b" is emitted as "A \"b\"".
bool Translate::jsonToJsFile(const QString& title, const QString& jsonPath, const QString& jsPath) {
    QFile input(jsonPath);
    if (!input.open(QIODevice::ReadOnly)) {
        qCWarning(lcTranslate()).noquote() << QStringLiteral("打开 JSON 文件失败: %1").arg(jsonPath);
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input.readAll(), &error);
    // A null document means the parse failed, as it does for an empty file; a bare {} is not null
    // and is accepted.
    if (document.isNull()) {
        qCWarning(lcTranslate()).noquote()
            << QStringLiteral("解析 JSON 时出错: %1 (offset %2)").arg(error.errorString()).arg(error.offset);
        return false;
    }
    // The title is a JSON string literal: a quote in it cannot end the script's string.
    const QByteArray text = "let FlowTitle = " + jsonStringLiteral(title).toUtf8() + ";\n" +
                            "let FlowData = " + document.toJson(QJsonDocument::Indented) + ";\n";
    if (!saveFileWhole(jsPath, text)) {
        qCWarning(lcTranslate()).noquote() << QStringLiteral("写入或提交 JS 文件失败: %1").arg(jsPath);
        return false;
    }
    return true;
}

// Keeps the user's TranslateCommon folder only if it is complete, its version data is readable and
// it is not behind the program's. Otherwise the folder is replaced as a whole. An empty
// programFolder stands for the application's own directory.
void Translate::initTranslate(const QString& programFolder) {
    const QString program =
        (programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder) +
        QStringLiteral("/TranslateCommon");
    const QString user = g_translateFileDir + QStringLiteral("/TranslateCommon");
    // This must come before any refresh: refresh deletes the user's folder first, and an
    // incomplete package could not fill it again.
    if (!hasAllParts(program)) {
        qCWarning(lcTranslate()) << "Package is not completed for TranslateCommon version file!";
        return;
    }
    // Deleting before copying keeps files that the package no longer contains from lingering in
    // the user's folder.
    const auto refresh = [&] {
        removeDirectory(user);
        QDir().mkpath(user);
        copyPath(program, user);
    };
    if (!hasAllParts(user)) {
        qCInfo(lcTranslate()) << "User's TranslateCommon file not exists and the copy will be "
                                 "executed!";
        refresh();
        return;
    }
    QFile programVersion(program + QStringLiteral("/translateVersion"));
    QFile userVersion(user + QStringLiteral("/translateVersion"));
    if (!programVersion.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcTranslate()) << "Open new TranslateCommon version file failed!";
        refresh();
        return;
    }
    if (!userVersion.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcTranslate()) << "Open user TranslateCommon version file failed!";
        programVersion.close();
        refresh();
        return;
    }
    // Unparsable content gives an empty object here, which the key check below then turns into a
    // refresh.
    const QJsonObject fresh = QJsonDocument::fromJson(programVersion.readAll()).object();
    const QJsonObject mine = QJsonDocument::fromJson(userVersion.readAll()).object();
    programVersion.close();
    userVersion.close();
    // Each key must be a string on both sides. A version stored as a JSON number counts as
    // unreadable and leads to a copy.
    for (const char* key : {"version", "date", "md5"}) {
        if (!fresh.value(key).isString() || !mine.value(key).isString()) {
            qCInfo(lcTranslate()) << "Parse version info failed and the copy will be executed!";
            refresh();
            return;
        }
    }
    const auto text = [](const QJsonObject& o, const char* key) { return o.value(key).toString(); };
    // The values are compared as strings. Equal version and date with a different md5 still cause
    // a copy, and so does a newer user version whose md5 differs.
    if (text(mine, "version") >= text(fresh, "version") &&
        text(mine, "date") >= text(fresh, "date") && text(mine, "md5") == text(fresh, "md5"))
        return;
    qCInfo(lcTranslate()).noquote()
        << QStringLiteral("User's TranslateCommon of md5 %1 is out of date and the copy will be "
                          "executed!")
               .arg(text(mine, "md5"));
    refresh();
}
