/*
 * Makes throwaway keys and signs with them, the counterpart of the check under test. The keys
 * travel as PEM text: exportPair writes both halves, and signForAppcast reads the private one back
 * for a signature. OpenSSL objects are freed by hand here, so the functions that create or take
 * over one must release it before returning.
 */
#include "testkeys.h"

#include <QCryptographicHash>

#include <openssl/bio.h>
#include <openssl/dsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

// The pointer leads into the BIO's own buffer; the QByteArray copies the bytes, so the BIO may be
// freed afterwards.
QByteArray bioText(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
}

// Borrows key; the caller still frees it.
TestKeyPair exportPair(EVP_PKEY* key) {
    TestKeyPair pair;
    BIO* pub = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(pub, key);
    pair.publicPem = bioText(pub);
    BIO_free(pub);
    BIO* priv = BIO_new(BIO_s_mem());
    // Without a cipher the private key is written unencrypted, so readPrivate needs no passphrase.
    PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr);
    pair.privatePem = bioText(priv);
    BIO_free(priv);
    return pair;
}

// The caller owns the result, which is null when pem does not parse.
EVP_PKEY* readPrivate(const QByteArray& pem) {
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return key;
}

} // namespace

// Generates a key in ctx after configure has set its size.
static TestKeyPair generate(EVP_PKEY_CTX* ctx, int (*configure)(EVP_PKEY_CTX*, int)) {
    EVP_PKEY* key = nullptr;
    EVP_PKEY_keygen_init(ctx);
    configure(ctx, 1024);
    EVP_PKEY_keygen(ctx, &key);
    // key stays null when generation fails, and the pair is then empty.
    const TestKeyPair pair = key ? exportPair(key) : TestKeyPair();
    EVP_PKEY_free(key);
    // generate takes over ctx, so callers can pass a newly made one without keeping it.
    EVP_PKEY_CTX_free(ctx);
    return pair;
}

// Stands in for configure with DSA, whose size is already fixed by the parameters.
static int keepParameters(EVP_PKEY_CTX*, int) { return 1; }

TestKeyPair makeDsaKeyPair() {
    // A DSA key is generated under domain parameters, so these come first, and the key's context
    // is then built from them.
    EVP_PKEY_CTX* paramCtx = EVP_PKEY_CTX_new_id(EVP_PKEY_DSA, nullptr);
    EVP_PKEY* params = nullptr;
    EVP_PKEY_paramgen_init(paramCtx);
    EVP_PKEY_CTX_set_dsa_paramgen_bits(paramCtx, 1024);
    EVP_PKEY_paramgen(paramCtx, &params);
    const TestKeyPair pair = generate(EVP_PKEY_CTX_new(params, nullptr), keepParameters);
    EVP_PKEY_free(params);
    EVP_PKEY_CTX_free(paramCtx);
    return pair;
}

TestKeyPair makeRsaKeyPair() {
    return generate(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr), EVP_PKEY_CTX_set_rsa_keygen_bits);
}

QByteArray signForAppcast(const TestKeyPair& pair, const QByteArray& data) {
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    EVP_PKEY* key = readPrivate(pair.privatePem);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t size = 0;
    QByteArray signature;
    // The first EVP_DigestSign has no buffer and only asks for the largest size. The second writes
    // the signature and sets its real length, which can be shorter, so the array is cut to it.
    if (key && EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, key) == 1 &&
        EVP_DigestSign(ctx, nullptr, &size,
                       reinterpret_cast<const unsigned char*>(digest.constData()),
                       size_t(digest.size())) == 1) {
        signature.resize(int(size));
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                           reinterpret_cast<const unsigned char*>(digest.constData()),
                           size_t(digest.size())) == 1)
            signature.resize(int(size));
        else
            signature.clear();
    }
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    // After a failure this is an empty text, which the tests can check for.
    return signature.toBase64();
}
