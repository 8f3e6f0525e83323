/*
 * Builds the two kinds of dialog the updater shows and leaves showing and deleting them to the
 * caller. The answer travels as the dialog's result code: each button of the offer calls done with
 * its own value, which the caller gets back from running the dialog.
 */
#include "updatedialogs.h"
#include "winsparkle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kTitle[] = "软件更新";

QPushButton* addChoice(QDialog* dialog, QHBoxLayout* row, const QString& text,
                       const char* objectName, int result) {
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(QString::fromLatin1(objectName));
    // The dialog is also the connection's context, so the captured pointer cannot be used after
    // the dialog is gone.
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
    row->addWidget(button);
    return button;
}

} // namespace

QDialog* makeNewVersionDialog(const QString& appName, const QString& currentVersion,
                              const QString& newVersion) {
    auto* dialog = new QDialog();
    dialog->setObjectName(QStringLiteral("updaterNewVersion"));
    dialog->setWindowTitle(QString::fromUtf8(kTitle));
    auto* layout = new QVBoxLayout(dialog);
    // Names and versions are escaped because the label shows HTML. The two-argument arg fills both
    // places in one pass, so a "%2" inside appName stays as text.
    auto* heading = new QLabel(QStringLiteral("<h3>%1 有新版本 %2 可用</h3>")
                                   .arg(appName.toHtmlEscaped(), newVersion.toHtmlEscaped()),
                               dialog);
    heading->setObjectName(QStringLiteral("updaterHeading"));
    layout->addWidget(heading);
    layout->addWidget(new QLabel(
        QStringLiteral("当前版本为 %1。是否现在下载并安装新版本？").arg(currentVersion.toHtmlEscaped()),
        dialog));
    auto* row = new QHBoxLayout();
    addChoice(dialog, row, QStringLiteral("跳过此版本"), "updaterSkip", updater::SkipThisVersion);
    row->addStretch(1);
    addChoice(dialog, row, QStringLiteral("稍后提醒"), "updaterLater", updater::RemindLater);
    QPushButton* install =
        addChoice(dialog, row, QStringLiteral("安装更新"), "updaterInstall", updater::InstallUpdate);
    install->setDefault(true);
    layout->addLayout(row);
    return dialog;
}

QDialog* makeUpdateNotice(const QString& objectName, const QString& text, bool warning) {
    // NoButton keeps the standard buttons out, leaving the one added below.
    auto* box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::Information,
                                QString::fromUtf8(kTitle), text, QMessageBox::NoButton);
    box->setObjectName(objectName);
    box->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    return box;
}
