/*
 * Signs an identity string together with a time, using the key held inside that identity.
 * serviceToken cuts out the id and key, hmacSha256 computes the code, and base64url turns its 32
 * bytes into text. Nothing is stored between calls.
 */
#include "servicetoken.h"

#include <mupdf/fitz.h>

#include <cstring>

namespace docora {
namespace {

// Every three bytes give four digits, and a shorter tail gives fewer, with no '=' padding: the
// single byte 0xFF becomes "_w", and a 32-byte code becomes 43 digits.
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

// HMAC-SHA-256 over MuPDF's own SHA-256: the engine needs nothing else of a crypto library,
// and loading one (libcrypto) cost every process that loads the engine some 2.5 million
// instructions of relocation and 1.7 MB resident before its first call.
void hmacSha256(const std::string& key, const std::string& data, unsigned char mac[32])
{
    constexpr size_t kBlock = 64;
    unsigned char block[kBlock] = {};
    // A key over 64 bytes is replaced by its 32-byte hash; either way the zeroed block pads the
    // rest.
    if (key.size() > kBlock) {
        fz_sha256 k;
        fz_sha256_init(&k);
        fz_sha256_update(&k, reinterpret_cast<const unsigned char*>(key.data()), key.size());
        fz_sha256_final(&k, block);
    } else {
        std::memcpy(block, key.data(), key.size());
    }
    unsigned char pad[kBlock];
    for (size_t i = 0; i < kBlock; ++i)
        pad[i] = block[i] ^ 0x36;
    unsigned char inner[32];
    fz_sha256 h;
    fz_sha256_init(&h);
    fz_sha256_update(&h, pad, kBlock);
    fz_sha256_update(&h, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    fz_sha256_final(&h, inner);
    for (size_t i = 0; i < kBlock; ++i)
        pad[i] = block[i] ^ 0x5c;
    fz_sha256_init(&h);
    fz_sha256_update(&h, pad, kBlock);
    fz_sha256_update(&h, inner, sizeof inner);
    fz_sha256_final(&h, mac);
}

} // namespace

std::string serviceToken(const std::string& identity, long long timeMs)
{
    size_t bar1 = identity.find('|');
    size_t bar2 = bar1 == std::string::npos ? bar1 : identity.find('|', bar1 + 1);
    // An empty id, an empty key or a missing second bar gives an empty token, while the part after
    // that bar may be empty. For "a|k|o" the bars are at 1 and 3, so the key is "k".
    if (bar1 == 0 || bar2 == std::string::npos || bar2 == bar1 + 1)
        return {};
    std::string appId = identity.substr(0, bar1);
    std::string key = identity.substr(bar1 + 1, bar2 - bar1 - 1);
    std::string time = std::to_string(timeMs);
    // The whole identity is signed, so its last part changes the code although the token does not
    // show it.
    std::string data = identity + "|" + time;
    unsigned char mac[32];
    hmacSha256(key, data, mac);
    return appId + "." + time + "." + base64url(mac, sizeof mac);
}

} // namespace docora
