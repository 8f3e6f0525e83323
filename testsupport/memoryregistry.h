#pragma once

// A registry that holds what a test puts in it, for code that reads the desktop registry.
#include <desktopregistry.h>

#include <QMap>
#include <QPair>
#include <QVariant>

namespace testsupport {

class MemoryRegistry : public Registry {
public:
    QVariant value(Root root, const QString& key) const override {
        return values.value(qMakePair(int(root), key));
    }
    void setValue(Root root, const QString& key, const QVariant& value) override {
        values.insert(qMakePair(int(root), key), value);
    }
    QMap<QPair<int, QString>, QVariant> values;
};

} // namespace testsupport
