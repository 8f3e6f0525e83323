// Test helper: sets values of the "Services" settings group and removes them again.
#pragma once

#include "foundation/services/servicehosts.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

// Settings written through this object last until it goes out of scope. The destructor removes
// them and does not bring back an earlier value.
class ScopedServiceSettings {
public:
    ScopedServiceSettings() = default;
    ~ScopedServiceSettings() {
        QSettings settings;
        for (const QString& name : m_names)
            settings.remove(QString(kServiceSettingsGroup) + "/" + name);
    }
    // A copy would remove the keys in its own destructor while the original is still in use.
    ScopedServiceSettings(const ScopedServiceSettings&) = delete;
    ScopedServiceSettings& operator=(const ScopedServiceSettings&) = delete;

    void set(const QString& name, const QVariant& value) {
        QSettings().setValue(QString(kServiceSettingsGroup) + "/" + name, value);
        m_names.append(name);
    }

private:
    QStringList m_names;
};
