/*
 * Keeps the process-wide scheme switches and the handler factory behind one mutex, so that set-up
 * and lookup may run on different threads.
 */
#include "qcefresourcehandler.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
struct Registry {
    QMutex mutex;
    bool qrc = false;
    bool file = false;
    QCefResourceHandler::Factory factory;
};

Registry& registry() {
    // Built on the first call, which C++ guards against concurrent entry, so callers need no
    // set-up order.
    static Registry r;
    return r;
}
} // namespace

QCefResourceHandler::~QCefResourceHandler() = default;

bool QCefResourceHandler::RegisterSchemeHandler(const QString& schemeName) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    if (schemeName == QLatin1String("qrc"))
        r.qrc = true;
    else if (schemeName == QLatin1String("file"))
        r.file = true;
    else
        return false;
    return true;
}

void QCefResourceHandler::SetNewInstanceFun(Factory factory) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.factory = std::move(factory);
}

bool QCefResourceHandler::isSchemeRegistered(const QString& schemeName) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    if (schemeName == QLatin1String("qrc"))
        return r.qrc;
    if (schemeName == QLatin1String("file"))
        return r.file;
    return false;
}

QCefResourceHandler* QCefResourceHandler::createHandler() {
    Factory factory;
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        // Copied under the lock but called after its release: the mutex is not recursive, so a
        // factory that calls back into this class would otherwise deadlock.
        factory = r.factory;
    }
    return factory ? factory() : nullptr;
}
