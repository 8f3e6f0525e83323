/*
 * Passes each automation call on to the backend that automationBackend() returns, with an integer
 * handle standing for the remote object. Handle 0 means no object: calls on it answer null, an
 * invalid QVariant or false without reaching the backend. A handle comes in through setControl,
 * querySubObject or attachRunning and goes back through drop(), which the destructor and
 * setControl run.
 */
#include "automationobject.h"

#include "automationbackend.h"

namespace {
// The list ends at the first gap: (5, QVariant(), true) gives {5}, and the true is lost.
QVariantList argumentList(const QVariant& a1, const QVariant& a2, const QVariant& a3) {
    QVariantList args;
    for (const QVariant* a : {&a1, &a2, &a3}) {
        if (!a->isValid())
            break;
        args.append(*a);
    }
    return args;
}
} // namespace

AutomationObject::AutomationObject(QObject* parent) : QObject(parent) {}

AutomationObject::AutomationObject(int handle, QObject* parent)
    : QObject(parent), m_handle(handle) {}

AutomationObject::~AutomationObject() { drop(); }

void AutomationObject::drop() {
    if (m_handle)
        automationBackend().release(m_handle);
    // Zeroing the handle keeps a later drop(), such as the destructor's, from releasing it twice.
    m_handle = 0;
}

bool AutomationObject::setControl(const QString& progId) {
    // The old handle goes back first, so a failed start leaves the object null instead of still
    // holding the earlier application.
    drop();
    m_handle = automationBackend().start(progId);
    return m_handle != 0;
}

AutomationObject* AutomationObject::querySubObject(const char* name, const QVariant& a1,
                                                   const QVariant& a2, const QVariant& a3) {
    if (!m_handle)
        return nullptr;
    const int handle = automationBackend().querySubObject(m_handle, QString::fromLatin1(name),
                                                          argumentList(a1, a2, a3));
    return handle ? new AutomationObject(handle, this) : nullptr;
}

QVariant AutomationObject::dynamicCall(const char* name, const QVariant& a1, const QVariant& a2,
                                       const QVariant& a3) {
    if (!m_handle)
        return QVariant();
    return automationBackend().dynamicCall(m_handle, QString::fromLatin1(name),
                                           argumentList(a1, a2, a3));
}

QVariant AutomationObject::property(const char* name) const {
    if (!m_handle)
        return QVariant();
    return automationBackend().property(m_handle, QString::fromLatin1(name));
}

bool AutomationObject::setProperty(const char* name, const QVariant& value) {
    if (!m_handle)
        return false;
    return automationBackend().setProperty(m_handle, QString::fromLatin1(name), value);
}

bool AutomationObject::isRunning() { return automationBackend().isRunning(); }

AutomationObject* AutomationObject::attachRunning() {
    const int handle = automationBackend().attachRunning();
    return handle ? new AutomationObject(handle, nullptr) : nullptr;
}
