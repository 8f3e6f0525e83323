// The installer's signature check: only the signer's DSA signature of exactly these bytes
// passes.
#include "dsasignature.h"
#include "testkeys.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Made on the first call and kept for the process, so the public half and the signatures in a test
// belong together.
const TestKeyPair& key() {
    static const TestKeyPair pair = makeDsaKeyPair();
    return pair;
}

// The file is flushed and closed when it goes out of scope, so the returned path holds all the
// data by the time it is verified.
QString writeFile(const QTemporaryDir& dir, const QByteArray& data) {
    const QString path = dir.filePath("installer.bin");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
    return path;
}

} // namespace

TEST(DsaSignature, AcceptsTheSignersSignatureOnly) {
    QTemporaryDir dir;
    const QByteArray data = QByteArray(100000, 'p') + "installer";
    const QString path = writeFile(dir, data);
    const QByteArray signature = signForAppcast(key(), data);
    ASSERT_FALSE(signature.isEmpty());
    ASSERT_TRUE(isDsaPublicKeyPem(key().publicPem));

    EXPECT_TRUE(verifyDsaSignature(key().publicPem, path, signature));
    // Base64 broken over lines, as feeds sometimes carry it.
    QByteArray wrapped = signature;
    // The break falls inside the text, where trimming the ends would not remove it.
    wrapped.insert(10, "\n ");
    EXPECT_TRUE(verifyDsaSignature(key().publicPem, path, wrapped));

    struct Case {
        const char* what;
        QByteArray pem;
        QString path;
        QByteArray signature;
    };
    // A valid DSA key, so its case passes the key check and fails only at the verification itself.
    // The RSA key is stopped earlier, by its type.
    const TestKeyPair other = makeDsaKeyPair();
    const TestKeyPair rsa = makeRsaKeyPair();
    EXPECT_FALSE(isDsaPublicKeyPem(rsa.publicPem));
    // A case changes one argument of the call accepted above, so the refusal can be put down to
    // that argument.
    const Case refused[] = {
        {"another signer's key", other.publicPem, path, signature},
        {"an RSA key", rsa.publicPem, path, signature},
        {"no key", QByteArray(), path, signature},
        {"a signature of other bytes", key().publicPem, path, signForAppcast(key(), data + "x")},
        {"no signature", key().publicPem, path, QByteArray()},
        {"a signature that is not Base64", key().publicPem, path, "@@@@"},
        {"a missing file", key().publicPem, dir.filePath("gone"), signature},
    };
    for (const Case& c : refused) {
        QString why;
        EXPECT_FALSE(verifyDsaSignature(c.pem, c.path, c.signature, &why)) << c.what;
        // The reason has to be filled in whichever step refused.
        EXPECT_FALSE(why.isEmpty()) << c.what;
    }
}
