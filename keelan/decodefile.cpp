/*
 * Turns an enciphered stream into plaintext chunk by chunk with OpenSSL, handing each chunk's last
 * ciphertext block on as the IV of the next and stopping at the first chunk that fails.
 */
#include "decodefile.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One chunk is one padded CBC message whose IV is the last ciphertext block before it.
bool decipherChunk(const uint8_t* key, const uint8_t* iv, const uint8_t* in, int n, uint8_t* out,
                   int& outLen) {
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int u = 0, f = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &u, in, n) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + u, &f) != 1)
        return false;
    outLen = u + f;
    return true;
}

} // namespace

bool CDecodeFile::decode(FILE* in, FILE* out) const {
    std::array<uint8_t, 16> chain = m_key.iv;
    uint8_t input[kChunkSize];
    // The extra block is there because OpenSSL may need room for the input plus one block while
    // deciphering.
    uint8_t output[kChunkSize + 16];
    for (bool first = true;; first = false) {
        const size_t n = std::fread(input, 1, kChunkSize, in);
        // An input of whole 272-byte chunks ends here with success; an empty one also lands here,
        // but with first still set, and fails.
        if (n == 0)
            return !first && !std::ferror(in);
        if (n % 16 != 0)
            return false; // a truncated chunk can never decipher
        int written = 0;
        if (!decipherChunk(m_key.key.data(), chain.data(), input, int(n), output, written))
            return false;
        if (std::fwrite(output, 1, size_t(written), out) != size_t(written))
            return false;
        // For a full chunk this copies ciphertext bytes 256 to 271.
        std::memcpy(chain.data(), input + n - 16, 16);
        if (n < size_t(kChunkSize))
            return std::fread(input, 1, 1, in) == 0 && !std::ferror(in); // short chunk is last
    }
}
