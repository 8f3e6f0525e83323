/*
 * Builds the full address from the host key and path on each call.
 */
#include "foundation/serviceaddress.h"
#include "foundation/servicehosts.h"

QString ServiceAddress::url() const {
    return serviceUrl(QString::fromLatin1(m_hostKey), path());
}
