// The AES layer against OpenSSL's own enciphering with its standard padding: the service's
// blocks decode, and malformed lengths, keys and tails are refused instead of read past.
#include "aescipher.h"

#include <QString>

#include <openssl/evp.h>

#include <gtest/gtest.h>

namespace {

const QByteArray kKey = "0123456789abcdef";

// What the service does: AES-128-ECB with OpenSSL's PKCS #7 completion.
QByteArray opensslEncrypt(const QByteArray& plain, const QByteArray& key) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                       reinterpret_cast<const unsigned char*>(key.constData()), nullptr);
    QByteArray out(plain.size() + 32, '\0');
    int n = 0, last = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                      reinterpret_cast<const unsigned char*>(plain.constData()), plain.size());
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &last);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(n + last);
    return out;
}

} // namespace

TEST(AesCipher, DecodesWhatOpensslEnciphersAtEveryTailLength) {
    const AesCipher aes(AesCipher::Level::Aes128, AesCipher::Mode::Ecb, AesCipher::Padding::Pkcs7);
    for (const QByteArray& plain :
         {QByteArray(), QByteArray("a"), QByteArray(15, 'x'), QByteArray(16, 'y'),
          QString::fromUtf8("译文：第一句。Second sentence.").toUtf8()}) {
        const QByteArray cipher = opensslEncrypt(plain, kKey);
        const auto raw = aes.decode(cipher, kKey);
        ASSERT_TRUE(raw.has_value());
        EXPECT_EQ(raw->size(), cipher.size());
        const auto text = aes.removePadding(*raw);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, plain);
        // Our own enciphering is the same as OpenSSL's.
        EXPECT_EQ(aes.encode(plain, kKey).value_or("?"), cipher);
    }
}

TEST(AesCipher, RefusesMalformedCiphertextKeysAndTails) {
    const AesCipher aes;
    const QByteArray cipher = opensslEncrypt("some text", kKey);
    EXPECT_FALSE(aes.decode(QByteArray(), kKey));
    EXPECT_FALSE(aes.decode(cipher.left(15), kKey));
    EXPECT_FALSE(aes.decode(cipher + "x", kKey));
    EXPECT_FALSE(aes.decode(cipher, kKey.left(15)));
    EXPECT_FALSE(aes.decode(cipher, kKey, QByteArray(16, '\0')));

    struct Case {
        QByteArray data;
        bool valid;
    };
    const Case tails[] = {
        {QByteArray(), false},
        {QByteArray(15, 'a') + char(0), false},
        {QByteArray(15, 'a') + char(17), false},
        {QByteArray(3, char(5)), false}, // the count is larger than the data
        {QByteArray(16, char(16)), true},
        {QByteArray(15, 'a') + char(1), true},
    };
    for (const Case& c : tails)
        EXPECT_EQ(aes.removePadding(c.data).has_value(), c.valid) << c.data.toHex().constData();
    EXPECT_EQ(aes.removePadding(QByteArray(16, char(16))).value(), QByteArray());
}
