/*
 * Moves the main window's settings between the settings store and a plain struct, and turns a
 * stored list of documents into records to reopen. load() reads every field, while save() writes
 * back a smaller set, so a change made only in memory lasts only if save() covers that field. The
 * raw string load() leaves in openLastFilePaths has the form reopenPaths() cuts into paths.
 * lastOpenFiles() then looks such paths up in recent_files and adds the stored id, position and
 * kind.
 */
#include "shell/settings/windowpreferences.h"

#include "foundation/data/sqlitehelp.h"

#include <QSet>
#include <QSettings>
#include <QSqlQuery>
#include <memory>

const char WindowPreferences::kFirstUseVersion[] = "9.7.0.26013";

namespace {
QString firstUseKey(const char* name) {
    // "FirstUseApp" gives "UseNavigation/FirstUseApp9.7.0.26013". Changing the version constant
    // therefore makes the earlier flags unfindable, and load() falls back to true.
    return QStringLiteral("UseNavigation/") + QLatin1String(name) +
           QLatin1String(WindowPreferences::kFirstUseVersion);
}
} // namespace

void WindowPreferences::load(QSettings& s) {
    ribbonTabAlignCenter = s.value(QStringLiteral("saribbon-IsTabAlignCenter"), true).toBool();
    showPopupBeforeTranslate =
        s.value(QStringLiteral("show_poplay_beforeTranslate"), true).toBool();
    // A missing key keeps the width in force.
    leftAreaWidthInMdiWindow =
        s.value(QStringLiteral("LeftAreaWidthInMdiWindow"), leftAreaWidthInMdiWindow).toInt();
    firstUseApp = s.value(firstUseKey("FirstUseApp"), true).toBool();
    firstUseLeft = s.value(firstUseKey("FirstUseLeft"), true).toBool();
    firstUseRight = s.value(firstUseKey("FirstUseRight"), true).toBool();
    pageSingle = s.value(QStringLiteral("LAYOUT/PAGE_SINGLE"), true).toBool();
    pageContinue = s.value(QStringLiteral("LAYOUT/PAGE_CONTINUE"), true).toBool();
    scaleMode = s.value(QStringLiteral("LAYOUT/SCALE_MODE"), 1).toInt();
    rememberReadPosition = s.value(QStringLiteral("APP/LAST_READ_TWIT"), true).toBool();
    openLastFiles = s.value(QStringLiteral("APP/OPEN_LAST_FILE"), false).toBool();
    ocrNeedTrimText = s.value(QStringLiteral("APP/OCR_NEED_TRIMTEXT"), false).toBool();
    // Depends on openLastFiles read just above: with the option off, a reload also clears paths
    // held from before.
    openLastFilePaths =
        openLastFiles ? s.value(QStringLiteral("APP/OPEN_LAST_FILE_PATH")).toString() : QString();
    askBeforeClosingTabs = s.value(QStringLiteral("APP/CLOSE_MUL_TAGS"), true).toBool();
    showAnnotationToolbar = s.value(QStringLiteral("TAG/TAG_SHOW_TOOLSBAR"), true).toBool();
    doublePageShowGap = s.value(QStringLiteral("DOUBLEPAGE/SHOW_GAP"), true).toBool();
    doublePageStartLeft = s.value(QStringLiteral("DOUBLEPAGE/START_LEFT"), true).toBool();
    readingBackgroundMode = s.value(QStringLiteral("READBG/READING_BACKGROUND"), 0).toInt();
    readingBackgroundColor =
        QColor::fromRgb(s.value(QStringLiteral("ReadBkColor"), 0xFFFFFFu).toUInt());
    remindFullOcrProgressClose =
        s.value(QStringLiteral("APP/NEED_SHOW_FULL_OCR_PRO_CLOSE_REMIND"), true).toBool();
}

// Fields absent here, such as scaleMode, must stay absent: writing them would replace a value
// changed in the store since load() with the older copy.
void WindowPreferences::save(QSettings& s) const {
    s.setValue(QStringLiteral("saribbon-IsTabAlignCenter"), ribbonTabAlignCenter);
    s.setValue(QStringLiteral("show_poplay_beforeTranslate"), showPopupBeforeTranslate);
    s.setValue(QStringLiteral("LeftAreaWidthInMdiWindow"), leftAreaWidthInMdiWindow);
    s.setValue(QStringLiteral("READBG/READING_BACKGROUND"), readingBackgroundMode);
    // rgb() puts 0xFF in the top byte, so white is stored as 0xFFFFFFFF. load() uses fromRgb(),
    // which ignores that byte, so this value and the default 0xFFFFFF give the same colour.
    s.setValue(QStringLiteral("ReadBkColor"), readingBackgroundColor.rgb());
    s.setValue(QStringLiteral("APP/OCR_NEED_TRIMTEXT"), ocrNeedTrimText);
    s.setValue(QStringLiteral("APP/NEED_SHOW_FULL_OCR_PRO_CLOSE_REMIND"),
               remindFullOcrProgressClose);
}

QStringList reopenPaths(const QString& stored) {
    // "a;b;" splits into "a", "b" and "", and dropping the last part leaves both paths. "a;b"
    // yields only "a", and an empty string is a single part, so it yields nothing.
    QStringList parts = stored.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return QStringList();
    parts.removeLast();
    return parts;
}

QList<LastOpenFile> lastOpenFiles(const QStringList& paths, bool rememberReadPosition,
                                  SqliteHelp* db) {
    QList<LastOpenFile> files;
    // An empty list must leave here, because the statement below would otherwise end in a bare
    // "where".
    if (paths.isEmpty() || !rememberReadPosition || !db) {
        for (const QString& path : paths)
            files.append(LastOpenFile{QString(), path, QString(), 0});
        return files;
    }
    QStringList conditions;
    QVariantList binds;
    for (const QString& path : paths) {
        // One placeholder for each path, bound in the same order; binding keeps quotes in a path
        // from breaking the statement.
        conditions.append(QStringLiteral("pathname = ?"));
        binds.append(path);
    }
    const QString sql =
        QStringLiteral("select id, pathname, lastReadPosInfo, filekind from recent_files where ") +
        conditions.join(QStringLiteral(" or "));
    // A null query skips the loop, so every path is then added by the last loop without a
    // position.
    std::unique_ptr<QSqlQuery> query(db->getQuery(sql, binds));
    QSet<QString> found;
    while (query && query->next()) {
        const QString path = query->value(1).toString();
        // Several rows may share a pathname; the first one read wins, so a document is not opened
        // twice.
        if (found.contains(path))
            continue;
        found.insert(path);
        files.append(LastOpenFile{query->value(0).toString(), path, query->value(2).toString(),
                                  query->value(3).toInt()});
    }
    // A document whose row never came (the program ended before its digest, which names the
    // row, was read) reopens all the same, at its start, after those the rows give.
    for (const QString& path : paths)
        if (!found.contains(path))
            files.append(LastOpenFile{QString(), path, QString(), 0});
    return files;
}
