// Shared by the page view test files: waiting for a page's picture, and the engine's recording
// file. The engine reads DOCORA_TRACE on every call, so each test file records into its own file.
#pragma once

#include <eventwait.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace viewtest {

// Runs the event loop until page (1-based) of view has its picture at the view's zoom; false
// when it never comes.
template <class View> bool waitForPicture(View* view, int page)
{
    return testsupport::waitFor([view, page] {
        return view->pageCache().contains(view->document(), page, 0, view->zoomPercent());
    });
}

// Points DOCORA_TRACE at <temp>/<name>-<pid>.txt and returns that path.
inline QString startTrace(const QString& name)
{
    const QString p = QDir::tempPath()
        + QStringLiteral("/%1-%2.txt").arg(name).arg(QCoreApplication::applicationPid());
    qputenv("DOCORA_TRACE", p.toLocal8Bit());
    return p;
}

// The lines recorded from byte offset from on.
inline QStringList traceLines(const QString& path, qint64 from)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    f.seek(from);
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

inline qint64 traceSize(const QString& path)
{
    return QFile(path).size();
}

// The lines of one engine entry.
inline QStringList linesOf(const QStringList& lines, int entry)
{
    const QString prefix = QString::number(entry) + " ";
    QStringList out;
    for (const QString& l : lines) {
        if (l.startsWith(prefix))
            out << l;
    }
    return out;
}

} // namespace viewtest
