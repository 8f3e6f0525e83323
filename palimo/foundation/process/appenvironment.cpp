#include "foundation/process/appenvironment.h"

#include <QDir>
#include <QMutexLocker>

namespace {
// The buffer the folder used to live in held 512 bytes with its terminator.
constexpr int kMaxAppDirBytes = 511;

// Cuts UTF-8 text to at most maxBytes without splitting a character.
QByteArray cutUtf8(const QByteArray& text, int maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    int end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text.at(end)) & 0xC0) == 0x80)
        --end;
    return text.left(end);
}
} // namespace

AppEnvironment::AppEnvironment()
    : m_notesDir(QDir::homePath() + "/palimo" + "/notes"),
      m_htmlRootUrl("file:///spec/html/html/"),
      m_startPageUrl("file:///spec/html/html/start/index.html") {}

AppEnvironment& AppEnvironment::instance() {
    static AppEnvironment environment; // thread-safe creation, lives until exit
    return environment;
}

QString AppEnvironment::startPageUrl() const {
    QMutexLocker locker(&m_lock);
    return m_startPageUrl;
}

QString AppEnvironment::htmlRootUrl() const {
    QMutexLocker locker(&m_lock);
    return m_htmlRootUrl;
}

bool AppEnvironment::useLocalHtml() const {
    QMutexLocker locker(&m_lock);
    return m_useLocalHtml;
}

QString AppEnvironment::notesDir() const {
    return m_notesDir;
}

void AppEnvironment::setAppDir(const char* folder) {
    if (!folder)
        return;
    const QByteArray cut = cutUtf8(QByteArray(folder), kMaxAppDirBytes);
    QMutexLocker locker(&m_lock);
    m_appDir = cut;
}

QByteArray AppEnvironment::appDir() const {
    QMutexLocker locker(&m_lock);
    return m_appDir;
}
