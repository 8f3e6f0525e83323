#pragma once
// The command line of palimo: one optional positional argument "file", which is a document
// path, a "palimo9://" link, or a text containing "pw=<w>,ph=<h>,filePath=<path>" (a torn-out tab
// starts the program with "fileFromTabMoveOut://pw=...,ph=...,filePath=..."): then the window
// gets that size and the path becomes the file. Pure; nothing fails.
#include <QSize>
#include <QString>
#include <QStringList>

struct StartupArguments {
    QString file;     // first positional argument (after the window-size form is taken apart)
    QSize windowSize; // valid only when the window-size form was given
    bool hasWindowSize() const { return windowSize.isValid(); }
};

// arguments as QCoreApplication::arguments() gives them (program first). Unknown options are
// ignored rather than ending the program.
StartupArguments parseStartupArguments(const QStringList& arguments);

// What a second instance sends the first: "activePreApp" without an argument, else the first
// argument, where a relative path of an existing file becomes absolute against this process's
// working folder (the first instance runs in another one). Links and other texts pass as they
// are.
QString secondInstanceMessage(const QStringList& arguments);
