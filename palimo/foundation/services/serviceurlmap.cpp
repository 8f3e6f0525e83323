/*
 * Maps account keys to host and path pairs, and builds the full address only when a key is looked
 * up.
 */
#include "foundation/services/serviceurlmap.h"
#include "foundation/services/servicehosts.h"

const ServiceUrlMap g_serviceUrlMap;

ServiceUrlMap::ServiceUrlMap() {
    using namespace ServiceHost;
    // Each ServiceAddress stores bare pointers, so host keys and paths must have static storage,
    // as these constants and literals do.
    m_entries = {
        {"uidLogin", ServiceAddress(AppService, "/vozod/user/idenidlogin")},
        {"uidVerify", ServiceAddress(AppService, "/vozod/user/uidverify")},
        {"HoveringForm", ServiceAddress(AppService, "/zeksite/#/memberZEK")},
        {"logout", ServiceAddress(AppService, "/vozod/user/logout")},
        {"LoginPopupForm", ServiceAddress(AccountHost, "/passport/zek/login")},
        {"logoffUI", ServiceAddress(AppService, "/zeksite/#/Mycount/")},
        {"logoff", ServiceAddress(AppService, "/vozod/user/cancellation")},
    };
}

QString ServiceUrlMap::value(const QString& key) const {
    const auto found = m_entries.constFind(key);
    return found == m_entries.constEnd() ? QString() : found->url();
}
