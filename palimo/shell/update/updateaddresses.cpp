#include "shell/update/updateaddresses.h"

#include "foundation/dialogs/aboutdialog9.h"
#include "foundation/services/serviceaddress.h"
#include "foundation/services/servicehosts.h"

#include <QFile>

// The key lives in this static library's update.qrc, which only an explicit call registers.
// Q_INIT_RESOURCE must be used outside any namespace.
static void registerUpdateResources() {
    Q_INIT_RESOURCE(update);
}

QString appcastAddress() {
    return ServiceAddress(ServiceHost::UpdateHost, "/ZekUpgrade/9.0/Windows/appcast_premium.xml")
        .url();
}

QString updateRepositoryAddress() {
    return ServiceAddress(ServiceHost::UpdateHost,
                          "/ZekUpgrade/ZekVozAriUpdate/repository/Updates.xml")
        .url();
}

QString updateCompanyName() { return serviceSetting(QStringLiteral("companyName")); }

QString applicationVersionText() { return AboutDialog9::versionText(); }

QByteArray updatePublicKeyPem() {
    registerUpdateResources();
    QFile key(QStringLiteral(":/local/dependent/WinSparkle-0.8.1/bin/dsa_pub.pem"));
    return key.open(QIODevice::ReadOnly) ? key.readAll() : QByteArray();
}
