#include "web/webresources.h"

#include <QtGlobal>
#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerWebResources() {
    Q_INIT_RESOURCE(web);
}

void ensureWebResources() {
    static std::once_flag once;
    std::call_once(once, registerWebResources);
}
