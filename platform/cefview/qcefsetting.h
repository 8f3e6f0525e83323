// QCefSetting: per-view browser settings, a plain value. Defaults leave Qt WebEngine's own
// defaults in force; an invalid background colour means "the configuration's colour", an
// invalid initial size leaves the view its layout's size, and off the record selects the
// context's profile that keeps nothing on disk.
#pragma once

#include <QColor>
#include <QSize>

class QCefSetting {
public:
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setJavascriptEnabled(bool on) { m_javascript = on; }
    bool javascriptEnabled() const { return m_javascript; }
    void setLocalStorageEnabled(bool on) { m_localStorage = on; }
    bool localStorageEnabled() const { return m_localStorage; }
    void setInitialSize(const QSize& size) { m_initialSize = size; }
    QSize initialSize() const { return m_initialSize; }
    void setOffTheRecord(bool on) { m_offTheRecord = on; }
    bool offTheRecord() const { return m_offTheRecord; }
    // Local pages (file addresses) may read other local files through XMLHttpRequest and
    // frames; off (the default), each local file is a world of its own (its scripts, styles and
    // pictures still load). Only built-in pages that need it turn it on.
    void setLocalFileAccess(bool on) { m_localFileAccess = on; }
    bool localFileAccess() const { return m_localFileAccess; }

private:
    QColor m_backgroundColor;
    bool m_javascript = true;
    bool m_localStorage = true;
    QSize m_initialSize;
    bool m_offTheRecord = false;
    bool m_localFileAccess = false;
};
