// Where the update checks look, and what they compare with.
//
// The update server's host is the "updateHost" setting of the "Services" group; while it is
// unset both addresses are empty and no update check runs. Safe on any thread; nothing throws.
#pragma once

#include <QByteArray>
#include <QString>

// The appcast: "/ZekUpgrade/9.0/Windows/appcast_premium.xml" on the update server.
QString appcastAddress();
// The maintenance tool's repository list: "/ZekUpgrade/ZekVozAriUpdate/repository/Updates.xml".
QString updateRepositoryAddress();
// The maker's web domain ("companyName" of the "Services" group), the update library's company.
QString updateCompanyName();
// The program's version text, "9.7.0.26013".
QString applicationVersionText();
// The update library's public key, the resource ":/local/dependent/WinSparkle-0.8.1/bin/dsa_pub.pem".
QByteArray updatePublicKeyPem();
