// AppEnvironment: the process-wide path settings (application folder, notes folder, start-page
// and built-in page root addresses).
//
// Created on the first call of instance() (thread-safe) and never destroyed before exit; callers
// never delete it. Any thread may read. Start-up stores the application folder once; no other
// value changes after creation. Nothing here fails or throws.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>

class AppEnvironment {
public:
    static AppEnvironment& instance();

    // Built-in page addresses. They are not files on disk: the embedded browser answers
    // "file:///spec/..." from the program's resources. Routes are appended by callers
    // (for example "#/recent/").
    QString startPageUrl() const;
    QString htmlRootUrl() const;
    // Always false: every page is loaded from the built-in resources.
    bool useLocalHtml() const;
    // $HOME/palimo/notes, fixed at creation.
    QString notesDir() const;

    // Stores the executable's folder as narrow (UTF-8) text. A null pointer is ignored; a longer
    // text is cut to at most 511 bytes, at a character boundary.
    void setAppDir(const char* folder);
    // The stored folder as narrow UTF-8 text; empty until setAppDir ran.
    QByteArray appDir() const;

    AppEnvironment(const AppEnvironment&) = delete;
    AppEnvironment& operator=(const AppEnvironment&) = delete;

private:
    AppEnvironment();

    mutable QMutex m_lock;
    QByteArray m_appDir;
    bool m_useLocalHtml = false;
    const QString m_notesDir;
    QString m_htmlRootUrl;
    QString m_startPageUrl;
};
