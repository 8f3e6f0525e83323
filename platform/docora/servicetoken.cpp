#include "servicetoken.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace docora {
namespace {

std::string base64url(const unsigned char* data, size_t size)
{
    static const char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (size_t i = 0; i < size; i += 3) {
        unsigned v = data[i] << 16 | (i + 1 < size ? data[i + 1] << 8 : 0) |
                     (i + 2 < size ? data[i + 2] : 0);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        if (i + 1 < size)
            out += digits[(v >> 6) & 63];
        if (i + 2 < size)
            out += digits[v & 63];
    }
    return out;
}

} // namespace

std::string serviceToken(const std::string& identity, long long timeMs)
{
    size_t bar1 = identity.find('|');
    size_t bar2 = bar1 == std::string::npos ? bar1 : identity.find('|', bar1 + 1);
    if (bar1 == 0 || bar2 == std::string::npos || bar2 == bar1 + 1)
        return {};
    std::string appId = identity.substr(0, bar1);
    std::string key = identity.substr(bar1 + 1, bar2 - bar1 - 1);
    std::string time = std::to_string(timeMs);
    std::string data = identity + "|" + time;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macSize = 0;
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &macSize))
        return {};
    return appId + "." + time + "." + base64url(mac, macSize);
}

} // namespace docora
