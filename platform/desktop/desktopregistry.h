// Registry: the Windows registry as the program uses it, a store of values under three root
// keys. A key is a path with "/" separators followed by the value's name; the name "Default"
// stands for the key's default value.
//
// system() is the real registry on Windows (QSettings in its native format); elsewhere it is an
// empty store that keeps nothing, as no program there reads it. Tests install their own store.
// notifyAssociationsChanged tells the Windows shell that file associations changed (nothing
// elsewhere). GUI thread only; writes the system refuses are lost silently; nothing throws.
#pragma once

#include <QVariant>

class Registry {
public:
    enum Root { CurrentUser, LocalMachine, ClassesRoot };

    virtual ~Registry() = default;
    virtual QVariant value(Root root, const QString& key) const = 0;
    virtual void setValue(Root root, const QString& key, const QVariant& value) = 0;

    // The installed store, else the system's. Not owned.
    static Registry& system();
    // Installs a store for every later system() call; null restores the system's.
    static void install(Registry* registry);
};

void notifyAssociationsChanged();
