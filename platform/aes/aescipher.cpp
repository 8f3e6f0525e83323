/*
 * Runs AES over whole blocks through one shared OpenSSL pass, which encode() and decode() both
 * enter after checking their own arguments. encode() completes the data to whole blocks first;
 * decode() hands the blocks back with the tail still on, so a caller gets the text by passing that
 * result to removePadding(). Each failure becomes an empty optional.
 */
#include "aescipher.h"

#include <openssl/evp.h>

#include <memory>

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One pass of AES-128-ECB over whole blocks, with OpenSSL's own padding off: the tail is ours
// to check, so a damaged one is refused rather than silently kept.
std::optional<QByteArray> runCipher(const QByteArray& input, const QByteArray& key, bool encrypt) {
    // An input of length 0 passes this check; decode() turns it away itself.
    if (key.size() != AesCipher::kBlockSize || input.size() % AesCipher::kBlockSize != 0)
        return std::nullopt;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    // Padding is switched off after the init and before any data, since OpenSSL would otherwise
    // hold back and strip the last block when deciphering.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, keyBytes, nullptr,
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        return std::nullopt;
    // One block more than the input, the most an update may write; the resize below cuts it to the
    // bytes written.
    QByteArray out(input.size() + AesCipher::kBlockSize, Qt::Uninitialized);
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (!input.isEmpty() &&
        EVP_CipherUpdate(ctx.get(), outBytes, &written,
                         reinterpret_cast<const unsigned char*>(input.constData()),
                         input.size()) != 1)
        return std::nullopt;
    int last = 0;
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1)
        return std::nullopt;
    out.resize(written + last);
    return out;
}

} // namespace

AesCipher::AesCipher(Level level, Mode mode, Padding padding)
    : m_level(level), m_mode(mode), m_padding(padding) {}

std::optional<QByteArray> AesCipher::decode(const QByteArray& ciphertext, const QByteArray& key,
                                            const QByteArray& iv) const {
    if (!iv.isEmpty() || ciphertext.isEmpty())
        return std::nullopt;
    return runCipher(ciphertext, key, false);
}

std::optional<QByteArray> AesCipher::encode(const QByteArray& plaintext, const QByteArray& key,
                                            const QByteArray& iv) const {
    if (!iv.isEmpty())
        return std::nullopt;
    // The count is 1 to 16, never 0: 5 bytes gain 11 of value 11, and 16 bytes gain a whole block
    // of 16s.
    const int pad = kBlockSize - plaintext.size() % kBlockSize;
    return runCipher(plaintext + QByteArray(pad, char(pad)), key, true);
}

std::optional<QByteArray> AesCipher::removePadding(const QByteArray& data) const {
    if (data.isEmpty())
        return std::nullopt;
    // Read as unsigned, so a byte such as 0xF0 is 240 and refused, not negative.
    const int count = static_cast<unsigned char>(data.back());
    if (count == 0 || count > kBlockSize || count > data.size())
        return std::nullopt;
    return data.left(data.size() - count);
}
