/*
 * Checks a file's DSA signature in a fixed order: decode the Base64, read the key, hash the file,
 * then let OpenSSL verify. The first step that fails ends the check with its own reason, and
 * success leaves *why untouched. readDsaKey serves both the check and isDsaPublicKeyPem, so a key
 * accepted by one is accepted by the other.
 */
#include "dsasignature.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

// The deleters let unique_ptr release OpenSSL's objects on the early returns as well.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// Returns false in every case, so a caller can report and leave in one statement.
bool fail(QString* why, const char* reason) {
    if (why)
        *why = QString::fromLatin1(reason);
    return false;
}

std::unique_ptr<EVP_PKEY, PkeyFree> readDsaKey(const QByteArray& pem) {
    // The BIO reads pem's bytes in place without copying them, so pem has to outlive it.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // A text that does not parse and a key of another type both end as null.
    if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_DSA)
        return nullptr;
    return key;
}

} // namespace

bool isDsaPublicKeyPem(const QByteArray& pem) { return readDsaKey(pem) != nullptr; }

QByteArray fileSha1(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // A read error partway gives the empty result, not the digest of a part. A real digest has 20
    // bytes even for an empty file, so empty can only mean failure.
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result();
}

bool verifyDsaSignature(const QByteArray& publicKeyPem, const QString& path,
                        const QByteArray& base64Signature, QString* why) {
    QByteArray compact = base64Signature;
    // Strict decoding stops at any character outside the alphabet, line breaks included, so white
    // space has to go first.
    compact.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    // An empty text decodes without error to no bytes, hence the second test.
    if (!decoded || decoded.decoded.isEmpty())
        return fail(why, "the signature is not Base64");

    const std::unique_ptr<EVP_PKEY, PkeyFree> key = readDsaKey(publicKeyPem);
    if (!key)
        return fail(why, "the public key is not a DSA key");

    const QByteArray digest = fileSha1(path);
    if (digest.isEmpty())
        return fail(why, "the file cannot be read");

    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // EVP_sha1 hashes what is passed to the verify call once more. That input is therefore the
    // file's digest, not its content.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return fail(why, "the verifier cannot start");
    const int verdict = EVP_DigestVerify(
        ctx.get(), reinterpret_cast<const unsigned char*>(decoded.decoded.constData()),
        size_t(decoded.decoded.size()), reinterpret_cast<const unsigned char*>(digest.constData()),
        size_t(digest.size()));
    // EVP_DigestVerify gives 1 for a match, 0 for a mismatch and may give a negative value for an
    // error, such as a malformed signature. Testing for non-zero would accept those errors.
    if (verdict != 1)
        return fail(why, "the signature does not match");
    return true;
}
