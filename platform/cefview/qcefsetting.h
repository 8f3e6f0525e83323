// QCefSetting: per-view browser settings, a plain value. Defaults leave Qt WebEngine's own
// defaults in force; an invalid background colour means "the configuration's colour".
#pragma once

#include <QColor>

class QCefSetting {
public:
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setJavascriptEnabled(bool on) { m_javascript = on; }
    bool javascriptEnabled() const { return m_javascript; }
    void setLocalStorageEnabled(bool on) { m_localStorage = on; }
    bool localStorageEnabled() const { return m_localStorage; }

private:
    QColor m_backgroundColor;
    bool m_javascript = true;
    bool m_localStorage = true;
};
