#pragma once
// Real pointer and key events on the X display for the tests that drive the built program
// (xdotool), aimed at places the window probe reports in the screen's pixels. Header-only.
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace screenpointer {

inline bool xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

inline QPoint centre(const QJsonObject& place) {
    return QPoint(place.value(QStringLiteral("x")).toInt() + place.value(QStringLiteral("w")).toInt() / 2,
                  place.value(QStringLiteral("y")).toInt() + place.value(QStringLiteral("h")).toInt() / 2);
}

inline bool moveTo(const QPoint& at) {
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                    QString::number(at.y())});
}

// Moves the pointer to at and presses and releases mouse button there (1 left, 3 right).
inline bool clickAt(const QPoint& at, int button = 1) {
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                    QString::number(at.y()), QStringLiteral("click"), QString::number(button)});
}

// A click in the middle of place ({x, y, w, h}, as the probe reports a button).
inline bool click(const QJsonObject& place, int button = 1) {
    return clickAt(centre(place), button);
}

// Presses the left button at from, moves to to in steps and lets go there.
inline bool drag(const QPoint& from, const QPoint& to) {
    QStringList arguments = {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                             QString::number(from.x()), QString::number(from.y()),
                             QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        arguments << QStringLiteral("mousemove") << QStringLiteral("--sync")
                  << QString::number(at.x()) << QString::number(at.y());
    }
    arguments << QStringLiteral("mouseup") << QStringLiteral("1");
    return xdotool(arguments);
}

inline bool key(const QString& keys) {
    return xdotool({QStringLiteral("key"), keys});
}

} // namespace screenpointer
