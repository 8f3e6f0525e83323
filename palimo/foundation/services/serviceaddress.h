// ServiceAddress: a fixed path on one of the maker's configured hosts.
//
// The path is fixed when the program loads; the host is read from the settings each time the
// address is asked for (servicehosts.h), because the settings store can be opened only after
// the application has named it. A plain value type; nothing fails or throws.
#pragma once

#include <QString>

class ServiceAddress {
public:
    ServiceAddress() = default;
    ServiceAddress(const char* hostKey, const char* path) : m_hostKey(hostKey), m_path(path) {}

    // The whole address ("https://host" + path); the empty text while the host is unset.
    QString url() const;
    QString path() const { return QString::fromUtf8(m_path); }

private:
    const char* m_hostKey = "";
    const char* m_path = "";
};
