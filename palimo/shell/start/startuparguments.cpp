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
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return result;
    result.file = positional.first();
    static const QRegularExpression sizeForm(QStringLiteral("pw=(\\d+),ph=(\\d+),filePath=(.+)"));
    const QRegularExpressionMatch m = sizeForm.match(result.file);
    if (m.hasMatch()) {
        result.windowSize = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        result.file = m.captured(3);
    }
    return result;
}

QString secondInstanceMessage(const QStringList& arguments) {
    if (arguments.size() < 2)
        return QStringLiteral("activePreApp");
    const QString argument = arguments.at(1);
    const QFileInfo info(argument);
    if (!argument.isEmpty() && info.isRelative() && info.exists())
        return info.absoluteFilePath();
    return argument;
}
