// g_serviceUrlMap: the account pages and account requests of the maker's services by key.
//
// Keys: "uidLogin", "uidVerify", "HoveringForm", "logout", "LoginPopupForm" (the only one on the
// account host), "logoffUI", "logoff". Built at load, only read afterwards (no lock needed); the
// hosts are resolved at each lookup, so an unset host gives the empty text.
#pragma once

#include "foundation/services/serviceaddress.h"

#include <QMap>
#include <QString>
#include <QStringList>

class ServiceUrlMap {
public:
    ServiceUrlMap();
    // The address of key; the empty text for an unknown key or an unset host.
    QString value(const QString& key) const;
    bool contains(const QString& key) const { return m_entries.contains(key); }
    QStringList keys() const { return m_entries.keys(); }

private:
    QMap<QString, ServiceAddress> m_entries;
};

extern const ServiceUrlMap g_serviceUrlMap;
