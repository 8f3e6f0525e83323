// SettingDialog's side of the settings page: the sections' JSON, storing one value, and
// opening a folder.
#include "shell/settings/settingdialog.h"

#include "foundation/data/sqlitehelp.h"
#include "foundation/services/webpageurls.h"
#include "shell/settings/settingpreference.h"
#include "shell/window/mainwindow.h"

#include <QFileInfo>
#include <QJsonValue>
#include <QSqlQuery>
#include <QUrl>
#include <childprocess.h>
#include <memory>

namespace {
// The page's objects of sections 0 and 1.
const char* const kLayoutSection[] = {"Layout", "ReadingBG", "Render"};
// inSection compares these byte for byte with a Preference's className, so a name changed on one
// side only drops that object from the page's JSON.
const char* const kGeneralSection[] = {"Apperance", "Tag", "Convention", "Update"};

// N is deduced from the array, so a name can be added without a count to keep. A null className
// gives false, which leaves out the preferences that are not on the page as plain values.
template <size_t N>
bool inSection(const char* const (&section)[N], const char* className) {
    for (const char* name : section)
        if (className && qstrcmp(name, className) == 0)
            return true;
    return false;
}

// The page's value as the key needs it; a missing or mistyped value gives 0 or false.
int intValue(const QJsonValue& v) {
    // toInt falls back to 0 for a number with a fraction, so 2.5 gives 0, while true gives 1.
    return v.isDouble() ? v.toInt() : v.isBool() ? int(v.toBool()) : 0;
}

bool boolValue(const QJsonValue& v) {
    // A number other than 0 counts as true, 0.5 included; the string "true" gives false.
    return v.isBool() ? v.toBool() : v.isDouble() ? v.toDouble() != 0 : false;
}
} // namespace

QJsonObject SettingDialog::getSettingsJson(int group) {
    if (group == 2) {
        QJsonObject keys;
        // Without a database of its own the dialog uses the main window's. If that is null too, q
        // stays null, the loop is skipped and the page gets an empty ShortcutKeys object.
        SqliteHelp* db = m_db ? m_db : MainWindow::getSqliteHelp(MainWindow::instance());
        std::unique_ptr<QSqlQuery> q(
            db ? db->getQuery(QStringLiteral(
                     "select rowid, name, KeysString from shortcut_keys where isShow = 1"))
               : nullptr);
        while (q && q->next()) {
            const int rowid = q->value(0).toInt();
            keys.insert(QString::number(rowid), QJsonObject{{"rowid", rowid},
                                                            {"name", q->value(1).toString()},
                                                            {"keyname", q->value(2).toString()}});
        }
        return QJsonObject{{"ShortcutKeys", keys}};
    }
    if (group == 7)
        return QJsonObject{
            {"AboutPalimo", QJsonObject{{"CurrentVersion", QLatin1String(kProgramVersion)}}}};
    if (group != 0 && group != 1)
        return QJsonObject();
    QJsonObject sections;
    for (const Preference& p : preferences()) {
        if (!(group == 0 ? inSection(kLayoutSection, p.className)
                         : inSection(kGeneralSection, p.className)))
            continue;
        // value() returns a copy, so the section is taken out, extended and put back; one not
        // there yet starts empty.
        QJsonObject section = sections.value(QLatin1String(p.className)).toObject();
        // A null flag marks a number row, so such a row must have its number pointer set.
        if (p.flag)
            section.insert(QLatin1String(p.setName), this->*p.flag);
        else
            section.insert(QLatin1String(p.setName), this->*p.number);
        sections.insert(QLatin1String(p.className), section);
    }
    // For values that are computed instead of read from one field; it merges into a section the
    // table loop may already have filled.
    const auto add = [&sections](const char* className, const char* name, const QJsonValue& v) {
        QJsonObject section = sections.value(QLatin1String(className)).toObject();
        section.insert(QLatin1String(name), v);
        sections.insert(QLatin1String(className), section);
    };
    if (group == 0)
        add("Layout", "pageLayout", layoutIndex());
    else
        add("Tag", "tagPath", noteFolder());
    return sections;
}

// Returns setFileAssociation's own result for an association and 1 otherwise, also when no
// preference matches the names.
int SettingDialog::applySettingValue(const QJsonObject& value) {
    const QString className = value.value(QLatin1String("className")).toString();
    const QString setName = value.value(QLatin1String("setName")).toString();
    const QJsonValue v = value.value(QLatin1String("value"));
    if (className == QLatin1String("FileAssociation"))
        return setFileAssociation(setName, boolValue(v));
    if (className == QLatin1String("Layout") && setName == QLatin1String("pageLayout")) {
        const int index = intValue(v);
        // The index packs two flags: 3 gives 3 / 2 = 1, so not single, and 3 & 1 = 1, so
        // continuous. A missing value reads as 0, single page and not continuous. Both fields are
        // set before the first is announced.
        m_pageSingle = index / 2 == 0;
        m_pageContinue = index & 1;
        for (const Preference& p : preferences())
            if (p.type == PageSingle || p.type == PageContinue)
                storeAndAnnounce(p); // single first: the table's order
        syncForm();
        return 1;
    }
    for (const Preference& p : preferences()) {
        // Without the null test, a message lacking className could match a row that is not on the
        // page.
        if (!p.className || className != QLatin1String(p.className) ||
            setName != QLatin1String(p.setName))
            continue;
        if (p.flag)
            this->*p.flag = boolValue(v);
        else
            this->*p.number = intValue(v);
        storeAndAnnounce(p);
        syncForm();
        break;
    }
    return 1;
}

void SettingDialog::openDir(const QString& path) {
    // The page names a folder by path or by local-file address; a one-letter scheme is a
    // drive letter. Nothing but an existing folder is opened.
    const QUrl url(path);
    QString local = path;
    // "C:/notes" parses with the scheme "c", one letter, and stays a path; a web address has a
    // longer scheme and is refused.
    if (url.isLocalFile())
        local = url.toLocalFile();
    else if (url.scheme().size() > 1)
        return;
    const QFileInfo info(local);
    if (local.isEmpty() || !info.isDir())
        return;
    openUrlAsChild(QUrl::fromLocalFile(info.absoluteFilePath()));
}
