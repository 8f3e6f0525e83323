// Counting the events of one kind an object receives (paints, raises, tool tips), for tests that
// check a widget was or was not painted or raised; the events go on to the object as before.
#pragma once

#include <QEvent>
#include <QObject>

namespace testsupport {

class EventCount : public QObject {
public:
    // Counts from now on when given the object; else once the caller installs it as a filter.
    explicit EventCount(QEvent::Type type, QObject* watched = nullptr) : m_type(type)
    {
        if (watched)
            watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == m_type;
        return false;
    }
    int count = 0;

private:
    QEvent::Type m_type;
};

} // namespace testsupport
