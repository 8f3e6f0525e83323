// Test helper: records the messages of one logging category while it lives.
#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// The handler is a plain function pointer without user data, so category and lines are static.
// Hence one capture at a time: a second one would clear the lines of the first and change its
// category.
class LogCapture {
public:
    explicit LogCapture(const char* category) {
        s_category = category;
        s_lines.clear();
        // Replaces rules set earlier through this call; the destructor leaves an empty set, not
        // the former one.
        QLoggingCategory::setFilterRules(QStringLiteral("%1.debug=true").arg(category));
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return s_lines; }
    bool contains(const QString& text) const {
        for (const QString& line : s_lines) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

private:
    // Messages of other categories are dropped here, not passed on to the previous handler.
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (context.category && QString::fromLatin1(context.category) == s_category)
            s_lines.append(message);
    }

    static inline QString s_category;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};
