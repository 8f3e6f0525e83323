#pragma once
// Real pointer and key events on the X display for the tests that drive the built program
// (xdotool), aimed at places the window probe reports in the screen's pixels. Header-only.
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace screenpointer {

// Runs xdotool with arguments to its end; false when it fails or has not ended within two
// minutes (it is ended then): a wait without end would hold the test past its limit with nothing
// said of where.
inline bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

inline QPoint centre(const QJsonObject& place) {
    return QPoint(place.value(QStringLiteral("x")).toInt() + place.value(QStringLiteral("w")).toInt() / 2,
                  place.value(QStringLiteral("y")).toInt() + place.value(QStringLiteral("h")).toInt() / 2);
}

// Where the pointer stands now; (-1, -1) when that cannot be asked.
inline QPoint pointerAt() {
    QProcess process;
    process.start(QStringLiteral("xdotool"),
                  {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    if (!process.waitForFinished())
        return QPoint(-1, -1);
    QPoint at(-1, -1);
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("X="))
            at.setX(line.mid(2).toInt());
        else if (line.startsWith("Y="))
            at.setY(line.mid(2).toInt());
    }
    return at;
}

// xdotool's words for a move to at that ends once the pointer stands there. "--sync" waits for
// the pointer to move, and one already there never does: the wait ran out only after 15 s, so
// it is not asked for then.
inline QStringList moveWords(const QPoint& at) {
    QStringList words = {QStringLiteral("mousemove")};
    if (pointerAt() != at)
        words << QStringLiteral("--sync");
    return words << QString::number(at.x()) << QString::number(at.y());
}

inline bool moveTo(const QPoint& at) {
    return xdotool(moveWords(at));
}

// Moves the pointer to at and presses and releases mouse button there (1 left, 3 right).
inline bool clickAt(const QPoint& at, int button = 1) {
    return xdotool(moveWords(at) << QStringLiteral("click") << QString::number(button));
}

// A click in the middle of place ({x, y, w, h}, as the probe reports a button).
inline bool click(const QJsonObject& place, int button = 1) {
    return clickAt(centre(place), button);
}

// Presses the left button at from, moves to to in steps and lets go there.
inline bool drag(const QPoint& from, const QPoint& to) {
    QStringList arguments = moveWords(from) << QStringLiteral("mousedown") << QStringLiteral("1");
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
