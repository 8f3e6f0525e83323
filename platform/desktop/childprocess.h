#pragma once
// How the program starts other programs (helpers, tools, the word processor's companion): never
// in the folder the program was started from. That folder is whatever the user ran the program
// in, perhaps one another user can write to; a child that reads modules, libraries or pictures
// from its current folder (a Python interpreter imports from it first) would run someone else's
// files there. Every child gets the program's own folder as its working folder instead, and the
// user's environment without the switches the program set for itself (childenv.h): a child
// given an environment of its own gets those names put back too.
//
// Arguments are passed as a list, never through a shell. Free functions without state; GUI or
// worker threads alike; nothing throws.
#include <QIODevice>
#include <QString>
#include <QStringList>

class QProcess;
class QUrl;

// The folder of the running program (its executable); "/" when that cannot be told.
QString childWorkingFolder();

// Starts program with arguments in process, in childWorkingFolder(). Returns at once; the
// caller waits as it likes (process.waitForStarted, the finished signal).
void startChild(QProcess& process, const QString& program, const QStringList& arguments,
                QIODevice::OpenMode mode = QIODevice::ReadWrite);
// Starts program detached, in childWorkingFolder(); false when it could not be started.
bool startDetachedChild(const QString& program, const QStringList& arguments);

// Has QDesktopServices::openUrl open web addresses, files and mail addresses with the desktop's
// opener (xdg-open) started as a child here, never by Qt with the program's environment. Call
// it once in the GUI thread at start (the program does; tests keep the handlers they register).
// Nothing on Windows.
void openUrlsAsChildren();
// For every address the program hands to the desktop: once openUrlsAsChildren() has run, the
// desktop's opener started as a child (whatever url's scheme), false when it could not be
// started; before it, QDesktopServices::openUrl(url) and its answer (tests' handlers see it).
// GUI thread only.
bool openUrlAsChild(const QUrl& url);
