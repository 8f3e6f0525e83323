/*
 * Joins host and path at each call, never caching the result.
 */
#include "foundation/services/serviceaddress.h"
#include "foundation/services/servicehosts.h"

QString ServiceAddress::url() const {
    return serviceUrl(QString::fromLatin1(m_hostKey), path());
}
