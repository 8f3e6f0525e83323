#pragma once
// The command line of palimo: positional arguments "file", each a document path or a "palimo9://"
// link; the first may also be a text containing "pw=<w>,ph=<h>,filePath=<path>" (a torn-out tab
// starts the program with "fileFromTabMoveOut://pw=...,ph=...,filePath=..."): then the window
// gets that size and the path becomes that file. Pure; nothing fails.
#include <QSize>
#include <QString>
#include <QStringList>

struct StartupArguments {
    QStringList files; // every positional argument, in order (the window-size form taken apart)
    QSize windowSize;  // valid only when the window-size form was given
    bool hasWindowSize() const { return windowSize.isValid(); }
};

// arguments as QCoreApplication::arguments() gives them (program first). Unknown options are
// ignored rather than ending the program.
StartupArguments parseStartupArguments(const QStringList& arguments);

// What a second instance sends the first, one message each: "activePreApp" without an argument,
// else every argument, where a relative path of an existing file becomes absolute against this
// process's working folder (the first instance runs in another one). Links and other texts pass
// as they are.
QStringList secondInstanceMessages(const QStringList& arguments);
