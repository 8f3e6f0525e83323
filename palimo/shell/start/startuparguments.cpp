/*
 * Reads the command line for two uses: as files and a window size for a first instance, and as
 * message texts for a second one to send.
 */
#include "shell/start/startuparguments.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

StartupArguments parseStartupArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Open Zek file."),
                                 QString());
    parser.parse(arguments);
    StartupArguments result;
    result.files = parser.positionalArguments();
    if (result.files.isEmpty())
        return result;
    static const QRegularExpression sizeForm(QStringLiteral("pw=(\\d+),ph=(\\d+),filePath=(.+)"));
    const QRegularExpressionMatch m = sizeForm.match(result.files.first());
    if (m.hasMatch()) {
        result.windowSize = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        result.files.first() = m.captured(3);
    }
    return result;
}

QStringList secondInstanceMessages(const QStringList& arguments) {
    if (arguments.size() < 2)
        return {QStringLiteral("activePreApp")};
    QStringList messages;
    // The first argument is the program itself and is skipped.
    for (const QString& argument : arguments.mid(1)) {
        const QFileInfo info(argument);
        messages << (!argument.isEmpty() && info.isRelative() && info.exists()
                         ? info.absoluteFilePath()
                         : argument);
    }
    return messages;
}
