/*
 * Gives the program one way to its registry values: Registry::system() returns the installed
 * store, or else a native one built on first use. On Windows the native store opens QSettings on
 * the root key for each call; elsewhere reads give an invalid QVariant and writes do nothing.
 */
#include "desktopregistry.h"

#include <QSettings>

#ifdef Q_OS_WIN
#include <shlobj.h>
#endif

namespace {
// Not owned: whoever installs a store keeps it alive until another, or null, replaces it.
Registry* g_installed = nullptr;

#ifdef Q_OS_WIN
class NativeRegistry : public Registry {
public:
    QVariant value(Root root, const QString& key) const override {
        QSettings settings(rootName(root), QSettings::NativeFormat);
        return settings.value(key);
    }
    void setValue(Root root, const QString& key, const QVariant& value) override {
        QSettings settings(rootName(root), QSettings::NativeFormat);
        settings.setValue(key, value);
    }

private:
    static QString rootName(Root root) {
        switch (root) {
        case CurrentUser:
            return QStringLiteral("HKEY_CURRENT_USER");
        case LocalMachine:
            return QStringLiteral("HKEY_LOCAL_MACHINE");
        default:
            return QStringLiteral("HKEY_CLASSES_ROOT");
        }
    }
};
#else
class NativeRegistry : public Registry {
public:
    QVariant value(Root, const QString&) const override { return QVariant(); }
    void setValue(Root, const QString&, const QVariant&) override {}
};
#endif
} // namespace

Registry& Registry::system() {
    static NativeRegistry native;
    return g_installed ? *g_installed : native;
}

void Registry::install(Registry* registry) {
    g_installed = registry;
}

void notifyAssociationsChanged() {
#ifdef Q_OS_WIN
    // This event concerns no single item, so both item pointers are null.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
#endif
}
