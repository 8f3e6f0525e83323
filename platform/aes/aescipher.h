// AesCipher: the block cipher of the translation service's data, over OpenSSL's EVP interface.
//
// The service enciphers translated text with AES-128 in ECB mode (no initialisation vector) and
// completes the plaintext to whole blocks by the PKCS #7 rule. decode() deciphers without
// looking at the tail; removePadding() takes the tail off. Both refuse malformed input instead
// of reading past it: a key that is not 16 bytes, a ciphertext that is empty or not a multiple
// of 16 bytes, a padding count of 0, above 16 or above the length.
//
// Values only; the caller owns every buffer. Nothing throws; any thread. Key material is never
// logged.
#pragma once

#include <QByteArray>

#include <optional>

class AesCipher {
public:
    enum class Level { Aes128 };
    enum class Mode { Ecb };
    enum class Padding { Pkcs7 };

    static constexpr int kBlockSize = 16;

    explicit AesCipher(Level level = Level::Aes128, Mode mode = Mode::Ecb,
                       Padding padding = Padding::Pkcs7);

    // The raw plaintext blocks of ciphertext under key, tail included. iv must be empty (ECB has
    // none). Empty optional on malformed input or an OpenSSL failure.
    std::optional<QByteArray> decode(const QByteArray& ciphertext, const QByteArray& key,
                                     const QByteArray& iv = QByteArray()) const;
    // plaintext completed by the padding rule and enciphered; the service's side, kept for tests
    // and tools. Empty optional on a bad key or iv.
    std::optional<QByteArray> encode(const QByteArray& plaintext, const QByteArray& key,
                                     const QByteArray& iv = QByteArray()) const;
    // data without its PKCS #7 tail; empty optional when the tail is not a valid count.
    std::optional<QByteArray> removePadding(const QByteArray& data) const;

private:
    Level m_level;
    Mode m_mode;
    Padding m_padding;
};
