// The OCR helper program: where it lies and the one way the reader starts it.
//
// Every caller (the runner, the local full-text index's direct start) goes through
// startOcrProgram, so the program always gets an argument list (never a shell text) and a
// single OpenMP thread: Tesseract's OpenMP is several times slower on a shared, small machine.
// It runs in the program's folder (startChild), so its paths are absolute.
#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// The application folder followed by "/ocr-win/OcrDemo.exe".
QString ocrProgramPath();

// Starts program with the arguments in process, with OMP_THREAD_LIMIT=1 added to the current
// environment, in the program's folder. Returns at once; the caller waits as it likes.
void startOcrProgram(QProcess& process, const QString& program, const QStringList& arguments);
