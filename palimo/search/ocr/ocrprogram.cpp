#include "search/ocr/ocrprogram.h"

#include "foundation/process/appenvironment.h"

#include <childprocess.h>

#include <QProcess>
#include <QProcessEnvironment>

QString ocrProgramPath() {
    return QString::fromUtf8(AppEnvironment::instance().appDir()) +
           QStringLiteral("/ocr-win/OcrDemo.exe");
}

void startOcrProgram(QProcess& process, const QString& program, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    startChild(process, program, arguments);
}
