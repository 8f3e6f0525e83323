// QCefConfig: the process-wide browser configuration, a plain value handed to QCefContext.
//
// What the layer does with each value:
//   - bridge object name: the name of the page object through which pages call the program
//     (default "CallBridge");
//   - user agent, locale and accept-language list: sent by every view;
//   - cache path: folder of the persistent profile (cache, cookies, storage); empty means an
//     off-the-record profile that keeps nothing on disk (tests use that);
//   - persist session cookies: keep session cookies in the cache folder;
//   - background colour: page background of views whose QCefSetting names none;
//   - download staging folder: the user's private folder (0700, their own), inside which the
//     engine writes each download before it is put at its target; while it is empty every
//     download is refused (EACCES), never written beside its target;
//   - command-line switches: passed to Chromium when the context starts, except those that
//     would open the browser to other processes or hosts: "remote-debugging-port",
//     "remote-debugging-address", "remote-allow-origins", "ignore-certificate-errors" and
//     "ignore-urlfetcher-cert-requests" are dropped (certificate errors are never ignored).
// Nothing here fails.
#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QCefConfig {
public:
    void setBridgeObjectName(const QString& name) { m_bridgeName = name; }
    QString bridgeObjectName() const { return m_bridgeName; }
    void setUserAgent(const QString& agent) { m_userAgent = agent; }
    QString userAgent() const { return m_userAgent; }
    void setLocale(const QString& locale) { m_locale = locale; }
    QString locale() const { return m_locale; }
    void setAcceptLanguageList(const QString& languages) { m_acceptLanguages = languages; }
    QString acceptLanguageList() const { return m_acceptLanguages; }
    void setCachePath(const QString& path) { m_cachePath = path; }
    QString cachePath() const { return m_cachePath; }
    void setPersistSessionCookies(bool on) { m_persistSessionCookies = on; }
    bool persistSessionCookies() const { return m_persistSessionCookies; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setDownloadStagingFolder(const QString& path) { m_downloadStaging = path; }
    QString downloadStagingFolder() const { return m_downloadStaging; }

    void addCommandLineSwitch(const QString& name);
    void addCommandLineSwitchWithValue(const QString& name, const QString& value);
    // The accepted switches as Chromium arguments ("--name" or "--name=value").
    QStringList chromiumArguments() const;

private:
    QString m_bridgeName = QStringLiteral("CallBridge");
    QString m_userAgent;
    QString m_locale;
    QString m_acceptLanguages;
    QString m_cachePath;
    bool m_persistSessionCookies = false;
    QColor m_backgroundColor;
    QString m_downloadStaging;
    QList<QPair<QString, QString>> m_switches;
};
