// SettingDialog's file association. Windows registers through the registry and the association
// tool (FileAssociation); on Linux there is no installer's registry entry, so the association is
// the freedesktop registration and the single-type switches change nothing.
#include "shell/settings/settingdialog.h"

#include "foundation/dialogs/ownmessageboxlayout.h"
#include "foundation/dialogs/shareddialogs.h"
#include "desktopregistry.h"
#include "shell/settings/fileassociation.h"

#include <QCoreApplication>

QString SettingDialog::programFolder() const {
    return m_places.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                            : m_places.programFolder;
}

#ifdef Q_OS_WIN
QString SettingDialog::getInstallPath() const {
    return FileAssociation(Registry::system(), programFolder(), m_suffixes, m_progIds, nullptr)
        .installPath();
}

bool SettingDialog::isAssociated() const {
    return FileAssociation(Registry::system(), programFolder(), m_suffixes, m_progIds, nullptr)
        .isAssociated();
}

bool SettingDialog::associateFileTypes() {
    return FileAssociation(Registry::system(), programFolder(), m_suffixes, m_progIds, this)
        .associate();
}

void SettingDialog::registerFileTypes() {
    FileAssociation(Registry::system(), programFolder(), m_suffixes, m_progIds, this)
        .registerTypes();
}

int SettingDialog::setFileAssociation(const QString& setName, bool enable) {
    return FileAssociation(Registry::system(), programFolder(), m_suffixes, m_progIds, this)
        .setAssociation(setName, enable);
}

void SettingDialog::onRegisterWin64() {
    if (!associateFileTypes())
        return;
    OwnMessageBoxButton ok;
    ok.geometry = QRect(418, 129, 90, 30);
    ok.text = tr("确定");
    ok.objectName = QStringLiteral("ptn_ok");
    QList<OwnMessageBoxButton*> buttons{&ok};
    OwnMessageBoxLayout layout;
    layout.boxRect = QRect(700, 300, 551, 185);
    layout.text = tr("palimo 已是 Zek 默认程序。若要修改请到电脑设置中修改默认应用");
    layout.textRect = QRect(82, 65, 440, 60);
    layout.buttonCount = 1;
    layout.buttons = &buttons;
    showOwnMessageBox(&layout, this, true, 0, nullptr);
}
#else
QString SettingDialog::getInstallPath() const {
    return QString();
}

// Nothing to associate through a registry here.
bool SettingDialog::isAssociated() const {
    return true;
}

bool SettingDialog::associateFileTypes() {
    onRegisterLinux();
    return m_registrationOk;
}

void SettingDialog::registerFileTypes() {}

int SettingDialog::setFileAssociation(const QString&, bool) {
    return 1;
}

// The form's set-as-default button registers with the desktop here.
void SettingDialog::onRegisterWin64() {
    onRegisterLinux();
}
#endif
